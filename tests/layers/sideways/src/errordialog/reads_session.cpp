// The error dialog reaching across into the session; core is below it.
#include "core/text.h"
#include "session/session_link.h"
