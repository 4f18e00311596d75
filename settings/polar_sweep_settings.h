#pragma once
// CPolar_sweep_settings: the set-up of a directivity run on a turntable; CPolar_sweep_results: the
// levels measured at every angle, with the directivity file (".plr") and the text table.
#include <cstdint>
#include <vector>

#include "platform/base/cstring.h"
#include "platform/framework/object.h"

class CPolar_sweep_settings : public CObject {
    DECLARE_SERIAL(CPolar_sweep_settings)
public:
    CPolar_sweep_settings() = default;
    CPolar_sweep_settings(const CPolar_sweep_settings& o) : CObject() { copyFrom(o); }
    CPolar_sweep_settings& operator=(const CPolar_sweep_settings& o) {
        copyFrom(o);
        return *this;
    }
    void copyFrom(const CPolar_sweep_settings& o);
    // offsetAngle + startAngle + n * stepSize, the step negated when the start lies above the stop.
    double getAngle(int n) const;

    double stepDuration = 1000.0; // ms
    double offsetAngle = 0.0;
    double startAngle = 0.0;
    double stepSize = 10.0;
    double stopAngle = 90.0;
    int32_t device = 1; // 0 manual, 1 turntable
};

class CPolar_sweep_results : public CObject {
    DECLARE_SERIAL(CPolar_sweep_results)
public:
    CPolar_sweep_results() = default;
    ~CPolar_sweep_results() override { release(); }
    CPolar_sweep_results(const CPolar_sweep_results&) = delete;
    CPolar_sweep_results& operator=(const CPolar_sweep_results&) = delete;

    // `angles` rows of `channels` x `bins` values (cleared); false, and no rows, for sizes that are
    // negative or beyond kMaxAngles or kMaxValues.
    bool allocate();
    // Frees the rows; angles and bins become 0. Nothing happens when there are no rows.
    void release();
    bool hasRows() const { return !rows.empty(); }
    // Row `angle`, channel `channel`, at the bin of plotFrequency; 0 outside the rows.
    float getValue(int angle, int channel) const;

    // 0 when done, -1 when the file cannot be written.
    int writeFile(const CString& path) const;
    // 0 when done; -1 when the file cannot be opened, is short, or holds sizes its length cannot carry.
    // A file that is refused leaves the results as they were.
    int readFile(const CString& path);
    // "polar_data.log": a row of angles, then per bin its frequency and channel 0's value at each angle.
    int writeText(const CString& path) const;

    static constexpr uint32_t kHeaderLength = 1024;
    static constexpr uint32_t kHeaderFixedPart = 116;
    // Ceilings of one set of results: angle rows (a row table costs memory even when its rows are
    // empty), and angles x channels x bins (1 GiB of floats).
    static constexpr int32_t kMaxAngles = 65536;
    static constexpr uint64_t kMaxValues = 1ull << 28;

    CPolar_sweep_settings settings;
    int32_t resultWord = 0;
    double plotFrequency = 1000.0;
    double sampleRate = 0.0;
    int32_t channels = 0;
    int32_t fftSize = 0;
    int32_t angles = 0;
    int32_t bins = 0;
    // Levels in dB; within a row channel c's bins start at c * bins.
    std::vector<std::vector<float>> rows;
};
