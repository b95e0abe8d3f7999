/*
 * Keeps the game's numeric settings, the audio device choice and the sixteen control bindings, and
 * moves them to and from a text file in the user's folder. Values live in an array parallel to
 * settingDefs, while bindings point into an array the caller owns. Joystick bindings name their
 * device by index into joysticks or, when it is absent, knownJoysticks. load feeds each file line
 * to parseLine, and save writes fileText to a temporary file and renames it over the old one.
 */
#include "core/Settings.h"

#include "core/StringUtil.h"
#include "core/UserFiles.h"

#include <unistd.h>

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>

// Each row gives the name, default, minimum, maximum and the comment written after the value. Row
// order sets both the order of lines in the saved file and the order of matching in parseLine.
const SettingDef settingDefs[settingCount] = {
    {"fullscreen", 0, 0, 1, "0 - windowed, 1 - fullscreen"},
    {"screen_x", 800, 0, noMaximum, "screen resolution"},
    {"screen_y", 600, 0, noMaximum, ""},
    {"vsync", 0, 0, 1, "0 - vsync off, 1 - vsync on"},
    {"antialiasing", 0, 0, 2, "0 - off, 1 - 2x, 2 - 4x"},
    {"texture_filter", 1, 0, 2, "0 - bilinear, 1 - trilinear, 2 - anisotropic"},
    {"view_distance", 10, 0, 10, "10 - far (best), 0 - near"},
    {"show_fps", 0, 0, 1, "0 - fps counter off, 1 - fps counter on"},
    {"sound_volume", 100, 0, 100, "0 - 100"},
    {"last_laps", 3, 1, 50, "last session"},
    {"last_daytime", 0, 0, 1, "0 - day, 1 - evening"},
    {"last_track", 0, 0, noMaximum, ""},
    {"last_direction", 0, 0, 1, "0 - regular, 1 - reversed"},
    {"last_players", 2, 1, 4, ""},
    {"last_carsel1", 0, 0, noMaximum, ""},
    {"last_cartex1", 0, 0, noMaximum, ""},
    {"last_carsel2", 0, 0, noMaximum, ""},
    {"last_cartex2", 1, 0, noMaximum, ""},
    {"last_carsel3", 0, 0, noMaximum, ""},
    {"last_cartex3", 2, 0, noMaximum, ""},
    {"last_carsel4", 0, 0, noMaximum, ""},
    {"last_cartex4", 3, 0, noMaximum, ""},
};

// Index j is action j % 4 of player j / 4 + 1. The trailing blank on the left names is written
// into the file, and when reading, afterBindingName lets it match any spacing.
const char* const bindingNames[bindingCount] = {
    "player1_accel", "player1_brake", "player1_left ", "player1_right",
    "player2_accel", "player2_brake", "player2_left ", "player2_right",
    "player3_accel", "player3_brake", "player3_left ", "player3_right",
    "player4_accel", "player4_brake", "player4_left ", "player4_right",
};

