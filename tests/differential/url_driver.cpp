// Reads corpus cases as JSON lines on standard input and prints what our URL
// parser makes of each, one JSON line per case, in the shape the comparison
// expects: the URL API's getters, or {"failure": true, "error": name}.
#include "web/url.h"

#include <nlohmann/json.hpp>

#include <iostream>
#include <string>

namespace {

using nlohmann::json;
using pavo::web::Url;

json describe(Url const& url)
{
    return json {
        { "href", url.href() },
        { "origin", url.origin() },
        { "protocol", url.protocol() },
        { "username", url.username() },
        { "password", url.password() },
        { "host", url.host() },
        { "hostname", url.hostname() },
        { "port", url.port() },
        { "pathname", url.pathname() },
        { "search", url.search() },
        { "hash", url.hash() },
    };
}

// Takes the parser's error by name, so the output line tells which error it was and not only that
// parsing failed.
json failure(pavo::web::UrlError error)
{
    return json { { "failure", true }, { "error", std::string(to_string(error)) } };
}

// Setters report nothing here; their effect shows in the getters read afterwards. A name that
// matches no branch leaves the URL as it was parsed.
void apply_setter(Url& url, std::string const& setter, std::string const& value)
{
    if (setter == "protocol")
        url.set_protocol(value);
    else if (setter == "username")
        url.set_username(value);
    else if (setter == "password")
        url.set_password(value);
    else if (setter == "host")
        url.set_host(value);
    else if (setter == "hostname")
        url.set_hostname(value);
    else if (setter == "port")
        url.set_port(value);
    else if (setter == "pathname")
        url.set_pathname(value);
    else if (setter == "search")
        url.set_search(value);
    else if (setter == "hash")
        url.set_hash(value);
}

// Tells three kinds of case apart by their members. A "setter" case is tested first and reads
// "href" and "value"; the others read "input", with or without a base.
json run_case(json const& item)
{
    if (item.contains("setter")) {
        auto url = Url::parse(item.at("href").get<std::string>());
        if (!url)
            return failure(url.error());
        apply_setter(*url, item.at("setter").get<std::string>(), item.at("value").get<std::string>());
        return describe(*url);
    }
    std::string const input = item.at("input").get<std::string>();
    // A null base means the same as an absent one: the input is parsed on its own.
    if (item.contains("base") && !item.at("base").is_null()) {
        // The base is parsed first, and its failure is reported as "base" so that it can't be
        // mistaken for an error in the input.
        auto const base = Url::parse(item.at("base").get<std::string>());
        if (!base)
            return json { { "failure", true }, { "error", "base" } };
        auto url = Url::parse(input, &*base);
        return url ? describe(*url) : failure(url.error());
    }
    auto url = Url::parse(input);
    return url ? describe(*url) : failure(url.error());
}

} // namespace

int main()
{
    std::string line;
    while (std::getline(std::cin, line)) {
        // An empty line is not valid JSON and would make the parse below throw.
        if (line.empty())
            continue;
        json const item = json::parse(line);
        // An indent of -1 keeps each result on one line. The replace handler puts U+FFFD where a
        // string holds invalid UTF-8, on which dump() would throw by default.
        std::cout << run_case(item).dump(-1, ' ', false, json::error_handler_t::replace) << '\n';
    }
    return 0;
}
