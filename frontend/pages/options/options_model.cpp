/*
 * Shows the emulator's global settings in the options page's controls and writes the user's
 * changes straight back to those globals. Create fills the page from the globals, the ROM list and
 * the display choices. After that OnCommand takes a control's id through the table of plain check
 * boxes, then the radio groups, and last a switch for controls that need more than storing a
 * value. Loading ROMs, resetting and applying the RAM size go through m_machine, while notices and
 * the file choice go through m_prompts. The free functions work out enabling, frame skip steps,
 * file paths and ROM cell texts from their arguments alone.
 */
#include "frontend/pages/options/options_model.h"

#include <algorithm>

#include "frontend/resources/options_ids.h"
#include "frontend/pages/page_text.h"
#include "machine/rom_list.h"
#include "machine/settings.h"

namespace {

// Check boxes that only store their state; some changes wait for the next start.
struct CheckSetting {
    int id;
    int32_t* setting;
    // The value is stored at once either way; this only adds the restart notice.
    bool needsRestart;
};
// OnCommand searches this table first and returns on a match, so an id listed here never reaches
// the switch. A box that also has to act on other controls or the machine belongs there instead.
const CheckSetting kCheckSettings[] = {
    {IDC_OPT_BILINEAR, &g_bUseTextureFiltering, false},
    {IDC_OPT_ASK_FULLSCREEN, &g_bAskFullscreen, false},
    {IDC_OPT_FULLSCREEN, &g_bFullscreen, true},
    {IDC_OPT_DEFAULT_SNAPSHOT, &g_bDefautMemRun, false},
    {IDC_OPT_CONFIRM_QUIT, &g_bConfirmQuit, false},
    {IDC_OPT_PC_JOYSTICK, &g_bUseJoystick, false},
    {IDC_OPT_YM2149, &g_YMSound, false},
    {IDC_OPT_STE_DAC, &g_bDACSound, false},
    {IDC_OPT_DRIVE_SOUND, &g_DiskSound, false},
    {IDC_OPT_LOW_PASS, &g_bLowPass, false},
    {IDC_OPT_KEEP_SOUND, &g_bSoundStickyFocus, true},
    {IDC_OPT_PROFILE, &g_bProfile, false},
    {IDC_OPT_SOUND_DEBUG, &g_bSoundDebug, false},
};

// Radio buttons whose setting is the button's place in its group.
struct RadioGroup {
    // The ids of a group must be consecutive, since button n is first + n both when shown and when
    // clicked. In the RAM group the third button stores 2.
    int first;
    int count;
    int32_t* setting;
};
const RadioGroup kRadioGroups[] = {
    {IDC_OPT_RAM_512K, 4, &g_RAMSize},
    {IDC_OPT_DRIVE_REAL_TIME, 2, &g_FastDisk},
    {IDC_OPT_SPEED_ST, 2, &g_FullSpeed},
    {IDC_OPT_MONO, 2, &g_bSoundStereo},
};

// Indexed by the ROM kind, with kRomApplicationCart as the last one RomCellText accepts; the order
// must follow those constants.
constexpr const char* kKindNames[] = {"TOS ROM", "Diagnostic", "Application"};
// Indexed by the country number of the TOS header, so the order is fixed and a new name can only
// go at the end.
constexpr const char* kCountryNames[] = {"USA",
                                         "Germany",
                                         "France",
                                         "United Kingdom",
                                         "Spain",
                                         "Italy",
                                         "Sweden",
                                         "Switzerland - French)",
                                         "Switzerland - German)",
                                         "Turkey",
                                         "Finland",
                                         "Norway",
                                         "Denmark",
                                         "Saudi Arabia",
                                         "Holland",
                                         "Czechoslovakia",
                                         "Hungary"};
constexpr int kCountryCount = static_cast<int>(sizeof kCountryNames / sizeof kCountryNames[0]);
constexpr const char* kMessageCaption = "Kovra Message";

}  // namespace

