/*
 * Decodes the text a page posts into a Request, first with a narrow scanner over the raw
 * characters and, when that declines, with a full JSON reading that also words the errors. Both
 * yield the same MessageFields, to which decode_message adds the page's address and the caller's
 * labels and document. The full reading goes in stages: a byte-array payload is cut out of the
 * text, the rest is parsed, repeats are judged, then the members are located, checked and moved
 * out. A separate prefix reader recovers the two callback numbers without decoding the rest.
 */
#include "runtime/bridge/message_request.h"

#include "runtime/bridge/errors.h"
#include "runtime/bridge/header_values.h"
#include "runtime/bridge/json_text.h"
#include "web/url_error.h"

#include <array>
#include <optional>
#include <utility>

namespace pavo::runtime::bridge {
namespace {

    using Json = nlohmann::json;

    // std::unexpected converts to the error side of whichever std::expected the caller returns, so
    // one helper serves readers with different value types.
    std::unexpected<std::string> invalid(std::string_view reason)
    {
        return std::unexpected(errors::invalid_message(reason));
    }

    std::expected<std::uint32_t, std::string> callback_id(Json const& value, std::string_view name)
    {
        // The value is fetched as 64 bits and compared before it is narrowed: 4294967296 would
        // turn into 0 if it were cast first. A negative number, or one written 7.0, is not held as
        // unsigned and so ends in the error below.
        if (value.is_number_unsigned() && value.get<std::uint64_t>() <= UINT32_MAX)
            return static_cast<std::uint32_t>(value.get<std::uint64_t>());
        return invalid("\"" + std::string(name) + "\" is not a callback identifier");
    }

    // Expects the caller to have checked that `options` is an object. An object without "headers"
    // gives an empty list; the first unknown name or wrong type ends the reading and drops the
    // headers gathered so far.
    std::expected<std::vector<Header>, std::string> headers_from(Json const& options)
    {
        std::vector<Header> headers;
        for (auto const& [name, value] : options.items()) {
            if (name == "customProtocolIpcBlocked") {
                // Only the type is checked: true and false lead to the same result, and the value
                // is not handed on.
                if (!value.is_boolean())
                    return invalid("\"options.customProtocolIpcBlocked\" is not a boolean");
            } else if (name == "headers") {
                if (!value.is_object())
                    return invalid("\"options.headers\" is not an object");
                for (auto const& [header_name, header_value] : value.items()) {
                    // A value such as 5 has to be turned away here, because get<std::string>()
                    // throws on anything but a string.
                    if (!header_value.is_string())
                        return invalid("the value of header \"" + header_name + "\" is not a string");
                    headers.push_back(Header { header_name, header_value.get<std::string>() });
                }
            } else {
                return invalid("unknown member \"options." + name + "\"");
            }
        }
        return headers;
    }

    // Serves the payloads that take_out_byte_payload left in the message, such as one whose key is
    // spelled with an escape, or one holding 256, for which it words the error.
    std::expected<Bytes, std::string> bytes_from(Json const& payload)
    {
        if (!payload.is_array())
            return invalid("a \"bytes\" payload is not an array");
        Bytes bytes;
        bytes.reserve(payload.size());
        for (auto const& item : payload) {
            // The type test comes first, since 1.0 is held as a double and -1 as a signed integer.
            // Only then is the 64-bit value compared, so that 256 is refused rather than stored as
            // 0.
            if (!item.is_number_unsigned() || item.get<std::uint64_t>() > 255)
                return invalid("a \"bytes\" payload holds something other than numbers from 0 to 255");
            bytes.push_back(static_cast<std::uint8_t>(item.get<std::uint64_t>()));
        }
        return bytes;
    }

    // A value of another type simply compares as unequal. get_ref would throw on it, so the type
    // test has to stay on the left.
    bool is_text(Json const& value, std::string_view text)
    {
        return value.is_string() && value.get_ref<std::string const&>() == text;
    }

    // The four characters JSON allows between tokens. std::isspace also accepts vertical tab and
    // form feed, which would let the scanners here step over text that is not JSON.
    bool is_space(char c)
    {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r';
    }

