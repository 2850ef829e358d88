# Who the player is for the desktop, in both builds: the application id and the MIME types
# the engine plays, for the desktop entry and for the program (generated/desktop_identity.h,
# which main.cpp hands to the session's remote). Included after the minnow target exists.

# The application id is the maker's domain reversed, as desktops and the session bus name
# applications: https://minnow-player.example/ gives example.minnow_player.Minnow. Hyphens
# become underscores and a part that starts with a digit gets one in front, so the id is a
# valid bus name and a valid desktop file name.
function(minnow_application_id url out)
  string(REGEX REPLACE "^[A-Za-z][A-Za-z0-9+.-]*://" "" host "${url}")
  string(REGEX REPLACE "[/?#].*$" "" host "${host}")
  string(REGEX REPLACE "^.*@" "" host "${host}")
  string(REGEX REPLACE ":[0-9]*$" "" host "${host}")
  string(TOLOWER "${host}" host)
  string(REPLACE "-" "_" host "${host}")
  string(REPLACE "." ";" parts "${host}")
  list(REMOVE_ITEM parts "")
  if(parts STREQUAL "")
    message(FATAL_ERROR "MINNOW_SITE_URL names no host: ${url}")
  endif()
  list(REVERSE parts)
  set(id "")
  foreach(part IN LISTS parts)
    if(NOT part MATCHES "^[a-z0-9_]+$")
      message(FATAL_ERROR "MINNOW_SITE_URL's host is not a plain domain name: ${url}")
    endif()
    if(part MATCHES "^[0-9]")
      set(part "_${part}")
    endif()
    string(APPEND id "${part}.")
  endforeach()
  set(${out} "${id}Minnow" PARENT_SCOPE)
endfunction()

minnow_application_id("${MINNOW_SITE_URL}" MINNOW_APP_ID)

# What the engine plays, for the desktop's "Open With" and the remote control's answer.
set(MINNOW_MIME_TYPES
  video/x-msvideo video/mpeg video/x-ms-asf video/x-ms-wmv video/mp4 video/quicktime
  video/x-matroska video/webm video/ogg video/x-flv video/3gpp video/x-theora+ogg
  audio/mpeg audio/x-wav audio/x-ms-wma audio/mp4 audio/aac audio/ogg audio/x-vorbis+ogg
  audio/flac audio/x-matroska audio/webm audio/x-opus+ogg)
list(JOIN MINNOW_MIME_TYPES ";" MINNOW_MIME_LIST)
list(TRANSFORM MINNOW_MIME_TYPES PREPEND "\"" OUTPUT_VARIABLE quoted)
list(TRANSFORM quoted APPEND "\"")
list(JOIN quoted ", " MINNOW_MIME_INITIALISER)
configure_file(${CMAKE_SOURCE_DIR}/packaging/desktop_identity.h.in
               ${CMAKE_BINARY_DIR}/generated/desktop_identity.h @ONLY)
target_include_directories(minnow PRIVATE ${CMAKE_BINARY_DIR}/generated)
