#pragma once
// The two yes/no questions before an existing measurement or folder is overwritten (No is the
// default); 0 for No, 1 otherwise.
int AskOverwriteMeasurement();
int AskOverwriteFolder();
