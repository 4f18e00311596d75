/*
 * Builds the view's context menus and registers one builder function per resource id; a builder
 * fills the CMenu it is given. The simple menus come from constant item tables that Popup turns
 * into a menu handle, while the level-time viewer's nested menu is assembled step by step with the
 * same helpers. Handles travel upward, from the innermost pop-up to the bar, so each local CMenu
 * has to be detached before it goes out of scope. The German variants are filled first and
 * translated last.
 */
#include "view/view_context_menus.h"

#include <cstddef>
#include <mutex>

#include "platform/framework/frame_wnd.h"
#include "platform/framework/menu.h"
#include "texts/menu_translation.h"

namespace {

constexpr int kGerman = 1;

struct Item {
    UINT id; // 0: separator
    const char* text;
};

// Fills a new pop-up in array order and returns its bare handle; the caller then has to attach it
// to a parent menu or destroy it.
HMENU Popup(const Item* items, size_t count) {
    CMenu m;
    m.CreatePopupMenu();
    for (size_t i = 0; i < count; ++i) {
        // The id alone decides: {0, nullptr} gives a separator, and a text next to id 0 would be
        // ignored.
        if (items[i].id == 0)
            m.AppendMenu(MF_SEPARATOR);
        else
            m.AppendMenu(MF_STRING, items[i].id, items[i].text);
    }
    // Without Detach the destructor of m would destroy the menu and the caller would get a dead
    // handle.
    return m.Detach();
}

// Takes the count from the array type, so a table or braced list cannot disagree with its length:
// the three "Selection" entries give N = 3. A braced list lives until the end of the calling
// expression, long enough because it is read at once.
template <size_t N> HMENU Popup(const Item (&items)[N]) {
    return Popup(items, N);
}

// With MF_POPUP the id argument is read as a sub-menu handle, hence the cast. The parent then
// destroys the sub-menu along with itself, so the caller must not free it.
void AppendPopup(CMenu& into, HMENU sub, const char* text) {
    into.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(sub), text);
}

// One menu bar holding the pop-up.
void Bar(CMenu& menu, HMENU popup, const char* text) {
    menu.CreateMenu();
    AppendPopup(menu, popup, text);
}

constexpr Item kFrequency[] = {{32901, "undo zoom"}, {32902, "redo zoom"},  {32895, "resize axis"},
                               {0, nullptr},         {32897, "set marker"}, {32898, "clear marker"},
                               {0, nullptr},         {32954, "add label"},  {32956, "add line"},
                               {0, nullptr},         {32896, "set to 0dB"}, {32927, "set peak to 0dB"}};
constexpr Item kPlain[] = {{32901, "undo zoom"}, {32902, "redo zoom"}, {32895, "resize axis"}};
constexpr Item kLegend[] = {{32919, "Hide"}, {32920, "Reset"}, {0, nullptr}, {32949, "Set as reference"},
                            {32950, "Copy"}, {32951, "Paste"}};
constexpr Item kBars[] = {{33115, "Copy spectrum (building acoustics)"},
                          {0, nullptr},
                          {32901, "undo zoom"},
                          {32902, "redo zoom"},
                          {32895, "resize axis"},
                          {0, nullptr},
                          {32954, "add label"},
                          {32956, "add line"}};

void BuildFrequency(CMenu& m) {
    Bar(m, Popup(kFrequency), "Plot");
}
void BuildPlain(CMenu& m) {
    Bar(m, Popup(kPlain), "Plot");
}
void BuildLegend(CMenu& m) {
    Bar(m, Popup(kLegend), "Legend");
}
// Starts from the same table as the untranslated menu, so a change to kFrequency reaches both;
// TranslateMenu needs the items already in place.
void BuildFrequencyGerman(CMenu& m) {
    BuildFrequency(m);
    TranslateMenu(&m, kGerman);
}
void BuildLegendGerman(CMenu& m) {
    BuildLegend(m);
    TranslateMenu(&m, kGerman);
}
void BuildBarsGerman(CMenu& m) {
    Bar(m, Popup(kBars), "Plot");
    TranslateMenu(&m, kGerman);
}

