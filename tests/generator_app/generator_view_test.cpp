#include "generator_app/generator_view.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "dialogs/shell_dialog_templates.h"
#include "generator/windows/sig_gen_dlg.h"
#include "generator_app/about_dlg.h"
#include "generator_app/asio_settings_dlg.h"
#include "generator_app/sound_card_dlg.h"
#include "generator_app/tonvale_ids.h"
#include "platform/audio/audio_devices.h"
#include "platform/framework/button.h"
#include "platform/framework/combo_box.h"
#include "platform/system/registry.h"
#include "tests/generator_app/tonvale_fixture.h"
#include "tests/support/jack_server.h"
#include "tests/support/scoped_env.h"
#include "tests/support/fake_asio_driver.h"
#include "tests/support/tone_analysis.h"
#include "texts/lang_string.h"

namespace {

std::vector<unsigned char> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

uint32_t Le32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

CSigGen_settings SynthSettings(CGeneratorView* view) {
    CSigGen_settings s;
    view->m_synth.GetSettings(s);
    return s;
}

} // namespace

TEST_F(TonvaleTest, StartWhilePlayingDoesNothing) {
    view->StartOutput();
    ASSERT_EQ(view->m_output.m_playing, 1);
    CDSStream* stream = view->m_output.m_dsStream.get();
    ASSERT_NE(stream, nullptr);
    view->StartOutput();
    EXPECT_EQ(view->m_output.m_dsStream.get(), stream); // not opened again
    EXPECT_EQ(view->m_output.m_playing, 1);
    EXPECT_EQ(stream->m_bufferBytes, 35280u);
}

TEST_F(TonvaleTest, OutputThatCannotBeOpenedTellsAndEndsWithAFailureCode) {
    view->m_dsDeviceIndex = 999; // no such device
    view->StartOutput();
    EXPECT_TRUE(boxes.saw("Can  not open sound device\n"));
    EXPECT_EQ(endedWith, 1);
    EXPECT_EQ(view->m_output.m_playing, 0);
}

TEST_F(TonvaleTest, WaveFileOfWholeSecondsInWholeBlocks) {
    for (double seconds : {1.0, 1.9}) {
        const std::string path = folder.file("out.wav");
        SetFileDialogResponder([&](const FileDialogRequest& r) {
            EXPECT_FALSE(r.open);
            EXPECT_EQ(r.filter, CString("wave files (*.wav) | *.wav||"));
            return FileDialogAnswer{true, path.c_str(), 1};
        });
        PushDialogScript([seconds](CDialog& d) {
            EXPECT_EQ(d.GetDlgItemInt(1057), 30u); // proposed: 30 s
            CString t;
            t.Format("%g", seconds);
            TypeDlgItemText(d, 1057, t);
            ClickDlgButton(d, IDOK);
        });
        view->StartOutput();
        frame->SendMessage(WM_COMMAND, ID_TV_WRITE_WAVE, 0);
        EXPECT_EQ(view->m_output.m_playing, 0); // writing stops the output
        auto bytes = ReadAll(path);
        ASSERT_GE(bytes.size(), 46u) << seconds;
        EXPECT_EQ(Le32(&bytes[42]), 45056u * 4) << seconds; // 22 blocks of 2048 stereo 16-bit frames
        EXPECT_EQ(bytes[22], 2);
        std::filesystem::remove(path);
    }
}