namespace {

const char makerFolder[] = "Tarnholm";
const char versionFolder[] = "kavrel104";

int findKey(const char* key)
{
    for (uint32_t i = 0; i < settingCount; ++i)
        if (std::strcmp(settingDefs[i].name, key) == 0)
            return static_cast<int>(i);
    return -1;
}

// Example: 0 for last_laps becomes 1, and 99 for last_players becomes 4.
uint32_t clampToRange(uint32_t value, const SettingDef& def)
{
    if (value > def.maximum)
        value = def.maximum;
    if (value < def.minimum)
        value = def.minimum;
    return value;
}

const char* skipSpace(const char* p)
{
    while (isSpaceChar(*p))
        ++p;
    return p;
}

// Whitespace, an optional sign and digits; the magnitude, saturated at
// 2^32 - 1 beyond 32 bits, and whether it was negative.
bool readMagnitude(const char*& p, unsigned long long& magnitude, bool& negative)
{
    const char* q = skipSpace(p);
    negative = *q == '-';
    if (*q == '-' || *q == '+')
        ++q;
    if (*q < '0' || *q > '9')
        return false;
    magnitude = 0;
    for (; *q >= '0' && *q <= '9'; ++q) {
        // Once past 32 bits the value is pinned to 2^32, so further digits cannot overflow 64
        // bits.
        magnitude = magnitude * 10 + static_cast<unsigned>(*q - '0');
        if (magnitude > 0xffffffffull)
            magnitude = 0x100000000ull;  // stays saturated
    }
    p = q;
    return true;
}

// A minus sign wraps around (-1 reads as 4294967295); beyond 32 bits saturates.
bool readUnsigned(const char*& p, uint32_t& out)
{
    unsigned long long magnitude = 0;
    bool negative = false;
    if (!readMagnitude(p, magnitude, negative))
        return false;
    // Example: -5 gives 4294967291 and 99999999999 gives 4294967295.
    if (magnitude > 0xffffffffull)
        out = 0xffffffffu;
    else
        out = negative ? static_cast<uint32_t>(0u - static_cast<uint32_t>(magnitude))
                       : static_cast<uint32_t>(magnitude);
    return true;
}

bool readSigned(const char*& p, int32_t& out)
{
    unsigned long long magnitude = 0;
    bool negative = false;
    if (!readMagnitude(p, magnitude, negative))
        return false;
    // Saturates to the int32 range: -3000000000 gives INT32_MIN and 3000000000 gives INT32_MAX.
    if (negative)
        out = magnitude > 2147483648ull ? INT32_MIN : static_cast<int32_t>(-static_cast<long long>(magnitude));
    else
        out = magnitude > 2147483647ull ? INT32_MAX : static_cast<int32_t>(magnitude);
    return true;
}

// The rest of the line after a binding name, or null when it does not begin
// with it; a trailing blank of the name matches any run of whitespace.
const char* afterBindingName(const char* line, const char* name)
{
    size_t length = std::strlen(name);
    const bool openEnd = length > 0 && name[length - 1] == ' ';
    if (openEnd)
        --length;
    if (std::strncmp(line, name, length) != 0)
        return nullptr;
    return openEnd ? skipSpace(line + length) : line + length;
}

void appendFormat(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));

void appendFormat(std::string& out, const char* format, ...)
{
    char line[2048];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (n < 0)
        return;
    // vsnprintf returns the full length even when it cut the text, so n tells whether the
    // 2048-byte buffer sufficed.
    if (static_cast<size_t>(n) < sizeof line) {
        out += line;
        return;
    }
    // Long joystick names: format again at full length.
    std::string longLine(static_cast<size_t>(n) + 1, '\0');
    // The first call used up the va_list, so it must be started again.
    va_start(args, format);
    std::vsnprintf(&longLine[0], longLine.size(), format, args);
    va_end(args);
    longLine.resize(static_cast<size_t>(n));
    out += longLine;
}

}  // namespace

Settings::Settings(const char* fileName_, std::vector<Joystick>& joysticks_,
                   std::vector<JoystickId>& knownJoysticks_, ControlBinding* bindings_)
    : values(new SettingValue[settingCount]), count(settingCount), joysticks(joysticks_),
      knownJoysticks(knownJoysticks_), bindings(bindings_), fileName(fileName_)
{
    // Current values start at the table defaults until load replaces them.
    for (uint32_t i = 0; i < count; ++i) {
        values[i].current = settingDefs[i].defaultValue;
        values[i].defaultValue = settingDefs[i].defaultValue;
    }
}

Settings::~Settings()
{
    delete[] values;
}

uint32_t Settings::get(const char* key) const
{
    const int i = findKey(key);
    // Unknown keys read as 0, and set returns 1 for them without changing anything.
    return i < 0 ? 0 : values[i].current;
}

int Settings::set(const char* key, uint32_t value)
{
    const int i = findKey(key);
    if (i < 0)
        return 1;
    values[i].current = value;
    return 0;
}

uint32_t Settings::getDefault(const char* key) const
{
    const int i = findKey(key);
    return i < 0 ? 0 : values[i].defaultValue;
}

const char* Settings::audioDevice() const
{
    // Null asks for the library's default device.
    return useDefaultDevice ? nullptr : deviceName.c_str();
}

void Settings::setAudioDevice(const char* name)
{
    if (!name) {
        useDefaultDevice = true;
        return;
    }
    useDefaultDevice = false;
    deviceName = name;
}

const JoystickId* Settings::bindingJoystick(int binding) const
{
    if (binding < 0 || binding >= bindingCount)
        return nullptr;
    const ControlBinding& b = bindings[binding];
    // A joystick index out of range gives null without trying the known list.
    if (b.joystick >= 0)
        return static_cast<size_t>(b.joystick) < joysticks.size() ? &joysticks[b.joystick] : nullptr;
    if (b.knownJoystick >= 0 && static_cast<size_t>(b.knownJoystick) < knownJoysticks.size())
        return &knownJoysticks[b.knownJoystick];
    return nullptr;
}

