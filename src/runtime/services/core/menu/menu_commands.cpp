/*
 * Carries out the menu commands a page calls: making menus and items, changing and reading them,
 * and showing them. A handler decodes its arguments, finds menu nodes by rid in the caller's
 * resource table, and works on the node itself, so later commands with the same rid see the
 * change. Handlers that alter an existing node then call the service's refresh with it. Failures
 * travel back as the error of a Result, mostly before anything has been changed. The table at the
 * end ties command names to handlers and is what the service hands out.
 */
#include "config/shell_context.h"
#include "runtime/app.h"
#include "runtime/bridge/command.h"
#include "runtime/platform.h"
#include "runtime/services/core/image/image_resource.h"
#include "runtime/services/core/menu/accelerator.h"
#include "runtime/services/core/menu/menu_service.h"
#include "runtime/services/core/resources/resources_service.h"
#include "runtime/window.h"

namespace pavo::runtime::menu {
namespace {

    using bridge::Call;
    using bridge::Reply;
    using resources::ResourceTable;

    // Passes an error on from a Result of one type to a function returning another. The result
    // must hold an error: calling error() on one that holds a value is undefined.
    template<class T> std::unexpected<Error> failed(Result<T> const& result)
    {
        return std::unexpected(result.error());
    }

    // Shared by the `rid` argument, the `items` list and the `item` to remove, so that all of them
    // look nodes up in the same way.
    Result<MenuNodePtr> node_in(ResourceTable const& table, std::uint32_t rid)
    {
        return table.get_as<MenuNode>(rid, "a menu or a menu item");
    }

    // Accepts a node of whatever kind. Handlers that need a certain kind go through node_of_kind
    // instead.
    Result<MenuNodePtr> node_argument(Call const& call, std::string_view key = "rid")
    {
        auto rid = call.required<std::uint32_t>(key);
        if (!rid)
            return failed(rid);
        auto table = resources::table_of(call);
        if (!table)
            return failed(table);
        return node_in(**table, *rid);
    }

    // Looks the node up with node_argument, then compares its type with the kinds allowed.
    // `wanted` is the wording of those kinds for the message and must be kept in step with the
    // list.
    Result<MenuNodePtr> node_of_kind(Call const& call, std::initializer_list<ItemKind> kinds, std::string_view wanted)
    {
        auto node = node_argument(call);
        if (!node)
            return node;
        // Reading `rid` again and dereferencing it without a check is sound here, because
        // node_argument has already decoded the same argument.
        if (std::ranges::find(kinds, (*node)->type) == kinds.end())
            return fail(std::string(call.command()) + " needs " + std::string(wanted) + "; resource "
                + std::to_string(*call.required<std::uint32_t>("rid")) + " is " + std::string((*node)->kind()));
        return node;
    }

    // How an item is described to the page: [rid, id, kind]. The rid is asked of the caller's
    // table through rid_in, not taken from the node's own field.
    nlohmann::json item_json(ResourceTable& table, MenuNodePtr const& item)
    {
        return nlohmann::json::array({ rid_in(table, item), item->id, kind_name(item->type) });
    }

    // The `items` argument: rids, or [rid, kind] pairs as the page's classes send them.
    Result<std::vector<MenuNodePtr>> items_argument(Call const& call, ResourceTable const& table)
    {
        auto items = call.required<nlohmann::json>("items");
        if (!items)
            return failed(items);
        // A value that is no array becomes a list of one. An array is always read as the list, so
        // a single pair has to come wrapped, as [[7, "Check"]].
        auto const list = items->is_array() ? *items : nlohmann::json::array({ *items });
        std::vector<MenuNodePtr> nodes;
        for (auto const& entry : list) {
            // The kind in a pair is ignored; the node's own type counts. An empty array stands for
            // itself here and is left to the decoder below.
            auto const& rid_value = entry.is_array() && !entry.empty() ? entry[0] : entry;
            auto rid = bridge::decode_argument<std::uint32_t>(rid_value);
            if (!rid)
                return fail(bridge::errors::invalid_args(call.command(), "items", rid.error()));
            // The first entry that cannot be resolved ends the whole call. The caller inserts only
            // after this list is complete, so a bad rid never leaves half of the items in the
            // menu.
            auto node = node_in(table, *rid);
            if (!node)
                return failed(node);
            nodes.push_back(std::move(*node));
        }
        return nodes;
    }

