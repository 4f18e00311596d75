#include "room/room_report_steps.h"

#include <algorithm>
#include <cmath>

double CRoomReportSteps::NoiseTimeS(int averages, int fftSize, double fs) {
    return fs > 0 ? std::max(averages * 1.5 * fftSize / fs, 3.0) : 3.0;
}

double CRoomReportSteps::FirstChirpTimeS(int length, double fs) {
    return fs > 0 ? 1.5 * length / fs : 0.0;
}

double CRoomReportSteps::SecondChirpTimeS(int length, double fs) {
    return std::max(FirstChirpTimeS(length, fs), 3.0);
}

std::vector<double> CRoomReportSteps::BlockRms(const float* x, int count, int blockLength) {
    std::vector<double> blocks;
    if (!x || blockLength <= 0 || count < blockLength)
        return blocks;
    const int n = count / blockLength;
    blocks.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; i++) {
        double sum = 0.0;
        const float* p = x + static_cast<size_t>(i) * blockLength;
        for (int k = 0; k < blockLength; k++)
            sum += static_cast<double>(p[k]) * p[k];
        blocks[static_cast<size_t>(i)] = std::sqrt(sum) / n;
    }
    return blocks;
}

int CRoomReportSteps::DecayLength(const std::vector<double>& blocks, double fs, int length) {
    if (blocks.empty())
        return length;
    double running = blocks.back();
    for (int i = static_cast<int>(blocks.size()) - 2; i >= 0; i--) {
        const double b = blocks[static_cast<size_t>(i)];
        if (b > 2.0 * running)
            return i == 0 ? static_cast<int>(0.15 * fs) : static_cast<int>(i * 0.1 * fs);
        running = std::min(running, b);
    }
    return length;
}

double CRoomReportSteps::BlockSeconds(double windowMs) {
    return windowMs < 400.0 ? 0.05 : 0.1;
}

int CRoomReportSteps::WindowLength(const std::vector<double>& blocks, int blockLength, int length,
                                   double* snrDb, double* minimum, double* maximum) {
    double lo = 0.0, hi = 0.0;
    if (!blocks.empty()) {
        lo = *std::min_element(blocks.begin(), blocks.end());
        hi = *std::max_element(blocks.begin(), blocks.end());
    }
    if (minimum)
        *minimum = lo;
    if (maximum)
        *maximum = hi;
    if (snrDb)
        *snrDb = lo > 0 && hi > 0 ? 20.0 * std::log10(hi / lo) : 0.0;
    for (size_t i = 1; i < blocks.size(); i++)
        if (blocks[i] < 1.5 * lo)
            return i == 1 ? static_cast<int>(1.5 * blockLength) : static_cast<int>(i * 1.1 * blockLength);
    return length;
}

double CRoomReportSteps::WindowFromT15(double t15) {
    return std::max(0.85 * t15 * 1000.0, 100.0);
}

double CRoomReportSteps::LimitBySnr(double windowMs, double t15, double snrDb) {
    return std::max(std::min(windowMs, 1000.0 * t15 * snrDb), 50.0);
}
