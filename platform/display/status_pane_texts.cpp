#include "platform/display/status_pane_texts.h"

#include <algorithm>
#include <vector>

#include "platform/framework/statusbar.h"

namespace {

// The window's own background, as the tool bars beside it show it.
gboolean OnFace(GtkWidget* w, cairo_t* cr, gpointer) {
    gtk_render_background(gtk_widget_get_style_context(gtk_widget_get_toplevel(w)), cr, 0, 0,
                          gtk_widget_get_allocated_width(w), gtk_widget_get_allocated_height(w));
    return FALSE; // the texts on it
}

} // namespace

void DrawStatusBarFace(GtkWidget* panes) {
    g_signal_connect(panes, "draw", G_CALLBACK(OnFace), nullptr);
}

void ShowStatusPaneTexts(GtkWidget* panes, const CStatusBar& bar, std::string& shown) {
    std::vector<RECT> places(static_cast<size_t>(bar.GetCount()));
    std::string now;
    for (int i = 0; i < bar.GetCount(); ++i) {
        RECT& r = places[static_cast<size_t>(i)];
        bar.GetItemRect(i, &r);
        now += std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
               std::to_string(r.bottom) + ":" + bar.GetPaneText(i).GetString() + "\n";
    }
    if (now == shown)
        return;
    shown = now;
    GList* kids = gtk_container_get_children(GTK_CONTAINER(panes));
    if (static_cast<int>(g_list_length(kids)) != bar.GetCount()) {
        for (GList* k = kids; k; k = k->next)
            gtk_widget_destroy(GTK_WIDGET(k->data));
        g_list_free(kids);
        for (int i = 0; i < bar.GetCount(); ++i) {
            GtkWidget* label = gtk_label_new("");
            gtk_label_set_xalign(GTK_LABEL(label), 0.0f);
            // No least width of its own: the pane's width is the label's.
            gtk_label_set_ellipsize(GTK_LABEL(label), PANGO_ELLIPSIZE_END);
            gtk_label_set_width_chars(GTK_LABEL(label), 0);
            gtk_widget_set_margin_start(label, CStatusBar::PANE_BORDER / 2);
            gtk_widget_set_margin_end(label, CStatusBar::PANE_BORDER / 2);
            gtk_fixed_put(GTK_FIXED(panes), label, 0, 0);
            gtk_widget_show(label);
        }
        kids = gtk_container_get_children(GTK_CONTAINER(panes));
    }
    int i = 0;
    for (GList* k = kids; k && i < bar.GetCount(); k = k->next, ++i) {
        GtkWidget* label = GTK_WIDGET(k->data);
        const RECT& r = places[static_cast<size_t>(i)];
        const CString text = bar.GetPaneText(i);
        if (text != gtk_label_get_text(GTK_LABEL(label)))
            gtk_label_set_text(GTK_LABEL(label), text.GetString());
        gtk_fixed_move(GTK_FIXED(panes), label, r.left, r.top);
        const int edges = CStatusBar::PANE_BORDER / 2 * 2;
        gtk_widget_set_size_request(label, std::max<int>(0, r.right - r.left - edges),
                                    std::max<int>(1, r.bottom - r.top));
        gtk_widget_set_visible(label, r.right > r.left);
    }
    g_list_free(kids);
}
