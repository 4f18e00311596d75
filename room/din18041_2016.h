#pragma once
// CDIN18041_2016: DIN 18041:2016 room groups A1..A5 (target reverberation time and tolerance band) and
// B1..B5 (required absorption per volume), with the conversion for persons' absorption.
#include "platform/base/cstring.h"
#include "room/din18041_persons_absorption.h"

class CDIN18041_2016 {
public:
    static constexpr int kGroupA = 0;
    static constexpr int kGroupB = 1;

    virtual ~CDIN18041_2016() = default;

    double Tsoll() const;      // A groups; 0 outside 0..5 or for V <= 0
    double RequiredAV() const; // B groups, 1/m; 0 for B1 or outside 0..4
    // Limits of the occupied room at f.
    double MaxLimit(double f) const;
    double MinLimit(double f) const;
    // With persons mode 1 the limits the empty room must reach.
    double GetMaxLimit(double f) const;
    double GetMinLimit(double f) const;
    double PersonsAbsorption(double f) const;
    double OccupiedReverbTime(double t, double f) const;
    double GetMinFrequency() const;
    double GetMaxFrequency() const;
    CString GetRoomGroupText() const;
    static CString GetGroupAText(int type);
    static CString GetGroupBText(int type);
    void Reset();
    void Save(CString file, CString section) const;
    void Load(CString file, CString section);

    CString m_userDescription; // "User description"
    int m_roomGroup = kGroupA; // "Room group"
    int m_roomType = 3;        // "Room type": group within the category
    int m_persons = 0;        // "Calc limits for empty room": 0 none, 1 limits to empty, 2 values to occupied
    double m_volume = 2000.0; // "Room volume m3"
    double m_height = 3.0;    // "Room height m"
    int m_personCounts[CDIN18041PersonsAbsorption::kCategories] = {}; // "Persons array"

private:
    double ConvertedLimit(double limit, double f) const;
};
