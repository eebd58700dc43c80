/*
 * Turns text into a UrlRecord with the URL Standard's state machine, either afresh with an
 * optional base or by changing one part of a given record. The entry points check the length, let
 * prepare_input clean the text and hand it to a Parser, whose run() steps through it, gathers
 * bytes in a buffer and writes finished parts to the record. A state passes a byte on to the next
 * by moving the pointer back before the loop moves it forward. The scheme has to be settled first,
 * as whether it is special decides how slashes, hosts and queries are read.
 */
#include "web/url_parser.h"

#include "web/percent_encoding.h"
#include "web/utf8.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <utility>

namespace pavo::web {

namespace {

    // Stands for the position after the last byte, which the states see as a character of its own
    // so that they can finish a part there.
    constexpr int eof = -1;

    bool is_ascii_alpha(int c)
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    }
    bool is_ascii_digit(int c)
    {
        return c >= '0' && c <= '9';
    }
    // Changes only A to Z, whatever the locale; digits, punctuation and bytes of 0x80 and above
    // come back as they are.
    char ascii_lower(int c)
    {
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }

    // Only `text` is lowered, so `lower` has to be in lower case already or its capitals could not
    // match.
    bool iequals(std::string_view text, std::string_view lower)
    {
        return text.size() == lower.size()
            && std::ranges::equal(text, lower, [](char a, char b) { return ascii_lower(a) == b; });
    }

    // Takes both "C:" and "C|" but nothing longer; Path turns the bar into a colon when it stores
    // such a first segment.
    bool is_windows_drive_letter(std::string_view text)
    {
        return text.size() == 2 && is_ascii_alpha(text[0]) && (text[1] == ':' || text[1] == '|');
    }

    // The form a drive letter has once it is stored as the first segment of a file path, which is
    // where shorten_path and FileSlash look for it.
    bool is_normalized_windows_drive_letter(std::string_view text)
    {
        return text.size() == 2 && is_ascii_alpha(text[0]) && text[1] == ':';
    }

    // The letter must fill a whole segment: "C|/x", "C|?q" and a plain "C|" pass, while "C|x"
    // fails because its third byte carries the name on.
    bool starts_with_windows_drive_letter(std::string_view text)
    {
        if (text.size() < 2 || !is_windows_drive_letter(text.substr(0, 2)))
            return false;
        if (text.size() == 2)
            return true;
        char const third = text[2];
        return third == '/' || third == '\\' || third == '?' || third == '#';
    }

    bool is_single_dot_segment(std::string_view text)
    {
        return text == "." || iequals(text, "%2e");
    }

    // Each of the two dots may be plain or "%2e" in either case, which makes four spellings.
    // Without the encoded ones "/a/%2E%2e/b" would keep its segments instead of becoming "/b".
    bool is_double_dot_segment(std::string_view text)
    {
        return text == ".." || iequals(text, ".%2e") || iequals(text, "%2e.") || iequals(text, "%2e%2e");
    }

    void shorten_path(UrlRecord& url)
    {
        auto& segments = url.path.segments;
        if (url.scheme == "file" && segments.size() == 1 && is_normalized_windows_drive_letter(segments[0]))
            return;
        if (!segments.empty())
            segments.pop_back();
    }

    // Parsing saturates: anything above the largest port is out of range anyway.
    std::uint32_t parse_port_digits(std::string_view digits)
    {
        // The cap of 0x10000 in each round keeps the next product below 655,370, so no number of
        // digits can overflow 32 bits. "0080" gives 80, "65535" gives 65535 and "99999" gives
        // 65536, which Port refuses. The caller must pass digits only.
        std::uint32_t value = 0;
        for (char const c : digits)
            value = std::min<std::uint32_t>(value * 10 + static_cast<std::uint32_t>(c - '0'), 0x10000);
        return value;
    }

    // One run over one input. The text, the record and the base are borrowed, so they must outlive
    // run(). Progress is kept in run()'s locals, apart from m_special, which follows the record's
    // scheme.
    class Parser {
    public:
        Parser(std::string_view input, UrlRecord& url, UrlRecord const* base, std::optional<ParserState> state_override)
            : m_input(input)
            , m_url(url)
            , m_base(base)
            , m_override(state_override)
            , m_special(url.is_special())
        {
        }

        std::expected<void, UrlError> run();

