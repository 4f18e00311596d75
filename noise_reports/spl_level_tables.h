#pragma once
// The ";"-separated level tables of a long-term statistics object, one row per stored block: the
// report folder's SPLvsTime.csv and the rows of the logger's level-time export. Every cell is followed
// by ";" and the table by one more line end; levels are 20 log10 of the block values as FormatLevel
// texts ("--" for a level that does not apply).
#include <cstdio>

#include "platform/base/cstring.h"

class CSPL_Statistics;

// Time, LEQ(A), LEQ(C), SPL F (A) and, when the clock maximum is shown, LAFT5s. Nothing is written when
// the file cannot be created.
void writeSPLvsTimeCSV(CString path, CSPL_Statistics& statistics);
// The twelve columns of the level-time export into the caller's open file; the date column counts
// from the start of the statistics object's own stored data.
void writePegelZeitRows(FILE* file, CSPL_Statistics& statistics);
