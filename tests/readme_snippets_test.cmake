# Catches documentation that no longer matches the code: a C++ snippet that
# differs from the program compiled from it, a C++ snippet that nothing
# compiles, a shown output that the program no longer prints, a guide that
# lost its opening example, a link to a file or heading that is not there,
# and a README whose first recipe grew to twenty lines or more.
#
#   cmake -DROOT=<source dir> [-DPROGRAMS=<build dir>] -P readme_snippets_test.cmake
#
# Reads README.md and every docs/*.md. Each ```cpp block must follow a line
# naming the file it is, word for word:
#   <!-- recipe: examples/count_your_algorithm.cpp -->
# A ``` block that follows a line naming a program of the build,
#   <!-- output: examples/count_your_algorithm -->
# is what that program prints when run without arguments, line for line; a
# line "..." in the block stands for any number of lines. Outputs are checked
# only when PROGRAMS names the build folder (the counts shown are those of an
# optimised build with GNU's standard library).

cmake_minimum_required(VERSION 3.21)

# Fails unless text matches pattern, in which each line "..." stands for any
# number of lines. Both end with a newline.
function(check_output pattern text where)
  set(position 0)
  set(rest "${pattern}")
  set(first TRUE)
  while(TRUE)
    string(FIND "${rest}" "...\n" gap)
    # The segment: the lines before the next "..." line (or the end).
    if(gap EQUAL -1)
      set(segment "${rest}")
    else()
      string(SUBSTRING "${rest}" 0 ${gap} segment)
    endif()
    # A "..." counts only as a whole line.
    if(NOT gap EQUAL -1 AND gap GREATER 0)
      math(EXPR before "${gap} - 1")
      string(SUBSTRING "${rest}" ${before} 1 previous)
      if(NOT previous STREQUAL "\n")
        message(FATAL_ERROR "${where}: \"...\" must stand on a line of its own")
      endif()
    endif()
    string(LENGTH "${segment}" segment_length)
    string(SUBSTRING "${text}" ${position} -1 remaining)
    string(LENGTH "${remaining}" remaining_length)
    if(first AND gap EQUAL -1)
      # No "..." at all: the whole output.
      if(NOT remaining STREQUAL segment)
        message(FATAL_ERROR "${where} shows an output the program no longer prints.\n"
                            "--- shown\n${pattern}--- printed\n${text}")
      endif()
      return()
    elseif(first)
      # Before the first "...": the output's beginning.
      string(FIND "${remaining}" "${segment}" at)
      if(segment_length GREATER 0 AND NOT at EQUAL 0)
        message(FATAL_ERROR "${where}: the program's output does not begin with\n${segment}"
                            "--- printed\n${text}")
      endif()
    elseif(gap EQUAL -1)
      # After the last "...": the output's end, after what matched so far.
      if(segment_length GREATER remaining_length)
        message(FATAL_ERROR "${where}: the program's output does not end with\n${segment}"
                            "--- printed\n${text}")
      endif()
      math(EXPR tail_start "${remaining_length} - ${segment_length}")
      string(SUBSTRING "${remaining}" ${tail_start} -1 tail)
      set(boundary "\n")
      if(tail_start GREATER 0)
        math(EXPR before "${tail_start} - 1")
        string(SUBSTRING "${remaining}" ${before} 1 boundary)
      endif()
      if(NOT tail STREQUAL segment OR NOT boundary STREQUAL "\n")
        message(FATAL_ERROR "${where}: the program's output does not end with\n${segment}"
                            "--- printed\n${text}")
      endif()
      return()
    else()
      # Between two "...": anywhere further on, from the start of a line.
      string(FIND "\n${remaining}" "\n${segment}" at)
      if(segment_length GREATER 0 AND at EQUAL -1)
        message(FATAL_ERROR "${where}: the program's output lacks, in this order,\n${segment}"
                            "--- printed\n${text}")
      endif()
      if(at EQUAL -1)
        set(at 0)
      endif()
      math(EXPR position "${position} + ${at}")
    endif()
    math(EXPR position "${position} + ${segment_length}")
    math(EXPR skip "${gap} + 4")
    string(SUBSTRING "${rest}" ${skip} -1 rest)
    set(first FALSE)
    if(rest STREQUAL "")
      return()  # the pattern ends with "...": anything may follow
    endif()
  endwhile()
endfunction()