TEST_F(TonvaleTest, WaveFileCancelledAtTheLengthWritesNothing) {
    const std::string path = folder.file("none.wav");
    SetFileDialogResponder([&](const FileDialogRequest&) { return FileDialogAnswer{true, path.c_str(), 1}; });
    PushDialogScript([](CDialog& d) { ClickDlgButton(d, IDCANCEL); });
    view->WriteWaveFile();
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(TonvaleTest, SettingsFilesRoundTripAndResetRestoresDefaults) {
    {
        auto lock = view->m_synth.Lock();
        view->m_synth.m_settings.m_frequency = 1234.5;
    }
    view->SaveSettingsFile(folder.file("a.sgs").c_str());
    view->ResetSettings();
    EXPECT_NE(SynthSettings(view).m_frequency, 1234.5);
    ASSERT_TRUE(view->LoadSettingsFile(folder.file("a.sgs").c_str()));
    EXPECT_EQ(SynthSettings(view).m_frequency, 1234.5);
    std::ofstream(folder.file("bad.sgs")) << "not a settings stream";
    EXPECT_FALSE(view->LoadSettingsFile(folder.file("bad.sgs").c_str()));
    EXPECT_EQ(SynthSettings(view).m_frequency, 1234.5);
    view->SaveSettingsFile("");
    EXPECT_FALSE(view->LoadSettingsFile(folder.file("missing.sgs").c_str()));
}

TEST_F(TonvaleTest, IniFileHoldsGeneratorAndWindowSections) {
    const std::string path = folder.file("c.ini");
    SetFileDialogResponder([&](const FileDialogRequest& r) {
        EXPECT_EQ(r.filter, CString("Generator settings files (*.ini) | *.ini||"));
        return FileDialogAnswer{true, path.c_str(), 1};
    });
    frame->SendMessage(WM_COMMAND, ID_TV_SAVE_INI, 0);
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("[Generator]"), std::string::npos);
    EXPECT_NE(text.find("[Generator.Mainframe]"), std::string::npos);
    frame->SendMessage(WM_COMMAND, ID_TV_LOAD_INI, 0);
}

TEST_F(TonvaleTest, LoadConfigHandsTheRecordToTheSynthesizerAndPreparesIt) {
    const std::string path = folder.file("filter.ini");
    CSigGen_settings written = Record(0);
    written.m_frequency = 777.0;
    written.m_filter.m_enable = 1;
    written.m_filter.m_frequencyLow = 0.0;
    written.m_filter.m_frequencyHigh = 800.0; // a low-pass, not the default band
    written.writeIni(path.c_str(), "Generator");
    SetFileDialogResponder([&](const FileDialogRequest&) { return FileDialogAnswer{true, path.c_str(), 1}; });
    frame->SendMessage(WM_COMMAND, ID_TV_LOAD_INI, 0);
    EXPECT_EQ(SynthSettings(view).m_frequency, 777.0);
    // The output filter designs itself from the loaded block, as after a loaded "*.sgs".
    EXPECT_EQ(view->m_synth.m_filter.enable(), 1);
    EXPECT_EQ(view->m_synth.m_filter.m_frequencyHigh, 800.0);
}

// Records by WM_COPYDATA.
TEST_F(TonvaleTest, RemoteRecordKeepsTheRateAndAppliesTheRest) {
    CSigGen_settings r = Record(0);
    r.m_samplerate = 96000;
    r.m_frequency = 440.0;
    Send(r);
    EXPECT_EQ(SynthSettings(view).m_samplerate, 44100);
    EXPECT_EQ(SynthSettings(view).m_frequency, 440.0);
    EXPECT_EQ(view->m_output.m_playing, 0); // code 0 does not start
    EXPECT_TRUE(std::filesystem::exists(folder.file("SigGenSetting")));
}

TEST_F(TonvaleTest, RemoteCodesThatStartTheOutput) {
    struct Case {
        int flag;
        bool starts;
    } cases[] = {{0, false}, {1, false}, {8, false}, {2, true},     {4, true},
                 {7, true},  {102, true}, {102 | 0x400, true}, {1 | 0x400, false}};
    for (const auto& c : cases) {
        view->StopOutput();
        Send(Record(c.flag));
        EXPECT_EQ(view->m_output.m_playing, c.starts ? 1 : 0) << c.flag;
    }
}

TEST_F(TonvaleTest, RemoteLoadOfAMissingFileChangesOnlyTheDump) {
    CSigGen_settings before = SynthSettings(view);
    CSigGen_settings r = Record(100);
    r.m_settingsFile = folder.file("missing.sgs").c_str();
    r.m_frequency = 777.0; // not taken by code 100
    Send(r);
    EXPECT_EQ(SynthSettings(view).m_frequency, before.m_frequency);
    EXPECT_TRUE(std::filesystem::exists(folder.file("SigGenSetting")));
    EXPECT_FALSE(std::filesystem::exists(folder.file("missing.sgs")));
    EXPECT_EQ(view->m_output.m_playing, 1); // 100 has a bit of 0x66
}

