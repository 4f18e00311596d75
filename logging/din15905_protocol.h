#pragma once
// CDIN15905_protocol: the written protocol of a DIN 15905-5 measurement (event, measuring firm,
// instruments, immission points and the corrections K1 and K2). Stored in the header of a statistics
// file while DIN 15905 mode is on and in the configuration file of the protocol dialogs; printed as the
// two information sections of the result page.
#include "platform/base/cstring.h"
#include "platform/framework/time.h"

class CHtmlWriter;

class CDIN15905_protocol {
public:
    // One reading of the current time for all time fields; a random ID.
    CDIN15905_protocol();
    CDIN15905_protocol(const CDIN15905_protocol&) = default;
    CDIN15905_protocol& operator=(const CDIN15905_protocol&) = default;
    virtual ~CDIN15905_protocol() = default;

    // The section of a record: the prefix, a point when the prefix is not empty, and the name.
    static CString SectionName(const CString& prefix, const char* name);

    void saveEvent(const CString& path, const CString& prefix) const;
    void saveMeasurement(const CString& path, const CString& prefix) const;
    // Missing keys leave their fields unchanged.
    void loadEvent(const CString& path, const CString& prefix);
    void loadMeasurement(const CString& path, const CString& prefix);
    // The information sections of the result page; the typed texts are escaped. Both return 0.
    int writeEventHtml(CHtmlWriter& page) const;
    int writeMeasurementHtml(CHtmlWriter& page) const;

    CString m_place;
    CString m_eventName;
    CTime m_eventDate;
    CString m_organiser;
    CTime m_eventBegin;
    CTime m_eventEnd;
    CString m_firm;
    CString m_technician;
    CTime m_measurementBegin;
    CTime m_measurementEnd;
    CString m_soundSystem;
    CString m_immissionPoint;
    CString m_substitutePoint;
    CString m_correctionMethod;
    CString m_meterType;
    CString m_meterSerial;
    CString m_calibrator;
    CString m_calibrationResult;
    int m_id = 0;
    double m_K1 = 0.0;
    double m_K2 = 0.0;
};
