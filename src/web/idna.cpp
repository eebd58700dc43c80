#include "web/idna.h"

#include "web/host.h"

#include <unicode/uidna.h>

#include <algorithm>
#include <memory>

namespace pavo::web {

namespace {

    struct IdnaCloser {
        void operator()(UIDNA* idna) const { uidna_close(idna); }
    };

    // The hyphen and DNS length checks are off in the non-strict mode, but ICU
    // has no switch for them, so their error bits are ignored instead.
    constexpr std::uint32_t ignored_errors = UIDNA_ERROR_LEADING_HYPHEN | UIDNA_ERROR_TRAILING_HYPHEN
        | UIDNA_ERROR_HYPHEN_3_4 | UIDNA_ERROR_EMPTY_LABEL | UIDNA_ERROR_LABEL_TOO_LONG
        | UIDNA_ERROR_DOMAIN_NAME_TOO_LONG;

    UIDNA const* shared_idna()
    {
        // The ICU object is immutable after opening and safe to share across threads.
        static std::unique_ptr<UIDNA, IdnaCloser> const idna = [] {
            UErrorCode status = U_ZERO_ERROR;
            UIDNA* opened
                = uidna_openUTS46(UIDNA_NONTRANSITIONAL_TO_ASCII | UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ, &status);
            return std::unique_ptr<UIDNA, IdnaCloser>(U_SUCCESS(status) ? opened : nullptr);
        }();
        return idna.get();
    }

    bool is_ascii(std::string_view text)
    {
        return std::ranges::all_of(text, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    }

    std::expected<std::string, UrlError> uts46_to_ascii(std::string_view domain)
    {
        UIDNA const* idna = shared_idna();
        if (idna == nullptr || domain.size() > static_cast<std::size_t>(INT32_MAX / 4))
            return std::unexpected(UrlError::IdnaError);
        auto const length = static_cast<std::int32_t>(domain.size());
        // Mapping can lengthen a name (ß to ss, ligatures); a first guess usually fits.
        std::string out(domain.size() * 2 + 64, '\0');
        for (int attempt = 0; attempt < 2; ++attempt) {
            UErrorCode status = U_ZERO_ERROR;
            UIDNAInfo info = UIDNA_INFO_INITIALIZER;
            std::int32_t const written = uidna_nameToASCII_UTF8(
                idna, domain.data(), length, out.data(), static_cast<std::int32_t>(out.size()), &info, &status);
            if (status == U_BUFFER_OVERFLOW_ERROR && attempt == 0) {
                out.assign(static_cast<std::size_t>(written), '\0');
                continue;
            }
            if (U_FAILURE(status) || (info.errors & ~ignored_errors) != 0)
                return std::unexpected(UrlError::IdnaError);
            out.resize(static_cast<std::size_t>(written));
            return out;
        }
        return std::unexpected(UrlError::IdnaError);
    }

} // namespace

std::expected<std::string, UrlError> domain_to_ascii(std::string_view domain)
{
    // An ASCII domain is only lower-cased, even with "xn--" labels: UTS #46
    // would reject invalid Punycode there, which browsers no longer do.
    std::string result;
    if (is_ascii(domain)) {
        result.assign(domain);
        for (char& c : result) {
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        }
    } else {
        auto converted = uts46_to_ascii(domain);
        if (!converted)
            return converted;
        result = std::move(*converted);
    }
    if (result.empty())
        return std::unexpected(UrlError::IdnaError);
    if (std::ranges::any_of(
            result, [](char c) { return is_forbidden_domain_code_point(static_cast<unsigned char>(c)); }))
        return std::unexpected(UrlError::InvalidDomainCharacter);
    return result;
}

} // namespace pavo::web
