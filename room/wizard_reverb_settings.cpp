/*
 * Holds the settings of a reverberation run, derives block length and time window from the room
 * size, and moves the values to and from an INI section. The room size picks the block size, and
 * the block size in turn gives the automatic time window and the longest reverberation time, so
 * these must be recomputed together. Load begins with SetDefaults, which makes a default the
 * fallback for most missing keys. The method tests and the run folder's name use m_method, a
 * separate field from the m_nMeasurementMethod kept in the INI section.
 */
#include "room/wizard_reverb_settings.h"

#include <algorithm>

#include "common/file_helpers.h"
#include "common/folder_tree.h"
#include "common/ini_reader.h"
#include "common/ini_writer.h"
#include "common/path_helpers.h"
#include "common/random_numbers.h"
#include "platform/system/profile.h"

CWizardReverb_settings::CWizardReverb_settings() {
    m_strImpulseFile = "impulse.wav";
    // SetDefaults leaves the method, subtype and report mode alone, so they get their first values
    // here. Load therefore falls back to the current ones when their keys are missing.
    m_nMeasurementMethod = 0;
    m_nMeasurementSubtype = 0;
    m_nReportMode = 0;
    SetDefaults();
    Reset();
}

void CWizardReverb_settings::SetDefaults() {
    m_dMinFrequency = 90.0;
    m_dMaxFrequency = 10000.0;
    m_dSampleRate = 48000.0;
    m_dMinSignalFrequency = -1.0;
    m_dMaxSignalFrequency = -1.0;
    m_nBlockSize = 65536;
    m_dSignalLevel = -8.0;
    m_dTHDNThreshold = -15.0;
    m_dHeadroomThreshold = 18.0;
    m_dDecayStart = -1.0;
    m_dDecayStop = -21.0;
    m_nBandTruncation = 0;
    m_dTimeWindow = 0.0;
    m_dEffectiveTimeWindow = 0.0;
    m_dChirpTimeWindow = 0.0;
    m_nInterpolationPoints = 40;
    m_bShowHints = TRUE;
    m_bMeasureBackgroundNoise = TRUE;
    m_dRoomVolume = 1000.0;
    m_dRoomArea = 300.0;
    m_nRoomSizeId = 1;
    m_dMaxReverbTimeForBlock = 0.5;
    m_dMaxReverbTimePer65536 = 320.0;
    m_din18041.m_show = 0;
    // Both DIN records keep a volume of their own, so the room volume has to be assigned before
    // these two lines copy it.
    m_din18041.m_din2016.m_volume = m_dRoomVolume;
    m_din18041.m_din2004.m_volume = m_dRoomVolume;
    m_strCalibrationFile = "settings.cal";
    m_bSkipParameters = 0;
    m_bSkipLevelling = 1;
    m_bUseManager = 1;
}

void CWizardReverb_settings::SetModalAnalysisDefaults() {
    // Must come first, since it would overwrite the three values below. It also leaves
    // m_dEffectiveTimeWindow at 0 until UpdateTimeWindow is called for the larger block.
    SetDefaults();
    m_dMinFrequency = 25.0;
    m_dMaxFrequency = 500.0;
    m_nBlockSize = 1048576;
}

// Has to run again after a change of m_nBlockSize or m_dTimeWindow, because the effective window
// is stored and not computed on reading.
void CWizardReverb_settings::UpdateTimeWindow() {
    m_dEffectiveTimeWindow = m_dTimeWindow;
    // The negated test also sends a NaN to the automatic window. A block of 65536 gives about 240
    // ms, and one of 131072 about 480 ms.
    if (!(m_dTimeWindow > 0.0))
        m_dEffectiveTimeWindow = m_nBlockSize / 65535.0 * 320.0 * 0.75;
}

// The sizes are powers of two, from 2^16 for id 1 to 2^23 for id 9, and ids 5 and 6 share 2^20.
int CWizardReverb_settings::BlockSizeForRoomSize(int id) {
    switch (id) {
    case 1:
        return 65536;
    case 2:
        return 131072;
    case 3:
        return 262144;
    case 4:
        return 524288;
    case 5:
    case 6:
        return 1048576;
    case 7:
        return 2097152;
    case 8:
        return 4194304;
    case 9:
        return kLargestBlockSize;
    default:
        // SetRoomSize stores this 0 as the block size, which also makes the automatic window and
        // the longest reverberation time 0, so its callers need an id from 1 to 9.
        return 0;
    }
}

