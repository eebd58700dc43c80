#pragma once

#include "runtime/app.h"
#include "runtime/bridge/command.h"
#include "runtime/window.h"

#include <string>
#include <string_view>

namespace pavo::runtime::core {

// The window a window or web view command names by its `label` argument,
// "main" when the page gives none. Each web view of this shell fills a window
// and carries its label, so the web view commands find theirs the same way.
inline Result<Window*> labelled_window(bridge::Call const& call, std::string_view not_found)
{
    auto label = call.optional<std::string>("label");
    if (!label)
        return std::unexpected(label.error());
    Window* window = call.app().window(label->value_or("main"));
    if (!window)
        return fail(std::string(not_found));
    return window;
}

} // namespace pavo::runtime::core
