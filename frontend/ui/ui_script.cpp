/*
 * Picks the button a scripted word presses, turns questions into one-line records and back, and
 * keeps the queue of answers beside the list of questions. Answers enter through Load or Push and
 * leave through Next, oldest first; Record fills the other list, and Clear empties both. Writing
 * and parsing a record share KindWord and a matching pair of escape functions, so a change to one
 * direction must be made in the other too.
 */
#include "frontend/ui/ui_script.h"

#include <array>

namespace ui {

namespace {

// The button sets of the box types 0 to 5, in the order the default-button bits count them.
constexpr std::array<std::array<Button, 3>, 6> kBoxButtons = {{
    {Button::kOk, Button::kNone, Button::kNone},
    {Button::kOk, Button::kCancel, Button::kNone},
    {Button::kAbort, Button::kRetry, Button::kIgnore},
    {Button::kYes, Button::kNo, Button::kCancel},
    {Button::kYes, Button::kNo, Button::kNone},
    {Button::kRetry, Button::kCancel, Button::kNone},
}};

// Four bits can hold 6 to 15, for which the table has no row; AnswerBox treats those as row 0.
constexpr uint32_t kTypeMask = 0x0F;
constexpr uint32_t kDefaultButtonMask = 0xF00;
constexpr uint32_t kDefaultButtonShift = 8;

// Indexed by the numeric value of Button, so the order must follow that enum.
constexpr std::array<const char*, 8> kButtonWords = {"none", "ok", "cancel", "abort", "retry", "ignore", "yes", "no"};

// The match is exact, including case and spaces; an unknown word gives kNone.
Button ButtonOfWord(const std::string& word) {
    for (size_t i = 1; i < kButtonWords.size(); ++i)
        if (word == kButtonWords[i]) return static_cast<Button>(i);
    return Button::kNone;
}

// Leaves no raw tab or line break in a field, so tabs can separate fields and a record stays on
// one line. The backslash is escaped as well, or a path such as C:\new would read back with a line
// feed in it.
void AppendEscaped(std::string* out, const std::string& text) {
    for (char c : text) {
        switch (c) {
            case '\\': *out += "\\\\"; break;
            case '\t': *out += "\\t"; break;
            case '\r': *out += "\\r"; break;
            case '\n': *out += "\\n"; break;
            default: *out += c; break;
        }
    }
}

bool Unescape(const std::string& field, std::string* out) {
    out->clear();
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] != '\\') {
            *out += field[i];
            continue;
        }
        // Steps to the letter after the backslash; a backslash at the very end has none, and the
        // field is rejected before reading past it.
        if (++i == field.size()) return false;
        switch (field[i]) {
            case '\\': *out += '\\'; break;
            case 't': *out += '\t'; break;
            case 'r': *out += '\r'; break;
            case 'n': *out += '\n'; break;
            default: return false;
        }
    }
    return true;
}

// The kinds ParseRecordLine accepts. One left out here could still be written by RecordLine but
// not read back.
constexpr std::array<AskKind, 5> kKinds = {AskKind::kMessage, AskKind::kOpenFile, AskKind::kSaveFile,
                                           AskKind::kAviOptions, AskKind::kInput};

}  // namespace

BoxAnswer AnswerBox(uint32_t type, const std::string* word) {
    const uint32_t set = type & kTypeMask;
    const auto& buttons = kBoxButtons[set < kBoxButtons.size() ? set : 0];
    const uint32_t defaultIndex = (type & kDefaultButtonMask) >> kDefaultButtonShift;
    // An index past the row or on an empty slot falls back to the first button: type 0x205 is row
    // 5, index 2, which is empty, so Retry.
    const Button fallback =
        defaultIndex < buttons.size() && buttons[defaultIndex] != Button::kNone ? buttons[defaultIndex] : buttons[0];
    if (!word) return {fallback, true};
    const Button asked = ButtonOfWord(*word);
    // Skipping kNone matters: an unknown word is kNone too and would otherwise match the empty
    // slot of a smaller box and count as valid.
    for (Button b : buttons)
        if (b != Button::kNone && b == asked) return {asked, true};
    return {fallback, false};
}

const char* ButtonWord(Button button) {
    const auto index = static_cast<size_t>(button);
    return index < kButtonWords.size() ? kButtonWords[index] : kButtonWords[0];
}

const char* KindWord(AskKind kind) {
    switch (kind) {
        case AskKind::kMessage: return "message";
        case AskKind::kOpenFile: return "open";
        case AskKind::kSaveFile: return "save";
        case AskKind::kAviOptions: return "avi-options";
        case AskKind::kInput: return "input";
    }
    return "message";
}

std::string RecordLine(const Question& question) {
    std::string line = KindWord(question.kind);
    for (const std::string* field : {&question.caption, &question.text, &question.answer}) {
        line += '\t';
        AppendEscaped(&line, *field);
    }
    return line;
}

// Splits before unescaping, so an escaped tab can't break a field. On failure `question` may
// already be partly overwritten, since the kind is stored before the fields are decoded.
bool ParseRecordLine(const std::string& line, Question* question) {
    std::vector<std::string> fields(1);
    for (char c : line) {
        if (c == '\t') fields.emplace_back();
        else fields.back() += c;
    }
    if (fields.size() != 4) return false;
    bool known = false;
    for (AskKind kind : kKinds) {
        if (fields[0] == KindWord(kind)) {
            question->kind = kind;
            known = true;
        }
    }
    return known && Unescape(fields[1], &question->caption) && Unescape(fields[2], &question->text) &&
           Unescape(fields[3], &question->answer);
}

// Adds to the answers already queued. A text ending in a line feed yields one last empty line,
// which is dropped like the other blank ones.
void Script::Load(const std::string& text) {
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        // Comes before the blank test, so that a line holding just a carriage return counts as
        // blank.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line[0] != '#') answers_.push_back(line);
        start = end + 1;
    }
}

void Script::Push(const std::string& answer) { answers_.push_back(answer); }

// When the queue is empty, `answer` keeps its old value.
bool Script::Next(std::string* answer) {
    if (answers_.empty()) return false;
    *answer = answers_.front();
    answers_.pop_front();
    return true;
}

void Script::Clear() {
    answers_.clear();
    questions_.clear();
}

void Script::Record(const Question& question) { questions_.push_back(question); }

}  // namespace ui
