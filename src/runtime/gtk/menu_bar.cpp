#include "runtime/gtk/menu_bar.h"

#include "runtime/gtk/callback_guard.h"

#include <memory>

namespace pavo::runtime::gtk {
namespace {

    struct Shortcut {
        guint key = 0;
        GdkModifierType modifiers = GdkModifierType(0);
    };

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

    class MenuMaker {
    public:
        MenuMaker(GtkAccelGroup* accelerators, MenuContext* context)
            : m_accelerators(accelerators)
            , m_context(context)
        {
        }

        GtkWidget* submenu(GtkWidget* bar, char const* title)
        {
            GtkWidget* top = gtk_menu_item_new_with_label(title);
            GtkWidget* menu = gtk_menu_new();
            gtk_menu_set_accel_group(GTK_MENU(menu), m_accelerators);
            gtk_menu_item_set_submenu(GTK_MENU_ITEM(top), menu);
            gtk_menu_shell_append(GTK_MENU_SHELL(bar), top);
            return menu;
        }

        void item(GtkWidget* menu, char const* label, MenuCommand command, Shortcut shortcut = {})
        {
            GtkWidget* entry = gtk_menu_item_new_with_label(label);
            g_object_set_data(G_OBJECT(entry), "pavo-command", GINT_TO_POINTER(static_cast<int>(command)));
            g_signal_connect(entry, "activate", G_CALLBACK(on_activate), m_context);
            if (shortcut.key)
                gtk_widget_add_accelerator(
                    entry, "activate", m_accelerators, shortcut.key, shortcut.modifiers, GTK_ACCEL_VISIBLE);
            gtk_menu_shell_append(GTK_MENU_SHELL(menu), entry);
        }

        static void separator(GtkWidget* menu)
        {
            gtk_menu_shell_append(GTK_MENU_SHELL(menu), gtk_separator_menu_item_new());
        }

    private:
        GtkAccelGroup* m_accelerators;
        MenuContext* m_context;
    };

} // namespace

GtkWidget* build_menu_bar(
    std::string const& product_name, GtkAccelGroup* accelerators, std::function<void(MenuCommand)> on_command)
{
    GtkWidget* bar = gtk_menu_bar_new();
    // The items hold a pointer to the context; the bar owns it.
    auto* context = new MenuContext { std::move(on_command) };
    g_object_set_data_full(
        G_OBJECT(bar), "pavo-menu-context", context, [](gpointer data) { delete static_cast<MenuContext*>(data); });

    constexpr auto ctrl = GDK_CONTROL_MASK;
    constexpr auto ctrl_shift = GdkModifierType(GDK_CONTROL_MASK | GDK_SHIFT_MASK);
    MenuMaker make(accelerators, context);

    GtkWidget* app = make.submenu(bar, product_name.c_str());
    make.item(app, ("About " + product_name).c_str(), MenuCommand::About);
    MenuMaker::separator(app);
    make.item(app, ("Quit " + product_name).c_str(), MenuCommand::Quit, { GDK_KEY_q, ctrl });

    GtkWidget* file = make.submenu(bar, "File");
    make.item(file, "Close Window", MenuCommand::CloseWindow, { GDK_KEY_w, ctrl });

    GtkWidget* edit = make.submenu(bar, "Edit");
    make.item(edit, "Undo", MenuCommand::Undo, { GDK_KEY_z, ctrl });
    make.item(edit, "Redo", MenuCommand::Redo, { GDK_KEY_z, ctrl_shift });
    MenuMaker::separator(edit);
    make.item(edit, "Cut", MenuCommand::Cut, { GDK_KEY_x, ctrl });
    make.item(edit, "Copy", MenuCommand::Copy, { GDK_KEY_c, ctrl });
    make.item(edit, "Paste", MenuCommand::Paste, { GDK_KEY_v, ctrl });
    make.item(edit, "Select All", MenuCommand::SelectAll, { GDK_KEY_a, ctrl });

    GtkWidget* view = make.submenu(bar, "View");
    make.item(view, "Toggle Full Screen", MenuCommand::ToggleFullScreen, { GDK_KEY_F11, GdkModifierType(0) });

    GtkWidget* window = make.submenu(bar, "Window");
    make.item(window, "Minimize", MenuCommand::Minimize);
    make.item(window, "Maximize", MenuCommand::Maximize);
    MenuMaker::separator(window);
    make.item(window, "Close Window", MenuCommand::CloseWindow);

    make.submenu(bar, "Help");
    return bar;
}

} // namespace pavo::runtime::gtk
