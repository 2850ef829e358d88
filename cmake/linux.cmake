# The Linux build: Qt 6, GStreamer, Xlib, D-Bus and POSIX backends, and the version block the
# executable carries in a section of its own. Included by the top-level file before the
# targets both builds share (cmake/subsystems.cmake).

# Hardened as Debian builds its packages: checked buffer functions where the size is known,
# stack guards, and a relocation table made read-only after the program is bound at start.
# Fortification needs the optimiser; a Debug build goes without it.
add_compile_options(-fstack-protector-strong
  $<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE> $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
add_link_options(-Wl,-z,relro,-z,now)

find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Widgets DBus)
find_package(PkgConfig REQUIRED)
pkg_check_modules(GST REQUIRED IMPORTED_TARGET gstreamer-1.0 gstreamer-app-1.0 gstreamer-video-1.0 gstreamer-audio-1.0)
pkg_check_modules(XLIBS REQUIRED IMPORTED_TARGET x11 xtst xscrnsaver)
pkg_check_modules(DW REQUIRED IMPORTED_TARGET libdw)
find_package(PNG REQUIRED)
find_package(ZLIB REQUIRED)
find_package(Threads REQUIRED)
# For the picture stores' PNG decoding (minnow_platform_png).
set(MINNOW_PNG_LIBRARIES PNG::PNG ZLIB::ZLIB)

# --- the Linux backends, one library each -----------------------------------------------
# POSIX: kernel services, the fault trap and its line lookup with libdw, the version block
# read from the ELF executable.
file(GLOB MINNOW_POSIX_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform/posix/*.cpp)
add_library(minnow_platform_posix STATIC ${MINNOW_POSIX_SOURCES})
target_link_libraries(minnow_platform_posix PUBLIC minnow_platform_api Threads::Threads
  PRIVATE PkgConfig::DW ${CMAKE_DL_LIBS})

# X11: pointer, buttons and input injection, the desktop panel, the error dialog's X helpers;
# through the toolkit's own X connection.
file(GLOB MINNOW_X11_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform/x11/*.cpp)
add_library(minnow_platform_x11 STATIC ${MINNOW_X11_SOURCES})
target_link_libraries(minnow_platform_x11 PUBLIC minnow_platform_api
  PRIVATE Qt6::Widgets Qt6::Gui Qt6::Core PkgConfig::XLIBS)

# Qt: widgets, the window layer, the picture store, requesters, the error window, the digest
# and the toolkit object.
file(GLOB MINNOW_QT_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform/qt/*.cpp)
add_library(minnow_platform_qt STATIC ${MINNOW_QT_SOURCES})
set_target_properties(minnow_platform_qt PROPERTIES AUTOMOC ON)
target_link_libraries(minnow_platform_qt PUBLIC minnow_platform_api minnow_platform_common
  minnow_platform_x11 PRIVATE Qt6::Widgets Qt6::Gui Qt6::Core)

# GStreamer: the media engine.
file(GLOB MINNOW_GST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform/gst/*.cpp)
add_library(minnow_platform_gst STATIC ${MINNOW_GST_SOURCES})
target_link_libraries(minnow_platform_gst PUBLIC minnow_platform_api minnow_platform_common
  PRIVATE PkgConfig::GST)

# D-Bus: the MPRIS remote and the desktop's screen saver on the session bus.
file(GLOB MINNOW_DBUS_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform/dbus/*.cpp)
add_library(minnow_platform_dbus STATIC ${MINNOW_DBUS_SOURCES})
set_target_properties(minnow_platform_dbus PROPERTIES AUTOMOC ON)
target_link_libraries(minnow_platform_dbus PUBLIC minnow_platform_api PRIVATE Qt6::DBus Qt6::Core)

# The backends of this build, in link order: the fault trap (posix) calls the toolkit's safe
# point and the error window (qt), which uses the X helpers (x11).
add_library(minnow_platform INTERFACE)
target_link_libraries(minnow_platform INTERFACE minnow_platform_posix minnow_platform_gst
  minnow_platform_dbus minnow_platform_qt minnow_platform_x11 minnow_platform_png
  minnow_platform_common)

foreach(backend minnow_platform_posix minnow_platform_x11 minnow_platform_qt minnow_platform_gst
                minnow_platform_dbus)
  add_dependencies(${backend} minnow_check_layers)
endforeach()

# --- the version block, stored in a section of the executable ----------------------------
add_executable(minnow_mkversion tools/mkversion.cpp)
target_link_libraries(minnow_mkversion PRIVATE minnow_platform_common)
set(MINNOW_VERSION_BIN ${CMAKE_BINARY_DIR}/generated/version_block.bin)
set(MINNOW_VERSION_S ${CMAKE_BINARY_DIR}/generated/version_block.S)
add_custom_command(
  OUTPUT ${MINNOW_VERSION_BIN}
  COMMAND minnow_mkversion ${MINNOW_VERSION_BIN} "${MINNOW_PRODUCT_NAME}"
          "${MINNOW_FILE_VERSION}" "${MINNOW_COMPANY_NAME}"
  DEPENDS minnow_mkversion)
file(WRITE ${MINNOW_VERSION_S}.in
  "    .section .minnow_version,\"a\"\n    .balign 4\n    .incbin \"@MINNOW_VERSION_BIN@\"\n    .section .note.GNU-stack,\"\",@progbits\n")
configure_file(${MINNOW_VERSION_S}.in ${MINNOW_VERSION_S} @ONLY)
set_source_files_properties(${MINNOW_VERSION_S} PROPERTIES OBJECT_DEPENDS ${MINNOW_VERSION_BIN})
enable_language(ASM)
set(MINNOW_PROGRAM_SOURCES ${MINNOW_VERSION_S})
