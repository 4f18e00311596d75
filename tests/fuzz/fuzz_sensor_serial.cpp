// Any bytes as the USB serial string of a sensor: the accelerometer and second-unit decoders must read
// it without indexing past it, and give the values of their rules.
#include <cmath>
#include <cstdint>
#include <string>

#include "audio/sensor_serial.h"
#include "platform/base/cstring.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A serial string holds no zero byte; cut at the first as the device's descriptor would end there.
    std::string text(reinterpret_cast<const char*>(data), size);
    text = text.substr(0, text.find('\0'));
    const CString s(text.c_str());
    CAccelerometerSerial a;
    if (DecodeAccelerometerSerial(s, a) == 1) {
        if (text.size() <= 12 || (a.format != 0 && a.format != 1))
            __builtin_trap();
    }
    int serial = -1;
    double sensitivity = -1.0;
    const int read = DecodeSlaveSerial(s, serial, sensitivity);
    if (!std::isfinite(sensitivity) || (!read && (serial != 0 || sensitivity != 50.0)))
        __builtin_trap();
    return 0;
}