    private:
        // Any index out of range gives eof, so a state may look one byte ahead without a check.
        // The cast keeps bytes of 0x80 and above positive; as a signed char, 0xFF would be equal
        // to eof.
        int at(std::ptrdiff_t index) const
        {
            return index >= 0 && static_cast<std::size_t>(index) < m_input.size()
                ? static_cast<unsigned char>(m_input[static_cast<std::size_t>(index)])
                : eof;
        }
        // The index may be at most the input's size, where the result is empty; beyond that substr
        // throws.
        std::string_view from(std::ptrdiff_t index) const { return m_input.substr(static_cast<std::size_t>(index)); }
        // Looks at the byte after the pointer, not at the pointer's own.
        bool remaining_starts_with(std::ptrdiff_t pointer, char c) const { return at(pointer + 1) == c; }
        bool is_special() const { return m_special; }
        bool is_authority_end(char c) const { return c == '/' || (is_special() && c == '\\') || c == '?' || c == '#'; }
        // The byte at `pointer`, which the state collects, and those after it
        // before the first that `stops` the run: a state that only collects
        // bytes takes such a run at once. It is never empty.
        template<class Stops> std::string_view run_from(std::ptrdiff_t pointer, Stops stops) const
        {
            std::string_view const rest = from(pointer);
            // The search starts one byte on, so the caller must have decided already that the byte
            // at the pointer belongs to the run. At the end of the input substr(1) would throw.
            std::string_view const after = rest.substr(1);
            auto const taken = 1 + static_cast<std::size_t>(std::ranges::find_if(after, stops) - after.begin());
            return rest.substr(0, taken);
        }
        // Signed for use with the pointer. States add the length less one, and the loop's own step
        // then lands on the first byte after the run.
        static std::ptrdiff_t length(std::string_view run) { return static_cast<std::ptrdiff_t>(run.size()); }
        // The scheme decides much of every step, so whether it is special is kept at hand.
        void set_scheme(std::string scheme)
        {
            // Scheme and m_special have to change together. A direct write to url.scheme would
            // leave slashes and hosts judged by the former scheme.
            m_url.scheme = std::move(scheme);
            m_special = is_special_scheme(m_url.scheme);
        }

        std::string_view m_input;
        UrlRecord& m_url;
        // Null without a base. Relative and RelativeSlash read it unchecked because Scheme or
        // NoScheme has tested it on the way there. The overload with an override passes no base,
        // so an override must not start in those two.
        UrlRecord const* m_base;
        // When set, it is the first state, makes run() return once the part is stored, and keeps
        // '?' and '#' from ending a path.
        std::optional<ParserState> m_override;
        bool m_special;
    };

