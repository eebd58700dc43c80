#include "shell/handover_gate.h"

#include <array>
#include <utility>

namespace pavo::shell {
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

Handover HandoverGate::admit(runtime::NavigationRequest const& request)
{
    switch (outside_kind(request.target.scheme())) {
    case OutsideKind::Never:
        return Handover::Drop;
    case OutsideKind::Web:
        return request.gesture == runtime::Gesture::User ? Handover::Hand : admit_scripted_web();
    case OutsideKind::Registered:
        return admit_registered(request);
    }
    return Handover::Drop;
}

Handover HandoverGate::admit_scripted_web()
{
    auto const now = m_clock();
    if (m_last_scripted && now - *m_last_scripted < scripted_interval)
        return Handover::Drop;
    m_last_scripted = now;
    return Handover::Hand;
}

Handover HandoverGate::admit_registered(runtime::NavigationRequest const& request)
{
    if (request.gesture != runtime::Gesture::User || m_spent_input == request.input_count)
        return Handover::Drop;
    m_spent_input = request.input_count;
    return Handover::Hand;
}

} // namespace pavo::shell
