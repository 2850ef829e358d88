// A subsystem file that decodes pictures itself.
#include <png.h>
