#include "generator_app/tonvale_resources.h"

#include <cmath>
#include <mutex>
#include <vector>

#include "generator_app/tonvale_ids.h"
#include "platform/framework/dialog_template.h"
#include "platform/framework/frame_wnd.h"
#include "platform/framework/menu.h"
#include "platform/graphics/bitmap_resources.h"
#include "platform/system/message_box.h"

namespace {

using namespace dlg;

DialogTemplate Modal(UINT id, const char* caption, int cx, int cy) {
    DialogTemplate t;
    t.id = id;
    t.caption = caption;
    t.cx = cx;
    t.cy = cy;
    t.style = DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;
    return t;
}

void RegisterDialogs() {
    DialogTemplate sound = Modal(IDD_SOUND_CARD, "SoundCard settings", 230, 130);
    sound.items = {LText("Sound Device:", -1, 6, 8, 60, 8),
                   ComboBox(IDC_SOUND_DEVICE, 70, 6, 150, 120),
                   LText("Capture Device:", -1, 6, 24, 60, 8, 0),
                   ComboBox(IDC_SOUND_CAPTURE_DEVICE, 70, 22, 150, 120),
                   LText("Sample Rate:", -1, 6, 42, 60, 8),
                   EditText(IDC_SOUND_RATE, 70, 40, 50, 12),
                   CheckBox("Enable High\nResolution", IDC_SOUND_HIGH_RESOLUTION, 130, 38, 90, 18),
                   LText("Bits", -1, 6, 62, 60, 8),
                   ComboBox(IDC_SOUND_BITS, 70, 60, 50, 120, CBS_DROPDOWN),
                   PushButton("ASIO", IDC_SOUND_ASIO, 130, 60, 76, 26, BS_BITMAP),
                   DefPushButton("OK", IDC_SOUND_OK, 60, 108, 50, 14),
                   PushButton("Cancel", IDCANCEL, 116, 108, 50, 14)};
    sound.items[2].style &= ~static_cast<DWORD>(WS_VISIBLE);
    sound.items[3].style &= ~static_cast<DWORD>(WS_VISIBLE); // the capture device is not used
    RegisterDialogTemplate(sound);

    DialogTemplate speaker = Modal(IDD_SPEAKER_SELECT, "Speaker select", 170, 110);
    speaker.items = {GroupBox("Speaker", -1, 6, 4, 158, 62),
                     CheckBox("left", IDC_SPEAKER_LEFT, 14, 18, 40, 10),
                     CheckBox("center", IDC_SPEAKER_CENTER, 62, 18, 40, 10),
                     CheckBox("right", IDC_SPEAKER_RIGHT, 110, 18, 40, 10),
                     CheckBox("SR-left", IDC_SPEAKER_REAR_LEFT, 14, 44, 44, 10),
                     CheckBox("SR-right", IDC_SPEAKER_REAR_RIGHT, 110, 44, 48, 10),
                     CheckBox("Enable multichannel", IDC_SPEAKER_MULTICHANNEL, 6, 72, 100, 10),
                     DefPushButton("OK", IDOK, 30, 90, 50, 14),
                     PushButton("Cancel", IDCANCEL, 86, 90, 50, 14)};
    RegisterDialogTemplate(speaker);

    DialogTemplate asio = Modal(IDD_ASIO_SETTINGS, "ASIO Settings", 200, 80);
    asio.items = {LText("Device", -1, 6, 8, 30, 8),
                  ComboBox(IDC_ASIO_DRIVER, 40, 6, 154, 120, CBS_DROPDOWNLIST),
                  PushButton("ASIO device\n contol panel", IDC_ASIO_CONTROL_PANEL, 6, 28, 80, 22),
                  DefPushButton("OK", IDOK, 88, 60, 50, 14),
                  PushButton("Cancel", IDCANCEL, 144, 60, 50, 14)};
    RegisterDialogTemplate(asio);

    DialogTemplate length = Modal(IDD_FILE_LENGTH, "Select file length", 160, 56);
    length.items = {LText("length ", -1, 6, 10, 30, 8),
                    EditText(IDC_FILE_LENGTH, 38, 8, 60, 12),
                    LText("seconds", -1, 102, 10, 40, 8),
                    DefPushButton("OK", IDOK, 24, 34, 50, 14),
                    PushButton("Cancel", IDCANCEL, 80, 34, 50, 14)};
    RegisterDialogTemplate(length);

    DialogTemplate about = Modal(IDD_TONVALE_ABOUT, "About Signal Generator", 200, 150);
    about.items = {LText("Real-time Signal Generator", -1, 10, 10, 120, 8),
                   LText("", IDC_ABOUT_VERSION, 140, 10, 40, 8),
                   DefPushButton("OK", IDOK, 75, 130, 50, 14)};
    RegisterDialogTemplate(about);
}

// 0xRRGGBB pixels.
void RegisterPictures() {
    // The ASIO button: white letters "ASIO"-like bars on a dark red tile with a light edge.
    {
        constexpr int w = 76, h = 26;
        std::vector<uint32_t> px(static_cast<size_t>(w * h), 0x8C1E1E);
        auto at = [&](int x, int y) -> uint32_t& { return px[static_cast<size_t>(y * w + x)]; };
        for (int x = 0; x < w; ++x)
            at(x, 0) = at(x, h - 1) = 0xE6B4B4;
        for (int y = 0; y < h; ++y)
            at(0, y) = at(w - 1, y) = 0xE6B4B4;
        // A stylised level meter: eight bars rising left to right.
        for (int b = 0; b < 8; ++b) {
            const int top = h - 5 - 2 * b;
            for (int x = 6 + 8 * b; x < 11 + 8 * b; ++x)
                for (int y = top; y < h - 4; ++y)
                    at(x, y) = 0xFFFFFF;
        }
        RegisterBitmapResource(IDB_TONVALE_ASIO, w, h, px.data());
    }
    // The About picture: three periods of a sine over a dark blue field with a grid.
    {
        constexpr int w = 200, h = 123;
        std::vector<uint32_t> px(static_cast<size_t>(w * h), 0x142850);
        auto at = [&](int x, int y) -> uint32_t& { return px[static_cast<size_t>(y * w + x)]; };
        for (int x = 0; x < w; x += 20)
            for (int y = 0; y < h; ++y)
                at(x, y) = 0x2C4A7A;
        for (int y = 1; y < h; y += 20)
            for (int x = 0; x < w; ++x)
                at(x, y) = 0x2C4A7A;
        for (int x = 0; x < w; ++x) {
            const int y = 61 - static_cast<int>(std::lround(48.0 * std::sin(2.0 * M_PI * 3.0 * x / w)));
            for (int d = -1; d <= 1; ++d)
                if (y + d >= 0 && y + d < h)
                    at(x, y + d) = 0xF0F0A0;
        }
        RegisterBitmapResource(IDB_TONVALE_ABOUT, w, h, px.data());
    }
}

struct Item {
    UINT id; // 0: separator
    const char* english;
    const char* german;
};

void Popup(CMenu& menu, const char* title, std::initializer_list<Item> items, bool german) {
    CMenu popup;
    popup.CreatePopupMenu();
    for (const Item& i : items) {
        if (i.id == 0)
            popup.AppendMenu(MF_SEPARATOR);
        else
            popup.AppendMenu(MF_STRING, i.id, german && i.german ? i.german : i.english);
    }
    menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(popup.Detach()), title);
}

