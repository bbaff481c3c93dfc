// A debugger page view that records what the page draws and does, and answers its questions from
// a list, for the native tests.
#pragma once

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "debugger/debugger_ids.h"
#include "debugger/debugger_page.h"

// One Text call. The characters are copied, so a record stays valid after the caller reuses its
// buffer.
struct DrawnText {
    int32_t x, y;
    std::string text;
    PaneFont font;
    PaneColour ink, paper;
};

// Drawing calls pile up in call order until Forget, while fields and checks keep just their latest
// value. Tests fill `answers` before running a command that asks, then compare the recorded
// members.
class RecordingView : public IDebuggerView {
public:
    std::map<int, PanePoint> anchors = {
        {IDC_DBG_REGISTERS, {8, 24}},      {IDC_DBG_DISASSEMBLY, {8, 240}},       {IDC_DBG_MEMORY, {450, 240}},
        {IDC_DBG_REGISTERS_TITLE, {0, 8}}, {IDC_DBG_DISASSEMBLY_TITLE, {0, 222}}, {IDC_DBG_MEMORY_TITLE, {442, 222}},
    };
    std::vector<DrawnText> texts;
    std::vector<std::vector<int32_t>> discs;
    // Holds hides and shows in order; moving or creating the caret adds nothing here.
    std::vector<std::string> caretCalls;
    PanePoint caret = {-1, -1};
    bool caretShown = false;
    int caretsCreated = 0;
    int focusCalls = 0;
    std::map<int, std::string> fields;
    std::vector<std::string> rows;
    std::map<int, bool> checks;
    // Taken from the front, one for each question of either kind.
    std::deque<std::optional<int32_t>> answers;  // none: cancelled
    std::vector<std::string> questions;
    std::vector<std::string> warnings;  // "caption: text"

    // A control without an entry in `anchors` throws, so a page that asks for a new anchor needs
    // one added above.
    PanePoint Anchor(int control) override { return anchors.at(control); }
    void Text(int32_t x, int32_t y, const char* text, int32_t length, PaneFont font, PaneColour ink,
              PaneColour paper) override {
        // Exactly `length` characters are kept, so the text needs no terminating zero.
        texts.push_back({x, y, std::string(text, size_t(length)), font, ink, paper});
    }
    void Disc(int32_t left, int32_t top, int32_t right, int32_t bottom) override {
        discs.push_back({left, top, right, bottom});
    }
    void HideCaret() override {
        caretShown = false;
        caretCalls.push_back("hide");
    }
    void MoveCaret(int32_t x, int32_t y) override { caret = {x, y}; }
    void ShowCaret() override {
        caretShown = true;
        caretCalls.push_back("show");
    }
    void SetField(int control, const char* text) override { fields[control] = text; }
    void AddBreakpointRow(const char* text) override { rows.push_back(text); }
    // Later rows move up by one, as in a list control; `row` must be an existing index.
    void DeleteBreakpointRow(int32_t row) override { rows.erase(rows.begin() + row); }
    void SetCheck(int control, bool checked) override { checks[control] = checked; }
    // A control never set reads as unchecked, and the lookup adds it to `checks`.
    bool IsChecked(int control) override { return checks[control]; }
    void CreateCaret() override {
        ++caretsCreated;
        caretShown = true;
    }
    void FocusMainWindow() override { ++focusCalls; }
    bool AskAddress(int32_t* value) override { return Answer("address", value); }
    bool AskNopCount(int32_t* value) override { return Answer("nops", value); }
    void Warn(const char* text, const char* caption) override {
        warnings.push_back(std::string(caption) + ": " + text);
        caretShown = false;  // as the question's, the box's button takes the focus
    }

    // The last text drawn at the position, or empty.
    std::string TextAt(int32_t x, int32_t y) const {
        const DrawnText* t = Find(x, y);
        return t ? t->text : "";
    }
    const DrawnText* Find(int32_t x, int32_t y) const {
        // Searched from the newest, so a redraw at the same position hides the older text. The
        // pointer holds until the next Text or Forget.
        for (auto it = texts.rbegin(); it != texts.rend(); ++it)
            if (it->x == x && it->y == y) return &*it;
        return nullptr;
    }
    // Clears the drawing record only; caret position, fields, rows, questions and remaining
    // answers stay.
    void Forget() {
        texts.clear();
        discs.clear();
        caretCalls.clear();
    }

private:
    bool Answer(const char* question, int32_t* value) {
        questions.push_back(question);
        caretShown = false;  // the question's edit field takes the caret
        // An empty queue counts as a cancel, and a cancel leaves `*value` untouched. With answers
        // {5, none}, the first question yields 5 and true, and later ones yield false.
        if (answers.empty()) return false;
        const std::optional<int32_t> answer = answers.front();
        answers.pop_front();
        if (answer) *value = *answer;
        return answer.has_value();
    }
};
