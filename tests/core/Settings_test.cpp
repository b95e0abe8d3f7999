/*
 * Tests Settings. load reads value lines, an audio device line and player binding lines from a
 * text file; save writes every setting and binding back through a temporary file; get, set and
 * getDefault work on the stored values. Each fixture runs in a TempHome, so the file lives in that
 * home's game folder. The Settings object is given the connected and known joystick lists and the
 * bindings array, so tests change those and then load or save. Loading a binding line for an
 * absent joystick adds its identity to the known list.
 */
#include "core/Settings.h"
#include "core/UserFiles.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

namespace {

// The exact text a save with default values writes. The four player 1 key codes are the SDL arrow
// keys the fixture binds, and records left zeroed write as "n".
const char defaultFile[] =
    "fullscreen 0        // 0 - windowed, 1 - fullscreen \n"
    "screen_x 800        // screen resolution \n"
    "screen_y 600 \n"
    "vsync 0        // 0 - vsync off, 1 - vsync on \n"
    "antialiasing 0        // 0 - off, 1 - 2x, 2 - 4x \n"
    "texture_filter 1        // 0 - bilinear, 1 - trilinear, 2 - anisotropic \n"
    "view_distance 10        // 10 - far (best), 0 - near \n"
    "show_fps 0        // 0 - fps counter off, 1 - fps counter on \n"
    "sound_volume 100        // 0 - 100 \n"
    "last_laps 3        // last session \n"
    "last_daytime 0        // 0 - day, 1 - evening \n"
    "last_track 0 \n"
    "last_direction 0        // 0 - regular, 1 - reversed \n"
    "last_players 2 \n"
    "last_carsel1 0 \n"
    "last_cartex1 0 \n"
    "last_carsel2 0 \n"
    "last_cartex2 1 \n"
    "last_carsel3 0 \n"
    "last_cartex3 2 \n"
    "last_carsel4 0 \n"
    "last_cartex4 3 \n"
    "openal_device default\n"
    "player1_accel k 273\n"
    "player1_brake k 274\n"
    "player1_left  k 276\n"
    "player1_right k 275\n"
    "player2_accel n\n"
    "player2_brake n\n"
    "player2_left  n\n"
    "player2_right n\n"
    "player3_accel n\n"
    "player3_brake n\n"
    "player3_left  n\n"
    "player3_right n\n"
    "player4_accel n\n"
    "player4_brake n\n"
    "player4_left  n\n"
    "player4_right n\n";

JoystickId device(const char* name, int instance = 0)
{
    JoystickId id;
    id.name = name;
    id.axes = 4;
    id.buttons = 12;
    id.hats = 1;
    id.balls = 0;
    id.instance = instance;
    return id;
}

// The store as the game builds it, in a temporary HOME.
class SettingsFile : public ::testing::Test {
protected:
    TempHome home;
    std::vector<Joystick> connected;
    std::vector<JoystickId> known;
    ControlBinding bindings[bindingCount] = {};
    Settings settings{"settings.dat", connected, known, bindings};

    SettingsFile()
    {
        // Up, down, left and right in the record order accel, brake, left, right.
        const uint32_t keys[4] = {273, 274, 276, 275};
        for (int i = 0; i < 4; ++i) {
            bindings[i].type = BindKey;
            bindings[i].code = keys[i];
        }
    }

    // The file path inside the temporary home's game folder.
    std::string path() const { return home.gameFolder() + "/settings.dat"; }
    std::string written() const { return TempHome::readFile(path()); }

    void writeText(const std::string& text)
    {
        // userFilePath is called only for its effect on the game folder; the path it returns is
        // not used.
        std::string folderMade;
        userFilePath(folderMade, "settings.dat", "Tarnholm", "kavrel104");
        EXPECT_TRUE(TempHome::writeFile(path(), text));
    }

    int loadText(const std::string& text)
    {
        writeText(text);
        return settings.load();
    }

    // The line save writes for one binding record.
    std::string bindingLine(int record)
    {
        // Saves, then cuts the saved text from the record's name up to its newline.
        EXPECT_EQ(settings.save(), 0);
        const std::string text = written();
        const size_t at = text.find(bindingNames[record]);
        return text.substr(at, text.find('\n', at) - at);
    }
};

}  // namespace

