#include "common/controls/room_description.h"

#include "common/ini_reader.h"
#include "common/ini_writer.h"
#include "texts/lang_string.h"

namespace {

const char* const kTextKeys[CRoomDescription::kTexts] = {"Date",
                                                         "General description",
                                                         "Excitation signal",
                                                         "Measurement positions",
                                                         "Measurement equipment",
                                                         "Movable furnishings",
                                                         "Number of persons",
                                                         "Organization",
                                                         "Room volume",
                                                         "Temperature humidity",
                                                         "Wall and ceiling"};
const int kLabelIds[CRoomDescription::kTexts] = {1000680, 1000774, 1000780, 1000779, 1000778, 1000777,
                                                 1000776, 1000781, 1000754, 1000773, 1000775};

CString CRoomDescription::*const kTextMembers[CRoomDescription::kTexts] = {
    &CRoomDescription::m_Date,
    &CRoomDescription::m_GeneralDescription,
    &CRoomDescription::m_ExcitationSignal,
    &CRoomDescription::m_MeasurementPositions,
    &CRoomDescription::m_MeasurementEquipment,
    &CRoomDescription::m_MovableFurnishings,
    &CRoomDescription::m_NumberOfPersons,
    &CRoomDescription::m_Organization,
    &CRoomDescription::m_RoomVolume,
    &CRoomDescription::m_TemperatureHumidity,
    &CRoomDescription::m_WallAndCeiling};
CString CRoomDescription::*const kLabelMembers[CRoomDescription::kTexts] = {
    &CRoomDescription::m_DateDescr,
    &CRoomDescription::m_GeneralDescriptionDescr,
    &CRoomDescription::m_ExcitationSignalDescr,
    &CRoomDescription::m_MeasurementPositionsDescr,
    &CRoomDescription::m_MeasurementEquipmentDescr,
    &CRoomDescription::m_MovableFurnishingsDescr,
    &CRoomDescription::m_NumberOfPersonsDescr,
    &CRoomDescription::m_OrganizationDescr,
    &CRoomDescription::m_RoomVolumeDescr,
    &CRoomDescription::m_TemperatureHumidityDescr,
    &CRoomDescription::m_WallAndCeilingDescr};

} // namespace

CRoomDescription::CRoomDescription() {
    for (int k = 0; k < kTexts; k++)
        Label(k) = GetLangString(kLabelIds[k]);
}

CString& CRoomDescription::Text(int k) {
    return this->*kTextMembers[k];
}

const CString& CRoomDescription::Text(int k) const {
    return this->*kTextMembers[k];
}

CString& CRoomDescription::Label(int k) {
    return this->*kLabelMembers[k];
}

const CString& CRoomDescription::Label(int k) const {
    return this->*kLabelMembers[k];
}

const char* CRoomDescription::TextKey(int k) {
    return kTextKeys[k];
}

CString CRoomDescription::LabelKey(int k) {
    return CString(kTextKeys[k]) + " descr";
}

void CRoomDescription::Save(CString file, CString section) const {
    CIniWriter ini(file);
    for (int k = 0; k < kTexts; k++)
        ini.WriteString(section, kTextKeys[k], Text(k));
    for (int k = 0; k < kTexts; k++)
        ini.WriteString(section, LabelKey(k), Label(k));
}

void CRoomDescription::Load(CString file, CString section) {
    // Whole values: a description the user typed must not come back shortened.
    CIniReader ini(file);
    for (int k = 0; k < kTexts; k++)
        Text(k) = ini.ReadStringWhole(section, kTextKeys[k], Text(k));
    for (int k = 0; k < kTexts; k++)
        Label(k) = ini.ReadStringWhole(section, LabelKey(k), Label(k));
}
