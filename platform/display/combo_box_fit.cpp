#include "platform/display/combo_box_fit.h"

namespace {

GtkCellRenderer* TextCell(GtkWidget* combo) {
    GtkCellRenderer* text = nullptr;
    GList* cells = gtk_cell_layout_get_cells(GTK_CELL_LAYOUT(combo));
    for (GList* c = cells; c && !text; c = c->next)
        if (GTK_IS_CELL_RENDERER_TEXT(c->data))
            text = GTK_CELL_RENDERER(c->data);
    g_list_free(cells);
    return text;
}

// The text's place is one line of the font the style now gives (GTK measures a text cell's line only
// once, and gives a box that shows no entry no height for its text).
void OnStyled(GtkWidget* view, gpointer cell) {
    gtk_cell_renderer_text_set_fixed_height_from_font(GTK_CELL_RENDERER_TEXT(cell), 1);
    int line = 0;
    gtk_cell_renderer_get_preferred_height(GTK_CELL_RENDERER(cell), view, &line, nullptr);
    gtk_widget_set_size_request(view, -1, line);
}

} // namespace

void FitComboToItsPlace(GtkWidget* combo) {
    GtkCellRenderer* cell = TextCell(combo);
    GtkWidget* view = gtk_bin_get_child(GTK_BIN(combo));
    if (!cell)
        return;
    g_object_set(cell, "ellipsize", PANGO_ELLIPSIZE_END, nullptr);
    if (view) {
        g_signal_connect(view, "style-updated", G_CALLBACK(OnStyled), cell);
        OnStyled(view, cell);
    }
}

void SetComboTextMargin(GtkWidget* combo, int margin) {
    GtkCellRenderer* cell = TextCell(combo);
    GtkWidget* view = gtk_bin_get_child(GTK_BIN(combo));
    if (!cell)
        return;
    g_object_set(cell, "ypad", margin, nullptr);
    if (view)
        OnStyled(view, cell);
}
