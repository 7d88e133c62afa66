# Turns the word table's data file into a C++ source holding it as one string.
# Called at build time: cmake -DINPUT=... -DOUTPUT=... -P embed_words.cmake
file(READ "${INPUT}" content)
string(FIND "${content}" ")__words__\"" clash)
if(NOT clash EQUAL -1)
  message(FATAL_ERROR "${INPUT} contains the raw string delimiter")
endif()
file(WRITE "${OUTPUT}.tmp"
  "// Generated from word_table.tsv at build time; edit that file instead.\n"
  "#include <string_view>\n"
  "namespace words {\n"
  "extern const std::string_view kWordTableData;\n"
  "const std::string_view kWordTableData = R\"__words__(${content})__words__\";\n"
  "}  // namespace words\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
