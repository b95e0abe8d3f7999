/*
 * Builds the settings form on top of GuiDialog. The constructor lays out every control on a grid
 * of fixed row and column sizes, fills the drop-down lists from the caller's values, and records
 * each control's position in controls. The button and key handlers set accepted and closed. After
 * the modal loop ends, the caller reads the choices back through the getters, which map list
 * positions back to the caller's values.
 */
#include "dialog/SettingsDialog.h"

#include <cstdint>
#include <cstdio>

namespace {

const int keyReturn = 13;
const int keyEscape = 27;
const int keyKeypadEnter = 271;

// This is a linear search using VideoMode's ==. It returns -1 when the mode is absent, which
// includes an empty list.
int findMode(const std::vector<VideoMode>& modes, const VideoMode& mode)
{
    for (std::size_t i = 0; i < modes.size(); ++i)
        if (modes[i] == mode)
            return static_cast<int>(i);
    return -1;
}

}  // namespace

std::string modeText(const VideoMode& mode)
{
    static const int ratios[4][2] = {{5, 4}, {4, 3}, {16, 10}, {16, 9}};
    char aspect[32] = "";
    // The first ratio whose cross products match wins. For example, 1920x1080 fails 5:4 (7680 vs
    // 5400), then fails 4:3 and 16:10, and matches 16:9 (17280 both ways), giving "1920x1080
    // (16:9) Fullscreen". A mode matching no ratio leaves aspect empty, so only a single space
    // separates the size from the window type.
    for (const auto& r : ratios) {
        // Compared as 32-bit products, wrapping rather than overflowing.
        if (static_cast<std::uint32_t>(mode.width) * static_cast<std::uint32_t>(r[1]) ==
            static_cast<std::uint32_t>(mode.height) * static_cast<std::uint32_t>(r[0])) {
            std::snprintf(aspect, sizeof aspect, "(%d:%d) ", r[0], r[1]);
            break;
        }
    }
    // snprintf cuts the text to fit 95 characters plus the terminator instead of writing past the
    // buffer.
    char text[96];
    std::snprintf(text, sizeof text, "%dx%d %s%s", mode.width, mode.height, aspect,
                  mode.fullscreen ? "Fullscreen" : "Windowed");
    return text;
}

SettingsDialog::SettingsDialog(const std::vector<VideoMode>& modes, const VideoMode& current,
                               const VideoMode& defaultMode, bool vsyncOn, int antialiasingValue,
                               int textureFilterValue, bool showFpsOn,
                               const std::vector<std::string>& names, const char* currentDevice)
    : modeCount(static_cast<int>(modes.size()))
{
    layout.init(0, 0, 8, 8, 0, 0);
    for (const int w : {1, 4, 105, 300, 4, 1})
        layout.addColumn(w);
    for (const int h : {18, 2, 1, 4, 22, 2, 22, 2, 22, 2, 22, 2, 22, 4, 1, 8, 18, 2, 1, 4, 22, 4, 1, 16, 26})
        layout.addRow(h);
    // The window size is whatever the grid adds up to, so changing any column or row above also
    // resizes the dialog.
    setup(layout.totalWidth(), layout.totalHeight(), "Kavrel Settings");

    const GridLayout& g = layout;
    // Appends one control and returns its index in controls, which the named members keep. The
    // constructor never removes controls, so those indices stay valid.
    const auto add = [this](GuiControlType type, int x, int y, int w, int h, const char* text) {
        GuiControl c;
        c.type = type;
        c.x = x;
        c.y = y;
        c.w = w;
        c.h = h;
        c.text = text;
        controls.push_back(c);
        return static_cast<int>(controls.size()) - 1;
    };
    add(GuiControlType::Label, g.columnX(0), g.rowY(0), g.spanWidth(0, 6), g.spanHeight(0, 1), "Video");
    add(GuiControlType::Frame, g.columnX(0), g.rowY(2), g.spanWidth(0, 6), g.spanHeight(2, 13), "");
    add(GuiControlType::Label, g.columnX(0), g.rowY(16), g.spanWidth(0, 6), g.spanHeight(16, 1), "Audio");
    add(GuiControlType::Frame, g.columnX(0), g.rowY(18), g.spanWidth(0, 6), g.spanHeight(18, 5), "");
    add(GuiControlType::Label, g.columnX(2), g.rowY(4), g.spanWidth(2, 1), g.spanHeight(4, 1), "Resolution");
    resolutionList = add(GuiControlType::DropDown, g.columnX(3), g.rowY(4), g.spanWidth(3, 1),
                         g.spanHeight(4, 1), "");
    vsyncBox = add(GuiControlType::CheckBox, g.columnX(2), g.rowY(6), g.spanWidth(2, 2),
                   g.spanHeight(6, 1), "Enable VSync");
    add(GuiControlType::Label, g.columnX(2), g.rowY(8), g.spanWidth(2, 1), g.spanHeight(8, 1), "Antialiasing");
    antialiasingList = add(GuiControlType::DropDown, g.columnX(3), g.rowY(8), 50, g.spanHeight(8, 1), "");
    add(GuiControlType::Label, g.columnX(2), g.rowY(10), g.spanWidth(2, 1), g.spanHeight(10, 1),
        "Texture Filter");
    textureFilterList = add(GuiControlType::DropDown, g.columnX(3), g.rowY(10), 110, g.spanHeight(10, 1), "");
    showFpsBox = add(GuiControlType::CheckBox, g.columnX(2), g.rowY(12), g.spanWidth(2, 2),
                     g.spanHeight(12, 1), "Show Framerate");
    add(GuiControlType::Label, g.columnX(2), g.rowY(20), g.spanWidth(2, 1), g.spanHeight(20, 1), "Device");
    deviceList = add(GuiControlType::DropDown, g.columnX(3), g.rowY(20), g.spanWidth(3, 1),
                     g.spanHeight(20, 1), "");
    // Cancel and Set to Defaults sit 103 and 206 pixels to the right of OK. Each of the first two
    // is 95 wide with an 8-pixel gap, and the last button takes whatever remains of columns 1 to
    // 4.
    okButton = add(GuiControlType::Button, g.columnX(1), g.rowY(24), 95, g.spanHeight(24, 1), "OK");
    cancelButton = add(GuiControlType::Button, g.columnX(1) + 103, g.rowY(24), 95, g.spanHeight(24, 1),
                       "Cancel");
    defaultsButton = add(GuiControlType::Button, g.columnX(1) + 206, g.rowY(24), g.spanWidth(1, 4) - 206,
                         g.spanHeight(24, 1), "Set to Defaults");

    GuiControl& resolution = controls[resolutionList];
    for (const VideoMode& m : modes)
        resolution.items.push_back(modeText(m));
    resolution.visibleRows = 7;
    // The caller's list holds both modes; if it does not, stay inside it.
    defaultModeIndex = findMode(modes, defaultMode);
    if (defaultModeIndex < 0)
        defaultModeIndex = 0;
    // A current mode that is missing from the list selects the default mode instead.
    resolution.selected = findMode(modes, current);
    if (resolution.selected < 0)
        resolution.selected = defaultModeIndex;

    controls[vsyncBox].ticked = vsyncOn ? 1 : 0;
    controls[showFpsBox].ticked = showFpsOn ? 1 : 0;

    GuiControl& aa = controls[antialiasingList];
    aa.items = {"Off", "2x", "4x"};
    // The antialiasing and filter values are used directly as item positions, so 0 means "Off" and
    // "Bilinear".
    aa.selected = antialiasingValue;
    aa.visibleRows = 3;

    GuiControl& filter = controls[textureFilterList];
    filter.items = {"Bilinear", "Trilinear", "Anisotropic"};
    filter.selected = textureFilterValue;
    filter.visibleRows = 3;

    deviceNames = names;
    GuiControl& device = controls[deviceList];
    // Item 0 is "Default" and device name i becomes item i + 1; audioDevice undoes this offset.
    // When currentDevice is null or matches nothing, Default stays selected. When names repeat,
    // the last match wins.
    device.items.push_back("Default");
    device.selected = 0;
    for (std::size_t i = 0; i < deviceNames.size(); ++i) {
        device.items.push_back(deviceNames[i]);
        if (currentDevice && deviceNames[i] == currentDevice)
            device.selected = static_cast<int>(i) + 1;
    }
    device.visibleRows = 2;
}

