// The input subsystem in one include: events, move entry and command words.
#pragma once

#include "input/entry.h"
#include "input/events.h"
#include "input/input_state.h"
