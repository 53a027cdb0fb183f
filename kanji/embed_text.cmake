# Writes INPUT's bytes into OUTPUT as a C++ array behind the function NAME,
# which gives them as a std::string_view.
get_filename_component(input_name ${INPUT} NAME)
file(READ ${INPUT} hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n" bytes "${bytes}")
file(WRITE ${OUTPUT}.new
  "// Made from ${input_name} by embed_text.cmake; edit that file instead.\n"
  "#include <string_view>\n"
  "namespace moxelu::kanji {\n"
  "namespace {\nconstexpr unsigned char kText[] = {\n${bytes}0};\n}\n"
  "std::string_view ${NAME}() { return {reinterpret_cast<const char*>(kText), sizeof kText - 1}; }\n"
  "}  // namespace moxelu::kanji\n")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
