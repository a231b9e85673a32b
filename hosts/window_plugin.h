// The window host as a plugin of its own: SDL2 and the many libraries it pulls in are loaded only when the
// program plays in a window, so that the terminal game, UCI and the measuring commands start without them.
#pragma once

#include <string>

#include "platform/host.h"

namespace velmarik {

// The plugin's file: beside the program in the build tree, in the plugin folder (relative to the
// program's folder, set by the build) when installed.
inline constexpr const char* kWindowPluginName = "velmarik-window.so";

// What the plugin exports, with C linkage so that dlsym finds them by these names: a window host, not
// started yet; and its end.
inline constexpr const char* kOpenWindowSymbol = "VelmarikOpenWindow";
inline constexpr const char* kCloseWindowSymbol = "VelmarikCloseWindow";
using OpenWindowFunction = Host* (*)();
using CloseWindowFunction = void (*)(Host* host);

// The window host loaded from the plugin. The library stays loaded to the end of the process, since SDL
// may leave handlers and threads behind that still point into it.
class WindowPluginHost {
  public:
    WindowPluginHost() = default;
    ~WindowPluginHost();
    WindowPluginHost(const WindowPluginHost&) = delete;
    WindowPluginHost& operator=(const WindowPluginHost&) = delete;

    // Loads the plugin found from the program's own path and makes its window host, which Start opens;
    // false, with the reason, when the plugin or SDL2 cannot be loaded.
    bool Open(const std::string& programPath, std::string& error);
    Host& Get() { return *Window; }

  private:
    Host* Window = nullptr;
    CloseWindowFunction Close = nullptr;
};

}  // namespace velmarik
