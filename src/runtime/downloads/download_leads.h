#pragma once

#include "runtime/navigation.h"
#include "runtime/user_input.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace pavo::runtime::downloads {

// Tells a download the user asked for from one a page started on its own. A
// server's attachment, an <a download>, a blob: or data: link: each becomes a
// download only after a navigation of the view, so the view notes, for every
// navigation it lets go ahead, whether a fresh user input led to it (the
// engine's gesture flag and an input within the activation time, so that
// neither a frame's address nor a script's flag-carrying callback passes).
// The download is saved only when it follows such a navigation, and each
// input saves one file: a click does not fill the download folder.
class DownloadLeads {
public:
    // How many of the latest navigations are remembered: a download starts
    // soon after its navigation, whatever else the page loads meanwhile.
    static constexpr std::size_t remembered = 64;

    // A navigation of `url` the view let go ahead (to load or to download).
    void navigated(std::string_view url, Gesture gesture, UserInputs const& inputs,
        std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now());

    // Whether a download of `url` may be saved; a yes spends the input.
    bool admit(std::string_view url);

private:
    struct Lead {
        std::string url;
        std::optional<std::uint64_t> input;
    };
    std::deque<Lead> m_leads;
    std::optional<std::uint64_t> m_spent;
};

} // namespace pavo::runtime::downloads
