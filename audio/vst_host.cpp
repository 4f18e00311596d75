/*
 * Chains ten plug-in slots over one block of audio and gives them a dialog whose slot controls are
 * created at run time. The slots, their label texts, the sample rate and the block size live in
 * the host object, not in the window, so they outlast a closed dialog. The control handlers turn a
 * control id into a slot index and call the same public methods that other code can call. Set
 * m_sampleRate and m_blockSize before resumeAll, which hands them to the slots; processAll then
 * runs the audio.
 */
#include "audio/vst_host.h"

#include <cstring>
#include <mutex>

#include "platform/framework/button.h"
#include "platform/framework/dialog_template.h"
#include "platform/framework/file_dialog.h"
#include "platform/framework/static_ctrl.h"
#include "platform/graphics/font.h"
#include "platform/system/message_box.h"

namespace {

constexpr const char* kNoPlugin = "no plug-in loaded";
// An effect name longer than this gives way to the file name in the slot's label.
constexpr size_t kLongestLabelName = 100;

// Rows of run-time controls, in client pixels.
constexpr int kRowTop = 25;
constexpr int kRowHeight = 15;
constexpr int kRowGap = 5;
constexpr int kLeft = 10;
constexpr int kGap = 10;
constexpr int kCheckWidth = 30;
constexpr int kButtonWidth = 55;
constexpr int kLabelWidth = 170;

void RegisterTemplate() {
    // The constructor and RegisterVSTHostTemplate both come here, so the flag keeps the template
    // from being registered more than once.
    static std::once_flag once;
    std::call_once(once, [] {
        using namespace dlg;
        DialogTemplate t;
        t.id = CVSTHost::IDD;
        t.caption = "Configure VST Plug-Ins";
        t.cx = 240;
        t.cy = 165;
        t.style = DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;
        t.items = {
            PushButton("All Off", CVSTHost::IDC_ALL_OFF, 7, 2, 50, 12),
            DefPushButton("OK", IDOK, 183, 146, 50, 14),
        };
        RegisterDialogTemplate(t);
    });
}

bool ValidSlot(int slot) {
    return slot >= 0 && slot < CVSTHost::kSlots;
}

} // namespace

BEGIN_MESSAGE_MAP(CVSTHost, CDialog)
ON_BN_CLICKED(CVSTHost::IDC_ALL_OFF, OnAllOff)
ON_BN_CLICKED_RANGE(CVSTHost::IDC_ENABLE, CVSTHost::IDC_ENABLE + CVSTHost::kSlots - 1, OnEnable)
ON_BN_CLICKED_RANGE(CVSTHost::IDC_EDIT, CVSTHost::IDC_EDIT + CVSTHost::kSlots - 1, OnEdit)
ON_BN_CLICKED_RANGE(CVSTHost::IDC_BROWSE, CVSTHost::IDC_BROWSE + CVSTHost::kSlots - 1, OnBrowse)
ON_WM_DESTROY()
END_MESSAGE_MAP()

CVSTHost::CVSTHost() : CDialog(IDD) {
    RegisterTemplate();
    for (CString& label : m_labels)
        label = kNoPlugin;
}

CVSTHost::~CVSTHost() {
    // The slots' parameter windows go before the dialog's own window.
    for (CVSTPlugin& plugin : m_plugins)
        plugin.unload();
}

void CVSTHost::resumeAll() {
    for (CVSTPlugin& plugin : m_plugins) {
        // A slot without a plug-in only stores the two values.
        plugin.resume(m_sampleRate, m_blockSize);
    }
}

// A slot hears the slot before it only because input and output are the same block: the pointers
// are not swapped between slots. A slot that is off or not ready leaves the block as it is, so the
// signal passes through. The channel count must be set before process, which reads it.
void CVSTHost::processAll(float* input, float* output, int stride, int frames, int channels) {
    for (CVSTPlugin& plugin : m_plugins) {
        plugin.m_nChannels = channels;
        plugin.process(input, output, stride, frames);
    }
}

int CVSTHost::anyEnabled() const {
    for (const CVSTPlugin& plugin : m_plugins)
        if (plugin.m_enabled)
            return 1;
    return 0;
}

// Nothing to do at the engine's end: the destructor unloads the slots.
void CVSTHost::shutdownAll() {}

// The text is kept in m_labels even when no window exists; createControls shows it when the dialog
// opens next.
void CVSTHost::setLabel(int slot, const CString& text) {
    m_labels[slot] = text;
    if (m_pLabel[slot] && m_pLabel[slot]->GetSafeHwnd())
        m_pLabel[slot]->SetWindowText(text);
}

void CVSTHost::setSlotEnabled(int slot, int enabled) {
    if (!ValidSlot(slot))
        return;
    CVSTPlugin& plugin = m_plugins[slot];
    plugin.m_enabled = enabled ? 1 : 0;
    // resume can switch the slot off again when the plug-in's channel counts are out of range, so
    // the check box below is set from m_enabled and not from the argument.
    plugin.resume(m_sampleRate, m_blockSize);
    if (m_pEnable[slot] && m_pEnable[slot]->GetSafeHwnd())
        m_pEnable[slot]->SetCheck(plugin.m_enabled ? BST_CHECKED : BST_UNCHECKED);
}

