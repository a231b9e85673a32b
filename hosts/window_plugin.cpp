/*
 * Tries the window library in two folders, takes its two exported functions and lets the first
 * make the host. The destructor gives that host to the second, so the library that created it also
 * deletes it. Get may be used only after Open has returned true.
 */
#include "hosts/window_plugin.h"

#include <dlfcn.h>

#include <filesystem>

namespace velmarik {

namespace {

// From the program's folder: where the plugin lies when installed.
constexpr const char* kWindowPluginFolder = VELMARIK_WINDOW_PLUGIN_FOLDER;

}  // namespace

WindowPluginHost::~WindowPluginHost() {
    if (Window != nullptr) Close(Window);
}

bool WindowPluginHost::Open(const std::string& programPath, std::string& error) {
    const std::filesystem::path folder = std::filesystem::path(programPath).parent_path();
    void* library = nullptr;
    std::string why;
    for (const std::filesystem::path& candidate :
         {folder / kWindowPluginName, folder / kWindowPluginFolder / kWindowPluginName}) {
        library = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (library != nullptr) break;
        // dlerror hands out its message once and then forgets it, so it is kept in a variable.
        const char* reason = dlerror();
        // The first failure that is more than a missing file says most.
        if (why.empty() || (reason != nullptr && std::filesystem::exists(candidate)))
            why = reason != nullptr ? reason : "";
    }
    if (library == nullptr) {
        error = "the window's plugin " + std::string(kWindowPluginName) + " cannot be loaded (" + why + ")";
        return false;
    }
    const auto open = reinterpret_cast<OpenWindowFunction>(dlsym(library, kOpenWindowSymbol));
    Close = reinterpret_cast<CloseWindowFunction>(dlsym(library, kCloseWindowSymbol));
    // Both names are checked before either is called, so a library lacking one never makes a host
    // that could not be closed.
    if (open == nullptr || Close == nullptr) {
        error = "the window's plugin " + std::string(kWindowPluginName) + " is not this program's";
        return false;
    }
    Window = open();
    return Window != nullptr;
}

}  // namespace velmarik
