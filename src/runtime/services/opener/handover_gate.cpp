#include "runtime/services/opener/handover_gate.h"

#include <array>
#include <utility>

namespace pavo::runtime::opener {
namespace {

    // Data of this page, a view of its own documents, or code to run in it:
    // nothing another program could make sense of.
    constexpr std::array<std::string_view, 5> never_outside = { "file", "about", "data", "blob", "javascript" };
    constexpr std::array<std::string_view, 4> web_outside = { "http", "https", "mailto", "tel" };

    template<std::size_t N> bool is_one_of(std::string_view scheme, std::array<std::string_view, N> const& schemes)
    {
        for (auto entry : schemes) {
            if (scheme == entry)
                return true;
        }
        return false;
    }

} // namespace

OutsideKind outside_kind(std::string_view scheme)
{
    // The URL parser gives schemes in lower case: "FILE:" arrives as "file".
    if (is_one_of(scheme, never_outside))
        return OutsideKind::Never;
    if (is_one_of(scheme, web_outside))
        return OutsideKind::Web;
    return OutsideKind::Registered;
}

HandoverGate::HandoverGate(Clock clock)
    : m_clock(std::move(clock))
{
}

Handover HandoverGate::admit(NavigationRequest const& request)
{
    switch (outside_kind(request.target.scheme())) {
    case OutsideKind::Never:
        return Handover::Drop;
    case OutsideKind::Web:
        return request.gesture == Gesture::User ? Handover::Hand : admit_scripted_web(m_clock());
    case OutsideKind::Registered:
        return request.gesture == Gesture::User ? admit_registered(request.input_count) : Handover::Drop;
    }
    return Handover::Drop;
}

Handover HandoverGate::admit_request(std::string_view scheme, UserInputs const& inputs)
{
    auto const now = m_clock();
    auto const input = active_input(inputs, now);
    switch (outside_kind(scheme)) {
    case OutsideKind::Never:
        return Handover::Drop;
    case OutsideKind::Web:
        // One URL per input: a loop started by one click opens one tab, and
        // the rest wait on the allowance like any script's.
        if (input && m_spent_by_request != input) {
            m_spent_by_request = input;
            return Handover::Hand;
        }
        return admit_scripted_web(now);
    case OutsideKind::Registered:
        return input ? admit_registered(input) : Handover::Drop;
    }
    return Handover::Drop;
}

Handover HandoverGate::admit_scripted_web(std::chrono::steady_clock::time_point now)
{
    if (m_last_scripted && now - *m_last_scripted < scripted_interval)
        return Handover::Drop;
    m_last_scripted = now;
    return Handover::Hand;
}

Handover HandoverGate::admit_registered(std::optional<std::uint64_t> input)
{
    if (m_spent_input == input)
        return Handover::Drop;
    m_spent_input = input;
    return Handover::Hand;
}

} // namespace pavo::runtime::opener
