#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pavo::runtime::single_instance {

// What a second launch tells the running instance.
struct Handover {
    std::string working_directory;
    std::vector<std::string> arguments; // program path first
    bool operator==(Handover const&) const = default;
};

// The wire form other builds of the shell speak: the directory, two zero bytes,
// then the arguments with one zero byte between each, and nothing after. Both
// parts are expected to be valid UTF-8 already (see make_handover).
std::string encode_handover(Handover const& handover);

// The reverse. Without a pair of zero bytes the message carries an empty
// directory and one empty argument. Empty when the bytes are not valid UTF-8.
std::optional<Handover> decode_handover(std::string_view message);

// The handover this launch sends: a directory that is not valid UTF-8 is sent
// empty, and an argument that is not is repaired with U+FFFD, because the
// receiver drops a message that is not UTF-8 as a whole.
Handover make_handover(std::string_view working_directory, std::span<std::string const> arguments);

} // namespace pavo::runtime::single_instance
