# The Debian package: `cpack -G DEB` in the build folder makes
# minnow_<file version>_<architecture>.deb.

# The manual page and the changelog go in compressed, as Debian's policy asks.
set(MINNOW_PACKAGING_OUT ${CMAKE_BINARY_DIR}/packaging)
foreach(page minnow.1 changelog)
  add_custom_command(
    OUTPUT ${MINNOW_PACKAGING_OUT}/${page}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${MINNOW_PACKAGING_OUT}
    COMMAND gzip -9nc ${CMAKE_SOURCE_DIR}/packaging/${page} > ${MINNOW_PACKAGING_OUT}/${page}.gz
    DEPENDS ${CMAKE_SOURCE_DIR}/packaging/${page}
    VERBATIM)
  list(APPEND MINNOW_PACKAGING_FILES ${MINNOW_PACKAGING_OUT}/${page}.gz)
endforeach()
add_custom_target(minnow_packaging_files ALL DEPENDS ${MINNOW_PACKAGING_FILES})

install(FILES ${MINNOW_PACKAGING_OUT}/minnow.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${MINNOW_PACKAGING_OUT}/changelog.gz packaging/copyright
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/minnow)
install(CODE [[
  if(CMAKE_INSTALL_DO_STRIP)
    set(program "$<TARGET_FILE:minnow>")
    execute_process(COMMAND readelf -n "${program}" OUTPUT_VARIABLE notes COMMAND_ERROR_IS_FATAL ANY)
    if(NOT notes MATCHES "Build ID: ([0-9a-f][0-9a-f])([0-9a-f]+)")
      message(FATAL_ERROR "${program} has no build id")
    endif()
    set(folder "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/lib/debug/.build-id/${CMAKE_MATCH_1}")
    set(debug "${folder}/${CMAKE_MATCH_2}.debug")
    file(MAKE_DIRECTORY "${folder}")
    execute_process(COMMAND objcopy --only-keep-debug --compress-debug-sections "${program}" "${debug}"
                    COMMAND_ERROR_IS_FATAL ANY)
    file(CHMOD "${debug}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  endif()
]])
foreach(size 16 22 24 32 48 128 256)
  install(FILES assets/icons/minnow-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME minnow.png)
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME minnow)
set(CPACK_PACKAGE_VENDOR "${MINNOW_COMPANY_NAME}")
set(CPACK_PACKAGE_VERSION "${MINNOW_FILE_VERSION}")
set(CPACK_PACKAGE_CONTACT "Minnow Works <packages@minnow-player.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small skinned audio and video player")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_VERSION "${MINNOW_FILE_VERSION}")
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${MINNOW_SITE_URL}")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Minnow Player plays one audio or video file at a time in a small,
fully skinned transport window of picture buttons, with an LCD panel and a
seek bar, and shows the picture in a second window that paints its own frame.
It plays whatever GStreamer plays.")
# The libraries from dpkg-shlibdeps, and what the player loads at run time: the toolkit's X11
# platform plugin and the GStreamer plugins for the formats it opens.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "qt6-qpa-plugins, gstreamer1.0-plugins-base, gstreamer1.0-plugins-good, gstreamer1.0-plugins-bad, gstreamer1.0-plugins-ugly, gstreamer1.0-libav")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core, xdg-utils")
# The program goes in stripped. Its line tables, which the fault report reads to name the
# source line of a fault, go along detached, where the fault trap and debuggers look them up
# by the program's build id.
set(CPACK_STRIP_FILES ON)
include(CPack)
