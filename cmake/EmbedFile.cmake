# Embeds a file's bytes in the program as a function returning std::span<const uint8_t>.
#
# Included: defines orbiview_embed_file(TARGET INPUT file FUNCTION name [DEPENDS target...]),
# a static library TARGET whose one generated source defines `std::span<const uint8_t> name()`.
# Run with cmake -P and -DINPUT= -DOUTPUT= -DFUNCTION=: writes that source.

if(CMAKE_SCRIPT_MODE_FILE)
  file(READ "${INPUT}" hex HEX)
  string(LENGTH "${hex}" hexLength)
  if(hexLength EQUAL 0)
    set(body "    return {};")
  else()
    # Sixteen bytes a line, each as 0xNN (CMake's expressions know no {n}: the line is spelled out).
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    string(REPEAT "0x..," 16 line)
    string(REGEX REPLACE "(${line})" "\\1\n        " bytes "${bytes}")
    set(body "    static const uint8_t bytes[] = {\n        ${bytes}\n    };\n    return bytes;")
  endif()
  get_filename_component(inputName "${INPUT}" NAME)
  file(WRITE "${OUTPUT}.tmp"
    "// Generated from ${inputName} at build time; do not edit.\n"
    "#include <cstdint>\n#include <span>\n\n"
    "std::span<const uint8_t> ${FUNCTION}()\n{\n${body}\n}\n")
  file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
  file(REMOVE "${OUTPUT}.tmp")
  return()
endif()

set(ORBIVIEW_EMBED_SCRIPT ${CMAKE_CURRENT_LIST_FILE})

function(orbiview_embed_file target)
  cmake_parse_arguments(E "" "INPUT;FUNCTION" "DEPENDS" ${ARGN})
  set(output ${CMAKE_CURRENT_BINARY_DIR}/${target}.cpp)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${E_INPUT} -DOUTPUT=${output} -DFUNCTION=${E_FUNCTION}
            -P ${ORBIVIEW_EMBED_SCRIPT}
    DEPENDS ${E_INPUT} ${E_DEPENDS} ${ORBIVIEW_EMBED_SCRIPT}
    COMMENT "Embedding ${E_INPUT}"
    VERBATIM)
  add_library(${target} STATIC ${output})
endfunction()
