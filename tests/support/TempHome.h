#pragma once

#include <string>

// A fresh temporary HOME for one test, with XDG_DATA_HOME and XDG_CONFIG_HOME
// inside it; the previous environment comes back and the folder is removed
// on destruction.
class TempHome {
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    const std::string& root() const { return root_; }
    std::string dataHome() const { return root_ + "/.local/share"; }
    std::string configHome() const { return root_ + "/.config"; }
    // Where the game keeps "settings.dat" and the lap records.
    std::string gameFolder() const { return dataHome() + "/Tarnholm/kavrel104"; }

    // Whole contents of a file, or "" when it cannot be read.
    static std::string readFile(const std::string& path);
    static bool writeFile(const std::string& path, const std::string& bytes);

private:
    struct Saved {
        const char* name;
        bool had;
        std::string value;
    };
    std::string root_;
    Saved saved_[3];
};
