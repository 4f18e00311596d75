#pragma once
// The framework's opaque iteration position over a list: null ends the walk.
#include <cstddef>
#include <cstdint>
#include <vector>

struct __POSITION;
typedef __POSITION* POSITION;

namespace qvx {

template <class T> POSITION FirstPosition(const std::vector<T*>& items) {
    return items.empty() ? nullptr : reinterpret_cast<POSITION>(static_cast<uintptr_t>(1));
}

// The item at pos, advancing pos to the next one (null after the last).
template <class T> T* NextAt(const std::vector<T*>& items, POSITION& pos) {
    if (!pos)
        return nullptr;
    const size_t i = static_cast<size_t>(reinterpret_cast<uintptr_t>(pos)) - 1;
    if (i >= items.size()) {
        pos = nullptr;
        return nullptr;
    }
    pos = i + 1 < items.size() ? reinterpret_cast<POSITION>(static_cast<uintptr_t>(i + 2)) : nullptr;
    return items[i];
}

} // namespace qvx
