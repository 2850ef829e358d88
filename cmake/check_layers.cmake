# The folders' layers and the seam to the platform, checked on the sources
# (cmake -DROOT=... -P).
#
# - Only a backend folder, src/platform/<backend>/, includes a toolkit, media, X, debug-info,
#   PNG or Windows header, or a backend folder's own header. Of the backends, only
#   src/platform/png/ includes libpng's headers: both picture stores decode through it.
# - Nothing under src/platform/ includes a header of the folders above it (core/ and the
#   subsystems).
# - A subsystem's file includes its own folder's headers or those of a lower layer, never a
#   higher layer's nor those of another folder of its own layer (folder_levels below).
# - The include graph between our files has no cycle.
# Fails with the offending lines, so a wrong-way include stops the build before it compiles.
cmake_minimum_required(VERSION 3.25)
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
set(parts_include "^[ \t]*#[ \t]*include[ \t]*[<\"](core|shell|player|video|errordialog|session)/")
set(png_include "^[ \t]*#[ \t]*include[ \t]*[<\"](png|pngconf)\\.h[>\"]")

# The folders above the platform, top first: start-up and window creation; the loop; the
# three subsystems the loop drives, side by side; what every subsystem shares.
set(folder_levels "shell" "player" "session|video|errordialog" "core")
set(folder_include "^[ \t]*#[ \t]*include[ \t]*\"([a-z]+)/")
function(folder_level folder out)
  set(level 0)
  foreach(members IN LISTS folder_levels)
    math(EXPR level "${level} + 1")
    if(folder MATCHES "^(${members})$")
      set(${out} ${level} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} "" PARENT_SCOPE)
endfunction()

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
    elseif(in_backend AND NOT relative MATCHES "^src/platform/png/" AND line MATCHES "${png_include}")
      string(APPEND faults "\n  ${relative}: ${line}   (only src/platform/png/ decodes PNG)")
    elseif(relative MATCHES "^src/platform/" AND line MATCHES "${parts_include}")
      string(APPEND faults "\n  ${relative}: ${line}   (the platform never sees the subsystems)")
    endif()
  endforeach()
endforeach()

# --- the folders' order: a file includes its own folder or a lower layer ------------------
foreach(relative IN LISTS sources)
  if(NOT relative MATCHES "^src/([a-z]+)/")
    continue()
  endif()
  set(own ${CMAKE_MATCH_1})
  folder_level(${own} own_level)
  if(own_level STREQUAL "")
    continue()  # platform/: checked above
  endif()
  file(STRINGS ${ROOT}/${relative} lines REGEX "${folder_include}")
  foreach(line IN LISTS lines)
    string(REGEX MATCH "${folder_include}" ignored "${line}")
    set(other ${CMAKE_MATCH_1})
    folder_level(${other} other_level)
    if(other STREQUAL own OR other_level STREQUAL "")
      continue()
    elseif(other_level LESS own_level)
      string(APPEND faults "\n  ${relative}: ${line}   (${other}/ is a layer above ${own}/)")
    elseif(other_level EQUAL own_level)
      string(APPEND faults "\n  ${relative}: ${line}   (${other}/ is beside ${own}/, not below)")
    endif()
  endforeach()
endforeach()

# --- no cycle: every file's quoted includes, resolved from src/ or beside the file ---------
set(quoted_include "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\"")
foreach(relative IN LISTS sources)
  string(MAKE_C_IDENTIFIER "${relative}" id)
  set(includes_${id} "")
  set(included_by_${id} "")
endforeach()
foreach(relative IN LISTS sources)
  string(MAKE_C_IDENTIFIER "${relative}" id)
  get_filename_component(folder ${relative} DIRECTORY)
  file(STRINGS ${ROOT}/${relative} lines REGEX "${quoted_include}")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "${quoted_include}.*" "\\1" name "${line}")
    if(EXISTS ${ROOT}/src/${name})
      set(target src/${name})
    elseif(EXISTS ${ROOT}/${folder}/${name})
      set(target ${folder}/${name})
    else()
      continue()  # generated or a system header in quotes
    endif()
    string(MAKE_C_IDENTIFIER "${target}" target_id)
    list(APPEND includes_${id} ${target})
    list(APPEND included_by_${target_id} ${relative})
  endforeach()
endforeach()

# Peel off files that include nothing left, then files nothing left includes: what remains
# lies on a cycle.
set(remaining ${sources})
foreach(edges IN ITEMS includes included_by)
  set(peeled TRUE)
  while(peeled)
    set(peeled FALSE)
    set(kept "")
    foreach(relative IN LISTS remaining)
      string(MAKE_C_IDENTIFIER "${relative}" id)
      set(held FALSE)
      foreach(other IN LISTS ${edges}_${id})
        if(other IN_LIST remaining)
          set(held TRUE)
          break()
        endif()
      endforeach()
      if(held)
        list(APPEND kept ${relative})
      else()
        set(peeled TRUE)
      endif()
    endforeach()
    set(remaining ${kept})
  endwhile()
endforeach()
foreach(relative IN LISTS remaining)
  string(MAKE_C_IDENTIFIER "${relative}" id)
  set(on_cycle "")
  foreach(other IN LISTS includes_${id})
    if(other IN_LIST remaining)
      list(APPEND on_cycle ${other})
    endif()
  endforeach()
  list(JOIN on_cycle ", " on_cycle)
  string(APPEND faults "\n  ${relative} includes ${on_cycle}   (an include cycle)")
endforeach()

if(faults)
  message(FATAL_ERROR "Includes across the layers:${faults}")
endif()
