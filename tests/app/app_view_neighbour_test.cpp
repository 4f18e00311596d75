// The application's answers to the views: the main frame's tool bars in a configuration file.
#include "app/app_view_neighbour.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "app/main_frame.h"
#include "audio/spl_range_settings.h"
#include "common/ini_reader.h"
#include "common/ini_writer.h"
#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "platform/framework/main_window.h"
#include "tests/support/temp_dir.h"

TEST(AppViewNeighbour, ToolbarsAreWrittenByNameAndMovedToTheRectanglesOfTheirSections) {
    TempDir dir("appnb");
    const CString file = dir.file("bars.ini").c_str();
    CAppViewNeighbour app;
    app.WriteToolbarConfig(file); // no main frame: nothing to write
    EXPECT_FALSE(std::filesystem::exists(file.GetString()));

    CMainFrame* frame = new CMainFrame;
    ASSERT_TRUE(frame->LoadFrame(11, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
    frame->ShowWindow(SW_SHOW);
    AfxSetMainWnd(frame);
    app.WriteToolbarConfig(file);
    const CIniReader ini(file);
    CRect bar;
    frame->m_barImpulse.GetWindowRect(&bar);
    EXPECT_EQ(ini.ReadInt("Toolbar Impulse", "left", -1), bar.left);
    EXPECT_EQ(ini.ReadInt("Toolbar Impulse", "bottom", -1), bar.bottom);
    EXPECT_EQ(ini.ReadInt("Toolbars-Summary", "Bars", 0), frame->m_barCount);

    CIniWriter edit(file);
    edit.WriteInt("Toolbar Impulse", "left", bar.left + 40);
    edit.WriteInt("Toolbar Impulse", "right", bar.right + 40);
    app.ReadToolbarConfig(file);
    CRect moved;
    frame->m_barImpulse.GetWindowRect(&moved);
    EXPECT_EQ(moved.left, bar.left + 40);
    EXPECT_EQ(moved.Width(), bar.Width());
    AfxSetMainWnd(nullptr);
    frame->DestroyWindow();
}

TEST(AppViewNeighbour, StatusBarPanesAndBoxesOfTheMainFrame) {
    CAppViewNeighbour app;
    EXPECT_FALSE(app.HasStatusBar()); // no main frame
    app.SetStatusPane(1, "48000");
    EXPECT_EQ(app.GetFirstFFTSize(), 0);

    CMainFrame* frame = new CMainFrame;
    ASSERT_TRUE(frame->LoadFrame(11, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
    AfxSetMainWnd(frame);
    ASSERT_TRUE(app.HasStatusBar());
    app.SetStatusPane(1, "48000");
    app.SetStatusPane(99, "none"); // no such pane
    EXPECT_EQ(frame->m_statusBar.GetPaneText(1), "48000");
    EXPECT_EQ(app.GetFirstFFTSize(), 64);
    app.SelectFFTSizeEntry(3);
    EXPECT_EQ(frame->m_comboFFTSize.GetCurSel(), 3);
    app.SelectWeightingEntry(2);
    EXPECT_EQ(frame->m_comboWeighting.GetCurSel(), 2);
    app.SelectTimeWeightingEntry(1);
    EXPECT_EQ(frame->m_comboSpeed.GetCurSel(), 1);
    app.ResetRangeBox();
    app.AddRangeBoxEntry("55-145dB");
    app.AddRangeBoxEntry("44-121dB");
    app.SelectRangeBoxEntry(1);
    ASSERT_EQ(frame->m_comboRange.GetCount(), 2);
    CString text;
    frame->m_comboRange.GetLBText(1, text);
    EXPECT_EQ(text, "44-121dB");
    EXPECT_EQ(frame->m_comboRange.GetCurSel(), 1);
    app.ResetRangeBox();
    EXPECT_EQ(frame->m_comboRange.GetCount(), 0);
    AfxSetMainWnd(nullptr);
    frame->DestroyWindow();
}

TEST(AppViewNeighbour, FrontEndSettingsRebuildTheRangesFromThePluginAndRefillTheRangeBox) {
    std::unique_ptr<CSoundIn> engine = std::make_unique<CSoundIn>(); // too large for the stack
    SetSoundIn(engine.get());
    CSPL_Range_settings ranges;
    ranges.setPresetUsbMic();
    engine->m_App.m_pRangeSettings = &ranges;
    CAppViewNeighbour app;
    app.m_pRanges = &ranges;
    CMainFrame* frame = new CMainFrame;
    ASSERT_TRUE(frame->LoadFrame(11, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
    AfxSetMainWnd(frame);
    frame->FillRangeCombo();
    ASSERT_EQ(frame->m_comboRange.GetCount(), 3);
    app.ApplyFrontEndSettings(11); // no front-end: nothing changes
    EXPECT_EQ(ranges.m_nRanges, 3);
    EXPECT_EQ(frame->m_comboRange.GetCount(), 3);
    // No plug-in loaded: it reports no input ranges, so the front-end has none and the box is empty.
    app.ApplyFrontEndSettings(12);
    EXPECT_EQ(ranges.m_strDescription, "Picoscope 4000");
    EXPECT_EQ(ranges.m_nRanges, 0);
    EXPECT_EQ(frame->m_comboRange.GetCount(), 0);
    ranges.setPresetUsbMic();
    app.ApplyFrontEndSettings(13);
    EXPECT_EQ(ranges.m_nRanges, 0);
    AfxSetMainWnd(nullptr);
    frame->DestroyWindow();
    engine->m_App.m_pRangeSettings = nullptr;
    SetSoundIn(nullptr);
}
