// The "DSP", "Plug-Ins", "ASIO" and "Phonetogram" menus of the measurement window.
#include "app/view_command_menus.h"

#include <utility>

#include "app/main_frame.h"
#include "platform/base/cstring.h"
#include "platform/framework/menu.h"
#include "texts/lang_string.h"

namespace {

// Hands the popup's menu handle over to the parent. Detach leaves the CMenu object empty, so its
// destructor at the end of the calling function does not destroy a menu the parent now shows. A
// popup must therefore be created and filled before it is passed here; items appended to the
// object afterwards would not reach the menu.
void AppendPopup(CMenu& parent, CMenu& popup, const char* text) {
    parent.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(popup.Detach()), text);
}

// "Filter #1" ... "Filter #10" from the first id, then the total response.
void AppendFilterList(CMenu& menu, UINT first, UINT total) {
    // Creates the popup itself, so the caller passes an empty CMenu. The ten filters need
    // consecutive ids: with first 32906 they take 32906 to 32915. The total's id is passed
    // separately because it need not follow the run, as 33326 shows here.
    menu.CreatePopupMenu();
    for (UINT k = 0; k < 10; ++k) {
        CString text;
        text.Format("Filter #%u", k + 1);
        menu.AppendMenu(MF_STRING, first + k, text);
    }
    menu.AppendMenu(MF_STRING, total, "Total frequency response");
}

// Builds the tree from the innermost popups outwards, since each one is given away when it is
// attached: the two MTG lists go into mtg, mtg into special, special into filter, and filter into
// dsp, which joins the bar last.
void AppendDspMenu(CMenu& bar) {
    CMenu dsp, filter, freeFilter, equalizer, special, mtg, mtg2, mtg8, post, postFree, postEq;
    AppendFilterList(freeFilter, 32906, 33326);
    AppendFilterList(equalizer, 33262, 33272);
    mtg2.CreatePopupMenu();
    // The ids are listed singly because they do not rise with the number after the slash: 33257
    // stands fifth, after 33259. The first entry spells out the pair type; the compiler takes the
    // list's element type from it, and the bare braces of the others could not supply one.
    for (const auto& e : {std::pair<UINT, const char*>{33255, "38232/1"},
                          {33256, "38181/2"},
                          {33258, "35005/3"},
                          {33259, "26039/4"},
                          {33257, "18998/5"},
                          {33260, "38108/6"},
                          {33261, "1394x/7"}})
        mtg2.AppendMenu(MF_STRING, e.first, e.second);
    mtg8.CreatePopupMenu();
    // Label and id are tied by the distance from 33289: the first number falls while the second
    // rises. 33289 gives "17639/1" and 33295 gives "17633/7". Both bounds are included, so there
    // are seven entries.
    for (UINT id = 33289; id <= 33295; ++id) {
        CString text;
        text.Format("%u/%u", 17639 - (id - 33289), id - 33289 + 1);
        mtg8.AppendMenu(MF_STRING, id, text);
    }
    mtg.CreatePopupMenu();
    mtg.AppendMenu(MF_STRING, 33254, "Active");
    AppendPopup(mtg, mtg2, "2_2019");
    AppendPopup(mtg, mtg8, "8_2019");
    special.CreatePopupMenu();
    special.AppendMenu(MF_STRING, 33091, "ID");
    special.AppendMenu(MF_STRING, 33251, "Channel merge");
    special.AppendMenu(MF_STRING, 33250, "G.R.A.S. 40HL");
    AppendPopup(special, mtg, "MTG Low noise");
    filter.CreatePopupMenu();
    filter.AppendMenu(MF_STRING, 32874, "DC block");
    filter.AppendMenu(MF_STRING, 32797, "1kHz notch");
    filter.AppendMenu(MF_STRING, 32965, "Hum");
    filter.AppendMenu(MF_STRING, 32999, "Delay");
    filter.AppendMenu(MF_STRING, 32883, "RIAA");
    filter.AppendMenu(MF_STRING, 32814, "1/3 octave filterbank");
    filter.AppendMenu(MF_STRING, 32818, "Octave filterbank");
    AppendPopup(filter, freeFilter, "Free filter");
    AppendPopup(filter, equalizer, "Equalizer Filter");
    AppendPopup(filter, special, "Spezial");
    // The post filter lists carry the same labels as the free filter and equalizer lists above but
    // have id ranges of their own, 33315 to 33325 and 33304 to 33314 with their totals. The id
    // alone tells a command for wav files from one for the other filters.
    AppendFilterList(postFree, 33315, 33325);
    AppendFilterList(postEq, 33304, 33314);
    post.CreatePopupMenu();
    AppendPopup(post, postFree, "Free filter");
    AppendPopup(post, postEq, "Equalizer Filter");
    post.AppendMenu(MF_STRING, 33330, "Gesamt Frequenzgang");
    post.AppendMenu(MF_STRING, 33327, "Save");
    post.AppendMenu(MF_STRING, 33328, "Load");
    dsp.CreatePopupMenu();
    dsp.AppendMenu(MF_STRING, 32904, "DSP");
    AppendPopup(dsp, filter, "Filter");
    AppendPopup(dsp, post, "Wav Files Post Filter");
    AppendPopup(bar, dsp, "DSP");
}

