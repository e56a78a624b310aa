# pkg-config files, for projects built with plain Makefiles, Meson or
# autotools: counters.pc, and counters-json.pc where counters::json is built.
# Each finds the prefix from where it lies (${pcfiledir}), so that an install
# moved or made with `cmake --install --prefix` still points at itself.

set(COUNTERS_PC_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}" OR IS_ABSOLUTE "${CMAKE_INSTALL_INCLUDEDIR}")
  message(FATAL_ERROR "The pkg-config files need CMAKE_INSTALL_LIBDIR and CMAKE_INSTALL_INCLUDEDIR "
                      "relative to the prefix")
endif()
file(RELATIVE_PATH COUNTERS_PC_TO_PREFIX /prefix/${COUNTERS_PC_DIR} /prefix)
string(REGEX REPLACE "/$" "" COUNTERS_PC_TO_PREFIX "${COUNTERS_PC_TO_PREFIX}")

configure_file(${PROJECT_SOURCE_DIR}/cmake/counters.pc.in ${PROJECT_BINARY_DIR}/counters.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/counters.pc DESTINATION ${COUNTERS_PC_DIR})
if(TARGET counters_json)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/counters-json.pc.in ${PROJECT_BINARY_DIR}/counters-json.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/counters-json.pc DESTINATION ${COUNTERS_PC_DIR})
endif()
