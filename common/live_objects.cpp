#include "common/live_objects.h"

#include <mutex>
#include <unordered_map>

namespace {

struct Registry {
    std::mutex mutex;
    std::unordered_map<const void*, int> counts; // an address may be registered by nested owners
};

Registry& Live() {
    static Registry* r = new Registry;
    return *r;
}

} // namespace

void RegisterLiveObject(const void* object) {
    if (!object)
        return;
    Registry& r = Live();
    std::lock_guard<std::mutex> lock(r.mutex);
    ++r.counts[object];
}

void UnregisterLiveObject(const void* object) {
    Registry& r = Live();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto it = r.counts.find(object);
    if (it != r.counts.end() && --it->second <= 0)
        r.counts.erase(it);
}

int IsLiveObject(const void* object) {
    if (!object)
        return 0;
    Registry& r = Live();
    std::lock_guard<std::mutex> lock(r.mutex);
    return r.counts.count(object) ? 1 : 0;
}

int IsValidObject(const CObject* object) {
    return IsLiveObject(object);
}
