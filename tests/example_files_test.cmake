# Catches a guide whose files no longer match what their program writes: runs
# PROGRAM in an empty folder and compares each file it writes there with the
# copy committed beside the example.
#
#   cmake -DPROGRAM=<executable> -DSCRATCH=<folder> -DEXPECTED=<dir> -DFILES=<a.svg;b.csv> -P example_files_test.cmake

cmake_minimum_required(VERSION 3.21)
file(REMOVE_RECURSE "${SCRATCH}")
file(MAKE_DIRECTORY "${SCRATCH}")
execute_process(COMMAND "${PROGRAM}" WORKING_DIRECTORY "${SCRATCH}" RESULT_VARIABLE status
                OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} failed (${status}):\n${errors}")
endif()
foreach(name IN LISTS FILES)
  if(NOT EXISTS "${SCRATCH}/${name}")
    message(FATAL_ERROR "${PROGRAM} wrote no ${name}")
  endif()
  file(READ "${SCRATCH}/${name}" written)
  file(READ "${EXPECTED}/${name}" committed)
  if(NOT written STREQUAL committed)
    message(FATAL_ERROR "${name} differs from the copy in ${EXPECTED}; if the change is meant, copy "
                        "${SCRATCH}/${name} there")
  endif()
endforeach()
message(STATUS "${PROGRAM} writes ${FILES} as committed")
