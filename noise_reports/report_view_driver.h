#pragma once
// CReportViewDriver: how a report thread makes the pictures of a measurement view: the view's level
// curve is chosen in its settings, the view is switched and scaled through its remote-control
// operations, which its own thread runs, and its screenshot is copied into the report folder. While a
// report runs the engine's display word is 1 and the logo and the read-outs of the view's plots are
// off; the destructor puts them back. Once the view's stop word is set every step does nothing.
#include "platform/base/cstring.h"

class CHtmlWriter;
class CSndView;

class CReportViewDriver {
public:
    static constexpr int kWaitMs = 5000;

    explicit CReportViewDriver(CSndView& view);
    ~CReportViewDriver();
    CReportViewDriver(const CReportViewDriver&) = delete;
    CReportViewDriver& operator=(const CReportViewDriver&) = delete;

    bool stopped() const;
    // The level-logger curve of the view's level-time mode: quantity code and wideband channel.
    void setLoggerCurve(int quantity, int wideband);
    // The first picture switches the mode when it differs, later ones force it.
    void setMode(int mode);
    void forceMode(int mode);
    void waitNewData();
    void autoscaleY();
    // The screenshot as folder/file and its image line on the page; the view is invalidated.
    void screenshot(CHtmlWriter& page, const CString& file);
    // The level-time picture of the current curve under an H1 heading.
    void levelTimePicture(CHtmlWriter& page, const CString& heading, const CString& file);
    // The progress of the report as the view's progress record shows it.
    void progress(int position, int state = -1);
    void invalidate();

private:
    CSndView& m_view;
    bool m_modeSet = false;
    int m_oldDisplayWord = 0;
    int m_oldSwitches[3][3] = {};
};
