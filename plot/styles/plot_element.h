#pragma once
// CPlotElement: the base of the annotation elements drawn over a plot (lines, rectangles, texts) and of
// their list. It holds the position (logical and on screen), the drag state, the host's tag and flags
// and the rectangles of the drawing area; its archive record is a fixed 352-byte block.
#include <cstdint>

#include "platform/base/cstring.h"
#include "platform/base/geometry.h"
#include "platform/graphics/dc.h"
#include "platform/system/window_api.h"

class CArchive;
class CIniWriter;

constexpr int PLOT_ELEMENT_BLOCK = 352;
constexpr int PLOT_ELEMENT_TEXT = 134541;
constexpr int PLOT_ELEMENT_LINE = 134542;
constexpr int PLOT_ELEMENT_RECT = 134543;
constexpr int PLOT_ELEMENT_LABEL_LINE = 134544;
constexpr int PLOT_ELEMENT_STORED_TEXT = 200000;
// Flag bits
constexpr int PLOT_ELEMENT_LOCKED = 0x01;
constexpr int PLOT_ELEMENT_NO_VERTICAL = 0x02;
constexpr int PLOT_ELEMENT_NO_HORIZONTAL = 0x04;
constexpr int PLOT_ELEMENT_ASK_EDIT = 0x20;
constexpr int PLOT_ELEMENT_ASK_DELETE = 0x80;
// Notifications to the host window (the element as wParam)
constexpr UINT WM_PLOT_ELEMENT_MOVED = 0x413;
constexpr UINT WM_PLOT_ELEMENT_EDIT = 0x414;
constexpr UINT WM_PLOT_ELEMENT_DELETE = 0x416;

class CPlotElement {
public:
    CPlotElement() = default;
    virtual ~CPlotElement() = default;
    CPlotElement(const CPlotElement&) = delete;
    CPlotElement& operator=(const CPlotElement&) = delete;

    virtual void Draw(CDC* dc);
    // 0 when nothing of the element is under (x, y), else the part hit.
    virtual int HitTest(int x, int y);
    // Bytes of the archive record.
    virtual int GetSize() const { return PLOT_ELEMENT_BLOCK; }
    virtual void Serialize(CArchive& ar);
    virtual void DragTo(int x, int y);
    virtual int OnMouseMove(UINT flags, int x, int y);
    virtual void UpdateScreenPos();
    virtual void BeginDrag(int x, int y);
    virtual void EndDrag(int x, int y);
    virtual void WriteSettings(const CString& path, const CString& section);
    virtual void ReadSettings(const CString&, const CString&) {}
    // Loading: what follows the 352-byte block in this element's record.
    virtual void LoadBody(CArchive&) {}

    // The 352-byte block. Loading an element's own record refuses a Size obj below the block or beyond
    // the bytes left (checkSize); the block of a line's second point is read as it is.
    void SerializeBlock(CArchive& ar, bool checkSize = true);
    // Fields of a loaded block, from Type to Key ID (not the rectangles, host window or parent).
    void CopyBlockFrom(const CPlotElement& other);
    // Screen position of a logical one, and back, in this element's map mode and rectangles.
    POINT MapToScreen(double x, double y) const;
    void MapFromScreen(POINT p, double* x, double* y) const;
    bool IsActive() const { return m_enable && !(m_flags & PLOT_ELEMENT_LOCKED); }
    bool MayMoveX() const { return IsActive() && !(m_flags & PLOT_ELEMENT_NO_HORIZONTAL); }
    bool MayMoveY() const { return IsActive() && !(m_flags & PLOT_ELEMENT_NO_VERTICAL); }
    // Map mode, both rectangles, flags, enable and host window of another element.
    void TakeContext(const CPlotElement& from);
    LRESULT Notify(UINT message);
    static void DrawSelectionFrame(CDC* dc, int left, int top, int right, int bottom);

    int m_type = 0;
    int m_sizeObj = PLOT_ELEMENT_BLOCK;
    int m_enable = 0;
    int m_dragState = 0;
    POINT m_dragStart{0, 0};
    POINT m_dragStartMouse{0, 0};
    POINT m_posScreen{0, 0};
    RECT m_rectangle{0, 0, 0, 0};
    double m_x = 0.0;
    double m_y = 0.0;
    int m_mapMode = 0; // 0 pixels, 1 fractions of the window rectangle, 2 of the plot rectangle
    int m_selected = 0;
    int m_mouseOver = 0;
    int m_reserved = 0;
    int m_colorBackground = 0;
    int m_tag = 0;
    int m_flags = 0;
    int m_key = 0;
    // Not stored
    RECT m_windowRect{0, 0, 0, 0};
    RECT m_plotRect{0, 0, 0, 0};
    HWND m_host = nullptr;
    CPlotElement* m_parent = nullptr;

protected:
    void WriteBaseKeys(CIniWriter& ini, const char* section);
};
