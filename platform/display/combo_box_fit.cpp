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

// The text's place is at least one line of the font the style now gives, with the cell's room above
// and below it, as GTK gives it to a box that shows an entry (and no height to one that shows none).
void OnStyled(GtkWidget* view, gpointer cell) {
    PangoLayout* layout = gtk_widget_create_pango_layout(view, "Ag");
    PangoRectangle logical;
    pango_layout_get_pixel_extents(layout, nullptr, &logical);
    g_object_unref(layout);
    int xpad = 0, ypad = 0;
    gtk_cell_renderer_get_padding(GTK_CELL_RENDERER(cell), &xpad, &ypad);
    gtk_widget_set_size_request(view, -1, logical.height + 2 * ypad);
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
