// Every dialog template of the programs on a desktop (a virtual X server of the test's own): each is
// shown as its template lays it out. No two visible controls overlap unless their places overlap, no
// control is drawn larger than its place, combo boxes are one line high while closed, texts fit their
// controls in the dialog's font, and a dialog with its data exchanged has one radio button checked in
// each group. A failing dialog's screenshot is kept in the test folder.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "dialogs/fft_properties_dlg.h"
#include "dialogs/settings_dialog_templates.h"
#include "generator_app/tonvale_resources.h"
#include "platform/framework/control_classes.h"
#include "platform/framework/dialog.h"
#include "platform/framework/dialog_template.h"
#include "platform/graphics/gdi_api.h"
#include "platform/graphics/image_file.h"
#include "platform/system/control_messages.h"
#include "platform/system/message_box.h"
#include "tests/support/gtk_test_desktop.h"

// The registrations of the programs' templates (their headers' control ids clash with one another).
void RegisterPianoTemplate();
void RegisterFrontPanelTemplates();
void RegisterLANConfigDialogTemplates();
void RegisterDeviceDialogTemplates();
void RegisterEntryDialogTemplates();
void RegisterRoomManagerDialogTemplates();
void RegisterAnalyserDialogTemplates();
void RegisterCalibrationDialogTemplates();
void RegisterDisplayDialogTemplates();
void RegisterValueDialogTemplates();
void RegisterFilterDialogTemplates();
void RegisterLevelDialogTemplates();
void RegisterProcessingDialogTemplates();
void RegisterRoomValueDialogTemplates();
void RegisterShellDialogTemplates();
void RegisterSweepDialogTemplates();
void RegisterFileEvaluationDialogTemplates();
void RegisterGeneratorDialogTemplates();
void RegisterSigGenPanelTemplates();
void RegisterDIN15905DialogTemplates();
void RegisterStationDialogTemplates();
void RegisterPlotWindowTemplates();
void RegisterHarvelTemplates();
void RegisterProductionTestTemplates();
void RegisterDIN18041DialogTemplates();
void RegisterReverbEvaluationDialogTemplates();
void RegisterRoomSizeDlgTemplate();
void RegisterSTINoiseDlgTemplate();
void RegisterReverbPropertiesDlgTemplate();
void RegisterSpectrumDlgTemplate();
void RegisterSTIResultsDlgTemplate();
void RegisterDIN3382_3DlgTemplate();
void RegisterMarkerLevelsDlgTemplate();
void RegisterMarkerTimeDlgTemplate();
void RegisterServerStressOptionsDlgTemplate();
void RegisterPerformanceMonitorDlgTemplate();
void RegisterInterfaceEepromDlgTemplate();
void RegisterWavefilePanelTemplate();
void RegisterVSTHostTemplate();
void RegisterMixerDlgTemplate();
void RegisterVSTParamDlgTemplate();
void RegisterSPL_LongtermDlgTemplate();
void RegisterProgressDlgTemplate();
void RegisterGeometryDlgTemplate();
void RegisterSoundPowerDlgTemplate();
void RegisterImpactSoundTestDlgTemplate();
void RegisterMultiplotDlgTemplate();
void RegisterFloorCoveringDlgTemplate();
void RegisterSoundInsulationDlgTemplate();
void RegisterMaterialDlgTemplate();
void RegisterDIN3382SeriesDlgTemplate();
void RegisterAboutDlgTemplate();
void RegisterSoundPowerSurfaceDlgTemplate();
void RegisterParamViewSetupDlgTemplate();
void RegisterParamViewWindowTemplates();
void RegisterSTIPAResultsTemplate();
void RegisterPlotLegendTemplate();
void RegisterAppFormTemplate();
void RegisterElementPropertiesDlgTemplate();
void RegisterSweepDetectorDlgTemplate();

namespace fs = std::filesystem;