// Fills a popup the caller has created. It is called for the Plug-Ins submenu and again for the
// menu on the bar, because one menu handle cannot be given to two parents; both copies send the
// same ids, and an entry added here appears in both.
void AppendPhonetogramItems(CMenu& menu) {
    menu.AppendMenu(MF_STRING, 32973, "Phonetogram");
    menu.AppendMenu(MF_STRING, 32975, "Load");
    menu.AppendMenu(MF_STRING, 32976, "Save");
    menu.AppendMenu(MF_STRING, 32981, "Einzeltöne");
    menu.AppendMenu(MF_STRING, 32982, "Schnelle Anzeige");
    menu.AppendMenu(MF_STRING, 32985, "Letzten Ton löschen");
    menu.AppendMenu(MF_STRING, 32983, "Einstellungen");
}

// The local popups are filled in any convenient order; what the user sees is set by the order in
// which they and the single entries are appended to plugins near the end.
void AppendPlugInsMenu(CMenu& bar) {
    CMenu plugins, reverb, speech, waterfall, phonetogram, din;
    reverb.CreatePopupMenu();
    reverb.AppendMenu(MF_STRING, 32892, "1/3 octave plot");
    reverb.AppendMenu(MF_STRING, 32890, "1/1 octave plot");
    reverb.AppendMenu(MF_STRING, 32891, "Energy decay");
    speech.CreatePopupMenu();
    speech.AppendMenu(MF_STRING, 32822, "Calc. STI+RASTI");
    speech.AppendMenu(MF_STRING, 32824, "Display STI+RASTI");
    speech.AppendMenu(MF_STRING, 32829, "Save STI results");
    speech.AppendMenu(MF_STRING, 32964, "STI-PA");
    speech.AppendMenu(MF_STRING, 33000, "SNR");
    waterfall.CreatePopupMenu();
    waterfall.AppendMenu(MF_STRING, 32816, "Start/Stop");
    waterfall.AppendMenu(MF_STRING, 32832, "Settings");
    phonetogram.CreatePopupMenu();
    AppendPhonetogramItems(phonetogram);
    din.CreatePopupMenu();
    din.AppendMenu(MF_STRING, 33101, "Laden");
    din.AppendMenu(MF_STRING, 33102, "Bericht");
    din.AppendMenu(MF_STRING, 33103, "Export");
    // The telephone loudness ratings, each submenu in the order of its measurement.
    CMenu itu, slr, rlr;
    // The separators divide the steps: acoustic calibration and the Pm measurement, then
    // electrical calibration and the SLR measurement, then saving and loading. The ids do not
    // follow this order (33188 stands before 33187), so the entries cannot be produced by
    // counting.
    slr.CreatePopupMenu();
    slr.AppendMenu(MF_STRING, 33182, "akustisch kalibrieren");
    slr.AppendMenu(MF_STRING, 33183, "Pm messen");
    slr.AppendMenu(MF_SEPARATOR, 0, nullptr);
    slr.AppendMenu(MF_STRING, 33184, "elektrisch kalibrieren");
    slr.AppendMenu(MF_STRING, 33186, "SLR messen");
    slr.AppendMenu(MF_SEPARATOR, 0, nullptr);
    slr.AppendMenu(MF_STRING, 33188, "speichern");
    slr.AppendMenu(MF_STRING, 33187, "Pm laden");
    rlr.CreatePopupMenu();
    // Here the electrical calibration comes first, with the Ej measurement, and the acoustic one
    // follows with RLR, the reverse of the SLR submenu. The ids again run out of step with the
    // display.
    rlr.AppendMenu(MF_STRING, 33192, "elektrisch kalibrieren");
    rlr.AppendMenu(MF_STRING, 33191, "Ej messen");
    rlr.AppendMenu(MF_SEPARATOR, 0, nullptr);
    rlr.AppendMenu(MF_STRING, 33189, "akustisch kalibrieren");
    rlr.AppendMenu(MF_STRING, 33190, "RLR messen");
    rlr.AppendMenu(MF_SEPARATOR, 0, nullptr);
    rlr.AppendMenu(MF_STRING, 33194, "speichern");
    rlr.AppendMenu(MF_STRING, 33193, "Ej laden");
    itu.CreatePopupMenu();
    AppendPopup(itu, slr, "SLR");
    AppendPopup(itu, rlr, "RLR");
    // The finished long-term measurements, with the support entry in a sub-popup of its own.
    CMenu longterm, support;
    support.CreatePopupMenu();
    support.AppendMenu(MF_STRING, 33177, "Intervall anpassen");
    longterm.CreatePopupMenu();
    longterm.AppendMenu(MF_STRING, 33136, "Gesamtbericht erstellen");
    longterm.AppendMenu(MF_STRING, 33137, "Einzelne Messung laden");
    longterm.AppendMenu(MF_STRING, 33175, "Alle Berichte einer Messung erstellen");
    longterm.AppendMenu(MF_STRING, 33176, "Alle Tagesprotokolle erstellen");
    longterm.AppendMenu(MF_STRING, 33296, "Für ein Zeitintervall laden");
    longterm.AppendMenu(MF_STRING, 33138, "Berichte anzeigen");
    longterm.AppendMenu(MF_STRING, 33139, "Messung kopieren");
    longterm.AppendMenu(MF_STRING, 33140, "Messung löschen");
    AppendPopup(longterm, support, "Support");
    plugins.CreatePopupMenu();
    plugins.AppendMenu(MF_STRING, 32804, "External input driver");
    plugins.AppendMenu(MF_STRING, 32805, "configure external input driver");
    plugins.AppendMenu(MF_STRING, 32802, "64-bit FFT");
    plugins.AppendMenu(MF_STRING, 32815, "Audio recorder");
    plugins.AppendMenu(MF_STRING, 32958, "LEQ");
    AppendPopup(plugins, reverb, "Reverberation time");
    plugins.AppendMenu(MF_STRING, 32836, "Time correlation");
    plugins.AppendMenu(MF_STRING, 32931, "Tonality (DIN45681)");
    plugins.AppendMenu(MF_STRING, 32873, "Goniometer/ Vectorscope");
    plugins.AppendMenu(MF_STRING, 32968, "Demodulator");
    plugins.AppendMenu(MF_STRING, 32844, "Wow and flutter");
    plugins.AppendMenu(MF_STRING, 32989, "Production test");
    CMenu network;
    network.CreatePopupMenu();
    network.AppendMenu(MF_STRING, 33167, "Transmitter");
    network.AppendMenu(MF_STRING, 33166, "Receiver");
    AppendPopup(plugins, network, "Network Measurement");
    AppendPopup(plugins, speech, "Speech intelligibility");
    AppendPopup(plugins, waterfall, "3D waterfall");
    AppendPopup(plugins, phonetogram, "Phontetogram");
    AppendPopup(plugins, din, "DIN15905");
    AppendPopup(plugins, longterm, "Langzeitmessung");
    AppendPopup(plugins, itu, "ITU P.1010");
    AppendPopup(bar, plugins, "Plug-Ins");
}