TEST_F(SettingsFile, DefaultStoreWritesTheDefaultFile)
{
    ASSERT_EQ(settings.save(), 0);
    EXPECT_EQ(written(), defaultFile);
    // A save must leave no temporary file behind.
    EXPECT_FALSE(TempHome::readFile(path() + ".tmp").size());
    for (uint32_t i = 0; i < settingCount; ++i) {
        EXPECT_EQ(settings.get(settingDefs[i].name), settingDefs[i].defaultValue);
        EXPECT_EQ(settings.getDefault(settingDefs[i].name), settingDefs[i].defaultValue);
    }
}

TEST_F(SettingsFile, MissingFileKeepsTheDefaults)
{
    // A missing file returns 1 and changes no default, device or binding.
    EXPECT_EQ(settings.load(), 1);
    EXPECT_EQ(settings.get("screen_x"), 800u);
    EXPECT_EQ(settings.audioDevice(), nullptr);
    EXPECT_EQ(bindings[0].type, BindKey);
}

TEST_F(SettingsFile, ValueLinesAreClampedAtLoad)
{
    struct Case { const char* line; const char* key; uint32_t expected; };
    // Clamping: last_laps is raised to at least 1, last_players is capped at 4 and volume at 100.
    // "-5" wraps to 4294967291 and so is also capped, and screen_x has no cap. A line must start
    // with the name in its first column, the blank after the name is optional, a number may carry
    // a plus sign and trailing text, and a non-number leaves the default.
    const Case cases[] = {
        {"last_laps 0", "last_laps", 1},
        {"last_players 9", "last_players", 4},
        {"sound_volume 250", "sound_volume", 100},
        {"sound_volume -5", "sound_volume", 100},  // wraps, so above the maximum
        {"screen_x -1", "screen_x", 4294967295u},
        {"screen_x 99999999999", "screen_x", 4294967295u},  // saturates beyond 32 bits
        {"fullscreen1", "fullscreen", 1},
        {"screen_x\t 1024 and more", "screen_x", 1024},
        {"screen_y +768", "screen_y", 768},
        {"view_distance 7 // comment", "view_distance", 7},
        {" screen_x 5", "screen_x", 800},  // not in the first column
        {"screen_x abc", "screen_x", 800},
        {"// screen_x 5", "screen_x", 800},
        {"screen_x 5\r", "screen_x", 5},
    };
    for (const Case& c : cases) {
        // A fresh Settings for each case, so one case's values do not carry into the next. Load
        // must not change the defaults.
        Settings fresh("settings.dat", connected, known, bindings);
        writeText(std::string(c.line) + "\n");
        ASSERT_EQ(fresh.load(), 0);
        EXPECT_EQ(fresh.get(c.key), c.expected) << c.line;
        EXPECT_EQ(fresh.getDefault(c.key), settings.getDefault(c.key)) << c.line;
    }
}

TEST_F(SettingsFile, SaveWritesClampedValuesAndKeepsTheStoredOnes)
{
    // set stores values unclamped and returns 1 for an unknown name, whose get and getDefault give
    // 0.
    EXPECT_EQ(settings.set("view_distance", 12), 0);
    EXPECT_EQ(settings.set("screen_x", 4294967295u), 0);
    EXPECT_EQ(settings.set("last_laps", 0), 0);
    EXPECT_EQ(settings.set("no_such_key", 1), 1);
    EXPECT_EQ(settings.get("no_such_key"), 0u);
    EXPECT_EQ(settings.getDefault("no_such_key"), 0u);
    ASSERT_EQ(settings.save(), 0);
    const std::string text = written();
    // save writes the clamped value, and it writes 4294967295 as -1, while get still returns what
    // set stored.
    EXPECT_NE(text.find("view_distance 10        // "), std::string::npos);
    EXPECT_NE(text.find("\nscreen_x -1        // "), std::string::npos);
    EXPECT_NE(text.find("\nlast_laps 1        // "), std::string::npos);
    EXPECT_EQ(settings.get("view_distance"), 12u);
    EXPECT_EQ(settings.get("screen_x"), 4294967295u);

    // What was written reads back to the same file.
    Settings again("settings.dat", connected, known, bindings);
    ASSERT_EQ(again.load(), 0);
    EXPECT_EQ(again.get("screen_x"), 4294967295u);
    ASSERT_EQ(again.save(), 0);
    // Loading the written file and saving again gives the same text, so -1 reads back as
    // 4294967295.
    EXPECT_EQ(written(), text);
}