// Besides the signal range this puts the block back to 65536, so a block size chosen earlier is
// lost.
void CWizardReverb_settings::ResetSignalRange() {
    m_dMinSignalFrequency = -1.0;
    m_dMaxSignalFrequency = -1.0;
    m_nBlockSize = 65536;
    UpdateTimeWindow();
    // Converts ms per 65536 samples to seconds for the current block: 320 ms gives 0.32 s at 65536
    // samples and 1.28 s at 262144.
    m_dMaxReverbTimeForBlock = m_dMaxReverbTimePer65536 / 1000.0 * m_nBlockSize / 65536.0;
}

void CWizardReverb_settings::SetRoomSize(int id) {
    // Needed for the signal range; the block size and the values derived from it are replaced by
    // the lines below. m_nRoomSizeId is not touched, so a caller that wants the id saved sets it
    // as well.
    ResetSignalRange();
    m_nBlockSize = BlockSizeForRoomSize(id);
    UpdateTimeWindow();
    m_dMaxReverbTimeForBlock = m_dMaxReverbTimePer65536 / 1000.0 * m_nBlockSize / 65536.0;
}

CString CWizardReverb_settings::SectionName(const CString& prefix) {
    return prefix.IsEmpty() ? CString("Wizard Reverb") : prefix + ".Wizard Reverb";
}

// Writes just the switches and the measurement name, so these can be stored without touching the
// measuring values in the file. Save calls it for the same keys.
void CWizardReverb_settings::SaveFlags(CString file, CString prefix) const {
    const CString section = SectionName(prefix);
    CIniWriter ini(file);
    ini.WriteInt(section, "Skip settings dialogs", m_bSkipParameters);
    ini.WriteInt(section, "Skip validation", m_bSkipLevelling);
    ini.WriteInt(section, "Use room manager", m_bUseManager);
    ini.WriteString(section, "Measurement name", m_strMeasurementName);
    ini.WriteBool(section, "Show Hints", m_bShowHints);
    ini.WriteBool(section, "Measure background noise", m_bMeasureBackgroundNoise);
}

void CWizardReverb_settings::Save(CString file, CString prefix) const {
    // Lives until the end of the function, so it spans the writes of SaveFlags and of the DIN
    // record too.
    ProfileWriteBatch batch;
    SaveFlags(file, prefix);
    const CString section = SectionName(prefix);
    CIniWriter ini(file);
    ini.WriteDouble(section, "Min frequency", m_dMinFrequency);
    ini.WriteDouble(section, "Max frequency", m_dMaxFrequency);
    ini.WriteDouble(section, "Min signal frequency", m_dMinSignalFrequency);
    ini.WriteDouble(section, "Max signal frequency", m_dMaxSignalFrequency);
    ini.WriteInt(section, "Block size", m_nBlockSize);
    ini.WriteDouble(section, "Signal level", m_dSignalLevel);
    ini.WriteDouble(section, "THDN threshold min", m_dTHDNThreshold);
    ini.WriteDouble(section, "Headroom threshold", m_dHeadroomThreshold);
    ini.WriteDouble(section, "RT extrapolate start", m_dDecayStart);
    ini.WriteDouble(section, "RT extrapolate stop", m_dDecayStop);
    ini.WriteDouble(section, "Time window", m_dTimeWindow);
    ini.WriteDouble(section, "Time window auto preset", m_dEffectiveTimeWindow);
    ini.WriteDouble(section, "Time window chirp auto calculated", m_dChirpTimeWindow);
    ini.WriteInt(section, "Interpolate points", m_nInterpolationPoints);
    ini.WriteInt(section, "Measurement method", m_nMeasurementMethod);
    ini.WriteInt(section, "Measurement subtype", m_nMeasurementSubtype);
    ini.WriteInt(section, "Report mode", m_nReportMode);
    ini.WriteInt(section, "Show DIN18041 limits", m_din18041.m_show);
    ini.WriteInt(section, "Room size ID", m_nRoomSizeId);
    ini.WriteDouble(section, "Room volume m3", m_dRoomVolume);
    ini.WriteDouble(section, "Room area m2", m_dRoomArea);
    // The DIN values get a nested section, "Wizard Reverb.DIN18041" when the prefix is empty. Load
    // builds the same name, and the two must stay alike.
    m_din18041.Save(file, section + ".DIN18041");
}

