#pragma once
// CCmdTarget and message maps.
//
// A message map is a static table of typed entries, one per handler, chained to the base class's
// table. The ON_... macros only name the handler; each builds an entry whose invoker calls the
// member with the arguments unpacked from the message, so a handler of the wrong signature is a
// compile error. Commands (WM_COMMAND and its update-UI queries) are routed through OnCmdMsg, which
// frames and views override to pass a command on to other targets.
#include <functional>
#include <vector>

#include "platform/framework/object.h"
#include "platform/system/messages.h"

class CCmdTarget;
class CCmdUI;

// Notification code of an update-UI query in OnCmdMsg (a plain command is CN_COMMAND).
constexpr int CN_COMMAND = 0;
constexpr int CN_UPDATE_COMMAND_UI = -1;
// Reflected messages: the parent hands a control's notification back to the control's own map.
constexpr UINT WM_REFLECT_BASE = 0xBC00;

struct AFX_CMDHANDLERINFO {
    CCmdTarget* pTarget;
};

struct MessageArgs {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    UINT id;     // control or command id for WM_COMMAND and WM_NOTIFY entries
    int code;    // notification code
    void* extra; // CCmdUI* of an update query, NMHDR* of WM_NOTIFY
    LRESULT result;
};

struct MessageMapEntry {
    UINT message; // WM_COMMAND, WM_NOTIFY, a reflected one (WM_REFLECT_BASE + ...), or another message
    int code;     // notification code of WM_COMMAND/WM_NOTIFY entries
    UINT idFirst;
    UINT idLast;
    // Calls the handler; false when it declined (the _EX forms), so the search goes on.
    std::function<bool(CCmdTarget*, MessageArgs&)> invoke;
};

struct MessageMap {
    const MessageMap* (*base)();
    std::vector<MessageMapEntry> entries;
};

// Searches the chain of maps for the first entry that fits.
const MessageMapEntry* FindMessageEntry(const MessageMap* map, UINT message, int code, UINT id,
                                        const MessageMapEntry* after = nullptr);

class CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)
public:
    CCmdTarget() = default;
    CCmdTarget(const CCmdTarget&) = delete;
    CCmdTarget& operator=(const CCmdTarget&) = delete;
    virtual ~CCmdTarget() = default;

    // Runs the command (nCode CN_COMMAND or a control notification) or update query (CN_UPDATE_COMMAND_UI,
    // pExtra the CCmdUI*). With pHandlerInfo it only tells whether a handler exists.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);
    // Calls the first fitting entry of this object's map; used by OnCmdMsg and by window messages.
    BOOL DispatchToMap(UINT message, int code, UINT id, MessageArgs& args);

    // The calling thread's wait cursor (platform/system/cursor_shape.h).
    void BeginWaitCursor();
    void EndWaitCursor();
    void RestoreWaitCursor();

protected:
    static const MessageMap* GetThisMessageMap();
    virtual const MessageMap* GetMessageMap() const;
};

#define DECLARE_MESSAGE_MAP()                                                                                \
protected:                                                                                                   \
    static const ::MessageMap* GetThisMessageMap();                                                          \
    virtual const ::MessageMap* GetMessageMap() const;                                                       \
                                                                                                             \
private:

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                               \
    const ::MessageMap* theClass::GetMessageMap() const {                                                    \
        return GetThisMessageMap();                                                                          \
    }                                                                                                        \
    const ::MessageMap* theClass::GetThisMessageMap() {                                                      \
        using ThisClass [[maybe_unused]] = theClass;                                                         \
        using TheBaseClass = baseClass;                                                                      \
        static const ::MessageMap messageMap {                                                               \
            &TheBaseClass::GetThisMessageMap, {
#define END_MESSAGE_MAP()                                                                                    \
    }                                                                                                        \
    }                                                                                                        \
    ;                                                                                                        \
    return &messageMap;                                                                                      \
    }

