#pragma once
// Runs a function on every valid measurement view of a document (on a copy of the list, so that the
// function may open or close views).
#include <vector>

#include "common/object_valid.h"
#include "view/snd_doc.h"

class CSndView;

template <class View = CSndView, class F> void ForEachMeasurementView(CSndDoc* doc, F f) {
    if (!doc)
        return;
    std::vector<View*> views;
    for (POSITION pos = doc->GetFirstViewPosition(); pos;)
        if (View* v = dynamic_cast<View*>(doc->GetNextView(pos)))
            if (v->m_nTypeTag == OBJECT_VALID_MARK)
                views.push_back(v);
    for (View* v : views)
        f(v);
}