    // Every text of an item is copied into each place it is shown; why one
    // is refused, if it is.
    std::optional<std::string> overlong(std::string_view text)
    {
        // The limit counts bytes, not characters, and a text of exactly the limit is accepted.
        if (text.size() <= max_menu_text_bytes)
            return std::nullopt;
        return "a text of " + std::to_string(text.size()) + " bytes is longer than "
            + std::to_string(max_menu_text_bytes);
    }

    // Checked before the pixels are copied: an image may be far larger.
    Result<std::shared_ptr<RgbaImage const>> bounded_icon(Call const& call, RgbaImage const& image)
    {
        if (image.width > max_menu_icon_side || image.height > max_menu_icon_side)
            return fail(bridge::errors::invalid_args(call.command(), "icon",
                "an icon of " + std::to_string(image.width) + " x " + std::to_string(image.height)
                    + " pixels is larger than " + std::to_string(max_menu_icon_side) + " x "
                    + std::to_string(max_menu_icon_side)));
        // The node gets its own constant copy of the pixels, so its icon does not depend on how
        // long the image resource lives.
        return std::make_shared<RgbaImage const>(image);
    }

    // A number is the rid of an image made earlier; anything else must decode as the bytes of an
    // encoded image. Callers deal with a null or absent icon themselves before coming here.
    Result<std::shared_ptr<RgbaImage const>> icon_from(Call const& call, nlohmann::json const& value)
    {
        if (value.is_number()) {
            auto image = image::image_argument_value(call, value);
            if (!image)
                return failed(image);
            return bounded_icon(call, (*image)->image());
        }
        auto bytes = bridge::decode_argument<std::vector<std::uint8_t>>(value);
        if (!bytes)
            return fail(
                bridge::errors::invalid_args(call.command(), "icon", "expected an image rid or " + bytes.error()));
        // The sides are known here only once the platform has decoded the bytes, so the size check
        // follows the decoding.
        auto image = call.app().platform().decode_image(*bytes);
        if (!image)
            return failed(image);
        return bounded_icon(call, *image);
    }

    // Has three outcomes: an error for a value of the wrong type, an empty optional for a key that
    // is absent or null, and otherwise the value. Callers must check the Result first and the
    // optional inside it second.
    template<class T> Result<std::optional<T>> option(Call const& call, nlohmann::json const& options, char const* key)
    {
        auto found = options.find(key);
        if (found == options.end() || found->is_null())
            return std::optional<T> {};
        auto value = bridge::decode_argument<T>(*found);
        if (!value)
            return fail(bridge::errors::invalid_args(
                call.command(), "options", std::string("`") + key + "`: " + value.error()));
        // Every string option passes this check, so `id`, `text` and `accelerator` share one
        // length limit. Other types skip it at compile time.
        if constexpr (std::is_same_v<T, std::string>) {
            if (auto reason = overlong(*value))
                return fail(
                    bridge::errors::invalid_args(call.command(), "options", std::string("`") + key + "`: " + *reason));
        }
        return std::optional<T>(std::move(*value));
    }

