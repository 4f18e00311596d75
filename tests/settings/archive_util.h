#pragma once
// Storing records into bytes and loading them back.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/framework/archive.h"

using Bytes = std::vector<BYTE>;

inline Bytes StoreBytes(const std::function<void(CArchive&)>& f) {
    CMemFile mem;
    {
        CArchive ar(&mem, CArchive::store);
        f(ar);
        ar.Close();
    }
    return mem.GetData();
}

// Loads from the bytes; true when the load ran through, false when it raised the archive exception.
inline bool LoadBytes(const Bytes& bytes, const std::function<void(CArchive&)>& f) {
    CMemFile mem(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&mem, CArchive::load);
    try {
        f(ar);
    } catch (CArchiveException* e) {
        e->Delete();
        return false;
    }
    return true;
}

// Stores the record, loads the bytes into a fresh one and stores that again: both byte strings must match.
template <class T> Bytes ExpectRoundTrip(T& record) {
    Bytes first = StoreBytes([&](CArchive& ar) { record.Serialize(ar); });
    T loaded;
    EXPECT_TRUE(LoadBytes(first, [&](CArchive& ar) { loaded.Serialize(ar); }));
    Bytes second = StoreBytes([&](CArchive& ar) { loaded.Serialize(ar); });
    EXPECT_EQ(first, second);
    return first;
}

inline Bytes Le32(uint32_t v) {
    return {static_cast<BYTE>(v), static_cast<BYTE>(v >> 8), static_cast<BYTE>(v >> 16),
            static_cast<BYTE>(v >> 24)};
}
