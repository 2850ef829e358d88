// The video window reaching across into the error dialog.
#include "errordialog/error_dialog.h"
