// What every page model needs from its dialog, from the modal boxes and from the machine. The
// shells implement these over the real dialog, the UI seam and the machine core; the tests over
// fakes.
#pragma once

#include <string>
#include <vector>

// The page dialog's controls, by control id.
class IPageControls {
public:
    virtual void SetText(int id, const std::string& text) = 0;
    virtual void SetCheck(int id, bool checked) = 0;
    virtual bool IsChecked(int id) const = 0;
    virtual void Enable(int id, bool enabled) = 0;
    virtual void Show(int id, bool shown) = 0;

protected:
    ~IPageControls() = default;
};

enum class PromptKind { kNote, kWarning, kYesNo };

// Modal boxes, owned by the page.
class IPagePrompts {
public:
    // For kYesNo true unless the answer is No; otherwise true.
    virtual bool Message(const std::string& text, const std::string& caption, PromptKind kind) = 0;
    // The open-file dialog of the options page's Add: every chosen path, none when cancelled.
    virtual std::vector<std::string> OpenFiles() = 0;

protected:
    ~IPagePrompts() = default;
};

// What the pages do to the machine.
class IMachineActions {
public:
    virtual void Reset(bool cold) = 0;
    // Hides the pages and runs the machine, from a cold reset when RunStartsCold.
    virtual void Run() = 0;
    // The machine type or RAM size changed since TOS booted (it learns them only then), so the
    // next Run starts from a cold reset.
    virtual bool RunStartsCold() = 0;
    virtual void ApplyRamSize(int code) = 0;
    // The arrow keys as joystick, after the setting changed.
    virtual void MapArrowKeys() = 0;
    virtual bool LoadTos(const std::string& path) = 0;
    virtual bool LoadCartridge(const std::string& path) = 0;

protected:
    ~IMachineActions() = default;
};