    bool is_digit(char c)
    {
        return c >= '0' && c <= '9';
    }

    // Gives text.size() when only space is left, so callers compare the result with the size
    // before they index.
    std::size_t skip_spaces(std::string_view text, std::size_t at)
    {
        while (at < text.size() && is_space(text[at]))
            ++at;
        return at;
    }

    // Where the string opening at `at` ends (past its closing quote), if it does.
    std::optional<std::size_t> string_end(std::string_view text, std::size_t at)
    {
        for (std::size_t i = at + 1; i < text.size(); ++i) {
            if (text[i] == '\\')
                ++i;
            else if (text[i] == '"')
                return i + 1;
        }
        return std::nullopt;
    }

    // The JSON array opening at `at` when it holds only integers from 0 to 255,
    // written as JSON writes them (no sign, fraction, exponent or leading zero),
    // and where it ends. Anything else is left to the JSON reader.
    std::optional<std::pair<Bytes, std::size_t>> byte_array(std::string_view text, std::size_t at)
    {
        Bytes bytes;
        // Each number takes at least a digit and a comma or bracket, so half the remaining text is
        // enough: "[1,2]" has five characters and gets room for two. No later push reallocates, at
        // the price of also counting the text behind the array.
        bytes.reserve((text.size() - at) / 2);
        std::size_t i = skip_spaces(text, at + 1);
        // An empty array is settled here, as the loop below starts by demanding a digit. That same
        // demand refuses a trailing comma, as in "[1,]".
        if (i < text.size() && text[i] == ']')
            return std::pair { std::move(bytes), i + 1 };
        for (;;) {
            if (i >= text.size() || !is_digit(text[i]))
                return std::nullopt;
            unsigned value = static_cast<unsigned>(text[i++] - '0');
            // A first digit of 0 ends the number at once, so in "[05]" the 5 stands where a comma
            // or bracket is due and the array is declined. For 256 the value goes 2, 25, 256 and
            // stops, which also keeps a long run of digits from overflowing.
            while (value != 0 && i < text.size() && is_digit(text[i])) {
                value = value * 10 + static_cast<unsigned>(text[i++] - '0');
                if (value > 255)
                    return std::nullopt;
            }
            bytes.push_back(static_cast<std::uint8_t>(value));
            i = skip_spaces(text, i);
            if (i < text.size() && text[i] == ']')
                return std::pair { std::move(bytes), i + 1 };
            if (i >= text.size() || text[i] != ',')
                return std::nullopt;
            i = skip_spaces(text, i + 1);
        }
    }

    // A message whose top-level "payload" is an array of byte values, with
    // that array taken out: the message's text with an empty array in its
    // place, and the bytes.
    struct BytesTakenOut {
        std::string text;
        Bytes bytes;
    };

    // A mebibyte of bytes is a million numbers in the message. Read as JSON
    // values they cost a hundred times what the bytes do, so the array is read
    // here and only the rest of the message by the JSON reader, which still
    // judges the whole (an empty array stands where a valid array stood).
    // Nothing when the message has no such array.
    std::optional<BytesTakenOut> take_out_byte_payload(std::string_view text)
    {
        constexpr std::string_view payload_key = "\"payload\"";
        // Counts the brackets open around the scan position. At 1 the scan is directly inside the
        // message's own object, so a "payload" nested in "options" is passed over.
        std::size_t depth = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            char const c = text[i];
            if (c == '{' || c == '[') {
                ++depth;
            } else if (c == '}' || c == ']') {
                // A closing bracket with none open cannot be JSON. Returning at once also means
                // the wrapped count is not used.
                if (depth-- == 0)
                    return std::nullopt;
            } else if (c == '"') {
                auto const end = string_end(text, i);
                if (!end)
                    return std::nullopt;
                std::size_t const value = skip_spaces(text, *end);
                // The colon tells the key from a value: in {"cmd":"payload"} the same text is
                // followed by a brace. The comparison is on raw characters with their quotes, so a
                // key spelled with an escape is left to the JSON reader.
                bool const is_payload_key = depth == 1 && text.substr(i, *end - i) == payload_key && value < text.size()
                    && text[value] == ':';
                if (is_payload_key) {
                    std::size_t const array = skip_spaces(text, value + 1);
                    if (array >= text.size() || text[array] != '[')
                        return std::nullopt;
                    auto found = byte_array(text, array);
                    if (!found)
                        return std::nullopt;
                    // The text around the array is kept as it stands: {"payload":[1,2],"cmd":"x"}
                    // becomes {"payload":[],"cmd":"x"}. A second "payload" further on stays in it,
                    // so the JSON reader can still note the repeat.
                    std::string rest(text.substr(0, array));
                    rest += "[]";
                    rest += text.substr(found->second);
                    return BytesTakenOut { std::move(rest), std::move(found->first) };
                }
                // The loop's own increment then lands just past the closing quote, so brackets
                // inside strings are not counted.
                i = *end - 1;
            }
        }
        return std::nullopt;
    }