void BuildMenu(CMenu& menu, bool german) {
    Popup(menu, german ? "&Datei" : "&File",
          {{ID_TV_LOAD_INI, "Load config", ".ini Datei laden"},
           {ID_TV_SAVE_INI, "Save config", ".ini Datei speichern"},
           {0, nullptr, nullptr},
           {ID_TV_WRITE_WAVE, "Write Wave file", ".wav Datei erzeugen"},
           {32792, "Play Wave file", nullptr},
           {0, nullptr, nullptr},
           {57665, "E&xit", "&Beenden"}},
          german);
    Popup(menu, german ? "&Ausgabe" : "&Output",
          {{ID_TV_START, "Start", nullptr},
           {ID_TV_STOP, "Stop", nullptr},
           {0, nullptr, nullptr},
           {ID_TV_SOUND_CARD, "SoundCard Settings", "Soundkarte"},
           {ID_TV_SPEAKERS, "Select Speaker", "Lautsprecher ausw\xC3\xA4hlen"}},
          german);
    Popup(menu, german ? "&Generator" : "&Generator",
          {{32933, "Adv. settings", nullptr},
           {32781, "Volume", nullptr},
           {ID_TV_FREE_FILTER, "Free filter", nullptr},
           {ID_TV_RIAA, "RIAA", nullptr},
           {32801, "Distortion", nullptr},
           {32805, "FM", nullptr},
           {32799, "AM", nullptr},
           {32806, "DC offset", nullptr},
           {32776, "Pulse widths", nullptr},
           {32777, "Burst generator", nullptr},
           {32803, "Gauss generator", nullptr},
           {40003, "IEC60268-1 Noise", nullptr}},
          german);
    Popup(menu, german ? "&Ansicht" : "&View",
          {{32804, "Frequency slider", nullptr},
           {40001, "Volume slider", nullptr},
           {40002, "Balance slider", nullptr},
           {32809, "Freq. presets", nullptr},
           {32798, "Statistics", nullptr},
           {25002, "Piano", nullptr}},
          german);
    Popup(menu, german ? "&Hilfe" : "&Help",
          {{ID_TV_LANGUAGE, "Language", "Sprache"}, {ID_TV_ABOUT, "&About Tonvale...", "&\xC3\x9C" "ber"}}, german);
}

void RegisterAll() {
    RegisterDialogs();
    RegisterPictures();
    RegisterMenuResource(IDR_TONVALE_MAINFRAME, [](CMenu& m) { BuildMenu(m, false); });
    RegisterMenuResource(IDR_TONVALE_MENU_GERMAN, [](CMenu& m) { BuildMenu(m, true); });
    RegisterStringResource(IDR_TONVALE_MAINFRAME, "Tonvale");
}

} // namespace

void BuildTonvaleMenu(CMenu& menu, unsigned resource) {
    BuildMenu(menu, resource == IDR_TONVALE_MENU_GERMAN);
}

void RegisterTonvaleResources() {
    static std::once_flag once;
    std::call_once(once, RegisterAll);
}
