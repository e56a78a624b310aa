# A small run of this build's conformance program and its report: a few
# algorithms (with a buffer case, a missing form and an adversary) at sizes
# up to 65, for the browser test.
file(MAKE_DIRECTORY ${DIR})
execute_process(
  COMMAND ${PROGRAM} --measure ${DIR}/run.json --largest 64 --algorithm sort --algorithm stable_sort
          --algorithm find_end --algorithm next_permutation --algorithm accumulate --algorithm min
          --algorithm lower_bound --report-only
  RESULT_VARIABLE measured)
if(NOT measured EQUAL 0)
  message(FATAL_ERROR "measuring failed: ${measured}")
endif()
execute_process(COMMAND ${PROGRAM} --report ${DIR} ${DIR}/run.json RESULT_VARIABLE reported)
if(NOT reported EQUAL 0)
  message(FATAL_ERROR "the report failed: ${reported}")
endif()