namespace {

using gtk_test_desktop::RunFor;

void RegisterEveryTemplate() {
    for (void (*reg)() : {&RegisterPianoTemplate,
                          &RegisterFrontPanelTemplates,
                          &RegisterLANConfigDialogTemplates,
                          &RegisterDeviceDialogTemplates,
                          &RegisterEntryDialogTemplates,
                          &RegisterRoomManagerDialogTemplates,
                          &RegisterAnalyserDialogTemplates,
                          &RegisterCalibrationDialogTemplates,
                          &RegisterDisplayDialogTemplates,
                          &RegisterValueDialogTemplates,
                          &RegisterFilterDialogTemplates,
                          &RegisterLevelDialogTemplates,
                          &RegisterProcessingDialogTemplates,
                          &RegisterRoomValueDialogTemplates,
                          &RegisterSettingsDialogTemplates,
                          &RegisterShellDialogTemplates,
                          &RegisterSweepDialogTemplates,
                          &RegisterFileEvaluationDialogTemplates,
                          &RegisterGeneratorDialogTemplates,
                          &RegisterSigGenPanelTemplates,
                          &RegisterTonvaleResources,
                          &RegisterDIN15905DialogTemplates,
                          &RegisterStationDialogTemplates,
                          &RegisterPlotWindowTemplates,
                          &RegisterHarvelTemplates,
                          &RegisterProductionTestTemplates,
                          &RegisterDIN18041DialogTemplates,
                          &RegisterReverbEvaluationDialogTemplates,
                          &RegisterRoomSizeDlgTemplate,
                          &RegisterSTINoiseDlgTemplate,
                          &RegisterReverbPropertiesDlgTemplate,
                          &RegisterSpectrumDlgTemplate,
                          &RegisterSTIResultsDlgTemplate,
                          &RegisterDIN3382_3DlgTemplate,
                          &RegisterMarkerLevelsDlgTemplate,
                          &RegisterMarkerTimeDlgTemplate,
                          &RegisterServerStressOptionsDlgTemplate,
                          &RegisterPerformanceMonitorDlgTemplate,
                          &RegisterInterfaceEepromDlgTemplate,
                          &RegisterWavefilePanelTemplate,
                          &RegisterVSTHostTemplate,
                          &RegisterMixerDlgTemplate,
                          &RegisterVSTParamDlgTemplate,
                          &RegisterSPL_LongtermDlgTemplate,
                          &RegisterProgressDlgTemplate,
                          &RegisterGeometryDlgTemplate,
                          &RegisterSoundPowerDlgTemplate,
                          &RegisterImpactSoundTestDlgTemplate,
                          &RegisterMultiplotDlgTemplate,
                          &RegisterFloorCoveringDlgTemplate,
                          &RegisterSoundInsulationDlgTemplate,
                          &RegisterMaterialDlgTemplate,
                          &RegisterDIN3382SeriesDlgTemplate,
                          &RegisterAboutDlgTemplate,
                          &RegisterSoundPowerSurfaceDlgTemplate,
                          &RegisterParamViewSetupDlgTemplate,
                          &RegisterParamViewWindowTemplates,
                          &RegisterSTIPAResultsTemplate,
                          &RegisterPlotLegendTemplate,
                          &RegisterAppFormTemplate,
                          &RegisterElementPropertiesDlgTemplate,
                          &RegisterSweepDetectorDlgTemplate})
        reg();
}

// The GTK control of every mirrored child window below a widget.
void CollectControls(GtkWidget* w, std::map<HWND, GtkWidget*>& out) {
    if (!GTK_IS_CONTAINER(w))
        return;
    auto* h = static_cast<HWND>(g_object_get_data(G_OBJECT(w), "qvx-hwnd"));
    GList* kids = gtk_container_get_children(GTK_CONTAINER(w));
    if (h && GTK_IS_FIXED(w) && kids && !GTK_IS_DRAWING_AREA(kids->data))
        out[h] = GTK_WIDGET(kids->data);
    for (GList* k = kids; k; k = k->next)
        CollectControls(GTK_WIDGET(k->data), out);
    g_list_free(kids);
}

GtkWidget* TopOf(const char* title) {
    GtkWidget* top = gtk_test_desktop::Toplevel(title);
    return top && gtk_widget_get_mapped(top) ? top : nullptr;
}

std::string ClassOf(HWND h) {
    char cls[64] = {0};
    ::GetClassName(h, cls, sizeof cls);
    return cls;
}

DWORD StyleOf(HWND h) {
    return static_cast<DWORD>(::GetWindowLong(h, GWL_STYLE));
}

// The text's lines as drawn (without mnemonic marks), and the width of the widest in the dialog's font.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines(1);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size() && text[i + 1] != '&')
            continue;
        if (text[i] == '\n')
            lines.emplace_back();
        else if (text[i] != '\r')
            lines.back() += text[i];
    }
    return lines;
}