// The building-acoustics measurements, German or English; the entries without an English text keep the
// German one.
void AppendBuildingAcousticsMenu(CMenu& bar, bool german) {
    // An entry's english may be null, its german may not: the German text is what the lambda below
    // falls back on.
    struct Item {
        UINT id;
        const char* german;
        const char* english;
    };
    const Item insulation[] = {{33151, "Luftschall", "air sound isolation"},
                               {33154, "Trittschall", "impact noise"},
                               {33201, "Fenster (Rw1,9)", "Window (Rw1,9)"},
                               {33202, "Lüfter (Dn,e,w)", "Fans (Dn,e,w)"},
                               {33203, "Sonstiges (Rw)", "Other (Rw)"}};
    const Item coverings[] = {
        {33168, "Trittschall-Minderung", "impact noise reduction"},
        {CMainFrame::kImpactSoundTestCommand, "Trittschallmessung", "Impact sound test"},
        {33245, "ISO 16251-1", "ISO 16251-1"},
        {33273, "ASTM E 2179 - 03", "ASTM E 2179 - 03"},
        {33155, "Multiplot", "Multiplot"}};
    // None of these has an English text, so they read the same in both languages, as does the
    // title of their popup.
    const Item power[] = {{33205, "Schallleistung im Hallraum (ISO3741)", nullptr},
                          {33204, "Schallleistung (ISO3744 ff)", nullptr},
                          {33282, "Schallleistung (ISO6395)", nullptr}};
    auto text = [german](const Item& item) { return german || !item.english ? item.german : item.english; };
    CMenu building, testStand, soundPower;
    building.CreatePopupMenu();
    for (const Item& item : insulation)
        building.AppendMenu(MF_STRING, item.id, text(item));
    // The test stand popup is attached between the two loops, which places it after the insulation
    // entries and before the coverings; merging the arrays would move it.
    testStand.CreatePopupMenu();
    testStand.AppendMenu(MF_STRING, 33283, "ISO 10140-2");
    AppendPopup(building, testStand, german ? "Prüfstand" : "Test stand");
    for (const Item& item : coverings)
        building.AppendMenu(MF_STRING, item.id, text(item));
    AppendPopup(bar, building, german ? "Bauakustik" : "Building acoustics");
    soundPower.CreatePopupMenu();
    for (const Item& item : power)
        soundPower.AppendMenu(MF_STRING, item.id, text(item));
    AppendPopup(bar, soundPower, "Schallleistung");
}

