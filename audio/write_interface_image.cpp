#include "audio/write_interface_image.h"

#include "audio/hid_device.h"

int WriteInterfaceImage(int vid, int pid, const CString& imagePath) {
    CHIDDevice device;
    device.m_nVID = vid;
    device.m_nPID = pid;
    int result = device.writeImageFile(imagePath);
    device.closeHandles();
    return result;
}
