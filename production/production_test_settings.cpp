/*
 * Describes the production test's limit types from one table and keeps a list of tests with their
 * active flags. The static getters look a type number up through TypeOf, while IsActive and
 * SetActive search the list for it, so a list position and a type are different numbers.
 * LoadFromRegistry and SaveToRegistry keep the flags under the types' labels, next to the limit
 * folder, in the current user's registry.
 */
#include "production/production_test_settings.h"

#include "common/registry_values.h"
#include "platform/base/maker_name.h"
#include "texts/lang_string.h"

namespace {

const char kRegistryKey[] = "SOFTWARE\\" QVX_MAKER_NAME "\\Vexmora\\Production Test";

struct TestType {
    const char* label;
    const char* file;
    const char* unit;
    int frequencyAxis;
    int valueKind;
};

// The index is the type number, so the order matters: 1 is THD, 13 is Settling time, and row 0 is
// blank. The constructor lists types 1 to kTestCount, so a new row is listed only when that
// constant grows too.
const TestType kTypes[] = {
    {"", "", "", 0, 0},
    {"THD", "THD.lim", "%", 1, 1},
    {"THDN", "THDN.lim", "%", 1, 1},
    {"Sensitivity", "sensitivity.lim", "dB", 1, 0},
    {"Freq. resp. low", "frequency_response_lower.lim", "dB", 1, 0},
    {"Freq. resp. high", "frequency_response_upper.lim", "dB", 1, 0},
    {"Freq. resp. MLS low", "frequency_response_MLS_lower.lim", "dB", 1, 0},
    {"Freq. resp. MLS high", "frequency_response_MLS_upper.lim", "dB", 1, 0},
    {"Freq. resp. ref", "frequency_response_reference.lim", "dB", 1, 0},
    {"polarity", "polarity.lim", "", 0, 2},
    {"Balance", "balance.lim", "dB", 0, 0},
    {"Routing", "LR_routing.lim", "", 0, 2},
    {"FFT size", "FFTsizes.lim", "dB", 1, 2},
    {"Settling time", "Settlingtimes.lim", "ms", 1, 2},
};
const int kTypeCount = static_cast<int>(sizeof kTypes / sizeof kTypes[0]);
// Types above the table: no label or file, a level curve over frequency.
const TestType kOther = {"", "", "dB", 1, 0};

// Negative numbers also reach kOther; GetLimitFileName and GetLabel turn them away before asking
// here.
const TestType& TypeOf(int type) {
    if (type >= 0 && type < kTypeCount)
        return kTypes[type];
    return kOther;
}

// RegCreateKeyEx creates the key when it is absent, so a first load finds an empty key and the
// present values stay. The caller closes the key.
HKEY OpenKey() {
    HKEY key = nullptr;
    if (RegCreateKeyEx(HKEY_CURRENT_USER, kRegistryKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                       nullptr, &key, nullptr) != ERROR_SUCCESS)
        return nullptr;
    return key;
}

} // namespace

CProductionTest_settings::CProductionTest_settings() {
    for (int i = 0; i < kMaxTests; ++i) {
        // Positions 0 to 12 hold types 1 to 13; positions 13 to 24 hold -1, which is no type.
        m_nTestTypes[i] = i < kTestCount ? i + 1 : -1;
        m_nActive[i] = 1;
    }
}

CString CProductionTest_settings::GetLimitFileName(int type) {
    if (type < 0)
        return "";
    return TypeOf(type).file;
}

CString CProductionTest_settings::GetLabel(int type) {
    if (type < 0)
        return "";
    return TypeOf(type).label;
}

CString CProductionTest_settings::GetOverlayName(int type) {
    CString label = GetLabel(type);
    if (label.IsEmpty())
        return "";
    return "lim:" + label;
}

int CProductionTest_settings::GetValueKind(int type) {
    return TypeOf(type).valueKind;
}

int CProductionTest_settings::HasFrequencyAxis(int type) {
    return TypeOf(type).frequencyAxis;
}

CString CProductionTest_settings::GetXAxisLabel(int type) {
    if (!HasFrequencyAxis(type))
        return "";
    CString text;
    text.Format("%s [Hz]", GetLangString(1000030).GetString());
    return text;
}

CString CProductionTest_settings::GetUnit(int type) {
    return TypeOf(type).unit;
}

CString CProductionTest_settings::GetLimitFilePath(int type) const {
    return m_strLimitFolder + "/" + GetLimitFileName(type);
}

CString CProductionTest_settings::GetIniPath() const {
    return m_strLimitFolder + "/ProductionTest.ini";
}

int CProductionTest_settings::IsActive(int type) const {
    // m_nCount is a public field, so the array size bounds the search as well.
    for (int i = 0; i < m_nCount && i < kMaxTests; ++i)
        if (m_nTestTypes[i] == type)
            return m_nActive[i];
    // -1 is nonzero, so a plain truth test would take a missing type for an active one.
    return -1;
}

int CProductionTest_settings::SetActive(int type, int flag) {
    for (int i = 0; i < m_nCount && i < kMaxTests; ++i)
        if (m_nTestTypes[i] == type) {
            m_nActive[i] = flag;
            return i;
        }
    return -1;
}

void CProductionTest_settings::SetAllActive(int flag) {
    // Covers all 25 positions, also those past m_nCount.
    for (int& active : m_nActive)
        active = flag;
}

void CProductionTest_settings::LoadFromRegistry() {
    HKEY key = OpenKey();
    if (!key)
        return;
    for (int i = 0; i < m_nCount && i < kMaxTests; ++i) {
        DWORD flag = static_cast<DWORD>(m_nActive[i]);
        // The label is the value's name in the registry: after a label changes in kTypes, the flag
        // saved under the old one is no longer found.
        RegReadDword(key, GetLabel(m_nTestTypes[i]), &flag, flag);
        SetActive(m_nTestTypes[i], static_cast<int>(flag));
    }
    CString folder;
    RegReadCString(key, "config path", &folder, m_strLimitFolder);
    m_strLimitFolder = folder;
    RegCloseKey(key);
}

void CProductionTest_settings::SaveToRegistry() const {
    HKEY key = OpenKey();
    if (!key)
        return;
    for (int i = 0; i < m_nCount && i < kMaxTests; ++i)
        RegWriteDword(key, GetLabel(m_nTestTypes[i]), static_cast<DWORD>(m_nActive[i]));
    RegWriteString(key, "config path", m_strLimitFolder);
    RegCloseKey(key);
}
