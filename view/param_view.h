#pragma once
// CParamView: a small resizable window that shows one number in a font that fills the window, with an
// optional label, level bar with threshold, marker needle and the running minimum and maximum. Owners
// set the public members and call ShowValue (or repaint a window whose value they do not track).
#include "platform/framework/dialog.h"
#include "platform/graphics/brush.h"
#include "platform/graphics/pen.h"

// The template of the parameter windows ("THD+N", 80 x 30 dialog units).
constexpr UINT IDD_PARAM_VIEW = 74;
// The read-out template of the pitch deviation and the countdown.
constexpr UINT IDD_PARAM_VIEW_BIG = 650;
// A borderless child read-out (80 x 30 dialog units) that a dialog places inside one of its group boxes.
constexpr UINT IDD_PARAM_VIEW_CHILD = 1255;

class CParamView : public CDialog {
public:
    // The text that stands for "show the value".
    static constexpr const char* kShowValue = "Quillmera";
    // The no-value marker of m_value and m_valueInit.
    static constexpr double kNoValue = 7.967715e+102;

    struct TextThreshold {
        int enable = 0;
        double value = 1e99;
        COLORREF color = 0x0000FF;
    };

    explicit CParamView(UINT nIDTemplate = IDD_PARAM_VIEW, CWnd* pParent = nullptr);
    ~CParamView() override;

    // Modeless from template 74, without a parent window.
    BOOL CreateDisplay();
    // A borderless child of the parent from template 1255, to be placed by the parent.
    BOOL CreateChild(CWnd* pParent);
    void ResetStatistics();
    // Takes the value into the running minimum and maximum, shown or not (a hidden or covered window
    // keeps them too), and repaints only when the window would show anything else than it last painted.
    void ShowValue();
    // The pixel offset of a value along the bar axis (client height for a vertical bar, else width);
    // 0 when the bar's limits are equal.
    int BarPosition(double value) const;

    double m_fontSize = 20.0;
    int m_fontSizeFixed = -20; // > 0 fixed height; <= 0 automatic (its magnitude is offered by the setup)
    CString m_title;
    CString m_text = kShowValue;
    CString m_label;
    double m_valueInit = kNoValue;
    double m_markerValue = 0.0;
    CString m_valueFormat = "%e";
    COLORREF m_colorBackground = 0x000000;
    COLORREF m_colorBackgroundThr = 0x000000;
    COLORREF m_colorBar = 0x00FF00;
    COLORREF m_colorBarThr = 0x0000FF;
    COLORREF m_colorFont = 0xFF0000; // 0x00BBGGRR
    TextThreshold m_fontThr[4];
    COLORREF m_colorFontMin = 0x00FF00;
    COLORREF m_colorFontMax = 0x0000FF;
    double m_fontSizeStat = 10.0;
    COLORREF m_color[4] = {0x00FF00, 0x00FFFF, 0x0080FF, 0x0000FF};
    int m_barEnable = 0;
    int m_textEnable = 1;
    int m_markerEnable = 0;
    int m_statEnable = 1;
    int m_minMode = 1; // 0 hidden, 1 tracked from the shown values, 2 set by the owner
    int m_maxMode = 1;
    int m_barOrientation = 0;  // 0 horizontal, 1 vertical
    int m_textOrientation = 0; // 0 horizontal, 1 rotated by 90 degrees
    double m_barMin = 0.0;
    double m_barMax = 100.0;
    double m_barThr = 50.0;
    int m_barMultiColor = 0;
    double m_barThrMin[4] = {0.0, 0.0, 0.0, 0.0};
    double m_barThrMax[4] = {-1.0, -1.0, -1.0, -1.0};
    double m_value = kNoValue;
    int m_valueValid = 0;
    double m_statMin = 1e99;
    double m_statMax = -1e99;

protected:
    // What the paint draws: two equal looks give the same picture (a value that moves less than its text,
    // its bar's pixel and its colours show looks the same).
    struct Look {
        CString shown, label, statMin, statMax;
        int width, height, fontSizeFixed, textEnable, textOrientation, statEnable;
        double fontSizeStat;
        COLORREF background, textColor, colorFontMin, colorFontMax;
        int barEnable, barOrientation, barMultiColor, barEdge, markerEnable, markerAt, zeroAt;
        long long barFill; // the bar's colour, -1 for none
        double barMin, barMax, barThr, barThrMin[4], barThrMax[4];
        COLORREF colorBar, colorBarThr, color[4];
        bool operator==(const Look& o) const;
    };
    Look CurrentLook() const;
    // The text the window shows for its value.
    CString ShownText() const;
    // The value text's colour: the highest exceeded threshold's while the value counts.
    COLORREF TextColor() const;
    // The value counts as a measurement: valid, and not the no-value marker where it is shown.
    bool ValueCounts() const;

    BOOL OnInitDialog() override;
    afx_msg void OnPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()

    CBrush m_markerBrush;
    CPen m_markerPen;
    bool m_painted = false;
    Look m_paintedLook{};
};

// Registers the windows' templates (their constructor does too), for those that show every template.
void RegisterParamViewWindowTemplates();
