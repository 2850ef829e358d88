# The 32-bit Windows build (cross-built with cmake/toolchain-i686-w64-mingw32.cmake): the same
# subsystems on the Windows backend, src/platform/win32/, and the version resource. Included
# by the top-level file before the targets both builds share (cmake/subsystems.cmake); the
# executable is minnow.exe in the build folder.

# Static libgcc, libstdc++ and winpthread: the executable needs only DLLs Windows ships.
add_link_options(-static -static-libgcc -static-libstdc++)
# Frame pointers: the fault trap walks the callers of a fault along them.
add_compile_options(-fno-omit-frame-pointer)

# The fault report's source lines: after linking, the DWARF line table becomes an
# address-to-line table in the executable's own .mnlines section (tools/line_table.py).
find_program(MINNOW_BUILD_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
function(minnow_add_line_table target)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${MINNOW_BUILD_PYTHON} ${CMAKE_SOURCE_DIR}/tools/line_table.py ${CMAKE_OBJDUMP}
            ${CMAKE_OBJCOPY} $<TARGET_FILE:${target}>
    COMMENT "Storing the line table in ${target}" VERBATIM)
endfunction()

find_path(MINNOW_PNG_INCLUDE png.h PATH_SUFFIXES libpng16 REQUIRED)
find_library(MINNOW_PNG_LIBRARY NAMES libpng16.a REQUIRED)
find_library(MINNOW_ZLIB_LIBRARY NAMES libz.a REQUIRED)
find_path(MINNOW_ZLIB_INCLUDE zlib.h REQUIRED)

# The version block is read through Version.dll here, so the shared reader stays out.
set(MINNOW_COMMON_EXCLUDED ${CMAKE_SOURCE_DIR}/src/platform/common/version_block.cpp)
# The cross-built libpng, for the picture stores' PNG decoding (minnow_platform_png).
set(MINNOW_PNG_INCLUDES ${MINNOW_PNG_INCLUDE} ${MINNOW_ZLIB_INCLUDE})
set(MINNOW_PNG_LIBRARIES ${MINNOW_PNG_LIBRARY} ${MINNOW_ZLIB_LIBRARY})

# --- the Windows backend ------------------------------------------------------------------
file(GLOB MINNOW_WIN32_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform/win32/*.cpp)
add_library(minnow_platform_win32 STATIC ${MINNOW_WIN32_SOURCES})
# The wide functions everywhere; Windows XP's API level and up (Vista for the CNG digest).
target_compile_definitions(minnow_platform_win32 PRIVATE UNICODE _UNICODE WIN32_LEAN_AND_MEAN
  NOMINMAX _WIN32_WINNT=0x0600 WINVER=0x0600)
target_link_libraries(minnow_platform_win32 PUBLIC minnow_platform_api minnow_platform_common
  PRIVATE comctl32 comdlg32 gdi32 user32 shell32
          bcrypt strmiids dxguid ole32 oleaut32 uuid)
add_library(minnow_platform INTERFACE)
target_link_libraries(minnow_platform INTERFACE minnow_platform_win32 minnow_platform_png
  minnow_platform_common)

add_dependencies(minnow_platform_win32 minnow_check_layers)

# --- the version resource -----------------------------------------------------------------
if(NOT MINNOW_FILE_VERSION MATCHES "^([0-9]+)\\.([0-9]+)\\.([0-9]+)$")
  message(FATAL_ERROR "MINNOW_FILE_VERSION must look like 1.00.25, not ${MINNOW_FILE_VERSION}")
endif()
math(EXPR minnow_major "${CMAKE_MATCH_1}")
math(EXPR minnow_minor "${CMAKE_MATCH_2}")
math(EXPR minnow_patch "${CMAKE_MATCH_3}")
set(MINNOW_VERSION_COMMAS "${minnow_major},${minnow_minor},${minnow_patch},0")
foreach(text MINNOW_PRODUCT_NAME MINNOW_COMPANY_NAME MINNOW_FILE_VERSION)
  if(${text} MATCHES "[\"\\\\]")
    message(FATAL_ERROR "${text} may not hold a quotation mark or a backslash")
  endif()
endforeach()
set(MINNOW_VERSION_RC ${CMAKE_BINARY_DIR}/generated/version.rc)
configure_file(${CMAKE_SOURCE_DIR}/src/platform/win32/version.rc.in ${MINNOW_VERSION_RC} @ONLY)

# --- the icon and the manifest -------------------------------------------------------------
# The icon is packed at build time from the project's own icon pictures.
file(GLOB MINNOW_ICON_PNGS ${CMAKE_SOURCE_DIR}/assets/icons/minnow-*.png)
set(MINNOW_ICON_FILE ${CMAKE_BINARY_DIR}/generated/minnow.ico)
add_custom_command(OUTPUT ${MINNOW_ICON_FILE}
  COMMAND ${MINNOW_BUILD_PYTHON} ${CMAKE_SOURCE_DIR}/tools/make_ico.py ${MINNOW_ICON_FILE}
          ${MINNOW_ICON_PNGS}
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/make_ico.py ${MINNOW_ICON_PNGS}
  COMMENT "Packing the program's icon" VERBATIM)
set(MINNOW_MANIFEST_FILE ${CMAKE_SOURCE_DIR}/src/platform/win32/minnow.manifest)
set(MINNOW_PROGRAM_RC ${CMAKE_BINARY_DIR}/generated/program.rc)
configure_file(${CMAKE_SOURCE_DIR}/src/platform/win32/program.rc.in ${MINNOW_PROGRAM_RC} @ONLY)
set_source_files_properties(${MINNOW_PROGRAM_RC} PROPERTIES
  OBJECT_DEPENDS "${MINNOW_ICON_FILE};${MINNOW_MANIFEST_FILE}")

enable_language(RC)
set(MINNOW_PROGRAM_SOURCES ${MINNOW_VERSION_RC} ${MINNOW_PROGRAM_RC})

# --- the set-up program (NSIS) -------------------------------------------------------------
# Made from the executable (defined with the shared targets) once it is linked.
find_program(MINNOW_MAKENSIS makensis REQUIRED)
set(MINNOW_SETUP ${CMAKE_BINARY_DIR}/minnow-setup.exe)
set(MINNOW_SETUP_SCRIPT ${CMAKE_SOURCE_DIR}/packaging/win32/minnow-setup.nsi)
string(REPLACE "," "." MINNOW_VERSION_QUAD "${MINNOW_VERSION_COMMAS}")
add_custom_command(OUTPUT ${MINNOW_SETUP}
  COMMAND ${MINNOW_MAKENSIS} -V2 -INPUTCHARSET UTF8 "-DPRODUCT_NAME=${MINNOW_PRODUCT_NAME}"
          "-DCOMPANY_NAME=${MINNOW_COMPANY_NAME}" "-DFILE_VERSION=${MINNOW_FILE_VERSION}"
          "-DVERSION_QUAD=${MINNOW_VERSION_QUAD}" "-DPROGRAM=$<TARGET_FILE:minnow>"
          "-DICON=${MINNOW_ICON_FILE}" "-DCOPYRIGHT=${CMAKE_SOURCE_DIR}/packaging/copyright"
          "-DOUTFILE=${MINNOW_SETUP}" ${MINNOW_SETUP_SCRIPT}
  DEPENDS minnow ${MINNOW_SETUP_SCRIPT} ${MINNOW_ICON_FILE} ${CMAKE_SOURCE_DIR}/packaging/copyright
  COMMENT "Making the set-up program minnow-setup.exe" VERBATIM)
add_custom_target(minnow_setup ALL DEPENDS ${MINNOW_SETUP})
