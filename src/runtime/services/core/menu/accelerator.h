#pragma once

#include "runtime/menu.h"
#include "runtime/result.h"

#include <string_view>

namespace pavo::runtime::menu {

// Reads an accelerator as pages write it: modifiers, then one key, joined by
// "+" ("CmdOrCtrl+Shift+K", "Alt+F4", "Ctrl+Plus"). Names are case-blind.
// CmdOrCtrl (or CommandOrControl) is Control here, where menus use Control
// as macOS uses Command; Cmd, Command, Super and Meta are the Super key.
Result<Accelerator> parse_accelerator(std::string_view text);

} // namespace pavo::runtime::menu
