#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pavo::runtime {

// The most characters (Unicode code points) of a notification's title and
// body that reach the desktop. A server shows a few lines at most; a longer
// text only costs memory and bus traffic on both sides.
inline constexpr std::size_t max_notification_title_chars = 256;
inline constexpr std::size_t max_notification_body_chars = 4096;

// The ellipsis that ends a text cut to its bound.
inline constexpr std::string_view ellipsis = "\u2026";

// A page's text as a notification server may take it: NULs removed (the bus
// cannot carry them, and a C string would end at the first one, dropping the
// rest unseen), any byte that is not UTF-8 replaced by U+FFFD, and a text of
// more than `max_chars` characters cut to `max_chars - 1` of them followed by
// the ellipsis. The cut falls between characters, never inside one.
std::string bounded_plain_text(std::string_view text, std::size_t max_chars);

// Plain text written for a server that reads the body as markup: `&`, `<` and
// `>` become entities, so that the user reads the characters the page wrote
// and nothing in them becomes a link, an image or a tag.
std::string escape_markup(std::string_view text);

} // namespace pavo::runtime
