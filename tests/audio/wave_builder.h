#pragma once
// Wave files built chunk by chunk for the tests, and a table of files the reader must refuse.
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

// Builds wave files chunk by chunk.
struct WaveBuilder {
    std::vector<unsigned char> b;
    WaveBuilder() { raw("RIFF\0\0\0\0WAVE", 12); }
    void raw(const void* p, size_t n) {
        const unsigned char* c = static_cast<const unsigned char*>(p);
        b.insert(b.end(), c, c + n);
    }
    void u16(uint16_t v) { raw(&v, 2); }
    void u32(uint32_t v) { raw(&v, 4); }
    void f64(double v) { raw(&v, 8); }
    void chunk(const char* id, const std::vector<unsigned char>& payload, int sizeField = -1) {
        raw(id, 4);
        u32(sizeField < 0 ? (uint32_t)payload.size() : (uint32_t)sizeField);
        raw(payload.data(), payload.size());
        if (payload.size() & 1)
            b.push_back(0);
    }
    static std::vector<unsigned char> fmt(int tag, int ch, uint32_t rate, int align, int bits) {
        WaveBuilder t;
        t.b.clear();
        t.u16((uint16_t)tag);
        t.u16((uint16_t)ch);
        t.u32(rate);
        t.u32(rate * align);
        t.u16((uint16_t)align);
        t.u16((uint16_t)bits);
        t.u16(0);
        return t.b;
    }
    static std::vector<unsigned char> doubles(std::initializer_list<double> v) {
        WaveBuilder t;
        t.b.clear();
        for (double d : v)
            t.f64(d);
        return t.b;
    }
    static std::vector<unsigned char> pcm16(std::initializer_list<int16_t> v) {
        WaveBuilder t;
        t.b.clear();
        for (int16_t s : v)
            t.raw(&s, 2);
        return t.b;
    }
    std::vector<unsigned char> done() {
        uint32_t riff = (uint32_t)b.size() - 8;
        std::memcpy(&b[4], &riff, 4);
        return b;
    }
};

struct BadWaveFile {
    const char* name;
    std::vector<unsigned char> bytes;
    const char* error; // a part of the reader's error text
};

inline std::vector<BadWaveFile> BadWaveFiles() {
    auto base = [](std::vector<unsigned char> fmt, std::vector<unsigned char> data) {
        WaveBuilder w;
        w.chunk("fmt ", fmt);
        w.chunk("data", data);
        return w.done();
    };
    std::vector<unsigned char> ok =
        base(WaveBuilder::fmt(1, 2, 8000, 4, 16), std::vector<unsigned char>(40, 1));
    std::vector<BadWaveFile> cases;
    cases.push_back({"empty", {}, "not a RIFF"});
    cases.push_back({"truncated header", std::vector<unsigned char>(ok.begin(), ok.begin() + 30), "fmt"});
    cases.push_back({"truncated data", std::vector<unsigned char>(ok.begin(), ok.end() - 5), "truncated"});
    {
        WaveBuilder w;
        w.chunk("data", std::vector<unsigned char>(8, 1));
        w.chunk("fmt ", WaveBuilder::fmt(1, 2, 8000, 4, 16));
        cases.push_back({"data before fmt", w.done(), "before the fmt"});
    }
    {
        WaveBuilder w;
        w.chunk("LIST", {1, 2});
        w.chunk("data", std::vector<unsigned char>(8, 1));
        cases.push_back({"no fmt", w.done(), "no fmt"});
    }
    {
        WaveBuilder w;
        w.chunk("fmt ", WaveBuilder::fmt(1, 2, 8000, 4, 16));
        cases.push_back({"no data", w.done(), "no data"});
    }
    {
        WaveBuilder w;
        w.chunk("fmt ", WaveBuilder::fmt(1, 2, 8000, 4, 16));
        w.chunk("data", std::vector<unsigned char>(8, 1), 0x7FFFFFF0);
        cases.push_back({"data size beyond file", w.done(), "beyond the end"});
    }
    {
        WaveBuilder w;
        w.chunk("fmt ", WaveBuilder::fmt(1, 2, 8000, 4, 16), 0x10000000);
        cases.push_back({"fmt size beyond file", w.done(), "fmt"});
    }
    cases.push_back({"zero channels", base(WaveBuilder::fmt(1, 0, 8000, 4, 16), {1, 2, 3, 4}), "0 channels"});
    cases.push_back(
        {"block align 0", base(WaveBuilder::fmt(1, 2, 8000, 0, 16), {1, 2, 3, 4}), "block align"});
    cases.push_back(
        {"align not per channel", base(WaveBuilder::fmt(1, 2, 8000, 3, 16), {1, 2, 3}), "block align"});
    cases.push_back({"rate 0", base(WaveBuilder::fmt(1, 2, 0, 4, 16), {1, 2, 3, 4}), "sample rate"});
    cases.push_back(
        {"rate absurd", base(WaveBuilder::fmt(1, 2, 0xFFFFFFFF, 4, 16), {1, 2, 3, 4}), "sample rate"});
    cases.push_back({"bits absurd", base(WaveBuilder::fmt(1, 1, 8000, 2, 999), {1, 2}), "bits"});
    cases.push_back({"width absurd",
                     base(WaveBuilder::fmt(1, 1, 8000, 4000, 16), std::vector<unsigned char>(4000)), "bits"});
    cases.push_back({"empty data", base(WaveBuilder::fmt(1, 2, 8000, 4, 16), {}), "empty data"});
    {
        std::vector<unsigned char> f = WaveBuilder::fmt(1, 2, 8000, 4, 16);
        f.resize(12);
        cases.push_back({"short fmt", base(f, {1, 2, 3, 4}), "too short"});
    }
    return cases;
}
