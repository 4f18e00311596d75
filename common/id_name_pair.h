#pragma once
// An id with its name, as resource-id lists keep them.
#include "platform/base/cstring.h"

class CIdNamePair {
public:
    CIdNamePair() = default;
    CIdNamePair(int id, CString name) : m_id(id), m_name(std::move(name)) {}
    int m_id = 0;
    CString m_name;
};