struct Measure {
    HDC dc;
    int lineHeight = 13;
    int Width(const std::string& s) const {
        SIZE sz{};
        GetTextExtentPoint32(dc, s.c_str(), static_cast<int>(s.size()), &sz);
        return sz.cx;
    }
    // Lines needed when words wrap at the width, as a static text or a multi-line button breaks its
    // lines; a word wider than the width is cut on its line (it is not broken), and sets `cut`.
    int WrappedLines(const std::string& text, int width, bool* cut) const {
        int n = 0;
        for (const std::string& line : Lines(text)) {
            std::istringstream words(line);
            std::string word, cur;
            int count = 1;
            while (words >> word) {
                if (Width(word) > width)
                    *cut = true;
                std::string next = cur.empty() ? word : cur + " " + word;
                if (!cur.empty() && Width(next) > width) {
                    ++count;
                    cur = word;
                } else {
                    cur = next;
                }
            }
            n += count;
        }
        return n;
    }
};

// Texts that their templates give too little room in the font the templates name, measured in the metrics
// of that font itself (MS Sans Serif 8 at 96 dpi, six by thirteen pixels to the base units): cut on the
// class library's screen too. Here they are drawn a little smaller so that they are seen whole. The last
// group fits in MS Sans Serif's own metrics but not in Liberation Sans, the installed stand-in with
// Arial's metrics, which is wider by the pixels given.
struct TooSmall {
    UINT templateId;
    int controlId;
    const char* text;
    const char* why;
};
const TooSmall kTooSmall[] = {
    {14, 153, "enable calib.", "60 px beside a check box 75 px wide, which leaves 59"},
    {19, 297, "in band level (RMS)", "93 px wraps in 90 px, and 8 units hold one line"},
    {790, 1457, "Weißes Rauschen", "88 px beside a radio button 87 px wide, which leaves 71"},
    {1252, 12457, "Weißes Rauschen", "88 px beside a radio button 87 px wide, which leaves 71"},
    {790, 1458, "Rosa Rauschen", "77 px beside a radio button 87 px wide, which leaves 71"},
    {1252, 12458, "Rosa Rauschen", "77 px beside a radio button 87 px wide, which leaves 71"},
    {790, 182, "Sweep-Einstellungen", "99 px in a button 84 px wide, 78 inside its edges"},
    {1252, 11182, "Sweep-Einstellungen", "99 px in a button 84 px wide, 78 inside its edges"},
    {791, -1, "Input channel", "65 px wraps in 60 px, and 8 units hold one line"},
    {1478, 4, "Palvex  50%+30% ", "87 px in a button 75 px wide, 69 inside its edges"},
    {1478, -1, "-1 ... 100", "42 px wraps in 27 px, and 8 units hold one line"},
    {1494, 1658, "Temperatur und relative Luftfeuchte", "169 px in a button 165 px wide, 159 inside"},
    {1528, 1713, "subjektive Wahrnehmung", "121 px in a button 105 px wide, 99 inside its edges"},
    {1529, 1704, "B5: Räume mit besonderem Bedarf an Lärmminderung und Raumkomfort",
     "341 px beside a radio button 345 px wide, which leaves 329"},
    {445, 1410, "octave", "one word of 33 px in 30"},
    // Arial 10, whose metrics Liberation Sans has: one word of 99 px where the button's edges leave 94.
    {1472, 1516, "Langzeit-\nTonaufzeichnung", "\"Tonaufzeichnung\" is 99 px in 94 inside the edges"},
    // Whole in MS Sans Serif, not in Liberation Sans:
    {62, 2, "Cancel", "33 px in 33 inside the button's edges; 34 in Liberation Sans"},
    {68, 1422, "select second curve", "96 px in 98; 99 in Liberation Sans"},
    {790, 212, " Stumm", "35 px in the 35 beside the box; 37 in Liberation Sans"},
    {1252, 11212, " Stumm", "35 px in the 35 beside the box; 37 in Liberation Sans"},
    {1529, 1715, "Info zur Raumgruppe", "99 px in 99 inside the button's edges; 103 in Liberation Sans"},
};

