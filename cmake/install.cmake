include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(COUNTERS_CONFIG_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/counters)

install(TARGETS counters timer EXPORT counters-targets)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/counters/include/counters
                  ${PROJECT_SOURCE_DIR}/timer/include/timer
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(EXPORT counters-targets
        NAMESPACE counters::
        DESTINATION ${COUNTERS_CONFIG_DIR})
# counters::json, counters::gtest and counters::benchmark go into files of
# their own, which the package loads only where they were built (and, for
# gtest and benchmark, where GoogleTest or Google Benchmark is found).
if(TARGET counters_json)
  install(TARGETS counters_json EXPORT counters-json-targets)
  install(EXPORT counters-json-targets
          NAMESPACE counters::
          DESTINATION ${COUNTERS_CONFIG_DIR})
endif()
if(TARGET counters_gtest)
  install(TARGETS counters_gtest EXPORT counters-gtest-targets)
  install(EXPORT counters-gtest-targets
          NAMESPACE counters::
          DESTINATION ${COUNTERS_CONFIG_DIR})
endif()
if(TARGET counters_benchmark)
  install(TARGETS counters_benchmark EXPORT counters-benchmark-targets)
  install(EXPORT counters-benchmark-targets
          NAMESPACE counters::
          DESTINATION ${COUNTERS_CONFIG_DIR})
endif()

# The commands, and the gnuplot script that counters-plot runs.
if(TARGET counters-compare)
  install(TARGETS counters-compare RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
if(TARGET counters-plot)
  install(TARGETS counters-plot RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${PROJECT_SOURCE_DIR}/tools/plot_sweep.gp DESTINATION ${CMAKE_INSTALL_DATADIR}/counters)
endif()

configure_package_config_file(
  ${PROJECT_SOURCE_DIR}/cmake/counters-config.cmake.in
  ${PROJECT_BINARY_DIR}/counters-config.cmake
  INSTALL_DESTINATION ${COUNTERS_CONFIG_DIR})
write_basic_package_version_file(
  ${PROJECT_BINARY_DIR}/counters-config-version.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/counters-config.cmake
              ${PROJECT_BINARY_DIR}/counters-config-version.cmake
        DESTINATION ${COUNTERS_CONFIG_DIR})

include(${PROJECT_SOURCE_DIR}/cmake/pkg-config.cmake)
