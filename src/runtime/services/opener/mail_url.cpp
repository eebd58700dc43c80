/*
 * Splits the query of a mailto: URL at each '&', judges every field by its decoded name, and joins
 * the rest again in their old order. The URL is rebuilt only when a field was dropped; otherwise
 * its own text is returned.
 */
#include "runtime/services/opener/mail_url.h"

#include "web/percent_encoding.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace pavo::runtime::opener {
namespace {

    bool names_an_attachment(std::string_view field)
    {
        // Decoding comes before lowering, so "%41ttach=x" becomes "Attach" and then "attach"; a
        // field without '=' is all name.
        std::string name = web::percent_decode(field.substr(0, field.find('=')));
        std::ranges::transform(name, name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return name == "attach" || name == "attachment";
    }

} // namespace

std::string without_attachments(web::Url const& url)
{
    if (url.scheme() != "mailto" || url.search().empty())
        return url.href();
    std::string const search = url.search();
    std::string_view const query = std::string_view(search).substr(1);
    std::string kept;
    bool dropped = false;
    bool first = true;
    std::size_t start = 0;
    // The <= lets "a=1&" yield a last empty field, which keeps its '&'.
    while (start <= query.size()) {
        std::size_t end = query.find('&', start);
        if (end == std::string_view::npos)
            end = query.size();
        auto const field = query.substr(start, end - start);
        if (names_an_attachment(field)) {
            dropped = true;
        } else {
            if (!first)
                kept += '&';
            kept += field;
            first = false;
        }
        start = end + 1;
    }
    if (!dropped)
        return url.href();
    web::Url stripped = url;
    stripped.set_search(kept);
    return stripped.href();
}

} // namespace pavo::runtime::opener
