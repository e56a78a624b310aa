# Catches a README recipe that no longer matches the example program that is
# compiled from it, or that has grown to twenty lines or more.
#
#   cmake -DREADME=README.md -DEXAMPLE=examples/count_your_algorithm.cpp -P readme_recipe_test.cmake
#
# The recipe is the ```cpp block that follows the line naming the example
# (<!-- recipe: examples/count_your_algorithm.cpp -->) in the README.

file(READ "${EXAMPLE}" example)
file(READ "${README}" readme)
get_filename_component(example_name "${EXAMPLE}" NAME)

string(FIND "${readme}" "<!-- recipe: examples/${example_name} -->" marker)
if(marker EQUAL -1)
  message(FATAL_ERROR "README has no recipe marker for examples/${example_name}")
endif()
string(SUBSTRING "${readme}" ${marker} -1 rest)
string(FIND "${rest}" "```cpp\n" open)
if(open EQUAL -1)
  message(FATAL_ERROR "README has no ```cpp block after the recipe marker")
endif()
math(EXPR start "${open} + 7")
string(SUBSTRING "${rest}" ${start} -1 rest)
string(FIND "${rest}" "```" close)
string(SUBSTRING "${rest}" 0 ${close} recipe)

if(NOT recipe STREQUAL example)
  message(FATAL_ERROR "The README's recipe differs from examples/${example_name}:\n"
                      "--- README\n${recipe}--- example\n${example}")
endif()
string(REGEX MATCHALL "\n" newlines "${recipe}")
list(LENGTH newlines lines)
if(lines GREATER_EQUAL 20)
  message(FATAL_ERROR "The README's recipe has ${lines} lines; it promises fewer than twenty")
endif()