// The enabling rules as a function of the state alone, with no access to the view or the settings.
// UpdateRenderControls repeats the last three rules and OnCommand sets some controls directly, so
// a changed rule has to be changed there too.
std::vector<ControlEnabled> OptionsEnabling(const OptionsState& s) {
    return {
        {IDC_OPT_STE_DAC, s.machine == 1},
        {IDC_OPT_PC_JOYSTICK, s.joystickPresent},
        {IDC_OPT_SPEED_ST, !s.fullscreen},
        {IDC_OPT_SPEED_FULL, !s.fullscreen},
        {IDC_OPT_FORCE_VBL_SYNC, s.fullscreen},
        {IDC_OPT_REFRESH, s.fullscreen},
        {IDC_OPT_DESKTOP_RESOLUTION, s.fullscreen},
        {IDC_OPT_FRAME_SKIP_ARROWS, s.fullscreen && s.vblSync},
        {IDC_OPT_FRAME_SKIP, s.fullscreen && s.vblSync},
        {IDC_OPT_CPU_RENDERING, s.backBufferUsable},
        {IDC_OPT_GPU_TEXTURE, s.textureUsable},
        {IDC_OPT_BILINEAR, s.useTexture},
    };
}

// The delta is subtracted: from 3, a delta of 1 gives 2 and a delta of -1 gives 4. The sum is made
// in 64 bits so that an extreme value cannot overflow before it is held to 1 to 9; 9 with -1 stays
// 9.
int32_t StepFrameSkip(int32_t frameSkip, int delta) {
    const int64_t next = static_cast<int64_t>(frameSkip) - delta;
    return static_cast<int32_t>(std::clamp<int64_t>(next, 1, 9));
}

// Takes the buffer of a multiple-choice file dialog: strings each ended by a null, with an empty
// one closing the list. A single string is already a full path; with more, the first is the folder
// of the others. The strings C:\roms, a.img and b.img become C:\roms\a.img and C:\roms\b.img.
std::vector<std::string> SplitChosenFiles(const char* buffer, size_t size) {
    std::vector<std::string> parts;
    for (size_t start = 0; start < size && buffer[start] != '\0';) {
        size_t end = start;
        while (end < size && buffer[end] != '\0') ++end;
        // The strings read so far are dropped as well, so a cut-off buffer gives no files rather
        // than some of them.
        if (end == size) return {};  // not terminated inside the buffer
        parts.emplace_back(buffer + start, end - start);
        start = end + 1;
    }
    if (parts.size() <= 1) return parts;
    std::string folder = parts.front();
    // A drive's root already ends with a backslash. The part cannot be empty here, because the
    // loop stops at an empty string.
    if (folder.back() != '\\') folder += '\\';
    std::vector<std::string> paths;
    for (size_t i = 1; i < parts.size(); ++i) paths.push_back(folder + parts[i]);
    return paths;
}

// The header is read only for a TOS; cartridges get fixed or empty texts in those columns. Column
// 0 and unknown columns give an empty text.
std::string RomCellText(int column, int32_t kind, const uint8_t* header, bool active) {
    const bool tos = kind == kRomTos;
    switch (column) {
        case 1: return kind >= 0 && kind <= kRomApplicationCart ? kKindNames[kind] : "";
        case 2: return tos ? Printf("$%X", TosHeaderBase(header)) : "$FA0000";
        case 3: return tos ? Printf("%X.%X", header[2], header[3]) : "";
        // The date bytes hold decimal digits as hex digits, so printing them in hex gives the
        // date, day first: the bytes 11 20 19 85 from offset 24 read 20/11/1985.
        case 4: return tos ? Printf("%X/%X/%X%X", header[25], header[24], header[26], header[27]) : "";
        case 5: {
            if (!tos) return "";
            // A big-endian word whose lowest bit tells PAL from NTSC and whose other bits are the
            // country. The value 5 is country 2 with the bit set, France (PAL); 40 is country 20,
            // past the table, and reads Unknown 20 (NTSC).
            const uint32_t code = uint32_t(header[28]) << 8 | header[29];
            const int index = static_cast<int>(code >> 1);
            const std::string country = index < kCountryCount ? kCountryNames[index] : Printf("Unknown %d", index);
            return country + ((code & 1) ? " (PAL)" : " (NTSC)");
        }
        case 6: return active ? "Yes" : "";
        default: return "";
    }
}

OptionsModel::OptionsModel(IOptionsView& view, const DisplayChoices& display, IPagePrompts& prompts,
                           IMachineActions& machine, bool joystickPresent)
    : m_view(view), m_display(display), m_prompts(prompts), m_machine(machine), m_joystickPresent(joystickPresent) {}

