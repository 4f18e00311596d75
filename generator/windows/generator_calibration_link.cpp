#include "generator/windows/generator_calibration_link.h"

#include <atomic>

namespace {
std::atomic<CGeneratorCalibrationLink*> g_link{nullptr};
}

CGeneratorCalibrationLink* GetGeneratorCalibrationLink() {
    return g_link.load();
}

CGeneratorCalibrationLink* SetGeneratorCalibrationLink(CGeneratorCalibrationLink* link) {
    return g_link.exchange(link);
}
