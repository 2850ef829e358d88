# The desktop's view of the player: the desktop entry, the D-Bus service that starts the
# program for the desktop, and the AppStream metainfo; the application id and the MIME types
# come from cmake/desktop_identity.cmake.

set(MINNOW_METAINFO_MEDIATYPES "")
foreach(type IN LISTS MINNOW_MIME_TYPES)
  string(APPEND MINNOW_METAINFO_MEDIATYPES "\n    <mediatype>${type}</mediatype>")
endforeach()

# The release in the metainfo: the version and the date of the newest changelog entry.
file(STRINGS ${CMAKE_SOURCE_DIR}/packaging/changelog MINNOW_CHANGELOG_DATES REGEX "^ -- ")
list(GET MINNOW_CHANGELOG_DATES 0 MINNOW_RELEASE_LINE)
if(NOT MINNOW_RELEASE_LINE MATCHES ", ([0-9]+) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
  message(FATAL_ERROR "packaging/changelog: no date in \"${MINNOW_RELEASE_LINE}\"")
endif()
set(MINNOW_RELEASE_YEAR ${CMAKE_MATCH_3})
set(MINNOW_RELEASE_DAY ${CMAKE_MATCH_1})
set(month_names Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND month_names ${CMAKE_MATCH_2} month)
math(EXPR month "${month} + 1")
if(month LESS 10)
  set(month "0${month}")
endif()
if(MINNOW_RELEASE_DAY LESS 10)
  set(MINNOW_RELEASE_DAY "0${MINNOW_RELEASE_DAY}")
endif()
set(MINNOW_RELEASE_DATE "${MINNOW_RELEASE_YEAR}-${month}-${MINNOW_RELEASE_DAY}")

# The site with one slash at its end, for addresses on it.
set(MINNOW_SITE_BASE "${MINNOW_SITE_URL}")
if(NOT MINNOW_SITE_BASE MATCHES "/$")
  string(APPEND MINNOW_SITE_BASE "/")
endif()

set(MINNOW_DESKTOP_OUT ${CMAKE_BINARY_DIR}/desktop)
configure_file(packaging/desktop-entry.in ${MINNOW_DESKTOP_OUT}/${MINNOW_APP_ID}.desktop @ONLY)
configure_file(packaging/metainfo.xml.in ${MINNOW_DESKTOP_OUT}/${MINNOW_APP_ID}.metainfo.xml @ONLY)
configure_file(packaging/lintian-overrides.in ${MINNOW_DESKTOP_OUT}/lintian-overrides @ONLY)

install(FILES ${MINNOW_DESKTOP_OUT}/${MINNOW_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# The service names the program by its absolute path, which is known only when installing
# (CPack installs under its own prefix).
install(CODE "
  set(MINNOW_APP_ID \"${MINNOW_APP_ID}\")
  set(MINNOW_PROGRAM \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/minnow\")
  configure_file(\"${CMAKE_SOURCE_DIR}/packaging/dbus-service.in\"
                 \"${MINNOW_DESKTOP_OUT}/install/${MINNOW_APP_ID}.service\" @ONLY)
  file(INSTALL \"${MINNOW_DESKTOP_OUT}/install/${MINNOW_APP_ID}.service\"
       DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/dbus-1/services\")
")
install(FILES ${MINNOW_DESKTOP_OUT}/${MINNOW_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${MINNOW_DESKTOP_OUT}/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME minnow)
