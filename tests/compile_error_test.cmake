# Compiles SOURCE, which must fail, and checks that the compiler's first
# error line carries EXPECT: the library's own message that says what is
# missing and what to do, not a note deep in an algorithm.
#   cmake -DCOMPILER=... -DSTANDARD=17 -DINCLUDE=... -DSOURCE=... -DEXPECT=... [-DFLAGS=...]
#         [-DREFUSE=...] -P compile_error_test.cmake
# FLAGS, a list, adds options of the compiler (definitions); REFUSE is what
# the first error must not say (a misleading suggestion).
execute_process(
  COMMAND ${COMPILER} -std=c++${STANDARD} -I${INCLUDE} ${FLAGS} -fsyntax-only ${SOURCE}
  RESULT_VARIABLE result
  OUTPUT_VARIABLE output
  ERROR_VARIABLE output)
if(result EQUAL 0)
  message(FATAL_ERROR "${SOURCE} compiled, but must not")
endif()
string(REGEX MATCH "[^\n]* error: [^\n]*" first_error "${output}")
string(FIND "${first_error}" "${EXPECT}" found)
if(found EQUAL -1)
  message(FATAL_ERROR "the first error does not say \"${EXPECT}\":\n${first_error}")
endif()
if(DEFINED REFUSE)
  string(FIND "${first_error}" "${REFUSE}" misleading)
  if(NOT misleading EQUAL -1)
    message(FATAL_ERROR "the first error says \"${REFUSE}\":\n${first_error}")
  endif()
endif()