// The values are matched to the fields of OptionsState by position, so their order must follow its
// declaration.
OptionsState OptionsModel::State() const {
    return {g_bFullscreen != 0,      g_ForceVBLSync != 0,        g_Machine == 1 ? 1 : 0, m_joystickPresent,
            m_display.textureUsable, m_display.backBufferUsable, g_bUseTexture != 0};
}

void OptionsModel::ApplyEnabling() {
    for (const ControlEnabled& control : OptionsEnabling(State())) m_view.Enable(control.id, control.enabled);
}

void OptionsModel::Create() {
    FillAdapterCombos();
    m_view.RomListClear();
    for (int32_t index = g_RomList.Count() - 1; index >= 0; --index) {
        const int32_t id = g_RomList.IdAt(index);
        // Index and id are different numbers: the index is a place in the list, the id names the
        // ROM in later calls. Places with a negative id are skipped.
        if (id >= 0) m_view.RomListAdd(FileNamePart(g_RomList.GetPath(id)), id);
    }

    // A stored value outside its group checks no button, instead of reaching a control beyond the
    // group.
    for (const RadioGroup& group : kRadioGroups)
        if (*group.setting >= 0 && *group.setting < group.count) m_view.SetCheck(group.first + *group.setting, true);
    m_view.SetCheck(g_Machine == 0 ? IDC_OPT_STFM : IDC_OPT_STE, true);
    for (const CheckSetting& box : kCheckSettings) m_view.SetCheck(box.id, *box.setting != 0);
    m_view.SetCheck(IDC_OPT_FORCE_VBL_SYNC, g_ForceVBLSync != 0);
    m_view.SetCheck(IDC_OPT_DESKTOP_RESOLUTION, g_bForceDesktop != 0);
    m_view.SetCheck(IDC_OPT_ARROW_JOYSTICK, g_bArrowForJoystick != 0);
    // Full screen shows the ST speed whatever g_FullSpeed holds. Only the buttons change, after
    // the group loop may have checked the other one; the setting is kept.
    if (g_bFullscreen) {
        m_view.SetCheck(IDC_OPT_SPEED_FULL, false);
        m_view.SetCheck(IDC_OPT_SPEED_ST, true);
    }

    ShowFrameSkip();
    ShowColdResetNote();
    m_view.SetText(IDC_OPT_DESKTOP_SIZE, Printf("( %d*%d )", m_display.desktopWidth, m_display.desktopHeight));
    ApplyEnabling();
    UpdateRenderControls();
}

// Also called after a click on either rendering radio, so the buttons go back to what
// g_bUseTexture really holds when the choice was not taken.
void OptionsModel::UpdateRenderControls() {
    m_view.SetCheck(IDC_OPT_GPU_TEXTURE, g_bUseTexture != 0);
    m_view.SetCheck(IDC_OPT_CPU_RENDERING, g_bUseTexture == 0);
    m_view.SetCheck(IDC_OPT_BILINEAR, g_bUseTextureFiltering != 0);
    m_view.Enable(IDC_OPT_CPU_RENDERING, m_display.backBufferUsable);
    m_view.Enable(IDC_OPT_GPU_TEXTURE, m_display.textureUsable);
    m_view.Enable(IDC_OPT_BILINEAR, g_bUseTexture != 0);
}

void OptionsModel::FillAdapterCombos() {
    m_view.FillCombo(IDC_OPT_ADAPTER, m_display.adapters, g_VideoAdapter);
    std::vector<std::string> rates;
    // Stays at the first entry when the stored rate is not among those offered.
    int selected = 0;
    for (size_t i = 0; i < m_display.refreshRates.size(); ++i) {
        // A rate of 0 is the display's own (a window's mode has no other).
        const int rate = m_display.refreshRates[i];
        rates.push_back(rate ? Printf("%d Hz", rate) : std::string("Default"));
        if (m_display.refreshRates[i] == g_VideoRefresh) selected = static_cast<int>(i);
    }
    m_view.FillCombo(IDC_OPT_REFRESH, rates, rates.empty() ? -1 : selected);
    // Filling the combo can change the setting: in full screen a rate the display lacks is
    // replaced by the one shown. With 60 and 75 offered and 85 stored, g_VideoRefresh becomes 60.
    // In a window the stored rate is left alone.
    if (g_bFullscreen && !rates.empty()) g_VideoRefresh = m_display.refreshRates[selected];
}

