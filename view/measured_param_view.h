#pragma once
// CMeasuredParamView: a parameter window that shows one of 43 measured quantities of one input channel
// from the view's value record; a double click opens its set-up.
#include "view/param_view.h"
#include "view/value_record.h"

class CMeasuredParamView : public CParamView {
public:
    static constexpr int kKinds = 43;
    // The format groups of the kinds.
    enum Group { GROUP_NONE_KIND = -1, GROUP_LEVEL, GROUP_POWER, GROUP_TIME, GROUP_PERCENT, GROUP_PLAIN,
                 GROUP_ANGLE, GROUP_NONE };
    // What a window shows when there is nothing to show.
    static constexpr const char* kDash = "   --   ";

    CMeasuredParamView();
    ~CMeasuredParamView() override;

    // The kind's name; empty outside 0..42.
    static CString GetParamName(int kind);
    // The quantity in its raw unit; a channel outside 0..63 reads channel 0; 0 without a record.
    static double GetParamRawValue(int kind, int channel, const CLiveValueRecord* record);
    // The kind's format group; GROUP_NONE_KIND outside 0..42.
    static int GetParamGroup(int kind);
    void ApplyGroupFormat();
    void UpdateValue();

    const CLiveValueRecord* m_source = nullptr;
    int m_kind = 2;
    int m_prevKind = -1;
    int m_channel = 0;
    int m_scaleMode = 2; // 0 linear, 1 percent, 2 dB
    double m_dBFactor = 20.0;
    double m_scale = 1.0;

protected:
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()
};
