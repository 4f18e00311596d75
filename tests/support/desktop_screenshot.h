#pragma once
// The screen of a test's own desktop through GTK (gtk_init_check done by the test): saved as a PNG, and
// what a rectangle of it holds.
#include <gtk/gtk.h>

#include <set>
#include <string>

// The whole screen (of root's display), saved as a PNG; null when it could not be taken. The caller
// unrefs it.
inline GdkPixbuf* Screenshot(const std::string& png, GdkWindow* root = gdk_get_default_root_window()) {
    GdkPixbuf* pb =
        gdk_pixbuf_get_from_window(root, 0, 0, gdk_window_get_width(root), gdk_window_get_height(root));
    if (pb)
        gdk_pixbuf_save(pb, png.c_str(), "png", nullptr, nullptr);
    return pb;
}

// Distinct colours and dark pixels (lines, texts) in a rectangle of the picture.
inline void Inspect(GdkPixbuf* pb, int x0, int y0, int w, int h, size_t& colours, int& dark) {
    std::set<unsigned> seen;
    dark = 0;
    const int stride = gdk_pixbuf_get_rowstride(pb), n = gdk_pixbuf_get_n_channels(pb);
    const guchar* px = gdk_pixbuf_get_pixels(pb);
    for (int y = y0; y < y0 + h && y < gdk_pixbuf_get_height(pb); ++y)
        for (int x = x0; x < x0 + w && x < gdk_pixbuf_get_width(pb); ++x) {
            const guchar* p = px + y * stride + x * n;
            seen.insert((p[0] << 16) | (p[1] << 8) | p[2]);
            if (p[0] + p[1] + p[2] < 150)
                ++dark;
        }
    colours = seen.size();
}
