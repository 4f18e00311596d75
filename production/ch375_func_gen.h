#pragma once
// CCH375FuncGen: the function generator behind a CH375 USB interface chip. Each setting goes to the
// instrument as one ASCII line through the chip maker's library, which is loaded from the program folder
// when it is there; without it the commands are built but nothing is sent and nothing waits.
#include "platform/base/cstring.h"
#include "platform/base/win_types.h"
#include "production/ext_func_gen.h"

class CCH375FuncGen : public CExtFuncGen {
public:
    // The library's entry points (the device index first).
    typedef void* (*OpenDeviceProc)(unsigned index);
    typedef void (*CloseDeviceProc)(unsigned index);
    typedef int (*ResetDeviceProc)(unsigned index);
    typedef int (*WriteDataProc)(unsigned index, void* buffer, unsigned* count);
    typedef int (*ReadDataProc)(unsigned index, void* buffer, unsigned* count);

    static constexpr int kBufferSize = 256;
    // The longest command: the text, its line feed and a zero byte fill the buffer.
    static constexpr int kMaxCommandLength = kBufferSize - 2;
    static constexpr DWORD kResetWaitMs = 500;
    static constexpr DWORD kWriteWaitMs = 1000;

    CCH375FuncGen();
    ~CCH375FuncGen() override;

    int Open();
    int Close();
    // The result of the last library call made, or -1 when none was made (and for a text too long for
    // the buffer, which is not sent).
    int SendCommand(const CString& text);

    int SetFrequency(double hz) override;
    int SetAmplitudeRMS(double volts) override;
    int SetLocal() override;
    int SetSine() override;
    int SetSquare() override;
    int SetTriangle() override;

    // The chip library's path: the program folder and "CH375DLL.DLL" under this system's library name.
    static CString LibraryPath();
    // The program folder the library is looked for in, and the pause between the steps of a command;
    // tests replace them.
    static CString (*s_pfnProgramFolder)();
    static void (*s_pfnWait)(DWORD ms);

    CString m_strPrefix;
    int m_bOpen = 0;
    unsigned m_nDeviceIndex = 0;
    WriteDataProc m_pWriteData = nullptr;
    ReadDataProc m_pReadData = nullptr;
    ResetDeviceProc m_pResetDevice = nullptr;
    OpenDeviceProc m_pOpenDevice = nullptr;
    CloseDeviceProc m_pCloseDevice = nullptr;

private:
    // Opens the device when closed, then sends the text; always 0.
    int Command(const CString& text);
};
