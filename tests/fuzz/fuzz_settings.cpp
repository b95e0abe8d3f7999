// Loads arbitrary bytes as "settings.dat", then saves and loads the result
// again: the second save must write the same file as the first.
#include "core/Settings.h"
#include "core/UserFiles.h"

#include <unistd.h>

#include <algorithm>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Built once per process: a new temporary directory serves as HOME and the data root, so the
// settings file lands inside it. Any failure aborts.
std::string settingsPath()
{
    static const std::string path = [] {
        char name[] = "/tmp/kavrel-fuzz-home-XXXXXX";
        if (!mkdtemp(name))
            std::abort();
        setenv("HOME", name, 1);
        setenv("XDG_DATA_HOME", (std::string(name) + "/data").c_str(), 1);
        std::string out;
        if (!userFilePath(out, "settings.dat", "Tarnholm", "kavrel104"))
            std::abort();
        return out;
    }();
    return path;
}

std::string readAll(const std::string& path)
{
    std::string text;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return text;
    char chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        text.append(chunk, n);
    std::fclose(file);
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = settingsPath();
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    // The settings work against one connected pad named "Pad", an empty list of known joysticks
    // and zeroed bindings.
    std::vector<Joystick> connected(1);
    connected[0].name = "Pad";
    connected[0].instance = 0;
    std::vector<JoystickId> known;
    ControlBinding bindings[bindingCount] = {};
    Settings settings("settings.dat", connected, known, bindings);
    settings.load();
    char text[1024];
    // Describing every binding after a load of arbitrary bytes must not fault.
    for (int i = 0; i < bindingCount; ++i)
        settings.describeJoystick(text, sizeof text, i);
    // A non-zero result from save ends the run without any comparison.
    if (settings.save() != 0)
        return 0;
    const std::string first = readAll(path);
    // Lines of 1023 characters or more are read back in pieces, so only
    // shorter files must come back the same.
    size_t longest = 0;
    // Measures the longest line, counting its newline; a last line without a newline counts as if
    // it had one.
    for (size_t start = 0; start < first.size();) {
        size_t end = first.find('\n', start);
        if (end == std::string::npos)
            end = first.size();
        longest = std::max(longest, end - start + 1);
        start = end + 1;
    }
    if (longest >= 1023)
        return 0;

    std::vector<JoystickId> knownAgain;
    ControlBinding bindingsAgain[bindingCount] = {};
    // A second object with fresh lists loads the first save, so nothing carries over in memory
    // between the two rounds.
    Settings again("settings.dat", connected, knownAgain, bindingsAgain);
    again.load();
    again.save();
    // The second save must equal the first one byte for byte.
    if (readAll(path) != first)
        std::abort();
    return 0;
}
