# Writes OUTPUT, a header holding the bytes of INPUT as the character array
# NAME in NAMESPACE, so that a page's style and script stay files of their
# own and the program still writes a self-contained page. Every byte escaped:
# no quote, backslash or delimiter in the file can end the string.
#   cmake -DINPUT=page.css -DOUTPUT=page_css.hpp -DNAME=page_css -DNAMESPACE=conformance::detail -P embed.cmake
file(READ "${INPUT}" bytes HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" bytes "${bytes}")
# Sixteen to a line (CMake's expressions have no {16}).
string(REPEAT "\\\\x[0-9a-f][0-9a-f]" 16 line)
string(REGEX REPLACE "(${line})" "\\1\"\n  \"" bytes "${bytes}")
get_filename_component(source "${INPUT}" NAME)
set(text "// Made from ${source} by embed.cmake when building; edit ${source}.\n#pragma once\n\nnamespace ${NAMESPACE} {\ninline constexpr char ${NAME}[] =\n  \"${bytes}\";\n}  // namespace ${NAMESPACE}\n")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
  if(old STREQUAL text)
    return()
  endif()
endif()
file(WRITE "${OUTPUT}" "${text}")
