/*
 * Turns the shell's menu model into a GtkMenuBar and matches key events against that model. Each
 * item carries its command number as object data and shares one context with the others, from
 * which on_activate calls the bar's callback. A menu-first shortcut activates its item through the
 * accelerator group, while a page-first one is only drawn. page_first_command finds the command
 * for the latter, so it agrees with the bar only while both are given the same menus.
 */
#include "runtime/gtk/menu_bar.h"

#include "runtime/gtk/callback_guard.h"

#include <string>

namespace pavo::runtime::gtk {

GdkModifierType gdk_modifiers(ShortcutModifiers modifiers)
{
    switch (modifiers) {
    case ShortcutModifiers::None:
        return GdkModifierType(0);
    case ShortcutModifiers::Primary:
        return GDK_CONTROL_MASK;
    case ShortcutModifiers::PrimaryShift:
        return GdkModifierType(GDK_CONTROL_MASK | GDK_SHIFT_MASK);
    }
    return GdkModifierType(0);
}

namespace {

    struct MenuContext {
        std::function<void(MenuCommand)> on_command;
    };

    void on_activate(GtkMenuItem* item, gpointer data)
    {
        guarded([&] {
            auto* context = static_cast<MenuContext*>(data);
            auto command = MenuCommand(GPOINTER_TO_INT(g_object_get_data(G_OBJECT(item), "pavo-command")));
            context->on_command(command);
        });
    }

    // 0 stands for an item without a shortcut. The copy into a string gives GDK a null-terminated
    // name.
    guint key_value(Shortcut const& shortcut)
    {
        return shortcut.key.empty() ? 0 : gdk_keyval_from_name(std::string(shortcut.key).c_str());
    }

    GtkWidget* make_item(MenuItem const& item, GtkAccelGroup* accelerators, MenuContext* context)
    {
        GtkWidget* entry = gtk_menu_item_new_with_label(item.label.c_str());
        // The number itself is stored in the pointer, so there is nothing to free.
        g_object_set_data(G_OBJECT(entry), "pavo-command", GINT_TO_POINTER(static_cast<int>(item.command)));
        g_signal_connect(entry, "activate", G_CALLBACK(on_activate), context);
        guint const key = key_value(item.shortcut);
        if (!key)
            return entry;
        GdkModifierType const modifiers = gdk_modifiers(item.shortcut.modifiers);
        // An accelerator in the group emits "activate" by itself; one set on the label is mere
        // text.
        if (item.shortcut.routing == KeyRouting::MenuFirst)
            gtk_widget_add_accelerator(entry, "activate", accelerators, key, modifiers, GTK_ACCEL_VISIBLE);
        else
            gtk_accel_label_set_accel(GTK_ACCEL_LABEL(gtk_bin_get_child(GTK_BIN(entry))), key, modifiers);
        return entry;
    }

} // namespace

// The bar is returned with a floating reference, which the container it is added to takes over.
GtkWidget* build_menu_bar(
    std::vector<Menu> const& menus, GtkAccelGroup* accelerators, std::function<void(MenuCommand)> on_command)
{
    GtkWidget* bar = gtk_menu_bar_new();
    // The items hold a pointer to the context; the bar owns it.
    auto* context = new MenuContext { std::move(on_command) };
    g_object_set_data_full(
        G_OBJECT(bar), "pavo-menu-context", context, [](gpointer data) { delete static_cast<MenuContext*>(data); });

    for (Menu const& menu : menus) {
        GtkWidget* top = gtk_menu_item_new_with_label(menu.title.c_str());
        GtkWidget* submenu = gtk_menu_new();
        gtk_menu_set_accel_group(GTK_MENU(submenu), accelerators);
        gtk_menu_item_set_submenu(GTK_MENU_ITEM(top), submenu);
        gtk_menu_shell_append(GTK_MENU_SHELL(bar), top);
        for (auto const& entry : menu.entries) {
            GtkWidget* widget = std::holds_alternative<MenuItem>(entry)
                ? make_item(std::get<MenuItem>(entry), accelerators, context)
                : gtk_separator_menu_item_new();
            gtk_menu_shell_append(GTK_MENU_SHELL(submenu), widget);
        }
    }
    return bar;
}

std::optional<MenuCommand> page_first_command(std::vector<Menu> const& menus, GdkEventKey const& event)
{
    // With Shift held the key arrives as a capital: Ctrl+Shift+Z comes as Z and is compared as z.
    // Letter keys in the model must therefore be named in lower case.
    guint const key = gdk_keyval_to_lower(event.keyval);
    // Drops Caps Lock and Num Lock, which would otherwise spoil the comparison. The rest must
    // match exactly, so Ctrl+Shift+C does not find an item for Ctrl+C.
    auto const modifiers = GdkModifierType(event.state & gtk_accelerator_get_default_mod_mask());
    for (Menu const& menu : menus) {
        for (auto const& entry : menu.entries) {
            auto const* item = std::get_if<MenuItem>(&entry);
            if (item && item->shortcut.routing == KeyRouting::PageFirst && key_value(item->shortcut) == key
                && gdk_modifiers(item->shortcut.modifiers) == modifiers)
                return item->command;
        }
    }
    return std::nullopt;
}

} // namespace pavo::runtime::gtk