    std::expected<void, UrlError> Parser::run()
    {
        using enum ParserState;
        ParserState state = m_override.value_or(SchemeStart);
        // Holds the part being read. It has to be empty when a new part starts, except for the
        // drive letter that FileHost leaves for Path.
        std::string buffer;
        bool at_sign_seen = false;
        bool inside_brackets = false;
        // Stays set from one '@' to the next, so only the first colon divides name and password:
        // "u:p:q@h" has the name "u" and the password "p:q", before encoding.
        bool password_token_seen = false;
        auto const size = static_cast<std::ptrdiff_t>(m_input.size());
        UrlRecord& url = m_url;

        for (std::ptrdiff_t pointer = 0;; ++pointer) {
            int const c = at(pointer);
            bool const special_slash = c == '/' || (is_special() && c == '\\');
            bool const ends_authority = c == eof || is_authority_end(static_cast<char>(c));

            switch (state) {
            case SchemeStart:
                if (is_ascii_alpha(c)) {
                    buffer.push_back(ascii_lower(c));
                    state = Scheme;
                } else if (!m_override) {
                    // No scheme can begin with this byte, so it is read again as the start of a
                    // relative reference.
                    state = NoScheme;
                    --pointer;
                } else {
                    return std::unexpected(UrlError::RelativeUrlWithoutBase);
                }
                break;

            case Scheme:
                if (is_ascii_alpha(c) || is_ascii_digit(c) || c == '+' || c == '-' || c == '.') {
                    buffer.push_back(ascii_lower(c));
                } else if (c == ':') {
                    if (m_override) {
                        // A URL never moves between special and non-special schemes, and
                        // file cannot carry what it cannot serialize.
                        if (is_special() != is_special_scheme(buffer))
                            return {};
                        // These refusals report success with the record untouched, so a caller
                        // cannot tell them from a change that was made.
                        if ((url.includes_credentials() || url.port) && buffer == "file")
                            return {};
                        if (url.scheme == "file" && url.host && std::holds_alternative<EmptyHost>(*url.host))
                            return {};
                    }
                    set_scheme(std::move(buffer));
                    // A moved-from string has no promised content, so it is emptied before the
                    // next state adds to it.
                    buffer.clear();
                    if (m_override) {
                        // A port kept under the former scheme may be the default of the new one:
                        // 443 is stored under "http" but dropped on the change to "https".
                        if (url.port && url.port == default_port(url.scheme))
                            url.port.reset();
                        return {};
                    }
                    if (url.scheme == "file") {
                        state = File;
                    } else if (is_special() && m_base && m_base->scheme == url.scheme) {
                        state = SpecialRelativeOrAuthority;
                    } else if (is_special()) {
                        state = SpecialAuthoritySlashes;
                    } else if (remaining_starts_with(pointer, '/')) {
                        state = PathOrAuthority;
                        ++pointer;
                    } else {
                        // Neither special nor followed by a slash, as in "mailto:a", so the path
                        // is one text without segments.
                        url.path = UrlPath { .opaque = true, .opaque_text = {}, .segments = {} };
                        state = OpaquePath;
                    }
                } else if (!m_override) {
                    // No colon came, so what looked like a scheme begins a relative reference. The
                    // loop's step turns -1 into 0, and "page.html" is read again from its first
                    // byte.
                    buffer.clear();
                    state = NoScheme;
                    pointer = -1;
                } else {
                    return std::unexpected(UrlError::RelativeUrlWithoutBase);
                }
                break;

            case NoScheme:
                // An opaque path has no segments to resolve against, so such a base accepts only a
                // reference that starts with '#'.
                if (!m_base || (m_base->path.opaque && c != '#'))
                    return std::unexpected(UrlError::RelativeUrlWithoutBase);
                if (m_base->path.opaque) {
                    set_scheme(m_base->scheme);
                    url.path = m_base->path;
                    url.query = m_base->query;
                    url.fragment = std::string();
                    state = Fragment;
                } else {
                    state = m_base->scheme == "file" ? File : Relative;
                    --pointer;
                }
                break;

            case SpecialRelativeOrAuthority:
                if (c == '/' && remaining_starts_with(pointer, '/')) {
                    state = SpecialAuthorityIgnoreSlashes;
                    ++pointer;
                } else {
                    state = Relative;
                    --pointer;
                }
                break;

            case PathOrAuthority:
                if (c == '/') {
                    state = Authority;
                } else {
                    state = Path;
                    --pointer;
                }
                break;

            case Relative:
                // Has to come before the slash test, which depends on the base's scheme.
                // special_slash was worked out before this line and may still reflect an unset
                // scheme, so it is not used here.
                set_scheme(m_base->scheme);
                if (c == '/' || (is_special() && c == '\\')) {
                    state = RelativeSlash;
                } else {
                    // Begins with a copy of the base and then cuts away what the reference
                    // replaces. An empty reference meets eof and keeps all of it; the base's
                    // fragment is not copied.
                    url.username = m_base->username;
                    url.password = m_base->password;
                    url.host = m_base->host;
                    url.port = m_base->port;
                    url.path = m_base->path;
                    url.query = m_base->query;
                    if (c == '?') {
                        url.query = std::string();
                        state = Query;
                    } else if (c == '#') {
                        url.fragment = std::string();
                        state = Fragment;
                    } else if (c != eof) {
                        url.query.reset();
                        // With the base path "/a/b" and the reference "c", the copy loses "b" here
                        // and Path adds "c", giving "/a/c".
                        shorten_path(url);
                        state = Path;
                        --pointer;
                    }
                }
                break;

            case RelativeSlash:
                if (is_special() && special_slash) {
                    state = SpecialAuthorityIgnoreSlashes;
                } else if (c == '/') {
                    state = Authority;
                } else {
                    url.username = m_base->username;
                    url.password = m_base->password;
                    url.host = m_base->host;
                    url.port = m_base->port;
                    state = Path;
                    --pointer;
                }
                break;

            case SpecialAuthoritySlashes:
                state = SpecialAuthorityIgnoreSlashes;
                if (c == '/' && remaining_starts_with(pointer, '/'))
                    ++pointer;
                else
                    --pointer;
                break;

            case SpecialAuthorityIgnoreSlashes:
                if (c != '/' && c != '\\') {
                    state = Authority;
                    --pointer;
                }
                break;

            case Authority:
                if (c == '@') {
                    // Another '@' shows that the previous one was part of the credentials, so it
                    // is put back encoded: "a@b@h" has the name "a%40b" and the host "h".
                    if (at_sign_seen)
                        buffer.insert(0, "%40");
                    at_sign_seen = true;
                    for (char const byte : buffer) {
                        if (byte == ':' && !password_token_seen) {
                            password_token_seen = true;
                            continue;
                        }
                        append_percent_encoded(password_token_seen ? url.password : url.username,
                            static_cast<unsigned char>(byte), EncodeSet::Userinfo);
                    }
                    buffer.clear();
                } else if (ends_authority) {
                    if (at_sign_seen && buffer.empty())
                        return std::unexpected(UrlError::EmptyHost);
                    pointer -= static_cast<std::ptrdiff_t>(buffer.size()) + 1;
                    buffer.clear();
                    state = HostAndPort;
                } else {
                    auto const run
                        = run_from(pointer, [&](char next) { return next == '@' || is_authority_end(next); });
                    buffer += run;
                    pointer += length(run) - 1;
                }
                break;

            case HostAndPort:
            case Hostname:
                // A file URL takes no port, so its host is read by FileHost, where a colon is
                // ordinary host text and an empty host is allowed.
                if (m_override && url.scheme == "file") {
                    --pointer;
                    state = FileHost;
                } else if (c == ':' && !inside_brackets) {
                    if (buffer.empty())
                        return std::unexpected(UrlError::EmptyHost);
                    // A hostname may not bring a port along: "h:80" fails as a whole, before the
                    // host is changed.
                    if (m_override == Hostname)
                        return std::unexpected(UrlError::InvalidDomainCharacter);
                    auto host = parse_host(buffer, is_special() ? HostKind::Special : HostKind::Opaque);
                    if (!host)
                        return std::unexpected(host.error());
                    url.host = std::move(*host);
                    buffer.clear();
                    state = Port;
                } else if (ends_authority) {
                    --pointer;
                    if (is_special() && buffer.empty())
                        return std::unexpected(UrlError::EmptyHost);
                    // Without a host, the credentials or port already in the record would have
                    // nothing to belong to.
                    if (m_override && buffer.empty() && (url.includes_credentials() || url.port))
                        return std::unexpected(UrlError::EmptyHost);
                    auto host = parse_host(buffer, is_special() ? HostKind::Special : HostKind::Opaque);
                    if (!host)
                        return std::unexpected(host.error());
                    url.host = std::move(*host);
                    buffer.clear();
                    state = PathStart;
                    if (m_override)
                        return {};
                } else if (c == '[' || c == ']') {
                    // Colons between brackets belong to an IPv6 address, so in "[::1]:80" only the
                    // last colon starts the port.
                    inside_brackets = c == '[';
                    buffer.push_back(static_cast<char>(c));
                } else {
                    auto const run = run_from(pointer, [&](char next) {
                        return (next == ':' && !inside_brackets) || next == '[' || next == ']'
                            || is_authority_end(next);
                    });
                    buffer += run;
                    pointer += length(run) - 1;
                }
                break;

            case Port:
                if (is_ascii_digit(c)) {
                    buffer.push_back(static_cast<char>(c));
                } else if (ends_authority || m_override) {
                    if (!buffer.empty()) {
                        std::uint32_t const port = parse_port_digits(buffer);
                        if (port > 0xFFFF)
                            return std::unexpected(UrlError::InvalidPort);
                        auto const value = static_cast<std::uint16_t>(port);
                        if (value == default_port(url.scheme))
                            url.port.reset();
                        else
                            url.port = value;
                        buffer.clear();
                        if (m_override)
                            return {};
                    }
                    if (m_override)
                        return std::unexpected(UrlError::InvalidPort);
                    state = PathStart;
                    --pointer;
                } else {
                    return std::unexpected(UrlError::InvalidPort);
                }
                break;

            case File:
                // NoScheme can lead here from a file base with the record's scheme still unset.
                set_scheme("file");
                url.host = EmptyHost {};
                if (c == '/' || c == '\\') {
                    state = FileSlash;
                } else if (m_base && m_base->scheme == "file") {
                    url.host = m_base->host;
                    url.path = m_base->path;
                    url.query = m_base->query;
                    if (c == '?') {
                        url.query = std::string();
                        state = Query;
                    } else if (c == '#') {
                        url.fragment = std::string();
                        state = Fragment;
                    } else if (c != eof) {
                        url.query.reset();
                        if (!starts_with_windows_drive_letter(from(pointer)))
                            shorten_path(url);
                        else
                            url.path.segments.clear();
                        state = Path;
                        --pointer;
                    }
                } else {
                    state = Path;
                    --pointer;
                }
                break;

            case FileSlash:
                if (c == '/' || c == '\\') {
                    state = FileHost;
                } else {
                    if (m_base && m_base->scheme == "file") {
                        url.host = m_base->host;
                        auto const& base_segments = m_base->path.segments;
                        if (!starts_with_windows_drive_letter(from(pointer)) && !m_base->path.opaque
                            && !base_segments.empty() && is_normalized_windows_drive_letter(base_segments[0]))
                            url.path.segments.push_back(base_segments[0]);
                    }
                    state = Path;
                    --pointer;
                }
                break;

            case FileHost:
                if (c == eof || c == '/' || c == '\\' || c == '?' || c == '#') {
                    --pointer;
                    if (!m_override && is_windows_drive_letter(buffer)) {
                        // The drive letter quirk: the buffer goes on to become the first segment.
                        state = Path;
                    } else if (buffer.empty()) {
                        url.host = EmptyHost {};
                        if (m_override)
                            return {};
                        state = PathStart;
                    } else {
                        auto host = parse_host(buffer, HostKind::Special);
                        if (!host)
                            return std::unexpected(host.error());
                        if (*host == Host { DomainHost { "localhost" } })
                            *host = EmptyHost {};
                        url.host = std::move(*host);
                        if (m_override)
                            return {};
                        buffer.clear();
                        state = PathStart;
                    }
                } else {
                    buffer.push_back(static_cast<char>(c));
                }
                break;

            case PathStart:
                if (is_special()) {
                    state = Path;
                    if (c != '/' && c != '\\')
                        --pointer;
                } else if (!m_override && c == '?') {
                    url.query = std::string();
                    state = Query;
                } else if (!m_override && c == '#') {
                    url.fragment = std::string();
                    state = Fragment;
                } else if (c != eof) {
                    state = Path;
                    if (c != '/')
                        --pointer;
                } else if (m_override && !url.host) {
                    url.path.segments.emplace_back();
                }
                break;

            case Path:
                if (c == eof || special_slash || (!m_override && (c == '?' || c == '#'))) {
                    if (is_double_dot_segment(buffer)) {
                        shorten_path(url);
                        // Without a slash after the dots no further segment follows, so an empty
                        // one stands for the trailing slash: "/a/b/.." gives "/a/".
                        if (!special_slash)
                            url.path.segments.emplace_back();
                    } else if (is_single_dot_segment(buffer)) {
                        // Likewise "/a/." gives "/a/", while the dot in "/a/./b" adds nothing.
                        if (!special_slash)
                            url.path.segments.emplace_back();
                    } else {
                        // Only the first segment of a file path can be a drive, so "/C|/x" becomes
                        // "/C:/x" but "/x/C|" keeps its bar.
                        if (url.scheme == "file" && url.path.segments.empty() && is_windows_drive_letter(buffer))
                            buffer[1] = ':';
                        url.path.segments.push_back(std::move(buffer));
                    }
                    // Dot segments are still in the buffer at this point and would otherwise run
                    // into the next segment.
                    buffer.clear();
                    if (c == '?') {
                        url.query = std::string();
                        state = Query;
                    } else if (c == '#') {
                        url.fragment = std::string();
                        state = Fragment;
                    }
                } else {
                    // Under an override '?' and '#' stay in the run and are encoded as path text,
                    // so a new pathname cannot open a query or fragment.
                    auto const run = run_from(pointer, [&](char next) {
                        return next == '/' || (is_special() && next == '\\')
                            || (!m_override && (next == '?' || next == '#'));
                    });
                    append_percent_encoded(buffer, run, EncodeSet::Path);
                    pointer += length(run) - 1;
                }
                break;

            // Dots and slashes have no meaning here, and the text goes straight to opaque_text
            // without passing through the buffer.
            case OpaquePath:
                if (c == '?') {
                    url.query = std::string();
                    state = Query;
                } else if (c == '#') {
                    url.fragment = std::string();
                    state = Fragment;
                } else if (c == ' ') {
                    // A space right before the query or fragment is encoded so that
                    // removing those later cannot leave a trailing space in the path.
                    bool const before_delimiter = at(pointer + 1) == '?' || at(pointer + 1) == '#';
                    url.path.opaque_text += before_delimiter ? "%20" : " ";
                } else if (c != eof) {
                    append_percent_encoded(url.path.opaque_text, static_cast<unsigned char>(c), EncodeSet::C0Control);
                }
                break;

            case Query:
                if ((!m_override && c == '#') || c == eof) {
                    // A setter may start here on a record without a query. The text is appended,
                    // so a caller that means to replace a query has to empty it first.
                    if (!url.query)
                        url.query = std::string();
                    *url.query += percent_encode(buffer, is_special() ? EncodeSet::SpecialQuery : EncodeSet::Query);
                    buffer.clear();
                    if (c == '#') {
                        url.fragment = std::string();
                        state = Fragment;
                    }
                } else {
                    auto const run = run_from(pointer, [&](char next) { return !m_override && next == '#'; });
                    buffer += run;
                    pointer += length(run) - 1;
                }
                break;

            case Fragment:
                // Nothing ends a fragment but the end of the input.
                if (c != eof) {
                    if (!url.fragment)
                        url.fragment = std::string();
                    append_percent_encoded(*url.fragment, from(pointer), EncodeSet::Fragment);
                    // The whole rest has been taken; from here the loop's step reaches the end,
                    // where the run stops.
                    pointer = size - 1;
                }
                break;
            }

            if (pointer >= size)
                break;
        }
        return {};
    }

