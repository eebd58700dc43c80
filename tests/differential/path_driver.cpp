// Reads path cases as JSON lines on standard input ({"fn": name, "args": [...]})
// and prints our result of each as one JSON line, in the order read.
#include "runtime/services/core/path/posix_path.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <iostream>
#include <string>

namespace {

using nlohmann::json;
namespace path = pavo::runtime::path;

std::vector<std::string> strings(json const& args)
{
    return args.get<std::vector<std::string>>();
}

json run(std::string const& fn, json const& args)
{
    if (fn == "normalize")
        return path::normalize(args.at(0).get<std::string>());
    if (fn == "join")
        return path::join(strings(args));
    if (fn == "resolve")
        return path::resolve(strings(args), std::filesystem::current_path().string());
    if (fn == "dirname")
        return path::dirname(args.at(0).get<std::string>());
    if (fn == "basename")
        return path::basename(args.at(0).get<std::string>(), args.size() > 1 ? args.at(1).get<std::string>() : "");
    if (fn == "extname")
        return path::extname(args.at(0).get<std::string>());
    if (fn == "isAbsolute")
        return path::is_absolute(args.at(0).get<std::string>());
    return { { "unknown", fn } };
}

} // namespace

int main()
{
    std::string line;
    while (std::getline(std::cin, line)) {
        auto const item = json::parse(line);
        std::cout << json { { "result", run(item.at("fn").get<std::string>(), item.at("args")) } }.dump() << '\n';
    }
    return 0;
}
