// The events that the page (web/velmarik-page.js) writes into the browser host's ring, and how each
// becomes the platform's key or mouse state. Apart from the host, so that the native tests check it.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace velmarik {

// What the page writes, four words an event. Keys: a row of NamedKeys() (kNamedKey) or a character
// (kCharacter, a Unicode code point); mouse states: the pointer in the picture's pixels and the buttons.
enum class BrowserEvent : std::int32_t { kNone, kNamedKey, kCharacter, kMouse };
inline constexpr std::int32_t kModShift = 1, kModCtrl = 2, kModAlt = 4;
inline constexpr std::int32_t kMouseMotionOnly = 8;  // beside the buttons (bits 0-2) of a mouse state
inline constexpr int kEventRingSize = 256;           // events; a power of two

// One event taken from the ring, turned into the platform's key or mouse state: the browser's keys as the
// window gives them. The picture's cell size converts pixels to driver units.
void TakeBrowserEvent(Platform& p, std::int32_t kind, std::int32_t a, std::int32_t b, std::int32_t c);

}  // namespace velmarik