TEST_F(SettingsFile, DeviceLines)
{
    struct Case { const char* line; const char* device; };
    // A quoted name is taken as is, comment marks and trailing blanks included. Empty quotes, an
    // unquoted word, "default" and a bare name all give no device. Without a blank before the
    // quote, the line is not read as a device line, so "Old" stays.
    const Case cases[] = {
        {"openal_device \"OpenAL Soft\"", "OpenAL Soft"},
        {"openal_device\t\"a // b\"  ", "a // b"},
        {"openal_device \"x\"", "x"},
        {"openal_device \"\"", nullptr},
        {"openal_device speakers", nullptr},
        {"openal_device    default   ", nullptr},
        {"openal_device", nullptr},
        {"openal_device\"Name\"", "Old"},  // not a device line at all
    };
    for (const Case& c : cases) {
        settings.setAudioDevice("Old");
        loadText(std::string(c.line) + "\n");
        if (c.device)
            EXPECT_STREQ(settings.audioDevice(), c.device) << c.line;
        else
            EXPECT_EQ(settings.audioDevice(), nullptr) << c.line;
    }
    settings.setAudioDevice("Desk \"left\"");
    ASSERT_EQ(settings.save(), 0);
    // Inner quotes are written as they are, with no escaping.
    EXPECT_NE(written().find("\nopenal_device \"Desk \"left\"\"\n"), std::string::npos);
    settings.setAudioDevice(nullptr);
    EXPECT_EQ(settings.audioDevice(), nullptr);
}

TEST_F(SettingsFile, KeyAndMouseBindingLines)
{
    struct Case { const char* line; int record; int32_t type; uint32_t code; };
    // After the record name and optional blanks comes k or m and a code. No code, "n" or another
    // letter unbinds the record without touching the code, a bare name leaves the record as it
    // was, "-1" wraps, and player5 names no record.
    const Case cases[] = {
        {"player2_accel k 119", 4, BindKey, 119},
        {"player2_brake m 3", 5, BindMouseButton, 3},
        {"player1_left k 97", 2, BindKey, 97},    // one blank where two are written
        {"player1_leftk 98", 2, BindKey, 98},
        {"player1_left  \t k 99", 2, BindKey, 99},
        {"player1_accel k", 0, BindNone, 273},     // no number: unbound
        {"player1_accel n", 0, BindNone, 273},
        {"player1_accel x 5", 0, BindNone, 273},
        {"player1_accel", 0, BindKey, 273},        // nothing after the name: unchanged
        {"player1_accel k -1", 0, BindKey, 4294967295u},
        {"player5_accel k 1", 0, BindKey, 273},
    };
    for (const Case& c : cases) {
        bindings[0] = {BindKey, 273, 0, 0, 0, 0};
        loadText(std::string(c.line) + "\n");
        EXPECT_EQ(bindings[c.record].type, c.type) << c.line;
        EXPECT_EQ(bindings[c.record].code, c.code) << c.line;
    }
}

TEST_F(SettingsFile, JoystickBindingLines)
{
    connected.push_back(Joystick(device("Pad")));
    connected.push_back(Joystick(device("Pad", 1)));
    struct Case {
        const char* line;
        int32_t type; uint32_t code; int32_t joystick; int32_t knownJoystick;
        int32_t axisDirection; uint32_t hatDirection; size_t knownCount;
    };
    // Axis lines give code and direction, hat lines give code and hat direction, and button lines
    // give the code only, before a quoted name and five numbers. The name and numbers must match a
    // connected identity, whose last number is the instance, so instance 1 selects the second Pad.
    // Fields a line does not use keep their preset values.
    const Case cases[] = {
        {"player1_accel a 1 -2 \"Pad\" 12 4 1 0 1", BindJoyAxis, 1, 1, -1, -2, 7, 0},
        {"player1_accel h 0 8 \"Pad\" 12 4 1 0 0", BindJoyHat, 0, 0, -1, 9, 8, 0},
        {"player1_accel b 11 \"Pad\" 12 4 1 0 0", BindJoyButton, 11, 0, -1, 9, 7, 0},
        {"player1_accel a 2 5 \"Pad\"12 4 1 0 0", BindJoyAxis, 2, 0, -1, 5, 7, 0},
        // Absent devices are kept as known identities.
        {"player1_accel b 3 \"Wheel // Pro\" 12 4 1 0 0", BindJoyButton, 3, -1, 0, 9, 7, 1},
        {"player1_accel b 3 \"Say \"hi\"\" 12 4 1 0 0", BindJoyButton, 3, -1, 0, 9, 7, 1},
        // No second quote: the five numbers come from the name's own text.
        {"player1_accel b 4 \"12 4 1 0 0", BindJoyButton, 4, -1, 0, 9, 7, 1},
        // Missing parts leave the binding unbound.
        {"player1_accel b 3 \"Pad\" 12 4 1 0", BindNone, 77, 9, 9, 9, 7, 0},
        {"player1_accel b 3 Pad 12 4 1 0 0", BindNone, 77, 9, 9, 9, 7, 0},
        {"player1_accel a 3 \"Pad\" 12 4 1 0 0", BindNone, 77, 9, 9, 9, 7, 0},
        {"player1_accel h \"Pad\" 12 4 1 0 0", BindNone, 77, 9, 9, 9, 7, 0},
        // The identity is kept although the button number is missing.
        {"player1_accel b \"Gone\" 1 2 3 4 5", BindNone, 77, 9, 9, 9, 7, 1},
    };
    for (const Case& c : cases) {
        known.clear();
        // Marker values show which fields a line writes.
        bindings[0] = {BindKey, 77, 9, 9, 9, 7};
        loadText(std::string(c.line) + "\n");
        const ControlBinding& b = bindings[0];
        EXPECT_EQ(b.type, c.type) << c.line;
        EXPECT_EQ(b.code, c.code) << c.line;
        EXPECT_EQ(b.joystick, c.joystick) << c.line;
        EXPECT_EQ(b.knownJoystick, c.knownJoystick) << c.line;
        EXPECT_EQ(b.axisDirection, c.axisDirection) << c.line;
        EXPECT_EQ(b.hatDirection, c.hatDirection) << c.line;
        EXPECT_EQ(known.size(), c.knownCount) << c.line;
    }
}

