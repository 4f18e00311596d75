#pragma once
// The program `tonvale` started in a working folder of the test's own, with the arguments; its standard
// output goes into the file. Null when it could not be started.
#include <string>
#include <vector>

#include "platform/system/process.h"
#include "tests/support/build_paths.h"

inline HANDLE StartTonvale(const std::string& folder, const std::string& output,
                           const std::vector<std::string>& args = {}) {
    QvxProcessStart start;
    start.argv = {kTonvaleProgram};
    start.argv.insert(start.argv.end(), args.begin(), args.end());
    start.workingFolder = folder;
    start.outputFile = output;
    return QvxStartProcess(start);
}
