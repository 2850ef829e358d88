// The session reaching across into the video window.
#include "session/remote_mapping.h"
#include "video/fullscreen.h"
