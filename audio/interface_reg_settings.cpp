#include "audio/interface_reg_settings.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "audio/dsound_device_list.h"
#include "common/registry_values.h"
#include "platform/system/registry.h"

namespace {

// The key opened (created when missing) with full access, closed when the object goes.
class OpenedKey {
public:
    explicit OpenedKey(const CString& path) {
        if (RegCreateKeyEx(HKEY_CURRENT_USER, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                           nullptr, &m_key, nullptr) != ERROR_SUCCESS)
            m_key = nullptr;
    }
    ~OpenedKey() {
        if (m_key)
            RegCloseKey(m_key);
    }
    OpenedKey(const OpenedKey&) = delete;
    OpenedKey& operator=(const OpenedKey&) = delete;
    HKEY get() const { return m_key; }

private:
    HKEY m_key = nullptr;
};

// The value's bytes when it has the type, else nothing.
bool QueryTyped(HKEY key, const char* name, DWORD wantedType, std::vector<BYTE>& data) {
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueEx(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != wantedType)
        return false;
    data.assign(size, 0);
    return RegQueryValueEx(key, name, nullptr, &type, data.data(), &size) == ERROR_SUCCESS &&
           type == wantedType && size <= data.size();
}

} // namespace

int CInterfaceRegSettings::readDword(const CString& name, int defaultValue) {
    OpenedKey key(m_strKey);
    std::vector<BYTE> data;
    if (!key.get() || !QueryTyped(key.get(), name, REG_DWORD, data) || data.size() < 4)
        return defaultValue;
    DWORD value = 0;
    RegReadDword(key.get(), name, &value, static_cast<DWORD>(defaultValue));
    return static_cast<int>(value);
}

void CInterfaceRegSettings::writeDword(const CString& name, int value) {
    OpenedKey key(m_strKey);
    if (key.get())
        RegWriteDword(key.get(), name, static_cast<DWORD>(value));
}

int CInterfaceRegSettings::getUserSerial() {
    return readDword(valueName("user serial"), 0);
}

void CInterfaceRegSettings::setUserSerial(int serial) {
    writeDword(valueName("user serial"), serial);
}

double CInterfaceRegSettings::getUserSensitivity(double defaultValue) {
    OpenedKey key(m_strKey);
    const CString name = valueName("user sensitivity");
    std::vector<BYTE> data;
    if (!key.get() || !QueryTyped(key.get(), name, REG_SZ, data))
        return defaultValue;
    double value = defaultValue;
    RegReadDouble(key.get(), name, &value, defaultValue);
    // A text that is no number reads as 0 through the conversion; it is no stored sensitivity.
    const char* bytes = reinterpret_cast<const char*>(data.data());
    const std::string text(bytes, strnlen(bytes, data.size()));
    char* end = nullptr;
    std::strtod(text.c_str(), &end);
    if (end == text.c_str() || !std::isfinite(value))
        return defaultValue;
    return value;
}

void CInterfaceRegSettings::setUserSensitivity(double value) {
    OpenedKey key(m_strKey);
    if (key.get())
        RegWriteDouble(key.get(), valueName("user sensitivity"), value);
}

int CInterfaceRegSettings::getNumberOfRanges(int defaultValue) {
    return readDword(valueName("number of ranges"), defaultValue);
}

void CInterfaceRegSettings::setNumberOfRanges(int value) {
    writeDword(valueName("number of ranges"), value);
}

void CInterfaceRegSettings::countUnits() {
    auto list = std::make_unique<CDSoundDeviceList>();
    list->scanDevices();
    m_nUnits = 0;
    m_nFirstFreeUnit = 0;
    bool freeFound = false;
    for (int u = 0; u < kUnits; ++u) {
        if (list->findDevice(kVendor, kFirstProduct + 256 * u, 0) >= 0) {
            ++m_nUnits;
        } else if (!freeFound) {
            m_nFirstFreeUnit = u;
            freeFound = true;
        }
    }
}
