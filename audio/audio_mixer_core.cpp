#include "audio/audio_mixer_core.h"

#include <cstdio>
#include <string>
#include <vector>

#include "common/folder_tree.h"
#include "platform/system/clock.h"
#include "platform/system/handle.h"
#include "platform/system/message_box.h"
#include "platform/system/process.h"
#include "platform/system/special_folders.h"
#include "platform/system/sync.h"

CString PalvexProgramPath() {
    return CAudioMixerCore().programPath();
}

CString CAudioMixerCore::programPath() const {
    if (m_strProgramFolder.IsEmpty())
        return GetModuleFolder() + "/" + m_strProgramFile;
    if (m_strProgramFolder.Find(".exe", 1) > 0)
        return m_strProgramFolder;
    return m_strProgramFolder + "/" + m_strProgramFile;
}

void CAudioMixerCore::run(const CString& switches) {
    CString path = programPath();
    CString commandLine;
    commandLine.Format(" /DC:%s %s", m_strDeviceName.GetString(), switches.GetString());
    QvxProcessStart start;
    start.argv.push_back(path.GetString());
    for (const std::string& a : QvxSplitCommandLine(commandLine.GetString()))
        start.argv.push_back(a);
    start.program = path.GetString();
    start.hidden = true;
    HANDLE process = QvxStartProcess(start);
    if (!process) {
        CString text;
        text.Format("Can't start audio Mixer :'%s'", path.GetString());
        AfxMessageBox(text);
        return;
    }
    WaitForSingleObject(process, INFINITE);
    CloseHandle(process);
}

void CAudioMixerCore::unmute() {
    run("/M:0");
}

void CAudioMixerCore::setVolumeLR(int left, int right) {
    CString s;
    s.Format("/V0:%i /V1:%i", left, right);
    run(s);
}

void CAudioMixerCore::setVolume(int percent) {
    CString s;
    s.Format("/V:%i", percent);
    run(s);
}

void CAudioMixerCore::setAGC(int on) {
    CString s;
    s.Format("/AGC:%i", on);
    run(s);
}

void CAudioMixerCore::setMute(int on) {
    CString s;
    s.Format("/M:%i", on);
    run(s);
}

void CAudioMixerCore::selectMicrophone() {
    run("/SM:1");
}

CString CAudioMixerCore::dump() {
    CString file = GetTempFolder() + "/ffn.tmp";
    CString s;
    s.Format("/DFN /DFNFN:\"%s\"", file.GetString());
    run(s);
    Sleep(200);
    FILE* f = std::fopen(file.GetString(), "rb");
    if (!f)
        return CString();
    std::vector<char> line(8192, '\0');
    CString result;
    if (std::fgets(line.data(), static_cast<int>(line.size()), f))
        result = line.data();
    std::fclose(f);
    std::remove(file.GetString());
    return result;
}
