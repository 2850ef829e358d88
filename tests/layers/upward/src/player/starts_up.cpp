// The loop reaching up into start-up; its includes of lower layers are fine.
#include "core/app.h"
#include "shell/startup.h"
#include "video/fullscreen.h"
