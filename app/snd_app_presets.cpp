// The presets menu, the Config Presets and Preferences commands and the loading of a preset.
#include "app/snd_app.h"
#include "common/preset_slots.h"
#include "common/registry_values.h"
#include "dialogs/config_presets_dlg.h"
#include "dialogs/preferences_dlg.h"
#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "platform/framework/doc_template.h"
#include "platform/framework/document.h"
#include "platform/framework/frame_wnd.h"
#include "platform/framework/menu.h"
#include "platform/system/clock.h"
#include "platform/system/message_box.h"
#include "platform/system/registry.h"
#include "texts/lang_string.h"
#include "view/snd_view.h"

namespace {

// Preset slots count from 1 and their commands from this number, so slot 1 is 32848 and slot 3 is
// 32850. UpdatePresetMenu and OnLoadPreset must use the same mapping.
constexpr UINT kFirstPresetCommand = 32848;
constexpr UINT kPresetsSetupCommand = 33050;
constexpr const char* kConfigKey = "SOFTWARE\\Quorvex\\Vexmora\\config";

// The popup whose first item is the first preset, searched from the last top-level item.
CMenu* FindPresetPopup(CMenu& menu) {
    for (int pos = menu.GetMenuItemCount() - 1; pos >= 0; --pos) {
        CMenu* popup = menu.GetSubMenu(pos);
        // The popup is recognised by the command of its first item, not by its title or position,
        // so a translated menu still works. Whoever rebuilds it must put the first preset at the
        // top again, or the next search fails.
        if (popup && popup->GetMenuItemCount() > 0 && popup->GetMenuItemID(0) == kFirstPresetCommand)
            return popup;
    }
    return nullptr;
}

} // namespace

// Returns a reference to one shared function object, so a caller can replace the loader and
// OnLoadPreset will use the replacement.
std::function<void(CSndView&, const CString&)>& CSndApp::ConfigurationLoader() {
    // An ".ini" preset is a configuration file for the new document's first view.
    static std::function<void(CSndView&, const CString&)> loader = [](CSndView& view, const CString& file) {
        view.loadConfig(file);
    };
    return loader;
}

// A flag of 0 shows the setup dialog first. The menu is rebuilt however the dialog was closed, and
// a null menu means the one of the main frame.
void CSndApp::UpdatePresetMenu(int flag, CMenu* menu) {
    if (flag == 0) {
        CConfigPresetsDlg dlg(m_pMainWnd);
        dlg.DoModal();
    }
    if (!menu) {
        auto* frame = dynamic_cast<CFrameWnd*>(m_pMainWnd);
        menu = frame ? frame->GetMenu() : nullptr;
    }
    CMenu* popup = menu ? FindPresetPopup(*menu) : nullptr;
    if (!popup)
        return;
    // Deleting from the end keeps the positions of the remaining items valid. Going upwards would
    // skip an item after each deletion.
    for (int pos = popup->GetMenuItemCount() - 1; pos >= 0; --pos)
        popup->DeleteMenu(static_cast<UINT>(pos), MF_BYPOSITION);
    for (int slot = 1; slot <= kPresetSlots; ++slot)
        popup->AppendMenu(MF_STRING, kFirstPresetCommand + slot - 1, ReadPresetName(slot));
    popup->AppendMenu(MF_SEPARATOR, 0, nullptr);
    popup->AppendMenu(MF_STRING, kPresetsSetupCommand, GetLangString(1000288));
}

void CSndApp::OnPresetsSetup() { UpdatePresetMenu(0, nullptr); }

void CSndApp::OnLoadPreset(UINT id) {
    // Command 32850 gives slot 3. A command outside the preset range yields a slot that the next
    // test rejects.
    const int slot = static_cast<int>(id - kFirstPresetCommand) + 1;
    if (slot < 1 || slot > kPresetSlots)
        return;
    const CString file = ReadPresetFile(slot);
    const int dot = file.ReverseFind('.');
    const int slash = file.ReverseFind('/') > file.ReverseFind('\\') ? file.ReverseFind('/') : file.ReverseFind('\\');
    // The dot counts only after the last separator of either kind. In "a.b\file" the dot is at 1
    // and the slash at 3, so there is no extension. With neither present both are -1 and the
    // result is empty as well.
    CString extension = dot > slash ? file.Mid(dot) : CString();
    extension.MakeUpper();
    if (extension == ".INI") {
        if (CDocument* doc = GetFirstDocument()) {
            // The old document is closed before the new one is made, so GetFirstDocument
            // afterwards finds the fresh one. Its first view receives the configuration.
            doc->OnCloseDocument();
            OnFileNew();
            CDocument* fresh = GetFirstDocument();
            POSITION pos = fresh ? fresh->GetFirstViewPosition() : nullptr;
            auto* view = pos ? dynamic_cast<CSndView*>(fresh->GetNextView(pos)) : nullptr;
            // Calling an empty std::function throws, so a loader that was replaced by nothing is
            // skipped.
            if (view && ConfigurationLoader())
                ConfigurationLoader()(*view, file);
            return;
        }
    }
    // An empty slot has no file name and leaves the running input untouched.
    if (file.IsEmpty())
        return;
    // Drawing is switched off and given 100 ms to finish before the engine closes. The document is
    // opened after that.
    if (CSoundIn* engine = Engine()) {
        engine->m_bDisplayUpdate = 0;
        Sleep(100);
        engine->Close();
    }
    Pause3DView(1);
    OpenDocumentFile(file);
}

void CSndApp::OnPreferences() {
    CPreferencesDlg dlg(m_pMainWnd);
    dlg.m_nStartup = 2;
    // These start values reach the dialog when the registry key cannot be opened. Otherwise the
    // values read below replace them.
    dlg.m_strFile = "Tobel.sgs";
    HKEY key = nullptr;
    // Creates the key if it does not exist yet. On failure the handle is set to null, and the
    // dialog still works but saves nothing.
    if (RegCreateKeyEx(HKEY_CURRENT_USER, kConfigKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                       &key, nullptr) != ERROR_SUCCESS)
        key = nullptr;
    if (key) {
        DWORD value = 0;
        RegReadDword(key, "load last saved", &value, 0);
        dlg.m_nStartup = static_cast<int>(value);
        char file[1025] = {};
        RegReadString(key, "load file", file, sizeof file, "");
        dlg.m_strFile = file;
        RegReadDword(key, "disable cursor", &value, 0);
        dlg.m_bDisableCursor = static_cast<int>(value);
        RegReadDword(key, "disable meter", &value, 0);
        dlg.m_bDisableMeter = static_cast<int>(value);
    }
    if (dlg.DoModal() == IDOK) {
        if (key) {
            RegWriteDword(key, "load last saved", static_cast<DWORD>(dlg.m_nStartup));
            RegWriteString(key, "load file", dlg.m_strFile);
            RegWriteDword(key, "disable cursor", static_cast<DWORD>(dlg.m_bDisableCursor));
            RegWriteDword(key, "disable meter", static_cast<DWORD>(dlg.m_bDisableMeter));
        }
        // The two switches take effect at once.
        m_disableCursor = dlg.m_bDisableCursor;
        m_disableMeter = dlg.m_bDisableMeter;
    }
    // Reached after OK and after Cancel, so the handle is released on both ways out.
    if (key)
        RegCloseKey(key);
}
