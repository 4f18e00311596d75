#pragma once
// CTimeBin: a broken-down local time as a 32-byte record (six int32 fields, then a double fraction of a
// second), and CTimeBinSerial, the serialisable object that carries one.
#include <cstdint>

#include "platform/base/cstring.h"
#include "platform/framework/object.h"
#include "platform/framework/time.h"

class CArchive;

struct CTimeBin {
    int32_t year = 0;
    int32_t month = 0;
    int32_t day = 0;
    int32_t hour = 0;
    int32_t minute = 0;
    int32_t second = 0;
    double fraction = 0.0;

    static constexpr int kRecordSize = 32;

    void clear();
    void fromCTime(const CTime& time);
    // Daylight saving left to the platform; the fraction is dropped.
    CTime toCTime() const;
    void setNow();
    void fromSystemTime(const SYSTEMTIME& st);
    SYSTEMTIME toSystemTime() const;
    // The file time (UTC) in the local time of the current zone.
    void fromFileTime(const FILETIME& ft);
    // The fields as they stand, without a zone conversion (a file time of the local clock reading);
    // zero when the fields are no valid date.
    FILETIME toFileTime() const;
    uint64_t toFileTime64() const;
    // "5.3.2021 09:07"
    CString format() const;

    // The six int32 fields and the double, little-endian.
    void Serialize(CArchive& ar);
};

class CTimeBinSerial : public CObject {
    DECLARE_SERIAL(CTimeBinSerial)
public:
    CTimeBinSerial() { time.clear(); }
    CTimeBinSerial(const CTimeBinSerial& other) : CObject() { time = other.time; }
    CTimeBinSerial& operator=(const CTimeBinSerial& other) {
        time = other.time;
        return *this;
    }
    void copyFrom(const CTimeBinSerial& other) { time = other.time; }
    void set(const CTimeBin& record) { time = record; }
    CTime fromCTimeRef() const { return time.toCTime(); }

    // The 32-byte record; a load that fails leaves the time as it was.
    void Serialize(CArchive& ar) override;

    CTimeBin time;
};
