/*
 * Describes the package by an owned name, a parsed version and three views whose text must outlive
 * the record.
 */
#pragma once

#include "web/semver.h"

#include <string>
#include <string_view>

namespace pavo::config {

struct PackageIdentity {
    std::string name;
    web::Semver version;
    std::string_view authors;
    std::string_view description;
    std::string_view package_name;
};

} // namespace pavo::config
