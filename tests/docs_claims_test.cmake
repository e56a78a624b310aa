# Claims the guides make in words, checked against what they describe (the
# compiled recipes check the guides' code; this checks their words where a
# rule can):
# - every `make TARGET` in a shell block of README.md and docs/building.md
#   is a target of the Makefile;
# - the presets docs/building.md says .ci/run builds and tests are those
#   .ci/run builds;
# - <counters/counters.hpp> includes every header above runner.hpp in
#   docs/README.md's table, and <counters/analysis.hpp> every counters/
#   header of it but those the table says it leaves out, and none of those.
# Arguments: SOURCE (the checkout), COMPILER, WORK (a scratch folder).

cmake_minimum_required(VERSION 3.20)  # IN_LIST in script mode

set(failures "")
function(fail message)
  set(failures "${failures}\n${message}" PARENT_SCOPE)
endfunction()

# Make targets named in the guides' shell blocks.
file(STRINGS ${SOURCE}/Makefile makefile_lines REGEX "^[a-z][a-z-]*:")
set(targets "")
foreach(line IN LISTS makefile_lines)
  string(REGEX MATCH "^[a-z][a-z-]*" target "${line}")
  list(APPEND targets ${target})
endforeach()
foreach(guide README.md docs/building.md)
  file(READ ${SOURCE}/${guide} text)
  string(REGEX MATCHALL "```sh\n[^`]*```" blocks "${text}")
  foreach(block IN LISTS blocks)
    string(REGEX MATCHALL "(^|\n)make [a-z][a-z-]*" commands "${block}")
    foreach(command IN LISTS commands)
      string(REGEX REPLACE ".*make " "" target "${command}")
      if(NOT target IN_LIST targets)
        fail("${guide} names `make ${target}`, which the Makefile does not have")
      endif()
    endforeach()
  endforeach()
endforeach()

# The presets .ci/run builds: make test, make test-conformance, make
# thread-sanitize and every make check PRESET=.
file(READ ${SOURCE}/.ci/run ci)
set(ci_presets "")
foreach(pair "make test[ \n]:release" "make test-conformance:release-cxx20"
             "make thread-sanitize:thread-sanitize")
  string(REPLACE ":" ";" pair "${pair}")
  list(GET pair 0 command)
  list(GET pair 1 preset)
  if(ci MATCHES "${command}")
    list(APPEND ci_presets ${preset})
  endif()
endforeach()
string(REGEX MATCHALL "make check PRESET=[a-z0-9-]+" checks "${ci}")
foreach(check IN LISTS checks)
  string(REPLACE "make check PRESET=" "" preset "${check}")
  list(APPEND ci_presets ${preset})
endforeach()
file(READ ${SOURCE}/docs/building.md building)
string(FIND "${building}" "<!-- ci presets -->" at)
if(at EQUAL -1)
  fail("docs/building.md lacks the marker <!-- ci presets --> before its list of .ci/run's presets")
else()
  string(SUBSTRING "${building}" ${at} -1 after)
  string(FIND "${after}" ";" end)
  string(SUBSTRING "${after}" 0 ${end} sentence)
  string(REGEX MATCHALL "`[a-z0-9-]+`" named "${sentence}")
  set(doc_presets "")
  foreach(name IN LISTS named)
    string(REPLACE "`" "" name "${name}")
    list(APPEND doc_presets ${name})
  endforeach()
  list(SORT ci_presets)
  list(REMOVE_DUPLICATES ci_presets)
  list(SORT doc_presets)
  if(NOT ci_presets STREQUAL doc_presets)
    fail("docs/building.md says .ci/run builds the presets ${doc_presets}; .ci/run builds ${ci_presets}")
  endif()
endif()

# The one-include headers against docs/README.md's table: each header's
# include guard is defined after the one include, or is not.
file(READ ${SOURCE}/docs/README.md readme)
string(REGEX MATCHALL "\n\\| `counters/[a-z_]+\\.hpp` \\|" rows "${readme}")
set(table "")
foreach(row IN LISTS rows)
  string(REGEX MATCH "[a-z_]+\\.hpp" header "${row}")
  list(APPEND table ${header})
endforeach()
list(FIND table runner.hpp runner_at)
if(runner_at EQUAL -1)
  fail("docs/README.md's table of headers lacks runner.hpp")
endif()
set(own_target gtest.hpp benchmark.hpp sweep_json.hpp)
string(FIND "${readme}" "but `gtest.hpp`, `benchmark.hpp` and `sweep_json.hpp`" said)
if(said EQUAL -1)
  fail("docs/README.md no longer says analysis.hpp leaves out gtest.hpp, benchmark.hpp and sweep_json.hpp; update this test")
endif()
function(guard header out)
  string(REPLACE ".hpp" "" stem ${header})
  string(TOUPPER "COUNTERS_${stem}_HPP" name)
  set(${out} ${name} PARENT_SCOPE)
endfunction()
function(check_include one_include expected_in expected_out)
  set(source "#include <counters/${one_include}>\n")
  foreach(header IN LISTS expected_in)
    guard(${header} name)
    string(APPEND source "#ifndef ${name}\n#error ${one_include} does not include ${header}\n#endif\n")
  endforeach()
  foreach(header IN LISTS expected_out)
    guard(${header} name)
    string(APPEND source "#ifdef ${name}\n#error ${one_include} includes ${header}\n#endif\n")
  endforeach()
  file(WRITE ${WORK}/${one_include}.cpp "${source}")
  execute_process(COMMAND ${COMPILER} -std=c++17 -fsyntax-only -I${SOURCE}/counters/include
                          ${WORK}/${one_include}.cpp
                  RESULT_VARIABLE failed ERROR_VARIABLE errors)
  if(failed)
    string(REGEX MATCHALL "#error [^\n]*" said "${errors}")
    set(failures "${failures}\ndocs/README.md's table: ${said}${errors}" PARENT_SCOPE)
  endif()
endfunction()
file(MAKE_DIRECTORY ${WORK})
list(SUBLIST table 0 ${runner_at} core)
list(REMOVE_ITEM core counters.hpp analysis.hpp)
check_include(counters.hpp "${core}" "")
set(analysis ${table})
list(REMOVE_ITEM analysis analysis.hpp ${own_target})
check_include(analysis.hpp "${analysis}" "${own_target}")

if(failures)
  message(FATAL_ERROR "${failures}")
endif()
