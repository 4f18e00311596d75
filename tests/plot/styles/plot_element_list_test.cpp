// Annotation elements and their list: records, drawing, hit tests, the drag protocol, editing and
// deleting with the host's notifications, and the settings form.
#include "plot/styles/plot_element_list.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "platform/framework/archive.h"
#include "platform/framework/headless_ui.h"
#include "platform/system/messages.h"
#include "plot/styles/element_properties_dlg.h"
#include "plot/styles/plot_label_line_element.h"
#include "plot/styles/plot_rect_element.h"
#include "plot/styles/plot_stored_text_element.h"
#include "tests/support/captured_message_boxes.h"
#include "tests/support/file_contents.h"
#include "tests/support/gdi_test_util.h"
#include "tests/support/temp_dir.h"
#include "texts/lang_string.h"

namespace {

const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kRed = RGB(255, 0, 0);
const COLORREF kCyan = RGB(0, 255, 255);

std::vector<BYTE> Store(CPlotElement& e) {
    CMemFile mem;
    {
        CArchive ar(&mem, CArchive::store);
        e.Serialize(ar);
        ar.Close();
    }
    return mem.GetData();
}

// Loads the bytes into the list; false when refused with the archive exception.
bool Load(CPlotElementList& list, const std::vector<BYTE>& bytes) {
    CMemFile mem(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&mem, CArchive::load);
    try {
        list.Serialize(ar);
    } catch (CArchiveException* e) {
        e->Delete();
        return false;
    }
    return true;
}

void Put32(std::vector<BYTE>& b, size_t at, int32_t v) {
    std::memcpy(b.data() + at, &v, 4);
}
int32_t Get32(const std::vector<BYTE>& b, size_t at) {
    int32_t v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

CPlotTextElement* Text(const char* label, int x, int y) {
    auto* t = new CPlotTextElement;
    t->m_label = label;
    t->m_x = x;
    t->m_y = y;
    return t;
}

template <class T> T* Line(int x1, int y1, int x2, int y2) {
    auto* l = new T;
    l->m_x = x1;
    l->m_y = y1;
    l->m_point2.m_x = x2;
    l->m_point2.m_y = y2;
    return l;
}

void Prepare(CPlotElementList& list, CDC* dc, RECT window = {0, 0, 200, 200}) {
    list.m_windowRect = window;
    list.m_plotRect = window;
    list.Draw(dc);
}

// A host window that records the notifications and answers them.
struct Host {
    static inline std::vector<std::pair<UINT, WPARAM>> received;
    static inline LRESULT answer = 0;
    HWND hwnd = nullptr;
    static LRESULT Proc(HWND h, UINT msg, WPARAM w, LPARAM l) {
        if (msg >= WM_PLOT_ELEMENT_MOVED && msg <= WM_PLOT_ELEMENT_DELETE) {
            received.push_back({msg, w});
            return answer;
        }
        return DefWindowProc(h, msg, w, l);
    }
    Host() {
        WNDCLASS wc{};
        wc.lpfnWndProc = &Proc;
        wc.lpszClassName = "PlotElementHost";
        RegisterClass(&wc);
        hwnd = CreateWindowEx(0, "PlotElementHost", "host", 0, 0, 0, 100, 100, nullptr, nullptr, nullptr,
                              nullptr);
        received.clear();
        answer = 0;
    }
    ~Host() { DestroyWindow(hwnd); }
};

} // namespace

TEST(PlotElements, RecordSizesAndLayout) {
    CPlotLineElement line;
    EXPECT_EQ(Store(line).size(), 720u);
    CPlotRectElement rect;
    EXPECT_EQ(Store(rect).size(), 720u);
    CPlotTextElement text;
    text.m_label = "peak";
    const std::vector<BYTE> t = Store(text);
    EXPECT_EQ(t.size(), 376u + 4 + 5);
    EXPECT_EQ(Get32(t, 0), PLOT_ELEMENT_TEXT);
    EXPECT_EQ(Get32(t, 4), 385) << "Size obj is refreshed on storing";
    EXPECT_EQ(Get32(t, 32), 100) << "screen position of a new text";
    EXPECT_EQ(Get32(t, 36), 120);
    double h;
    std::memcpy(&h, t.data() + 352, 8);
    EXPECT_EQ(h, 14.0);
    EXPECT_EQ(Get32(t, 368), 5) << "face name length";
    EXPECT_EQ(std::string(t.begin() + 372, t.begin() + 377), "Arial");
    EXPECT_EQ(Get32(t, 377), 4);
    CPlotStoredTextElement stored;
    stored.m_text = "abc";
    EXPECT_EQ(Store(stored).size(), 359u);
    EXPECT_EQ(stored.m_enable, 0);
    CPlotElementList list;
    EXPECT_EQ(Store(list).size(), 4u);
    EXPECT_EQ(list.GetSize(), 352);
}

TEST(PlotElements, AListOfAllKindsStoresAndLoadsBack) {
    CPlotElementList list;
    CPlotTextElement* t = Text("3 dB", 10, 20);
    t->m_tag = 7;
    t->m_font.m_height = 18;
    list.AddTail(t);
    auto* l = Line<CPlotLineElement>(1, 2, 3, 4);
    l->m_style.m_thickness = 3;
    l->m_key = 99;
    list.AddTail(l);
    auto* r = Line<CPlotRectElement>(5, 6, 70, 80);
    r->m_mapMode = 2;
    list.AddTail(r);
    auto* ll = Line<CPlotLabelLineElement>(9, 10, 11, 12);
    ll->m_label.m_label = "not stored";
    list.AddTail(ll);
    auto* s = new CPlotStoredTextElement;
    s->m_text = "kept";
    s->m_tag = 450003;
    list.AddTail(s);
    const std::vector<BYTE> bytes = Store(list);
    EXPECT_EQ(bytes.size(), 4u + 385 + 720 + 720 + 720 + 360);

    CPlotElementList back;
    ASSERT_TRUE(Load(back, bytes));
    ASSERT_EQ(back.GetCount(), 5);
    auto* t2 = dynamic_cast<CPlotTextElement*>(back.GetElement(0));
    ASSERT_NE(t2, nullptr);
    EXPECT_STREQ(t2->m_label, "3 dB");
    EXPECT_EQ(t2->m_font.m_height, 18.0);
    EXPECT_EQ(t2->m_tag, 7);
    auto* l2 = dynamic_cast<CPlotLineElement*>(back.GetElement(1));
    ASSERT_NE(l2, nullptr);
    EXPECT_EQ(l2->m_style.m_thickness, 3);
    EXPECT_EQ(l2->m_key, 99);
    EXPECT_EQ(l2->m_point2.m_x, 3.0);
    EXPECT_EQ(l2->m_point2.m_parent, l2);
    auto* r2 = dynamic_cast<CPlotRectElement*>(back.GetElement(2));
    ASSERT_NE(r2, nullptr) << "a rectangle comes back";
    EXPECT_EQ(r2->m_mapMode, 2);
    EXPECT_EQ(r2->m_point2.m_y, 80.0);
    auto* ll2 = dynamic_cast<CPlotLabelLineElement*>(back.GetElement(3));
    ASSERT_NE(ll2, nullptr) << "a labelled line comes back";
    EXPECT_STREQ(ll2->m_label.m_label, kPlotTextPlaceholder);
    EXPECT_EQ(ll2->m_point2.m_x, 11.0);
    auto* s2 = dynamic_cast<CPlotStoredTextElement*>(back.GetElement(4));
    ASSERT_NE(s2, nullptr);
    EXPECT_STREQ(s2->m_text, "kept");
    EXPECT_EQ(Store(back), bytes);
}

TEST(PlotElements, UnknownRecordsAreSkippedBySize) {
    CPlotElementList list;
    list.AddTail(Text("first", 0, 0));
    auto* odd = new CPlotStoredTextElement;
    odd->m_text = "xxxxxxxx";
    list.AddTail(odd);
    list.AddTail(Text("last", 0, 0));
    std::vector<BYTE> bytes = Store(list);
    const size_t second = 4 + 376 + 5 + 5;
    Put32(bytes, second, 4242); // a type of a later version
    CPlotElementList back;
    ASSERT_TRUE(Load(back, bytes));
    ASSERT_EQ(back.GetCount(), 2);
    EXPECT_STREQ(static_cast<CPlotTextElement*>(back.GetElement(1))->m_label, "last");
}

TEST(PlotElements, BadRecordsAreRefusedAndLeaveTheListAsItWas) {
    CPlotElementList source;
    source.AddTail(Text("abc", 0, 0));
    const std::vector<BYTE> good = Store(source); // 4 + 376 + 3 + 5 = 388 bytes
    struct Case {
        const char* what;
        size_t at;
        int32_t value;
    } cases[] = {
        {"Size obj below the block", 8, 351},
        {"Size obj beyond the bytes left", 8, 100000},
        {"a count beyond the file", 0, 2},
        {"a negative count", 0, -1},
        {"a face name longer than the file", 4 + 368, 1000},
        {"a negative label length", 4 + 377, -5},
        {"a label longer than the file", 4 + 377, 0x7FFFFFFF},
    };
    for (const Case& c : cases) {
        std::vector<BYTE> bytes = good;
        Put32(bytes, c.at, c.value);
        CPlotElementList list;
        list.AddTail(Text("before", 0, 0));
        EXPECT_FALSE(Load(list, bytes)) << c.what;
        ASSERT_EQ(list.GetCount(), 1) << c.what;
        EXPECT_STREQ(static_cast<CPlotTextElement*>(list.GetElement(0))->m_label, "before") << c.what;
        EXPECT_EQ(list.m_busy, 0) << c.what;
    }
    std::vector<BYTE> cut(good.begin(), good.end() - 1);
    CPlotElementList list;
    EXPECT_FALSE(Load(list, cut));
}

TEST(PlotElements, TextDrawsItsBoxFromTheBottomLeftAnchor) {
    CPlotElementList list;
    CPlotTextElement* t = Text("Label", 40, 60);
    list.AddTail(t);
    Canvas c(200, 100);
    Prepare(list, &c.dc);
    const RECT box = t->m_rectangle;
    EXPECT_EQ(box.left, 40);
    EXPECT_EQ(box.bottom, 60);
    EXPECT_GT(box.right, 50);
    EXPECT_LT(box.top, 55);
    const RECT ink = c.Ink(kWhite);
    EXPECT_GE(ink.left, box.left);
    EXPECT_LE(ink.bottom, box.bottom + 1);
    EXPECT_EQ(t->HitTest(40, box.top), 1);
    EXPECT_EQ(t->HitTest(box.right, box.top), 0) << "right edge exclusive";
    EXPECT_EQ(t->HitTest(40, 60), 0) << "bottom edge exclusive";
    // An empty label draws nothing and keeps the box of its last drawing.
    t->m_label = "";
    Canvas empty(200, 100);
    list.Draw(&empty.dc);
    EXPECT_EQ(empty.Count(kWhite), 200 * 100);
    EXPECT_EQ(CRect(t->m_rectangle), CRect(box));
}

TEST(PlotElements, FontHeightFromAFileIsLimited) {
    CPlotTextElement t;
    const struct {
        double height;
        int pixels;
    } cases[] = {{14.9, 14},
                 {0.0, 1},
                 {-3.0, 1},
                 {1e9, 200},
                 {std::numeric_limits<double>::infinity(), 200},
                 {-std::numeric_limits<double>::infinity(), 1},
                 {std::nan(""), 14}};
    for (const auto& c : cases) {
        t.m_font.m_height = c.height;
        EXPECT_EQ(t.FontPixelHeight(), c.pixels) << c.height;
        Canvas canvas(300, 300);
        t.Draw(&canvas.dc); // makes the font without trouble
    }
}

TEST(PlotElements, LineHitTestsAndZeroLength) {
    auto* l = Line<CPlotLineElement>(10, 10, 110, 10);
    CPlotElementList list;
    list.AddTail(l);
    Canvas c(200, 200);
    Prepare(list, &c.dc);
    EXPECT_EQ(c.At(60, 10), kRed);
    const struct {
        int x, y, part;
    } cases[] = {{12, 12, 1}, {108, 9, 2}, {60, 14, 3}, {60, 15, 0}, {60, 6, 3},
                 {6, 11, 1},  {117, 10, 0}, {115, 10, 3}, {0, 10, 0}};
    for (const auto& k : cases)
        EXPECT_EQ(l->HitTest(k.x, k.y), k.part) << k.x << "," << k.y;
    auto* dot = Line<CPlotLineElement>(50, 50, 50, 50);
    list.AddTail(dot);
    list.Draw(&c.dc);
    EXPECT_EQ(dot->HitTest(53, 53), 1);
    EXPECT_EQ(dot->HitTest(50, 55), 0) << "a zero-length line has no body";
    EXPECT_EQ(dot->HitTest(56, 50), 0);
    l->m_enable = 0;
    EXPECT_EQ(l->HitTest(60, 10), 0);
}

TEST(PlotElements, SelectedLineShowsMarks) {
    auto* l = Line<CPlotLineElement>(20, 20, 120, 20);
    CPlotElementList list;
    list.AddTail(l);
    l->m_mouseOver = 3;
    Canvas c(200, 100);
    Prepare(list, &c.dc);
    EXPECT_EQ(c.At(15, 15), kCyan) << "mark at the first point";
    EXPECT_EQ(c.At(125, 25), kCyan) << "mark at the second point";
    EXPECT_EQ(c.At(65, 15), kCyan) << "mark at the midpoint";
    l->m_mouseOver = 2;
    Canvas two(200, 100);
    list.Draw(&two.dc);
    EXPECT_NE(two.At(15, 15), kCyan);
    EXPECT_EQ(two.At(125, 25), kCyan);
}

TEST(PlotElements, RectangleIsDrawnHollowAndHitOnlyInOrder) {
    auto* r = Line<CPlotRectElement>(20, 20, 80, 60);
    CPlotElementList list;
    list.AddTail(r);
    Canvas c(100, 100);
    Prepare(list, &c.dc);
    EXPECT_EQ(c.At(50, 20), kRed);
    EXPECT_EQ(c.At(50, 40), kWhite);
    EXPECT_EQ(r->HitTest(50, 40), 1);
    EXPECT_EQ(r->HitTest(81, 40), 0);
    auto* back = Line<CPlotRectElement>(80, 60, 20, 20);
    CPlotElementList other;
    other.AddTail(back);
    Canvas d(100, 100);
    Prepare(other, &d.dc);
    EXPECT_EQ(d.At(50, 20), kRed) << "drawn";
    EXPECT_EQ(back->HitTest(50, 40), 0) << "never hit";
    EXPECT_EQ(back->HitTest(80, 60), 0);
}

TEST(PlotElements, LabelledLineCarriesItsLabelAtTheFirstPoint) {
    auto* ll = Line<CPlotLabelLineElement>(30, 50, 150, 50);
    ll->m_label.m_label = "Mark";
    CPlotElementList list;
    list.AddTail(ll);
    Canvas c(200, 100);
    Prepare(list, &c.dc);
    EXPECT_EQ(ll->m_label.m_rectangle.left, 30);
    EXPECT_EQ(ll->m_label.m_rectangle.bottom, 50);
    EXPECT_EQ(ll->HitTest(100, 51), 3);
}

TEST(PlotElements, MapModes) {
    CPlotTextElement t;
    t.m_windowRect = {100, 50, 500, 250};
    t.m_plotRect = {150, 60, 350, 160};
    t.m_x = 0.5;
    t.m_y = 0.25;
    t.m_mapMode = 1;
    t.UpdateScreenPos();
    EXPECT_EQ(t.m_posScreen.x, 200) << "window left and top are not added";
    EXPECT_EQ(t.m_posScreen.y, 50);
    t.m_mapMode = 2;
    t.UpdateScreenPos();
    EXPECT_EQ(t.m_posScreen.x, 250);
    EXPECT_EQ(t.m_posScreen.y, 85);
    t.m_posScreen = {190, 110};
    t.EndDrag(0, 0);
    EXPECT_DOUBLE_EQ(t.m_x, 0.2);
    EXPECT_DOUBLE_EQ(t.m_y, 0.5);
    t.m_mapMode = 7; // no meaning: as pixels
    t.UpdateScreenPos();
    EXPECT_EQ(t.m_posScreen.x, 0);
    // A rectangle without extent keeps the logical position.
    t.m_mapMode = 1;
    t.m_windowRect = {0, 0, 0, 0};
    t.m_x = 0.3;
    t.m_y = 0.4;
    t.m_posScreen = {17, 19};
    t.EndDrag(0, 0);
    EXPECT_EQ(t.m_x, 0.3);
    EXPECT_EQ(t.m_y, 0.4);
}

TEST(PlotElements, DragProtocolMovesAndNotifies) {
    Host host;
    CPlotElementList list;
    CPlotTextElement* t = Text("drag me", 40, 60);
    t->m_host = host.hwnd;
    list.AddTail(t);
    Canvas c(300, 200);
    Prepare(list, &c.dc, {0, 0, 300, 200});
    EXPECT_EQ(list.OnMouseMove(0, 45, 55), 1) << "hover";
    EXPECT_EQ(t->m_mouseOver, 1);
    EXPECT_EQ(list.GetHoverElement(), t);
    EXPECT_EQ(list.OnMouseMove(1, 45, 55), 1) << "press: the drag begins";
    EXPECT_EQ(t->m_dragState, 1);
    EXPECT_EQ(list.m_dragState, 1);
    EXPECT_EQ(list.OnMouseMove(1, 95, 75), 1);
    EXPECT_EQ(t->m_posScreen.x, 90);
    EXPECT_EQ(t->m_posScreen.y, 80);
    list.Draw(&c.dc);
    EXPECT_EQ(t->m_posScreen.x, 90) << "a dragged element keeps its dragged position";
    EXPECT_EQ(t->m_x, 40.0) << "the logical position changes at the end";
    EXPECT_EQ(list.OnMouseMove(0, 95, 75), 1) << "release";
    EXPECT_EQ(t->m_x, 90.0);
    EXPECT_EQ(t->m_y, 80.0);
    EXPECT_EQ(t->m_dragState, 0);
    EXPECT_EQ(list.m_dragState, 0);
    ASSERT_EQ(Host::received.size(), 1u);
    EXPECT_EQ(Host::received[0].first, WM_PLOT_ELEMENT_MOVED);
    EXPECT_EQ(Host::received[0].second, reinterpret_cast<WPARAM>(t));
    EXPECT_EQ(list.OnMouseMove(0, 250, 190), 0) << "nothing under the mouse";
    // Blocked horizontal movement.
    t->m_flags = PLOT_ELEMENT_NO_HORIZONTAL;
    list.Draw(&c.dc);
    list.OnMouseMove(0, 95, 75);
    list.OnMouseMove(1, 95, 75);
    list.OnMouseMove(1, 120, 90);
    EXPECT_EQ(t->m_posScreen.x, 90);
    EXPECT_EQ(t->m_posScreen.y, 95);
}

TEST(PlotElements, DraggingTheSecondPointOfALine) {
    Host host;
    CPlotElementList list;
    auto* l = Line<CPlotLineElement>(10, 10, 100, 10);
    l->m_host = host.hwnd;
    list.AddTail(l);
    Canvas c(200, 200);
    Prepare(list, &c.dc);
    list.OnMouseMove(0, 100, 10);
    list.OnMouseMove(1, 100, 10);
    EXPECT_EQ(l->m_selected, 2);
    list.OnMouseMove(1, 100, 50);
    list.OnMouseMove(0, 100, 50);
    EXPECT_EQ(l->m_point2.m_y, 50.0);
    EXPECT_EQ(l->m_y, 10.0) << "the first point stays";
    ASSERT_EQ(Host::received.size(), 1u);
    EXPECT_EQ(Host::received[0].second, reinterpret_cast<WPARAM>(&l->m_point2));
}

TEST(PlotElements, LockedElementsAreDrawnButIgnoreTheMouse) {
    CPlotElementList list;
    CPlotTextElement* t = Text("locked", 40, 60);
    t->m_flags = PLOT_ELEMENT_LOCKED;
    list.AddTail(t);
    Canvas c(200, 100);
    Prepare(list, &c.dc);
    EXPECT_NE(c.Count(kWhite), 200 * 100) << "drawn";
    EXPECT_EQ(list.OnMouseMove(0, 45, 55), 0);
    EXPECT_EQ(t->m_mouseOver, 0);
    EXPECT_EQ(list.OnMouseMove(1, 45, 55), 0);
    EXPECT_EQ(t->m_dragState, 0);
    ClearDialogScripts();
    ClearShownDialogs();
    list.EditAt(45, 55);
    EXPECT_TRUE(ShownDialogs().empty());
    EXPECT_EQ(list.GetCount(), 1);
}

TEST(PlotElements, DoubleClickOnALine) {
    CPlotElementList list;
    auto* l = Line<CPlotLineElement>(10, 10, 100, 10);
    list.AddTail(l);
    Canvas c(200, 200);
    Prepare(list, &c.dc);
    list.EditAt(10, 10);
    list.EditAt(100, 11);
    EXPECT_EQ(list.GetCount(), 1) << "end points change nothing";
    list.EditAt(50, 10);
    EXPECT_EQ(list.GetCount(), 0) << "the body deletes the line";
    EXPECT_EQ(list.m_busy, 0);
}

TEST(PlotElements, HostStopsEditAndDelete) {
    Host host;
    CPlotElementList list;
    CPlotTextElement* t = Text("ask", 40, 60);
    t->m_host = host.hwnd;
    t->m_flags = PLOT_ELEMENT_ASK_EDIT | PLOT_ELEMENT_ASK_DELETE;
    list.AddTail(t);
    Canvas c(200, 100);
    Prepare(list, &c.dc);
    Host::answer = 1;
    ClearDialogScripts();
    ClearShownDialogs();
    list.EditAt(45, 55);
    EXPECT_TRUE(ShownDialogs().empty()) << "the host handled the edit";
    ASSERT_EQ(Host::received.size(), 1u);
    EXPECT_EQ(Host::received[0].first, WM_PLOT_ELEMENT_EDIT);
    t->m_mouseOver = 1;
    list.DeleteSelected();
    EXPECT_EQ(list.GetCount(), 1) << "the host keeps the element";
    EXPECT_EQ(Host::received.back().first, WM_PLOT_ELEMENT_DELETE);
    EXPECT_EQ(list.m_busy, 0);
    Host::answer = 0;
    list.DeleteSelected();
    EXPECT_EQ(list.GetCount(), 0);
}

TEST(PlotElements, DeleteSelectedRemovesOnlyHoveredOrSelected) {
    CPlotElementList list;
    CPlotTextElement* a = Text("a", 0, 20);
    CPlotTextElement* b = Text("b", 0, 40);
    CPlotTextElement* c = Text("c", 0, 60);
    list.AddTail(a);
    list.AddTail(b);
    list.AddTail(c);
    a->m_selected = 1;
    c->m_mouseOver = 1;
    list.DeleteSelected();
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.GetElement(0), b);
}

