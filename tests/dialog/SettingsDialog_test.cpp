/*
 * Checks what SettingsDialog's constructor sets up without opening a window: the 431 by 266 size,
 * the seventeen controls placed on the settings grid, their item lists, and the starting choices
 * read back through selectedMode, vsync, showFps, antialiasing, textureFilter and audioDevice. The
 * constructor arguments are, in order: the modes, the current mode, the default mode, VSync, the
 * antialiasing index, the filter index, Show Framerate, the audio device names, and the current
 * device name or null. modeText's wording is covered as well.
 */
#include "dialog/SettingsDialog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using T = GuiControlType;

// 800x600 appears twice, differing only in the third field, so finding a mode has to compare that
// field too.
const std::vector<VideoMode> someModes = {{640, 480, 0}, {800, 600, 0}, {800, 600, 1}, {1024, 768, 1}};

TEST(SettingsDialog, WindowAndControlGeometry)
{
    const SettingsDialog d(someModes, someModes[1], someModes[2], true, 2, 0, false, {"Card"}, nullptr);
    EXPECT_EQ(d.width, 431);
    EXPECT_EQ(d.height, 266);
    EXPECT_EQ(d.caption, "Kavrel Settings");

    struct Row { GuiControlType type; int x, y, w, h; const char* text; int visibleRows; };
    // The frames follow the settings grid. For example, Video starts at rowY(2) = 28 with
    // spanHeight(2, 13) = 128, and Audio covers spanHeight(18, 5) = 32 at y 184. All four
    // spanWidth(0, 6) = 415.
    const std::vector<Row> expected = {
        {T::Label, 8, 8, 415, 18, "Video", 2},
        {T::Frame, 8, 28, 415, 128, "", 2},
        {T::Label, 8, 164, 415, 18, "Audio", 2},
        {T::Frame, 8, 184, 415, 32, "", 2},
        {T::Label, 13, 33, 105, 22, "Resolution", 2},
        {T::DropDown, 118, 33, 300, 22, "", 7},
        {T::CheckBox, 13, 57, 405, 22, "Enable VSync", 2},
        {T::Label, 13, 81, 105, 22, "Antialiasing", 2},
        {T::DropDown, 118, 81, 50, 22, "", 3},
        {T::Label, 13, 105, 105, 22, "Texture Filter", 2},
        {T::DropDown, 118, 105, 110, 22, "", 3},
        {T::CheckBox, 13, 129, 405, 22, "Show Framerate", 2},
        {T::Label, 13, 189, 105, 22, "Device", 2},
        {T::DropDown, 118, 189, 300, 22, "", 2},
        {T::Button, 9, 232, 95, 26, "OK", 2},
        {T::Button, 112, 232, 95, 26, "Cancel", 2},
        {T::Button, 215, 232, 207, 26, "Set to Defaults", 2},
    };
    ASSERT_EQ(d.controls.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const GuiControl& c = d.controls[i];
        const Row& e = expected[i];
        SCOPED_TRACE("control " + std::to_string(i));
        EXPECT_EQ(c.type, e.type);
        EXPECT_EQ(c.x, e.x);
        EXPECT_EQ(c.y, e.y);
        EXPECT_EQ(c.w, e.w);
        EXPECT_EQ(c.h, e.h);
        EXPECT_EQ(c.text, e.text);
        EXPECT_EQ(c.visibleRows, e.visibleRows);
        EXPECT_EQ(c.rowHeight, 20);
        EXPECT_EQ(c.pressed, 0);
    }
    // Stored indices are expected only for the interactive controls. Labels and frames have none.
    const std::vector<int> kept = {d.resolutionList, d.vsyncBox, d.antialiasingList, d.textureFilterList,
                                   d.showFpsBox, d.deviceList, d.okButton, d.cancelButton, d.defaultsButton};
    EXPECT_EQ(kept, (std::vector<int>{5, 6, 8, 10, 11, 13, 14, 15, 16}));

    EXPECT_EQ(d.controls[8].items, (std::vector<std::string>{"Off", "2x", "4x"}));
    EXPECT_EQ(d.controls[10].items, (std::vector<std::string>{"Bilinear", "Trilinear", "Anisotropic"}));
    EXPECT_EQ(d.controls[13].items, (std::vector<std::string>{"Default", "Card"}));
    EXPECT_EQ(d.controls[5].items.size(), someModes.size());
    EXPECT_EQ(d.accepted, 1);
    EXPECT_EQ(d.selectedMode(), 1);
    EXPECT_EQ(d.defaultModeIndex, 2);
    EXPECT_TRUE(d.vsync());
    EXPECT_FALSE(d.showFps());
    EXPECT_EQ(d.antialiasing(), 2);
    EXPECT_EQ(d.textureFilter(), 0);
    EXPECT_EQ(d.openList, -1);
    EXPECT_EQ(d.hoveredRow, HitNone);
    EXPECT_EQ(d.firstVisibleRow, 0);
}

