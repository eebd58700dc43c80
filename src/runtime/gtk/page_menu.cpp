/*
 * Builds a menu bar or a popup from the MenuView a page described. build hangs one PageMenuContext
 * on the root widget, then fill and make_entry call each other down the tree, connecting items to
 * handlers that hold a plain pointer to that context. An activated item or check item passes its
 * key to on_activated; a predefined command is looked up by key and its whole entry goes to
 * on_command. The context lives as long as the root, so the items must not outlive it.
 */
#include "runtime/gtk/page_menu.h"

#include "runtime/gtk/callback_guard.h"
#include "runtime/gtk/gobject_ptr.h"
#include "runtime/gtk/menu_bar.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>

namespace pavo::runtime::gtk {
namespace {

    // Owned by the menu's root widget; every entry's handler points into it.
    struct PageMenuContext {
        // Either callback may be empty; the handlers test for that before calling.
        PageMenuActions actions;
        // The command entries, by key, for their handler to read.
        std::vector<MenuEntryView> commands;
        // Each icon scaled once, however many places show its item.
        std::map<RgbaImage const*, GObjectPtr<GdkPixbuf>> icons;
    };

    // The key is stored as a number inside the pointer, so it needs no release.
    constexpr char const* key_data = "pavo-menu-key";
    // Length of an icon's longer side, in pixels.
    constexpr int icon_size = 16;

    // Serves check items too: only the key is reported, not the new state of the mark.
    void on_item_activate(GtkMenuItem* item, gpointer data)
    {
        guarded([&] {
            auto* context = static_cast<PageMenuContext*>(data);
            auto const key = static_cast<std::uint32_t>(GPOINTER_TO_UINT(g_object_get_data(G_OBJECT(item), key_data)));
            if (context->actions.on_activated)
                context->actions.on_activated(key);
        });
    }

    void on_command_activate(GtkMenuItem* item, gpointer data)
    {
        guarded([&] {
            auto* context = static_cast<PageMenuContext*>(data);
            auto const key = static_cast<std::uint32_t>(GPOINTER_TO_UINT(g_object_get_data(G_OBJECT(item), key_data)));
            // Keys are compared one by one; one that is not found is ignored.
            auto found = std::ranges::find(context->commands, key, &MenuEntryView::key);
            if (found != context->commands.end() && context->actions.on_command)
                context->actions.on_command(*found);
        });
    }

    // For a page's accelerators, whose modifiers are separate bits that combine freely: Control
    // with Alt gives 4 | 8 = 12. The function of the same name in menu_bar.h maps the fixed
    // combinations of the shell's shortcuts instead.
    GdkModifierType gdk_modifiers(unsigned modifiers)
    {
        unsigned mask = 0;
        if (modifiers & static_cast<unsigned>(ModifierKey::Control))
            mask |= GDK_CONTROL_MASK;
        if (modifiers & static_cast<unsigned>(ModifierKey::Shift))
            mask |= GDK_SHIFT_MASK;
        if (modifiers & static_cast<unsigned>(ModifierKey::Alt))
            mask |= GDK_MOD1_MASK;
        if (modifiers & static_cast<unsigned>(ModifierKey::Super))
            mask |= GDK_SUPER_MASK;
        return GdkModifierType(mask);
    }

    GObjectPtr<GdkPixbuf> scaled_icon(RgbaImage const& image)
    {
        // The pixbuf borrows the bytes; the scaled copy it makes owns its own.
        GObjectPtr<GdkPixbuf> full(gdk_pixbuf_new_from_data(const_cast<guint8*>(image.rgba.data()), GDK_COLORSPACE_RGB,
            TRUE, 8, static_cast<int>(image.width), static_cast<int>(image.height), static_cast<int>(image.width) * 4,
            nullptr, nullptr));
        // Fits the longer side to 16 and keeps the proportions: 64 x 32 has scale 0.25 and becomes
        // 16 x 8. A thin 100 x 2 image would get a height of 0.32, cut to 0, so each side is held
        // to at least 1. Smaller images are enlarged.
        double const scale = double(icon_size) / double(std::max(image.width, image.height));
        int const width = std::max(1, int(image.width * scale));
        int const height = std::max(1, int(image.height * scale));
        return GObjectPtr<GdkPixbuf>(gdk_pixbuf_scale_simple(full.get(), width, height, GDK_INTERP_BILINEAR));
    }

