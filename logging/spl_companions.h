#pragma once
// CSplCompanions: the three binary companions of a statistics file open for writing ("bin" level
// records, "binX" index entries with record extensions, "bin1" sample counts), each a checked file. A
// companion that is not open takes the text form in the INI file.
#include "platform/system/checked_file.h"

class CSplCompanions {
public:
    CCheckedFile bin;
    CCheckedFile binX;
    CCheckedFile bin1;
};
