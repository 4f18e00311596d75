// CGdiObject handle ownership and the handle-to-object maps behind FromHandle.
#include "platform/graphics/gdi_object.h"

#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/graphics/bitmap.h"
#include "platform/graphics/brush.h"
#include "platform/graphics/font.h"
#include "platform/graphics/pen.h"
#include "platform/graphics/rgn.h"

namespace {

struct PermanentMap {
    std::mutex lock;
    std::unordered_map<HGDIOBJ, CGdiObject*> objects;
};

PermanentMap& Permanent() {
    static PermanentMap* m = new PermanentMap;
    return *m;
}

// Wrappers for handles that no object owns (stock objects, handles made by the flat functions).
// They never delete their handle; entries of handles that have gone away are dropped from time to time.
struct TempMap {
    std::unordered_map<HGDIOBJ, std::unique_ptr<CGdiObject>> objects;
    size_t sweepAt = 64;
    ~TempMap() {
        for (auto& e : objects)
            e.second->m_hObject = nullptr; // wrappers do not own their handles
    }
};

TempMap& Temp() {
    thread_local TempMap m;
    return m;
}

std::unique_ptr<CGdiObject> MakeWrapper(HGDIOBJ h) {
    std::unique_ptr<CGdiObject> o;
    switch (GetObjectType(h)) {
    case OBJ_PEN:
        o.reset(new CPen);
        break;
    case OBJ_BRUSH:
        o.reset(new CBrush);
        break;
    case OBJ_FONT:
        o.reset(new CFont);
        break;
    case OBJ_BITMAP:
        o.reset(new CBitmap);
        break;
    case OBJ_REGION:
        o.reset(new CRgn);
        break;
    default:
        o.reset(new CGdiObject);
        break;
    }
    o->m_hObject = h;
    return o;
}

} // namespace

CGdiObject::~CGdiObject() {
    DeleteObject();
}

BOOL CGdiObject::Attach(HGDIOBJ h) {
    if (!h)
        return FALSE;
    if (m_hObject)
        DeleteObject(); // creating again replaces the previous object instead of leaking it
    m_hObject = h;
    PermanentMap& p = Permanent();
    std::lock_guard<std::mutex> g(p.lock);
    p.objects[h] = this;
    return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
    HGDIOBJ h = m_hObject;
    if (h) {
        PermanentMap& p = Permanent();
        std::lock_guard<std::mutex> g(p.lock);
        auto it = p.objects.find(h);
        if (it != p.objects.end() && it->second == this)
            p.objects.erase(it);
    }
    m_hObject = nullptr;
    return h;
}

BOOL CGdiObject::DeleteObject() {
    if (!m_hObject)
        return FALSE;
    return ::DeleteObject(Detach());
}

BOOL CGdiObject::CreateStockObject(int index) {
    HGDIOBJ h = ::GetStockObject(index);
    if (!h)
        return FALSE;
    if (m_hObject)
        DeleteObject();
    m_hObject = h; // stock objects are not owned: DeleteObject leaves them alone
    return TRUE;
}

CGdiObject* CGdiObject::FromHandle(HGDIOBJ h) {
    if (!h)
        return nullptr;
    {
        PermanentMap& p = Permanent();
        std::lock_guard<std::mutex> g(p.lock);
        auto it = p.objects.find(h);
        if (it != p.objects.end())
            return it->second;
    }
    TempMap& t = Temp();
    auto it = t.objects.find(h);
    if (it != t.objects.end() && it->second->GetObjectType() != 0)
        return it->second.get();
    if (t.objects.size() >= t.sweepAt) {
        for (auto i = t.objects.begin(); i != t.objects.end();) {
            if (::GetObjectType(i->first) == 0) {
                i->second->m_hObject = nullptr;
                i = t.objects.erase(i);
            } else
                ++i;
        }
        t.sweepAt = std::max<size_t>(64, t.objects.size() * 2);
        it = t.objects.find(h);
    }
    std::unique_ptr<CGdiObject> w = MakeWrapper(h);
    CGdiObject* raw = w.get();
    if (it != t.objects.end()) {
        it->second->m_hObject = nullptr; // its handle died and the address came back
        it->second = std::move(w);
    } else
        t.objects.emplace(h, std::move(w));
    return raw;
}