void SettingsDialog::onClose()
{
    // Closing the window counts as Cancel.
    GuiDialog::onClose();
    accepted = 0;
}

void SettingsDialog::onButton(int index)
{
    if (index == okButton) {
        accepted = 1;
        closed = 1;
    } else if (index == cancelButton) {
        accepted = 0;
        closed = 1;
    } else if (index == defaultsButton) {
        // Restores the defaults: the default mode, VSync and framerate off, antialiasing "Off",
        // filter "Trilinear" and device "Default". The dialog stays open, so the user still has to
        // confirm with OK.
        controls[resolutionList].selected = defaultModeIndex;
        controls[vsyncBox].ticked = 0;
        controls[antialiasingList].selected = 0;
        controls[textureFilterList].selected = 1;
        controls[showFpsBox].ticked = 0;
        controls[deviceList].selected = 0;
    }
}

void SettingsDialog::onKeyDown(int key)
{
    if (key == keyReturn || key == keyKeypadEnter) {
        (key == keyReturn ? returnHeld : keypadEnterHeld) = 1;
        // This only draws the button pushed in; the dialog ends on the key release in onKeyUp.
        controls[okButton].pressed = 1;
        dirty = 1;
    } else if (key == keyEscape) {
        escapeHeld = 1;
        controls[cancelButton].pressed = 1;
        dirty = 1;
    }
}

void SettingsDialog::onKeyUp(int key)
{
    // Only a release after a press counts: a key held when the dialog
    // opened does nothing.
    if ((key == keyReturn && returnHeld) || (key == keyKeypadEnter && keypadEnterHeld)) {
        (key == keyReturn ? returnHeld : keypadEnterHeld) = 0;
        controls[okButton].pressed = 0;
        dirty = 1;
        accepted = 1;
        closed = 1;
    } else if (key == keyEscape && escapeHeld) {
        escapeHeld = 0;
        controls[cancelButton].pressed = 0;
        dirty = 1;
        accepted = 0;
        closed = 1;
    }
}

int SettingsDialog::selectedMode() const
{
    // A position outside the mode list, such as -1, falls back to the default mode's index.
    const int s = controls[resolutionList].selected;
    return (s >= 0 && s < modeCount) ? s : defaultModeIndex;
}

bool SettingsDialog::vsync() const { return controls[vsyncBox].ticked != 0; }
int SettingsDialog::antialiasing() const { return controls[antialiasingList].selected; }
int SettingsDialog::textureFilter() const { return controls[textureFilterList].selected; }
bool SettingsDialog::showFps() const { return controls[showFpsBox].ticked != 0; }

const char* SettingsDialog::audioDevice() const
{
    const int s = controls[deviceList].selected;
    // Position 0 (Default) and anything out of range give null. Otherwise position s names
    // deviceNames[s - 1], so item 2 is the second name, and the pointer stays valid as long as
    // this dialog's deviceNames does.
    if (s <= 0 || s > static_cast<int>(deviceNames.size()))
        return nullptr;
    return deviceNames[s - 1].c_str();
}
