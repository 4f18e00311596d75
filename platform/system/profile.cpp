#include "platform/system/profile.h"

#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unordered_map>
#include <vector>

#include "platform/framework/text_encoding.h"
#include "platform/system/atomic_file.h"
#include "platform/system/last_error.h"

namespace {

std::string Lower(const std::string& s) {
    std::string r(s);
    for (char& c : r)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return r;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string Trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && IsBlank(s[b]))
        ++b;
    while (e > b && IsBlank(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}

enum class Kind { Other, Section, Key };

struct Line {
    std::string text;
    Kind kind = Kind::Other;
    std::string name; // section name or key, as written (trimmed)
};

struct Section {
    std::string name;
    size_t header = 0;
    size_t end = 0; // one past its last line
    std::unordered_map<std::string, size_t> keys; // lower-case key -> first line
};

struct Doc {
    std::vector<Line> lines;
    std::vector<Section> sections;
    std::unordered_map<std::string, size_t> firstSection; // lower-case name -> index in sections

    static Line ParseLine(std::string text) {
        Line l;
        l.text = std::move(text);
        std::string t = Trim(l.text);
        if (!t.empty() && t[0] == '[') {
            size_t close = t.find(']');
            l.kind = Kind::Section;
            l.name = Trim(t.substr(1, close == std::string::npos ? std::string::npos : close - 1));
        } else if (!t.empty() && t[0] != ';') {
            size_t eq = t.find('=');
            if (eq != std::string::npos) {
                l.kind = Kind::Key;
                l.name = Trim(t.substr(0, eq));
            }
        }
        return l;
    }

    void Index() {
        sections.clear();
        firstSection.clear();
        for (size_t i = 0; i < lines.size(); ++i) {
            const Line& l = lines[i];
            if (l.kind == Kind::Section) {
                if (!sections.empty())
                    sections.back().end = i;
                Section s;
                s.name = l.name;
                s.header = i;
                sections.push_back(std::move(s));
                firstSection.emplace(Lower(l.name), sections.size() - 1);
            } else if (l.kind == Kind::Key && !sections.empty()) {
                sections.back().keys.emplace(Lower(l.name), i);
            }
        }
        if (!sections.empty())
            sections.back().end = lines.size();
    }

    void Parse(const std::string& data) {
        lines.clear();
        size_t pos = 0;
        if (data.compare(0, 3, "\xEF\xBB\xBF") == 0)
            pos = 3;
        while (pos < data.size()) {
            size_t nl = data.find('\n', pos);
            size_t end = nl == std::string::npos ? data.size() : nl;
            std::string text = data.substr(pos, end - pos);
            if (!text.empty() && text.back() == '\r')
                text.pop_back();
            lines.push_back(ParseLine(LegacyTextToUtf8(text)));
            pos = end + 1;
        }
        Index();
    }

    std::string Serialize() const {
        std::string out;
        for (const Line& l : lines) {
            out += l.text;
            out += '\n';
        }
        return out;
    }

    const Section* Find(const std::string& section) const {
        auto it = firstSection.find(Lower(section));
        return it == firstSection.end() ? nullptr : &sections[it->second];
    }

    // Value of a key line: the text after '=' trimmed, with one pair of enclosing quotes taken off.
    static std::string ValueOf(const Line& l) {
        size_t eq = l.text.find('=');
        std::string v = Trim(l.text.substr(eq + 1));
        if (v.size() >= 2 && (v[0] == '"' || v[0] == '\'') && v.back() == v[0])
            v = v.substr(1, v.size() - 2);
        return v;
    }
};

struct Signature {
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = -1;
    long long mtimeNs = 0;
    bool operator==(const Signature& o) const {
        return dev == o.dev && ino == o.ino && size == o.size && mtimeNs == o.mtimeNs;
    }
};

struct CachedFile {
    Signature sig;
    Doc doc;
};

std::mutex& ProfileMutex() {
    static std::mutex* m = new std::mutex;
    return *m;
}

std::map<std::string, std::unique_ptr<CachedFile>>& Cache() {
    static auto* c = new std::map<std::string, std::unique_ptr<CachedFile>>;
    return *c;
}

bool StatOf(const std::string& path, Signature& sig) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    sig.dev = st.st_dev;
    sig.ino = st.st_ino;
    sig.size = st.st_size;
    sig.mtimeNs = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    return true;
}

// The parsed file, read again when it changed on disk; nullptr when it does not exist (or cannot be read).
// Called with the profile mutex held.
Doc* Load(const std::string& path) {
    auto& cache = Cache();
    Signature sig;
    if (!StatOf(path, sig)) {
        cache.erase(path);
        return nullptr;
    }
    auto it = cache.find(path);
    if (it != cache.end() && it->second->sig == sig)
        return &it->second->doc;
    std::string data;
    if (!ReadWholeFile(path, data)) {
        cache.erase(path);
        return nullptr;
    }
    // Keep only a bounded number of files parsed.
    if (cache.size() >= 64 && it == cache.end())
        cache.erase(cache.begin());
    auto entry = std::make_unique<CachedFile>();
    entry->sig = sig;
    entry->doc.Parse(data);
    Doc* doc = &entry->doc;
    cache[path] = std::move(entry);
    return doc;
}

bool Save(const std::string& path, Doc& doc) {
    doc.Index();
    int err = WriteFileAtomically(path, doc.Serialize(), false);
    if (err != 0) {
        Cache().erase(path);
        SetLastError(err == ENOENT ? static_cast<DWORD>(ERROR_PATH_NOT_FOUND) : static_cast<DWORD>(ERROR_ACCESS_DENIED));
        return false;
    }
    auto& slot = Cache()[path];
    if (!slot)
        slot = std::make_unique<CachedFile>();
    if (&slot->doc != &doc)
        slot->doc = doc;
    if (!StatOf(path, slot->sig))
        Cache().erase(path);
    return true;
}

// Copies text into the caller's buffer with the Windows truncation rule; returns the count copied.
DWORD CopyOut(const std::string& text, LPSTR buf, DWORD size) {
    if (!buf || size == 0)
        return 0;
    size_t n = text.size() < size - 1 ? text.size() : size - 1;
    std::memcpy(buf, text.data(), n);
    buf[n] = '\0';
    return static_cast<DWORD>(n);
}

// A list of zero-terminated names ended by a second zero; when it does not fit it is cut and the result is
// nSize - 2, as on Windows.
DWORD CopyList(const std::vector<std::string>& names, LPSTR buf, DWORD size) {
    if (!buf || size == 0)
        return 0;
    if (size == 1) {
        buf[0] = '\0';
        return 0;
    }
    std::string all;
    for (const std::string& n : names) {
        all += n;
        all += '\0';
    }
    if (all.size() + 1 <= size) {
        std::memcpy(buf, all.data(), all.size());
        buf[all.size()] = '\0';
        if (all.empty())
            buf[1 < size ? 1 : 0] = '\0';
        return static_cast<DWORD>(all.size());
    }
    std::memcpy(buf, all.data(), size - 2);
    buf[size - 2] = '\0';
    buf[size - 1] = '\0';
    return size - 2;
}

bool HasLineBreak(const char* s) { return s && (std::strchr(s, '\n') || std::strchr(s, '\r')); }

} // namespace

