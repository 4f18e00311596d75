#pragma once
// CSndViewLink: what a measurement view shows its document — the validity word, the key (its slot),
// its settings record and the child window the document hands out. The measurement view derives from
// it; the document reaches its views through it alone.
#include <cstdint>

class CViewSettings;
class CWnd;

class CSndViewLink {
public:
    virtual ~CSndViewLink() = default;

    // The program-wide validity word; walks over a document's views use only views that hold it.
    uint32_t m_nTypeTag = 0;
    int m_nView = -1;
    CViewSettings* m_pSettings = nullptr;
    // The child window that the document's getFirstViewWnd hands out (view 0's first Measurements window).
    CWnd* m_pFirstViewWnd = nullptr;
};
