// An interface that depends on a subsystem above it.
#include "player/playback.h"
