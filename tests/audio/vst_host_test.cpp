// The effect host with the test effects (tests/audio/plugins/test_vst_effect.cpp) and a real VST 2 effect.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "audio/vst_host.h"
#include "audio/vst_param_dlg.h"
#include "platform/framework/button.h"
#include "platform/framework/headless_ui.h"
#include "platform/system/dynamic_library.h"
#include "platform/system/message_box.h"
#include "platform/system/messages.h"
#include "tests/audio/plugin_files.h"

namespace {

constexpr int kStride = 512;

// Two planar channels, stride kStride apart.
std::vector<float> Block(int frames) {
    std::vector<float> b(2 * kStride, 0.0f);
    for (int j = 0; j < frames; ++j) {
        b[j] = static_cast<float>(std::sin(0.01 * j));
        b[kStride + j] = static_cast<float>(0.5 * std::cos(0.02 * j));
    }
    return b;
}

template <typename Fn> Fn EffectEntry(const CVSTPlugin& plugin, const char* name) {
    return reinterpret_cast<Fn>(GetProcAddress(plugin.m_hLibrary, name));
}

std::string EffectLog(const CVSTPlugin& plugin) {
    auto log = EffectEntry<const char* (*)()>(plugin, "TestEffect_log");
    return log ? log() : "";
}

class VSTHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_host.m_sampleRate = 48000.0;
        m_host.m_blockSize = 256;
    }
    CVSTHost m_host;
};

} // namespace

TEST(VSTHostCallback, AnswersTheVersionOnly) {
    EXPECT_EQ(VSTHostCallback(nullptr, vst2::audioMasterVersion, 0, 0, nullptr, 0.0f), 2400);
    for (int32_t opcode : {0, 2, 6, 7, 42})
        EXPECT_EQ(VSTHostCallback(nullptr, opcode, 0, 0, nullptr, 0.0f), 0) << opcode;
}

TEST_F(VSTHostTest, EmptySlotsLeaveTheBlock) {
    EXPECT_EQ(m_host.m_nSlots, 10);
    for (const CString& label : m_host.m_labels)
        EXPECT_EQ(label, "no plug-in loaded");
    EXPECT_EQ(m_host.anyEnabled(), 0);
    m_host.resumeAll();
    std::vector<float> block = Block(256);
    const std::vector<float> before = block;
    m_host.processAll(block.data(), block.data(), kStride, 256, 2);
    EXPECT_EQ(block, before);
    EXPECT_EQ(m_host.showSlotEditor(0), -1);
}

TEST_F(VSTHostTest, TwoEffectsRunInSeriesInPlace) {
    ASSERT_EQ(m_host.loadSlot(0, BuiltPlugin("qvx_vst_half").c_str()), 0);
    ASSERT_EQ(m_host.loadSlot(1, BuiltPlugin("qvx_vst_double").c_str()), 0);
    EXPECT_EQ(m_host.m_labels[0], "Gain");
    EXPECT_STREQ(m_host.getSlot(1).m_vendorString, "Tests");
    EXPECT_STREQ(m_host.getSlot(1).m_productString, "Gain effect");
    EXPECT_EQ(m_host.getSlot(0).m_strLoadedPath, CString(BuiltPlugin("qvx_vst_half").c_str()));
    EXPECT_EQ(m_host.anyEnabled(), 0);
    m_host.setSlotEnabled(0, 1);
    m_host.setSlotEnabled(1, 1);
    EXPECT_EQ(m_host.anyEnabled(), 1);

    std::vector<float> block = Block(256);
    const std::vector<float> before = block;
    m_host.processAll(block.data(), block.data(), kStride, 256, 2);
    EXPECT_EQ(block, before); // x 0.5, then x 2

    // Only the first slot: the block is halved.
    m_host.setSlotEnabled(1, 0);
    m_host.processAll(block.data(), block.data(), kStride, 256, 2);
    for (int j = 0; j < 256; ++j) {
        EXPECT_EQ(block[j], before[j] * 0.5f);
        EXPECT_EQ(block[kStride + j], before[kStride + j] * 0.5f);
    }
    // effOpen at load; at each resume the rate, the block size, the names and effMainsChanged 1.
    const std::string log = EffectLog(m_host.getSlot(0));
    EXPECT_EQ(log.rfind("0 ", 0), 0u) << log;
    EXPECT_NE(log.find("10 (48000) 11 45 47 48 "), std::string::npos) << log;
    EXPECT_NE(log.find(" 12 "), std::string::npos) << log;
    EXPECT_EQ(EffectEntry<int32_t (*)()>(m_host.getSlot(0), "TestEffect_blockSize")(), 256);
}