    // Where each member of the message is, once found.
    struct Members {
        // These point into the parsed message and hold only while it lives. Null means the member
        // is absent; a member given as JSON null still has a pointer and counts as present.
        Json* cmd = nullptr;
        Json* callback = nullptr;
        Json* error = nullptr;
        Json* payload = nullptr;
        Json* invoke_key = nullptr;
        Json* options = nullptr;
        Json* payload_kind = nullptr;

        // Gives the address of the pointer to fill, which lets read_message handle every member
        // with one assignment. Null tells it that the name is unknown.
        Json** slot(std::string_view name)
        {
            if (name == "cmd")
                return &cmd;
            if (name == "callback")
                return &callback;
            if (name == "error")
                return &error;
            if (name == "payload")
                return &payload;
            if (name == "invokeKey")
                return &invoke_key;
            if (name == "options")
                return &options;
            if (name == "payloadKind")
                return &payload_kind;
            return nullptr;
        }

        // The first required member that is not there, in the order the
        // message lists them.
        std::optional<std::string_view> first_missing() const
        {
            // "options" and "payloadKind" are left out because a message may do without them:
            // read_message then takes no headers and a "json" payload.
            std::pair<Json const*, std::string_view> const required[] {
                { cmd, "cmd" },
                { callback, "callback" },
                { error, "error" },
                { payload, "payload" },
                { invoke_key, "invokeKey" },
            };
            for (auto const& [member, name] : required)
                if (member == nullptr)
                    return name;
            return std::nullopt;
        }
    };

    // Where a JSON string with nothing to unescape ends, and its text, from
    // the quote at `at`: no escape, control or non-ASCII byte in it.
    std::optional<std::pair<std::string_view, std::size_t>> plain_string(std::string_view text, std::size_t at)
    {
        if (at >= text.size() || text[at] != '"')
            return std::nullopt;
        for (std::size_t i = at + 1; i < text.size(); ++i) {
            auto const c = static_cast<unsigned char>(text[i]);
            // The view leaves out both quotes while the end lies past the closing one: in {"cmd":
            // with `at` 1, the text has three characters and the end is 6. The view points into
            // `text` and lasts no longer than it.
            if (c == '"')
                return std::pair { text.substr(at + 1, i - at - 1), i + 1 };
            if (c == '\\' || c < 0x20 || c >= 0x80)
                return std::nullopt;
        }
        return std::nullopt;
    }

    // A callback identifier written as JSON writes an integer from 0 to 2^32 - 1.
    std::optional<std::pair<std::uint32_t, std::size_t>> plain_id(std::string_view text, std::size_t at)
    {
        std::uint64_t value = 0;
        std::size_t i = at;
        // Eleven digits are enough to tell: 4294967295 has ten, and a number of eleven without a
        // leading zero is larger and refused below. The cap keeps a long run of digits from
        // wrapping the 64-bit value round to a small one.
        while (i < text.size() && is_digit(text[i]) && i - at < 11)
            value = value * 10 + static_cast<std::uint64_t>(text[i++] - '0');
        // A lone 0 is a valid identifier, while 07 is not JSON. For 1.5 the digits end at the
        // point, and read_common_message then declines because neither a comma nor a brace
        // follows.
        bool const leading_zero = i - at > 1 && text[at] == '0';
        if (i == at || leading_zero || value > UINT32_MAX)
            return std::nullopt;
        return std::pair { static_cast<std::uint32_t>(value), i };
    }

