# The unit tests both builds run: everything in tests/unit/, the subsystems' logic against
# fakes with the real picture store, and in tests/common/, the plain C++ both backends share.
# A backend's own tests sit in the folder named after the backend (tests/posix/, tests/qt/,
# tests/win32/) and only its build runs them.
file(GLOB MINNOW_SHARED_UNIT_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/unit/*.cpp
  ${CMAKE_SOURCE_DIR}/tests/common/*.cpp)
