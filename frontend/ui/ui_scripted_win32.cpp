// The UI seam of the test programs: every question is recorded and answered from the script
// (frontend/ui/README.md); nothing is shown.
#include "frontend/ui/ui_scripted.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "frontend/ui/ui_win32.h"

namespace ui {

namespace {

std::string ReadWholeFile(const char* path) {
    std::string text;
    if (FILE* file = std::fopen(path, "rb")) {
        char buffer[4096];
        size_t got;
        while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
        std::fclose(file);
    }
    return text;
}

// Keeps the question and appends it to the record file, flushed, so that a test watching the
// file sees it at once.
void Ask(const Question& question) {
    ScriptedSession().Record(question);
    const char* path = std::getenv("KOVRA_UI_RECORD");
    if (!path || !*path) return;
    if (FILE* file = std::fopen(path, "ab")) {
        const std::string line = RecordLine(question) + "\n";
        std::fwrite(line.data(), 1, line.size(), file);
        std::fclose(file);
    }
}

std::string Text(const char* text) { return text ? text : ""; }

// "All Files|*.*" from the double-NUL-terminated filter list.
std::string FilterText(const char* filter) {
    std::string text;
    for (const char* p = filter; p && *p; p += std::strlen(p) + 1) {
        if (!text.empty()) text += '|';
        text += p;
    }
    return text;
}

bool StartsWith(const std::string& text, const char* prefix) {
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

BOOL AnswerFileDialog(AskKind kind, OPENFILENAMEA* dialog) {
    Question question = {kind, Text(dialog->lpstrTitle), FilterText(dialog->lpstrFilter), "cancel"};
    std::string answer;
    BOOL chosen = FALSE;
    if (ScriptedSession().Next(&answer) && StartsWith(answer, "file ")) {
        const std::string path = answer.substr(5);
        // The path and the second NUL that ends a multiple-selection answer of one file.
        if (dialog->lpstrFile && path.size() + 2 <= dialog->nMaxFile) {
            std::memcpy(dialog->lpstrFile, path.c_str(), path.size() + 1);
            dialog->lpstrFile[path.size() + 1] = '\0';
            const size_t slash = path.find_last_of("\\/");
            const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
            const size_t dot = path.find_last_of('.');
            dialog->nFileOffset = static_cast<WORD>(nameStart);
            dialog->nFileExtension =
                static_cast<WORD>(dot == std::string::npos || dot < nameStart ? path.size() : dot + 1);
            question.answer = answer;
            chosen = TRUE;
        } else {
            question.answer = "cancel (name too long for the buffer)";
        }
    }
    Ask(question);
    return chosen;
}

}  // namespace

Script& ScriptedSession() {
    static Script* script = [] {
        auto* s = new Script;
        if (const char* path = std::getenv("KOVRA_UI_SCRIPT"); path && *path) s->Load(ReadWholeFile(path));
        return s;
    }();
    return *script;
}

}  // namespace ui

int UiMessageBox(HWND, const char* text, const char* caption, UINT type) {
    std::string word;
    const bool scripted = ui::ScriptedSession().Next(&word);
    const ui::BoxAnswer answer = ui::AnswerBox(type, scripted ? &word : nullptr);
    std::string recorded = ui::ButtonWord(answer.button);
    if (!answer.valid) recorded += " (the box has no button " + word + ")";
    ui::Ask({ui::AskKind::kMessage, ui::Text(caption), ui::Text(text), recorded});
    return static_cast<int>(answer.button);
}

// Nothing is shown, so nothing needs an owner.
void UiSetProgramWindow(HWND, HWND) {}

BOOL UiGetOpenFileName(OPENFILENAMEA* dialog) { return ui::AnswerFileDialog(ui::AskKind::kOpenFile, dialog); }

BOOL UiGetSaveFileName(OPENFILENAMEA* dialog) { return ui::AnswerFileDialog(ui::AskKind::kSaveFile, dialog); }

// "ok" keeps the options as the caller filled them, "ok FCC " also sets the first stream's
// codec (four characters); anything else, or no answer, cancels.
BOOL UiAviSaveOptions(HWND, UINT, int streamCount, PAVISTREAM*, LPAVICOMPRESSOPTIONS* options) {
    std::string answer;
    ui::Question question = {ui::AskKind::kAviOptions, "", "", "cancel"};
    BOOL chosen = FALSE;
    if (ui::ScriptedSession().Next(&answer) &&
        (answer == "ok" || (ui::StartsWith(answer, "ok ") && answer.size() == 7))) {
        if (answer.size() == 7 && streamCount > 0 && options && options[0])
            options[0]->fccHandler = mmioFOURCC(answer[3], answer[4], answer[5], answer[6]);
        question.answer = answer;
        chosen = TRUE;
    }
    ui::Ask(question);
    return chosen;
}

namespace ui {
namespace {

// The dialog being answered: its own procedure, and the answer to type and press.
DLGPROC g_InputProcedure = nullptr;
std::string g_InputAnswer;

// Runs the dialog's own procedure; once it has set up, types the answer into the first edit
// field and presses OK, or presses Cancel, before the dialog ever waits for a person.
INT_PTR CALLBACK AnswerInputDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    const INT_PTR result = g_InputProcedure(dialog, message, wParam, lParam);
    if (message == WM_INITDIALOG) {
        char caption[256] = "";
        GetWindowTextA(dialog, caption, sizeof caption);
        const bool ok = StartsWith(g_InputAnswer, "ok ") || g_InputAnswer == "ok";
        if (ok) {
            if (HWND edit = FindWindowExA(dialog, nullptr, "Edit", nullptr))
                SetWindowTextA(edit, g_InputAnswer.size() > 3 ? g_InputAnswer.c_str() + 3 : "");
        }
        Ask({AskKind::kInput, caption, "", ok ? g_InputAnswer : "cancel"});
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(ok ? IDOK : IDCANCEL, BN_CLICKED), 0);
    }
    return result;
}

}  // namespace
}  // namespace ui

// "ok TEXT" types TEXT into the dialog's edit field and presses OK; anything else, or no answer,
// presses Cancel. The dialog runs modally with its own procedure.
INT_PTR UiDialogBox(HINSTANCE instance, int dialog, HWND owner, DLGPROC procedure) {
    std::string answer;
    if (!ui::ScriptedSession().Next(&answer)) answer = "cancel";
    ui::g_InputProcedure = procedure;
    ui::g_InputAnswer = answer;
    const INT_PTR result = DialogBoxParamA(instance, MAKEINTRESOURCEA(dialog), owner, ui::AnswerInputDialog, 0);
    ui::g_InputProcedure = nullptr;
    return result;
}