namespace qvx_msgmap {

template <class T> MessageMapEntry Command(UINT id1, UINT id2, void (T::*fn)()) {
    return {WM_COMMAND, CN_COMMAND, id1, id2, [fn](CCmdTarget* t, MessageArgs&) {
                (static_cast<T*>(t)->*fn)();
                return true;
            }};
}
template <class T> MessageMapEntry CommandEx(UINT id1, UINT id2, BOOL (T::*fn)(UINT)) {
    return {WM_COMMAND, CN_COMMAND, id1, id2,
            [fn](CCmdTarget* t, MessageArgs& a) { return (static_cast<T*>(t)->*fn)(a.id) != FALSE; }};
}
template <class T> MessageMapEntry CommandRange(UINT id1, UINT id2, void (T::*fn)(UINT)) {
    return {WM_COMMAND, CN_COMMAND, id1, id2, [fn](CCmdTarget* t, MessageArgs& a) {
                (static_cast<T*>(t)->*fn)(a.id);
                return true;
            }};
}
template <class T> MessageMapEntry UpdateUI(UINT id1, UINT id2, void (T::*fn)(CCmdUI*)) {
    return {WM_COMMAND, CN_UPDATE_COMMAND_UI, id1, id2, [fn](CCmdTarget* t, MessageArgs& a) {
                (static_cast<T*>(t)->*fn)(static_cast<CCmdUI*>(a.extra));
                return true;
            }};
}
// WM_COMMAND carries notification codes as 16 bits; entries keep them that way.
constexpr int CommandCode(int code) {
    return code & 0xFFFF;
}

template <class T> MessageMapEntry Control(int code, UINT id1, UINT id2, void (T::*fn)()) {
    return {WM_COMMAND, CommandCode(code), id1, id2, [fn](CCmdTarget* t, MessageArgs&) {
                (static_cast<T*>(t)->*fn)();
                return true;
            }};
}
template <class T> MessageMapEntry ControlRange(int code, UINT id1, UINT id2, void (T::*fn)(UINT)) {
    return {WM_COMMAND, CommandCode(code), id1, id2, [fn](CCmdTarget* t, MessageArgs& a) {
                (static_cast<T*>(t)->*fn)(a.id);
                return true;
            }};
}
template <class T> MessageMapEntry Notify(int code, UINT id1, UINT id2, void (T::*fn)(NMHDR*, LRESULT*)) {
    return {WM_NOTIFY, code, id1, id2, [fn](CCmdTarget* t, MessageArgs& a) {
                (static_cast<T*>(t)->*fn)(static_cast<NMHDR*>(a.extra), &a.result);
                return true;
            }};
}
template <class T>
MessageMapEntry NotifyRange(int code, UINT id1, UINT id2, void (T::*fn)(UINT, NMHDR*, LRESULT*)) {
    return {WM_NOTIFY, code, id1, id2, [fn](CCmdTarget* t, MessageArgs& a) {
                (static_cast<T*>(t)->*fn)(a.id, static_cast<NMHDR*>(a.extra), &a.result);
                return true;
            }};
}
template <class T> MessageMapEntry ControlReflect(int code, void (T::*fn)()) {
    return {WM_REFLECT_BASE + WM_COMMAND, CommandCode(code), 0, 0xFFFFFFFFu,
            [fn](CCmdTarget* t, MessageArgs&) {
                (static_cast<T*>(t)->*fn)();
                return true;
            }};
}
// The _EX form: a FALSE answer lets the parent handle the notification too.
template <class T> MessageMapEntry ControlReflectEx(int code, BOOL (T::*fn)()) {
    return {WM_REFLECT_BASE + WM_COMMAND, CommandCode(code), 0, 0xFFFFFFFFu,
            [fn](CCmdTarget* t, MessageArgs&) { return (static_cast<T*>(t)->*fn)() != FALSE; }};
}
template <class T> MessageMapEntry NotifyReflect(int code, void (T::*fn)(NMHDR*, LRESULT*)) {
    return {WM_REFLECT_BASE + WM_NOTIFY, code, 0, 0xFFFFFFFFu, [fn](CCmdTarget* t, MessageArgs& a) {
                (static_cast<T*>(t)->*fn)(static_cast<NMHDR*>(a.extra), &a.result);
                return true;
            }};
}
template <class T> MessageMapEntry Message(UINT msg, LRESULT (T::*fn)(WPARAM, LPARAM)) {
    return {msg, 0, 0, 0, [fn](CCmdTarget* t, MessageArgs& a) {
                a.result = (static_cast<T*>(t)->*fn)(a.wParam, a.lParam);
                return true;
            }};
}
// A window message with its own unpacking: fn gets the object and the arguments.
template <class T, class F> MessageMapEntry Cracked(UINT msg, F f) {
    return {msg, 0, 0, 0, [f](CCmdTarget* t, MessageArgs& a) {
                f(static_cast<T*>(t), a);
                return true;
            }};
}

} // namespace qvx_msgmap