const TooSmall* Listed(UINT templateId, HWND c, const std::string& text) {
    for (const TooSmall& t : kTooSmall)
        if (t.templateId == templateId && t.controlId == ::GetDlgCtrlID(c) && text == t.text)
            return &t;
    return nullptr;
}

struct Problems {
    std::vector<std::string> list;
    std::vector<const TooSmall*> tooSmall; // the listed texts found too long again
    void Add(const std::string& s) { list.push_back(s); }
};

// The control's text as the screen shows it: whole (not cut off, not ellipsized) inside the control.
bool TextShownWhole(GtkWidget* control, const std::string& cls) {
    GtkWidget* label = GTK_IS_LABEL(control) ? control
                       : GTK_IS_BIN(control) ? gtk_bin_get_child(GTK_BIN(control))
                                             : nullptr;
    if (cls != "Static" && cls != kButtonClass)
        return true;
    if (!label || !GTK_IS_LABEL(label))
        return true;
    PangoLayout* layout = gtk_label_get_layout(GTK_LABEL(label));
    PangoRectangle ink, logical;
    pango_layout_get_pixel_extents(layout, &ink, &logical);
    GtkAllocation la, ca;
    gtk_widget_get_allocation(label, &la);
    gtk_widget_get_allocation(control, &ca);
    return !pango_layout_is_ellipsized(layout) && logical.width <= la.width + 1 &&
           logical.height <= la.height + 2 && la.x + la.width <= ca.x + ca.width + 1;
}

// The label of a static text, a button or a group box.
GtkWidget* LabelOf(GtkWidget* control) {
    GtkWidget* label = GTK_IS_LABEL(control)   ? control
                       : GTK_IS_FRAME(control) ? gtk_frame_get_label_widget(GTK_FRAME(control))
                       : GTK_IS_BIN(control)   ? gtk_bin_get_child(GTK_BIN(control))
                                               : nullptr;
    return label && GTK_IS_LABEL(label) ? label : nullptr;
}

// The width of the widest line of the text as the screen draws it, before words wrap; -1 without a label.
int ShownWidth(GtkWidget* control) {
    GtkWidget* label = LabelOf(control);
    if (!label)
        return -1;
    PangoLayout* layout = pango_layout_copy(gtk_label_get_layout(GTK_LABEL(label)));
    pango_layout_set_width(layout, -1);
    int w = 0, h = 0;
    pango_layout_get_pixel_size(layout, &w, &h);
    g_object_unref(layout);
    return w;
}

// The lines of the text on the screen; 0 without a label.
int ShownLines(GtkWidget* control) {
    GtkWidget* label = LabelOf(control);
    return label ? pango_layout_get_line_count(gtk_label_get_layout(GTK_LABEL(label))) : 0;
}

std::string Name(HWND h) {
    char text[64] = {0};
    ::GetWindowText(h, text, sizeof text);
    return std::to_string(::GetDlgCtrlID(h)) + " (" + ClassOf(h) + " \"" + text + "\")";
}

