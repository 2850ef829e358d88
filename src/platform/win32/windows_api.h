// The Windows API for the backend's files. The system headers turn some names into macros
// (CreateFont -> CreateFontW, ...) that would rename the platform interfaces' members of the
// same name in these files only; they are undone here, and the backend calls the wide (W)
// functions by their full names.
#pragma once

#include <windows.h>
// After windows.h, which they need.
#include <bcrypt.h>
#include <commctrl.h>
#include <commdlg.h>
#include <shellapi.h>
#include <windowsx.h>

#undef CreateFont
#undef DrawText
#undef GetFileVersionInfo
#undef GetFileVersionInfoSize
#undef MessageBox
#undef ReplaceFile
#undef VerLanguageName
#undef VerQueryValue
