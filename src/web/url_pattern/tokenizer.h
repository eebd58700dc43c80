#pragma once

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace pavo::web::url_pattern {

enum class TokenType { Open, Close, Regexp, Name, Char, EscapedChar, OtherModifier, Asterisk, End, InvalidChar };

struct Token {
    TokenType type;
    std::size_t index; // byte offset of the token in the input
    std::string_view value;
};

// Strict refuses input that does not tokenize; lenient keeps the offending
// characters as invalid-char tokens, for the constructor-string parser, which
// hands each component to the strict path afterwards.
enum class TokenizePolicy { Strict, Lenient };

std::expected<std::vector<Token>, std::string> tokenize(std::string_view input, TokenizePolicy policy);

} // namespace pavo::web::url_pattern
