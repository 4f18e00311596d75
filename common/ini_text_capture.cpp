#include "common/ini_text_capture.h"

#include <algorithm>
#include <vector>

namespace {

thread_local std::vector<CIniTextCapture*> t_captures;

} // namespace

CIniTextCapture::CIniTextCapture(const CString& path) : m_path(path), m_builder(&m_own) {
    t_captures.push_back(this);
}

CIniTextCapture::CIniTextCapture(const CString& path, CIniTextBuilder& builder)
    : m_path(path), m_builder(&builder) {
    builder.Restart();
    t_captures.push_back(this);
}

CIniTextCapture::~CIniTextCapture() {
    t_captures.erase(std::remove(t_captures.begin(), t_captures.end(), this), t_captures.end());
}

CIniTextBuilder* CIniTextCapture::Find(const CString& path) {
    for (auto it = t_captures.rbegin(); it != t_captures.rend(); ++it)
        if ((*it)->m_path == path)
            return (*it)->m_builder;
    return nullptr;
}
