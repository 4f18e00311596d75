#pragma once
// Leafrend's start: argv[1] is the report-data file; the PDF goes next to it. Returns the exit code:
// 0 when the PDF was written, non-zero (with a message on standard error) otherwise.
int LeafrendMain(int argc, char** argv);
