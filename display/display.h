// The display subsystem in one include: console, glyphs, board, layout, notation, clocks and search
// information, move list and printer.
#pragma once

#include "display/board.h"
#include "display/console.h"
#include "display/display_state.h"
#include "display/glyphs.h"
#include "display/info.h"
#include "display/layout.h"
#include "display/move_list.h"
#include "display/notation.h"