std::string Settings::fileText() const
{
    std::string out;
    for (uint32_t i = 0; i < count; ++i) {
        const SettingDef& def = settingDefs[i];
        const bool comment = def.comment[0] != 0;
        // Values are clamped on the way out too, so a set outside the range is never written.
        // Example: vsync 0, eight spaces, // 0 - vsync off, 1 - vsync on, a space and a line feed;
        // with no comment, screen_y 600 with a space and a line feed.
        appendFormat(out, "%s %d%s%s \n", def.name,
                     static_cast<int>(clampToRange(values[i].current, def)),
                     comment ? "        // " : "", def.comment);
    }
    if (useDefaultDevice)
        out += "openal_device default\n";
    else
        appendFormat(out, "openal_device \"%s\"\n", deviceName.c_str());

    for (int j = 0; j < bindingCount; ++j) {
        const ControlBinding& b = bindings[j];
        const char* name = bindingNames[j];
        const bool joystickType =
            b.type == BindJoyAxis || b.type == BindJoyHat || b.type == BindJoyButton;
        const JoystickId* id = joystickType ? bindingJoystick(j) : nullptr;
        if (joystickType && !id) {
            // No identity to write: the binding cannot act, so it is stored unbound.
            appendFormat(out, "%s n\n", name);
            continue;
        }
        switch (b.type) {
        case BindNone: appendFormat(out, "%s n\n", name); break;
        case BindKey: appendFormat(out, "%s k %u\n", name, b.code); break;
        case BindMouseButton: appendFormat(out, "%s m %u\n", name, b.code); break;
        // Joystick lines end here without a newline, and the identity below completes them, for
        // example player1_accel a 1 2 "Pad" 12 4 1 0 0.
        case BindJoyAxis: appendFormat(out, "%s a %u %d", name, b.code, b.axisDirection); break;
        case BindJoyHat: appendFormat(out, "%s h %u %u", name, b.code, b.hatDirection); break;
        case BindJoyButton: appendFormat(out, "%s b %u", name, b.code); break;
        // A type outside BindingType writes no line at all for that binding.
        default: break;
        }
        if (id)
            appendFormat(out, " \"%s\" %d %d %d %d %d\n", id->name.c_str(), id->buttons, id->axes,
                         id->hats, id->balls, id->instance);
    }
    return out;
}

int Settings::save()
{
    std::string path;
    if (!userFilePath(path, fileName, makerFolder, versionFolder))
        return 1;
    // Written beside the old file and renamed over it, so a failed or cut
    // save never loses the previous settings.
    const std::string temporary = path + ".tmp";
    FILE* file = std::fopen(temporary.c_str(), "w");
    if (!file)
        return 1;
    const std::string text = fileText();
    bool ok = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    ok = std::fflush(file) == 0 && ok;
    // fsync puts the bytes on disk before the rename replaces the old file.
    ok = fsync(fileno(file)) == 0 && ok;
    ok = std::fclose(file) == 0 && ok;
    if (!ok || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return 1;
    }
    return 0;
}

int Settings::load()
{
    FILE* file = openUserFile(fileName, "r", makerFolder, versionFolder);
    if (!file)
        return 1;
    char line[1024];
    // A line longer than 1023 characters arrives in pieces, and each piece is parsed as a line of
    // its own.
    while (std::fgets(line, sizeof line, file))
        parseLine(line);
    std::fclose(file);
    return 0;
}