// The level-time viewer's menu: the plot commands and those of the long-term level evaluation.
void BuildLevelViewer(CMenu& m) {
    CMenu top;
    top.CreatePopupMenu();
    top.AppendMenu(MF_STRING, 32901, "undo zoom");
    top.AppendMenu(MF_STRING, 32902, "redo zoom");
    top.AppendMenu(MF_STRING, 32895, "resize axis");
    top.AppendMenu(MF_SEPARATOR);
    AppendPopup(top, Popup({{33280, "Select all"}, {33302, "Set lenght"}, {33303, "Set to peak"}}),
                "Selection");
    AppendPopup(top,
                Popup({{33123, "exclude area from rect."},
                       {33142, "include area from rect."},
                       {33122, "gain area from rect."},
                       {33126, "Rename marker"},
                       {33141, "set time"},
                       {33143, "Marker overview"}}),
                "Marker");
    AppendPopup(top,
                Popup({{33216, "Export from rect."},
                       {33157, "Export .wav within rect."},
                       {33279, "Export .wav  (float32) within rect."}}),
                "Export data");
    AppendPopup(top,
                Popup({{33127, "Play audio normalized within rect."},
                       {33124, "Play audio within rect."},
                       {33125, "Play audio from marker"}}),
                "Play Audio");
    top.AppendMenu(MF_SEPARATOR);
    top.AppendMenu(MF_STRING, 33358, "SPL");
    {
        // Detached at the end of this block, fft no longer owns the handle that top has taken, so
        // its destructor leaves the sub-menu alive.
        CMenu fft;
        fft.CreatePopupMenu();
        AppendPopup(fft,
                    Popup({{33336, "FFT interactive within rect."},
                           {33158, "FFT within rect."},
                           {33174, "FFT data export"},
                           {33301, "FFT data export (all channels)"}}),
                    "FFT");
        AppendPopup(fft, Popup({{33170, "Spectrogram"}, {33329, "Setup"}}), "Spectrogram");
        fft.AppendMenu(MF_STRING, 33210, "Zoom");
        fft.AppendMenu(MF_STRING, 33275, "Setup");
        AppendPopup(top, fft.Detach(), "FFT");
    }
    AppendPopup(top, Popup({{33356, "Histogram"}, {33357, "Histogram cumulated (percentile)"}}), "Histogram");
    {
        CMenu special;
        special.CreatePopupMenu();
        AppendPopup(special, Popup({{33331, "DIN45680:2020 (Entwurf)"}, {33334, "DIN45680:1997"}}),
                    "DIN45680 Tiefe Frequenzen");
        AppendPopup(top, special.Detach(), "Special Reports");
    }
    {
        CMenu psycho;
        psycho.CreatePopupMenu();
        CMenu loudness;
        loudness.CreatePopupMenu();
        AppendPopup(loudness, Popup({{33213, "Sone/Loudness within rect."}}), "ISO532-B / DIN45631:1991");
        AppendPopup(loudness, Popup({{33276, "time variant Loudness within rect."}}), "DIN45631/A1");
        // Appended directly because Popup would turn id 0 into a separator; MF_GRAYED shows the
        // text but keeps it from being chosen.
        loudness.AppendMenu(MF_STRING | MF_GRAYED, 0, "ISO532-1:2017");
        AppendPopup(psycho, loudness.Detach(), "Loudness/Sone");
        CMenu tones;
        tones.CreatePopupMenu();
        AppendPopup(tones, Popup({{33207, "Mittelwert"}, {33206, "Zeitverlauf (rechenintensiv)"}}),
                    "Tonalität DIN45681");
        AppendPopup(tones, Popup({{33208, "Mittelwert"}, {33209, "Zeitverlauf (rechenintensiv)"}}),
                    "Tonalität DIN61400");
        AppendPopup(psycho, tones.Detach(), "Single Tones");
        AppendPopup(psycho,
                    Popup({{33281, "Loudness DIN45631/A1"}, {33277, "Process .wav file"}, {33278, "config"}}),
                    "Analysis vs. RPM");
        // A single & in menu text marks the access key, so && is needed to show one ampersand.
        AppendPopup(psycho, Popup({{33299, "Daniel&&Weber"}}), "Roughness");
        AppendPopup(psycho, Popup({{33300, "Impulsiveness"}}), "Impulsiveness");
        AppendPopup(top, psycho.Detach(), "Psychoacoustics");
    }
    top.AppendMenu(MF_SEPARATOR);
    top.AppendMenu(MF_STRING, 33135, "show time");
    AppendPopup(
        top,
        Popup({{32897, "set marker"}, {32898, "clear marker"}, {32954, "add label"}, {32956, "add line"}}),
        "Labeling");
    Bar(m, top.Detach(), "Set to 0dB");
}

} // namespace

void RegisterViewContextMenus() {
    static std::once_flag once;
    // Concurrent callers wait here until the whole list is registered. If a registration throws,
    // the flag stays unset and the next call runs the list again from the top.
    std::call_once(once, [] {
        RegisterMenuResource(IDR_VIEW_MENU_FREQUENCY, BuildFrequency);
        RegisterMenuResource(IDR_VIEW_MENU_PLAIN, BuildPlain);
        RegisterMenuResource(IDR_VIEW_MENU_LEGEND, BuildLegend);
        RegisterMenuResource(IDR_VIEW_MENU_FREQUENCY_GERMAN, BuildFrequencyGerman);
        RegisterMenuResource(IDR_VIEW_MENU_LEGEND_GERMAN, BuildLegendGerman);
        RegisterMenuResource(IDR_VIEW_MENU_LEVEL_VIEWER, BuildLevelViewer);
        RegisterMenuResource(IDR_VIEW_MENU_BARS_GERMAN, BuildBarsGerman);
    });
}