    bool is_c0_or_space(char c)
    {
        // Where char is signed, bytes of 0x80 and above would be negative without the cast and be
        // trimmed like control bytes.
        return static_cast<unsigned char>(c) <= 0x20;
    }

    bool is_tab_or_newline(char c)
    {
        return c == '\t' || c == '\n' || c == '\r';
    }

    // The parser's view of the input: valid UTF-8 without tabs and newlines.
    // Most URLs are plain ASCII without either, and are then used in place.
    std::string_view prepare_input(std::string_view input, std::string& storage)
    {
        auto const needs_work = [](char c) { return static_cast<unsigned char>(c) >= 0x80 || is_tab_or_newline(c); };
        if (std::ranges::none_of(input, needs_work))
            return input;
        bool const ascii = std::ranges::all_of(input, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        storage = ascii ? std::string(input) : utf8_sanitize(input);
        // Comes after the UTF-8 repair, so that taking out a newline cannot join two broken halves
        // into a valid character. The returned view points into `storage`, which the caller must
        // keep unchanged until parsing ends.
        std::erase_if(storage, is_tab_or_newline);
        return storage;
    }

} // namespace

std::expected<UrlRecord, UrlError> basic_parse(std::string_view input, UrlRecord const* base)
{
    // Measures the raw input, so blanks that are trimmed below count as well.
    if (input.size() > max_url_length)
        return std::unexpected(UrlError::Overflow);
    while (!input.empty() && is_c0_or_space(input.front()))
        input.remove_prefix(1);
    while (!input.empty() && is_c0_or_space(input.back()))
        input.remove_suffix(1);
    std::string storage;
    std::string_view const text = prepare_input(input, storage);
    UrlRecord url;
    auto result = Parser(text, url, base, std::nullopt).run();
    if (!result)
        return std::unexpected(result.error());
    return url;
}

std::expected<void, UrlError> basic_parse(std::string_view input, UrlRecord& url, ParserState state_override)
{
    // Nothing is trimmed for a setter: spaces at either end reach the state as part of the value,
    // while tabs and newlines are still removed.
    if (input.size() > max_url_length)
        return std::unexpected(UrlError::Overflow);
    std::string storage;
    std::string_view const text = prepare_input(input, storage);
    return Parser(text, url, nullptr, state_override).run();
}

} // namespace pavo::web
