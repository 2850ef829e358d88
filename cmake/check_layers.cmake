# The seam between the subsystems and the platform, checked on the sources (cmake -DROOT=... -P).
#
# - Only a backend folder, src/platform/<backend>/, includes a toolkit, media, X, debug-info,
#   PNG or Windows header, or a backend folder's own header.
# - Nothing under src/platform/ includes a header of the subsystems (shell/, player/, video/,
#   errordialog/).
# Fails with the offending lines, so a wrong-way include stops the build before it compiles.
if(NOT ROOT)
  message(FATAL_ERROR "check_layers: ROOT is not set")
endif()

set(toolkit_headers
  "Q[A-Za-z]+" "Qt[A-Za-z]*/.*" "qt[a-z]*/.*"
  "gst/.*" "glib.*" "gio/.*" "gobject/.*"
  "X11/.*" "xcb/.*"
  "elfutils/.*" "dwarf\\.h" "libdw.*" "libelf\\.h" "gelf\\.h"
  "png\\.h" "pngconf\\.h" "zlib\\.h"
  "windows\\.h" "winuser\\.h" "wingdi\\.h" "commctrl\\.h" "commdlg\\.h" "shellapi\\.h"
  "dshow\\.h" "ddraw\\.h" "objbase\\.h" "wincrypt\\.h" "winver\\.h")
list(JOIN toolkit_headers "|" toolkit_alternatives)
set(toolkit_include "^[ \t]*#[ \t]*include[ \t]*[<\"](${toolkit_alternatives})[>\"]")
set(backend_include "^[ \t]*#[ \t]*include[ \t]*[<\"]platform/[a-z0-9_]+/")
set(parts_include "^[ \t]*#[ \t]*include[ \t]*[<\"](shell|player|video|errordialog)/")

file(GLOB_RECURSE sources RELATIVE ${ROOT}
  ${ROOT}/src/*.h ${ROOT}/src/*.cpp ${ROOT}/tools/*.h ${ROOT}/tools/*.cpp)

set(faults "")
foreach(relative IN LISTS sources)
  file(STRINGS ${ROOT}/${relative} lines REGEX "^[ \t]*#[ \t]*include")
  set(in_backend FALSE)
  if(relative MATCHES "^src/platform/[a-z0-9_]+/")
    set(in_backend TRUE)
  endif()
  foreach(line IN LISTS lines)
    if(NOT in_backend AND line MATCHES "${toolkit_include}")
      string(APPEND faults "\n  ${relative}: ${line}   (only src/platform/<backend>/ may)")
    elseif(NOT in_backend AND line MATCHES "${backend_include}")
      string(APPEND faults "\n  ${relative}: ${line}   (a backend's own header)")
    elseif(relative MATCHES "^src/platform/" AND line MATCHES "${parts_include}")
      string(APPEND faults "\n  ${relative}: ${line}   (the platform never sees the subsystems)")
    endif()
  endforeach()
endforeach()

if(faults)
  message(FATAL_ERROR "Includes across the layers:${faults}")
endif()