#define ON_COMMAND(id, memberFxn) ::qvx_msgmap::Command<ThisClass>(id, id, &ThisClass::memberFxn),
#define ON_COMMAND_EX(id, memberFxn) ::qvx_msgmap::CommandEx<ThisClass>(id, id, &ThisClass::memberFxn),
#define ON_COMMAND_RANGE(id, idLast, memberFxn)                                                              \
    ::qvx_msgmap::CommandRange<ThisClass>(id, idLast, &ThisClass::memberFxn),
#define ON_COMMAND_EX_RANGE(id, idLast, memberFxn)                                                           \
    ::qvx_msgmap::CommandEx<ThisClass>(id, idLast, &ThisClass::memberFxn),
#define ON_UPDATE_COMMAND_UI(id, memberFxn) ::qvx_msgmap::UpdateUI<ThisClass>(id, id, &ThisClass::memberFxn),
#define ON_UPDATE_COMMAND_UI_RANGE(id, idLast, memberFxn)                                                    \
    ::qvx_msgmap::UpdateUI<ThisClass>(id, idLast, &ThisClass::memberFxn),
#define ON_CONTROL(code, id, memberFxn) ::qvx_msgmap::Control<ThisClass>(code, id, id, &ThisClass::memberFxn),
#define ON_CONTROL_RANGE(code, id, idLast, memberFxn)                                                        \
    ::qvx_msgmap::ControlRange<ThisClass>(code, id, idLast, &ThisClass::memberFxn),
#define ON_NOTIFY(code, id, memberFxn) ::qvx_msgmap::Notify<ThisClass>(code, id, id, &ThisClass::memberFxn),
#define ON_NOTIFY_RANGE(code, id, idLast, memberFxn)                                                         \
    ::qvx_msgmap::NotifyRange<ThisClass>(code, id, idLast, &ThisClass::memberFxn),
#define ON_CONTROL_REFLECT(code, memberFxn)                                                                  \
    ::qvx_msgmap::ControlReflect<ThisClass>(code, &ThisClass::memberFxn),
#define ON_CONTROL_REFLECT_EX(code, memberFxn)                                                               \
    ::qvx_msgmap::ControlReflectEx<ThisClass>(code, &ThisClass::memberFxn),
#define ON_NOTIFY_REFLECT(code, memberFxn)                                                                   \
    ::qvx_msgmap::NotifyReflect<ThisClass>(code, &ThisClass::memberFxn),
#define ON_MESSAGE(message, memberFxn) ::qvx_msgmap::Message<ThisClass>(message, &ThisClass::memberFxn),
#define ON_REGISTERED_MESSAGE(message, memberFxn)                                                            \
    ::qvx_msgmap::Message<ThisClass>(message, &ThisClass::memberFxn),
#define ON_THREAD_MESSAGE(message, memberFxn)                                                                \
    ::qvx_msgmap::Message<ThisClass>(message, &ThisClass::memberFxn),
