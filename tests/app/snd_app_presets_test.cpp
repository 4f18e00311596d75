/*
 * Drives the application's preset menu, its preset and preferences dialogs and the loading of
 * presets without a screen. A test queues a script that clicks through the next dialog, calls the
 * application's handler, and then compares the menu items, the stored preset or registry values,
 * or the state of the engine and the document. The script has to be queued before the handler
 * runs, because the dialog is answered inside that call. Scripts, language code, engine pointer
 * and configuration loader outlive a single test, so whatever is changed has to be put back.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "app/snd_app.h"
#include "common/preset_slots.h"
#include "common/registry_values.h"
#include "dialogs/shell_dialog_templates.h"
#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "platform/framework/dialog.h"
#include "platform/framework/frame_wnd.h"
#include "platform/framework/headless_ui.h"
#include "platform/framework/menu.h"
#include "platform/system/registry.h"
#include "tests/support/captured_message_boxes.h"
#include "tests/support/end_main_window.h"
#include "tests/support/scoped_config_home.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"
#include "texts/lang_string.h"
#include "view/snd_doc.h"
#include "view/view_app_neighbour.h"
#include <memory>

namespace {

class SndAppPresets : public ::testing::Test {
protected:
    void SetUp() override {
        ClearDialogScripts();
        ClearShownDialogs();
    }
    void TearDown() override {
        ClearDialogScripts();
        // One test switches the language to German; left so, later tests would not find the
        // English texts they expect.
        SetDefaultLanguageCode(0);
    }
    TempDir m_dir{"presets-"};
    ScopedConfigHome m_config;
    ScopedEnv m_docs{"XDG_DOCUMENTS_DIR", m_dir.path()};
};

// A menu bar with the preset popup in the middle, as the main menu has it.
struct PresetMenu {
    PresetMenu() {
        menu.CreateMenu();
        CMenu file, presets;
        file.CreatePopupMenu();
        file.AppendMenu(MF_STRING, 57600, "&New");
        presets.CreatePopupMenu();
        presets.AppendMenu(MF_STRING, 32848, "Preset 1");
        // Detach hands each popup over to the menu bar. Without it the local CMenu objects would
        // destroy the popups when the constructor ends.
        menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(file.Detach()), "&File");
        menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(presets.Detach()), "Presets");
    }
    // Reads the popup at position 1 as "id text" lines, such as "32848 Preset 1"; a separator
    // reads as "0 ". Without that popup the list stays empty.
    std::vector<std::string> Items() {
        std::vector<std::string> items;
        CMenu* popup = menu.GetSubMenu(1);
        for (int i = 0; popup && i < popup->GetMenuItemCount(); ++i) {
            CString text;
            popup->GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
            items.push_back(std::to_string(popup->GetMenuItemID(i)) + " " + text.GetString());
        }
        return items;
    }
    CMenu menu;
};

// Builds the twelve lines that Items should give: ids 32848 to 32857 with names numbered 1 to 10,
// then a separator with id 0 and no text, then the setup command. The format must take exactly one
// int.
std::vector<std::string> ExpectedItems(const char* format, const char* setup) {
    std::vector<std::string> items;
    for (int i = 1; i <= 10; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, format, i);
        items.push_back(std::to_string(32848 + i - 1) + " " + name);
    }
    items.push_back("0 ");
    items.push_back(std::string("33050 ") + setup);
    return items;
}

void WriteDword(const char* value, DWORD data) {
    HKEY key = nullptr;
    // A failed assertion returns only from this helper, so the null key is not written to, while
    // the calling test goes on.
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "SOFTWARE\\Quorvex\\Vexmora\\config", 0, nullptr, 0,
                             KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegWriteDword(key, value, data);
    RegCloseKey(key);
}

} // namespace

TEST_F(SndAppPresets, AFreshInstallationShowsTheDefaultNamesAndSetupAndItsPresetsDoNothing) {
    CSndApp app;
    PresetMenu m;
    app.UpdatePresetMenu(1, &m.menu);
    EXPECT_EQ(m.Items(), ExpectedItems("Preset %i", "setup"));
    SetDefaultLanguageCode(1);
    app.UpdatePresetMenu(1, &m.menu);
    EXPECT_EQ(m.Items().back(), "33050 Einstellungen");
    EXPECT_EQ(m.Items().size(), 12u); // rebuilt, not appended
    // A document's menu gets the same popup through the views' neighbour.
    PresetMenu docMenu;
    GetViewAppNeighbour()->FillPresetMenu(docMenu.menu);
    EXPECT_EQ(docMenu.Items(), m.Items());

    auto enginePtr = std::make_unique<CSoundIn>();
    CSoundIn& engine = *enginePtr;
    SetSoundIn(&engine);
    // No file is stored for the ten ids, so each command must be accepted without touching this
    // marker or making a document.
    engine.m_bDisplayUpdate = 1;
    for (UINT id = 32848; id <= 32857; ++id)
        EXPECT_TRUE(app.OnCmdMsg(id, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(engine.m_bDisplayUpdate, 1); // nothing was closed
    EXPECT_EQ(app.GetFirstDocument(), nullptr);
    SetSoundIn(nullptr);
}

TEST_F(SndAppPresets, AMenuWithoutThePresetPopupStaysAsItIs) {
    CSndApp app;
    CMenu menu;
    menu.CreateMenu();
    CMenu file;
    file.CreatePopupMenu();
    file.AppendMenu(MF_STRING, 57600, "&New");
    menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(file.Detach()), "&File");
    app.UpdatePresetMenu(1, &menu);
    ASSERT_EQ(menu.GetMenuItemCount(), 1);
    EXPECT_EQ(menu.GetSubMenu(0)->GetMenuItemCount(), 1);
}

TEST_F(SndAppPresets, ResetAllAndOkStoreTheEmptyNamesCancelStoresNothing) {
    CSndApp app;
    // Slot 4 is the fourth row of the dialog, whose fields are 5200 + 3 for the name and 5300 + 3
    // for the file.
    WritePreset(4, "Mine", "/data/mine.wst");
    CString shownName, shownFile;
    PushDialogScript([&](CDialog& d) {
        d.GetDlgItemText(5203, shownName);
        d.GetDlgItemText(5303, shownFile);
        ClickDlgButton(d, IDC_PRESETS_RESET_ALL);
        ClickDlgButton(d, IDCANCEL);
    });
    app.OnPresetsSetup();
    EXPECT_EQ(shownName, "Mine");
    EXPECT_EQ(shownFile, "/data/mine.wst");
    EXPECT_EQ(ReadPresetName(4), "Mine");
    EXPECT_EQ(ReadPresetFile(4), "/data/mine.wst");

    PushDialogScript([&](CDialog& d) {
        ClickDlgButton(d, IDC_PRESETS_RESET_ALL);
        ClickDlgButton(d, IDOK);
    });
    app.OnPresetsSetup();
    PresetMenu m;
    app.UpdatePresetMenu(1, &m.menu);
    // Names stored as empty read "Empty 1" to "Empty 10", whereas names never stored read "Preset
    // 1" and so on. The two cases must stay apart.
    EXPECT_EQ(m.Items(), ExpectedItems("Empty %i", "setup"));
    EXPECT_EQ(ReadPresetFile(4), "");
    ASSERT_EQ(ShownDialogs().size(), 2u);
    EXPECT_EQ(ShownDialogs()[0].templateId, IDD_CONFIG_PRESETS);
}

TEST_F(SndAppPresets, RowsAreMadeInTheirPixelGridAndBrowseFillsTheRowsFile) {
    CSndApp app;
    CRect label, name, file, browse;
    CString number, chosen, filter, extension;
    PushDialogScript([&](CDialog& d) {
        // The control ids are a base per column plus the row index from 0: 5102, 5202, 5302 and
        // 5402 belong to the third row, and 5109 is the tenth label. The rectangles are copied out
        // because the windows exist only while the dialog is open.
        d.GetDlgItem(5102)->GetWindowRect(&label);
        d.GetDlgItem(5202)->GetWindowRect(&name);
        d.GetDlgItem(5302)->GetWindowRect(&file);
        d.GetDlgItem(5402)->GetWindowRect(&browse);
        d.GetDlgItemText(5109, number);
        // The responder is set only around the click on the browse button, which opens the file
        // dialog at once. The previous one is put back because this one refers to locals of the
        // test.
        FileDialogResponder old = SetFileDialogResponder([&](const FileDialogRequest& r) {
            filter = r.filter;
            extension = r.defaultExtension;
            FileDialogAnswer a;
            a.ok = true;
            a.path = "/data/picked.ini";
            return a;
        });
        ClickDlgButton(d, 5402);
        SetFileDialogResponder(old);
        d.GetDlgItemText(5302, chosen);
        ClickDlgButton(d, IDCANCEL);
    });
    app.OnPresetsSetup();
    EXPECT_EQ(number, "10");
    EXPECT_EQ(label.Height(), 15);
    EXPECT_EQ(label.Width(), 25);
    EXPECT_EQ(name.left - label.right, 10);
    EXPECT_EQ(name.Width(), 70);
    EXPECT_EQ(file.Width(), 160);
    EXPECT_EQ(browse.Width(), 20);
    EXPECT_EQ(browse.left - file.right, 10);
    EXPECT_EQ(chosen, "/data/picked.ini");
    EXPECT_EQ(filter, "Vexmora Settings (*.wst)|*.wst|Vexmora Settings (*.ini)|*.ini||");
    EXPECT_EQ(extension, ".*");
}

TEST_F(SndAppPresets, IniPresetsOfEitherCaseTakeTheConfigurationPathWstClosesTheInputFirst) {
    auto engine = std::make_unique<CSoundIn>();
    SetSoundIn(engine.get());
    std::vector<std::string> loaded;
    // Kept to be put back at the end: the recorder below holds a reference to the local list and
    // must not outlive it.
    const auto installed = CSndApp::ConfigurationLoader();
    EXPECT_TRUE(installed); // the view's loadConfig, until a test puts its own in
    CSndApp::ConfigurationLoader() = [&](CSndView&, const CString& file) {
        loaded.push_back(file.GetString());
    };
    const std::string wst = m_dir.file("state.wst");
    // The presets must be stored before InitInstance, because the start-up builds the main menu's
    // popup from them.
    WritePreset(1, "lower", (m_dir.path() + "/a.ini").c_str());
    WritePreset(2, "upper", (m_dir.path() + "/b.INI").c_str());
    WritePreset(3, "settings", wst.c_str());
    {
        CSndApp app;
        app.m_pipeServerEnabled = 0;
        ASSERT_TRUE(app.InitInstance());
        MainWindowEnd ending(app);
        // The start-up rebuilt the main menu's preset popup.
        auto* frame = dynamic_cast<CFrameWnd*>(app.m_pMainWnd);
        ASSERT_NE(frame, nullptr);
        CString first;
        bool found = false;
        // Finds the preset popup by the id of its first item, not by its position in the menu bar.
        for (int i = 0; i < frame->GetMenu()->GetMenuItemCount(); ++i) {
            CMenu* popup = frame->GetMenu()->GetSubMenu(i);
            if (popup && popup->GetMenuItemID(0) == 32848) {
                found = true;
                EXPECT_EQ(popup->GetMenuItemCount(), 12);
                popup->GetMenuString(2, first, MF_BYPOSITION);
            }
        }
        EXPECT_TRUE(found);
        EXPECT_EQ(first, "settings");

        auto* doc = dynamic_cast<CSndDoc*>(app.GetFirstDocument());
        ASSERT_NE(doc, nullptr);
        // Saved before the marker value is set, so the 321 is not in the file that the third
        // preset loads.
        ASSERT_TRUE(doc->OnSaveDocument(wst.c_str()));
        doc->viewSettings[0]->refreshMs = 321;
        for (UINT id : {32848u, 32849u}) {
            app.OnLoadPreset(id);
            // Loading a preset replaces the document, so the pointer must be fetched again; the
            // marker is then set anew for the next round.
            doc = dynamic_cast<CSndDoc*>(app.GetFirstDocument());
            ASSERT_NE(doc, nullptr);
            EXPECT_NE(doc->viewSettings[0]->refreshMs, 321); // a fresh document
            doc->viewSettings[0]->refreshMs = 321;
        }
        EXPECT_EQ(loaded, (std::vector<std::string>{m_dir.path() + "/a.ini", m_dir.path() + "/b.INI"}));

        // The engine has to be open before the third preset is loaded, or the check that a .wst
        // preset closes it would show nothing.
        engine->Close();
        engine->m_nCaptureMode = INPUT_COPYDATA;
        engine->m_bWavePlayback = 0;
        ASSERT_EQ(engine->Open(), 0);
        engine->m_bDisplayUpdate = 1;
        app.OnLoadPreset(32850);
        EXPECT_EQ(engine->IsOpen(), 0); // closed; the document's views start it again
        ASSERT_NE(app.GetFirstDocument(), nullptr);
        EXPECT_EQ(std::string(app.GetFirstDocument()->GetPathName().GetString()), wst);
        // Still two entries: a .wst file goes through the document, not through the configuration
        // loader.
        EXPECT_TRUE(loaded.size() == 2u);
        app.ExitInstance();
    }
    CSndApp::ConfigurationLoader() = installed;
    SetSoundIn(nullptr);
}

TEST_F(SndAppPresets, PreferencesWithNothingStoredShowTheDefaultsAndOkWritesFourValues) {
    CSndApp app;
    // The starting values differ from the expected results, so a script that never ran cannot pass
    // unnoticed.
    int startup = -2, cursor = -1, meter = -1;
    CString file = "unread";
    PushDialogScript([&](CDialog& d) {
        startup = d.IsDlgButtonChecked(IDC_PREF_DEFAULT_SETTINGS) ? 0 : -1;
        cursor = d.IsDlgButtonChecked(IDC_PREF_DISABLE_CURSOR);
        meter = d.IsDlgButtonChecked(IDC_PREF_DISABLE_METER);
        d.GetDlgItemText(IDC_PREF_FILE, file);
        ClickDlgButton(d, IDC_PREF_FILE_CHOICE);
        TypeDlgItemText(d, IDC_PREF_FILE, "/data/start.wst");
        ClickDlgButton(d, IDC_PREF_DISABLE_METER);
        ClickDlgButton(d, IDOK);
    });
    app.OnPreferences();
    EXPECT_EQ(startup, 0);
    EXPECT_EQ(cursor, 0);
    EXPECT_EQ(meter, 0);
    EXPECT_EQ(file, "");
    EXPECT_EQ(app.m_disableMeter, 1);
    EXPECT_EQ(app.m_disableCursor, 0);
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "SOFTWARE\\Quorvex\\Vexmora\\config", 0, KEY_READ, &key),
              ERROR_SUCCESS);
    DWORD value = 9;
    // 9 is also the fallback for a missing value, so the 3 and the 1 below prove that both values
    // were written.
    RegReadDword(key, "load last saved", &value, 9);
    EXPECT_EQ(value, 3u);
    RegReadDword(key, "disable meter", &value, 9);
    EXPECT_EQ(value, 1u);
    char text[256] = {};
    RegReadString(key, "load file", text, sizeof text, "");
    EXPECT_STREQ(text, "/data/start.wst");
    RegCloseKey(key);

    // Cancel writes nothing.
    WriteDword("disable cursor", 0);
    PushDialogScript([](CDialog& d) {
        ClickDlgButton(d, IDC_PREF_DISABLE_CURSOR);
        ClickDlgButton(d, IDCANCEL);
    });
    app.OnPreferences();
    EXPECT_EQ(app.m_disableCursor, 0);
}
