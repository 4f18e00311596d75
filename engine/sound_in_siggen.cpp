// The generator program link: the engine finds the generator program's window by its title, starts the
// program when asked to, and sends it whole generator records while its own generators take the same.
#include <cstdlib>
#include <vector>

#include "common/debug_printf.h"
#include "common/folder_tree.h"
#include "common/window_search.h"
#include "engine/engine_generator_window.h"
#include "engine/sound_in.h"
#include "generator/sig_gen_commands.h"
#include "generator/synth.h"
#include "platform/framework/wnd.h"
#include "platform/system/clock.h"
#include "platform/system/error_text.h"
#include "platform/system/handle.h"
#include "platform/system/last_error.h"
#include "platform/system/message_box.h"
#include "platform/system/messages.h"
#include "platform/system/process.h"

namespace {

// Keeps a separate generator program and the engine's own synths on the same signal settings.
// CheckSigGen looks the program's window up and stores it in m_hWndGenerator, which SetSigGen then
// uses, so a caller that needs a fresh handle runs CheckSigGen first. SetSigGen sends the record
// to that window, applies it to the synths in the engine's own output format, and then sends the
// record again as a start command. UpdateSigGen pushes the stored settings through this path and
// sets the synths up anew.
constexpr const char* kGeneratorTitle = "Tonvale";
constexpr const char* kGeneratorProgram = "tonvale";
constexpr ULONG_PTR kGeneratorRecordCode = 4;
// 30 polls of 100 ms give a started program about 3 seconds to show its window; the calling thread
// is blocked meanwhile.
constexpr int kStartPolls = 30;
constexpr DWORD kStartPollMs = 100;

unsigned HandleBits(HWND h) {
    return static_cast<unsigned>(reinterpret_cast<uintptr_t>(h));
}

// The record's wire form to the window, synchronously; the receiver's result.
LRESULT SendRecord(HWND to, HWND reply, const CSigGen_settings& settings) {
    // A local buffer is enough, because SendMessage returns after the receiver has handled the
    // message.
    std::vector<unsigned char> bytes(CSigGen_settings::kRecordSize);
    settings.ToBytes(bytes.data());
    COPYDATASTRUCT cds{kGeneratorRecordCode, static_cast<DWORD>(bytes.size()), bytes.data()};
    return SendMessage(to, WM_COPYDATA, reinterpret_cast<WPARAM>(reply), reinterpret_cast<LPARAM>(&cds));
}

} // namespace

// TRUE does not prove that there is a window: in CAPTURE_ASIO_DLL mode it is returned with
// m_hWndGenerator possibly null, so SetSigGen tests the handle itself. A launch value other than 1
// just looks for the window.
BOOL CSoundIn::CheckSigGen(int launch) {
    const bool debug = m_App.m_nDebugOutput != 0;
    if (debug)
        DebugTrace("CSoundIn::CheckSigGen(%i)\n", launch);
    m_hWndGenerator = FindWindowByTitle(kGeneratorTitle);
    // The ASIO input's own generators play the signal.
    if (m_nCaptureMode == CAPTURE_ASIO_DLL)
        return TRUE;
    if (!m_hWndGenerator && launch == 1) {
        QvxProcessStart start;
        start.program = std::string(m_strProgramFolder) + "/" + kGeneratorProgram;
        start.argv = {start.program};
        HANDLE process = QvxStartProcess(start);
        if (!process) {
            // The error code is fetched before other system calls can overwrite it.
            const std::string text = QvxSystemErrorText(GetLastError());
            MessageBox(nullptr, text.c_str(), "Error", MB_OK | MB_ICONINFORMATION);
            return FALSE;
        }
        // Closing the handle does not end the process; from here on the program is recognised by
        // its window title alone.
        CloseHandle(process);
        for (int i = 0; i < kStartPolls && !m_hWndGenerator; ++i) {
            Sleep(kStartPollMs);
            m_hWndGenerator = FindWindowByTitle(kGeneratorTitle);
        }
    }
    if (debug)
        DebugTrace("CSoundIn::CheckSigGen() returns %x (m_hWndGenerator) \n", HandleBits(m_hWndGenerator));
    return m_hWndGenerator ? TRUE : FALSE;
}

