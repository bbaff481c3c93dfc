// The tools page's dialog: commands go to the model; the owner-drawn preview area shows the
// model's picture (black without one).
#include <windows.h>

#include <cstring>

#include "frontend/pages/tools/tools_model.h"
#include "frontend/pages/page_shell_win32.h"
#include "frontend/resources/resource.h"
#include "frontend/window/gui_win32.h"

namespace {

class ToolsView : public DialogControls<IToolsView> {
public:
    using DialogControls::DialogControls;
    void RedrawPreview() override {
        InvalidateRect(Item(IDC_TOOLS_PREVIEW), nullptr, FALSE);
        UpdateWindow(Item(IDC_TOOLS_PREVIEW));
    }
};

struct ToolsShell {
    explicit ToolsShell(HWND page)
        : view(page),
          prompts(page),
          model(view, *g_PageServices.slots, *g_PageServices.capture, prompts, *g_PageServices.machine) {}

    ToolsView view;
    DialogPrompts prompts;
    ToolsModel model;
};

// The 400 x 274 picture, 16 bits a pixel, bottom row first, at the area's top-left corner; the
// rest of the area, which the dialog's units may make a pixel wider or taller, black.
void DrawPreview(HDC target, const RECT& area, const PreviewPicture& picture) {
    FillRect(target, &area, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    BITMAPINFO format = {};
    format.bmiHeader.biSize = sizeof format.bmiHeader;
    format.bmiHeader.biWidth = kPreviewWidth;
    format.bmiHeader.biHeight = kPreviewHeight;
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 16;
    format.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(target, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap) return;
    const size_t bytes = kPreviewPixels * sizeof(uint16_t);
    if (picture.size() == static_cast<size_t>(kPreviewPixels)) std::memcpy(bits, picture.data(), bytes);
    else std::memset(bits, 0, bytes);
    HDC memory = CreateCompatibleDC(target);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    BitBlt(target, 0, 0, kPreviewWidth, kPreviewHeight, memory, 0, 0, SRCCOPY);
    SelectObject(memory, previous);
    DeleteDC(memory);
    DeleteObject(bitmap);
}

}  // namespace

INT_PTR CALLBACK ToolsDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    ToolsShell* shell = PageShell<ToolsShell>(page, message);
    if (!shell) return FALSE;
    switch (message) {
        case WM_INITDIALOG: shell->model.Create(); return FALSE;
        case WM_DRAWITEM: {
            const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            if (item.CtlID != IDC_TOOLS_PREVIEW) return FALSE;
            DrawPreview(item.hDC, item.rcItem, shell->model.Preview());
            return TRUE;
        }
        case WM_COMMAND: shell->model.OnCommand(LOWORD(wParam)); return TRUE;
        default: return AnswerPageTextColours(message, wParam);
    }
}
