#include "platform/framework/doc_template.h"

#include <algorithm>

#include "platform/framework/document.h"

IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)

CDocTemplate::~CDocTemplate() {
    for (CDocument* d : m_docs)
        d->m_pDocTemplate = nullptr;
}

void CDocTemplate::AddDocument(CDocument* doc) {
    if (!doc || std::find(m_docs.begin(), m_docs.end(), doc) != m_docs.end())
        return;
    m_docs.push_back(doc);
    doc->m_pDocTemplate = this;
}

void CDocTemplate::RemoveDocument(CDocument* doc) {
    auto it = std::find(m_docs.begin(), m_docs.end(), doc);
    if (it == m_docs.end())
        return;
    m_docs.erase(it);
    doc->m_pDocTemplate = nullptr;
}

POSITION CDocTemplate::GetFirstDocPosition() const { return qvx::FirstPosition(m_docs); }

CDocument* CDocTemplate::GetNextDoc(POSITION& pos) const { return qvx::NextAt(m_docs, pos); }
