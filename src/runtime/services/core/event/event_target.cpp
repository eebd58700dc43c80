/*
 * Decides whether an event's target and a listener's target meet, and converts targets to and from
 * the JSON that pages use. One table of kind names serves both directions, so what to_json writes
 * decode_argument reads back. Decoding is strict: a target with a missing or extra member is
 * refused with a text naming the trouble, and no partly filled target gets out.
 */
#include "runtime/services/core/event/event_target.h"

#include "runtime/bridge/json_text.h"

#include <array>
#include <utility>

namespace pavo::runtime::event {
namespace {

    // A kind without a row here could not be decoded, and to_json would write it as "Any" with a
    // label, which decode_argument refuses.
    constexpr std::array<std::pair<TargetKind, std::string_view>, 5> kind_names { {
        { TargetKind::Any, "Any" },
        { TargetKind::AnyLabel, "AnyLabel" },
        { TargetKind::Window, "Window" },
        { TargetKind::Webview, "Webview" },
        { TargetKind::WebviewWindow, "WebviewWindow" },
    } };

    std::string_view kind_name(TargetKind kind)
    {
        for (auto const& [each, name] : kind_names)
            if (each == kind)
                return name;
        return "Any";
    }

    bool is_window(TargetKind kind)
    {
        return kind == TargetKind::Window || kind == TargetKind::WebviewWindow;
    }
    bool is_webview(TargetKind kind)
    {
        return kind == TargetKind::Webview || kind == TargetKind::WebviewWindow;
    }

} // namespace

bool reaches(EventTarget const& sent_to, EventTarget const& listening_on)
{
    // Settled before labels are compared, since Any carries none and would fail that test against
    // a named window.
    if (sent_to.kind == TargetKind::Any || listening_on.kind == TargetKind::Any)
        return true;
    if (sent_to.label != listening_on.label)
        return false;
    if (sent_to.kind == TargetKind::AnyLabel || listening_on.kind == TargetKind::AnyLabel)
        return true;
    // For the label "main", Window and Webview do not meet, as neither test holds for both;
    // WebviewWindow passes both tests, so it meets either.
    return (is_window(sent_to.kind) && is_window(listening_on.kind))
        || (is_webview(sent_to.kind) && is_webview(listening_on.kind));
}

nlohmann::json to_json(EventTarget const& target)
{
    nlohmann::json json { { "kind", kind_name(target.kind) } };
    if (target.kind != TargetKind::Any)
        json["label"] = target.label;
    return json;
}

} // namespace pavo::runtime::event

namespace pavo::runtime::bridge {

template<> std::expected<event::EventTarget, std::string> decode_argument(nlohmann::json const& value)
{
    using event::TargetKind;
    if (!value.is_object())
        return std::unexpected("expected an object with a `kind`, found " + describe_value(value));
    for (auto const& [member, _] : value.items())
        if (member != "kind" && member != "label")
            return std::unexpected("unknown member `" + member + "`, expected `kind` or `label`");

    auto const kind_member = value.find("kind");
    // get_ref below throws on a value that is not a string, so the type is settled here.
    if (kind_member == value.end() || !kind_member->is_string())
        return std::unexpected(std::string(
            "expected `kind` to be one of \"Any\", \"AnyLabel\", \"Window\", \"Webview\", \"WebviewWindow\""));
    event::EventTarget target;
    bool known = false;
    for (auto const& [kind, name] : event::kind_names)
        if (kind_member->get_ref<std::string const&>() == name) {
            target.kind = kind;
            known = true;
        }
    if (!known)
        return std::unexpected("unknown target kind " + to_json_text(*kind_member)
            + ", expected one of \"Any\", \"AnyLabel\", \"Window\", \"Webview\", \"WebviewWindow\"");

    auto const label = value.find("label");
    if (target.kind == TargetKind::Any) {
        // A label on Any is refused rather than dropped, so a page that meant one window does not
        // reach every listener.
        if (label != value.end())
            return std::unexpected(std::string("the target kind \"Any\" takes no `label`"));
        return target;
    }
    if (label == value.end() || !label->is_string())
        return std::unexpected("the target kind \"" + kind_member->get<std::string>() + "\" needs a `label` text");
    target.label = label->get<std::string>();
    return target;
}

} // namespace pavo::runtime::bridge