    GtkWidget* icon_widget(RgbaImage const& image, PageMenuContext* context)
    {
        // The image's address is the key, so equal pictures stored in two places are scaled
        // separately. The first lookup inserts an empty pointer, which is then filled in place.
        auto& scaled = context->icons[&image];
        if (!scaled)
            scaled = scaled_icon(image);
        return gtk_image_new_from_pixbuf(scaled.get());
    }

    // A plain or check item, or one with an icon before its text.
    GtkWidget* labelled_item(MenuEntryView const& entry, PageMenuContext* context)
    {
        // Decided before the icon is looked at, so a check item shows its mark and no icon.
        if (entry.kind == MenuEntryView::Kind::Check) {
            GtkWidget* item = gtk_check_menu_item_new_with_label(entry.text.c_str());
            // Before any handler is connected: setting the mark activates the item.
            gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(item), entry.checked);
            return item;
        }
        if (!entry.icon)
            return gtk_menu_item_new_with_label(entry.text.c_str());
        GtkWidget* item = gtk_menu_item_new();
        GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
        GtkWidget* label = gtk_accel_label_new(entry.text.c_str());
        gtk_label_set_xalign(GTK_LABEL(label), 0.0f);
        // Ties the label to the item, so that an accelerator added to the item later is drawn
        // here. The items made with a label of their own have this from GTK.
        gtk_accel_label_set_accel_widget(GTK_ACCEL_LABEL(label), item);
        gtk_box_pack_start(GTK_BOX(row), icon_widget(*entry.icon, context), FALSE, FALSE, 0);
        gtk_box_pack_start(GTK_BOX(row), label, TRUE, TRUE, 0);
        gtk_container_add(GTK_CONTAINER(item), row);
        return item;
    }

    // Null when the child is something else, such as the box inside an item with an icon.
    GtkAccelLabel* accel_label_of(GtkWidget* item)
    {
        GtkWidget* child = gtk_bin_get_child(GTK_BIN(item));
        return GTK_IS_ACCEL_LABEL(child) ? GTK_ACCEL_LABEL(child) : nullptr;
    }

    // As deep as the menu nests, which its model bounds.
    void fill(GtkMenuShell* shell, std::vector<MenuEntryView> const& entries, GtkAccelGroup* accelerators,
        PageMenuContext* context);