TEST_F(TonvaleTest, RemoteSaveWritesWhileStoppedAndLoadReadsItBack) {
    CSigGen_settings r = Record(101);
    r.m_settingsFile = folder.file("remote.sgs").c_str();
    Send(r);
    EXPECT_TRUE(std::filesystem::exists(folder.file("remote.sgs")));
    view->StopOutput();
    {
        auto lock = view->m_synth.Lock();
        view->m_synth.m_settings.m_frequency = 99.0;
    }
    CSigGen_settings load = Record(100);
    load.m_settingsFile = r.m_settingsFile;
    Send(load);
    EXPECT_NE(SynthSettings(view).m_frequency, 99.0);
}

TEST_F(TonvaleTest, RemoteStartWithPanelRefresh) {
    CSigGen_settings r = Record(102 | 0x400);
    Send(r);
    EXPECT_EQ(view->m_output.m_playing, 1);
}

TEST_F(TonvaleTest, MessageOfAnotherSizeChangesNothing) {
    CSigGen_settings r = Record(0);
    r.m_frequency = 333.0;
    for (DWORD size : {0u, 100u, 20935u, 20937u}) {
        Send(r, size);
        EXPECT_NE(SynthSettings(view).m_frequency, 333.0) << size;
    }
    EXPECT_FALSE(std::filesystem::exists(folder.file("SigGenSetting")));
    COPYDATASTRUCT empty{4, CSigGen_settings::kRecordSize, nullptr};
    ::SendMessage(frame->GetSafeHwnd(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&empty));
}

// The sound-card command.
TEST_F(TonvaleTest, SoundCardBitsAndHighResolution) {
    struct Case {
        const char* bits;
        int highResolution;
        int wide, validBits, wordSize;
    } cases[] = {{"20", 1, 1, 20, 32}, {"abc", 0, 0, 0, 16}, {"16", 0, 0, 16, 16}};
    for (const auto& c : cases) {
        PushDialogScript([&](CDialog& d) {
            TypeDlgItemText(d, IDC_SOUND_BITS, c.bits);
            if ((d.IsDlgButtonChecked(IDC_SOUND_HIGH_RESOLUTION) != 0) != (c.highResolution != 0))
                ClickDlgButton(d, IDC_SOUND_HIGH_RESOLUTION);
            ClickDlgButton(d, IDC_SOUND_OK);
        });
        view->SoundCardSettings();
        EXPECT_EQ(view->m_synth.m_b32bit, c.wide) << c.bits;
        EXPECT_EQ(view->m_synth.m_nValidBits, c.validBits) << c.bits;
        EXPECT_EQ(SynthSettings(view).m_bitsPerSample, c.validBits) << c.bits;
        view->StartOutput();
        EXPECT_EQ(view->m_output.m_wordSize, c.wordSize) << c.bits;
        view->StopOutput();
    }
}

TEST_F(TonvaleTest, SoundCardRateIsCheckedAndTaken) {
    PushDialogScript([](CDialog& d) {
        TypeDlgItemText(d, IDC_SOUND_RATE, "96000");
        ClickDlgButton(d, IDC_SOUND_OK); // refused: the dialog stays open
        TypeDlgItemText(d, IDC_SOUND_RATE, "48000");
        ClickDlgButton(d, IDC_SOUND_OK);
    });
    view->SoundCardSettings();
    const DWORD rate = view->m_format.nSamplesPerSec;
    EXPECT_EQ(rate, 48000u);
    EXPECT_EQ(SynthSettings(view).m_samplerate, 48000);
    EXPECT_FALSE(boxes.texts.empty()); // the range message
}

TEST_F(TonvaleTest, SoundCardCancelledWhilePlayingRestarts) {
    view->StartOutput();
    const int rate = SynthSettings(view).m_samplerate;
    PushDialogScript([](CDialog& d) {
        TypeDlgItemText(d, IDC_SOUND_RATE, "8000");
        ClickDlgButton(d, IDCANCEL);
    });
    view->SoundCardSettings();
    EXPECT_EQ(view->m_output.m_playing, 1);
    EXPECT_EQ(SynthSettings(view).m_samplerate, rate);
}