TEST(PlotElements, PropertiesDialogAsAUserTriesIt) {
    GetLangString(1000247);
    CapturedMessageBoxes boxes;
    CPlotElementList list;
    CPlotTextElement* t = Text("old", 40, 60);
    t->m_font.m_height = 14.7;
    list.AddTail(t);
    Canvas c(200, 100);
    Prepare(list, &c.dc);
    ClearDialogScripts();
    PushDialogScript([](CDialog& dlg) {
        CString s;
        dlg.GetWindowText(s);
        EXPECT_STREQ(s, GetLangString(1000247));
        dlg.GetDlgItemText(IDCANCEL, s);
        EXPECT_STREQ(s, GetLangString(1000112));
        dlg.GetDlgItemText(IDC_ELEMENT_DELETE_TEXT, s);
        EXPECT_STREQ(s, GetLangString(1000609));
        dlg.GetDlgItemText(IDC_ELEMENT_LABEL_TEXT, s);
        EXPECT_STREQ(s, GetLangString(1000249));
        dlg.GetDlgItemText(IDC_ELEMENT_FONTSIZE_TEXT, s);
        EXPECT_STREQ(s, GetLangString(1000148));
        dlg.GetDlgItemText(IDC_ELEMENT_LABEL, s);
        EXPECT_STREQ(s, "old");
        dlg.GetDlgItemText(IDC_ELEMENT_FONTSIZE, s);
        EXPECT_STREQ(s, "14");
        EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_ELEMENT_DELETE), BST_UNCHECKED);
        TypeDlgItemText(dlg, IDC_ELEMENT_LABEL, "new label");
        TypeDlgItemText(dlg, IDC_ELEMENT_FONTSIZE, "0");
        ClickDlgButton(dlg, IDOK);
        TypeDlgItemText(dlg, IDC_ELEMENT_FONTSIZE, "201");
        ClickDlgButton(dlg, IDOK);
        TypeDlgItemText(dlg, IDC_ELEMENT_FONTSIZE, "24");
        ClickDlgButton(dlg, IDOK);
    });
    list.EditAt(45, 55);
    EXPECT_EQ(PendingDialogScripts(), 0u);
    ASSERT_EQ(boxes.texts.size(), 2u);
    EXPECT_EQ(boxes.texts[0], "Please enter a positive integer between 1 and 200.");
    EXPECT_EQ(boxes.texts[1], boxes.texts[0]);
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_STREQ(t->m_label, "new label");
    EXPECT_EQ(t->m_font.m_height, 24.0);

    // Cancel changes nothing; Delete checked removes the element.
    list.Draw(&c.dc);
    PushDialogScript([](CDialog& dlg) {
        TypeDlgItemText(dlg, IDC_ELEMENT_LABEL, "ignored");
        ClickDlgButton(dlg, IDCANCEL);
    });
    list.EditAt(45, 55);
    EXPECT_STREQ(t->m_label, "new label");
    PushDialogScript([](CDialog& dlg) {
        ClickDlgButton(dlg, IDC_ELEMENT_DELETE);
        ClickDlgButton(dlg, IDOK);
    });
    list.EditAt(45, 55);
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.m_busy, 0);
}