void CWizardReverb_settings::Load(CString file, CString prefix) {
    const CString section = SectionName(prefix);
    // Gives the reads below their fallback values. Fields without a key here, such as the sample
    // rate and the calibration file, also return to their defaults, so a rate taken from the
    // engine has to be set again after Load.
    SetDefaults();
    CIniReader ini(file);
    m_dMinFrequency = ini.ReadDouble(section, "Min frequency", m_dMinFrequency);
    m_dMaxFrequency = ini.ReadDouble(section, "Max frequency", m_dMaxFrequency);
    m_dMinSignalFrequency = ini.ReadDouble(section, "Min signal frequency", m_dMinSignalFrequency);
    m_dMaxSignalFrequency = ini.ReadDouble(section, "Max signal frequency", m_dMaxSignalFrequency);
    // The runs make and play buffers of this many samples.
    const int block = ini.ReadInt(section, "Block size", m_nBlockSize);
    // A value outside the range is dropped and the default of 65536 stays: 0 and 9000000 are both
    // ignored. Only the range is tested, so a length that is no power of two passes.
    if (block >= 1 && block <= kLargestBlockSize)
        m_nBlockSize = block;
    m_dSignalLevel = ini.ReadDouble(section, "Signal level", m_dSignalLevel);
    m_dTHDNThreshold = ini.ReadDouble(section, "THDN threshold min", m_dTHDNThreshold);
    m_dHeadroomThreshold = ini.ReadDouble(section, "Headroom threshold", m_dHeadroomThreshold);
    m_dDecayStart = ini.ReadDouble(section, "RT extrapolate start", m_dDecayStart);
    m_dDecayStop = ini.ReadDouble(section, "RT extrapolate stop", m_dDecayStop);
    m_dTimeWindow = ini.ReadDouble(section, "Time window", m_dTimeWindow);
    m_dEffectiveTimeWindow = ini.ReadDouble(section, "Time window auto preset", m_dEffectiveTimeWindow);
    m_dChirpTimeWindow = ini.ReadDouble(section, "Time window chirp auto calculated", m_dChirpTimeWindow);
    m_nInterpolationPoints = ini.ReadInt(section, "Interpolate points", m_nInterpolationPoints);
    m_nMeasurementMethod = ini.ReadInt(section, "Measurement method", m_nMeasurementMethod);
    m_nMeasurementSubtype = ini.ReadInt(section, "Measurement subtype", m_nMeasurementSubtype);
    m_nReportMode = ini.ReadInt(section, "Report mode", m_nReportMode);
    m_din18041.Load(file, section + ".DIN18041");
    // Read after the DIN record's own Load, so the value in this section wins; if the key is
    // missing, what that Load left stands.
    m_din18041.m_show = ini.ReadInt(section, "Show DIN18041 limits", m_din18041.m_show);
    m_nRoomSizeId = ini.ReadInt(section, "Room size ID", m_nRoomSizeId);
    m_dRoomVolume = ini.ReadDouble(section, "Room volume m3", m_dRoomVolume);
    m_dRoomArea = ini.ReadDouble(section, "Room area m2", m_dRoomArea);
    m_bSkipParameters = ini.ReadInt(section, "Skip settings dialogs", m_bSkipParameters);
    m_bSkipLevelling = ini.ReadInt(section, "Skip validation", m_bSkipLevelling);
    m_bUseManager = ini.ReadInt(section, "Use room manager", m_bUseManager);
    ReadPlace(ini, section);
    m_bShowHints = ini.ReadBool(section, "Show Hints", m_bShowHints);
    m_bMeasureBackgroundNoise = ini.ReadBool(section, "Measure background noise", m_bMeasureBackgroundNoise);
}

