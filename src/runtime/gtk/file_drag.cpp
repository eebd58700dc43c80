#include "runtime/gtk/file_drag.h"

#include "runtime/gtk/callback_guard.h"

#include <algorithm>
#include <string_view>

namespace pavo::runtime::gtk {
namespace {

    // The local files of a text/uri-list; other URIs (web links dragged from a
    // browser) are not files of this machine and are left out.
    std::vector<std::filesystem::path> local_files(GtkSelectionData* data)
    {
        std::vector<std::filesystem::path> paths;
        gchar** uris = gtk_selection_data_get_uris(data);
        for (gchar** uri = uris; uri && *uri; ++uri) {
            if (gchar* file = g_filename_from_uri(*uri, nullptr, nullptr)) {
                paths.emplace_back(file);
                g_free(file);
            }
        }
        g_strfreev(uris);
        return paths;
    }

    bool is_uri_list(GtkSelectionData* data)
    {
        gchar* name = gdk_atom_name(gtk_selection_data_get_target(data));
        bool const matches = name && std::string_view(name) == "text/uri-list";
        g_free(name);
        return matches;
    }

} // namespace

FileDrag::FileDrag(GtkWidget* widget, Report report)
    : m_widget(widget)
    , m_report(std::move(report))
{
    // The widget may go first, with its window.
    g_object_add_weak_pointer(G_OBJECT(widget), reinterpret_cast<gpointer*>(&m_widget));
    // Before the widget's own handlers, which see the same signals after us.
    g_signal_connect(widget, "drag-motion", G_CALLBACK(on_motion), this);
    g_signal_connect(widget, "drag-leave", G_CALLBACK(on_leave), this);
    g_signal_connect(widget, "drag-drop", G_CALLBACK(on_drop), this);
    g_signal_connect(widget, "drag-data-received", G_CALLBACK(on_data), this);
}

FileDrag::~FileDrag()
{
    if (m_pending_leave)
        g_source_remove(m_pending_leave);
    if (m_widget) {
        g_signal_handlers_disconnect_by_data(m_widget, this);
        g_object_remove_weak_pointer(G_OBJECT(m_widget), reinterpret_cast<gpointer*>(&m_widget));
    }
}

PhysicalPosition FileDrag::physical(gint x, gint y) const
{
    int const scale = m_widget ? std::max(1, gtk_widget_get_scale_factor(m_widget)) : 1;
    return PhysicalPosition { x * scale, y * scale };
}

gboolean FileDrag::on_motion(GtkWidget*, GdkDragContext*, gint x, gint y, guint, gpointer data)
{
    guarded([&] {
        auto* self = static_cast<FileDrag*>(data);
        if (self->m_pending_leave) {
            // Back in before the leave was reported: the same drag goes on.
            g_source_remove(self->m_pending_leave);
            self->m_pending_leave = 0;
        }
        self->m_in_drag = true;
        self->m_position = self->physical(x, y);
        if (self->m_paths && !self->m_paths->empty())
            self->m_report(FileDragMoved { self->m_position });
    });
    return FALSE;
}

// The widget asks for the data itself, on the first move of a drag and again
// for the drop; only the first answer of a drag under way counts.
void FileDrag::on_data(
    GtkWidget*, GdkDragContext*, gint, gint, GtkSelectionData* selection, guint, guint, gpointer data)
{
    guarded([&] {
        auto* self = static_cast<FileDrag*>(data);
        if (!self->m_in_drag || self->m_paths || !selection || !is_uri_list(selection))
            return;
        self->m_paths = local_files(selection);
        if (!self->m_paths->empty())
            self->m_report(FileDragEntered { *self->m_paths, self->m_position });
    });
}

void FileDrag::on_leave(GtkWidget*, GdkDragContext*, guint, gpointer data)
{
    guarded([&] {
        auto* self = static_cast<FileDrag*>(data);
        if (!self->m_pending_leave)
            self->m_pending_leave = g_idle_add(on_leave_settled, self);
    });
}

gboolean FileDrag::on_leave_settled(gpointer data)
{
    guarded([&] {
        auto* self = static_cast<FileDrag*>(data);
        self->m_pending_leave = 0;
        bool const had_files = self->m_paths && !self->m_paths->empty();
        self->end();
        if (had_files)
            self->m_report(FileDragLeft {});
    });
    return G_SOURCE_REMOVE;
}

gboolean FileDrag::on_drop(GtkWidget*, GdkDragContext*, gint x, gint y, guint, gpointer data)
{
    guarded([&] {
        auto* self = static_cast<FileDrag*>(data);
        if (self->m_pending_leave) {
            g_source_remove(self->m_pending_leave);
            self->m_pending_leave = 0;
        }
        auto const position = self->physical(x, y);
        auto paths = std::move(self->m_paths);
        self->end();
        if (paths && !paths->empty())
            self->m_report(FileDropped { std::move(*paths), position });
    });
    return FALSE;
}

void FileDrag::end()
{
    m_in_drag = false;
    m_paths.reset();
    m_position = {};
}

} // namespace pavo::runtime::gtk
