# Catches a build of the version matrix that measured another library than
# its preset names: the run's context must give the preset's library and
# major version (from the headers), and a libc++ run must have loaded its
# shared library from that version's unpacked packages.
#
#   cmake -DRUN=run.json -DPRESET=conformance-libcxx-16 -DLIBCXX_ROOT=/abs/build/libcxx -P run_context_test.cmake
cmake_minimum_required(VERSION 3.21)

if(PRESET MATCHES "^conformance-libstdcxx-([0-9]+)$")
  set(library "libstdc++")
elseif(PRESET MATCHES "^conformance-libcxx-([0-9]+)$")
  set(library "libc++")
else()
  message(FATAL_ERROR "${PRESET} is not a preset of the matrix")
endif()
set(version ${CMAKE_MATCH_1})

file(READ "${RUN}" run)
string(JSON measured GET "${run}" context library)
string(JSON major GET "${run}" context library_major)
string(JSON runtime GET "${run}" context runtime)
if(NOT measured STREQUAL library OR NOT major STREQUAL version)
  message(FATAL_ERROR "${RUN}: measured ${measured} ${major}, but ${PRESET} is ${library} ${version}")
endif()
if(library STREQUAL "libc++")
  set(expected "${LIBCXX_ROOT}/${version}/usr/lib/llvm-${version}/lib/")
  string(FIND "${runtime}" "${expected}" at)
  if(NOT at EQUAL 0)
    message(FATAL_ERROR "${RUN}: ran with ${runtime}, not with the libc++ under ${expected}")
  endif()
elseif(runtime STREQUAL "")
  message(FATAL_ERROR "${RUN}: no shared libstdc++ was loaded")
endif()
message(STATUS "${PRESET}: ${measured} ${major}, run time library ${runtime}")