    // A predefined item's `item` option: a name, or {"About": {name, version, ...}}.
    Result<void> read_predefined(Call const& call, MenuNode& node, nlohmann::json const& options)
    {
        auto found = options.find("item");
        if (found == options.end())
            return fail(bridge::errors::invalid_args(call.command(), "options", "a predefined item needs `item`"));
        // Both accepted forms are reduced to a name, plus the value next to it for the object
        // form. {"About": {"name": "Demo"}} gives the name "About" and the inner object, while a
        // plain "About" leaves `about` null.
        std::string name;
        nlohmann::json about;
        if (found->is_string()) {
            name = found->get<std::string>();
        } else if (found->is_object() && found->size() == 1) {
            name = found->begin().key();
            about = found->begin().value();
        }
        auto predefined = predefined_named(name);
        if (!predefined)
            return fail(bridge::errors::invalid_args(call.command(), "options",
                "`item` is not a predefined item: " + (found->is_string() ? name : bridge::describe_value(*found))));
        node.predefined = *predefined;
        if (*predefined == Predefined::About && about.is_object()) {
            // Both texts are measured before either is stored. A name or version that is not a
            // string is passed over without an error.
            for (char const* key : { "name", "version" })
                if (auto it = about.find(key); it != about.end() && it->is_string())
                    if (auto reason = overlong(it->get_ref<std::string const&>()))
                        return fail(bridge::errors::invalid_args(
                            call.command(), "options", std::string("`item` About `") + key + "`: " + *reason));
            if (auto it = about.find("name"); it != about.end() && it->is_string())
                node.about_name = it->get<std::string>();
            if (auto it = about.find("version"); it != about.end() && it->is_string())
                node.about_version = it->get<std::string>();
        }
        // The application's configured product name stands in when the page gives no name for the
        // About item, and for every other predefined item.
        std::string const& product
            = node.about_name.empty() ? call.app().context().config.product_name : node.about_name;
        node.text = predefined_text(*predefined, product);
        return {};
    }

    // Builds the node completely before adding it to the table, so an option that is refused
    // leaves no resource behind. Answers with [rid, id], which gives the page the id even when the
    // service chose it.
    Reply new_item(MenuService& service, Call const& call)
    {
        auto kind_text = call.required<std::string>("kind");
        if (!kind_text)
            return failed(kind_text);
        auto kind = kind_named(*kind_text);
        if (!kind)
            return fail(bridge::errors::invalid_args(call.command(), "kind",
                "expected Menu, Submenu, MenuItem, Check, Icon or Predefined, found " + *kind_text));
        auto options = call.optional<nlohmann::json>("options");
        if (!options)
            return failed(options);
        // Missing options count as an empty object, so the lookups below need no separate case for
        // them.
        auto const given = options->value_or(nlohmann::json::object());
        if (!given.is_object())
            return fail(bridge::errors::invalid_args(
                call.command(), "options", "expected an object, found " + bridge::describe_value(given)));
        auto handler = call.optional<bridge::ChannelId>("handler");
        if (!handler)
            return failed(handler);
        auto table = resources::table_of(call);
        if (!table)
            return failed(table);

        auto id = option<std::string>(call, given, "id");
        if (!id)
            return failed(id);
        // The argument of value_or is evaluated in any case, so an id is drawn from the service
        // even when the page supplies its own.
        auto node = std::make_shared<MenuNode>(*kind, id->value_or(service.next_id()));
        node->handler = *handler;
        // The handler's channel is stored together with the document whose request supplied it.
        node->handler_document = call.request().document;
        // Must run before the `text` option is read: it fills in the standard text, which a `text`
        // given by the page then replaces.
        if (*kind == ItemKind::Predefined)
            if (auto read = read_predefined(call, *node, given); !read)
                return failed(read);
        auto text = option<std::string>(call, given, "text");
        if (!text)
            return failed(text);
        if (*text)
            node->text = **text;
        auto enabled = option<bool>(call, given, "enabled");
        if (!enabled)
            return failed(enabled);
        // An item is enabled and unchecked unless the page says otherwise.
        node->enabled = enabled->value_or(true);
        auto checked = option<bool>(call, given, "checked");
        if (!checked)
            return failed(checked);
        node->checked = checked->value_or(false);
        auto accelerator = option<std::string>(call, given, "accelerator");
        if (!accelerator)
            return failed(accelerator);
        if (*accelerator) {
            auto parsed = parse_accelerator(**accelerator);
            if (!parsed)
                return failed(parsed);
            node->accelerator = std::move(*parsed);
        }
        // A null icon means no icon, just as option treats null for the other keys.
        if (auto icon = given.find("icon"); icon != given.end() && !icon->is_null()) {
            auto image = icon_from(call, *icon);
            if (!image)
                return failed(image);
            node->icon = std::move(*image);
        }
        // The icon is set by now, so the table receives the node in its final form. The rid exists
        // only after this call and is written back to the node below.
        auto const rid = (*table)->try_add(node);
        if (!rid)
            return failed(rid);
        node->rid = *rid;
        return nlohmann::json::array({ *rid, node->id });
    }

