#pragma once
// CRoomAcousticValues: the room-acoustic values a measurement view shows in its room-acoustics window:
// times in s (negative: not measured), C values as energy ratios, D values as fractions.
struct CRoomAcousticValues {
    double RT60 = -1.0;
    double T20 = -1.0;
    double T30 = -1.0;
    double EDT = -1.0;
    double C50 = -1.0;
    double C80 = -1.0;
    double D50 = -1.0;
    double D80 = -1.0;
    double C30 = -1.0;
    double TS = -1.0;

    bool operator==(const CRoomAcousticValues& o) const {
        return RT60 == o.RT60 && T20 == o.T20 && T30 == o.T30 && EDT == o.EDT && C50 == o.C50 &&
               C80 == o.C80 && D50 == o.D50 && D80 == o.D80 && C30 == o.C30 && TS == o.TS;
    }
    bool operator!=(const CRoomAcousticValues& o) const { return !(*this == o); }
};
