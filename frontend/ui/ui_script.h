// The scripted side of the UI seam as plain C++: the answers a test has scripted, taken in
// order, and one record line per question asked. No Windows types: tested natively, used by
// ui_scripted_win32.cpp in the test builds.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace ui {

// The buttons of a message box, numbered as the platform numbers them (IDOK ... IDNO).
enum class Button : int32_t { kNone = 0, kOk = 1, kCancel = 2, kAbort = 3, kRetry = 4, kIgnore = 5, kYes = 6, kNo = 7 };

// kInput: a modal dialog of our own with one edit field (the debugger's questions).
enum class AskKind { kMessage, kOpenFile, kSaveFile, kAviOptions, kInput };

// One question as the test reads it back.
struct Question {
    AskKind kind;
    std::string caption;  // box caption, dialog title, or empty
    std::string text;     // box text, the file filter ("All Files|*.*"), or empty
    std::string answer;   // as recorded: "yes", "file C:\x.img", "cancel", "ok DIB "...
};

// The button a box of this type (its low bits: MB_OK, MB_YESNO...) and default-button choice
// (MB_DEFBUTTON2...) gets for a scripted word, or for none (its default button). A word the
// box has no button for also gets the default button; `valid` tells which happened.
struct BoxAnswer {
    Button button;
    bool valid;
};
BoxAnswer AnswerBox(uint32_t type, const std::string* word);
const char* ButtonWord(Button button);

// "message", "open", "save", "avi-options", "input".
const char* KindWord(AskKind kind);

// A record line: KIND, CAPTION, TEXT and ANSWER separated by tabs, each with backslash, tab,
// carriage return and line feed written as \\ \t \r \n. No line end.
std::string RecordLine(const Question& question);
// Parses a record line back; false when it is not one.
bool ParseRecordLine(const std::string& line, Question* question);

// The answers in order: one per line of a script text; blank lines and lines starting with
// '#' are skipped, a trailing carriage return is dropped.
class Script {
public:
    void Load(const std::string& text);
    void Push(const std::string& answer);
    // Takes the next answer; false when none is left.
    bool Next(std::string* answer);
    void Clear();

    void Record(const Question& question);
    const std::vector<Question>& Questions() const { return questions_; }

private:
    std::deque<std::string> answers_;
    std::vector<Question> questions_;
};

}  // namespace ui