    // The common part of append, prepend and insert. An empty position means the end of the menu.
    Reply insert_at(MenuService& service, Call const& call, std::optional<std::size_t> position)
    {
        auto menu = node_argument(call);
        if (!menu)
            return failed(menu);
        auto table = resources::table_of(call);
        if (!table)
            return failed(table);
        auto items = items_argument(call, **table);
        if (!items)
            return failed(items);
        // The current item count is the position after the last item: a menu of three items
        // appends at 3. The kind of the target is not checked here, and a failure of insert_items
        // is passed on to the page.
        if (auto inserted = insert_items(**menu, *items, position.value_or((*menu)->items().size())); !inserted)
            return failed(inserted);
        // Comes after the insertion, so that the service works from the new list of items.
        service.refresh(call.app(), **menu);
        return nullptr;
    }

    // Leaves the position empty instead of working it out, since the menu has not been looked up
    // yet.
    Reply append(MenuService& service, Call const& call)
    {
        return insert_at(service, call, std::nullopt);
    }

    Reply prepend(MenuService& service, Call const& call)
    {
        return insert_at(service, call, 0);
    }

    // The position goes on unchecked; insert_at hands it to insert_items and returns that
    // function's error, if there is one.
    Reply insert(MenuService& service, Call const& call)
    {
        auto position = call.required<std::uint32_t>("position");
        if (!position)
            return failed(position);
        return insert_at(service, call, *position);
    }

    Reply remove(MenuService& service, Call const& call)
    {
        auto menu = node_argument(call);
        if (!menu)
            return failed(menu);
        auto table = resources::table_of(call);
        if (!table)
            return failed(table);
        auto item = call.required<nlohmann::json>("item");
        if (!item)
            return failed(item);
        // Takes a bare rid or a [rid, kind] pair, the same two forms as an entry of `items`.
        auto const& rid_value = item->is_array() && !item->empty() ? (*item)[0] : *item;
        auto rid = bridge::decode_argument<std::uint32_t>(rid_value);
        if (!rid)
            return fail(bridge::errors::invalid_args(call.command(), "item", rid.error()));
        auto node = node_in(**table, *rid);
        if (!node)
            return failed(node);
        // The item is named by its node, not by a position, so the page need not know where it
        // stands in the menu.
        if (auto removed = remove_item(**menu, **node); !removed)
            return failed(removed);
        service.refresh(call.app(), **menu);
        return nullptr;
    }

    // Removes by position and answers with the item taken out, described as in item_json, so that
    // the page can go on using it.
    Reply remove_at(MenuService& service, Call const& call)
    {
        auto menu = node_argument(call);
        if (!menu)
            return failed(menu);
        auto position = call.required<std::uint32_t>("position");
        if (!position)
            return failed(position);
        auto removed = remove_item_at(**menu, *position);
        if (!removed)
            return failed(removed);
        // A success without a node means that nothing was removed. The page gets null, and no
        // refresh is needed because the menu is unchanged.
        if (!*removed)
            return nullptr;
        service.refresh(call.app(), **menu);
        auto table = resources::table_of(call);
        if (!table)
            return failed(table);
        return item_json(**table, *removed);
    }

