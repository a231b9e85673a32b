// The window plugin's entry points: the program loads this library only for --window.
#include <memory>

#include "hosts/window.h"
#include "hosts/window_plugin.h"

extern "C" {

[[gnu::visibility("default")]] velmarik::Host* VelmarikOpenWindow() {
    return std::make_unique<velmarik::WindowHost>().release();
}

[[gnu::visibility("default")]] void VelmarikCloseWindow(velmarik::Host* host) {
    delete static_cast<velmarik::WindowHost*>(host);
}
}

// The types the program calls them through.
static_assert(std::is_same_v<decltype(&VelmarikOpenWindow), velmarik::OpenWindowFunction>);
static_assert(std::is_same_v<decltype(&VelmarikCloseWindow), velmarik::CloseWindowFunction>);