TEST_F(TonvaleTest, SoundCardListsTheDevicesAndSelectsTheIndex) {
    PushDialogScript([this](CDialog& d) {
        auto* combo = static_cast<CComboBox*>(d.GetDlgItem(IDC_SOUND_DEVICE));
        ASSERT_NE(combo, nullptr);
        EXPECT_EQ(combo->GetCurSel(), view->m_dsDeviceIndex);
        EXPECT_EQ(static_cast<int>(combo->GetItemData(view->m_dsDeviceIndex)), view->m_dsDeviceIndex);
        EXPECT_TRUE(combo->IsWindowEnabled());
        auto* asio = static_cast<CButton*>(d.GetDlgItem(IDC_SOUND_ASIO));
        EXPECT_NE(asio->GetBitmap(), nullptr);
        EXPECT_FALSE(d.GetDlgItem(IDC_SOUND_CAPTURE_DEVICE)->IsWindowVisible());
        SelectDlgItem(d, IDC_SOUND_DEVICE, 0);
        ClickDlgButton(d, IDC_SOUND_OK);
    });
    view->SoundCardSettings();
    EXPECT_EQ(view->m_dsDeviceIndex, 0);
}

TEST_F(TonvaleTest, SoundCardListsTheDefaultAndTheFirstTwentyOfManyDevices) {
    for (int i = 0; i < 25; ++i)
        QvxAddTestAudioDevice("Many " + std::to_string(i), "");
    QvxAudioDevices(false, true);
    int count = 0;
    CString last;
    PushDialogScript([&](CDialog& d) {
        auto* combo = static_cast<CComboBox*>(d.GetDlgItem(IDC_SOUND_DEVICE));
        count = combo->GetCount();
        combo->GetLBText(count - 1, last);
        ClickDlgButton(d, IDCANCEL);
    });
    view->SoundCardSettings();
    QvxRemoveTestAudioDevices();
    QvxAudioDevices(false, true);
    EXPECT_EQ(count, 21);
    EXPECT_NE(last.Find("Many"), -1);
}

TEST_F(TonvaleTest, DraggingTheEdgeLaysThePanelOutAgain) {
    ASSERT_NE(view->m_pPanel, nullptr);
    CRect before;
    view->m_pPanel->GetWindowRect(&before);
    RECT edge{100, 100, 100 + 2 * 245, 100 + 920};
    frame->SendMessage(WM_SIZING, 2, reinterpret_cast<LPARAM>(&edge));
    CRect after;
    view->m_pPanel->GetWindowRect(&after);
    EXPECT_GT(after.Width(), before.Width()); // laid out at 192 dots per inch
}

// Dragged narrower than its panel can be laid out (at 225 pixels the scale's font is still 6 pixels to the
// base unit across, so the panel is as wide as at the start): the frame keeps the width that shows the
// panel whole, at the edge that was dragged; a width with room to spare stays as proposed.
TEST_F(TonvaleTest, DraggingTheEdgeKeepsTheFrameAsWideAsItsPanel) {
    ASSERT_NE(view->m_pPanel, nullptr);
    CRect frameRect, client;
    frame->GetWindowRect(&frameRect);
    view->GetClientRect(&client);
    const struct {
        UINT edge;
        int width;
        bool widened;
    } cases[] = {{WMSZ_RIGHT, 225, true}, {WMSZ_BOTTOMLEFT, 225, true}, {WMSZ_RIGHT, 400, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edge);
        RECT r{300, 100, 300 + c.width, 560};
        if (c.edge == WMSZ_BOTTOMLEFT)
            r = RECT{500 - c.width, 100, 500, 560};
        const RECT proposed = r;
        frame->SendMessage(WM_SIZING, c.edge, reinterpret_cast<LPARAM>(&r));
        CRect panel;
        view->m_pPanel->GetWindowRect(&panel);
        view->ScreenToClient(&panel);
        // The view's client area at the frame's new width holds the panel laid out for that width.
        const int room = client.Width() + (r.right - r.left) - frameRect.Width();
        EXPECT_LE(panel.right, room);
        EXPECT_EQ(r.top, proposed.top);
        EXPECT_EQ(r.bottom, proposed.bottom);
        if (!c.widened) {
            EXPECT_EQ(r.left, proposed.left);
            EXPECT_EQ(r.right, proposed.right);
            continue;
        }
        EXPECT_GT(r.right - r.left, c.width);
        EXPECT_GE(panel.right, room - 1) << "wider than the panel needs";
        // The dragged edge moves, the other stays.
        if (c.edge == WMSZ_BOTTOMLEFT)
            EXPECT_EQ(r.right, proposed.right);
        else
            EXPECT_EQ(r.left, proposed.left);
    }
}