std::string Rect(const RECT& r) {
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) +
           "," + std::to_string(r.bottom) + ")";
}
std::string Rect(const GdkRectangle& r) {
    return Rect(RECT{r.x, r.y, r.x + r.width, r.y + r.height});
}

// The checks of one shown dialog.
void CheckLayout(HWND dlg, const DialogTemplate& t, GtkWidget* top, Problems& p) {
    std::map<HWND, GtkWidget*> controls;
    CollectControls(top, controls);
    struct Placed {
        HWND h;
        RECT place; // the layer's rectangle in the dialog
        GdkRectangle shown;
    };
    std::vector<Placed> visible;
    HDC dc = CreateCompatibleDC(nullptr);
    HFONT font = CreateDialogFont(t);
    HGDIOBJ old = SelectObject(dc, font);
    Measure m{dc};
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    m.lineHeight = tm.tmHeight;
    for (HWND c = ::GetWindow(dlg, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
        if (!::IsWindowVisible(c) || !controls.count(c))
            continue;
        GtkWidget* w = controls[c];
        if (!gtk_widget_get_mapped(w))
            continue;
        RECT r;
        ::GetWindowRect(c, &r);
        POINT a{r.left, r.top};
        ::ScreenToClient(dlg, &a);
        RECT place{a.x, a.y, a.x + r.right - r.left, a.y + r.bottom - r.top};
        GdkRectangle s;
        gtk_widget_get_allocation(w, &s);
        int x = 0, y = 0;
        GtkWidget* client = gtk_widget_get_parent(gtk_widget_get_parent(w));
        gtk_widget_translate_coordinates(w, client, 0, 0, &x, &y);
        s.x = x;
        s.y = y;
        visible.push_back({c, place, s});
        if (s.width > place.right - place.left + 2 || s.height > place.bottom - place.top + 2)
            p.Add(Name(c) + " is drawn larger than its place: " + Rect(s) + " for " + Rect(place));
        // A slider's knob lies inside the slider's place, as a trackbar's thumb does (a template puts the
        // slider's label right next to its end).
        if (ClassOf(c) == kSliderClass && GTK_IS_RANGE(w)) {
            int from = 0, to = 0; // in the slider's own pixels
            gtk_range_get_slider_range(GTK_RANGE(w), &from, &to);
            const bool vertical =
                gtk_orientable_get_orientation(GTK_ORIENTABLE(w)) == GTK_ORIENTATION_VERTICAL;
            const int length = vertical ? s.height : s.width;
            if (from < 0 || to > length)
                p.Add(Name(c) + " draws its knob from " + std::to_string(from) + " to " + std::to_string(to) +
                      " along its " + std::to_string(length) + " pixels");
        }
        const std::string cls = ClassOf(c);
        const DWORD style = StyleOf(c);
        const int pw = place.right - place.left, ph = place.bottom - place.top;
        if (cls == kComboBoxClass && (style & 3) != CBS_SIMPLE) {
            const int line =
                static_cast<int>(::SendMessage(c, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0)) + 6;
            if (ph != line)
                p.Add(Name(c) + " is " + std::to_string(ph) + " high while closed, not one line (" +
                      std::to_string(line) + ")");
        }
        char text[512] = {0};
        ::GetWindowText(c, text, sizeof text);
        if (!*text)
            continue;
        if (!TextShownWhole(w, cls))
            p.Add(Name(c) + " text is cut off on the screen");
        // The room the class library leaves a text: inside a push button's edges (three pixels a side),
        // beside a check box's or radio button's box (13 pixels and a gap of 3), inside a group box's
        // frame; a static text has all of its place.
        std::string cut;
        bool tooLong = false;
        int widest = 0;
        for (const std::string& l : Lines(text))
            widest = std::max(widest, m.Width(l));
        int room = pw;
        bool spare = false; // room to spare: a pixel or two more in another font cannot make it not fit
        int wrapped = 0;    // the lines of a text whose words wrap
        if (cls == kButtonClass) {
            const DWORD kind = style & BS_TYPEMASK;
            room = pw - 6;
            if (kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX || kind == BS_RADIOBUTTON ||
                kind == BS_AUTORADIOBUTTON || kind == BS_3STATE || kind == BS_AUTO3STATE)
                room = pw - 16;
            else if (kind == BS_GROUPBOX)
                room = pw - 12;
            const bool multi = (style & BS_MULTILINE) != 0;
            bool wordCut = false;
            const int lines =
                multi ? m.WrappedLines(text, room, &wordCut) : static_cast<int>(Lines(text).size());
            tooLong = multi ? wordCut || lines * m.lineHeight > ph : widest > room;
            wrapped = multi ? lines : 0;
            spare = lines == 1 ? widest + 3 <= room : (lines + 1) * m.lineHeight <= ph;
            cut = std::to_string(widest) + " px wide in " + std::to_string(room) + ", " +
                  std::to_string(lines) + " lines in " + std::to_string(ph) + " px";
        } else if (cls == "Static" && (style & 0x1F) <= SS_RIGHT) {
            // Words wrap; a last line may lose the bottom of its descenders.
            bool wordCut = false;
            const int lines = m.WrappedLines(text, pw, &wordCut);
            tooLong = wordCut || lines * m.lineHeight > ph + m.lineHeight / 3;
            wrapped = lines;
            spare = lines == 1 ? widest + 3 <= room : (lines + 1) * m.lineHeight <= ph;
            cut = std::to_string(lines) + " lines of " + std::to_string(m.lineHeight) + " px in " +
                  std::to_string(ph) + " px" + (wordCut ? ", a word wider than " + std::to_string(pw) : "");
        }
        // Drawn in the dialog's font: never wider than it measures, and, where it fits its room with
        // pixels (or a line) to spare, not smaller either (both widths before words wrap).
        const int shown = ShownWidth(w);
        if (shown >= 0 && shown > widest + 2)
            p.Add(Name(c) + " text is drawn " + std::to_string(shown) + " px wide, wider than the " +
                  std::to_string(widest) + " px of the dialog's font");
        else if (shown >= 0 && !tooLong && spare && shown < widest - 2)
            p.Add(Name(c) + " text is drawn " + std::to_string(shown) + " px wide, smaller than the " +
                  std::to_string(widest) + " px of the dialog's font");
        // A text that fits when its words wrap is wrapped on the screen too, not drawn smaller on fewer
        // lines.
        if (!tooLong && wrapped > static_cast<int>(Lines(text).size()) && ShownLines(w) < wrapped)
            p.Add(Name(c) + " text is shown on " + std::to_string(ShownLines(w)) +
                  " lines, not wrapped into " + std::to_string(wrapped));
        if (tooLong) {
            if (const TooSmall* listed = Listed(t.id, c, text))
                p.tooSmall.push_back(listed);
            else
                p.Add(Name(c) + " text is cut off in the dialog's font: " + cut);
        }
    }
    SelectObject(dc, old);
    DeleteObject(font);
    DeleteDC(dc);
    auto overlap = [](int a0, int a1, int b0, int b1) { return std::min(a1, b1) - std::max(a0, b0) > 1; };
    for (size_t i = 0; i < visible.size(); ++i)
        for (size_t j = i + 1; j < visible.size(); ++j) {
            const Placed &a = visible[i], &b = visible[j];
            // Places that touch or overlap by a pixel may be drawn a pixel or two into each other.
            auto touch = [](int a0, int a1, int b0, int b1) {
                return std::min(a1, b1) - std::max(a0, b0) > 0;
            };
            const bool placed = touch(a.place.left, a.place.right, b.place.left, b.place.right) &&
                                touch(a.place.top, a.place.bottom, b.place.top, b.place.bottom);
            const bool shown =
                overlap(a.shown.x, a.shown.x + a.shown.width, b.shown.x, b.shown.x + b.shown.width) &&
                overlap(a.shown.y, a.shown.y + a.shown.height, b.shown.y, b.shown.y + b.shown.height);
            if (shown && !placed)
                p.Add(Name(a.h) + " and " + Name(b.h) +
                      " overlap on the screen, not in the template: " + Rect(a.shown) + " and " +
                      Rect(b.shown) + " for " + Rect(a.place) + " and " + Rect(b.place));
        }
}

void KeepScreenshot(GtkWidget* top, const std::string& name) {
    const char* tmp = getenv("QVX_TEST_TMP");
    fs::path dir = fs::path(tmp ? tmp : "/tmp") / "dialog_layout";
    fs::create_directories(dir);
    GdkWindow* gw = gtk_widget_get_window(top);
    if (!gw)
        return;
    int x = 0, y = 0;
    gdk_window_get_origin(gw, &x, &y);
    GdkPixbuf* pb = gdk_pixbuf_get_from_window(gdk_get_default_root_window(), x, y, gdk_window_get_width(gw),
                                               gdk_window_get_height(gw));
    if (!pb)
        return;
    gdk_pixbuf_save(pb, (dir / (name + ".png")).c_str(), "png", nullptr, nullptr);
    g_object_unref(pb);
}

// Shows the dialog and waits until the desktop has laid it out.
GtkWidget* ShowAndWait(CDialog& d, const char* title) {
    d.SetWindowText(title);
    d.ShowWindow(SW_SHOW);
    for (int i = 0; i < 60; ++i) {
        RunFor(50);
        if (GtkWidget* top = TopOf(title)) {
            RunFor(150);
            return top;
        }
    }
    return nullptr;
}

class DialogLayoutDesktopTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (gtk_test_desktop::Start("1600x1200x24")) {
            EnsureFrameworkClasses();
            RegisterEveryTemplate();
        }
    }
    void SetUp() override {
        if (!gtk_test_desktop::Server()->Installed())
            GTEST_SKIP() << "Xvfb is not installed: the desktop layout is not tested";
        ASSERT_TRUE(gtk_test_desktop::Server()->Running()) << "Xvfb did not start";
        ASSERT_TRUE(gtk_test_desktop::Shown()) << "GTK could not open " << gtk_test_desktop::Server()->Name();
    }
};

} // namespace