TEST(SettingsDialog, ModeTexts)
{
    struct Case { VideoMode mode; const char* text; };
    // The third field picks Fullscreen for 1 and Windowed for 0. Ratios are matched after
    // reduction, so 320x200 and 1280x800 both read 16:10. 1366x768 matches none of the listed
    // ratios and shows no ratio.
    for (const Case c : {Case{{800, 600, 1}, "800x600 (4:3) Fullscreen"},
                         Case{{1280, 1024, 0}, "1280x1024 (5:4) Windowed"},
                         Case{{1280, 800, 0}, "1280x800 (16:10) Windowed"},
                         Case{{1920, 1080, 0}, "1920x1080 (16:9) Windowed"},
                         Case{{1366, 768, 0}, "1366x768 Windowed"},
                         Case{{640, 400, 1}, "640x400 (16:10) Fullscreen"},
                         Case{{320, 200, 0}, "320x200 (16:10) Windowed"}}) {
        EXPECT_EQ(modeText(c.mode), c.text);
    }
    // Items follow the given order, with one text per mode.
    const SettingsDialog d({{1366, 768, 0}, {800, 600, 1}}, {800, 600, 1}, {800, 600, 1}, false, 0, 1,
                           false, {}, nullptr);
    EXPECT_EQ(d.controls[d.resolutionList].items,
              (std::vector<std::string>{"1366x768 Windowed", "800x600 (4:3) Fullscreen"}));
}

TEST(SettingsDialog, DeviceChoice)
{
    struct Case {
        std::vector<std::string> names;
        const char* current;
        int selected;
        const char* device;
    };
    // Item 0 is "Default", and name i shows as item i + 1. Selecting 0 makes audioDevice return
    // null. For example, "Beta" is name 1, so it is selected as 2.
    const std::vector<Case> cases = {
        {{"Alpha", "Beta"}, nullptr, 0, nullptr},
        {{"Alpha", "Beta"}, "Beta", 2, "Beta"},
        {{"Alpha", "Beta"}, "beta", 0, nullptr},  // exact bytes only
        {{"Alpha", "Beta"}, "Gamma", 0, nullptr},
        {{"Same", "Other", "Same"}, "Same", 3, "Same"},  // the later of two equal names
        {{}, "Alpha", 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.current ? c.current : "(null)");
        const SettingsDialog d(someModes, someModes[0], someModes[0], false, 0, 1, false, c.names, c.current);
        EXPECT_EQ(d.controls[d.deviceList].selected, c.selected);
        EXPECT_EQ(d.controls[d.deviceList].items.size(), c.names.size() + 1);
        if (c.device)
            EXPECT_STREQ(d.audioDevice(), c.device);
        else
            EXPECT_EQ(d.audioDevice(), nullptr);
    }

    // The dialog keeps its own copy of the names.
    std::vector<std::string> names{"Alpha", "Beta"};
    SettingsDialog d(someModes, someModes[0], someModes[0], false, 0, 1, false, names, "Alpha");
    names.clear();
    EXPECT_STREQ(d.audioDevice(), "Alpha");
    // Choosing item 0 by hand returns audioDevice to null.
    d.controls[d.deviceList].selected = 0;
    EXPECT_EQ(d.audioDevice(), nullptr);
}

TEST(SettingsDialog, ChosenModeAlwaysIndexesTheList)
{
    struct Case { VideoMode current, fallback; int selected, defaultIndex; };
    // The third case's current mode is not in the list, so the selection falls back to the
    // default's index, 3. When neither mode is found, both are 0.
    for (const Case c : {Case{{800, 600, 1}, {1024, 768, 1}, 2, 3},
                         Case{{800, 600, 0}, {800, 600, 0}, 1, 1},    // the first equal mode
                         Case{{999, 999, 0}, {1024, 768, 1}, 3, 3},   // current missing: the default
                         Case{{999, 999, 0}, {999, 999, 1}, 0, 0}}) { // both missing: the first
        const SettingsDialog d(someModes, c.current, c.fallback, false, 0, 1, false, {}, nullptr);
        EXPECT_EQ(d.selectedMode(), c.selected);
        EXPECT_EQ(d.defaultModeIndex, c.defaultIndex);
    }
    SettingsDialog d(someModes, someModes[1], someModes[3], false, 0, 1, false, {}, nullptr);
    // Both an index past the end and -1 give 3 here. 3 is the default index and also the last
    // index.
    d.controls[d.resolutionList].selected = 4;
    EXPECT_EQ(d.selectedMode(), 3);
    d.controls[d.resolutionList].selected = -1;
    EXPECT_EQ(d.selectedMode(), 3);
}

}  // namespace
