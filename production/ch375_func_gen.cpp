/*
 * Drives a function generator by text commands sent through a library that is loaded at run time.
 * The setters format a line and pass it to Command, which opens the device if needed and hands the
 * line to SendCommand for the reset, the write and the pauses. Entry points that were not found
 * stay null and are tested before use, so the same path runs without the library.
 */
#include "production/ch375_func_gen.h"

#include <cstring>

#include "common/file_helpers.h"
#include "platform/system/clock.h"
#include "platform/system/dynamic_library.h"
#include "platform/system/special_folders.h"

CString (*CCH375FuncGen::s_pfnProgramFolder)() = &GetModuleFolder;
void (*CCH375FuncGen::s_pfnWait)(DWORD ms) = &Sleep;

CString CCH375FuncGen::LibraryPath() {
    return CString(PluginLibraryPath((s_pfnProgramFolder() + "/CH375DLL.DLL").GetString()).c_str());
}

CCH375FuncGen::CCH375FuncGen() : m_strPrefix("CHA") {
    const CString path = LibraryPath();
    if (!FileExistsLong(path))
        return;
    // The module stays loaded for the rest of the run.
    if (HMODULE module = LoadLibrary(path.GetString())) {
        m_pReadData = reinterpret_cast<ReadDataProc>(GetProcAddress(module, "CH375ReadData"));
        m_pWriteData = reinterpret_cast<WriteDataProc>(GetProcAddress(module, "CH375WriteData"));
        m_pResetDevice = reinterpret_cast<ResetDeviceProc>(GetProcAddress(module, "CH375ResetDevice"));
        m_pOpenDevice = reinterpret_cast<OpenDeviceProc>(GetProcAddress(module, "CH375OpenDevice"));
        m_pCloseDevice = reinterpret_cast<CloseDeviceProc>(GetProcAddress(module, "CH375CloseDevice"));
    }
    // The instrument's start-up settings, sent even when the library did not load (then nothing goes).
    SetSine();
    // With the reset and write entry points present, a command waits 500 + 1000 ms, so the five
    // sent here hold up the constructor for about 7.5 seconds.
    SetFrequency(17384.1);
    SetFrequency(2000.0);
    SetAmplitudeRMS(0.05);
    SetLocal();
}

CCH375FuncGen::~CCH375FuncGen() {
    if (m_bOpen == 1)
        Close();
}

int CCH375FuncGen::Open() {
    if (!m_pOpenDevice)
        return -1;
    m_pOpenDevice(m_nDeviceIndex);
    m_bOpen = 1;
    return 0;
}

int CCH375FuncGen::Close() {
    if (!m_pCloseDevice)
        return -1;
    m_pCloseDevice(m_nDeviceIndex);
    m_bOpen = 0;
    return 0;
}

int CCH375FuncGen::SendCommand(const CString& text) {
    const int length = text.GetLength();
    if (length > kMaxCommandLength)
        return -1;
    int result = -1;
    if (m_pResetDevice) {
        // This result survives only when there is no write function; otherwise the write below
        // replaces it.
        result = m_pResetDevice(m_nDeviceIndex);
        s_pfnWait(kResetWaitMs);
    }
    char buffer[kBufferSize];
    std::memset(buffer, ' ', sizeof buffer);
    std::memcpy(buffer, text.GetString(), static_cast<size_t>(length));
    buffer[length] = '\n';
    buffer[length + 1] = '\0';
    // The line feed is sent, the zero byte is not: "CHA SINE" has 8 characters and goes out as 9
    // bytes.
    unsigned count = static_cast<unsigned>(length) + 1;
    if (m_pWriteData) {
        result = m_pWriteData(m_nDeviceIndex, buffer, &count);
        s_pfnWait(kWriteWaitMs);
    }
    return result;
}

int CCH375FuncGen::Command(const CString& text) {
    // While the library is missing m_bOpen stays 0, so Open is tried again at each command and
    // returns -1.
    if (m_bOpen == 0)
        Open();
    SendCommand(text);
    return 0;
}

int CCH375FuncGen::SetFrequency(double hz) {
    CString text;
    // 2000 gives "CHA FREQ 2.000000kHz", while exactly 1000 still goes out in Hz.
    if (hz > 1000.0)
        text.Format("%s FREQ %fkHz", m_strPrefix.GetString(), hz / 1000.0);
    else
        text.Format("%s FREQ %fHz", m_strPrefix.GetString(), hz);
    return Command(text);
}

int CCH375FuncGen::SetAmplitudeRMS(double volts) {
    CString text;
    // 0.05 V is sent as "50.000000mV"; exactly 0.5 V is still written in millivolts.
    if (volts > 0.5)
        text.Format("%s AMPLRMS %fV ", m_strPrefix.GetString(), volts);
    else
        text.Format("%s AMPLRMS %fmV ", m_strPrefix.GetString(), volts * 1000.0);
    return Command(text);
}

int CCH375FuncGen::SetLocal() {
    return Command("LOCAL");
}

int CCH375FuncGen::SetSine() {
    return Command(m_strPrefix + " SINE");
}

int CCH375FuncGen::SetSquare() {
    return Command(m_strPrefix + " SQUAR");
}

int CCH375FuncGen::SetTriangle() {
    return Command(m_strPrefix + " TRIAN");
}
