/*
 * Pairs a download with the latest remembered navigation to the same address, fragment aside, and
 * admits it only if that navigation came from a user input other than the last one spent.
 */
#include "runtime/downloads/download_leads.h"

#include <algorithm>

namespace pavo::runtime::downloads {
namespace {

    // The engine may or may not keep the fragment on the download's request.
    std::string_view without_fragment(std::string_view url)
    {
        return url.substr(0, url.find('#'));
    }

} // namespace

void DownloadLeads::navigated(
    std::string_view url, Gesture gesture, UserInputs const& inputs, std::chrono::steady_clock::time_point now)
{
    auto const input = gesture == Gesture::User ? active_input(inputs, now) : std::nullopt;
    m_leads.push_back(Lead { std::string(without_fragment(url)), input });
    if (m_leads.size() > remembered)
        m_leads.pop_front();
}

bool DownloadLeads::admit(std::string_view url)
{
    auto const target = without_fragment(url);
    auto const lead = std::ranges::find(m_leads.rbegin(), m_leads.rend(), target, &Lead::url);
    if (lead == m_leads.rend())
        return false;
    auto const input = lead->input;
    // The lead goes even when the answer is no, so one navigation answers for one download at
    // most. base() points one past the reverse iterator's element, hence the std::next.
    m_leads.erase(std::next(lead).base());
    if (!input || input == m_spent)
        return false;
    m_spent = input;
    return true;
}

} // namespace pavo::runtime::downloads
