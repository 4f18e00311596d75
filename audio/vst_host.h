#pragma once
// CVSTHost: up to ten VST 2 effect plug-ins in slots, run in series in place over blocks of planar float
// samples, and the dialog "Configure VST Plug-Ins" in which the user chooses each slot's plug-in file,
// switches slots on and off and opens a slot's parameter window.
#include <memory>

#include "audio/vst_plugin.h"
#include "platform/base/cstring.h"
#include "platform/framework/dialog.h"

class CButton;
class CFont;
class CStatic;

class CVSTHost : public CDialog {
public:
    static constexpr UINT IDD = 552;
    static constexpr int kSlots = 10;
    static constexpr int IDC_ALL_OFF = 618;
    static constexpr int IDC_LABEL = 5100;  // + slot
    static constexpr int IDC_BROWSE = 5400; // + slot
    static constexpr int IDC_EDIT = 5500;   // + slot
    static constexpr int IDC_ENABLE = 5600; // + slot

    CVSTHost();
    ~CVSTHost() override;
    CVSTHost(const CVSTHost&) = delete;
    CVSTHost& operator=(const CVSTHost&) = delete;

    // Copies the host's sample rate and block size into every slot and resumes it.
    void resumeAll();
    // Every slot in order 1 to 10 runs over channels planar channels of frames samples, stride apart;
    // callers pass the same block as input and output.
    void processAll(float* input, float* output, int stride, int frames, int channels);
    // 1 when any slot is enabled.
    int anyEnabled() const;
    void shutdownAll();

    // The dialog's actions on slot i (also what its controls do).
    void setSlotEnabled(int slot, int enabled);
    void allOff();
    int showSlotEditor(int slot);
    // Loads the file into the slot, resumes it and names it; the load's result.
    int loadSlot(int slot, const CString& path);
    CVSTPlugin& getSlot(int slot) { return m_plugins[slot]; }

    BOOL OnInitDialog() override;

    int m_nSlots = kSlots;
    CString m_labels[kSlots];
    double m_sampleRate = 44100.0;
    int m_blockSize = 0;
    int m_nFontHeight = 14;

protected:
    afx_msg void OnAllOff();
    afx_msg void OnEnable(UINT id);
    afx_msg void OnEdit(UINT id);
    afx_msg void OnBrowse(UINT id);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    void createControls();
    void setLabel(int slot, const CString& text);

    CVSTPlugin m_plugins[kSlots];
    std::unique_ptr<CFont> m_pFont;
    std::unique_ptr<CStatic> m_pLabel[kSlots];
    std::unique_ptr<CButton> m_pEnable[kSlots];
    std::unique_ptr<CButton> m_pEdit[kSlots];
    std::unique_ptr<CButton> m_pBrowse[kSlots];
};

// Registers the dialog's template (its constructor does too), for those that show every template.
void RegisterVSTHostTemplate();