void AppendAsioMenu(CMenu& bar) {
    CMenu asio;
    asio.CreatePopupMenu();
    asio.AppendMenu(MF_STRING, 32807, "select ASIO");
    asio.AppendMenu(MF_STRING, 32808, "Configure");
    // Both ends are included: 33017 gives "#1" and 33027 gives "#11", eleven generators in all.
    for (UINT id = 33017; id <= 33027; ++id) {
        CString text;
        text.Format("ASIO Generator #%u", id - 33017 + 1);
        asio.AppendMenu(MF_STRING, id, text);
    }
    AppendPopup(bar, asio, "ASIO");
}

} // namespace

// Appends six popups to the end of a menu the caller has already created, in the order of the
// calls; the building acoustics call adds two of them. Calling it twice on one menu would add them
// all again. The language is read once here and affects only the building acoustics part, so a
// menu already built keeps its texts when the language changes later.
void AppendViewCommandMenus(CMenu& menu) {
    AppendDspMenu(menu);
    AppendPlugInsMenu(menu);
    AppendBuildingAcousticsMenu(menu, GetDefaultLanguageCode() == LANG_CODE_GERMAN);
    AppendAsioMenu(menu);
    CMenu phonetogram;
    phonetogram.CreatePopupMenu();
    AppendPhonetogramItems(phonetogram);
    AppendPopup(menu, phonetogram, "Phonetogram");
}