file(GLOB guides RELATIVE "${ROOT}" "${ROOT}/docs/*.md")
list(SORT guides)
set(checked 0)
set(outputs 0)
foreach(document IN LISTS guides ITEMS README.md)
  file(READ "${ROOT}/${document}" text)
  set(rest "${text}")
  set(recipes 0)
  # A guide opens with an example: a code block before its first section.
  if(NOT document STREQUAL "README.md" AND NOT document STREQUAL "docs/README.md")
    string(FIND "${text}" "\n```" first_block)
    string(FIND "${text}" "\n## " first_section)
    if(first_block EQUAL -1 OR (NOT first_section EQUAL -1 AND first_section LESS first_block))
      message(FATAL_ERROR "${document} does not open with an example before its first section")
    endif()
  endif()
  # Every link to a file of the tree leads to one, and to a heading of it
  # where it names one.
  get_filename_component(folder "${ROOT}/${document}" DIRECTORY)
  # (Brackets and semicolons would split CMake's lists where they should not.)
  string(REPLACE "](" "@link(" linked "${text}")
  string(REGEX REPLACE "[][;]" "" linked "${linked}")
  string(REGEX MATCHALL "@link\\([^)# ]*(#[^) ]*)?\\)" links "${linked}")
  foreach(link IN LISTS links)
    string(REGEX REPLACE "^@link\\(([^)#]*)(#[^)]*)?\\)$" "\\1" target "${link}")
    set(anchor "")
    if(link MATCHES "#([^)]*)\\)$")
      set(anchor "${CMAKE_MATCH_1}")
    endif()
    if(target MATCHES "^[a-z]+:")
      continue()  # a web address
    endif()
    if(target STREQUAL "")
      set(target_file "${ROOT}/${document}")
    else()
      set(target_file "${folder}/${target}")
    endif()
    if(NOT EXISTS "${target_file}")
      message(FATAL_ERROR "${document} links to ${target}, which does not exist")
    endif()
    if(NOT anchor STREQUAL "")
      file(STRINGS "${target_file}" headings REGEX "^#+ ")
      set(found FALSE)
      foreach(heading IN LISTS headings)
        # The anchor a heading gets: lower case, punctuation dropped, spaces
        # as hyphens.
        string(REGEX REPLACE "^#+ " "" slug "${heading}")
        string(TOLOWER "${slug}" slug)
        string(REGEX REPLACE "[^a-z0-9 _-]" "" slug "${slug}")
        string(REPLACE " " "-" slug "${slug}")
        if(slug STREQUAL anchor)
          set(found TRUE)
        endif()
      endforeach()
      if(NOT found)
        message(FATAL_ERROR "${document} links to ${target}#${anchor}, a heading that does not exist")
      endif()
    endif()
  endforeach()

  while(TRUE)
    string(FIND "${rest}" "```" open)
    if(open EQUAL -1)
      break()
    endif()
    string(SUBSTRING "${rest}" 0 ${open} before)
    math(EXPR start "${open} + 3")
    string(SUBSTRING "${rest}" ${start} -1 rest)
    string(FIND "${rest}" "\n" line_end)
    string(SUBSTRING "${rest}" 0 ${line_end} language)
    math(EXPR start "${line_end} + 1")
    string(SUBSTRING "${rest}" ${start} -1 rest)
    string(FIND "${rest}" "```" close)
    if(close EQUAL -1)
      message(FATAL_ERROR "${document}: a ``` block is never closed")
    endif()
    string(SUBSTRING "${rest}" 0 ${close} block)
    math(EXPR start "${close} + 3")
    string(SUBSTRING "${rest}" ${start} -1 rest)

    if(language STREQUAL "cpp")
      string(REGEX MATCH "<!-- recipe: ([^ ]+) -->\n$" marker "${before}")
      if(NOT marker)
        string(SUBSTRING "${block}" 0 200 head)
        message(FATAL_ERROR "A ```cpp block in ${document} names no program it is taken from "
                            "(<!-- recipe: path --> on the line before):\n${head}")
      endif()
      set(path "${CMAKE_MATCH_1}")
      file(READ "${ROOT}/${path}" program)
      if(NOT block STREQUAL program)
        message(FATAL_ERROR "The snippet in ${document} differs from ${path}:\n"
                            "--- ${document}\n${block}--- ${path}\n${program}")
      endif()
      if(document STREQUAL "README.md" AND recipes EQUAL 0)
        string(REGEX MATCHALL "\n" newlines "${block}")
        list(LENGTH newlines lines)
        if(lines GREATER_EQUAL 20)
          message(FATAL_ERROR "The README's first recipe has ${lines} lines; it promises fewer than twenty")
        endif()
      endif()
      math(EXPR recipes "${recipes} + 1")
      math(EXPR checked "${checked} + 1")
    elseif(language STREQUAL "" AND before MATCHES "<!-- output: ([^ ]+) -->\n$")
      set(path "${CMAKE_MATCH_1}")
      if(PROGRAMS)
        if(NOT EXISTS "${PROGRAMS}/${path}")
          message(FATAL_ERROR "${document} shows the output of ${path}, which the build at ${PROGRAMS} lacks")
        endif()
        execute_process(COMMAND "${PROGRAMS}/${path}" OUTPUT_VARIABLE printed RESULT_VARIABLE failed)
        if(failed)
          message(FATAL_ERROR "${path}, whose output ${document} shows, failed: ${failed}")
        endif()
        check_output("${block}" "${printed}" "${document} (${path})")
        math(EXPR outputs "${outputs} + 1")
      endif()
    endif()
  endwhile()
  if(document STREQUAL "README.md" AND recipes EQUAL 0)
    message(FATAL_ERROR "The README has no recipe")
  endif()
endforeach()
message(STATUS "${checked} snippets match their programs; ${outputs} outputs match what the programs print")
