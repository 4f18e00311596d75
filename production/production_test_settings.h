#pragma once
// CProductionTest_settings: the limit folder of the production test, the fixed list of its tests (file,
// label, unit and axis of every test type), the active flag of each test and their registry store.
#include "platform/base/cstring.h"
#include "platform/framework/object.h"

class CProductionTest_settings : public CObject {
public:
    enum { kMaxTests = 25, kTestCount = 13 };

    CProductionTest_settings();
    ~CProductionTest_settings() override = default;

    // The file name of a test type; "" for 0 and for unknown types.
    static CString GetLimitFileName(int type);
    static CString GetLabel(int type);
    // "lim:" and the label; an empty label stays empty.
    static CString GetOverlayName(int type);
    // 0 level curves in dB, 1 percentage curves, 2 tables that are no level curves.
    static int GetValueKind(int type);
    static int HasFrequencyAxis(int type);
    // "<frequency> [Hz]" in the user-interface language for a type with a frequency axis, else "".
    static CString GetXAxisLabel(int type);
    static CString GetUnit(int type);

    // The limit folder, "/" and the type's file name.
    CString GetLimitFilePath(int type) const;
    CString GetIniPath() const;

    // The flag of the list position holding the type; -1 when none holds it.
    int IsActive(int type) const;
    // Stores the flag at the position holding the type and returns the position; -1 stores nothing.
    int SetActive(int type, int flag);
    void SetAllActive(int flag);

    // Reads every flag (a missing value keeps the flag) and the folder (a missing value keeps the folder).
    void LoadFromRegistry();
    void SaveToRegistry() const;
    // The folder part of LoadFromRegistry's work is done there with the flags.
    void loadFolder() { LoadFromRegistry(); }

    CString m_strLimitFolder;
    int m_nCount = kTestCount;
    int m_nTestTypes[kMaxTests];
    int m_nActive[kMaxTests];
};
