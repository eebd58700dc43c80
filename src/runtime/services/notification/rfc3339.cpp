/*
 * Checks the text from left to right with one shared position, which the helpers move past what
 * they accept, so the order of the calls is the grammar. Numbers are converted only to test their
 * ranges.
 */
#include "runtime/services/notification/rfc3339.h"

#include <cstddef>

namespace pavo::runtime::notification {
namespace {

    // Reads exactly `count` digits at `at`, advancing it.
    bool digits(std::string_view text, std::size_t& at, std::size_t count, int& value)
    {
        // The position never exceeds the size, so this subtraction cannot wrap. After a failure
        // further on it may have moved, so callers must give up.
        if (text.size() - at < count)
            return false;
        value = 0;
        for (std::size_t i = 0; i < count; ++i, ++at) {
            char const c = text[at];
            if (c < '0' || c > '9')
                return false;
            value = value * 10 + (c - '0');
        }
        return true;
    }

    bool literal(std::string_view text, std::size_t& at, char wanted)
    {
        // A mismatch leaves the position alone, which lets the optional '.' be tried.
        if (at >= text.size() || text[at] != wanted)
            return false;
        ++at;
        return true;
    }

    int days_in(int year, int month)
    {
        static constexpr int days[] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
        bool const leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
        // The month must be 1 to 12, as it indexes the table. February has 29 days in 2024 and
        // 2000, 28 in 1900.
        return month == 2 && leap ? 29 : days[month - 1];
    }

} // namespace

bool is_rfc3339_date_time(std::string_view text)
{
    std::size_t at = 0;
    int year, month, day, hour, minute, second;
    if (!digits(text, at, 4, year) || !literal(text, at, '-') || !digits(text, at, 2, month) || !literal(text, at, '-')
        || !digits(text, at, 2, day))
        return false;
    // The month is tested before days_in uses it.
    if (month < 1 || month > 12 || day < 1 || day > days_in(year, month))
        return false;
    if (at >= text.size() || (text[at] != 'T' && text[at] != 't'))
        return false;
    ++at;
    // Second 60 is a leap second.
    if (!digits(text, at, 2, hour) || !literal(text, at, ':') || !digits(text, at, 2, minute) || !literal(text, at, ':')
        || !digits(text, at, 2, second) || hour > 23 || minute > 59 || second > 60)
        return false;
    if (literal(text, at, '.')) {
        std::size_t const first = at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9')
            ++at;
        // A point needs at least one digit after it: "09:30:00.Z" fails.
        if (at == first)
            return false;
    }
    // Nothing may follow the Z.
    if (at < text.size() && (text[at] == 'Z' || text[at] == 'z'))
        return at + 1 == text.size();
    int offset_hour, offset_minute;
    if (at >= text.size() || (text[at] != '+' && text[at] != '-'))
        return false;
    ++at;
    // The last test refuses trailing text, as in "+01:00x".
    return digits(text, at, 2, offset_hour) && literal(text, at, ':') && digits(text, at, 2, offset_minute)
        && offset_hour <= 23 && offset_minute <= 59 && at == text.size();
}

} // namespace pavo::runtime::notification
