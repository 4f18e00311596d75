#pragma once
// CIniTextCapture: while it lives, the CIniWriter writes of this thread to one file go into a text
// builder instead of the profile layer, for writers of whole files that put the text in place
// themselves (one atomic replacement instead of one profile write per key). Captures of other files
// and other threads are not affected; the file itself is not touched.
#include <string>

#include "common/ini_text_builder.h"
#include "platform/base/cstring.h"

class CIniTextCapture {
public:
    explicit CIniTextCapture(const CString& path);
    // Into a builder the caller keeps from one write of the file to the next (restarted here): a file
    // rewritten often with the same keys then costs little more than its changed values.
    CIniTextCapture(const CString& path, CIniTextBuilder& builder);
    ~CIniTextCapture();
    CIniTextCapture(const CIniTextCapture&) = delete;
    CIniTextCapture& operator=(const CIniTextCapture&) = delete;

    // The file's text as written so far.
    std::string Text() {
        m_builder->Settle();
        return m_builder->Text();
    }

    // The builder of this thread's capture of a file, else null.
    static CIniTextBuilder* Find(const CString& path);

private:
    CString m_path;
    CIniTextBuilder m_own;
    CIniTextBuilder* m_builder;
};
