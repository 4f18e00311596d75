#include "room/reverb_results.h"

#include <algorithm>

#include "common/ini_writer.h"
#include "platform/system/profile.h"

void CReverb_results::Clear() {
    RT60 = T20 = T30 = EDT = C50 = C80 = D50 = D80 = C30 = centreTime = -1.0;
    STI = STIPA = RASTI = -1.0;
    reserve = nonlinearity = intercept = 0.0;
    occupied = octaveBands = thirdOctaveBands = 0;
    for (float* a : {octFcenter, octRT60, octNonlinearity, octIntercept, octEDT, octT20, octT30})
        std::fill(a, a + kOctaveCapacity, 0.0f);
    for (float* a : {oct3Fcenter, oct3RT60, oct3EDT, oct3T20, oct3T30, oct3RT60Occupied, oct3Nonlinearity,
                     oct3Intercept, oct3C50, oct3D80})
        std::fill(a, a + kThirdOctaveCapacity, 0.0f);
}

CString CReverb_results::GetFileName(int channel) {
    CString name;
    name.Format("reverb_CH%i.rt60", channel + 1);
    return name;
}

void CReverb_results::Save(CString path, CString section) const {
    ProfileWriteBatch batch;
    CIniWriter ini(path);
    const char* s = section;
    ini.WriteDouble(s, "T20", T20);
    ini.WriteDouble(s, "T30", T30);
    ini.WriteDouble(s, "EDT", EDT);
    ini.WriteDouble(s, "C50", C50);
    ini.WriteDouble(s, "D50", D50);
    ini.WriteDouble(s, "C80", C80);
    ini.WriteDouble(s, "D80", D80);
    ini.WriteDouble(s, "STI", STI);
    ini.WriteDouble(s, "RASTI", RASTI);
    ini.WriteDouble(s, "STIPA", STIPA);
    // A count beyond the arrays (set by a caller) never makes the writer read past them.
    const int octaves = std::clamp(octaveBands, 0, kOctaveCapacity);
    const int thirds = std::clamp(thirdOctaveBands, 0, kThirdOctaveCapacity);
    ini.WriteInt(s, "Octave bands", octaves);
    ini.WriteInt(s, "Octave3 bands", thirds);
    ini.WriteFloats(s, "Octave fcenter", octFcenter, octaves);
    ini.WriteFloats(s, "Octave3 fcenter", oct3Fcenter, thirds);
    ini.WriteFloats(s, "Octave EDT", octEDT, octaves);
    ini.WriteFloats(s, "Octave3 EDT", oct3EDT, thirds);
    ini.WriteFloats(s, "Octave T20", octT20, octaves);
    ini.WriteFloats(s, "Octave3 T20", oct3T20, thirds);
    ini.WriteFloats(s, "Octave T30", octT30, octaves);
    ini.WriteFloats(s, "Octave3 T30", oct3T30, thirds);
}