    // A separator returns at once, without key, handler or enabled state. The other kinds leave
    // the switch with `item` set and share the last step.
    GtkWidget* make_entry(MenuEntryView const& entry, GtkAccelGroup* accelerators, PageMenuContext* context)
    {
        GtkWidget* item = nullptr;
        switch (entry.kind) {
        case MenuEntryView::Kind::Separator:
            return gtk_separator_menu_item_new();
        case MenuEntryView::Kind::Submenu: {
            item = gtk_menu_item_new_with_label(entry.text.c_str());
            GtkWidget* submenu = gtk_menu_new();
            gtk_menu_set_accel_group(GTK_MENU(submenu), accelerators);
            // Nested entries get the same context and accelerator group, so their handlers and
            // shortcuts work alike at any depth.
            fill(GTK_MENU_SHELL(submenu), entry.children, accelerators, context);
            gtk_menu_item_set_submenu(GTK_MENU_ITEM(item), submenu);
            break;
        }
        case MenuEntryView::Kind::Command: {
            item = gtk_menu_item_new_with_label(entry.text.c_str());
            g_object_set_data(G_OBJECT(item), key_data, GUINT_TO_POINTER(entry.key));
            // A copy, since the item may be activated long after the view has gone.
            context->commands.push_back(entry);
            g_signal_connect(item, "activate", G_CALLBACK(on_command_activate), context);
            // As on the shell's own bar: editing keys stay the page's, and are
            // only shown beside their items.
            if (auto shortcut = standard_shortcut(entry.command)) {
                guint const key = gdk_keyval_from_name(std::string(shortcut->key).c_str());
                // Qualified to reach the function from menu_bar.h, which takes a ShortcutModifiers
                // rather than a page's bits.
                auto const modifiers = gtk::gdk_modifiers(shortcut->modifiers);
                if (shortcut->routing == KeyRouting::MenuFirst)
                    gtk_widget_add_accelerator(item, "activate", accelerators, key, modifiers, GTK_ACCEL_VISIBLE);
                else if (auto* label = accel_label_of(item))
                    gtk_accel_label_set_accel(label, key, modifiers);
            }
            break;
        }
        case MenuEntryView::Kind::Item:
        case MenuEntryView::Kind::Check: {
            item = labelled_item(entry, context);
            g_object_set_data(G_OBJECT(item), key_data, GUINT_TO_POINTER(entry.key));
            g_signal_connect(item, "activate", G_CALLBACK(on_item_activate), context);
            if (entry.accelerator) {
                guint const key = gdk_keyval_from_name(entry.accelerator->key.c_str());
                // GDK answers a name it does not know with VoidSymbol. Such an item still appears
                // and can be clicked, just without a shortcut. A known key goes into the group, as
                // a page's own accelerators have no page-first routing.
                if (key != 0 && key != GDK_KEY_VoidSymbol)
                    gtk_widget_add_accelerator(item, "activate", accelerators, key,
                        gdk_modifiers(entry.accelerator->modifiers), GTK_ACCEL_VISIBLE);
            }
            break;
        }
        }
        // Applies to submenus as well. An insensitive item answers neither a click nor its
        // accelerator.
        gtk_widget_set_sensitive(item, entry.enabled);
        return item;
    }

    void fill(GtkMenuShell* shell, std::vector<MenuEntryView> const& entries, GtkAccelGroup* accelerators,
        PageMenuContext* context)
    {
        for (auto const& entry : entries)
            gtk_menu_shell_append(shell, make_entry(entry, accelerators, context));
    }

    GtkWidget* build(GtkWidget* root, MenuView const& view, GtkAccelGroup* accelerators, PageMenuActions actions)
    {
        // On the heap because the handlers keep its address after this function returns.
        auto* context = new PageMenuContext { std::move(actions), {}, {} };
        g_object_set_data_full(G_OBJECT(root), "pavo-page-menu-context", context,
            [](gpointer data) { delete static_cast<PageMenuContext*>(data); });
        fill(GTK_MENU_SHELL(root), view.entries, accelerators, context);
        // The images hold their pixbufs; the view the keys point into goes.
        context->icons.clear();
        return root;
    }

} // namespace

// A menu bar has no accelerator group of its own to set: its items and submenus are given the
// group one by one as they are made.
GtkWidget* build_page_menu_bar(MenuView const& view, GtkAccelGroup* accelerators, PageMenuActions actions)
{
    return build(gtk_menu_bar_new(), view, accelerators, std::move(actions));
}

// Here the root is itself a GtkMenu, so it is given the group just as make_entry does for each
// submenu.
GtkWidget* build_page_popup(MenuView const& view, GtkAccelGroup* accelerators, PageMenuActions actions)
{
    GtkWidget* menu = gtk_menu_new();
    gtk_menu_set_accel_group(GTK_MENU(menu), accelerators);
    return build(menu, view, accelerators, std::move(actions));
}

} // namespace pavo::runtime::gtk