DWORD GetPrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault, LPSTR lpReturnedString,
                               DWORD nSize, LPCSTR lpFileName) {
    if (!lpReturnedString || nSize == 0)
        return 0;
    std::string def = lpDefault ? lpDefault : "";
    while (!def.empty() && def.back() == ' ')
        def.pop_back();
    if (!lpFileName || !*lpFileName) {
        if (!lpAppName || !lpKeyName)
            return CopyList({}, lpReturnedString, nSize);
        return CopyOut(def, lpReturnedString, nSize);
    }
    std::lock_guard<std::mutex> lock(ProfileMutex());
    Doc* doc = Load(lpFileName);
    if (!lpAppName) {
        std::vector<std::string> names;
        if (doc)
            for (const Section& s : doc->sections)
                names.push_back(s.name);
        return CopyList(names, lpReturnedString, nSize);
    }
    const Section* sec = doc ? doc->Find(lpAppName) : nullptr;
    if (!lpKeyName) {
        std::vector<std::string> names;
        if (sec)
            for (size_t i = sec->header + 1; i < sec->end; ++i)
                if (doc->lines[i].kind == Kind::Key)
                    names.push_back(doc->lines[i].name);
        return CopyList(names, lpReturnedString, nSize);
    }
    if (sec) {
        auto it = sec->keys.find(Lower(Trim(lpKeyName)));
        if (it != sec->keys.end()) {
            SetLastError(0);
            return CopyOut(Doc::ValueOf(doc->lines[it->second]), lpReturnedString, nSize);
        }
    }
    SetLastError(static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    return CopyOut(def, lpReturnedString, nSize);
}

UINT GetPrivateProfileIntA(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault, LPCSTR lpFileName) {
    char buf[1024];
    if (!lpAppName || !lpKeyName)
        return static_cast<UINT>(nDefault);
    if (GetPrivateProfileStringA(lpAppName, lpKeyName, "", buf, sizeof buf, lpFileName) == 0)
        return static_cast<UINT>(nDefault);
    // Optional blanks and sign, then decimal digits or "0x" and hexadecimal digits; wraps like the original.
    const char* p = buf;
    while (*p == ' ' || *p == '\t')
        ++p;
    bool neg = false;
    if (*p == '-' || *p == '+')
        neg = *p++ == '-';
    unsigned base = 10;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        base = 16;
        p += 2;
    }
    uint32_t v = 0;
    for (;; ++p) {
        unsigned d;
        if (*p >= '0' && *p <= '9')
            d = static_cast<unsigned>(*p - '0');
        else if (base == 16 && *p >= 'a' && *p <= 'f')
            d = static_cast<unsigned>(*p - 'a' + 10);
        else if (base == 16 && *p >= 'A' && *p <= 'F')
            d = static_cast<unsigned>(*p - 'A' + 10);
        else
            break;
        v = v * base + d;
    }
    return neg ? static_cast<UINT>(0u - v) : v;
}

