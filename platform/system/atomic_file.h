#pragma once
// Replacing a file as a whole: the data goes to a temporary file in the same folder, which is then renamed
// over the target, so that a reader sees either the old or the new content, never a half-written one.
#include <cstdio>
#include <string>

// Returns 0 on success, else the errno of the failure (the target is then unchanged).
// With sync the data is flushed to the disk before the rename, and the folder after it.
int WriteFileAtomically(const std::string& path, const std::string& data, bool sync);

// What a writer that replaces one file of its own again and again keeps from one replacement to the
// next: the target as the first successful replacement resolved it (a link followed) and whether its
// mode is to be kept. Later replacements of the same path skip those look-ups, so a replacement is one
// create, one write, one close and the rename (and the syncs): the file is taken to stay the writer's
// (not turned into a link or given another mode by others meanwhile).
struct CAtomicFileTarget {
    std::string path; // as passed
    std::string resolved;
    bool keepMode = false;
    unsigned mode = 0;
};
int WriteFileAtomically(const std::string& path, const std::string& data, bool sync,
                        CAtomicFileTarget* target);
// Reads the whole file; false when it cannot be opened or read (errno in *err when given).
bool ReadWholeFile(const std::string& path, std::string& data, int* err = nullptr);

// Replacing an existing file through a stream the caller writes: the data goes to a temporary file in
// the same folder (its name the stem and six random characters); Commit gives it the mode of the file
// it replaces, flushes it to the disk and renames it over the file. Without Commit, or when Commit
// fails, the temporary file is removed and the file stays as it was.
class CFileReplacement {
public:
    CFileReplacement(const std::string& path, const char* stem);
    ~CFileReplacement();
    CFileReplacement(const CFileReplacement&) = delete;
    CFileReplacement& operator=(const CFileReplacement&) = delete;

    // Null when the temporary file could not be made.
    FILE* stream() const { return m_stream; }
    bool Commit();

private:
    std::string m_path;
    std::string m_temp;
    FILE* m_stream = nullptr;
};