// Returns the receiver's answer to the start command, or 0 without a window. The caller's record
// comes back with its format fields restored, but with m_flag set to SG_CMD_START if a window was
// there.
LRESULT CSoundIn::SetSigGen(CSigGen_settings& settings, HWND hWndReply) {
    const int debug = m_App.m_nDebugOutput;
    if (debug) {
        DebugTrace("CSoundIn::SetSigGen %x(m_hWndGenerator) %x(hWnd)\n", HandleBits(m_hWndGenerator),
                   HandleBits(hWndReply));
        if (debug >= 1) {
            CString path;
            path.Format("%s/gen%i.log", static_cast<const char*>(GetAppFolderTree().GetPath(FOLDER_TEMP)), rand());
            settings.writeIni(path, "");
            DebugTrace("CSoundIn::SetSigGen log to '%s'\n", static_cast<const char*>(path));
        }
    }
    m_dGeneratorFrequency = settings.m_frequency;
    if (m_hWndGenerator)
        SendRecord(m_hWndGenerator, hWndReply, settings);

    // The engine's generators play into its own 32-bit output, at the rate they were prepared for: the
    // record's rate is the generator program's (a record of the defaults at 44.1 kHz played every tone
    // of a 48 kHz output 8.8 % sharp).
    const int32_t bits = settings.m_bitsPerSample;
    const int32_t highResolution = settings.m_highResolution;
    const int32_t rate = settings.m_samplerate;
    settings.m_bitsPerSample = 32;
    settings.m_highResolution = 1;
    if (m_pSynth[0]) {
        {
            // The lock covers just the read of the synth's rate and is released before the command
            // is applied.
            auto lock = m_pSynth[0]->Lock();
            settings.m_samplerate = m_pSynth[0]->m_settings.m_samplerate;
        }
        m_pSynth[0]->ApplyCommand(settings);
    }
    for (CSynth* synth : m_pSynth)
        if (synth)
            synth->ApplySettings();
    // The format is put back before the second send. A 16-bit record at 44100 Hz reaches a synth
    // prepared for 48000 Hz as 32 bits at 48000, and the window gets 16 bits at 44100 both times.
    settings.m_bitsPerSample = bits;
    settings.m_highResolution = highResolution;
    settings.m_samplerate = rate;

    // The panel flag has to be tested before m_flag is overwritten with the start command.
    if ((settings.m_flag & SG_FLAG_UPDATE_PANEL) && m_pSigGenDlg[0] && m_pSigGenDlg[0]->HasWindow())
        m_pSigGenDlg[0]->UpdateControls(1);
    if (!m_hWndGenerator)
        return 0;
    if (debug)
        DebugTrace("CSoundIn::SetSigGen SG_CMD_START %x(m_hWndGenerator)\n", HandleBits(m_hWndGenerator));
    settings.m_flag = SG_CMD_START;
    return SendRecord(m_hWndGenerator, hWndReply, settings);
}

LRESULT CSoundIn::SendSigGenSettings(CSigGen_settings& settings) {
    return SetSigGen(settings, m_App.m_pMainWnd ? m_App.m_pMainWnd->GetSafeHwnd() : nullptr);
}

void CSoundIn::UpdateSigGen() {
    CSigGen_settings record;
    // A copy is sent, so the flags set here and in SetSigGen do not end up in m_SigGenSettings.
    record = m_SigGenSettings;
    record.m_flag = SG_CMD_SET_ALL | SG_FLAG_UPDATE_PANEL;
    record.m_MLS_length = mls_size;
    // With 0 the program is not started; the synths below are set up whether or not it runs.
    if (CheckSigGen(0))
        SendSigGenSettings(record);
    for (int i = 0; i < kGenerators; ++i) {
        if (!m_pSynth[i])
            continue;
        m_pSynth[i]->Init();
        m_pSynth[i]->ApplySettings();
        if (m_pSigGenDlg[i] && m_pSigGenDlg[i]->HasWindow())
            m_pSigGenDlg[i]->UpdateControls(1);
    }
}