void CWizardReverb_settings::ReadPlace(const CIniReader& ini, const CString& section) {
    // Names from the file become folder names: one that cannot stand as one reads as empty.
    const CString room = ini.ReadString(section, "Current room name", m_location.m_strRoomName);
    // A rejected name becomes empty and does not fall back to the current one. The current name
    // goes through the same test when it serves as the default.
    m_location.m_strRoomName = IsSinglePathComponent(room) ? room : CString();
    const CString part = ini.ReadString(section, "Current Room section name", m_location.m_strSectionName);
    m_location.m_strSectionName = IsSinglePathComponent(part) ? part : CString();
    // The counts are held between 0 and kMaxPositions, so a stored -3 becomes 0.
    m_nMicrophonePositions = std::clamp(
        ini.ReadInt(section, "Number of microphone positions", m_nMicrophonePositions), 0, kMaxPositions);
    m_nLoudspeakerPositions = std::clamp(
        ini.ReadInt(section, "Number of loudspeaker positions", m_nLoudspeakerPositions), 0, kMaxPositions);
    m_location.m_nMicrophonePosition =
        ini.ReadInt(section, "Current microphone position", m_location.m_nMicrophonePosition);
    m_location.m_nLoudspeakerPosition =
        ini.ReadInt(section, "Current loudspeaker position", m_location.m_nLoudspeakerPosition);
    m_strMeasurementName = ini.ReadString(section, "Measurement name", m_strMeasurementName);
}

// Method 0 or 5 without a subtype passes; method 3 or 4 fails whatever its subtype, and a subtype
// above 0 fails with any method.
bool CWizardReverb_settings::IsMethodNot3or4NoSubtype() const {
    return m_method.m_nMethod != 3 && m_method.m_nMethod != 4 && !(m_method.m_nSubtype > 0);
}

bool CWizardReverb_settings::ShowsSettingsDialogs() const {
    // A skip value of 1 or more suppresses the dialogs; 0 or a negative one lets them show.
    return IsMethodNot3or4NoSubtype() && m_bSkipParameters < 1;
}

bool CWizardReverb_settings::IsMasterSlaveOrOpenLoop() const {
    // Codes 3 and 4 are the pair of IsMasterOrSlave and 5 is open loop, so the range test depends
    // on the three staying adjacent.
    return m_method.m_nMethod >= 3 && m_method.m_nMethod <= 5;
}

bool CWizardReverb_settings::IsNotMasterOrSlave() const {
    return !IsMasterOrSlave();
}

bool CWizardReverb_settings::IsMethodNot4or5() const {
    return m_method.m_nMethod != 4 && m_method.m_nMethod != 5;
}

bool CWizardReverb_settings::IsNotOpenLoop() const {
    return m_method.m_nMethod != 5;
}

bool CWizardReverb_settings::IsMasterOrSlave() const {
    return m_method.m_nMethod == 3 || m_method.m_nMethod == 4;
}

// Only creates the folder and returns its path; m_strReportFolder is left for the caller to set.
CString CWizardReverb_settings::CreateRunFolder() const {
    const char* tag = m_method.m_nMethod == 3 ? "MA" : (m_method.m_nMethod == 4 ? "SL" : "");
    CString name;
    // The hex numbers are not padded, so the name's length varies: method 3 with 0x1A2B and 0x7F
    // gives "RT60_MA1A2B7F".
    name.Format("RT60_%s%X%X", tag, static_cast<unsigned>(Rand15()), static_cast<unsigned>(Rand15()));
    const CString temp = GetAppFolderTree().GetPath(FOLDER_TEMP);
    if (temp.IsEmpty())
        return "";
    if (!IsDirectoryLong(temp))
        CreateDirectoryRecursive(temp); // below the measurement folder, which may not exist yet
    const CString folder = JoinPath(temp, name);
    CreateDirectoryLong(folder);
    // Success is judged by whether the folder exists afterwards, not by the create call, so one
    // that was already there is returned as well.
    return IsDirectoryLong(folder) ? folder : CString();
}