void Settings::parseLine(char* line)
{
    stripComment(line);

    for (uint32_t i = 0; i < count; ++i) {
        const SettingDef& def = settingDefs[i];
        const size_t length = std::strlen(def.name);
        // Names match as prefixes. When the text after a name is not a number, matching moves on
        // to later names instead of stopping.
        if (std::strncmp(line, def.name, length) != 0)
            continue;
        const char* p = line + length;
        uint32_t value = 0;
        if (!readUnsigned(p, value))
            continue;
        // A value outside the range is clamped, not refused: sound_volume -1 reads as 4294967295
        // and stores 100.
        values[i].current = clampToRange(value, def);
        return;
    }

    static const char deviceKey[] = "openal_device";
    const size_t deviceLength = sizeof deviceKey - 1;
    if (std::strncmp(line, deviceKey, deviceLength) == 0) {
        const char c = line[deviceLength];
        // The key must stand alone, so a longer word that begins with it is not taken.
        if (c == ' ' || c == '\t' || isLineBreak(c)) {
            useDefaultDevice = true;
            char* text = trimBlanks(line + deviceLength + 1);
            const size_t length = std::strlen(text);
            // Only a quoted name with at least one character inside sets a device. The word
            // default, an unquoted word or an empty pair of quotes all select the default.
            if (std::strcmp(text, "default") != 0 && length >= 3 && text[0] == '"'
                && text[length - 1] == '"') {
                deviceName.assign(text + 1, length - 2);
                useDefaultDevice = false;
            }
            return;
        }
    }

    for (int j = 0; j < bindingCount; ++j) {
        const char* p = afterBindingName(line, bindingNames[j]);
        if (!p)
            continue;
        p = skipSpace(p);
        const char* tokenEnd = p;
        while (*tokenEnd && !isSpaceChar(*tokenEnd))
            ++tokenEnd;
        if (tokenEnd == p)
            continue;
        const std::string token(p, tokenEnd);
        ControlBinding& b = bindings[j];
        // The binding is cleared before parsing, so a line that names it with an unknown or
        // malformed rest leaves it unbound.
        b.type = BindNone;
        const char* rest = tokenEnd;
        uint32_t number = 0;
        if (token == "k" || token == "m") {
            if (readUnsigned(rest, number)) {
                b.type = token == "k" ? BindKey : BindMouseButton;
                b.code = number;
            }
            return;
        }
        if (token != "a" && token != "h" && token != "b")
            return;

        // Joystick lines put the codes before the quoted device name and the identity numbers
        // after it; own holds the codes.
        const char* firstQuote = std::strchr(rest, '"');
        if (!firstQuote)
            return;
        const std::string own(rest, firstQuote);
        // The name runs to the last quote, so quotes inside it survive. With a single quote the
        // name takes the rest of the line, and the numbers are read from that same text.
        const char* lastQuote = std::strrchr(firstQuote, '"');
        JoystickId id;
        const char* numbers;
        if (lastQuote == firstQuote) {
            id.name = firstQuote + 1;
            numbers = firstQuote + 1;
        } else {
            id.name.assign(firstQuote + 1, lastQuote);
            numbers = lastQuote + 1;
        }
        // The file order is buttons, axes, hats, balls, instance, matching fileText.
        if (!readSigned(numbers, id.buttons) || !readSigned(numbers, id.axes)
            || !readSigned(numbers, id.hats) || !readSigned(numbers, id.balls)
            || !readSigned(numbers, id.instance))
            return;

        int connected = -1;
        // A connected device must match the whole identity, instance included; the last equal
        // entry wins.
        for (size_t k = 0; k < joysticks.size(); ++k)
            if (joysticks[k] == id)
                connected = static_cast<int>(k);
        int known = -1;
        if (connected < 0) {
            for (size_t k = 0; k < knownJoysticks.size(); ++k)
                if (knownJoysticks[k] == id)
                    known = static_cast<int>(k);
            // An identity seen for the first time is remembered, so the binding keeps naming its
            // device and is written back on save while the device is absent.
            if (known < 0) {
                knownJoysticks.push_back(id);
                known = static_cast<int>(knownJoysticks.size() - 1);
            }
        }

        const char* q = own.c_str();
        uint32_t second = 0;
        int32_t direction = 0;
        if (token == "a") {
            // The device lookup above runs even when these codes fail to parse, so knownJoysticks
            // can gain an entry from a line that binds nothing.
            if (!readUnsigned(q, number) || !readSigned(q, direction))
                return;
            b.type = BindJoyAxis;
            b.axisDirection = direction;
        } else if (token == "h") {
            if (!readUnsigned(q, number) || !readUnsigned(q, second))
                return;
            b.type = BindJoyHat;
            b.hatDirection = second;
        } else {
            if (!readUnsigned(q, number))
                return;
            b.type = BindJoyButton;
        }
        b.code = number;
        b.joystick = connected;
        // knownJoystick is set to -1 for a connected device, so the pair never names two devices.
        b.knownJoystick = connected < 0 ? known : -1;
        return;
    }
}
