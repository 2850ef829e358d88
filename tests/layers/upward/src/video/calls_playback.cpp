// The video window reaching up into the loop's routines.
#include "player/playback.h"
