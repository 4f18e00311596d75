#pragma once
// CQCEvaluation: what a finished frequency sweep of a view adds in the production test: the test list
// and the calibration in the sweep's log, the corrected results table, the limit tests with their
// passed lines, trace lines and pass/fail windows, and the summary. One object serves one completion;
// the calibration it loads into the view is freed when it goes, on every path.
#include <memory>

#include "platform/base/cstring.h"

class CPassFailDlg;
class CProductionTest_settings;
class CSndView;
class CSoundIn;

class CQCEvaluation {
public:
    CQCEvaluation(CSndView* view, CSoundIn& engine);
    ~CQCEvaluation();

    // The test list (production mode), the calibration, the correction, the results table, the MLS line,
    // the limit tests and the summary.
    void Run();

    // The step nearest a frequency: the first with the smallest absolute distance, the distance in whole
    // Hz (truncated) when whole is set; -1 without steps.
    static int NearestStep(const CSndView* view, double frequency, bool whole);

private:
    void WriteTestList();
    void LoadCalibration();
    void FreeCalibration();
    double Level(int step, int channel) const;
    // One test's verdict: the passed line to the log, the trace line or the pass/fail window.
    void Report(const CString& name, const CString& message, bool failed, const CString& passedLine);
    void TestTHD(int type, const char* name, int kind);
    void TestFrequencyResponse();
    void TestSensitivity();
    void TestBalance();
    void TestRouting();
    void TestPolarity();
    void ReportSummary();
    bool Active(int type) const;

    CSndView* m_view;
    CSoundIn& m_engine;
    const CProductionTest_settings& m_settings;
    int m_channels = 0;
    int m_steps = 0;
    bool m_evaluated = false;
    bool m_failed = false;
    std::unique_ptr<CPassFailDlg> m_window;
};