BOOL WritePrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString, LPCSTR lpFileName) {
    if (!lpAppName && !lpKeyName && !lpString)
        return TRUE; // "flush the cache": nothing is held back here
    if (!lpAppName || !lpFileName || !*lpFileName) {
        SetLastError(static_cast<DWORD>(ERROR_INVALID_PARAMETER));
        return FALSE;
    }
    // A line break in a name would split the line and change the file's structure; refuse it.
    std::string section = Trim(lpAppName);
    if (HasLineBreak(lpAppName) || section.find(']') != std::string::npos ||
        (lpKeyName && (HasLineBreak(lpKeyName) || std::strchr(lpKeyName, '=') || !*Trim(lpKeyName).c_str()))) {
        SetLastError(static_cast<DWORD>(ERROR_INVALID_PARAMETER));
        return FALSE;
    }
    std::lock_guard<std::mutex> lock(ProfileMutex());
    std::string path = lpFileName;
    Doc* cached = Load(path);
    Doc doc;
    if (cached)
        doc = *cached;
    else
        doc.Index();

    if (!lpKeyName) {
        // Remove every section of that name with all its lines.
        if (!cached)
            return TRUE;
        std::string low = Lower(section);
        std::vector<Line> kept;
        bool skipping = false, changed = false;
        for (Line& l : doc.lines) {
            if (l.kind == Kind::Section)
                skipping = Lower(l.name) == low;
            if (skipping)
                changed = true;
            else
                kept.push_back(std::move(l));
        }
        if (!changed)
            return TRUE;
        doc.lines = std::move(kept);
        return Save(path, doc) ? TRUE : FALSE;
    }

    std::string key = Trim(lpKeyName);
    std::string lowKey = Lower(key);
    if (!lpString) {
        if (!cached)
            return TRUE;
        std::string low = Lower(section);
        std::vector<size_t> remove;
        for (const Section& s : doc.sections)
            if (Lower(s.name) == low)
                for (size_t i = s.header + 1; i < s.end; ++i)
                    if (doc.lines[i].kind == Kind::Key && Lower(doc.lines[i].name) == lowKey)
                        remove.push_back(i);
        if (remove.empty())
            return TRUE;
        for (auto it = remove.rbegin(); it != remove.rend(); ++it)
            doc.lines.erase(doc.lines.begin() + static_cast<long>(*it));
        return Save(path, doc) ? TRUE : FALSE;
    }

    // Line breaks in a value would turn its rest into lines of their own; they become blanks.
    std::string value = lpString;
    for (char& c : value)
        if (c == '\n' || c == '\r')
            c = ' ';
    const Section* sec = doc.Find(section);
    if (sec) {
        auto it = sec->keys.find(lowKey);
        if (it != sec->keys.end()) {
            Line& l = doc.lines[it->second];
            std::string text = l.name + "=" + value;
            if (cached && l.text == text)
                return TRUE;
            l = Doc::ParseLine(text);
        } else {
            // After the section's last non-empty line.
            size_t at = sec->end;
            while (at > sec->header + 1 && Trim(doc.lines[at - 1].text).empty())
                --at;
            doc.lines.insert(doc.lines.begin() + static_cast<long>(at), Doc::ParseLine(key + "=" + value));
        }
    } else {
        if (!doc.lines.empty() && !Trim(doc.lines.back().text).empty())
            doc.lines.push_back(Doc::ParseLine(""));
        doc.lines.push_back(Doc::ParseLine("[" + section + "]"));
        doc.lines.push_back(Doc::ParseLine(key + "=" + value));
    }
    return Save(path, doc) ? TRUE : FALSE;
}

DWORD GetPrivateProfileSectionA(LPCSTR lpAppName, LPSTR lpReturnedString, DWORD nSize, LPCSTR lpFileName) {
    if (!lpReturnedString || nSize == 0)
        return 0;
    std::vector<std::string> entries;
    if (lpAppName && lpFileName && *lpFileName) {
        std::lock_guard<std::mutex> lock(ProfileMutex());
        Doc* doc = Load(lpFileName);
        const Section* sec = doc ? doc->Find(lpAppName) : nullptr;
        if (sec)
            for (size_t i = sec->header + 1; i < sec->end; ++i)
                if (doc->lines[i].kind == Kind::Key)
                    entries.push_back(doc->lines[i].name + "=" + Doc::ValueOf(doc->lines[i]));
    }
    return CopyList(entries, lpReturnedString, nSize);
}

DWORD GetPrivateProfileSectionNamesA(LPSTR lpszReturnBuffer, DWORD nSize, LPCSTR lpFileName) {
    return GetPrivateProfileStringA(nullptr, nullptr, nullptr, lpszReturnBuffer, nSize, lpFileName);
}
