# Script mode: writes the configured PAVO_APP_URL (passed hex-encoded, so that
# any byte survives) as the definition of shell::configured_app_url.
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${HEX}")
string(LENGTH "${HEX}" hex_length)
math(EXPR size "${hex_length} / 2")
set(content "// Generated from the build setting PAVO_APP_URL.
#include \"shell/build_settings.h\"
namespace pavo::shell {
namespace {
constexpr char configured[] = {${bytes} '\\0'};
}
std::string_view const configured_app_url{configured, ${size}};
}
")
# Rewrite only on change, so that a reconfigure does not relink the shell.
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" previous)
endif()
if(NOT "${previous}" STREQUAL "${content}")
  file(WRITE "${OUTPUT}" "${content}")
endif()
