#pragma once

#include <glib-object.h>

#include <memory>

namespace pavo::runtime::gtk {

struct GObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};

// An owned reference to a GObject, released with g_object_unref.
template<class T> using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

struct GFreeDeleter {
    void operator()(gpointer memory) const { g_free(memory); }
};

using GCharPtr = std::unique_ptr<gchar, GFreeDeleter>;

} // namespace pavo::runtime::gtk