TEST_F(DialogLayoutDesktopTest, EveryTemplateIsShownAsItIsLaidOut) {
    const std::vector<UINT> ids = RegisteredDialogTemplateIds();
    ASSERT_GT(ids.size(), 100u);
    std::vector<std::string> failed;
    std::vector<const TooSmall*> tooSmall;
    for (UINT id : ids) {
        const DialogTemplate* t = FindDialogTemplate(id);
        ASSERT_NE(t, nullptr);
        const std::string title = "layout " + std::to_string(id);
        DialogTemplate own = *t;
        own.style = (own.style & ~(WS_CHILD | WS_VISIBLE)) | WS_POPUP;
        CDialog d;
        if (!d.CreateIndirect(own, nullptr)) {
            failed.push_back(std::to_string(id) + ": not created");
            continue;
        }
        GtkWidget* top = ShowAndWait(d, title.c_str());
        if (!top) {
            failed.push_back(std::to_string(id) + ": not shown");
            d.DestroyWindow();
            continue;
        }
        // On a loaded machine GTK may take a few more passes to give the labels their final sizes: a
        // fault is one that stays.
        Problems p;
        gtk_test_desktop::RunUntil(
            [&] {
                p = Problems{};
                CheckLayout(d.GetSafeHwnd(), *t, top, p);
                return p.list.empty();
            },
            5000);
        tooSmall.insert(tooSmall.end(), p.tooSmall.begin(), p.tooSmall.end());
        if (!p.list.empty()) {
            KeepScreenshot(top, "template-" + std::to_string(id));
            for (const std::string& s : p.list)
                failed.push_back(std::to_string(id) + ": " + s);
        }
        d.DestroyWindow();
        RunFor(20);
    }
    printf("%zu templates shown\n", ids.size());
    // The list holds only what is still too long: a text that fits now has to leave it.
    for (const TooSmall& listed : kTooSmall)
        if (std::find(tooSmall.begin(), tooSmall.end(), &listed) == tooSmall.end())
            failed.push_back(std::to_string(listed.templateId) + ": \"" + listed.text +
                             "\" is listed as too long for its template but fits");
    std::string all;
    for (const std::string& s : failed)
        all += s + "\n";
    EXPECT_TRUE(failed.empty()) << failed.size() << " faults:\n" << all;
}