    // Where the JSON value at `at` ends, if its brackets and strings close;
    // whether it is valid JSON is for the reader of that text to say.
    std::optional<std::size_t> value_end(std::string_view text, std::size_t at)
    {
        if (at >= text.size())
            return std::nullopt;
        if (text[at] == '"')
            return string_end(text, at);
        // A number or bare word runs to the next space, comma or closing bracket. If that leaves
        // it empty, as when a comma stands directly after the colon, there is no value.
        if (text[at] != '{' && text[at] != '[') {
            std::size_t i = at;
            while (i < text.size() && !is_space(text[i]) && text[i] != ',' && text[i] != '}' && text[i] != ']')
                ++i;
            return i == at ? std::nullopt : std::optional(i);
        }
        // Both kinds of bracket share one count, so "[}" passes as closed. That is enough here: a
        // payload taken this way still goes through the JSON reader, and the options are compared
        // with a fixed text.
        std::size_t depth = 0;
        for (std::size_t i = at; i < text.size(); ++i) {
            char const c = text[i];
            if (c == '"') {
                auto const end = string_end(text, i);
                if (!end)
                    return std::nullopt;
                i = *end - 1;
            } else if (c == '{' || c == '[') {
                ++depth;
            } else if ((c == '}' || c == ']') && --depth == 0) {
                return i + 1;
            }
        }
        return std::nullopt;
    }

    // Pairs the value's raw text with its end, the shape that `take` in read_common_message
    // expects of its readers.
    std::optional<std::pair<std::string_view, std::size_t>> value_text(std::string_view text, std::size_t at)
    {
        auto const end = value_end(text, at);
        if (!end)
            return std::nullopt;
        return std::pair { text.substr(at, *end - at), *end };
    }

    // The options the bridge script sends when the caller gave no headers.
    constexpr std::string_view plain_options = R"({"headers":{},"customProtocolIpcBlocked":true})";

} // namespace

// Walks the members once from left to right, keeping views of `text` until the strings are copied
// into the fields at the end. Nothing means declined, not invalid: decode_message gives the same
// text to read_message, which finds the error if there is one.
std::optional<MessageFields> read_common_message(std::string_view text)
{
    std::optional<std::string_view> cmd, invoke_key, kind, options, payload;
    std::optional<std::uint32_t> callback, error;
    std::optional<Bytes> payload_bytes;

    std::size_t at = skip_spaces(text, 0);
    if (at >= text.size() || text[at] != '{')
        return std::nullopt;
    at = skip_spaces(text, at + 1);
    for (;;) {
        auto const name = plain_string(text, at);
        if (!name)
            return std::nullopt;
        at = skip_spaces(text, name->second);
        if (at >= text.size() || text[at] != ':')
            return std::nullopt;
        at = skip_spaces(text, at + 1);

        // Reads the member's value with `read`, which gives it and where it ends.
        auto take = [&](auto& member, auto read) {
            // A member that is already set counts as not found, so a second "cmd" makes this
            // reader decline and read_message report the repeat. The test is on the optional, not
            // its content: an empty string has been given too.
            auto const found = member ? std::nullopt : read(text, at);
            if (found) {
                member = found->first;
                at = found->second;
            }
            return found.has_value();
        };
        // An array of byte values is read once, where it stands: as text to
        // skip, then again as bytes, a mebibyte would take two passes.
        auto take_payload = [&] {
            // When byte_array declines, as for [1,300] or ["a"], the array is still taken as raw
            // text and parsed later. A repeated payload skips the byte reading and fails in
            // `take`.
            auto bytes = !payload && at < text.size() && text[at] == '[' ? byte_array(text, at) : std::nullopt;
            if (!bytes)
                return take(payload, value_text);
            // The raw text is recorded beside the bytes because the checks for a repeat and for a
            // missing member look at `payload` alone.
            payload = text.substr(at, bytes->second - at);
            at = bytes->second;
            payload_bytes = std::move(bytes->first);
            return true;
        };
        bool const taken = name->first == "cmd" ? take(cmd, plain_string)
            : name->first == "invokeKey"        ? take(invoke_key, plain_string)
            : name->first == "payloadKind"      ? take(kind, plain_string)
            : name->first == "callback"         ? take(callback, plain_id)
            : name->first == "error"            ? take(error, plain_id)
            : name->first == "payload"          ? take_payload()
            : name->first == "options"          ? take(options, value_text)
                                                : false;
        if (!taken)
            return std::nullopt;

        at = skip_spaces(text, at);
        // After a comma the loop asks for a name again, so a trailing comma before the closing
        // brace is declined.
        if (at < text.size() && text[at] == ',') {
            at = skip_spaces(text, at + 1);
            continue;
        }
        if (at < text.size() && text[at] == '}')
            break;
        return std::nullopt;
    }
    // `at` stands on the closing brace here, and only space may follow it.
    if (skip_spaces(text, at + 1) != text.size())
        return std::nullopt;
    // The options are compared character by character, so other spacing, another order or any
    // header sends the message to read_message. A match carries no headers, which is why the
    // fields' list stays empty below.
    if (!cmd || !callback || !error || !payload || !invoke_key || (options && *options != plain_options))
        return std::nullopt;

    MessageFields fields { std::string(*cmd), *callback, *error, {}, std::string(*invoke_key), {}, {} };
    if (kind && *kind == "bytes") {
        // Only an array that byte_array accepted will do. For anything else, such as [256],
        // read_message words the error.
        if (!payload_bytes)
            return std::nullopt;
        fields.payload = std::move(*payload_bytes);
    } else if (kind && *kind != "json") {
        return std::nullopt;
    } else if (payload_bytes) {
        // Byte values sent as JSON: the same numbers, as a JSON array.
        fields.payload = Json(*payload_bytes);
    } else {
        // The message itself is one level.
        auto parsed = parse_json_noting_repeats(*payload, max_json_depth - 1);
        if (!parsed)
            return std::nullopt;
        fields.payload = std::move(parsed->value);
        fields.repeated_members = std::move(parsed->repeated_members);
    }
    return fields;
}

