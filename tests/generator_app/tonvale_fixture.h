#pragma once
// Tonvale's frame and view in the test's process: a configuration and working folder of the test's own,
// message boxes captured, DirectSound output on the built-in loopback device, and the program's end
// recorded instead of happening.
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

#include "generator/sig_gen_settings.h"
#include "generator_app/ds_device_list.h"
#include "generator_app/generator_view.h"
#include "generator_app/main_frame.h"
#include "platform/framework/headless_ui.h"
#include "platform/system/messages.h"
#include "tests/support/captured_message_boxes.h"
#include "tests/support/scoped_config_home.h"
#include "tests/support/working_folder.h"

inline int LoopbackOutputIndex() {
    CDSDeviceList list;
    list.Enumerate();
    for (int i = 0; i < list.GetCount(); ++i)
        if (list.GetAt(i).description == "Loopback")
            return i;
    return -1;
}

class TonvaleTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClearDialogScripts();
        frame = new CMainFrame;
        ASSERT_TRUE(frame->Create(0));
        view = frame->GetView();
        ASSERT_NE(view, nullptr);
        view->m_endProgram = [this](int code) { endedWith = code; };
        view->EnsurePanel();
        view->m_dsDeviceIndex = LoopbackOutputIndex();
        ASSERT_GT(view->m_dsDeviceIndex, 0);
    }
    void TearDown() override {
        if (frame)
            frame->DestroyWindow();
        ClearDialogScripts();
        SetFileDialogResponder(nullptr);
    }
    // A record of the synthesizer's current settings with the flag word.
    CSigGen_settings Record(int flag) {
        CSigGen_settings r;
        view->m_synth.GetSettings(r);
        r.m_flag = flag;
        return r;
    }
    LRESULT Send(const CSigGen_settings& r, DWORD size = CSigGen_settings::kRecordSize) {
        std::vector<unsigned char> bytes(CSigGen_settings::kRecordSize + 16, 0);
        r.ToBytes(bytes.data());
        COPYDATASTRUCT cds{4, size, bytes.data()};
        return ::SendMessage(frame->GetSafeHwnd(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds));
    }

    ScopedConfigHome config;
    ScopedWorkingFolder folder;
    CapturedMessageBoxes boxes;
    CMainFrame* frame = nullptr;
    CGeneratorView* view = nullptr;
    int endedWith = -1;
};