    // Lists the items in the order the menu holds them. An empty menu gives an empty array, not
    // null.
    Reply items(MenuService&, Call const& call)
    {
        auto menu = node_of_kind(call, { ItemKind::Menu, ItemKind::Submenu }, "a menu or a submenu");
        if (!menu)
            return failed(menu);
        auto table = resources::table_of(call);
        if (!table)
            return failed(table);
        auto list = nlohmann::json::array();
        for (auto const& item : (*menu)->items())
            list.push_back(item_json(**table, item));
        return list;
    }

    Reply get(MenuService&, Call const& call)
    {
        auto menu = node_argument(call);
        if (!menu)
            return failed(menu);
        auto id = call.required<std::string>("id");
        if (!id)
            return failed(id);
        auto table = resources::table_of(call);
        if (!table)
            return failed(table);
        auto found = find_item(**menu, *id);
        // Finding no item with this id is an ordinary answer, null; errors are kept for bad
        // arguments.
        if (!found)
            return nullptr;
        return item_json(**table, found);
    }

    Reply text(MenuService&, Call const& call)
    {
        auto node = node_argument(call);
        if (!node)
            return failed(node);
        return (*node)->text;
    }

    // Works on a node of whatever kind, menus included, as the other text and enabled commands do.
    Reply set_text(MenuService& service, Call const& call)
    {
        auto node = node_argument(call);
        if (!node)
            return failed(node);
        auto text = call.required<std::string>("text");
        if (!text)
            return failed(text);
        // The same limit as at creation, checked before the old text is overwritten.
        if (auto reason = overlong(*text))
            return fail(bridge::errors::invalid_args(call.command(), "text", *reason));
        (*node)->text = std::move(*text);
        service.refresh(call.app(), **node);
        return nullptr;
    }

    Reply is_enabled(MenuService&, Call const& call)
    {
        auto node = node_argument(call);
        if (!node)
            return failed(node);
        return (*node)->enabled;
    }

    // The flag is decoded before the node is touched, so a bad argument leaves the item as it was.
    Reply set_enabled(MenuService& service, Call const& call)
    {
        auto node = node_argument(call);
        if (!node)
            return failed(node);
        auto enabled = call.required<bool>("enabled");
        if (!enabled)
            return failed(enabled);
        (*node)->enabled = *enabled;
        service.refresh(call.app(), **node);
        return nullptr;
    }

    // The flag is a field of the node whatever its type, so the kind check is what makes this an
    // error for anything but a check item.
    Reply is_checked(MenuService&, Call const& call)
    {
        auto node = node_of_kind(call, { ItemKind::Check }, "a check menu item");
        if (!node)
            return failed(node);
        return (*node)->checked;
    }

    Reply set_checked(MenuService& service, Call const& call)
    {
        auto node = node_of_kind(call, { ItemKind::Check }, "a check menu item");
        if (!node)
            return failed(node);
        auto checked = call.required<bool>("checked");
        if (!checked)
            return failed(checked);
        (*node)->checked = *checked;
        service.refresh(call.app(), **node);
        return nullptr;
    }

    // Sets or clears the shortcut. Menus, submenus and predefined items are refused by the kind
    // check.
    Reply set_accelerator(MenuService& service, Call const& call)
    {
        auto node = node_of_kind(
            call, { ItemKind::Item, ItemKind::Check, ItemKind::Icon }, "a menu item, a check item or an icon item");
        if (!node)
            return failed(node);
        auto accelerator = call.optional<std::string>("accelerator");
        if (!accelerator)
            return failed(accelerator);
        // Leaving the argument out is how a page removes a shortcut.
        if (!*accelerator) {
            (*node)->accelerator.reset();
        } else {
            // Parsed into a local first, so a refused text leaves the old shortcut in place.
            auto parsed = parse_accelerator(**accelerator);
            if (!parsed)
                return failed(parsed);
            (*node)->accelerator = std::move(*parsed);
        }
        service.refresh(call.app(), **node);
        return nullptr;
    }