std::expected<MessageFields, std::string> read_message(std::string_view text)
{
    // Owns the shortened text the parser is given a view of, and later supplies the payload, so it
    // has to live beyond the parsing.
    auto taken_out = take_out_byte_payload(text);
    auto parsed = parse_json_noting_repeats(taken_out ? std::string_view(taken_out->text) : text);
    if (!parsed)
        return invalid(parsed.error());
    Json& message = parsed->value;
    if (!message.is_object())
        return invalid("the message is not a JSON object");

    // A repeat inside the payload is the command's to judge; one in the
    // message itself leaves it unclear which key or command was meant.
    constexpr std::string_view payload_pointer = "/payload/";
    std::vector<std::string> repeated_members;
    for (auto& pointer : parsed->repeated_members) {
        // The slash that ends the prefix matters: a repeat of the payload member itself has the
        // pointer "/payload" and is refused, while "/payload/a/b" goes on.
        if (!pointer.starts_with(payload_pointer))
            return invalid("the member at \"" + pointer + "\" is given more than once");
        // Dropping eight of the prefix's nine characters keeps the slash, so "/payload/a/b"
        // becomes "/a/b", counted from the payload's own root as in read_common_message.
        repeated_members.push_back(pointer.substr(payload_pointer.size() - 1));
    }

    // One pass over the members, each taken where it is.
    Members members;
    for (auto& [name, value] : message.items()) {
        Json** slot = members.slot(name);
        if (slot == nullptr)
            return invalid("unknown member \"" + name + "\"");
        *slot = &value;
    }
    // Past this check the five required pointers can be followed without a test. The two optional
    // ones may still be null.
    if (auto const missing = members.first_missing())
        return invalid("missing member \"" + std::string(*missing) + "\"");

    if (!members.cmd->is_string())
        return invalid("\"cmd\" is not a string");
    if (!members.invoke_key->is_string())
        return invalid("\"invokeKey\" is not a string");
    auto const callback = callback_id(*members.callback, "callback");
    if (!callback)
        return std::unexpected(callback.error());
    auto const error = callback_id(*members.error, "error");
    if (!error)
        return std::unexpected(error.error());

    std::vector<Header> headers;
    if (members.options != nullptr) {
        if (!members.options->is_object())
            return invalid("\"options\" is not an object");
        auto found = headers_from(*members.options);
        if (!found)
            return std::unexpected(found.error());
        headers = std::move(*found);
    }

    Payload payload;
    Json const* const kind = members.payload_kind;
    // Without "payloadKind" the payload is taken as "json". In both branches a cut-out array has
    // to come from `taken_out`, since the parsed member then holds only the empty array: [1,2]
    // would otherwise arrive as [].
    if (kind == nullptr || is_text(*kind, "json")) {
        payload = taken_out ? Json(taken_out->bytes) : std::move(*members.payload);
    } else if (is_text(*kind, "bytes")) {
        std::expected<Bytes, std::string> bytes
            = taken_out ? std::move(taken_out->bytes) : bytes_from(*members.payload);
        if (!bytes)
            return std::unexpected(bytes.error());
        payload = std::move(*bytes);
    } else {
        return invalid("\"payloadKind\" is neither \"json\" nor \"bytes\"");
    }
    // The strings are moved out of the parsed message, so this must stay the last use of
    // `members`.
    return MessageFields {
        .command = std::move(members.cmd->get_ref<std::string&>()),
        .callback = *callback,
        .error = *error,
        .payload = std::move(payload),
        .invoke_key = std::move(members.invoke_key->get_ref<std::string&>()),
        .headers = std::move(headers),
        .repeated_members = std::move(repeated_members),
    };
}

