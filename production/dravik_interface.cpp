/*
 * Sets a bit or sends a pulse on a digital output line, either through m_output or by starting a
 * separate program. Both methods choose in the same order: disabled output, open-use-close for a
 * single call, external program, and last the output that is already open. For that last way the
 * caller must have called OpenOutput with m_bBuiltIn set. LoadRegistry fills the device, port,
 * line and timing values that the other methods read.
 */
#include "production/dravik_interface.h"

#include "common/debug_printf.h"
#include "common/file_helpers.h"
#include "common/process_helpers.h"
#include "common/registry_values.h"
#include "platform/system/special_folders.h"

CDravikInterface::CDravikInterface() {
    // The path is put together once, here; a later change of m_strProgramFile does not alter it.
    m_strProgramPath = GetModuleFolder() + "/" + m_strProgramFile;
}

namespace {
CString Number(int value) {
    CString s;
    s.Format("%i", value);
    return s;
}

// A null key stands for a missing registry key and yields the default, so LoadRegistry needs no
// separate branch for it.
int ReadDword(HKEY key, const char* name, int defaultValue) {
    DWORD v = static_cast<DWORD>(defaultValue);
    if (key)
        RegReadDword(key, name, &v, static_cast<DWORD>(defaultValue));
    return static_cast<int>(v);
}
} // namespace

void CDravikInterface::RunProgram(bool pulse) {
    // An argument vector, never a command line: a program folder with a blank stays one argument.
    CStringArray args;
    args.Add(m_strProgramPath);
    args.Add(Number(m_nDeviceID));
    args.Add(Number(m_nPort));
    args.Add(Number(m_nLine));
    args.Add(Number(m_nBitValue));
    if (pulse)
        args.Add(Number(m_nPulseDuration));
    // Only the program's end matters; its exit code is not looked at.
    executeCommandLine(args, CString(), nullptr);
}

int CDravikInterface::PortSetBit() {
    DebugTrace("CDravikInterface::PortSetBit() D%i P%i L%i  Bit %i", m_nDeviceID, m_nPort, m_nLine,
               m_nBitValue);
    // Tested before the ways of output, so a disabled output neither opens the device nor starts
    // the program.
    if (m_bOutputDisabled) {
        DebugTrace("CDravikInterface::PortSetBit() Output disabled\n");
        return 0;
    }
    if (m_bSimpleBuiltIn) {
        DebugTrace("CDravikInterface::PortSetBit() using simple native Interface\n");
        // The method calls itself with the flags switched to native output. Clearing
        // m_bSimpleBuiltIn ends the recursion after one level, and m_bBuiltIn must be 1 because
        // OpenOutput and CloseOutput do nothing without it. Both flags are restored afterwards, so
        // the next call takes this way again.
        const int simple = m_bSimpleBuiltIn, builtIn = m_bBuiltIn;
        m_bSimpleBuiltIn = 0;
        m_bBuiltIn = 1;
        OpenOutput();
        PortSetBit();
        CloseOutput();
        m_bSimpleBuiltIn = simple;
        m_bBuiltIn = builtIn;
        DebugTrace("CDravikInterface::PortSetBit() using simple native Interface success\n");
    } else if (!m_bBuiltIn) {
        DebugTrace("CDravikInterface::PortSetBit() via exe\n");
        RunProgram(false);
        DebugTrace("CDravikInterface::PortSetBit() via exe success\n");
    } else {
        DebugTrace("CDravikInterface::PortSetBit() using native Interface\n");
        // Uses the device, port and line that OpenOutput copied; changes to the members since then
        // have no effect until it is opened again.
        m_output.PortSetBit(m_nBitValue);
        DebugTrace("CDravikInterface::PortSetBit() native success\n");
    }
    return 0;
}

