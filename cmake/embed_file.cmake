# Script mode: writes INPUT's bytes as a std::string_view named SYMBOL in NAMESPACE.
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hex_length)
math(EXPR size "${hex_length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
file(WRITE "${OUTPUT}"
"// Generated from ${INPUT}; edit that file instead.
#include <string_view>
namespace ${NAMESPACE} {
namespace {
constexpr char data[] = {${bytes} '\\0'};
}
extern const std::string_view ${SYMBOL};
const std::string_view ${SYMBOL}{data, ${size}};
}
")