// The field is blank without VBL sync, but g_FrameSkip keeps its value and shows again when sync
// is turned on.
void OptionsModel::ShowFrameSkip() {
    m_view.SetText(IDC_OPT_FRAME_SKIP, g_ForceVBLSync ? Printf("%d", g_FrameSkip) : "");
}

void OptionsModel::RestartNotice() {
    m_prompts.Message("You must restart Kovra to validate that change.", kMessageCaption, PromptKind::kNote);
}

// TOS learns the machine type and RAM size only at boot.
void OptionsModel::ShowColdResetNote() { m_view.Show(IDC_OPT_COLD_RESET_NOTE, m_machine.RunStartsCold()); }

void OptionsModel::OnAdapterSelected(int index) {
    // Choosing the current adapter again changes nothing and so asks for no restart.
    if (index < 0 || index == g_VideoAdapter) return;
    g_VideoAdapter = index;
    RestartNotice();
}

// The setting holds the rate itself, not its place in the combo, so the index must be checked
// before it is looked up.
void OptionsModel::OnRefreshSelected(int index) {
    if (index < 0 || index >= static_cast<int>(m_display.refreshRates.size())) return;
    const int rate = m_display.refreshRates[index];
    if (rate == g_VideoRefresh) return;
    g_VideoRefresh = rate;
    RestartNotice();
}

void OptionsModel::OnFrameSkipArrows(int delta) {
    g_FrameSkip = StepFrameSkip(g_FrameSkip, delta);
    m_view.SetText(IDC_OPT_FRAME_SKIP, Printf("%d", g_FrameSkip));
}

std::string OptionsModel::RomCell(int id, int column) const {
    const int32_t kind = g_RomList.GetKind(id);
    // An id the list gives no kind for shows an empty cell, and its header is never asked for.
    if (kind < 0) return "";
    return RomCellText(column, kind, g_RomList.GetHeader(id), g_RomList.IsActive(id) != 0);
}

void OptionsModel::OnCommand(int id) {
    for (const CheckSetting& box : kCheckSettings) {
        if (box.id != id) continue;
        *box.setting = m_view.IsChecked(id);
        if (box.needsRestart) RestartNotice();
        return;
    }
    for (const RadioGroup& group : kRadioGroups) {
        // The group's ids form a half-open range: with a count of 4, first to first + 3 match.
        if (id < group.first || id >= group.first + group.count) continue;
        *group.setting = id - group.first;
        // The setting's address tells the RAM group from the others; it is the one group whose
        // change is passed to the machine at once.
        if (group.setting == &g_RAMSize) {
            m_machine.ApplyRamSize(g_RAMSize);
            ShowColdResetNote();
        }
        return;
    }
    switch (id) {
        case IDC_OPT_ROM_ADD: AddRoms(); break;
        case IDC_OPT_ROM_SET_ACTIVE: SetActiveRom(); break;
        case IDC_OPT_ROM_DELETE: {
            // The id comes from the selected row, so it is read before the ROM leaves the list and
            // the row is deleted.
            const int rom = m_view.RomListSelectedId();
            if (rom < 0) break;
            g_RomList.Remove(rom);
            m_view.RomListDeleteSelected();
            break;
        }
        case IDC_OPT_CPU_RENDERING:
            g_bUseTexture = 0;
            UpdateRenderControls();
            break;
        case IDC_OPT_GPU_TEXTURE:  // ignored without a texture, the radios shown as they were
            // textureReady is asked here, not textureUsable, which only decides whether the button
            // is enabled.
            if (m_display.textureReady) g_bUseTexture = 1;
            UpdateRenderControls();
            break;
        case IDC_OPT_FORCE_VBL_SYNC:
            g_ForceVBLSync = m_view.IsChecked(id);
            // ApplyEnabling leaves this box usable only in full screen, so sync alone decides
            // here.
            m_view.Enable(IDC_OPT_FRAME_SKIP_ARROWS, g_ForceVBLSync != 0);
            m_view.Enable(IDC_OPT_FRAME_SKIP, g_ForceVBLSync != 0);
            ShowFrameSkip();
            break;
        case IDC_OPT_DESKTOP_RESOLUTION:
            g_bForceDesktop = m_view.IsChecked(id);
            if (g_bForceDesktop)
                m_prompts.Message("The screen will be streched to the desktop resolution only in GPU mode. (not CPU)",
                                  kMessageCaption, PromptKind::kNote);
            RestartNotice();
            break;
        case IDC_OPT_STFM:
            g_Machine = 0;
            // Only the box is disabled; g_bDACSound keeps its value for a return to STE.
            m_view.Enable(IDC_OPT_STE_DAC, false);
            ShowColdResetNote();
            break;
        case IDC_OPT_STE:
            m_prompts.Message(
                "Kovra STE mode is far to be perfect. Use STFM mode with TOS 1.0 if you encounter compatibility "
                "problem.",
                "Warning !", PromptKind::kWarning);
            g_Machine = 1;
            m_view.Enable(IDC_OPT_STE_DAC, true);
            ShowColdResetNote();
            break;
        case IDC_OPT_ARROW_JOYSTICK:
            g_bArrowForJoystick = m_view.IsChecked(id);
            m_machine.MapArrowKeys();
            break;
        default: break;
    }
}

