# Turns a form-description file into a header holding its text as one constant:
#   cmake -DINPUT=Form.layout -DOUTPUT=FormLayout.h -DNAME=FormLayout -P EmbedLayout.cmake
file(READ "${INPUT}" text)
string(FIND "${text}" ")KESR_LAYOUT\"" clash)
if(NOT clash EQUAL -1)
  message(FATAL_ERROR "${INPUT} contains the raw-string delimiter )KESR_LAYOUT\"")
endif()
get_filename_component(source_name "${INPUT}" NAME)
file(WRITE "${OUTPUT}.tmp" "// Generated from ${source_name}; edit that file instead.\n#pragma once\ninline constexpr char ${NAME}[] = R\"KESR_LAYOUT(${text})KESR_LAYOUT\";\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
