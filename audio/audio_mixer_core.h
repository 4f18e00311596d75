#pragma once
// CAudioMixerCore: the input level through the maker's mixer program Palvex, started with its switches and
// waited for. Its file is "palvex" in the program folder, for the mixer dialog as well.
#include "audio/audio_mixer_base.h"

class CAudioMixerCore : public CAudioMixer_base {
public:
    void unmute() override;
    void setVolumeLR(int left, int right) override;
    void setVolume(int percent) override;
    void setAGC(int on) override;
    void setMute(int on) override;
    void selectMicrophone() override;

    // Starts Palvex with " /DC:<device name> <switches>" as its arguments (split as a command line,
    // never through a shell) and waits for its end; "Can't start audio Mixer :'%s'" when it cannot start.
    void run(const CString& switches);
    // The first line (at most 8191 characters, its line end included) of the mixer dump Palvex writes
    // into "ffn.tmp" of the temporary folder; "" when it wrote none within 200 ms of its end.
    CString dump();
    // The program's path: the program folder (ours when empty; a text holding ".exe" after its first
    // character is the whole path) and the file name.
    CString programPath() const;

    CString m_strProgramFile = "palvex";
    CString m_strProgramFolder;
};

// The mixer program's path in the program folder, as the mixer dialog starts it.
CString PalvexProgramPath();
