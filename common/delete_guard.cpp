#include "common/delete_guard.h"

#include <cstdlib>
#include <mutex>
#include <vector>

#include "platform/system/config_home.h"
#include "platform/system/special_folders.h"

namespace fs = std::filesystem;

namespace {

std::mutex g_rootsLock;
std::vector<std::string> g_addedRoots;

fs::path HomeFolder() {
    CString home = GetHomeFolder();
    return home.IsEmpty() ? fs::path() : CanonicalPath(home.str());
}

bool IsProtectedRoot(const fs::path& root, const fs::path& home) {
    return root.empty() || root == root.root_path() || (!home.empty() && root == home);
}

std::vector<fs::path> OwnedRoots(const fs::path& home) {
    std::vector<std::string> raw;
    raw.push_back(GetSystemTempFolder().str());
    const char* test = std::getenv("QVX_TEST_TMP");
    if (test && *test)
        raw.push_back(test);
    raw.push_back(GetQvxConfigHome());
    {
        std::lock_guard<std::mutex> lock(g_rootsLock);
        raw.insert(raw.end(), g_addedRoots.begin(), g_addedRoots.end());
    }
    std::vector<fs::path> roots;
    for (const std::string& r : raw) {
        if (r.empty() || r[0] != '/')
            continue;
        fs::path c = CanonicalPath(r);
        if (!IsProtectedRoot(c, home))
            roots.push_back(c);
    }
    return roots;
}

} // namespace

fs::path CanonicalPath(const std::string& path) {
    std::error_code ec;
    fs::path p = fs::weakly_canonical(fs::absolute(fs::path(path), ec), ec);
    return ec ? fs::path() : p;
}

bool IsAtOrBelow(const fs::path& inner, const fs::path& outer, bool strictly) {
    auto i = inner.begin();
    for (auto o = outer.begin(); o != outer.end(); ++o, ++i) {
        if (o->empty())
            continue; // a trailing separator of outer
        if (i == inner.end() || *i != *o)
            return false;
    }
    return !strictly || i != inner.end();
}

bool IsHomeOrAbove(const fs::path& target) {
    if (target.empty() || target == target.root_path())
        return true;
    fs::path home = HomeFolder();
    return !home.empty() && IsAtOrBelow(home, target);
}

void AddOwnedRoot(const std::string& folder) {
    if (folder.empty())
        return;
    std::lock_guard<std::mutex> lock(g_rootsLock);
    g_addedRoots.push_back(folder);
}

bool IsDeleteAllowed(const fs::path& target) {
    if (IsHomeOrAbove(target))
        return false;
    fs::path home = HomeFolder();
    for (const fs::path& root : OwnedRoots(home))
        if (IsAtOrBelow(target, root, true))
            return true;
    return false;
}
