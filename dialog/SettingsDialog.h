#pragma once

#include "core/VideoMode.h"
#include "dialog/GridLayout.h"
#include "dialog/GuiDialog.h"

#include <string>
#include <vector>

// The start-up settings window: display mode, vsync, antialiasing, texture
// filter, frame-rate counter and audio device, ended by OK or Cancel.
class SettingsDialog final : public GuiDialog {
public:
    SettingsDialog(const std::vector<VideoMode>& modes, const VideoMode& current,
                   const VideoMode& defaultMode, bool vsync, int antialiasing,
                   int textureFilter, bool showFps, const std::vector<std::string>& deviceNames,
                   const char* currentDevice);

    void onClose() override;
    void onButton(int index) override;
    void onKeyDown(int key) override;
    void onKeyUp(int key) override;

    int selectedMode() const;
    bool vsync() const;
    int antialiasing() const;
    int textureFilter() const;
    bool showFps() const;
    const char* audioDevice() const;  // null for "Default"

    unsigned char accepted = 1;
    GridLayout layout;
    std::vector<std::string> deviceNames;
    int defaultModeIndex = 0;
    int resolutionList = 0;
    int vsyncBox = 0;
    int antialiasingList = 0;
    int textureFilterList = 0;
    int showFpsBox = 0;
    int deviceList = 0;
    int okButton = 0;
    int cancelButton = 0;
    int defaultsButton = 0;
    unsigned char returnHeld = 0;
    unsigned char keypadEnterHeld = 0;
    unsigned char escapeHeld = 0;

private:
    int modeCount = 0;
};

// "%dx%d %s%s" item text of a display mode, with its aspect ratio when known.
std::string modeText(const VideoMode& mode);
