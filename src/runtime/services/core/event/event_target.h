#pragma once

#include "runtime/bridge/arguments.h"

#include <nlohmann/json.hpp>

#include <expected>
#include <string>

namespace pavo::runtime::event {

enum class TargetKind { Any, AnyLabel, Window, Webview, WebviewWindow };

// Whom an event is for, or whom a listener hears. Any has no label; the other
// kinds name a window, a web view, or both (a web view window: the window and
// the web view that fills it, which share their label).
struct EventTarget {
    TargetKind kind = TargetKind::Any;
    std::string label;

    bool operator==(EventTarget const&) const = default;
};

// Whether an event sent to `sent_to` reaches a listener of `listening_on`.
// Any on either side reaches everything; AnyLabel reaches every target of that
// label; a window and a web view reach each other only through a web view
// window of the same label.
bool reaches(EventTarget const& sent_to, EventTarget const& listening_on);

// {"kind": "Window", "label": "main"}: the form the page sends and receives.
nlohmann::json to_json(EventTarget const& target);

} // namespace pavo::runtime::event

namespace pavo::runtime::bridge {

// {"kind": "Any"} or {"kind": <labelled kind>, "label": <text>}, nothing else.
template<> std::expected<event::EventTarget, std::string> decode_argument(nlohmann::json const& value);

} // namespace pavo::runtime::bridge