namespace {

// Drivers that are listed but do not initialise.
class NoDriver : public FakeAsioDriver {
public:
    NoDriver() : FakeAsioDriver(false) {}
};

struct TestDrivers {
    TestDrivers() {
        auto make = [] { return std::make_unique<NoDriver>(); };
        QvxSetAsioTestDrivers({{"Driver A", make}, {"Driver B", make}, {"Driver C", make}});
    }
    ~TestDrivers() { QvxSetAsioTestDrivers({}); }
};

} // namespace

TEST_F(TonvaleTest, AsioDialogShowsTheBackEndsChoice) {
    TestDrivers drivers;
    struct Case {
        int backend, driver, position;
    } cases[] = {{CGenOutput::DIRECT_SOUND, 2, 0}, {CGenOutput::ASIO, 2, 3}, {CGenOutput::ASIO, 0, 1}};
    for (const auto& c : cases) {
        view->m_output.m_backend = c.backend;
        int shown = -1, count = 0;
        CString first;
        PushDialogScript([](CDialog& d) {
            static_cast<CSoundCardDlg&>(d).OnASIO();
            ClickDlgButton(d, IDCANCEL);
        });
        PushDialogScript([&](CDialog& d) {
            auto* combo = static_cast<CComboBox*>(d.GetDlgItem(IDC_ASIO_DRIVER));
            shown = combo->GetCurSel();
            count = combo->GetCount();
            combo->GetLBText(0, first);
            ClickDlgButton(d, IDCANCEL);
        });
        view->m_asioDriverIndex = c.driver;
        view->SoundCardSettings();
        EXPECT_EQ(shown, c.position) << c.backend << " " << c.driver;
        EXPECT_EQ(count, 4);
        EXPECT_EQ(first, CString("do not use ASIO"));
        EXPECT_EQ(view->m_output.m_backend, c.backend); // cancelled: no change
    }
}

TEST_F(TonvaleTest, AsioDialogOkSetsTheBackEndAndTheDeviceCombo) {
    TestDrivers drivers;
    bool comboEnabled = true;
    PushDialogScript([&](CDialog& d) {
        static_cast<CSoundCardDlg&>(d).OnASIO();
        comboEnabled = d.GetDlgItem(IDC_SOUND_DEVICE)->IsWindowEnabled() != 0;
        ClickDlgButton(d, IDC_SOUND_OK);
    });
    PushDialogScript([](CDialog& d) {
        SelectDlgItem(d, IDC_ASIO_DRIVER, 1);
        ClickDlgButton(d, IDOK);
    });
    view->SoundCardSettings();
    EXPECT_EQ(view->m_output.m_backend, CGenOutput::ASIO);
    EXPECT_EQ(view->m_asioDriverIndex, 0);
    EXPECT_FALSE(comboEnabled);

    PushDialogScript([&](CDialog& d) {
        EXPECT_FALSE(d.GetDlgItem(IDC_SOUND_DEVICE)->IsWindowEnabled());
        static_cast<CSoundCardDlg&>(d).OnASIO();
        comboEnabled = d.GetDlgItem(IDC_SOUND_DEVICE)->IsWindowEnabled() != 0;
        ClickDlgButton(d, IDC_SOUND_OK);
    });
    PushDialogScript([](CDialog& d) {
        SelectDlgItem(d, IDC_ASIO_DRIVER, 0);
        ClickDlgButton(d, IDOK);
    });
    view->SoundCardSettings();
    EXPECT_EQ(view->m_output.m_backend, CGenOutput::DIRECT_SOUND);
    EXPECT_TRUE(comboEnabled);
}

TEST_F(TonvaleTest, ControlPanelWithoutADriverSaysSo) {
    JackTestLock noServerStarts;
    ScopedEnv server("JACK_DEFAULT_SERVER", "qvx-no-such-server");
    CASIOSettingsDlg dlg(view);
    dlg.m_entries = {"do not use ASIO"};
    dlg.m_driverCount = 0;
    PushDialogScript([](CDialog& d) {
        ClickDlgButton(d, IDC_ASIO_CONTROL_PANEL);
        ClickDlgButton(d, IDCANCEL);
    });
    dlg.DoModal();
    EXPECT_TRUE(boxes.saw("ASIO driver not loaded \n"));
}

