#include "common/first_view.h"

#include "platform/framework/doc_template.h"
#include "platform/framework/document.h"
#include "platform/framework/view.h"
#include "platform/framework/win_app.h"

#include <gtest/gtest.h>

TEST(FirstView, FirstViewOfTheFirstDocumentOfTheFirstTemplate) {
    EXPECT_EQ(GetFirstView(), nullptr); // no application object
    {
        CWinApp app("test");
        EXPECT_EQ(AfxGetApp(), &app);
        EXPECT_EQ(GetFirstView(), nullptr); // no template
        auto* first = new CMultiDocTemplate(11, nullptr, nullptr, nullptr);
        auto* second = new CMultiDocTemplate(12, nullptr, nullptr, nullptr);
        app.AddDocTemplate(first);
        app.AddDocTemplate(second);
        EXPECT_EQ(GetFirstView(), nullptr); // no open document

        CDocument other, doc1, doc2;
        CView v1, v2, elsewhere;
        second->AddDocument(&other);
        other.AddView(&elsewhere);
        EXPECT_EQ(GetFirstView(), nullptr) << "only the first template counts";

        first->AddDocument(&doc1);
        first->AddDocument(&doc2);
        EXPECT_EQ(GetFirstView(), nullptr); // the first document has no view yet
        doc2.AddView(&v2);
        doc1.AddView(&v1);
        EXPECT_EQ(GetFirstView(), &v1);
        EXPECT_EQ(v1.GetDocument(), &doc1);

        // Walking the lists.
        POSITION pos = first->GetFirstDocPosition();
        EXPECT_EQ(first->GetNextDoc(pos), &doc1);
        EXPECT_EQ(first->GetNextDoc(pos), &doc2);
        EXPECT_EQ(pos, nullptr);
        EXPECT_EQ(first->GetNextDoc(pos), nullptr);

        doc1.RemoveView(&v1);
        EXPECT_EQ(v1.GetDocument(), nullptr);
        EXPECT_EQ(GetFirstView(), nullptr);
        first->RemoveDocument(&doc1);
        EXPECT_EQ(GetFirstView(), &v2);
        EXPECT_EQ(doc1.GetDocTemplate(), nullptr);
    }
    EXPECT_EQ(AfxGetApp(), nullptr);
}

TEST(FirstView, ViewsAndDocumentsUnlinkWhenDestroyed) {
    CDocument doc;
    {
        CView v;
        doc.AddView(&v);
        POSITION pos = doc.GetFirstViewPosition();
        EXPECT_EQ(doc.GetNextView(pos), &v);
    }
    EXPECT_EQ(doc.GetFirstViewPosition(), nullptr);
    CView orphan;
    {
        CDocument shortLived;
        shortLived.AddView(&orphan);
    }
    EXPECT_EQ(orphan.GetDocument(), nullptr);
}
