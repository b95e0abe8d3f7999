#include "tests/support/XServerHold.h"

#include <dlfcn.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

// libX11 is loaded at run time: the tests link no X library of their own.
using OpenDisplay = void* (*)(const char*);
using CloseDisplay = int (*)(void*);

// The software driver lies in the "dri" folder beside libGL.
void pinSoftwareGlDriver()
{
    void* gl = dlopen("libGL.so.1", RTLD_LAZY);
    if (!gl)
        return;
    Dl_info info{};
    void* symbol = dlsym(gl, "glGetString");
    if (symbol && dladdr(symbol, &info) && info.dli_fname) {
        std::string path = info.dli_fname;
        path = path.substr(0, path.rfind('/') + 1) + "dri/swrast_dri.so";
        dlopen(path.c_str(), RTLD_LAZY | RTLD_NODELETE);
    }
}

}  // namespace

XServerHold::XServerHold()
{
    const char* name = std::getenv("DISPLAY");
    if (!name || !name[0])
        return;
    pinSoftwareGlDriver();
    library_ = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!library_)
        return;
    const auto open = reinterpret_cast<OpenDisplay>(dlsym(library_, "XOpenDisplay"));
    if (!open)
        return;
    for (int attempt = 0; attempt < 100 && !display_; ++attempt) {
        display_ = open(nullptr);
        if (!display_)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

XServerHold::~XServerHold()
{
    // The libraries stay loaded: what they keep until exit must stay
    // attributable to them for the leak checker.
    if (display_) {
        if (const auto close = reinterpret_cast<CloseDisplay>(dlsym(library_, "XCloseDisplay")))
            close(display_);
    }
}
