#include "platform/framework/object.h"

#include <cstring>
#include <mutex>
#include <vector>

namespace {

struct ClassList {
    std::mutex mutex;
    std::vector<CRuntimeClass*> classes;
};

ClassList& Classes() {
    static ClassList list;
    return list;
}

} // namespace

CRuntimeClass CObject::classCObject = {"CObject", static_cast<int>(sizeof(CObject)), 0xFFFF, nullptr,
                                       nullptr};
static const CRuntimeClassRegistrar qvx_register_CObject(&CObject::classCObject);

CRuntimeClassRegistrar::CRuntimeClassRegistrar(CRuntimeClass* pClass) {
    ClassList& list = Classes();
    std::lock_guard<std::mutex> lock(list.mutex);
    list.classes.push_back(pClass);
}

CObject* CRuntimeClass::CreateObject() const {
    return m_pfnCreateObject ? m_pfnCreateObject() : nullptr;
}

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const {
    for (const CRuntimeClass* p = this; p; p = p->m_pBaseClass)
        if (p == pBaseClass)
            return TRUE;
    return FALSE;
}

CRuntimeClass* CRuntimeClass::FromName(LPCSTR lpszClassName) {
    if (!lpszClassName)
        return nullptr;
    ClassList& list = Classes();
    std::lock_guard<std::mutex> lock(list.mutex);
    for (CRuntimeClass* p : list.classes)
        if (std::strcmp(p->m_lpszClassName, lpszClassName) == 0)
            return p;
    return nullptr;
}

CObject* CRuntimeClass::CreateObject(LPCSTR lpszClassName) {
    CRuntimeClass* p = FromName(lpszClassName);
    return p ? p->CreateObject() : nullptr;
}

CRuntimeClass* CObject::GetRuntimeClass() const {
    return &classCObject;
}

void CObject::Serialize(CArchive&) {}

BOOL CObject::IsKindOf(const CRuntimeClass* pClass) const {
    return GetRuntimeClass()->IsDerivedFrom(pClass);
}

BOOL CObject::IsSerializable() const {
    return GetRuntimeClass()->m_wSchema != 0xFFFF;
}
