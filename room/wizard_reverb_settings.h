#pragma once
// CWizardReverb_settings: every setting of the reverberation measurement together with the measurement
// place of the room manager, with its INI section "Wizard Reverb" (or "<prefix>.Wizard Reverb").
#include "common/controls/room_manager_record.h"
#include "common/ini_reader.h"
#include "platform/base/cstring.h"
#include "room/din18041_limits.h"
#include "room/open_loop_record.h"
#include "room/reverb_method_record.h"

class CWizardReverb_settings : public CRoomManagerRecord {
public:
    CWizardReverb_settings();
    // Every member is a value: deep. The place is copied by CRoomManagerRecord's copy form.
    CWizardReverb_settings(const CWizardReverb_settings&) = default;
    CWizardReverb_settings& operator=(const CWizardReverb_settings&) = default;
    virtual ~CWizardReverb_settings() = default;

    void SetDefaults();
    // SetDefaults, then 25 .. 500 Hz and a block of 1048576 samples.
    void SetModalAnalysisDefaults();
    // The manual window, or block size / 65535 * 320 * 0.75 ms when it is 0 or less.
    void UpdateTimeWindow();
    static int BlockSizeForRoomSize(int id);
    // The block of the largest room: a stored block may be no longer.
    static constexpr int kLargestBlockSize = 8388608;
    void ResetSignalRange();
    void SetRoomSize(int id);

    static CString SectionName(const CString& prefix);
    void SaveFlags(CString file, CString prefix) const;
    void Save(CString file, CString prefix) const;
    void Load(CString file, CString prefix);

    // Tests on the method code of the run.
    bool IsMethodNot3or4NoSubtype() const;
    bool ShowsSettingsDialogs() const;
    bool IsMasterSlaveOrOpenLoop() const;
    bool IsNotMasterOrSlave() const;
    bool IsMethodNot4or5() const;
    bool IsNotOpenLoop() const;
    bool IsMasterOrSlave() const;
    // "<temp>/RT60_<MA|SL|><hex><hex>", created; "" when it cannot be created.
    CString CreateRunFolder() const;

    double m_dMinFrequency;       // "Min frequency"
    double m_dMaxFrequency;       // "Max frequency"
    double m_dSampleRate;         // set from the engine before a run
    double m_dMinSignalFrequency; // "Min signal frequency", -1 automatic
    double m_dMaxSignalFrequency; // "Max signal frequency", -1 automatic
    int m_nBlockSize;             // "Block size"
    double m_dSignalLevel;        // "Signal level"
    double m_dTHDNThreshold;      // "THDN threshold min"
    double m_dHeadroomThreshold;  // "Headroom threshold"
    double m_dDecayStart;         // "RT extrapolate start"
    double m_dDecayStop;          // "RT extrapolate stop"
    int m_nBandTruncation;
    double m_dTimeWindow;            // "Time window", ms, 0 automatic
    double m_dEffectiveTimeWindow;   // "Time window auto preset"
    double m_dChirpTimeWindow;       // "Time window chirp auto calculated"
    int m_nInterpolationPoints;      // "Interpolate points"
    BOOL m_bShowHints;               // "Show Hints"
    BOOL m_bMeasureBackgroundNoise;  // "Measure background noise"
    double m_dRoomVolume;            // "Room volume m3"
    double m_dRoomArea;              // "Room area m2"
    int m_nRoomSizeId;               // "Room size ID"
    double m_dMaxReverbTimeForBlock; // s
    double m_dMaxReverbTimePer65536; // ms
    CDIN18041_limits m_din18041;
    CString m_strCalibrationFile;
    CString m_strImpulseFile;
    int m_nReportMode;         // "Report mode"
    CString m_strReportFolder; // the folder of the current run
    CReverbMethodRecord m_method;
    COpenLoopRecord m_openLoop;

private:
    // The current place of the room manager from the section, the current values as defaults.
    void ReadPlace(const CIniReader& ini, const CString& section);
};
