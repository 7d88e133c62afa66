# Turns a UTF-8 data file into a C++ source holding it as one string named
# words::NAME. Called at build time:
# cmake -DINPUT=... -DOUTPUT=... -DNAME=... -P embed_text.cmake
file(READ "${INPUT}" content)
string(FIND "${content}" ")__text__\"" clash)
if(NOT clash EQUAL -1)
  message(FATAL_ERROR "${INPUT} contains the raw string delimiter")
endif()
get_filename_component(source "${INPUT}" NAME)
file(WRITE "${OUTPUT}.tmp"
  "// Generated from ${source} at build time; edit that file instead.\n"
  "#include <string_view>\n"
  "namespace words {\n"
  "extern const std::string_view ${NAME};\n"
  "const std::string_view ${NAME} = R\"__text__(${content})__text__\";\n"
  "}  // namespace words\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
