#pragma once
// CSplReadFiles: the binary companions of a statistics file open for reading during one load.
#include <cstdio>

class CSplReadFiles {
public:
    ~CSplReadFiles() { closeAll(); }
    void closeAll() {
        for (FILE** f : {&bin, &binX, &bin1})
            if (*f) {
                std::fclose(*f);
                *f = nullptr;
            }
    }
    FILE* bin = nullptr;
    FILE* binX = nullptr;
    FILE* bin1 = nullptr;
    // "Internal Error #4353454" was shown in this load.
    bool extensionReported = false;
};
