// The scripted answers and the record of the test builds' UI seam.
#include "frontend/ui/ui_script.h"

#include <gtest/gtest.h>

namespace {

using ui::Button;

// Same values as the platform's MB_OK to MB_RETRYCANCEL; ui_script.h brings in no Windows header
// to define them. AnswerBox uses them as the row of its button table.
constexpr uint32_t kOk = 0, kOkCancel = 1, kAbortRetryIgnore = 2, kYesNoCancel = 3, kYesNo = 4, kRetryCancel = 5;
// The default-button field counts from zero, so 0x100 means the second button and 0x200 the third.
// The icon bits lie outside both fields AnswerBox reads, so they must not change the answer.
constexpr uint32_t kDefault2 = 0x100, kDefault3 = 0x200, kIconWarning = 0x30;

// With `valid` false, `button` is the box's default, since the word named none of its buttons.
struct BoxCase {
    uint32_t type;
    const char* word;  // null: nothing scripted
    Button button;
    bool valid;
};

TEST(UiScript, BoxAnswers) {
    // As an example, kYesNo | kDefault2 is 0x104: row 4, default index 1, so an unscripted box
    // answers No. Null and "" differ: null takes the default as a valid answer, while "" is a word
    // that matches no button.
    const BoxCase cases[] = {
        {kOk | kIconWarning, "ok", Button::kOk, true},
        {kOk, nullptr, Button::kOk, true},
        {kOk, "yes", Button::kOk, false},
        {kYesNo, "no", Button::kNo, true},
        {kYesNo, "yes", Button::kYes, true},
        {kYesNo, nullptr, Button::kYes, true},
        {kYesNo | kDefault2, nullptr, Button::kNo, true},
        {kYesNo, "cancel", Button::kYes, false},
        {kYesNoCancel | kDefault3, nullptr, Button::kCancel, true},
        {kYesNoCancel, "cancel", Button::kCancel, true},
        {kOkCancel, "cancel", Button::kCancel, true},
        {kAbortRetryIgnore, "ignore", Button::kIgnore, true},
        {kRetryCancel | kDefault3, nullptr, Button::kRetry, true},  // no third button: the first
        {kOk, "", Button::kOk, false},
    };
    for (const BoxCase& c : cases) {
        // A std::string can't be built from null, so the failure messages get "" instead; the
        // pointer handed to AnswerBox keeps the two cases apart.
        const std::string word = c.word ? c.word : "";
        const ui::BoxAnswer answer = ui::AnswerBox(c.type, c.word ? &word : nullptr);
        EXPECT_EQ(answer.button, c.button) << "type " << c.type << " word " << word;
        EXPECT_EQ(answer.valid, c.valid) << "type " << c.type << " word " << word;
    }
    EXPECT_STREQ(ui::ButtonWord(Button::kNo), "no");
}

TEST(UiScript, AnswersInOrderSkippingCommentsAndBlankLines) {
    ui::Script script;
    // Mixes both line endings and stops without a final line feed, so "yes" checks that the last
    // unterminated line still counts.
    script.Load("# the quit question\r\nno\n\nfile C:\\disks\\game.st\r\nyes");
    // Push stores the answer untouched; the trailing space is part of the four-character codec.
    script.Push("ok DIB ");
    std::string answer;
    for (const char* expected : {"no", "file C:\\disks\\game.st", "yes", "ok DIB "}) {
        ASSERT_TRUE(script.Next(&answer));
        EXPECT_EQ(answer, expected);
    }
    EXPECT_FALSE(script.Next(&answer));
}

TEST(UiScript, RecordLinesEscapeAndParseBack) {
    const ui::Question asked = {ui::AskKind::kMessage, "Can't run...",
                                "Unable to run, no TOS ROM selected!\nPlease select\ta \\TOS\r", "ok"};
    const std::string line = ui::RecordLine(asked);
    // Only three real tabs remain, one before each of the last three fields; those inside the text
    // have become a backslash and a letter.
    EXPECT_EQ(line, "message\tCan't run...\tUnable to run, no TOS ROM selected!\\nPlease select\\ta \\\\TOS\\r\tok");
    ui::Question back;
    ASSERT_TRUE(ui::ParseRecordLine(line, &back));
    EXPECT_EQ(back.kind, asked.kind);
    EXPECT_EQ(back.caption, asked.caption);
    EXPECT_EQ(back.text, asked.text);
    EXPECT_EQ(back.answer, asked.answer);

    // In turn: three fields instead of four, an unknown kind, an unknown escape, and a backslash
    // with nothing after it.
    for (const char* bad : {"message\tonly three\tfields", "dialog\ta\tb\tc", "open\ta\tb\\x\tc", "save\ta\tb\tends\\"})
        EXPECT_FALSE(ui::ParseRecordLine(bad, &back)) << bad;
    for (ui::AskKind kind :
         {ui::AskKind::kOpenFile, ui::AskKind::kSaveFile, ui::AskKind::kAviOptions, ui::AskKind::kInput}) {
        // The empty caption puts two tabs side by side, which must still parse as an empty field.
        ASSERT_TRUE(ui::ParseRecordLine(ui::RecordLine({kind, "", "All Files|*.*", "cancel"}), &back));
        EXPECT_EQ(back.kind, kind);
        EXPECT_EQ(back.text, "All Files|*.*");
    }
}

TEST(UiScript, KeepsTheQuestionsAsked) {
    ui::Script script;
    script.Record({ui::AskKind::kOpenFile, "", "All Files|*.*", "cancel"});
    script.Record({ui::AskKind::kMessage, "Quit...", "Do you really want to quit Kovra?", "no"});
    ASSERT_EQ(script.Questions().size(), 2u);
    EXPECT_EQ(script.Questions()[1].caption, "Quit...");
    script.Clear();
    EXPECT_TRUE(script.Questions().empty());
}

}  // namespace