int CDravikInterface::PortSetPulse() {
    DebugTrace("CDravikInterface::PortSetPulse() D%i P%i L%i  Bit %i  %i ms", m_nDeviceID, m_nPort, m_nLine,
               m_nBitValue, m_nPulseDuration);
    if (m_bOutputDisabled) {
        DebugTrace("CDravikInterface::PortSetPulse() Output disabled\n");
        return 0;
    }
    if (m_bSimpleBuiltIn) {
        DebugTrace("CDravikInterface::PortSetPulse() using simple native Interface\n");
        // Same switch of flags as in PortSetBit: the inner call finds the output open and takes
        // the native branch, and the device is closed again after the pulse.
        const int simple = m_bSimpleBuiltIn, builtIn = m_bBuiltIn;
        m_bSimpleBuiltIn = 0;
        m_bBuiltIn = 1;
        OpenOutput();
        PortSetPulse();
        CloseOutput();
        m_bSimpleBuiltIn = simple;
        m_bBuiltIn = builtIn;
        DebugTrace("CDravikInterface::PortSetPulse() using simple native Interface success\n");
    } else if (!m_bBuiltIn) {
        DebugTrace("CDravikInterface::PortSetPulse() via exe\n");
        RunProgram(true);
        DebugTrace("CDravikInterface::PortSetPulse() via exe success\n");
    } else {
        DebugTrace("CDravikInterface::PortSetPulse() using native Interface\n");
        m_output.portSetPulse(m_nBitValue, m_nPulseDuration);
        DebugTrace("CDravikInterface::PortSetPulse() native success\n");
    }
    return 0;
}

void CDravikInterface::LoadRegistry() {
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, kRegistryKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        key = nullptr;
    m_nDeviceID = ReadDword(key, "Device ID", 1);
    m_nLine = ReadDword(key, "Line ID", 6);
    m_nPort = ReadDword(key, "Port ID", 3);
    m_nRegDataOutput = ReadDword(key, "Data Output", 1);
    m_nPulseDuration = ReadDword(key, "Pulse Duration", 0);
    if (key)
        RegCloseKey(key);

    HKEY input = nullptr;
    // The input has a key of its own, and its values keep their defaults independently of the
    // output key.
    if (RegOpenKeyEx(HKEY_CURRENT_USER, kRegistryInputKey, 0, KEY_READ, &input) != ERROR_SUCCESS)
        input = nullptr;
    m_nInputDeviceID = ReadDword(input, "Device ID", 1);
    m_nInputLine = ReadDword(input, "Line ID", 0);
    m_nInputPort = ReadDword(input, "Port ID", 0);
    m_nInputPulseTimeout = ReadDword(input, "Pulse Timeout", 2000);
    m_nInputPulseDuration = ReadDword(input, "Pulse Duration", 300);
    if (input)
        RegCloseKey(input);
    // The timing is handed to m_input here and not in OpenInput, so a later change of these
    // members alone does not reach it.
    m_input.m_nMaxPulseLength = m_nInputPulseDuration;
    m_input.m_nPulseTimeout = m_nInputPulseTimeout;
}

bool CDravikInterface::ProgramExists() const {
    // Tests the same path that RunProgram starts.
    return PathExistsLong(m_strProgramPath);
}

void CDravikInterface::CopyFrom(const CDravikInterface& other) {
    // Device numbers below 1 are raised to 1, so 0 becomes 1 and 2 stays 2. Port, line, bit and
    // the mode flags of this object are left as they are.
    m_nDeviceID = other.m_nDeviceID < 1 ? 1 : other.m_nDeviceID;
    m_strProgramFile = other.m_strProgramFile;
    m_strProgramPath = other.m_strProgramPath;
}

void CDravikInterface::OpenOutput() {
    if (!m_bBuiltIn)
        return;
    // The settings must be in m_output before open is called.
    m_output.m_nDeviceID = m_nDeviceID;
    m_output.m_nPort = m_nPort;
    m_output.m_nLine = m_nLine;
    m_output.open();
}

void CDravikInterface::CloseOutput() {
    if (m_bBuiltIn)
        m_output.close();
}

void CDravikInterface::OpenInput() {
    if (!m_bBuiltIn)
        return;
    m_input.m_nDeviceID = m_nDeviceID;
    m_input.m_nPort = m_nPort;
    m_input.m_nLine = m_nLine;
    m_input.open();
}

void CDravikInterface::CloseInput() {
    if (m_bBuiltIn)
        m_input.close();
}
