// A subsystem file that reaches past the platform's interfaces.
#include <X11/Xlib.h>
