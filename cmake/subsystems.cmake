# The targets both builds share: the embedded assets, the layer check, the platform's
# interfaces and their plain C++, the subsystems and the executable. Included by
# CMakeLists.txt after cmake/linux.cmake or cmake/win32.cmake, which define the backends
# (minnow_platform), MINNOW_PROGRAM_SOURCES (what the executable carries besides main.cpp)
# and MINNOW_COMMON_EXCLUDED (shared sources a backend replaces).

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

# Plain C++ every layer may use (platform/common/): the UTF-8 codec, the version block's
# format, and the mechanisms both window layers share (button history, event queue, frame
# mailbox, wheel notches), those both picture stores share (bookkeeping and cells) and the
# media engines' run clock.
file(GLOB MINNOW_COMMON_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform/common/*.cpp)
if(MINNOW_COMMON_EXCLUDED)
  list(REMOVE_ITEM MINNOW_COMMON_SOURCES ${MINNOW_COMMON_EXCLUDED})
endif()
add_library(minnow_platform_common STATIC ${MINNOW_COMMON_SOURCES})
target_link_libraries(minnow_platform_common PUBLIC minnow_platform_api)

# PNG decoding for both picture stores (platform/png/), the one user of libpng; each build
# names its libpng in MINNOW_PNG_LIBRARIES (and MINNOW_PNG_INCLUDES where it is not imported).
file(GLOB MINNOW_PNG_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform/png/*.cpp)
add_library(minnow_platform_png STATIC ${MINNOW_PNG_SOURCES})
target_include_directories(minnow_platform_png PRIVATE ${MINNOW_PNG_INCLUDES})
target_link_libraries(minnow_platform_png PUBLIC minnow_platform_common
  PRIVATE ${MINNOW_PNG_LIBRARIES})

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
foreach(layer minnow_assets minnow_core minnow_platform_common minnow_platform_png)
  add_dependencies(${layer} minnow_check_layers)
endforeach()

# --- the program -----------------------------------------------------------------------------
add_executable(minnow src/main.cpp ${MINNOW_PROGRAM_SOURCES})
target_link_libraries(minnow PRIVATE minnow_core minnow_platform)
target_compile_definitions(minnow PRIVATE MINNOW_SITE_URL="${MINNOW_SITE_URL}")
set_target_properties(minnow PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
if(CMAKE_SYSTEM_NAME STREQUAL "Windows")
  set_target_properties(minnow PROPERTIES WIN32_EXECUTABLE ON)
endif()