TEST_F(VSTHostTest, ALibraryWithoutEntryPointLeavesTheSlotEmpty) {
    EXPECT_EQ(m_host.loadSlot(2, BuiltPlugin("qvx_vst_no_entry").c_str()), -2);
    EXPECT_EQ(m_host.m_labels[2], "no plug-in loaded");
    EXPECT_FALSE(m_host.getSlot(2).isLoaded());
    EXPECT_EQ(m_host.getSlot(2).m_hLibrary, nullptr);
    EXPECT_EQ(m_host.loadSlot(2, (BuiltPlugin("qvx_vst_no_entry") + ".missing").c_str()), -1);
    EXPECT_EQ(m_host.m_labels[2], "no plug-in loaded");
}

TEST_F(VSTHostTest, FewerOutputsLeaveTheOtherChannels) {
    ASSERT_EQ(m_host.loadSlot(0, BuiltPlugin("qvx_vst_one_output").c_str()), 0);
    m_host.setSlotEnabled(0, 1);
    std::vector<float> block = Block(256);
    const std::vector<float> before = block;
    m_host.processAll(block.data(), block.data(), kStride, 256, 2);
    for (int j = 0; j < 256; ++j) {
        EXPECT_EQ(block[j], static_cast<float>(before[j] * 3.0));
        EXPECT_EQ(block[kStride + j], before[kStride + j]);
    }
}

TEST_F(VSTHostTest, LargerBlocksReallocateOrGoInParts) {
    m_host.m_blockSize = 64;
    ASSERT_EQ(m_host.loadSlot(0, BuiltPlugin("qvx_vst_double").c_str()), 0);
    m_host.setSlotEnabled(0, 1);
    CVSTPlugin& slot = m_host.getSlot(0);
    EXPECT_EQ(slot.m_allocatedBlockSize, 64);
    auto largest = EffectEntry<int32_t (*)()>(slot, "TestEffect_largestBlock");

    // More frames than the buffers hold go through in parts of the buffers' size.
    std::vector<float> block = Block(300);
    const std::vector<float> before = block;
    m_host.processAll(block.data(), block.data(), kStride, 300, 2);
    for (int j = 0; j < 300; ++j)
        ASSERT_EQ(block[j], before[j] * 2.0f) << j;
    EXPECT_EQ(largest(), 64);

    // A larger block size set since the last resume: the next process allocates for it.
    slot.m_blockSize = 512;
    m_host.processAll(block.data(), block.data(), kStride, 512, 2);
    EXPECT_EQ(slot.m_allocatedBlockSize, 512);
    EXPECT_EQ(largest(), 512);
    // And at the next resume.
    m_host.m_blockSize = 1024;
    m_host.resumeAll();
    EXPECT_EQ(slot.m_allocatedBlockSize, 1024);
}

TEST_F(VSTHostTest, AbsurdChannelCountsSwitchTheSlotOff) {
    ASSERT_EQ(m_host.loadSlot(0, BuiltPlugin("qvx_vst_many_inputs").c_str()), 0);
    m_host.setSlotEnabled(0, 1);
    EXPECT_EQ(m_host.anyEnabled(), 0);
    EXPECT_EQ(m_host.getSlot(0).m_allocatedInputs, 0);
    std::vector<float> block = Block(256);
    const std::vector<float> before = block;
    m_host.processAll(block.data(), block.data(), kStride, 256, 2);
    EXPECT_EQ(block, before);
}

TEST_F(VSTHostTest, LongEffectNamesAreCutAndTheLabelIsTheFile) {
    const std::string path = BuiltPlugin("qvx_vst_long_name");
    ASSERT_EQ(m_host.loadSlot(0, path.c_str()), 0);
    EXPECT_EQ(std::string(m_host.getSlot(0).m_effectName), std::string(255, 'n'));
    EXPECT_EQ(m_host.m_labels[0], CString(path.c_str()));
}

