# Catches a README snippet that no longer matches the program compiled from
# it, a C++ snippet in the README that nothing compiles, and a first recipe
# grown to twenty lines or more.
#
#   cmake -DREADME=README.md -DROOT=<source dir> -P readme_snippets_test.cmake
#
# Each ```cpp block must follow a line naming the file it is, word for word:
# <!-- recipe: examples/count_your_algorithm.cpp -->

cmake_minimum_required(VERSION 3.21)
file(READ "${README}" readme)
set(rest "${readme}")
set(checked 0)
while(TRUE)
  string(FIND "${rest}" "```cpp\n" open)
  if(open EQUAL -1)
    break()
  endif()
  string(SUBSTRING "${rest}" 0 ${open} before)
  string(REGEX MATCH "<!-- recipe: ([^ ]+) -->\n$" marker "${before}")
  if(NOT marker)
    string(SUBSTRING "${rest}" ${open} 200 start)
    message(FATAL_ERROR "A ```cpp block in the README names no program it is taken from "
                        "(<!-- recipe: path --> on the line before):\n${start}")
  endif()
  set(path "${CMAKE_MATCH_1}")
  math(EXPR start "${open} + 7")
  string(SUBSTRING "${rest}" ${start} -1 rest)
  string(FIND "${rest}" "```" close)
  string(SUBSTRING "${rest}" 0 ${close} snippet)
  string(SUBSTRING "${rest}" ${close} -1 rest)
  file(READ "${ROOT}/${path}" program)
  if(NOT snippet STREQUAL program)
    message(FATAL_ERROR "The README's snippet differs from ${path}:\n"
                        "--- README\n${snippet}--- ${path}\n${program}")
  endif()
  if(checked EQUAL 0)
    string(REGEX MATCHALL "\n" newlines "${snippet}")
    list(LENGTH newlines lines)
    if(lines GREATER_EQUAL 20)
      message(FATAL_ERROR "The README's first recipe has ${lines} lines; it promises fewer than twenty")
    endif()
  endif()
  math(EXPR checked "${checked} + 1")
endwhile()
if(checked EQUAL 0)
  message(FATAL_ERROR "The README has no recipe")
endif()
message(STATUS "${checked} README snippets match their programs")
