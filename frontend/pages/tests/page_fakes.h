// Fakes of the page ports for the models' tests: controls that keep their state, scripted boxes,
// a recording machine.
#pragma once

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "frontend/pages/page_port.h"
#include "machine/rom_list.h"
#include "machine/settings.h"

struct FakeControl {
    std::string text;
    bool checked = false;
    bool enabled = true;
    bool shown = true;
};

template <class View>
class FakeControls : public View {
public:
    void SetText(int id, const std::string& text) override { controls[id].text = text; }
    void SetCheck(int id, bool checked) override { controls[id].checked = checked; }
    bool IsChecked(int id) const override {
        const auto it = controls.find(id);
        return it != controls.end() && it->second.checked;
    }
    void Enable(int id, bool enabled) override { controls[id].enabled = enabled; }
    void Show(int id, bool shown) override { controls[id].shown = shown; }

    // A click on a check box or radio button as the platform makes it: the state changes first.
    void Toggle(int id) { controls[id].checked = !controls[id].checked; }
    const std::string& Text(int id) { return controls[id].text; }
    bool Enabled(int id) { return controls[id].enabled; }
    bool Checked(int id) { return controls[id].checked; }
    bool Shown(int id) { return controls[id].shown; }

    std::map<int, FakeControl> controls;
};

struct Prompt {
    std::string text, caption;
    PromptKind kind;
};

class FakePrompts : public IPagePrompts {
public:
    bool Message(const std::string& text, const std::string& caption, PromptKind kind) override {
        asked.push_back({text, caption, kind});
        if (kind != PromptKind::kYesNo || answers.empty()) return true;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::vector<std::string> OpenFiles() override { return chosenFiles; }

    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const Prompt& p : asked) texts.push_back(p.text);
        return texts;
    }

    std::vector<Prompt> asked;
    std::deque<bool> answers;  // for the Yes/No questions, in order; Yes when none is left
    std::vector<std::string> chosenFiles;
};

class FakeMachine : public IMachineActions {
public:
    void Reset(bool cold) override {
        calls.push_back(cold ? "reset cold" : "reset warm");
        if (cold) Boot();
    }
    void Run() override { calls.push_back("run"); }
    // TOS boots on the machine type and RAM size of the settings.
    void Boot() {
        bootedMachine = g_Machine;
        bootedRamSize = g_RAMSize;
    }
    bool RunStartsCold() override { return g_Machine != bootedMachine || g_RAMSize != bootedRamSize; }
    void ApplyRamSize(int code) override { calls.push_back("ram " + std::to_string(code)); }
    void MapArrowKeys() override { calls.push_back("arrow keys"); }
    // A path holding "bad" does not load; a load that fails unloads the TOS, as the real one does.
    bool LoadTos(const std::string& path) override {
        calls.push_back("tos " + path);
        g_TosLoaded = path.find("bad") == std::string::npos;
        g_TosPath = g_TosLoaded ? path : g_TosPath;
        return g_TosLoaded;
    }
    bool LoadCartridge(const std::string& path) override {
        calls.push_back("cartridge " + path);
        return path.find("bad") == std::string::npos;
    }

    std::vector<std::string> calls;
    int32_t bootedMachine = 0, bootedRamSize = 2;
};
