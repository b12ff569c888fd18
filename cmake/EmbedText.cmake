# Turns a text file into a C++ source that defines one function returning
# it as std::string_view. Run as a script:
#   cmake -DINPUT=in.txt -DOUTPUT=out.cpp -DHEADER=dir/x.h -DFUNCTION=Name -P EmbedText.cmake
# The bytes become a character array, so no character of the text needs escaping.
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hex_length)
math(EXPR size "${hex_length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
# A line of source per line of text.
string(REPLACE "'\\x0a'," "'\\x0a',\n    " bytes "${bytes}")
get_filename_component(input_name "${INPUT}" NAME)
file(WRITE "${OUTPUT}.tmp"
"// Generated from ${input_name}; edit that file instead.
#include \"${HEADER}\"

namespace v2 {

namespace {
constexpr char kText[${size} + 1] = {
    ${bytes}'\\0'};
}  // namespace

std::string_view ${FUNCTION}() { return std::string_view(kText, ${size}); }

}  // namespace v2
")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