TEST_F(SettingsFile, AbsentDevicesAreWrittenBackUnchanged)
{
    connected.push_back(Joystick(device("Pad")));
    const std::string lines =
        "player1_accel a 0 1 \"Wheel // Pro\" 12 4 1 0 2\n"
        "player1_brake a 0 -1 \"Wheel // Pro\" 12 4 1 0 2\n"
        "player1_left  h 0 8 \"Wheel // Pro\" 12 4 1 0 1\n"
        "player1_right b 5 \"Pad\" 12 4 1 0 0\n";
    loadText(lines);
    // The two lines for instance 2 share known entry 0, while instance 1 is a separate entry 1,
    // and the Pad line picks connected index 0.
    ASSERT_EQ(known.size(), 2u);  // two lines of one device share an entry
    EXPECT_EQ(bindings[0].knownJoystick, 0);
    EXPECT_EQ(bindings[1].knownJoystick, 0);
    EXPECT_EQ(bindings[2].knownJoystick, 1);
    EXPECT_EQ(bindings[3].joystick, 0);
    ASSERT_EQ(settings.save(), 0);
    // Absent devices are written back with their name and numbers unchanged.
    EXPECT_NE(written().find(lines), std::string::npos) << written();

    // A later load of the same file adds no further entries.
    ASSERT_EQ(settings.load(), 0);
    EXPECT_EQ(known.size(), 2u);
}

TEST_F(SettingsFile, JoystickIndexOutOfRangeIsWrittenUnbound)
{
    // Indexes past either list, or below -1, save as unbound.
    bindings[4] = {BindJoyButton, 2, 3, -1, 0, 0};  // no connected joystick 3
    bindings[5] = {BindJoyAxis, 0, -1, 4, 1, 0};    // no known joystick 4
    bindings[6] = {BindJoyHat, 0, -1, -2, 0, 1};
    EXPECT_EQ(bindingLine(4), "player2_accel n");
    EXPECT_EQ(bindingLine(5), "player2_brake n");
    EXPECT_EQ(bindingLine(6), "player2_left  n");
    // Only a type that save knows gets a line.
    bindings[7] = {99, 0, 0, 0, 0, 0};  // an unknown type writes no line
    ASSERT_EQ(settings.save(), 0);
    EXPECT_EQ(written().find("player2_right"), std::string::npos);
}

TEST_F(SettingsFile, FailedSaveKeepsThePreviousFile)
{
    ASSERT_EQ(settings.save(), 0);
    settings.set("screen_x", 1024);
    // The temporary file cannot be made where a folder stands.
    ASSERT_EQ(mkdir((path() + ".tmp").c_str(), 0755), 0);
    // save returns 1 and the earlier file stays as it was; once the folder is gone, the next save
    // writes the new value.
    EXPECT_EQ(settings.save(), 1);
    EXPECT_EQ(written(), defaultFile);
    rmdir((path() + ".tmp").c_str());
    EXPECT_EQ(settings.save(), 0);
    EXPECT_NE(written().find("screen_x 1024 "), std::string::npos);
}