TEST_F(TonvaleTest, ControlPanelOfADriverThatDoesNotInitialiseSaysSo) {
    TestDrivers drivers;
    CASIOSettingsDlg dlg(view);
    dlg.m_entries = {"do not use ASIO", "Driver A"};
    dlg.m_driverCount = 1;
    PushDialogScript([](CDialog& d) {
        SelectDlgItem(d, IDC_ASIO_DRIVER, 1);
        ClickDlgButton(d, IDC_ASIO_CONTROL_PANEL);
        ClickDlgButton(d, IDCANCEL);
    });
    dlg.DoModal();
    EXPECT_TRUE(boxes.saw("ASIO driver not loaded \n"));
}

// The speaker command.
TEST_F(TonvaleTest, MultichannelOnWhilePlayingStopsWithFiveChannels) {
    view->StartOutput();
    PushDialogScript([](CDialog& d) {
        ClickDlgButton(d, IDC_SPEAKER_MULTICHANNEL);
        ClickDlgButton(d, IDC_SPEAKER_CENTER);
        ClickDlgButton(d, IDOK);
    });
    frame->SendMessage(WM_COMMAND, ID_TV_SPEAKERS, 0);
    EXPECT_EQ(view->m_output.m_playing, 0);
    const WORD channels = view->m_format.nChannels;
    EXPECT_EQ(channels, 5);
    EXPECT_EQ(view->m_speakerCenter, 1);
    view->StartOutput();
    ASSERT_NE(view->m_output.m_dsStream, nullptr);
    EXPECT_EQ(view->m_output.m_dsStream->m_format.dwChannelMask, 0x37u);
}

TEST_F(TonvaleTest, CancelledSpeakerDialogChangesNothing) {
    view->StartOutput();
    PushDialogScript([](CDialog& d) {
        ClickDlgButton(d, IDC_SPEAKER_MULTICHANNEL);
        ClickDlgButton(d, IDC_SPEAKER_LEFT);
        ClickDlgButton(d, IDCANCEL);
    });
    view->SelectSpeakers();
    EXPECT_EQ(view->m_output.m_playing, 1);
    const WORD channels = view->m_format.nChannels;
    EXPECT_EQ(channels, 2);
    EXPECT_EQ(view->m_speakerLeft, 1);
}

TEST_F(TonvaleTest, AboutShowsTheVersion) {
    CString version;
    PushDialogScript([&](CDialog& d) {
        d.GetDlgItemText(IDC_ABOUT_VERSION, version);
        ClickDlgButton(d, IDOK);
    });
    frame->SendMessage(WM_COMMAND, ID_TV_ABOUT, 0);
    EXPECT_EQ(version, CString("1.33g"));
    POINT at = CAboutDlg::PicturePosition(0, 400, 200);
    EXPECT_EQ(at.x, 30);
    EXPECT_EQ(at.y, 60);
}

namespace {

// The language code stored for the next start; -1 when none is.
int StoredLanguage() {
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, kLanguageRegistryKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return -1;
    DWORD value = 0, size = sizeof value, type = 0;
    const bool present = RegQueryValueEx(key, kLanguageRegistryValue, nullptr, &type,
                                         reinterpret_cast<BYTE*>(&value), &size) == ERROR_SUCCESS &&
                         type == REG_DWORD;
    RegCloseKey(key);
    return present ? static_cast<int>(value) : -1;
}

} // namespace

