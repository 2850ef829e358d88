# The targets both builds share: the embedded assets, the layer check, the platform's
# interfaces and the subsystems. Included by CMakeLists.txt and cmake/win32.cmake, which add
# minnow_platform_common and the backends of their platform.

# --- embedded assets: skin pictures and the display font as byte blocks -----------------
file(GLOB MINNOW_ASSET_FILES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/assets/skin/*.png
  ${CMAKE_SOURCE_DIR}/assets/font/*.ttf)
set(MINNOW_ASSETS_CPP ${CMAKE_BINARY_DIR}/generated/embedded_assets_data.cpp)
add_custom_command(
  OUTPUT ${MINNOW_ASSETS_CPP}
  COMMAND ${CMAKE_COMMAND} -DOUT=${MINNOW_ASSETS_CPP} -DFILES="${MINNOW_ASSET_FILES}"
          -P ${CMAKE_SOURCE_DIR}/cmake/embed_files.cmake
  DEPENDS ${MINNOW_ASSET_FILES} ${CMAKE_SOURCE_DIR}/cmake/embed_files.cmake
  COMMENT "Embedding skin pictures and the display font")
add_library(minnow_assets STATIC ${MINNOW_ASSETS_CPP} src/core/embedded_assets.cpp)
target_include_directories(minnow_assets PUBLIC ${CMAKE_SOURCE_DIR}/src)

# --- layers: a build that breaks the seam fails --------------------------------------------
# Only the backend folders under src/platform/ may include a toolkit, media, X, debug-info,
# PNG or Windows header, and nothing under src/platform/ includes the subsystems' headers. Checked before
# anything is compiled, so a wrong-way include never builds.
add_custom_target(minnow_check_layers ALL
  COMMAND ${CMAKE_COMMAND} -DROOT=${CMAKE_SOURCE_DIR} -P ${CMAKE_SOURCE_DIR}/cmake/check_layers.cmake
  COMMENT "Checking the layers' includes" VERBATIM)

# --- platform: the interfaces (src/platform/*.h); each build adds its backends ------------
add_library(minnow_platform_api INTERFACE)
target_include_directories(minnow_platform_api INTERFACE ${CMAKE_SOURCE_DIR}/src)

# --- the subsystems: no toolkit headers reachable from here --------------------------------
# They see the platform's interfaces only; the program and the tests add the backends.
file(GLOB MINNOW_CORE_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/src/core/*.cpp
  ${CMAKE_SOURCE_DIR}/src/shell/*.cpp
  ${CMAKE_SOURCE_DIR}/src/player/*.cpp
  ${CMAKE_SOURCE_DIR}/src/video/*.cpp
  ${CMAKE_SOURCE_DIR}/src/errordialog/*.cpp
  ${CMAKE_SOURCE_DIR}/src/session/*.cpp)
list(REMOVE_ITEM MINNOW_CORE_SOURCES ${CMAKE_SOURCE_DIR}/src/core/embedded_assets.cpp)
add_library(minnow_core STATIC ${MINNOW_CORE_SOURCES})
target_link_libraries(minnow_core PUBLIC minnow_platform_api minnow_platform_common minnow_assets)
