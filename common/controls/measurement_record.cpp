#include "common/controls/measurement_record.h"

#include "common/ini_reader.h"
#include "common/ini_writer.h"
#include "common/random_numbers.h"
#include "platform/system/profile.h"

void CMeasurementRecord::Reset() {
    m_nID = Random32();
    m_nMicrophonePosition = 0;
    m_nLoudspeakerPosition = 0;
    m_nMicrophonePositions = 0;
    m_nLoudspeakerPositions = 0;
    m_dMicrophoneDistance = 0.0;
    m_strComment.Empty();
    m_dLoudspeakerDistance = 0.0;
    m_createDate = CTime::GetCurrentTime();
}

void CMeasurementRecord::Save(CString path, CString section) const {
    ProfileWriteBatch batch;
    CIniWriter ini(path);
    const char* s = section;
    ini.WriteInt(s, "ID", m_nID);
    ini.WriteInt(s, "Number of microphone positions", m_nMicrophonePositions);
    ini.WriteInt(s, "Number of loudspeaker positions", m_nLoudspeakerPositions);
    ini.WriteInt(s, "Current microphone position", m_nMicrophonePosition);
    ini.WriteInt(s, "Current loudspeaker position", m_nLoudspeakerPosition);
    ini.WriteDouble(s, "Microphone distance", m_dMicrophoneDistance);
    ini.WriteDouble(s, "Loudspeaker distance", m_dLoudspeakerDistance);
    ini.WriteString(s, "Comment", m_strComment);
    ini.WriteTime(s, "Create Date", m_createDate);
}

void CMeasurementRecord::Load(CString path, CString section) {
    CIniReader ini(path);
    const char* s = section;
    m_nID = ini.ReadInt(s, "ID", m_nID);
    m_nMicrophonePositions = ini.ReadInt(s, "Number of microphone positions", m_nMicrophonePositions);
    m_nLoudspeakerPositions = ini.ReadInt(s, "Number of loudspeaker positions", m_nLoudspeakerPositions);
    m_nMicrophonePosition = ini.ReadInt(s, "Current microphone position", m_nMicrophonePosition);
    m_nLoudspeakerPosition = ini.ReadInt(s, "Current loudspeaker position", m_nLoudspeakerPosition);
    m_dMicrophoneDistance = ini.ReadDouble(s, "Microphone distance", m_dMicrophoneDistance);
    m_dLoudspeakerDistance = ini.ReadDouble(s, "Loudspeaker distance", m_dLoudspeakerDistance);
    m_strComment = ini.ReadString(s, "Comment", m_strComment);
    m_createDate = ini.ReadTime(s, "Create Date", m_createDate);
}
