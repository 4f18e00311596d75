#pragma once
// Short descriptions of the DIN 18041:2016 room groups that the room-group dialogs show: use, perceived
// audibility and example rooms of each A group, example rooms of each B group.
#include "platform/base/cstring.h"

// "" outside A1..A5 (0..5) or B1..B5 (0..4).
CString GetDIN18041GroupADetails(int type);
CString GetDIN18041GroupAPerception(int type);
CString GetDIN18041GroupAExamples(int type);
CString GetDIN18041GroupBExamples(int type);
