#pragma once
// CRoomDescription: the free-text part of a room-acoustics or building-acoustics report (eleven texts)
// with an editable label for each, stored as 22 string keys in one section of a settings file.
#include "platform/base/cstring.h"

class CRoomDescription {
public:
    static constexpr int kTexts = 11;

    // Empty texts; each label is its text-table text in the current language.
    CRoomDescription();
    virtual ~CRoomDescription() = default;
    CRoomDescription(const CRoomDescription&) = default;
    CRoomDescription& operator=(const CRoomDescription&) = default;

    // The eleven text keys in order, then the eleven label keys (the text key and " descr").
    void Save(CString file, CString section) const;
    // Every key with the current value as its fallback; values are read whole, however long.
    void Load(CString file, CString section);

    // Text and label k (0 ... 10) in the order of the file; the key names of text k.
    CString& Text(int k);
    const CString& Text(int k) const;
    CString& Label(int k);
    const CString& Label(int k) const;
    static const char* TextKey(int k);
    static CString LabelKey(int k);

    CString m_Date, m_GeneralDescription, m_ExcitationSignal, m_MeasurementPositions, m_MeasurementEquipment,
        m_MovableFurnishings, m_NumberOfPersons, m_Organization, m_RoomVolume, m_TemperatureHumidity,
        m_WallAndCeiling;
    CString m_DateDescr, m_GeneralDescriptionDescr, m_ExcitationSignalDescr, m_MeasurementPositionsDescr,
        m_MeasurementEquipmentDescr, m_MovableFurnishingsDescr, m_NumberOfPersonsDescr, m_OrganizationDescr,
        m_RoomVolumeDescr, m_TemperatureHumidityDescr, m_WallAndCeilingDescr;
};
