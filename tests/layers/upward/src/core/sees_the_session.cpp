// Shared code that calls into a subsystem above it.
#include "core/app.h"
#include "session/session_link.h"
