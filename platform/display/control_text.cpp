#include "platform/display/control_text.h"

#include <algorithm>

#include "platform/graphics/font_file.h"
#include "platform/system/control_messages.h"
#include "platform/system/messages.h"

namespace {

// The control's font as Pango names it, or null when it has none of the layer's (the style sheet's font
// stays); the caller frees it.
PangoFontDescription* ControlFont(HWND control, bool* underline) {
    HFONT font = reinterpret_cast<HFONT>(::SendMessage(control, WM_GETFONT, 0, 0));
    DrawnFontFace face;
    *underline = false;
    if (!font || !GetDrawnFontFace(font, &face) || face.pixelSize <= 0)
        return nullptr;
    *underline = face.underline;
    PangoFontDescription* d = pango_font_description_new();
    pango_font_description_set_family(d, face.family.c_str());
    // The layer's pixel size, not points: GTK's resolution would make a 96-dpi point size another size.
    pango_font_description_set_absolute_size(d, face.pixelSize * PANGO_SCALE);
    pango_font_description_set_weight(d, static_cast<PangoWeight>(std::clamp(face.weight, 100, 1000)));
    pango_font_description_set_style(d, face.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    return d;
}

PangoAttrList* Attributes(const PangoFontDescription* font, bool underline, double scale) {
    PangoAttrList* attrs = pango_attr_list_new();
    if (font)
        pango_attr_list_insert(attrs, pango_attr_font_desc_new(font));
    if (underline)
        pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    if (scale < 0.999)
        pango_attr_list_insert(attrs, pango_attr_scale_new(scale));
    return attrs;
}

// Whether the text, so drawn, fits the room: one line as wide as the room at most, or wrapped lines that
// fill the height (a last line may lose the bottom of its descenders, as on the class library's screen).
bool Fits(PangoLayout* layout, PangoAttrList* attrs, bool wrap, int room, int height) {
    pango_layout_set_attributes(layout, attrs);
    pango_layout_set_width(layout, wrap ? room * PANGO_SCALE : -1);
    PangoRectangle ink, logical;
    pango_layout_get_pixel_extents(layout, &ink, &logical);
    if (logical.width > room)
        return false;
    if (!wrap)
        return true;
    const int lines = std::max(1, pango_layout_get_line_count(layout));
    const int line = logical.height / lines;
    return logical.height <= height + line / 3;
}

} // namespace

void FitControlText(GtkWidget* label, HWND control, ControlTextKind kind, int width, int height,
                    std::string& key) {
    if (!label || !GTK_IS_LABEL(label))
        return;
    // Only a new text, size or style asks the control for its font: a message to the control's thread at
    // every pass would hold the display up while that thread is busy. (A font changes with the sizes that
    // it lays the controls out in.)
    const DWORD style = static_cast<DWORD>(::GetWindowLong(control, GWL_STYLE));
    const std::string now = std::string(gtk_label_get_text(GTK_LABEL(label))) + "\n" + std::to_string(width) +
                            "x" + std::to_string(height) + "\n" + std::to_string(style);
    if (now == key)
        return;
    key = now;
    bool underline = false;
    PangoFontDescription* font = ControlFont(control, &underline);
    double scale = 1.0;
    if (kind != ControlTextKind::GroupBox) {
        // The class library's room: a push button's edges, a box's 13 pixels and the gap after them.
        const int room = kind == ControlTextKind::PushButton  ? width - 6
                         : kind == ControlTextKind::BoxButton ? width - 16
                                                              : width;
        const bool wrap = kind == ControlTextKind::Static || (style & BS_MULTILINE) != 0;
        gtk_label_set_line_wrap(GTK_LABEL(label), wrap);
        if (wrap)
            gtk_label_set_line_wrap_mode(GTK_LABEL(label), PANGO_WRAP_WORD);
        // Wrapped lines are centred in a push button and in a centred text, flush right in a right-aligned
        // one.
        const DWORD align = style & 0x1F;
        gtk_label_set_justify(GTK_LABEL(label),
                              kind == ControlTextKind::PushButton ||
                                      (kind == ControlTextKind::Static && align == SS_CENTER)
                                  ? GTK_JUSTIFY_CENTER
                              : kind == ControlTextKind::Static && align == SS_RIGHT ? GTK_JUSTIFY_RIGHT
                                                                                     : GTK_JUSTIFY_LEFT);
        PangoLayout* layout = gtk_widget_create_pango_layout(label, gtk_label_get_text(GTK_LABEL(label)));
        if (room > 0) {
            // Smaller in steps until it fits; a place too small for any legible size keeps the smallest.
            for (; scale > 0.5; scale -= 0.03) {
                PangoAttrList* attrs = Attributes(font, underline, scale);
                const bool fits = Fits(layout, attrs, wrap, room, height);
                pango_attr_list_unref(attrs);
                if (fits)
                    break;
            }
            scale = std::max(scale, 0.5);
        }
        g_object_unref(layout);
    }
    PangoAttrList* attrs = Attributes(font, underline, scale);
    gtk_label_set_attributes(GTK_LABEL(label), attrs);
    pango_attr_list_unref(attrs);
    if (font)
        pango_font_description_free(font);
}
