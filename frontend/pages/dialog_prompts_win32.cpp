/*
 * Shows a page's message boxes and file chooser with the page as their owner, and lends pages the
 * common colour handling.
 */
#include "frontend/pages/options/options_model.h"
#include "frontend/pages/page_shell_win32.h"
#include "frontend/ui/ui_win32.h"
#include "frontend/window/gui_win32.h"

bool DialogPrompts::Message(const std::string& text, const std::string& caption, PromptKind kind) {
    const UINT type = kind == PromptKind::kYesNo     ? MB_YESNO | MB_ICONQUESTION
                      : kind == PromptKind::kWarning ? MB_OK | MB_ICONWARNING
                                                     : MB_OK | MB_ICONINFORMATION;
    // False comes from a No to a yes/no question alone; notices and warnings give true.
    return UiMessageBox(m_page, text.c_str(), caption.c_str(), type) != IDNO || kind != PromptKind::kYesNo;
}

std::vector<std::string> DialogPrompts::OpenFiles() {
    char names[1024] = {};
    OPENFILENAMEA dialog = {};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = m_page;
    // The literal's own terminating null is the second one that ends the filter list.
    dialog.lpstrFilter = "All Files\0*.*\0";
    dialog.lpstrFile = names;
    dialog.nMaxFile = sizeof names;
    dialog.Flags = OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_EXPLORER |
                   OFN_ALLOWMULTISELECT | OFN_NODEREFERENCELINKS;
    if (!UiGetOpenFileName(&dialog)) return {};
    // A multiple choice comes back as several null-separated strings, so the whole buffer is
    // handed over.
    return SplitChosenFiles(names, sizeof names);
}

INT_PTR AnswerPageTextColours(UINT message, WPARAM wParam) { return AnswerPageColours(message, wParam, true); }
