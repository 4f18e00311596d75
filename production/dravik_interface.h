#pragma once
// CDravikInterface: one digital line of the station's I/O card. An output line is written either by
// running the separate I/O program (its path, then device, port, line, bit and, for a pulse, the
// duration as arguments), or through the built-in interface, which records the call and touches no
// hardware. An input line always uses the built-in input.
#include "platform/base/cstring.h"
#include "production/nidevice_control_input.h"
#include "production/nidevice_control_output.h"

class CDravikInterface {
public:
    static constexpr const char* kRegistryKey = "SOFTWARE\\Quorvex\\Dravik";
    static constexpr const char* kRegistryInputKey = "SOFTWARE\\Quorvex\\Dravik\\Input";

    CDravikInterface();
    CDravikInterface(const CDravikInterface&) = delete;
    CDravikInterface& operator=(const CDravikInterface&) = delete;

    int PortSetBit();
    int PortSetPulse();
    void LoadRegistry();
    bool ProgramExists() const;
    // Device ID (raised to 1 when below), program file name and program path of the template.
    void CopyFrom(const CDravikInterface& other);
    void OpenOutput();
    void CloseOutput();
    void OpenInput();
    void CloseInput();

    int m_nDeviceID = 1;
    int m_nPort = 0;
    int m_nLine = 0;
    int m_bOutputDisabled = 0;
    int m_nPulseDuration = 0;
    int m_nBitValue = 0;
    CString m_strProgramFile = "Dravik.exe";
    CString m_strProgramPath;
    int m_bBuiltIn = 0;
    int m_bSimpleBuiltIn = 0;
    CNIdeviceControlOutput m_output;
    CNIdeviceControlInput m_input;

    // The registry's values for the program's output and the input line; only the device ID reaches
    // the live lines.
    int m_nRegDataOutput = 1;
    int m_nInputDeviceID = 1;
    int m_nInputLine = 0;
    int m_nInputPort = 0;
    int m_nInputPulseTimeout = 2000;
    int m_nInputPulseDuration = 300;

private:
    // Runs the program with the line's arguments, with the pulse duration when pulse is set.
    void RunProgram(bool pulse);
};