    // Replaces or removes an icon in three steps whose order matters: get the new image, have the
    // table accept its size, then store it.
    Reply set_icon(MenuService& service, Call const& call)
    {
        auto node = node_of_kind(call, { ItemKind::Icon }, "an icon menu item");
        if (!node)
            return failed(node);
        auto icon = call.optional<nlohmann::json>("icon");
        if (!icon)
            return failed(icon);
        // Stays null when the page gives no icon, which clears the present one.
        std::shared_ptr<RgbaImage const> next;
        if (*icon) {
            auto image = icon_from(call, **icon);
            if (!image)
                return failed(image);
            next = std::move(*image);
        }
        auto table = resources::table_of(call);
        if (!table)
            return failed(table);
        // One side is widened to 64 bits before the multiplication, so the product is not computed
        // in a narrower type. A 32 x 32 icon counts 1024 pixels and a cleared one 0.
        auto const pixels = next ? std::uint64_t { next->width } * next->height : 0;
        // Must come before the assignment: if the table refuses the new count, the node still has
        // its old icon. The `rid` was already decoded by node_of_kind, so it can be dereferenced
        // here.
        if (auto priced = (*table)->reprice(*call.required<std::uint32_t>("rid"), pixels); !priced)
            return failed(priced);
        (*node)->icon = std::move(next);
        service.refresh(call.app(), **node);
        return nullptr;
    }

    // The largest signed 16-bit number. The range is used symmetrically, so -32768 is refused
    // although 16 bits could hold it.
    constexpr double max_popup_coordinate = 32767;

    // Without `at` the result is a success holding an empty optional, which popup hands on to the
    // service as it is.
    Result<std::optional<ViewPoint>> point_argument(Call const& call)
    {
        auto at = call.optional<nlohmann::json>("at");
        if (!at)
            return failed(at);
        if (!*at)
            return std::optional<ViewPoint> {};
        auto const& value = **at;
        // The order of these tests matters: indexing a constant JSON object by a key it lacks is
        // undefined, so contains has to come before the type checks.
        if (!value.is_object() || !value.contains("x") || !value.contains("y") || !value["x"].is_number()
            || !value["y"].is_number())
            return fail(bridge::errors::invalid_args(call.command(), "at",
                "expected an object with numbers x and y, found " + bridge::describe_value(value)));
        ViewPoint const point { value["x"].get<double>(), value["y"].get<double>() };
        // Window coordinates are whole numbers of 16 bits on the display.
        auto const placeable = [](double coordinate) {
            // Both limits are included: 32767 passes and 32767.5 does not.
            return coordinate >= -max_popup_coordinate && coordinate <= max_popup_coordinate;
        };
        if (!placeable(point.x) || !placeable(point.y))
            return fail(bridge::errors::invalid_args(call.command(), "at",
                "x and y must lie between -" + std::to_string(int(max_popup_coordinate)) + " and "
                    + std::to_string(int(max_popup_coordinate)) + ", found " + value["x"].dump() + " and "
                    + value["y"].dump()));
        return std::optional<ViewPoint>(point);
    }

    // On success the pointer is never null, so callers need to check only the Result.
    Result<Window*> window_argument(Call const& call)
    {
        auto label = call.optional<std::string>("window");
        if (!label)
            return failed(label);
        // A label is looked up in the application; without one the window the call came from is
        // meant.
        Window* window = *label ? call.app().window(**label) : call.window();
        // The message names the label asked for or, when none was given, that of the calling
        // window.
        if (!window)
            return fail("no window is labelled " + label->value_or(call.request().window_label));
        return window;
    }

    // All arguments are resolved before the service is asked to show anything, so a bad point or
    // window label opens no menu.
    Reply popup(MenuService& service, Call const& call)
    {
        auto menu = node_of_kind(call, { ItemKind::Menu, ItemKind::Submenu }, "a menu or a submenu");
        if (!menu)
            return failed(menu);
        auto at = point_argument(call);
        if (!at)
            return failed(at);
        auto window = window_argument(call);
        if (!window)
            return failed(window);
        if (auto shown = service.popup(call.app(), **window, *menu, *at); !shown)
            return failed(shown);
        return nullptr;
    }