TEST(PlotElements, FindingAndEnablingByTag) {
    CPlotElementList list;
    for (int i = 0; i < 5; ++i) {
        CPlotTextElement* t = Text("t", 0, 0);
        t->m_tag = i % 2 ? 450001 : 9;
        list.AddTail(t);
    }
    EXPECT_EQ(list.FindByTag(450001), list.GetElement(1));
    EXPECT_EQ(list.FindByTag(1), nullptr);
    std::vector<CPlotElement*> walked;
    for (POSITION pos = list.FindNode(450001); pos; pos = list.FindNextNode(450001, pos))
        walked.push_back(list.GetAt(pos));
    EXPECT_EQ(walked, (std::vector<CPlotElement*>{list.GetElement(1), list.GetElement(3)}));
    EXPECT_EQ(list.FindNode(2), nullptr);
    list.EnableByTag(9, 0);
    EXPECT_EQ(list.GetElement(0)->m_enable, 0);
    EXPECT_EQ(list.GetElement(1)->m_enable, 1);
    list.m_busy = 1;
    Canvas c(50, 50);
    list.Draw(&c.dc);
    EXPECT_EQ(c.Count(kWhite), 50 * 50) << "a busy list draws nothing";
    list.Clear();
    EXPECT_EQ(list.GetCount(), 0);
}