TEST_F(VSTHostTest, UnloadClosesTheEffect) {
    ASSERT_EQ(m_host.loadSlot(0, BuiltPlugin("qvx_vst_half").c_str()), 0);
    m_host.setSlotEnabled(0, 1);
    CVSTPlugin& slot = m_host.getSlot(0);
    const std::string log = EffectLog(slot);
    slot.unload();
    EXPECT_FALSE(slot.isLoaded());
    EXPECT_EQ(slot.m_hLibrary, nullptr);
    EXPECT_EQ(slot.m_strLoadedPath, "");
    EXPECT_STREQ(slot.m_effectName, "");
    std::vector<float> block = Block(16);
    const std::vector<float> before = block;
    m_host.processAll(block.data(), block.data(), kStride, 16, 2);
    EXPECT_EQ(block, before);
    EXPECT_EQ(slot.showEditor(), -1);
}

TEST_F(VSTHostTest, ResumeAndUnloadWaitForARunningProcess) {
    ASSERT_EQ(m_host.loadSlot(0, BuiltPlugin("qvx_vst_double").c_str()), 0);
    m_host.setSlotEnabled(0, 1);
    std::atomic<bool> run{true};
    std::thread audio([&] {
        std::vector<float> block = Block(256);
        while (run) {
            block = Block(256);
            m_host.processAll(block.data(), block.data(), kStride, 256, 2);
        }
    });
    for (int i = 0; i < 20; ++i) {
        m_host.m_blockSize = 128 + 64 * (i % 4);
        m_host.resumeAll();
    }
    m_host.getSlot(0).unload();
    run = false;
    audio.join();
    EXPECT_FALSE(m_host.getSlot(0).isLoaded());
}

TEST_F(VSTHostTest, DialogRowsAllOffCheckBoxAndBrowse) {
    ASSERT_EQ(m_host.loadSlot(0, BuiltPlugin("qvx_vst_half").c_str()), 0);
    m_host.setSlotEnabled(0, 1);
    FileDialogRequest asked;
    SetFileDialogResponder([&](const FileDialogRequest& r) {
        asked = r;
        return FileDialogAnswer{true, BuiltPlugin("qvx_vst_double").c_str(), 1};
    });
    PushDialogScript([&](CDialog& d) {
        EXPECT_EQ(CString(d.GetDlgItem(CVSTHost::IDC_LABEL + 0) ? "" : "missing"), "");
        CString text;
        d.GetDlgItemText(CVSTHost::IDC_LABEL + 0, text);
        EXPECT_EQ(text, "Gain");
        d.GetDlgItemText(CVSTHost::IDC_LABEL + 3, text);
        EXPECT_EQ(text, "no plug-in loaded");
        d.GetDlgItemText(CVSTHost::IDC_ENABLE + 3, text);
        EXPECT_EQ(text, "4");
        // Row 3: y = 25 + 3 x 20; check box, Edit, Browse, label from x = 10, 10 apart.
        CRect r;
        d.GetDlgItem(CVSTHost::IDC_BROWSE + 3)->GetWindowRect(&r);
        d.ScreenToClient(&r);
        EXPECT_EQ(r, CRect(115, 85, 170, 100));
        d.GetDlgItem(CVSTHost::IDC_LABEL + 3)->GetWindowRect(&r);
        d.ScreenToClient(&r);
        EXPECT_EQ(r, CRect(180, 85, 350, 100));
        EXPECT_EQ(static_cast<CButton*>(d.GetDlgItem(CVSTHost::IDC_ENABLE))->GetCheck(), BST_CHECKED);

        ClickDlgButton(d, CVSTHost::IDC_ALL_OFF);
        EXPECT_EQ(m_host.anyEnabled(), 0);
        EXPECT_EQ(static_cast<CButton*>(d.GetDlgItem(CVSTHost::IDC_ENABLE))->GetCheck(), BST_UNCHECKED);
        EXPECT_TRUE(m_host.getSlot(0).isLoaded()); // nothing is unloaded

        ClickDlgButton(d, CVSTHost::IDC_BROWSE + 4);
        d.GetDlgItemText(CVSTHost::IDC_LABEL + 4, text);
        EXPECT_EQ(text, "Gain");
        ClickDlgButton(d, CVSTHost::IDC_ENABLE + 4);
        EXPECT_EQ(m_host.getSlot(4).m_enabled.load(), 1);
        d.EndDialog(IDOK);
    });
    m_host.DoModal();
    SetFileDialogResponder(nullptr);
    EXPECT_EQ(asked.filter, "VST plugins (*.so) | *.so||");
    EXPECT_EQ(asked.defaultExtension, ".so");
    EXPECT_TRUE(m_host.getSlot(4).isLoaded());
    EXPECT_EQ(m_host.anyEnabled(), 1);
}

