#pragma once
// A CStringArray written as a list in the test: MakeStringArray({"a", "b"}).
#include <initializer_list>

#include "platform/framework/arrays.h"

inline CStringArray MakeStringArray(std::initializer_list<const char*> texts) {
    CStringArray a;
    for (const char* t : texts)
        a.Add(t);
    return a;
}
