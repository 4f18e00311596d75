/*
 * Describes the display dialogs in code and registers each layout under its IDD number, by which
 * the dialog classes refer to it. The group functions build a DialogTemplate, assign its items and
 * hand it to RegisterDialogTemplate; modal dialogs get OK and Cancel in between, property pages do
 * not. RegisterDisplayDialogTemplates runs the groups once, however often it is called. The order
 * of the items matters, since it sets the tab order and the radio positions that the classes
 * store.
 */
#include "dialogs/display_dialog_templates.h"

#include <mutex>

#include "platform/system/message_box.h"

namespace {
using namespace dlg;

// The user picks from the list and cannot type. The heights given to these combo boxes, such as 80
// or 120, cover the opened list and not just the closed field.
constexpr DWORD kList = CBS_DROPDOWNLIST | WS_VSCROLL;

// Each dialog here takes the same steps: frame, items, buttons, registration. Assigning items
// replaces the whole list, so the buttons have to be added after it.
void RegisterCurveDialogs() {
    DialogTemplate curve = ModalFrame(IDD_CURVE_PROPERTIES, "Properties", 200, 80);
    curve.items = {
        LText("label", IDC_CURVE_LABEL_LABEL, 7, 9, 40, 8),
        EditText(IDC_CURVE_LABEL, 50, 7, 143, 12),
        LText("active", IDC_CURVE_ACTIVE_LABEL, 7, 26, 40, 8),
        CheckBox("", IDC_CURVE_ACTIVE, 50, 25, 20, 10),
        PushButton("Line Styles", IDC_CURVE_LINE_STYLES, 7, 40, 70, 14),
    };
    AddOkCancelBottom(curve);
    RegisterDialogTemplate(curve);

    DialogTemplate bands = ModalFrame(IDD_SELECT_BANDS, "Select bands", 180, 50);
    bands.items = {LText("number of bars per octave", IDC_BANDS_LABEL, 7, 9, 110, 8),
                   EditText(IDC_BANDS_PER_OCTAVE, 120, 7, 40, 12)};
    AddOkCancelBottom(bands);
    RegisterDialogTemplate(bands);

    DialogTemplate spg = ModalFrame(IDD_SPECTROGRAM_SETTINGS, "Spectrogram Settings", 200, 130);
    // Labels start two units below the top of their field so that the texts line up: the width
    // label lies at 50, its field at 48. The interpolate box is created hidden, so the dialog
    // opens without it although its id is in use.
    spg.items = {
        CheckBox("time axis in clock mode", IDC_SPG_CLOCK, 7, 7, 120, 10),
        Hidden(CheckBox("interpolate frequencies", IDC_SPG_INTERPOLATE, 7, 20, 120, 10)),
        CheckBox("swap frequency and time axis", IDC_SPG_SWAP, 7, 33, 120, 10),
        LText("width [pixel]", 1836, 7, 50, 60, 8),
        EditText(IDC_SPG_WIDTH, 80, 48, 50, 12),
        LText("height [pixel]", 1837, 7, 66, 60, 8),
        EditText(IDC_SPG_HEIGHT, 80, 64, 50, 12),
        CheckBox("greyscale", IDC_SPG_GREYSCALE, 7, 82, 100, 10),
        LText("interpolation", 1838, 7, 97, 60, 8),
        ComboBox(IDC_SPG_FACTOR, 80, 95, 50, 80, kList),
    };
    // Replaces the height of 130 given to ModalFrame, and does so before the buttons are added.
    spg.cy = 135;
    AddOkCancelBottom(spg);
    RegisterDialogTemplate(spg);

    DialogTemplate phase = ModalFrame(IDD_PHASE_OPTIONS, "Phase options", 200, 60);
    phase.items = {CheckBox("unwrap", IDC_PHASE_UNWRAP, 7, 9, 60, 10),
                   LText("start frequency [Hz]", 1652, 7, 24, 80, 8),
                   EditText(IDC_PHASE_START, 90, 22, 60, 12)};
    AddOkCancelBottom(phase);
    RegisterDialogTemplate(phase);
}

void RegisterOverlayDialogs() {
    DialogTemplate select = ModalFrame(IDD_SELECT_OVERLAY, "Selection", 230, 150);
    // The group box reaches from y 24 to 88 and encloses the rows at 34, 51 and 68. Another row
    // inside it needs a taller box and a lower place for the store row at 96.
    select.items = {
        LText("select curve", IDC_OVL_CURVE_LABEL, 7, 9, 70, 8),
        ComboBox(IDC_OVL_FIRST_CURVE, 80, 7, 143, 120, kList),
        GroupBox("math", IDC_OVL_MATH_GROUP, 7, 24, 216, 64),
        LText("operation", IDC_OVL_OPERATION_LABEL, 12, 36, 65, 8),
        ComboBox(IDC_OVL_OPERATION, 80, 34, 138, 120, kList),
        LText("select second curve", IDC_OVL_SECOND_LABEL, 12, 53, 65, 8),
        ComboBox(IDC_OVL_SECOND_CURVE, 80, 51, 138, 120, kList),
        CheckBox("use a constant", IDC_OVL_USE_CONSTANT, 12, 70, 65, 10),
        EditText(IDC_OVL_CONSTANT, 80, 68, 60, 12),
        LText("store data to overlay #", IDC_OVL_STORE_LABEL, 7, 98, 100, 8),
        EditText(IDC_OVL_NUMBER, 110, 96, 40, 12),
    };
    AddOkCancelBottom(select);
    RegisterDialogTemplate(select);

    DialogTemplate exists = ModalFrame(IDD_OVERLAY_EXISTS, "Overwrite", 200, 110);
    // One radio group, opened by its first button. Counted from zero the choices are overwrite 0,
    // add 1, subtract 2 and average 3; a button inserted between them shifts the later positions.
    exists.items = {
        LText("", IDC_OVL_MESSAGE, 7, 7, 186, 16),
        Group(RadioButton("Overwrite", IDC_OVL_CHOICE, 14, 27, 80, 10)),
        RadioButton("Add", IDC_OVL_ADD, 14, 40, 80, 10),
        RadioButton("Subtract", IDC_OVL_SUBTRACT, 14, 53, 80, 10),
        RadioButton("Average", IDC_OVL_AVERAGE, 14, 66, 80, 10),
    };
    AddOkCancelBottom(exists);
    RegisterDialogTemplate(exists);

    DialogTemplate config = ModalFrame(IDD_CONFIG_OVERLAYS, "Config Overlays", 260, 200);
    // A vertical bar at the right edge, from y 20 to 160, beside the area that the template leaves
    // empty between the column headings and the buttons at 179.
    DialogItemTemplate bar =
        Control("", IDC_OVL_SCROLL, "ScrollBar", WS_VISIBLE | SBS_VERT, 245, 20, 10, 140);
    config.items = {
        LText("name", IDC_OVL_NAME_LABEL, 25, 7, 80, 8),
        LText("line style", IDC_OVL_LINE_LABEL, 140, 7, 50, 8),
        LText("active", IDC_OVL_ACTIVE_LABEL, 200, 7, 40, 8),
        bar,
        PushButton("Hide all", IDC_OVL_HIDE_ALL, 7, 179, 50, 14),
        PushButton("Show all", IDC_OVL_SHOW_ALL, 60, 179, 50, 14),
    };
    AddOkCancelBottom(config);
    RegisterDialogTemplate(config);

    // Loading and saving share one layout and the same control ids, so a change to the items
    // affects both dialogs. Only the dialog id and the caption differ.
    for (UINT id : {IDD_LOAD_OVERLAY, IDD_SAVE_OVERLAY}) {
        DialogTemplate file =
            ModalFrame(id, id == IDD_LOAD_OVERLAY ? "Load an overlay" : "Save an overlay", 200, 100);
        file.items = {
            LText("overlay #:", IDC_OVL_FILE_NUMBER_LABEL, 7, 9, 60, 8),
            EditText(IDC_OVL_FILE_NUMBER, 70, 7, 40, 12),
            GroupBox("data format", IDC_OVL_FORMAT_GROUP, 7, 24, 186, 50),
            Group(RadioButton("logarithmic dB", IDC_OVL_FORMAT, 14, 35, 100, 10)),
            RadioButton("linear %", IDC_OVL_FORMAT_PERCENT, 14, 47, 100, 10),
            RadioButton("linear", IDC_OVL_FORMAT_LINEAR, 14, 59, 100, 10),
        };
        AddOkCancelBottom(file);
        RegisterDialogTemplate(file);
    }
}

void RegisterEntryDialogs() {
    DialogTemplate time = ModalFrame(IDD_DATE_TIME, "Time", 190, 120);
    // The three arrays run in parallel, six entries each from year to second. The ids in them may
    // have any values because they are looked up by row.
    const int fields[] = {IDC_DT_YEAR, IDC_DT_MONTH, IDC_DT_DAY, IDC_DT_HOUR, IDC_DT_MINUTE, IDC_DT_SECOND};
    const char* names[] = {"year", "month", "day", "hour", "minute", "second"};
    const int labels[] = {1488, 1491, 1493, 1495, 1497, 1499};
    for (int i = 0; i < 6; ++i) {
        // Rows are 15 units apart, with the year at 7 and the second at 82.
        const int y = 7 + 15 * i;
        time.items.push_back(LText(names[i], labels[i], 7, y + 2, 50, 8));
        // This id is computed, so the six minus ids must be consecutive and in the order of the
        // rows: i = 2 has to be the day. The same holds for the plus ids.
        time.items.push_back(PushButton("-", IDC_DT_MINUS_YEAR + i, 60, y, 14, 12));
        time.items.push_back(EditText(fields[i], 76, y, 50, 12));
        time.items.push_back(PushButton("+", IDC_DT_PLUS_YEAR + i, 128, y, 14, 12));
    }
    AddOkCancelBottom(time);
    RegisterDialogTemplate(time);

    DialogTemplate trigger = ModalFrame(IDD_TRIGGER_SETTINGS, "Trigger Settings", 230, 170);
    DialogItemTemplate reset = Hidden(PushButton("Reset Trigger", IDC_TRG_RESET, 7, 149, 60, 14));
    // The two radio buttons share the row at y 86. Group on the first makes them a pair, in which
    // choosing one clears the other.
    trigger.items = {
        LText("channel", 659, 7, 9, 60, 8),
        ComboBox(IDC_TRG_CHANNEL, 80, 7, 50, 120, kList),
        LText("mode", 669, 7, 26, 60, 8),
        ComboBox(IDC_TRG_MODE, 80, 24, 70, 80, kList),
        CheckBox("Trigger on negative slope", IDC_TRG_NEGATIVE, 7, 42, 140, 10),
        LText("Trigger threshold", 670, 7, 57, 70, 8),
        EditText(IDC_TRG_THRESHOLD, 80, 55, 60, 12),
        CheckBox("use trigger for scope only", IDC_TRG_SCOPE_ONLY, 7, 72, 140, 10),
        Group(RadioButton("one Shot", IDC_TRG_ONE_SHOT, 7, 86, 70, 10)),
        RadioButton("continously", IDC_TRG_CONTINUOUS, 80, 86, 70, 10),
        CheckBox("Trigger if below threshold", IDC_TRG_BELOW, 7, 100, 140, 10),
        LText("delay [ms]", 658, 7, 116, 70, 8),
        EditText(IDC_TRG_DELAY, 80, 114, 60, 12),
        reset,
    };
    AddOkCancelBottom(trigger);
    RegisterDialogTemplate(trigger);

    DialogTemplate histogram = ModalFrame(IDD_HISTOGRAM_SETTINGS, "Histogram Settings", 220, 130);
    // Rows are 16 units apart, from 7 to 71. The capture time is split over three fields in one
    // row, which end at x 130, 158 and 201 and so stay inside the width of 220.
    histogram.items = {
        LText("auto scale factor", 1600, 7, 9, 80, 8),
        EditText(IDC_HIS_AUTOSCALE, 100, 7, 50, 12),
        LText("capture time h:m:s", 1601, 7, 25, 80, 8),
        EditText(IDC_HIS_HOURS, 100, 23, 30, 12),
        EditText(IDC_HIS_MINUTES, 133, 23, 25, 12),
        EditText(IDC_HIS_SECONDS, 161, 23, 40, 12),
        LText("points", 1602, 7, 41, 80, 8),
        EditText(IDC_HIS_POINTS, 100, 39, 50, 12),
        LText("RMS threshold", 1603, 7, 57, 80, 8),
        EditText(IDC_HIS_THRESHOLD, 100, 55, 50, 12),
        LText("time window [ms]", 1604, 7, 73, 80, 8),
        EditText(IDC_HIS_WINDOW, 100, 71, 50, 12),
    };
    AddOkCancelBottom(histogram);
    RegisterDialogTemplate(histogram);

    DialogTemplate impedance = ModalFrame(IDD_IMPEDANCE, "Impedance", 200, 50);
    impedance.items = {LText("measurement resistor [Ohm]", IDC_IMP_LABEL, 7, 9, 100, 8),
                       EditText(IDC_IMP_RESISTOR, 110, 7, 60, 12)};
    AddOkCancelBottom(impedance);
    RegisterDialogTemplate(impedance);

    DialogTemplate band = ModalFrame(IDD_SELECT_FREQUENCY_BAND, "Select frequency band", 200, 80);
    // The first two choices have their list in the same row: the 1/1 button at y 9 goes with the
    // list at 7, the 1/3 button at 25 with the list at 23. Off has no list.
    band.items = {
        Group(RadioButton("1/1 octave", IDC_BAND_OCTAVE, 7, 9, 60, 10)),
        RadioButton("1/3 octave", IDC_BAND_THIRD, 7, 25, 60, 10),
        RadioButton("Off", IDC_BAND_OFF, 7, 41, 60, 10),
        ComboBox(IDC_BAND_OCTAVE_LIST, 80, 7, 70, 120, kList),
        ComboBox(IDC_BAND_THIRD_LIST, 80, 23, 70, 160, kList),
    };
    AddOkCancelBottom(band);
    RegisterDialogTemplate(band);
}

// Gives the pages a common size of 220 by 150. A property sheet by default shows the caption of
// the template as the title of the tab.
DialogTemplate Page(UINT id, const char* caption) {
    DialogTemplate t = ModalFrame(id, caption, 220, 150);
    // Replaces the whole style of the modal frame, because a property sheet holds its pages as
    // child windows. DS_CONTROL lets the Tab key move between the page's controls and the sheet's,
    // and DS_SETFONT says that the template carries font data.
    t.style = WS_CHILD | DS_CONTROL | DS_SETFONT;
    return t;
}

// The pages get no OK and Cancel buttons, since the sheet around them has its own. The ids used
// here must match those that the page classes exchange in DoDataExchange and relabel in
// OnInitDialog.
void RegisterPages() {
    DialogTemplate bar = Page(IDD_DISPPROP_BAR, "Bar");
    // The labels 780 and 1404 to 1407 are replaced with translated texts by
    // CDispProp_bar::OnInitDialog. The wide band and band level boxes are not, and keep the
    // wording given here.
    bar.items = {
        LText("bar graph", 780, 7, 7, 60, 8),
        CheckBox("active", IDC_BAR_GRAPH, 70, 6, 60, 10),
        LText("number of bars per octave", 1404, 7, 22, 100, 8),
        EditText(IDC_BAR_PER_OCTAVE, 110, 20, 40, 12),
        LText("decay", 1405, 7, 38, 100, 8),
        EditText(IDC_BAR_DECAY, 110, 36, 40, 12),
        LText("peak hold", 1407, 7, 54, 60, 8),
        CheckBox("active", IDC_BAR_PEAK_HOLD, 70, 53, 60, 10),
        LText("decay", 1406, 7, 70, 100, 8),
        EditText(IDC_BAR_PEAK_DECAY, 110, 68, 40, 12),
        CheckBox("wide band level", IDC_BAR_WIDE_BAND, 7, 86, 100, 10),
        CheckBox("band level", IDC_BAR_BAND, 7, 100, 100, 10),
    };
    RegisterDialogTemplate(bar);

    DialogTemplate math = Page(IDD_DISPPROP_2ND, "Math plot");
    // Two radio groups: Group on "maximum" ends the first one. Without it the six buttons would
    // exclude one another, and picking a function would clear the choice above.
    math.items = {
        Group(RadioButton("math Off", IDC_MATH_OFF, 7, 7, 100, 10)),
        RadioButton("only math", IDC_MATH_ONLY, 7, 20, 100, 10),
        RadioButton("math On", IDC_MATH_ON, 7, 33, 100, 10),
        LText("function", 1416, 7, 52, 100, 8),
        Group(RadioButton("maximum", IDC_MATH_MAXIMUM, 7, 64, 100, 10)),
        RadioButton("minimum", IDC_MATH_MINIMUM, 7, 77, 100, 10),
        RadioButton("sliding average", IDC_MATH_AVERAGE, 7, 90, 100, 10),
    };
    RegisterDialogTemplate(math);

    DialogTemplate lines = Page(IDD_DISPPROP_LINESTYLES, "Line styles");
    // The marker column starts at 214 and is 70 wide, so it ends at 284, beyond the usual page
    // width of 220.
    lines.cx = 290;
    lines.items = {
        LText("color", 1345, 45, 7, 70, 8),
        LText("width", 1346, 118, 7, 30, 8),
        LText("style", 1347, 151, 7, 60, 8),
        LText("marker", 1348, 214, 7, 70, 8),
    };
    // Items with this style are painted by program code, all at one height, while CBS_HASSTRINGS
    // lets the control still keep their texts. The colour and marker lists use it; width and style
    // are plain lists.
    constexpr DWORD kOwnerDraw = CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_VSCROLL;
    // The count must equal ROWS in CDispProp_linestyles, and the id tables need entries for r = 0
    // to 3. Rows start at y 18, 35, 52 and 69. The row labels stay empty here and get their text
    // in OnInitDialog.
    for (int r = 0; r < 4; ++r) {
        const int y = 18 + 17 * r;
        lines.items.push_back(LText("", kLineRowLabel[r], 7, y + 2, 36, 8));
        lines.items.push_back(ComboBox(kLineRowColor[r], 45, y, 70, 120, kOwnerDraw));
        lines.items.push_back(ComboBox(kLineRowWidth[r], 118, y, 30, 60, kList));
        lines.items.push_back(ComboBox(kLineRowStyle[r], 151, y, 60, 60, kList));
        lines.items.push_back(ComboBox(kLineRowMarker[r], 214, y, 70, 120, kOwnerDraw));
    }
    RegisterDialogTemplate(lines);

    DialogTemplate color = Page(IDD_DISPPROP_COLOR, "Color");
    // The order of the buttons defines the mode: default 0, white 1, black 2 and other 3, the
    // value that CDispProp_color tests before it uses the background list. That list stands beside
    // the "other" button.
    color.items = {
        LText("background", IDC_COLOR_BACKGROUND_LABEL, 7, 7, 80, 8),
        Group(RadioButton("default", IDC_COLOR_MODE, 7, 19, 100, 10)),
        RadioButton("white for printing", IDC_COLOR_WHITE, 7, 32, 100, 10),
        RadioButton("black", IDC_COLOR_BLACK, 7, 45, 100, 10),
        RadioButton("other", IDC_COLOR_OTHER, 7, 58, 50, 10),
        ComboBox(IDC_COLOR_BACKGROUND, 60, 57, 90, 120, kOwnerDraw),
        LText("frame", IDC_COLOR_FRAME_LABEL, 7, 80, 50, 8),
        ComboBox(IDC_COLOR_FRAME, 60, 78, 90, 120, kOwnerDraw),
    };
    RegisterDialogTemplate(color);

    DialogTemplate spectrogram = Page(IDD_DISPPROP_SPECTROGRAM, "Spectrogram");
    // Greyscale and swap have the same ids as in the spectrogram settings dialog, which works
    // because an id has to be unique only within its own dialog.
    spectrogram.items = {
        CheckBox("greyscale", IDC_SPG_GREYSCALE, 7, 7, 200, 10),
        CheckBox("swap frequency and time axis", IDC_SPG_SWAP, 7, 21, 200, 10),
        CheckBox("reverse time axis", IDC_SPG_REVERSE_TIME, 7, 35, 200, 10),
        CheckBox("reverse frequency axis", IDC_SPG_REVERSE_FREQUENCY, 7, 49, 200, 10),
    };
    RegisterDialogTemplate(spectrogram);

    DialogTemplate marker = Page(IDD_DISPPROP_MARKER, "Marker");
    // ES_WANTRETURN makes Enter start a new line in the field; otherwise it would press the
    // default button of the sheet. The list needs this, as the page reads one frequency from each
    // line.
    marker.items = {
        CheckBox("show", IDC_MARKER_SHOW, 7, 7, 100, 10),
        LText("frequency: one value per line", IDC_MARKER_LABEL, 7, 21, 200, 8),
        EditText(IDC_MARKER_LIST, 7, 32, 120, 110,
                 ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL),
    };
    RegisterDialogTemplate(marker);

    DialogTemplate special = Page(IDD_DISPPROP_SPECIAL, "Special");
    // The trackbar has no TBS_VERT style, so it is horizontal and reports its moves by WM_HSCROLL,
    // the message that CDispProp_special handles. The empty text to its right receives the current
    // value. The window class msctls_trackbar32 comes from the common controls and must be
    // registered before the page is created.
    special.items = {
        LText("display refresh rate", 1411, 7, 9, 90, 8),
        EditText(IDC_SPC_REFRESH, 100, 7, 40, 12),
        CheckBox("peak interpolate", IDC_SPC_PEAK_INTERPOLATE, 7, 23, 120, 10),
        LText("smoothing", 1413, 7, 38, 50, 8),
        CheckBox("active", IDC_SPC_SMOOTHING, 60, 37, 50, 10),
        Control("", IDC_SPC_SMOOTHING_SLIDER, "msctls_trackbar32", WS_VISIBLE | WS_TABSTOP, 110, 36, 70, 14),
        LText("", IDC_SPC_SMOOTHING_VALUE, 182, 38, 15, 8),
        LText("octave", 1410, 198, 38, 20, 8),
        LText("number of harmonics", 1414, 7, 56, 90, 8),
        EditText(IDC_SPC_HARMONICS, 100, 54, 40, 12),
        CheckBox("odd", IDC_SPC_ODD, 7, 70, 50, 10),
        CheckBox("even", IDC_SPC_EVEN, 60, 70, 50, 10),
        CheckBox("plot in %", IDC_SPC_PERCENT, 110, 70, 80, 10),
        LText("history depths", 1412, 7, 88, 90, 8),
        EditText(IDC_SPC_HISTORY, 100, 86, 40, 12),
        CheckBox("'JET' color", IDC_SPC_JET, 7, 104, 100, 10),
    };
    RegisterDialogTemplate(special);

    DialogTemplate threeD = Page(IDD_DISPPROP_3D, "3D");
    // The check boxes are 14 units apart, from 7 to 91, and the field for the lines follows at
    // 105.
    threeD.items = {
        CheckBox("'JET' color", IDC_3D_JET, 7, 7, 100, 10),
        CheckBox("grid", IDC_3D_GRID, 7, 21, 100, 10),
        CheckBox("solid fill", IDC_3D_SOLID, 7, 35, 100, 10),
        CheckBox("load texture", IDC_3D_TEXTURE, 7, 49, 100, 10),
        CheckBox("x-axis grid Off", IDC_3D_X_GRID_OFF, 7, 63, 100, 10),
        CheckBox("z-axis grid Off", IDC_3D_Z_GRID_OFF, 7, 77, 100, 10),
        CheckBox("Show help text", IDC_3D_HELP, 7, 91, 100, 10),
        LText("lines", IDC_3D_LINES_LABEL, 7, 107, 40, 8),
        EditText(IDC_3D_LINES, 50, 105, 40, 12),
    };
    RegisterDialogTemplate(threeD);

    DialogTemplate decimate = Page(IDD_DISPPROP_SPECIAL1, "Decimate");
    // The order of the buttons defines m_nDecimateMode: default 0, maximum 1, minimum 2, maximum
    // ABS 3, average 4, sum 5, envelope 6 and off 7. The ids do not ascend in this order, so
    // sorting the entries by id would change what a stored number means.
    decimate.items = {
        LText("reduction", IDC_DECIMATE_LABEL, 7, 7, 100, 8),
        Group(RadioButton("Default", IDC_DECIMATE_MODE, 7, 19, 100, 10)),
        RadioButton("Maximum", 139, 7, 31, 100, 10),
        RadioButton("Minimum", 170, 7, 43, 100, 10),
        RadioButton("Maximum ABS", 166, 7, 55, 100, 10),
        RadioButton("Average", 143, 7, 67, 100, 10),
        RadioButton("Sum", 147, 7, 79, 100, 10),
        RadioButton("Envelope", 154, 7, 91, 100, 10),
        RadioButton("Off", 161, 7, 103, 100, 10),
    };
    RegisterDialogTemplate(decimate);
}

} // namespace

// Page constructors call this, so the templates exist before a page is created. The first call
// does the work, and a call from another thread meanwhile waits until it is done. Should a
// registration throw, the flag stays unset and the next call starts again with the first group.
void RegisterDisplayDialogTemplates() {
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterCurveDialogs();
        RegisterOverlayDialogs();
        RegisterEntryDialogs();
        RegisterPages();
    });
}