// Every chosen file is offered to the ROM list; refused ones are passed over.
void OptionsModel::AddRoms() {
    bool added = false;
    for (const std::string& path : m_prompts.OpenFiles()) {
        const int32_t id = g_RomList.Add(path.c_str());
        // A negative id means the list refused the file; it gets no row and does not count as
        // added.
        if (id < 0) continue;
        added = true;
        m_view.RomListAdd(FileNamePart(path), id);
        const uint8_t* header = g_RomList.GetHeader(id);
        if (header[2] != 1 || header[3] != 0)
            m_prompts.Message(
                "Kovra prefer TOS 1.00 version. If you encounter problems, please use a TOS 1.00 instead.",
                "TOS Warning !", PromptKind::kWarning);
    }
    // Shown once after the whole choice, however many files were added, and not at all when none
    // was.
    if (added)
        m_prompts.Message("Don't forget to activate the new ROM by clicking on the Set-Active button", "Note",
                          PromptKind::kWarning);
}

// A TOS or cartridge that does not load leaves the running one in place, and says why.
void OptionsModel::SetActiveRom() {
    const int id = m_view.RomListSelectedId();
    // A null path stands for both cases, no selected row and no path for its id.
    const char* path = id >= 0 ? g_RomList.GetPath(id) : nullptr;
    if (!path) {
        m_prompts.Message("Please select a line in the ROM-List before clicking on the SET-Active button.", "Note",
                          PromptKind::kWarning);
        return;
    }
    if (g_RomList.GetKind(id) == kRomTos) {
        // A copy taken before the attempt, so the old path is still at hand for loading again
        // whatever the load does to g_TosPath. Empty means no TOS was loaded and there is nothing
        // to go back to.
        const std::string running = g_TosLoaded ? g_TosPath : "";
        if (!m_machine.LoadTos(path)) {
            if (!running.empty()) m_machine.LoadTos(running);
            m_prompts.Message(Printf("Unable to load the TOS image %s: it cannot be read, or it is no TOS image of at "
                                     "most 256 KB that fits the ST's ROM space.%s",
                                     path, running.empty() ? "" : " The running TOS is kept."),
                              "TOS Warning !", PromptKind::kWarning);
            return;
        }
    } else {
        // Looked up before the attempt for the same reason; a negative id means no cartridge to
        // put back.
        const int32_t running = g_RomList.FindActive(1);
        if (!m_machine.LoadCartridge(path)) {
            if (running >= 0) m_machine.LoadCartridge(g_RomList.GetPath(running));
            m_prompts.Message(Printf("Unable to load the cartridge image %s: it cannot be read, or it is larger than "
                                     "128 KB.",
                                     path),
                              kMessageCaption, PromptKind::kWarning);
            return;
        }
    }
    // Reached only after a successful load, since each failure returns above. The active mark
    // therefore moves only to a ROM the machine has taken, and the redraw follows it so that the
    // Active column shows the change.
    m_machine.Reset(true);
    g_RomList.SetActive(id);
    m_view.RomListRedraw();
}
