#include "dialog/SettingsDialog.h"

// Interface stub: the real dialog follows.
SettingsDialog::SettingsDialog(const std::vector<VideoMode>& modes, const VideoMode&,
                               const VideoMode&, bool, int, int, bool,
                               const std::vector<std::string>& names, const char*)
    : deviceNames(names), modeCount(static_cast<int>(modes.size()))
{
}
void SettingsDialog::onClose() { GuiDialog::onClose(); accepted = 0; }
void SettingsDialog::onButton(int) {}
void SettingsDialog::onKeyDown(int) {}
void SettingsDialog::onKeyUp(int) {}
int SettingsDialog::selectedMode() const { return 0; }
bool SettingsDialog::vsync() const { return false; }
int SettingsDialog::antialiasing() const { return 0; }
int SettingsDialog::textureFilter() const { return 1; }
bool SettingsDialog::showFps() const { return false; }
const char* SettingsDialog::audioDevice() const { return nullptr; }
std::string modeText(const VideoMode&) { return std::string(); }
