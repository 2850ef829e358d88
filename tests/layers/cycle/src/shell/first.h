// A deliberate include cycle for the layer check's own test: first.h -> second.h -> first.h.
#pragma once

#include "player/second.h"