std::expected<Request, std::string> decode_message(std::string_view text, Caller const& caller)
{
    // A page's string may end in half an emoji; it is sent as U+FFFD.
    std::string well_formed;
    // The text is copied only when such escapes may be in it, and `text` is turned to the copy
    // only if something was replaced. The copy is declared outside this block because both readers
    // still use it.
    if (may_hold_surrogate_escapes(text)) {
        well_formed = text;
        if (replace_lone_surrogate_escapes(well_formed))
            text = well_formed;
    }
    std::optional<MessageFields> fields = read_common_message(text);
    if (!fields) {
        auto read = read_message(text);
        if (!read)
            return std::unexpected(read.error());
        fields = std::move(*read);
    }

    // The page's address is parsed after the message, so a text that cannot be read is reported
    // ahead of an address that cannot.
    auto origin = web::Url::parse(caller.page_url);
    if (!origin)
        return std::unexpected(errors::page_url_not_a_url(web::to_string(origin.error())));

    return Request {
        .command = std::move(fields->command),
        .callback = fields->callback,
        .error = fields->error,
        .payload = std::move(fields->payload),
        .invoke_key = std::move(fields->invoke_key),
        .origin = std::move(*origin),
        .window_label = std::string(caller.window_label),
        .webview_label = std::string(caller.webview_label),
        .headers = std::move(fields->headers),
        .repeated_members = std::move(fields->repeated_members),
        .document = caller.document,
        .document_origin = std::string(caller.page_origin),
        .user_inputs = caller.user_inputs,
    };
}

std::optional<CallbackIds> leading_callback_ids(std::string_view text)
{
    // Each call strips what it read from the front of `text`, so the two calls must keep their
    // order: from {"callback":7,"error":8, the first leaves ,"error":8, for the second. The names
    // are matched exactly, with no room for spaces.
    auto const number = [&](std::string_view name) -> std::optional<std::uint32_t> {
        if (!text.starts_with(name))
            return std::nullopt;
        text.remove_prefix(name.size());
        auto const end = text.find_first_not_of("0123456789");
        auto const id = parse_callback_id(text.substr(0, end));
        // When the digits run to the end of the text, `end` is npos. remove_prefix is undefined
        // for more than the view's size, so the size is passed instead.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end);
        return id;
    };
    auto const callback = number(R"({"callback":)");
    if (!callback)
        return std::nullopt;
    auto const error = number(R"(,"error":)");
    if (!error)
        return std::nullopt;
    return CallbackIds { *callback, *error };
}

} // namespace pavo::runtime::bridge
