#include "audio/input_device.h"

namespace {

const char* DTModel(int type) {
    switch (type) {
    case 13:
        return "DT9837A";
    case 19:
        return "DT9847";
    case 22:
        return "DT9857";
    default:
        return nullptr;
    }
}

} // namespace

int CInputDevice::isDTdevice(const CDeviceName& device) {
    return DTModel(device.deviceType) ? 1 : 0;
}

CString CInputDevice::getDTconfigFile(const CDeviceName& device) {
    const char* model = DTModel(device.deviceType);
    return model ? CString(model) + ".cfg" : CString();
}

CString CInputDevice::getDTdeviceName(const CDeviceName& device) {
    const char* model = DTModel(device.deviceType);
    return model ? CString(model) : CString();
}
