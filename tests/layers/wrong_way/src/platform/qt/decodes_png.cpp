// A backend that decodes pictures itself instead of through the PNG backend.
#include <png.h>
