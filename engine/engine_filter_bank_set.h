#pragma once
// CEngineFilterBankSet: the set of filter banks that an equaliser file switches on at the start of a
// measurement.
#include "platform/base/cstring.h"

class CEngineFilterBankSet {
public:
    virtual ~CEngineFilterBankSet() = default;
    virtual void start(const CString& path) = 0;

    int m_bEnable = 0;
};
