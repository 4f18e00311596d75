#pragma once
// CWindow_settings: where a window was and how it was shown, so that it can be put back.
#include <cstdint>

#include "platform/base/cstring.h"
#include "platform/base/win_types.h"
#include "platform/framework/object.h"

class CArchive;

class CWindow_settings : public CObject {
    DECLARE_SERIAL(CWindow_settings)
public:
    CWindow_settings() = default;
    CWindow_settings(const CWindow_settings& o) : CObject() { copyFrom(o); }
    CWindow_settings& operator=(const CWindow_settings& o) {
        copyFrom(o);
        return *this;
    }
    void copyFrom(const CWindow_settings& o);

    // Everything but the placement back to the defaults.
    void reset();
    // Reads placement, rectangle and style of the window when it exists (valid 1), else valid 0.
    void capture(HWND hWnd);
    // Applies the placement and shows the window as captured, when the record may be applied.
    void restore(HWND hWnd);

    // 84 bytes: the placement as eleven 32-bit fields, the rectangle, four reserved int32, uint32 style,
    // int32 hidden. Storing captures the kept window first; loading sets restorable. A load that fails
    // leaves the record as it was.
    void Serialize(CArchive& ar) override;
    void writeIni(const CString& path, const CString& section) const;
    // Sets restorable, reads the keys (current values as defaults), clears restorable for "Valid" 0.
    void readIni(const CString& path, const CString& section);

    static constexpr int kRecordSize = 84;

    WINDOWPLACEMENT placement = {sizeof(WINDOWPLACEMENT), 0, 0, {0, 0}, {0, 0}, {0, 0, 0, 0}};
    RECT rect = {0, 0, 0, 0};
    int32_t reserved[4] = {0, 0, 0, 0};
    uint32_t style = 0;
    int32_t hidden = 1;
    int32_t restorable = 0;
    int32_t valid = 0;
    HWND window = nullptr;
};