// Only the flags change: the plug-ins stay loaded, and process reads the flag at its next call.
void CVSTHost::allOff() {
    for (int i = 0; i < kSlots; ++i) {
        m_plugins[i].m_enabled = 0;
        if (m_pEnable[i] && m_pEnable[i]->GetSafeHwnd())
            m_pEnable[i]->SetCheck(BST_UNCHECKED);
    }
}

int CVSTHost::showSlotEditor(int slot) {
    return ValidSlot(slot) ? m_plugins[slot].showEditor() : -1;
}

int CVSTHost::loadSlot(int slot, const CString& path) {
    if (!ValidSlot(slot))
        return -1;
    CVSTPlugin& plugin = m_plugins[slot];
    plugin.m_strFolderPrefix = "";
    plugin.m_strFileName = path;
    const int result = plugin.load();
    // load also returns 0 for an empty file name without loading anything, so isLoaded is asked as
    // well. A failure code from load is passed on; 0 with nothing loaded becomes -1.
    if (result != 0 || !plugin.isLoaded()) {
        setLabel(slot, kNoPlugin);
        return result != 0 ? result : -1;
    }
    // This has to come before the name is read: load does not ask for the effect's name, resume
    // does. An empty name, like one that is too long, gives way to the path.
    plugin.resume(m_sampleRate, m_blockSize);
    const size_t length = std::strlen(plugin.m_effectName);
    setLabel(slot, length == 0 || length > kLongestLabelName ? path : CString(plugin.m_effectName));
    return 0;
}

void CVSTHost::createControls() {
    // The font is a member because the controls use it without owning it, so it must live as long
    // as they do.
    m_pFont = std::make_unique<CFont>();
    m_pFont->CreateFont(m_nFontHeight, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    for (int i = 0; i < kSlots; ++i) {
        // Rows are 15 + 5 = 20 pixels apart, so slot index 2 starts at 25 + 2 * 20 = 65.
        const int top = kRowTop + i * (kRowHeight + kRowGap);
        int x = kLeft;
        // Each call returns the next rectangle of the row and moves x past it, so the order of the
        // calls is the order on screen: check box 10 to 40, Edit 50 to 105, Browse 115 to 170,
        // label 180 to 350.
        auto next = [&](int width) {
            CRect r(x, top, x + width, top + kRowHeight);
            x += width + kGap;
            return r;
        };
        CString number;
        number.Format("%i", i + 1);
        m_pEnable[i] = std::make_unique<CButton>();
        m_pEnable[i]->Create(number, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, next(kCheckWidth),
                             this, IDC_ENABLE + i);
        m_pEdit[i] = std::make_unique<CButton>();
        m_pEdit[i]->Create("Edit", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, next(kButtonWidth),
                           this, IDC_EDIT + i);
        m_pBrowse[i] = std::make_unique<CButton>();
        m_pBrowse[i]->Create("Browse", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, next(kButtonWidth),
                             this, IDC_BROWSE + i);
        m_pLabel[i] = std::make_unique<CStatic>();
        m_pLabel[i]->Create(m_labels[i], WS_CHILD | WS_VISIBLE | SS_LEFT, next(kLabelWidth), this,
                            IDC_LABEL + i);
        for (CWnd* w : {static_cast<CWnd*>(m_pEnable[i].get()), static_cast<CWnd*>(m_pEdit[i].get()),
                        static_cast<CWnd*>(m_pBrowse[i].get()), static_cast<CWnd*>(m_pLabel[i].get())})
            w->SetFont(m_pFont.get());
        m_pEnable[i]->SetCheck(m_plugins[i].m_enabled ? BST_CHECKED : BST_UNCHECKED);
    }
}

BOOL CVSTHost::OnInitDialog() {
    CDialog::OnInitDialog();
    createControls();
    return TRUE;
}

// Dropping the control objects makes their pointers null, which setLabel, setSlotEnabled and
// allOff test before they touch a window. The plug-ins and label texts stay, and the next
// OnInitDialog builds the rows again from them.
void CVSTHost::OnDestroy() {
    for (int i = 0; i < kSlots; ++i) {
        m_pEnable[i].reset();
        m_pEdit[i].reset();
        m_pBrowse[i].reset();
        m_pLabel[i].reset();
    }
    CDialog::OnDestroy();
}

void CVSTHost::OnAllOff() {
    allOff();
}

void CVSTHost::OnEnable(UINT id) {
    const int slot = static_cast<int>(id) - IDC_ENABLE;
    // An automatic check box has already toggled when its click arrives, so GetCheck gives the new
    // state. Id 5603, for example, is slot index 3.
    if (ValidSlot(slot) && m_pEnable[slot])
        setSlotEnabled(slot, m_pEnable[slot]->GetCheck() == BST_CHECKED);
}

void CVSTHost::OnEdit(UINT id) {
    showSlotEditor(static_cast<int>(id) - IDC_EDIT);
}

void CVSTHost::OnBrowse(UINT id) {
    const int slot = static_cast<int>(id) - IDC_BROWSE;
    if (!ValidSlot(slot))
        return;
    CFileDialog dlg(TRUE, ".so", nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, "VST plugins (*.so) | *.so||",
                    this);
    // Cancelling leaves the slot's present plug-in loaded.
    if (dlg.DoModal() != IDOK)
        return;
    loadSlot(slot, dlg.GetPathName());
}

void RegisterVSTHostTemplate() {
    RegisterTemplate();
}
