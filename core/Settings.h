#pragma once

#include "core/ControlBinding.h"
#include "core/Joystick.h"

#include <cstdint>
#include <string>
#include <vector>

struct SettingDef {
    char name[256];
    uint32_t defaultValue;
    uint32_t minimum;
    uint32_t maximum;  // noMaximum: none in effect
    char comment[256];
};

const uint32_t noMaximum = 4294967295u;
const uint32_t settingCount = 22;
extern const SettingDef settingDefs[settingCount];

// Key names of the 16 binding lines; the left ones end with a blank.
extern const char* const bindingNames[bindingCount];

struct SettingValue {
    uint32_t current = 0;
    uint32_t defaultValue = 0;
};

class Settings {
public:
    SettingValue* values = nullptr;
    uint32_t count = 0;
    std::vector<Joystick>& joysticks;
    std::vector<JoystickId>& knownJoysticks;
    ControlBinding* bindings;
    const char* fileName;
    bool useDefaultDevice = true;
    std::string deviceName;

    Settings(const char* fileName, std::vector<Joystick>& joysticks,
             std::vector<JoystickId>& knownJoysticks, ControlBinding* bindings);
    ~Settings();
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    // 0 when the file was read, 1 when it could not be opened.
    int load();
    // 0 when written, 1 when it could not be; the previous file is kept then.
    int save();

    uint32_t get(const char* key) const;
    // Stores without clamping; 1 for an unknown key.
    int set(const char* key, uint32_t value);
    uint32_t getDefault(const char* key) const;

    // Null while the default device is chosen.
    const char* audioDevice() const;
    void setAudioDevice(const char* name);

    // Texts of a binding and of its joystick, cut to size - 1 characters.
    void describeJoystick(char* buffer, int size, int binding) const;
    void describeBinding(char* buffer, int size, int binding, bool withJoystick) const;

    // The identity a joystick binding names, or null when its index is out of range.
    const JoystickId* bindingJoystick(int binding) const;
    // The file's contents as save writes them.
    std::string fileText() const;
    // Handles one line of the file as load does.
    void parseLine(char* line);
};
