// Includes a file of the cycle without being on it.
#include "shell/first.h"