TEST_F(VSTHostTest, EditShowsTheParameterWindow) {
    ASSERT_EQ(m_host.loadSlot(0, BuiltPlugin("qvx_vst_half").c_str()), 0);
    ASSERT_EQ(m_host.showSlotEditor(0), 0);
    CVSTParamDlg* dlg = m_host.getSlot(0).getParamDlg();
    ASSERT_NE(dlg, nullptr);
    ASSERT_NE(dlg->GetSafeHwnd(), nullptr);
    EXPECT_TRUE(dlg->IsWindowVisible());
    EXPECT_EQ(m_host.getSlot(0).m_hEditor, nullptr); // no native window, no editor
    CString text;
    dlg->GetWindowText(text);
    EXPECT_EQ(text, "Gain");
    // Without names by index the gathering of the names left the effect on its last program.
    dlg->GetDlgItemText(CVSTParamDlg::IDC_PROGRAM_INFO, text);
    EXPECT_EQ(text, "Program #2 2 Programs / 1 Parameters");
    dlg->GetDlgItemText(CVSTParamDlg::IDC_IO_INFO, text);
    EXPECT_EQ(text, "2 Inputs / 2 Outputs");
    dlg->GetDlgItemText(CVSTParamDlg::IDC_PARAM_NAME, text);
    EXPECT_EQ(text, "Level");
    dlg->GetDlgItemText(CVSTParamDlg::IDC_PARAM_DISPLAY, text);
    EXPECT_EQ(text, "25 dB");

    vst2::AEffect* effect = m_host.getSlot(0).m_pEffect;
    MoveDlgItemTo(*dlg, CVSTParamDlg::IDC_PARAM_SLIDER, 60);
    EXPECT_FLOAT_EQ(effect->getParameter(effect, 0), 0.6f);
    dlg->GetDlgItemText(CVSTParamDlg::IDC_PARAM_DISPLAY, text);
    EXPECT_EQ(text, "60 dB");
    TypeDlgItemText(*dlg, CVSTParamDlg::IDC_PARAM_VALUE, "0.3");
    ClickDlgButton(*dlg, CVSTParamDlg::IDC_APPLY);
    EXPECT_FLOAT_EQ(effect->getParameter(effect, 0), 0.3f);

    // The program scroll bar steps with wrap-around over the two programs.
    HWND bar = dlg->GetDlgItem(CVSTParamDlg::IDC_PROGRAM_SCROLL)->GetSafeHwnd();
    dlg->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), reinterpret_cast<LPARAM>(bar));
    dlg->GetDlgItemText(CVSTParamDlg::IDC_PROGRAM_INFO, text);
    EXPECT_EQ(text, "Program #1 2 Programs / 1 Parameters");
    dlg->GetDlgItemText(CVSTParamDlg::IDC_PROGRAM_NAME, text);
    EXPECT_EQ(text, "Program 0");
    dlg->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_LINEUP, 0), reinterpret_cast<LPARAM>(bar));
    dlg->GetDlgItemText(CVSTParamDlg::IDC_PROGRAM_INFO, text);
    EXPECT_EQ(text, "Program #2 2 Programs / 1 Parameters");
}

TEST_F(VSTHostTest, ARealEffectLoadsProcessesAndUnloads) {
    const char* path = "/usr/lib/vst/3BandEQ-vst.so";
    if (!std::filesystem::exists(path))
        GTEST_SKIP() << "dpf-plugins-vst is not installed (scripts/install-deps)";
    m_host.m_sampleRate = 48000.0;
    m_host.m_blockSize = 1024;
    ASSERT_EQ(m_host.loadSlot(0, path), 0);
    CVSTPlugin& slot = m_host.getSlot(0);
    EXPECT_GT(std::string(slot.m_effectName).size(), 0u);
    EXPECT_EQ(m_host.m_labels[0], CString(slot.m_effectName));
    m_host.setSlotEnabled(0, 1);
    ASSERT_EQ(m_host.anyEnabled(), 1);
    ASSERT_GE(slot.m_numOutputs, 1);
    std::vector<float> block(2 * 1024);
    for (int j = 0; j < 1024; ++j)
        block[j] = block[1024 + j] =
            static_cast<float>(0.5 * std::sin(2 * 3.14159265358979 * 1000.0 * j / 48000));
    m_host.processAll(block.data(), block.data(), 1024, 1024, 2);
    for (float v : block)
        ASSERT_TRUE(std::isfinite(v));
    slot.unload();
    EXPECT_FALSE(slot.isLoaded());
}
