#include "platform/framework/control_classes.h"

#include <strings.h>

#include <cstring>

#include <map>
#include <mutex>

#include "platform/framework/button.h"
#include "platform/framework/combo_box.h"
#include "platform/framework/dialog.h"
#include "platform/framework/edit.h"
#include "platform/framework/list_box.h"
#include "platform/framework/progress_ctrl.h"
#include "platform/framework/scroll_bar.h"
#include "platform/framework/slider_ctrl.h"
#include "platform/framework/spin_button.h"
#include "platform/framework/static_ctrl.h"
#include "platform/system/ascii_case.h"

namespace {

std::mutex& FactoryMutex() {
    static std::mutex* m = new std::mutex;
    return *m;
}

std::map<std::string, CWnd* (*)()>& Factories() {
    static auto* f = new std::map<std::string, CWnd* (*)()>;
    return *f;
}

template <class T> CWnd* Make() {
    return new T;
}

} // namespace

void RegisterControlClass(const char* className, WNDPROC proc, CWnd* (*makeWrapper)()) {
    WNDCLASS wc{};
    wc.lpfnWndProc = proc;
    wc.lpszClassName = className;
    RegisterClass(&wc);
    if (makeWrapper) {
        std::lock_guard<std::mutex> lock(FactoryMutex());
        Factories()[AsciiLower(className)] = makeWrapper;
    }
}

void EnsureFrameworkClasses() {
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterControlClass(kFrameworkWindowClass, &::DefWindowProc, nullptr);
        RegisterControlClass(kDialogClass, &DialogProc, nullptr);
        RegisterControlClass(kButtonClass, &ButtonProc, &Make<CButton>);
        RegisterControlClass(kEditClass, &EditProc, &Make<CEdit>);
        RegisterControlClass(kStaticClass, &StaticProc, &Make<CStatic>);
        RegisterControlClass(kComboBoxClass, &ComboBoxProc, &Make<CComboBox>);
        RegisterControlClass(kListBoxClass, &ListBoxProc, &Make<CListBox>);
        RegisterControlClass(kProgressClass, &ProgressProc, &Make<CProgressCtrl>);
        RegisterControlClass(kSliderClass, &SliderProc, &Make<CSliderCtrl>);
        RegisterControlClass(kScrollBarClass, &ScrollBarProc, &Make<CScrollBar>);
        RegisterControlClass(kSpinClass, &SpinProc, &Make<CSpinButtonCtrl>);
    });
}

CWnd* CreateWrapperForClass(const char* className) {
    std::lock_guard<std::mutex> lock(FactoryMutex());
    auto it = Factories().find(AsciiLower(className));
    return it == Factories().end() ? new CWnd : it->second();
}

namespace qvx_controls {

void NotifyParent(HWND h, int code) {
    HWND parent = ::GetParent(h);
    if (parent)
        ::SendMessage(parent, WM_COMMAND,
                      MAKEWPARAM(static_cast<WORD>(::GetDlgCtrlID(h)), static_cast<WORD>(code)),
                      reinterpret_cast<LPARAM>(h));
}

DWORD Style(HWND h) {
    return static_cast<DWORD>(::GetWindowLongPtr(h, GWL_STYLE));
}

std::string WindowText(HWND h) {
    int n = static_cast<int>(::DefWindowProc(h, WM_GETTEXTLENGTH, 0, 0));
    std::string s(static_cast<size_t>(n) + 1, '\0');
    ::DefWindowProc(h, WM_GETTEXT, static_cast<WPARAM>(n + 1), reinterpret_cast<LPARAM>(&s[0]));
    s.resize(static_cast<size_t>(n));
    return s;
}

int ItemList::Add(const char* text, bool sorted) {
    Item it;
    it.text = text ? text : "";
    int at = static_cast<int>(items.size());
    if (sorted) {
        at = 0;
        while (at < static_cast<int>(items.size()) &&
               strcasecmp(items[static_cast<size_t>(at)].text.c_str(), it.text.c_str()) <= 0)
            ++at;
    }
    items.insert(items.begin() + at, it);
    if (cur >= at)
        ++cur;
    return at;
}

int ItemList::Insert(int index, const char* text) {
    if (index < 0)
        index = static_cast<int>(items.size());
    if (index > static_cast<int>(items.size()))
        return -1;
    Item it;
    it.text = text ? text : "";
    items.insert(items.begin() + index, it);
    if (cur >= index)
        ++cur;
    return index;
}

int ItemList::Delete(int index) {
    if (!Valid(index))
        return -1;
    items.erase(items.begin() + index);
    if (cur == index)
        cur = -1;
    else if (cur > index)
        --cur;
    return static_cast<int>(items.size());
}

int ItemList::Find(int start, const char* text, bool exact) const {
    int n = static_cast<int>(items.size());
    if (n == 0 || !text)
        return -1;
    size_t len = strlen(text);
    int first = (start < 0 || start >= n) ? 0 : start + 1;
    for (int k = 0; k < n; ++k) {
        int i = (first + k) % n;
        const std::string& t = items[static_cast<size_t>(i)].text;
        if (exact ? strcasecmp(t.c_str(), text) == 0 : strncasecmp(t.c_str(), text, len) == 0)
            return i;
    }
    return -1;
}

} // namespace qvx_controls
