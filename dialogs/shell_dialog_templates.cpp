/*
 * Builds the layouts of the shared small dialogs in code and hands each to the framework's
 * template registry under its dialog id. Every layout goes the same way: fill a local
 * DialogTemplate with size, style and items, then register it. A dialog class names only the id
 * when it is created, so its template has to be registered by then, as the CSplash constructor
 * does. Item order matters as well as position, since it sets the tab order and where radio groups
 * begin and end.
 */
#include "dialogs/shell_dialog_templates.h"

#include <mutex>

#include "platform/framework/control_classes.h"
#include "platform/system/message_box.h"

// The first call does all the work and later calls return at once, so any constructor may call
// this without asking whether another dialog already did.
void RegisterShellDialogTemplates() {
    static std::once_flag once;
    // A second thread arriving during the first call waits until all templates are registered. If
    // the lambda throws, the flag stays unset and the next call runs the whole list again from the
    // language dialog.
    std::call_once(once, [] {
        using namespace dlg;
        DialogTemplate language = dlg::ModalFrame(IDD_LANGUAGE, "Language - Sprache", 146, 106);
        // WS_GROUP on the first radio button alone makes the five languages one group; another
        // WS_GROUP among them would split the choice. Accented letters are written as UTF-8 bytes.
        // The French name is split into two literals because a hex escape swallows every hex digit
        // that follows: the "a" of "ais" would otherwise become part of \xA7.
        language.items = {
            DefPushButton("OK", IDOK, 89, 7, 50, 14),
            PushButton("Cancel", IDCANCEL, 89, 24, 50, 14),
            RadioButton("English", IDC_LANGUAGE_ENGLISH, 13, 10, 66, 10, WS_GROUP),
            RadioButton("Deutsch", IDC_LANGUAGE_GERMAN, 13, 28, 66, 10),
            RadioButton("Italiano", IDC_LANGUAGE_ITALIAN, 13, 46, 66, 10),
            RadioButton("Espa\xC3\xB1ol", IDC_LANGUAGE_SPANISH, 13, 64, 66, 10),
            RadioButton("Fran\xC3\xA7"
                        "ais",
                        IDC_LANGUAGE_FRENCH, 13, 82, 66, 10),
        };
        RegisterDialogTemplate(language);

        DialogTemplate splash;
        splash.id = IDD_SPLASH;
        // Room for the program's picture (450 x 290 pixels) below y = 70.
        splash.cx = 320;
        splash.cy = 232;
        // A bare popup with a border and no title bar, so the window text the splash sets is not
        // drawn. DS_SETFONT is what makes the font face and size below count.
        splash.style = DS_SETFONT | WS_POPUP | WS_BORDER;
        splash.fontFace = "Arial";
        splash.fontSize = 16;
        // The hidden button is made apart from the list because the list copies its items:
        // WS_VISIBLE has to be cleared before the copy on the line that fills splash.items.
        DialogItemTemplate hidden = PushButton("", IDC_SPLASH_BUTTON, 0, 0, 1, 1);
        hidden.style &= ~WS_VISIBLE;
        splash.items = {hidden, CText("", IDC_SPLASH_TEXT, 10, 10, 300, 20)};
        RegisterDialogTemplate(splash);

        DialogTemplate meas;
        meas.id = IDD_MEASUREMENTS;
        meas.caption = "Measurements ";
        meas.cx = 143;
        meas.cy = 160;
        meas.style = DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;
        // The MSM4 pair is created hidden but keeps its row at y = 118, between THD at 104 and the
        // sine frequency at 131. It can therefore be shown later without moving anything. As with
        // the splash button, the style is changed before the items are copied into the list.
        DialogItemTemplate msm4Label = LText("MSM4", IDC_MEAS_MSM4_LABEL, 7, 118, 60, 8);
        DialogItemTemplate msm4 = RText("", IDC_MEAS_MSM4, 70, 118, 66, 8);
        msm4Label.style &= ~WS_VISIBLE;
        msm4.style &= ~WS_VISIBLE;
        // Labels start at x = 7 and the right-aligned values at x = 70, ending at 136, just inside
        // the group boxes' right edge at 140. The values start empty and are filled through their
        // control ids. The progress bar goes through the general Control helper, so its window
        // class and visibility are spelled out here.
        meas.items = {
            GroupBox("cursor", IDC_MEAS_CURSOR_GROUP, 3, 2, 137, 34),
            LText("frequency", IDC_MEAS_CURSOR_FREQ_LABEL, 7, 12, 60, 8),
            RText("", IDC_MEAS_CURSOR_FREQ, 70, 12, 66, 8),
            LText("level", IDC_MEAS_CURSOR_LEVEL_LABEL, 7, 23, 60, 8),
            RText("", IDC_MEAS_CURSOR_LEVEL, 70, 23, 66, 8),
            GroupBox("Spitzenwert       ", IDC_MEAS_PEAK_GROUP, 3, 38, 137, 34),
            LText("frequency", IDC_MEAS_PEAK_FREQ_LABEL, 7, 48, 60, 8),
            RText("", IDC_MEAS_PEAK_FREQ, 70, 48, 66, 8),
            LText("level", IDC_MEAS_PEAK_LEVEL_LABEL, 7, 59, 60, 8),
            RText("", IDC_MEAS_PEAK_LEVEL, 70, 59, 66, 8),
            LText("in band level (RMS)", IDC_MEAS_IN_BAND_LABEL, 7, 78, 60, 8),
            RText("", IDC_MEAS_IN_BAND, 70, 78, 66, 8),
            LText("THD+N", IDC_MEAS_THDN_LABEL, 7, 91, 60, 8),
            RText("", IDC_MEAS_THDN, 70, 91, 66, 8),
            LText("THD", IDC_MEAS_THD_LABEL, 7, 104, 60, 8),
            RText("", IDC_MEAS_THD, 70, 104, 66, 8),
            msm4Label,
            msm4,
            LText("sine frequency", IDC_MEAS_SINE_LABEL, 7, 131, 60, 8),
            RText("", IDC_MEAS_SINE, 70, 131, 66, 8),
            LText("FFT progress", IDC_MEAS_FFT_LABEL, 7, 146, 60, 8),
            Control("", IDC_MEAS_FFT_PROGRESS, kProgressClass, WS_VISIBLE | WS_BORDER, 70, 146, 66, 8),
        };
        RegisterDialogTemplate(meas);

        DialogTemplate page = dlg::ModalFrame(IDD_PAGE_SETUP, "Page Setup", 250, 150);
        // ES_WANTRETURN lets Enter break the line in the annotation; without it Enter would press
        // the default button OK and close the dialog.
        page.items = {
            DefPushButton("OK", IDOK, 193, 7, 50, 14),
            PushButton("Cancel", IDCANCEL, 193, 24, 50, 14),
            LText("Annotate for printing (CTRL+ENTER for new line)", IDC_PAGE_ANNOTATE_LABEL, 7, 7, 180, 8),
            EditText(IDC_PAGE_ANNOTATION, 7, 18, 180, 70, ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN),
            CheckBox("Print Annotations", IDC_PAGE_PRINT_ANNOTATIONS, 7, 94, 120, 10),
            LText("window title", IDC_PAGE_TITLE_LABEL, 7, 112, 180, 8),
            EditText(IDC_PAGE_TITLE, 7, 123, 180, 14),
        };
        RegisterDialogTemplate(page);

        DialogTemplate security = dlg::ModalFrame(IDD_SECURITY, "Security", 186, 70);
        // ES_PASSWORD masks what is typed, and ES_AUTOHSCROLL lets the passcode run past the width
        // of the box.
        security.items = {
            LText("Please enter the passcode", IDC_SECURITY_PROMPT, 7, 7, 172, 8),
            EditText(IDC_SECURITY_PASSCODE, 7, 20, 172, 14, ES_AUTOHSCROLL | ES_PASSWORD),
            DefPushButton("OK", IDOK, 7, 45, 50, 14),
            PushButton("Cancel", IDCANCEL, 129, 45, 50, 14),
        };
        RegisterDialogTemplate(security);

        DialogTemplate cancel = dlg::ModalFrame(IDD_CANCEL_BUTTON, "Abbrechen", 107, 49);
        // Replaces the style from ModalFrame but keeps its font. Without WS_SYSMENU the title bar
        // has no close box, which leaves the button as the visible way out.
        cancel.style = DS_SETFONT | WS_POPUP | WS_CAPTION;
        // The button fills the dialog up to a margin of 7: 107 - 14 = 93 wide and 49 - 14 = 35
        // high. A click arrives under the button's own id, not as IDCANCEL, so the dialog class
        // has to handle it.
        cancel.items = {PushButton("Abbrechen", IDC_CANCEL_BUTTON, 7, 7, 93, 35)};
        RegisterDialogTemplate(cancel);

        // The rows are made in pixels by the dialog itself, below the headings.
        DialogTemplate presets = dlg::ModalFrame(IDD_CONFIG_PRESETS, "Config Presets", 236, 170);
        // The headings carry id -1 because no code needs to address them. The space between them
        // and the buttons at y = 150 is left free for the rows.
        presets.items = {
            LText("ID", -1, 7, 5, 20, 8),
            LText("Name", -1, 30, 5, 40, 8),
            LText("File", -1, 80, 5, 40, 8),
            LText("Browse", -1, 190, 5, 40, 8),
            DefPushButton("OK", IDOK, 7, 150, 50, 14),
            PushButton("Cancel", IDCANCEL, 62, 150, 50, 14),
            PushButton("Reset all", IDC_PRESETS_RESET_ALL, 179, 150, 50, 14),
        };
        RegisterDialogTemplate(presets);

        DialogTemplate preferences = dlg::ModalFrame(IDD_PREFERENCES, "Preferences", 220, 130);
        // The start-up group runs from the first WS_GROUP to the one on "disable cursor", so the
        // check boxes stay outside it. The file name box shares the line of its radio button,
        // which is only 40 wide to make room. The radio ids are the same numbers as in the
        // language dialog; control ids need to be unique only within one dialog.
        preferences.items = {
            GroupBox("At startup load:", -1, 7, 7, 206, 76),
            RadioButton("default settings", IDC_PREF_DEFAULT_SETTINGS, 14, 19, 120, 10, WS_GROUP),
            RadioButton("last state", IDC_PREF_LAST_STATE, 14, 32, 120, 10),
            RadioButton("last saved", IDC_PREF_LAST_SAVED, 14, 45, 120, 10),
            RadioButton("file", IDC_PREF_FILE_CHOICE, 14, 58, 40, 10),
            EditText(IDC_PREF_FILE, 56, 57, 150, 13),
            CheckBox("disable cursor", IDC_PREF_DISABLE_CURSOR, 14, 89, 90, 10, WS_GROUP),
            CheckBox("disable meter", IDC_PREF_DISABLE_METER, 110, 89, 90, 10),
            DefPushButton("OK", IDOK, 7, 109, 50, 14),
            PushButton("Cancel", IDCANCEL, 163, 109, 50, 14),
        };
        RegisterDialogTemplate(preferences);
    });
}