TEST_F(DialogLayoutDesktopTest, TheSettingsDialogShowsOneCheckedButtonPerGroupAndItsValues) {
    // The values the program gives it from a new engine, and the oscilloscope on.
    CFFTPropertiesDlg d;
    d.m_strFFTSize = "4096";
    d.m_strSequenceSize = "4095";
    d.m_nWindowType = 3;
    d.m_nMLSChirpMode = 0;
    d.m_nDisplay = 0;
    d.m_nViewKind = 2;
    d.m_nAverage = 1;
    d.m_nSampleRate = 48000;
    d.m_dChirpStart = 20;
    d.m_dChirpStop = 20000;
    // A refused value would be told in a message box: the test records it instead of waiting for a user.
    std::vector<std::string> boxes;
    SetMessageBoxResponder([&](const MessageBoxRequest& r) {
        boxes.push_back(r.text.GetString());
        return DefaultMessageBoxAnswer(r.style);
    });
    ASSERT_TRUE(d.Create(IDD_FFT_PROPERTIES));
    GtkWidget* top = ShowAndWait(d, "settings under test");
    ASSERT_NE(top, nullptr);
    std::map<HWND, GtkWidget*> controls;
    CollectControls(top, controls);
    // The groups as the template starts them: each has exactly one button on, on the screen too.
    std::vector<std::vector<HWND>> groups;
    for (HWND c = ::GetWindow(d.GetSafeHwnd(), GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
        const bool radio = ClassOf(c) == kButtonClass && ((StyleOf(c) & BS_TYPEMASK) == BS_AUTORADIOBUTTON ||
                                                          (StyleOf(c) & BS_TYPEMASK) == BS_RADIOBUTTON);
        if (StyleOf(c) & WS_GROUP)
            groups.emplace_back();
        if (radio && !groups.empty())
            groups.back().push_back(c);
    }
    int checkedGroups = 0;
    for (const auto& g : groups) {
        if (g.empty())
            continue;
        int on = 0, shownOn = 0;
        for (HWND c : g) {
            on += ::SendMessage(c, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0;
            shownOn +=
                controls.count(c) && gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(controls[c])) ? 1 : 0;
        }
        EXPECT_EQ(on, 1) << "group of " << Name(g.front());
        EXPECT_EQ(shownOn, 1) << "group of " << Name(g.front()) << " on the screen";
        ++checkedGroups;
    }
    EXPECT_GE(checkedGroups, 4);
    KeepScreenshot(top, "settings");
    // The user picks "Magnitude" on the screen: the group's other buttons go off, and OK takes it.
    HWND magnitude = ::GetDlgItem(d.GetSafeHwnd(), IDC_FFTP_VIEW);
    ASSERT_TRUE(controls.count(magnitude));
    gtk_button_clicked(GTK_BUTTON(controls[magnitude]));
    RunFor(200);
    EXPECT_EQ(::SendMessage(magnitude, BM_GETCHECK, 0, 0), BST_CHECKED);
    HWND scope = ::GetDlgItem(d.GetSafeHwnd(), IDC_FFTP_VIEW_SCOPE);
    EXPECT_EQ(::SendMessage(scope, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_FALSE(gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(controls[scope])));
    EXPECT_TRUE(d.UpdateData(TRUE));
    SetMessageBoxResponder(nullptr);
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    EXPECT_EQ(d.m_nViewKind, 0);
    d.DestroyWindow();
    RunFor(50);
}
