#pragma once

#include "runtime/window_event.h"

#include <gtk/gtk.h>

#include <functional>
#include <optional>
#include <vector>

namespace pavo::runtime::gtk {

// Watches files dragged from the desktop over a widget that handles drops
// itself (the web view), without taking the drop from it: the page still
// gets its own drag events. Reports enter (once the widget has read the
// dragged file list), moves, the drop and a leave without a drop.
class FileDrag {
public:
    using Report = std::function<void(WindowEvent const&)>;

    FileDrag(GtkWidget* widget, Report report);
    ~FileDrag();

    FileDrag(FileDrag const&) = delete;
    FileDrag& operator=(FileDrag const&) = delete;

private:
    static gboolean on_motion(GtkWidget*, GdkDragContext*, gint x, gint y, guint time, gpointer self);
    static void on_leave(GtkWidget*, GdkDragContext*, guint time, gpointer self);
    static gboolean on_drop(GtkWidget*, GdkDragContext*, gint x, gint y, guint time, gpointer self);
    static void on_data(
        GtkWidget*, GdkDragContext*, gint x, gint y, GtkSelectionData* data, guint info, guint time, gpointer self);
    static gboolean on_leave_settled(gpointer self);

    PhysicalPosition physical(gint x, gint y) const;
    void end();

    GtkWidget* m_widget;
    Report m_report;
    // The files of the drag under way; none before the widget has read them,
    // or when the drag carries no local file.
    std::optional<std::vector<std::filesystem::path>> m_paths;
    PhysicalPosition m_position;
    bool m_in_drag = false;
    // GTK sends a leave just before every drop: a leave is only reported once
    // the loop has come round without a drop.
    guint m_pending_leave = 0;
};

} // namespace pavo::runtime::gtk