    // Makes the standard menu for the configured product name. The callback lets the builder draw
    // its ids from the same source as new_item.
    Reply create_default(MenuService& service, Call const& call)
    {
        auto table = resources::table_of(call);
        if (!table)
            return failed(table);
        auto menu = default_menu(call.app().context().config.product_name, [&] { return service.next_id(); });
        // Only the top menu is added here, and its rid is written back to it as new_item does.
        auto const rid = (*table)->try_add(menu);
        if (!rid)
            return failed(rid);
        menu->rid = *rid;
        return nlohmann::json::array({ *rid, menu->id });
    }

    // The common part of the two commands that install a menu bar. A submenu is refused, unlike in
    // popup, and the reply is whatever the service answers to the replacement.
    Reply set_as_menu(MenuService& service, Call const& call, Window* window)
    {
        auto menu = node_of_kind(call, { ItemKind::Menu }, "a menu");
        if (!menu)
            return failed(menu);
        // Needed for the application menu, whose lookup of "main" may give null; window_argument
        // has already ruled that out for the other caller.
        if (!window)
            return fail("the window is gone");
        auto table = resources::table_of(call);
        if (!table)
            return failed(table);
        return service.replace_window_menu(call.app(), *window, **table, *menu);
    }

    // This shell has one menu bar, that of the main window: the application's
    // menu is that one.
    Reply set_as_app_menu(MenuService& service, Call const& call)
    {
        return set_as_menu(service, call, call.app().window("main"));
    }

    Reply set_as_window_menu(MenuService& service, Call const& call)
    {
        auto window = window_argument(call);
        if (!window)
            return failed(window);
        return set_as_menu(service, call, *window);
    }

    // macOS gives these menus a role in its application menu; there is none here.
    Reply macos_role(MenuService&, Call const& call)
    {
        // The rid must still name a submenu, so a wrong call fails here too; a right one changes
        // nothing and answers null.
        auto menu = node_of_kind(call, { ItemKind::Submenu }, "a submenu");
        if (!menu)
            return failed(menu);
        return nullptr;
    }

    // Wraps a handler into the form a command row holds. It fits just this one signature, which is
    // why insert_at and set_as_menu, with their extra parameter, are reached through small
    // handlers of their own.
    template<Reply (*F)(MenuService&, Call const&)> constexpr auto row = bridge::adapt<MenuService, F>;

    // The names are those a page calls, kept in alphabetical order. A new handler can be reached
    // only once it has a row here; the two macOS names share one handler.
    constexpr bridge::Command table[] = {
        { "append", row<append> },
        { "create_default", row<create_default> },
        { "get", row<get> },
        { "insert", row<insert> },
        { "is_checked", row<is_checked> },
        { "is_enabled", row<is_enabled> },
        { "items", row<items> },
        { "new", row<new_item> },
        { "popup", row<popup> },
        { "prepend", row<prepend> },
        { "remove", row<remove> },
        { "remove_at", row<remove_at> },
        { "set_accelerator", row<set_accelerator> },
        { "set_as_app_menu", row<set_as_app_menu> },
        { "set_as_help_menu_for_nsapp", row<macos_role> },
        { "set_as_window_menu", row<set_as_window_menu> },
        { "set_as_windows_menu_for_nsapp", row<macos_role> },
        { "set_checked", row<set_checked> },
        { "set_enabled", row<set_enabled> },
        { "set_icon", row<set_icon> },
        { "set_text", row<set_text> },
        { "text", row<text> },
    };

} // namespace

std::span<bridge::Command const> MenuService::commands() const
{
    // The array has static storage, so the span stays valid for as long as the program runs.
    return table;
}

} // namespace pavo::runtime::menu
