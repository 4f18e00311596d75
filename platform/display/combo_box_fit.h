#pragma once
// A combo box of the layer on the screen is as wide as its creator made it and one line high. GTK's least
// width of a box is its widest entry's and its height follows the entry shown: a box narrower than an
// entry cuts the entry's end instead, and a box that shows no entry is as high as one that shows one.
#include <gtk/gtk.h>

void FitComboToItsPlace(GtkWidget* combo);
// The room above and below the box's text, for a place lower than GTK's box (GTK's is 2 pixels).
void SetComboTextMargin(GtkWidget* combo, int margin);
