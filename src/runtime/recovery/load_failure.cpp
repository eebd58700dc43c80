/*
 * Decides whether a failed load calls for the unreachable page, and tracks that page in two steps:
 * showing notes the address, and the next commit makes it the one shown.
 */
#include "runtime/recovery/load_failure.h"

#include "web/url.h"

#include <utility>

namespace pavo::runtime::recovery {

bool shows_unreachable_page(std::string_view failing_url, LoadFailure failure, LoadStage stage)
{
    if (failure != LoadFailure::Unreachable || stage != LoadStage::BeforeCommit)
        return false;
    auto const url = web::Url::parse(failing_url);
    return url && (url->scheme() == "http" || url->scheme() == "https");
}

void UnreachablePage::showing(std::string failed_url)
{
    m_loading_for = std::move(failed_url);
}

// The exchange empties m_loading_for, so a further commit without a new showing clears
// m_shown_for.
void UnreachablePage::committed()
{
    // The page's own commit, or any other document's, which replaces it.
    m_shown_for = std::exchange(m_loading_for, std::nullopt);
}

} // namespace pavo::runtime::recovery