TEST(PlotElements, WriteSettingsInOrder) {
    TempDir dir("elements-");
    const std::string path = dir.file("list.ini");
    CPlotElementList list;
    list.AddTail(Text("x", 1, 2));
    list.AddTail(Line<CPlotLineElement>(1, 2, 3, 4));
    list.WriteSettings(path.c_str(), "Elements");
    const std::string ini = ReadFile(path);
    auto keysOf = [&](const std::string& section) {
        std::vector<std::string> keys;
        const size_t at = ini.find("[" + section + "]");
        if (at == std::string::npos)
            return keys;
        size_t line = ini.find('\n', at) + 1;
        while (line < ini.size() && ini[line] != '[') {
            const size_t end = ini.find('\n', line);
            const std::string l = ini.substr(line, end - line);
            if (l.find('=') != std::string::npos)
                keys.push_back(l.substr(0, l.find('=')));
            line = end == std::string::npos ? ini.size() : end + 1;
        }
        return keys;
    };
    const std::vector<std::string> base = {"Type",
                                           "Size obj",
                                           "Enable",
                                           "Drag state",
                                           "m_drag_start.X",
                                           "m_drag_start.Y",
                                           "m_drag_start_mouse.X",
                                           "m_drag_start_mouse.Y",
                                           "m_pos_screen.X",
                                           "m_pos_screen.Y",
                                           "Rectangle.left",
                                           "Rectangle.top",
                                           "Rectangle.bottom",
                                           "Rectangle.right",
                                           "X",
                                           "Y",
                                           "Map mode",
                                           "Selected",
                                           "Mouse over",
                                           "Color background",
                                           "Tag ID",
                                           "Flags",
                                           "Key ID"};
    std::vector<std::string> listKeys = base;
    listKeys.push_back("Number of elements");
    EXPECT_EQ(keysOf("Elements"), listKeys);
    EXPECT_EQ(keysOf("Elements.0"), base);
    std::vector<std::string> lineKeys = base;
    for (const char* k : {"m_select_range", "m_mouseOver_element", "m_selected_element"})
        lineKeys.push_back(k);
    EXPECT_EQ(keysOf("Elements.1"), lineKeys);
    EXPECT_EQ(keysOf("Elements.1.Point2"), base);
    EXPECT_EQ(keysOf("Elements.1.LineStyle"),
              (std::vector<std::string>{"Color background", "Color", "Thickness", "Style"}));
    EXPECT_NE(ini.find("Size obj=720"), std::string::npos);
    EXPECT_NE(ini.find("Number of elements=2"), std::string::npos);
}
