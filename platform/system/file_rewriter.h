#pragma once
// CFileRewriter: one file of the writer's own replaced again and again by whole new texts (a header
// rewritten at every poll), each replacement atomic as with WriteFileAtomically: a reader that opens the
// file sees the old text or the new one, never a part. The replaced text is not dropped: it stays beside
// the file as a spare (the file's name with ".tmp", the process id and a counter appended, as the
// temporaries of WriteFileAtomically are named), the next text is written into it in place, and the two
// names are exchanged in one step (renameat2 RENAME_EXCHANGE). A replacement then allocates no new
// pages, however long the file: its cost does not grow with it. A reader that still holds an old text
// open when the replacement after the next one writes into it reads a mix; readers that read the file
// whole at once (the profile layer, the loader) are done long before. Where the file system cannot exchange
// names (or the file is a link), every replacement is one WriteFileAtomically. Discard, or the
// destructor, removes the spare; after a kill it is the temporary that recovery removes. The fault
// switches of checked_file.h apply.
#include <string>

#include "platform/system/atomic_file.h"

class CFileRewriter {
public:
    CFileRewriter() = default;
    ~CFileRewriter();
    CFileRewriter(const CFileRewriter&) = delete;
    CFileRewriter& operator=(const CFileRewriter&) = delete;

    // Replaces the file at path with text (a rewriter is bound to the path of its first call). With sync
    // the text reaches the disk before the exchange, and the folder after it. 0, or the errno of the
    // failure (the file then holds what it held).
    int Replace(const std::string& path, const std::string& text, bool sync);
    // Removes the spare; the file stays.
    void Discard();

private:
    int ReplaceInPlace(const std::string& text, bool sync);
    void CloseAll();

    std::string m_path;
    std::string m_spare;  // the spare's name; empty when there is none
    int m_spareFd = -1;   // the spare's text, written in place
    int m_currentFd = -1; // the text the file has now (the next spare), -1 when not ours
    long long m_spareSize = 0;
    long long m_currentSize = 0;
    bool m_exchange = true; // false: the file system or the target rules exchanges out
    CAtomicFileTarget m_target;
};
