# Catches a conformance program that hides a failure from its caller: exit
# status 0 with a count over its bound, output lost to a full disk or a
# closed standard output, sizes it cannot measure taken (the doubling wraps
# and never ends), a report left half old and half new, commands that only
# work from the repository root.
#   cmake -DPROGRAM=... -DLIBRARY=libstdc++ -DPATH_FROM_ROOT=... -DWORK=dir -P program_test.cmake

set(failures "")

# Runs the program with the arguments after the expected status and
# patterns; WORKING_DIRECTORY is WORK. stdout and stderr are matched against
# OUT and ERR (empty: anything).
function(expect status out err)
  execute_process(COMMAND ${PROGRAM} ${ARGN} WORKING_DIRECTORY ${WORK}
                  RESULT_VARIABLE got OUTPUT_VARIABLE stdout ERROR_VARIABLE stderr)
  if(NOT got STREQUAL status)
    set(failures "${failures}\n${ARGN}: exit ${got}, expected ${status}; stderr: ${stderr}" PARENT_SCOPE)
  elseif(out AND NOT stdout MATCHES "${out}")
    set(failures "${failures}\n${ARGN}: standard output does not match ${out}:\n${stdout}" PARENT_SCOPE)
  elseif(err AND NOT stderr MATCHES "${err}")
    set(failures "${failures}\n${ARGN}: standard error does not match ${err}:\n${stderr}" PARENT_SCOPE)
  endif()
endfunction()

# The same through a shell, whose redirections execute_process lacks. The
# program and the arguments reach it as positional parameters, never as
# script text.
function(expect_redirected status err redirection)
  execute_process(COMMAND sh -c "\"\$0\" \"\$@\" ${redirection}" ${PROGRAM} ${ARGN} WORKING_DIRECTORY ${WORK}
                  RESULT_VARIABLE got ERROR_VARIABLE stderr)
  if(NOT got STREQUAL status OR NOT stderr MATCHES "${err}")
    set(failures "${failures}\n${ARGN} ${redirection}: exit ${got}, expected ${status}; stderr: ${stderr}"
        PARENT_SCOPE)
  endif()
endfunction()

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

expect(0 "^usage:\n  conformance --measure" "" --help)
expect(2 "" "no command" )
expect(2 "" "--largest 9223372036854775808 cannot be measured"
       --measure run.json --largest 9223372036854775808)
expect(2 "" "--n 4294967296 cannot be measured"
       --algorithm sort --library ${LIBRARY} --n 4294967296 --shape random)
expect(2 "" "no algorithm \"bogosort\"" --measure run.json --algorithm bogosort)

# Every output is checked: a full device and a closed standard output.
expect_redirected(2 "cannot write to standard output" ">/dev/full" --list)
expect_redirected(2 "cannot write to standard output" ">&-" --list)
expect_redirected(2 "cannot write to standard output" ">/dev/full" --help)

# A count over its bound exits 1, unless only a report is asked for: the
# step from 0 2 1 to 1 0 2 takes two swaps, over (last - first) / 2.
expect(1 "swaps \\(moves\\): 6; bound at most" "" --algorithm next_permutation --library ${LIBRARY} --n 3
       --shape descending_tail)
expect(0 "swaps \\(moves\\): 6; bound at most" "" --algorithm next_permutation --library ${LIBRARY} --n 3
       --shape descending_tail --report-only)
expect(1 "" "" --measure run.json --largest 4 --algorithm next_permutation)
expect(0 "" "" --measure run.json --largest 4 --algorithm next_permutation --report-only)
expect(0 "" "" --measure within.json --largest 16 --algorithm copy)
# An order judged from too few sizes is neither within nor over: its own
# status, unless only a report is asked for; from 256 on it is judged.
expect(3 "" "some orders were not judged" --measure unjudged.json --largest 128 --algorithm nth_element)
expect(0 "" "" --measure unjudged.json --largest 128 --algorithm nth_element --report-only)
expect(0 "" "" --measure judged.json --largest 256 --algorithm nth_element)

# Relative names are the caller's, wherever it runs; the run names the
# program by its path from the repository root, however it was started.
if(NOT EXISTS ${WORK}/run.json)
  set(failures "${failures}\n--measure run.json did not write ${WORK}/run.json")
else()
  file(READ ${WORK}/run.json run)
  string(FIND "${run}" "\"binary\": \"${PATH_FROM_ROOT}\"" at)
  if(at EQUAL -1)
    set(failures "${failures}\nthe run does not name the program as ${PATH_FROM_ROOT}")
  endif()
  expect(0 "" "" --readme run.json)
  expect_redirected(2 "cannot write to standard output" ">/dev/full" --readme run.json)

  # All outputs or none: conformance.html cannot be replaced (a directory
  # holds its name), so conformance.md and conformance.json stay as they were.
  file(MAKE_DIRECTORY ${WORK}/report/conformance.html)
  file(WRITE ${WORK}/report/conformance.md "old\n")
  expect(2 "" "conformance.html" --report report run.json)
  file(READ ${WORK}/report/conformance.md md)
  if(NOT md STREQUAL "old\n")
    set(failures "${failures}\n--report replaced conformance.md though conformance.html could not be written")
  endif()
  if(EXISTS ${WORK}/report/conformance.json)
    set(failures "${failures}\n--report left a new conformance.json though conformance.html could not be written")
  endif()
  file(REMOVE_RECURSE ${WORK}/report/conformance.html)
  expect(0 "" "" --report report run.json)
  foreach(output md json html)
    if(NOT EXISTS ${WORK}/report/conformance.${output})
      set(failures "${failures}\n--report did not write conformance.${output}")
    endif()
  endforeach()
endif()

if(failures)
  message(FATAL_ERROR "${failures}")
endif()