TEST_F(TonvaleTest, LanguageChoiceIsStoredForTheNextStart) {
    ScopedEnv all("LC_ALL", nullptr), messages("LC_MESSAGES", nullptr), lang("LANG", nullptr);
    ForgetDefaultLanguageCode();
    ASSERT_EQ(GetDefaultLanguageCode(), LANG_CODE_ENGLISH);
    ASSERT_EQ(StoredLanguage(), -1);
    // Cancel stores nothing.
    PushDialogScript([](CDialog& d) {
        ClickDlgButton(d, IDC_LANGUAGE_FRENCH);
        ClickDlgButton(d, IDCANCEL);
    });
    frame->SendMessage(WM_COMMAND, ID_TV_LANGUAGE, 0);
    EXPECT_EQ(StoredLanguage(), -1);
    // OK stores the choice; this run keeps its language.
    PushDialogScript([](CDialog& d) {
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_LANGUAGE_ENGLISH), 1u);
        ClickDlgButton(d, IDC_LANGUAGE_GERMAN);
        ClickDlgButton(d, IDOK);
    });
    frame->SendMessage(WM_COMMAND, ID_TV_LANGUAGE, 0);
    EXPECT_EQ(StoredLanguage(), LANG_CODE_GERMAN);
    EXPECT_EQ(GetDefaultLanguageCode(), LANG_CODE_ENGLISH);
    EXPECT_EQ(GetLangString(1000112), "Cancel");
    // The next start decides from the stored choice.
    ForgetDefaultLanguageCode();
    EXPECT_EQ(GetDefaultLanguageCode(), LANG_CODE_GERMAN);
    ForgetDefaultLanguageCode();
}

// The ASIO back-end on a dummy JACK server: a JACK client of the test connected to Tonvale's first
// output records the sine that a code-4 record started.
TEST_F(TonvaleTest, RecordStartsTheSineOnTheJackOutputs) {
    JackServer jack(44100, 2, 0, 1024);
    ASSERT_TRUE(jack.running()) << "jackd (scripts/install-deps) did not start";
    view->m_output.m_backend = CGenOutput::ASIO;
    view->m_asioDriverIndex = 0;
    CSigGen_settings r = Record(4);
    r.m_mute = 1;
    r.m_volume = 1.0;
    {
        auto lock = view->m_synth.Lock();
        view->m_synth.m_settings.m_frequency = 1000.0;
        view->m_synth.m_settings.m_mode = 0;
    }
    view->m_synth.ApplySettings();
    Send(r);
    ASSERT_EQ(view->m_output.m_playing, 1);
    EXPECT_EQ(view->m_synth.m_b32bit, 1); // ASIO works with 32-bit samples
    EXPECT_EQ(view->m_output.m_asio.m_openOutputs, 2);
    const std::string wav = folder.file("jack.wav");
    const std::string port = std::string(program_invocation_short_name).substr(0, 32) + ":out_1";
    const std::string cmd = "timeout 20 jack_rec -f '" + wav + "' -d 1 -b 16 '" + port + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    view->StopOutput();
    view->m_output.close();
    std::vector<float> x = LastSamples16(ReadAll(wav), 8192, 0);
    ASSERT_EQ(x.size(), 8192u);
    ToneAnalysis a = AnalyseTone(x, 44100);
    EXPECT_NEAR(a.peakHz, 1000.0, 44100.0 / 8192);
    EXPECT_NEAR(a.sineDb, -3.0, 0.2); // the default 3 dB attenuator
}

TEST_F(TonvaleTest, UnsupportedSampleTypeIsShownOnTheUserInterfaceThread) {
    ASSERT_TRUE(view->m_output.m_asio.m_report);
    view->m_output.m_asio.m_report("ASIOSTFloat32LSB not supported"); // as from the driver's thread
    EXPECT_FALSE(boxes.saw("ASIOSTFloat32LSB not supported")); // not shown inside the callback
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessage(&msg);
    EXPECT_TRUE(boxes.saw("ASIOSTFloat32LSB not supported"));
}

TEST_F(TonvaleTest, WaveLengthOutsideItsRangeIsRefused) {
    const std::string path = folder.file("range.wav");
    SetFileDialogResponder([&](const FileDialogRequest&) { return FileDialogAnswer{true, path.c_str(), 1}; });
    bool stayedOpen = false;
    PushDialogScript([&](CDialog& d) {
        TypeDlgItemText(d, 1057, "-1");
        ClickDlgButton(d, IDOK);
        stayedOpen = d.ContinueModal() != 0;
        ClickDlgButton(d, IDCANCEL);
    });
    view->WriteWaveFile();
    EXPECT_TRUE(stayedOpen);
    EXPECT_FALSE(boxes.texts.empty());
    EXPECT_FALSE(std::filesystem::exists(path));
}
