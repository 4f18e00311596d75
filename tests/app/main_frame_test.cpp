/*
 * Drives the main frame through its full, simple, slave and master forms and checks its bars,
 * boxes, texts, closing and the way it passes choices on to views and sound engine. Frames are
 * made with new and ended by DestroyWindow or WM_CLOSE, never by delete, so the pointer is not
 * used afterwards. The main window, the sound engine, the neighbours, the folder tree and the
 * message-box responder are shared by the whole process: a test sets them before the step that
 * reads them and puts them back at its end. The Drop fixture adds a document with one view,
 * EngineBoxes a running engine.
 */
#include "app/app_view_neighbour.h"
#include "app/child_frame.h"
#include "app/main_frame.h"
#include "app/socket_rx_handler.h"
#include "app/view_command_menus.h"
#include "audio/spl_range_settings.h"
#include "building/impact_sound_test_dlg.h"
#include "common/first_view.h"
#include "common/folder_tree.h"
#include "dialogs/entry/value_dialog_templates.h"
#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "platform/framework/doc_template.h"
#include "platform/framework/drop_files.h"
#include "platform/framework/headless_ui.h"
#include "remote/pipe_commands.h"
#include "remote/pipe_message.h"
#include "remote/remote_instance_table.h"
#include "remote/socket_rx.h"
#include "room/windows/room_windows_install.h"
#include "settings/view_settings.h"
#include "tests/remote/lan_test_support.h"
#include "tests/support/end_main_window.h"
#include "tests/support/scoped_config_home.h"
#include "tests/support/temp_dir.h"
#include "texts/lang_string.h"
#include "view/snd_doc.h"
#include "view/snd_view.h"
#include "view/view_app_neighbour.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/framework/main_window.h"
#include "platform/framework/tool_tips.h"
#include "platform/system/clock.h"
#include "platform/system/message_box.h"
#include "platform/system/messages.h"
#include "platform/system/window_api.h"

TEST(MainFrame, FullInterfaceHasEightPanesAndTheMainBar) {
    CMainFrame* frame = new CMainFrame;
    ASSERT_TRUE(frame->LoadFrame(11, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
    frame->ShowWindow(SW_SHOW);
    EXPECT_EQ(frame->m_statusBar.GetCount(), 8);
    EXPECT_EQ(frame->m_barMain.GetItemID(0), 57600u);
    EXPECT_EQ(frame->m_barOptions.GetItemID(0), 33006u);
    EXPECT_EQ(frame->m_barCount, 6);
    EXPECT_EQ(frame->m_barNames[5], "Options1");
    EXPECT_FALSE(frame->m_barLevel.IsWindowVisible());
    EXPECT_TRUE(frame->m_barMain.IsWindowVisible());
    EXPECT_TRUE(frame->m_barImpulse.IsWindowVisible());
    frame->DestroyWindow();
}

TEST(MainFrame, SimpleInterfaceShowsOnlyMainAndLevelBarsAfterEveryResize) {
    CMainFrame* frame = new CMainFrame;
    // The mode is set before LoadFrame, which chooses the panes, the bars and their buttons by it.
    frame->m_guiMode = 1;
    ASSERT_TRUE(frame->LoadFrame(11, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
    frame->ShowWindow(SW_SHOW);
    EXPECT_EQ(frame->m_statusBar.GetCount(), 4);
    EXPECT_EQ(frame->m_statusBar.GetItemID(1), 40004u);
    EXPECT_EQ(frame->m_barMain.GetItemID(0), 33044u);
    EXPECT_EQ(frame->m_barLevel.GetCount(), 10);
    // Each move makes the frame lay out its bars again, which must not bring back a bar that the
    // simple interface hides.
    for (int size : {300, 900}) {
        frame->MoveWindow(0, 0, size, 500);
        EXPECT_TRUE(frame->m_barLevel.IsWindowVisible());
        EXPECT_TRUE(frame->m_barMain.IsWindowVisible());
        for (CToolBar* hidden : {&frame->m_barImpulse, &frame->m_barStipa, frame->Options(),
                                 &frame->m_barOverlay, &frame->m_barChannel})
            EXPECT_FALSE(hidden->IsWindowVisible());
        // The boxes lie over their panes at every size.
        for (const auto& box : {std::pair<CStatusBarCombo*, UINT>{&frame->m_comboWeighting, 40004},
                                {&frame->m_comboSpeed, 40007},
                                {&frame->m_comboRange, 40008}}) {
            // The pane's rectangle is in status-bar coordinates, the box's window rectangle in
            // screen coordinates, so the box is converted before the corners are compared.
            CRect pane, combo;
            ASSERT_TRUE(GetStatusPaneRect(&frame->m_statusBar, box.second, &pane));
            box.first->GetWindowRect(&combo);
            frame->m_statusBar.ScreenToClient(&combo);
            EXPECT_EQ(combo.left, pane.left) << box.second << " at " << size;
            EXPECT_EQ(combo.top, pane.top) << box.second << " at " << size;
        }
    }
    EXPECT_EQ(frame->m_comboFFTSize.GetSafeHwnd(), nullptr); // no FFT-size box in the simple interface
    frame->DestroyWindow();
}

TEST(MainFrame, SlaveRefusesToCloseUntilReleased) {
    std::vector<std::string> texts;
    MessageBoxResponder old = SetMessageBoxResponder([&](const MessageBoxRequest& r) {
        texts.push_back(r.text.GetString());
        EXPECT_EQ(r.style & MB_ICONMASK, MB_ICONEXCLAMATION);
        return IDOK;
    });
    // The frame holds only a pointer to this flag and looks at it on each close: at 0 it shows the
    // message and stays, at 1 it closes without a further message. The variable must therefore
    // outlive the frame.
    std::atomic<int> released{0};
    CMainFrame* frame = new CMainFrame;
    frame->m_isSlave = 1;
    frame->m_pSlaveReleased = &released;
    ASSERT_TRUE(frame->LoadFrame(11, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
    HWND h = frame->GetSafeHwnd();
    SendMessage(h, WM_CLOSE, 0, 0);
    ASSERT_TRUE(IsWindow(h));
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], "Sie können dieses Programm nicht direkt schliessen. Bitte beenden Sie hierfür das "
                        "Hauptprogramm\n");
    released = 1;
    SendMessage(h, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(h));
    EXPECT_EQ(texts.size(), 1u);
    SetMessageBoxResponder(old);
}

TEST(MainFrame, FollowUpTimersPostTheirCommandOnce) {
    CMainFrame* frame = new CMainFrame;
    ASSERT_TRUE(frame->LoadFrame(11, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
    HWND h = frame->GetSafeHwnd();
    for (const auto& c : {std::pair<UINT, WPARAM>{712, 33089}, std::pair<UINT, WPARAM>{714, 33090}}) {
        frame->SetTimer(c.first, 100, nullptr);
        // The timer message is sent by hand, so the test need not wait the 100 ms. The timer
        // itself is still set, so that the handler has something to kill.
        SendMessage(h, WM_TIMER, c.first, 0);
        MSG m;
        int commands = 0;
        while (PeekMessage(&m, h, WM_COMMAND, WM_COMMAND, PM_REMOVE))
            commands += m.wParam == c.second ? 1 : 100;
        EXPECT_EQ(commands, 1) << c.first;
        EXPECT_FALSE(frame->KillTimer(c.first)); // already killed by the handler
    }
    frame->DestroyWindow();
}

TEST(MainFrame, SpeedBoxSetsTheTimeWeightingOfEveryViewOfTheActiveDocument) {
    CMainFrame* frame = new CMainFrame;
    ASSERT_TRUE(frame->LoadFrame(11, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
    // The template's child frame is created inside the main window, so the frame has to be
    // registered before the document is opened.
    AfxSetMainWnd(frame);
    CMultiDocTemplate* tpl = new CMultiDocTemplate(11, RUNTIME_CLASS(CSndDoc), RUNTIME_CLASS(CChildFrame),
                                                   RUNTIME_CLASS(CSndView));
    CSndDoc* doc = dynamic_cast<CSndDoc*>(tpl->OpenDocumentFile(nullptr));
    ASSERT_NE(doc, nullptr);
    // 2 is the total wanted, not a number to add: the document already has one view when it is
    // opened.
    doc->createViews(2, TRUE);
    EXPECT_EQ(doc->GetViewCount(), 2);
    ASSERT_NE(frame->MDIGetActive(), nullptr);
    EXPECT_EQ(frame->m_comboSpeed.GetCount(), 6);
    EXPECT_EQ(frame->m_comboWeighting.GetCount(), 8);
    EXPECT_GT(frame->m_comboFFTSize.GetCount(), 0);
    // Codes by list position. They don't follow the index throughout: positions 3, 4 and 5 stand
    // for 6, 7 and 4, so index + 1 would be wrong from the fourth entry on.
    const int codes[] = {1, 2, 3, 6, 7, 4};
    for (int index = 0; index < 6; ++index) {
        frame->m_comboSpeed.SetCurSel(index);
        // SetCurSel sends no notification, so the message that a user's choice would cause is sent
        // to the box's parent by hand.
        frame->m_comboSpeed.GetParent()->SendMessage(
            WM_COMMAND, MAKEWPARAM(40007, CBN_SELENDOK),
            reinterpret_cast<LPARAM>(frame->m_comboSpeed.GetSafeHwnd()));
        EXPECT_EQ(doc->viewSettings[0]->timeWeighting, codes[index]);
        EXPECT_EQ(doc->viewSettings[1]->timeWeighting, codes[index]);
    }
    frame->DestroyWindow();
    AfxSetMainWnd(nullptr);
    delete tpl;
    MSG m;
    // The end of the main window leaves a quit message in the queue. It is taken out here, or the
    // message loop of a later test would end at once.
    PeekMessage(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
}

TEST(MainFrame, SmoothingBoxListsTheWidthsAndDrivesTheEngineThroughTheFirstView) {
    ScopedConfigHome config;
    auto engine = std::make_unique<CSoundIn>();
    SetSoundIn(engine.get());
    CAppViewNeighbour app;
    SetViewAppNeighbour(&app);
    CMainFrame* frame = new CMainFrame;
    ASSERT_TRUE(frame->LoadFrame(11, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
    AfxSetMainWnd(frame);
    CToolBarCombo& box = frame->m_barOptions.m_combo1;
    ASSERT_EQ(box.GetCount(), 9);
    const char* names[] = {"Off", "1/1", "1/3", "1/6", "1/10", "1/12", "1/24", "1/32", "other"};
    for (int i = 0; i < 9; ++i) {
        CString text;
        box.GetLBText(i, text);
        EXPECT_STREQ(text, names[i]);
    }
    EXPECT_EQ(box.GetCurSel(), 1);
    EXPECT_EQ(app.GetSmoothingBox(), &box);

    CMultiDocTemplate* tpl = new CMultiDocTemplate(11, RUNTIME_CLASS(CSndDoc), RUNTIME_CLASS(CChildFrame),
                                                   RUNTIME_CLASS(CSndView));
    CSndDoc* doc = dynamic_cast<CSndDoc*>(tpl->OpenDocumentFile(nullptr));
    ASSERT_NE(doc, nullptr);
    POSITION pos = doc->GetFirstViewPosition();
    auto* view = dynamic_cast<CSndView*>(doc->GetNextView(pos));
    ASSERT_NE(view, nullptr);
    // The bar asks this function which view should handle a choice. It is set back to GetFirstView
    // before the frame goes, since the lambda holds a pointer to a view that ends with it.
    CComboToolBar::SetViewFinder([view]() -> CWnd* { return view; });
    auto choose = [&](int index) {
        box.SetCurSel(index);
        frame->m_barOptions.SendMessage(WM_COMMAND, MAKEWPARAM(CMainFrame::kSmoothingBoxId, CBN_SELENDOK),
                                        reinterpret_cast<LPARAM>(box.GetSafeHwnd()));
    };
    engine->m_bSmoothing = 0;
    engine->m_dSmoothingOctaves = 6.0;
    choose(8); // "other" with smoothing off: on with the last width
    EXPECT_EQ(engine->m_bSmoothing, 1);
    EXPECT_EQ(engine->m_dSmoothingOctaves, 6.0);
    // Entry 6 is "1/24" and arrives as 24.0: the engine keeps the denominator of the octave
    // fraction.
    choose(6);
    EXPECT_EQ(engine->m_dSmoothingOctaves, 24.0);
    choose(0); // the translated "Off"
    EXPECT_EQ(engine->m_bSmoothing, 0);
    // The box follows the engine when the view brings it in line.
    engine->m_bSmoothing = 1;
    // 12.0 matches "1/12" at index 5. The 5.0 set further down matches no listed width, so the box
    // falls back to "other" at index 8.
    engine->m_dSmoothingOctaves = 12.0;
    view->OnUpdateSmoothingBox(nullptr);
    EXPECT_EQ(box.GetCurSel(), 5);
    engine->m_dSmoothingOctaves = 5.0;
    view->OnUpdateSmoothingBox(nullptr);
    EXPECT_EQ(box.GetCurSel(), 8);

    CComboToolBar::SetViewFinder([]() -> CWnd* { return GetFirstView(); });
    frame->DestroyWindow();
    AfxSetMainWnd(nullptr);
    delete tpl;
    // Both shared pointers are cleared while app and engine still exist, and only after the frame
    // and its views, which use them, are gone.
    SetViewAppNeighbour(nullptr);
    SetSoundIn(nullptr);
    MSG m;
    PeekMessage(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
}

namespace {

// A mono 16-bit PCM wave file of the length at 8000 Hz.
void WriteWave(const std::string& path, double seconds) {
    // One mono 16-bit frame takes 2 bytes: 5 s give 40000 frames and 80000 bytes. A fraction of a
    // frame is cut off by the cast.
    const uint32_t rate = 8000, frames = static_cast<uint32_t>(seconds * rate), bytes = frames * 2;
    std::ofstream f(path, std::ios::binary);
    // The two helpers write a value's bytes as they lie in memory, which gives the little-endian
    // fields of a wave file on a little-endian machine.
    auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    f.write("RIFF", 4);
    // The RIFF size counts what follows it: 4 bytes "WAVE", 24 for the format chunk with its
    // header, 8 for the data chunk's header, then the samples. 4 + 24 + 8 = 36.
    u32(36 + bytes);
    f.write("WAVEfmt ", 8);
    // The format chunk: 16 bytes long, format 1 (PCM), one channel, the rate, bytes per second, 2
    // bytes per frame and 16 bits per sample. The last three have to agree with the 2 bytes per
    // frame used above.
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    f.write("data", 4);
    u32(bytes);
    std::vector<char> zeros(bytes, 0);
    f.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
}

// Gives a test a visible main frame with one document of one view, and answers every message box
// with No while keeping its text. A test that needs a Yes installs its own responder for the time
// of the drop.
class Drop : public ::testing::Test {
protected:
    void SetUp() override {
        m_old = SetMessageBoxResponder([this](const MessageBoxRequest& r) {
            texts.push_back(r.text.GetString());
            return IDNO;
        });
        frame = new CMainFrame;
        ASSERT_TRUE(frame->LoadFrame(11, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
        frame->ShowWindow(SW_SHOW);
        AfxSetMainWnd(frame);
        tpl = new CMultiDocTemplate(11, RUNTIME_CLASS(CSndDoc), RUNTIME_CLASS(CChildFrame),
                                    RUNTIME_CLASS(CSndView));
        doc = dynamic_cast<CSndDoc*>(tpl->OpenDocumentFile(nullptr));
        ASSERT_NE(doc, nullptr);
    }
    void TearDown() override {
        EndMainWindow(frame->GetSafeHwnd());
        delete tpl;
        // Dispatched, not only removed: a window that waits for its paint would be fetched for ever.
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
            DispatchMessage(&m);
        SetMessageBoxResponder(m_old);
    }
    // Takes every WM_COMMAND waiting for the window out of the queue, but counts only the wanted
    // one. A second call for the same window therefore sees only what was posted in between, and
    // two ids cannot be counted one after the other.
    int Posted(HWND h, WPARAM command) {
        int n = 0;
        MSG m;
        while (PeekMessage(&m, h, WM_COMMAND, WM_COMMAND, PM_REMOVE))
            n += m.wParam == command;
        return n;
    }
    TempDir dir;
    std::vector<std::string> texts;
    MessageBoxResponder m_old;
    CMainFrame* frame = nullptr;
    CMultiDocTemplate* tpl = nullptr;
    CSndDoc* doc = nullptr;
};

} // namespace

TEST_F(Drop, TooLongFileIsRefusedAndNothingChanges) {
    // 150 s is beyond the 120 s limit, so the file is turned down before a view is added or the
    // frame gets its command 57651, which an accepted drop posts once.
    WriteWave(dir.file("long.wav"), 150);
    ASSERT_TRUE(DeliverDroppedFiles(frame->GetSafeHwnd(), {dir.file("long.wav").c_str()}, POINT{5, 5}));
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0],
              "File length for impulse viewer is limited to 120s.\nPlease seperate it with a file editor.");
    EXPECT_EQ(doc->GetViewCount(), 1);
    EXPECT_EQ(Posted(frame->GetSafeHwnd(), 57651), 0);
}

TEST_F(Drop, UnreadableFileShowsTheInvalidFileText) {
    // The temporary stream is closed at the end of this statement, so the text is on disk when the
    // drop reads it.
    std::ofstream(dir.file("bad.wav")) << "not a wave";
    DeliverDroppedFiles(frame->GetSafeHwnd(), {dir.file("bad.wav").c_str()}, POINT{5, 5});
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], "invalid .wav file");
}

TEST_F(Drop, TwoFilesGiveASecondViewAndAskAboutLongOnes) {
    WriteWave(dir.file("a.wav"), 5);
    WriteWave(dir.file("b.wav"), 1);
    DeliverDroppedFiles(frame->GetSafeHwnd(), {dir.file("a.wav").c_str(), dir.file("b.wav").c_str()},
                        POINT{5, 5});
    EXPECT_EQ(doc->GetViewCount(), 2);
    ASSERT_EQ(texts.size(), 1u); // only the 5 s file is asked about
    // rfind with start 0 can match only at the very beginning, which makes this a test for a
    // prefix; the rest of the message is left open.
    EXPECT_EQ(texts[0].rfind("Die Impulsantwort hat eine Länge von 5.0s.", 0), 0u) << texts[0];
    EXPECT_EQ(dynamic_cast<CSndView*>(doc->findView(1))->m_strName, "b"); // the file title
    EXPECT_EQ(Posted(frame->GetSafeHwnd(), 57651), 1);
}

TEST_F(Drop, ALongFileCutToTheEnteredLengthIsLoadedWithItsChannelsAndPlotted) {
    InstallRoomWindows();
    std::vector<std::string> asked;
    // Replaces the fixture's responder: Yes to a yes/no question, so that the length dialog
    // follows, and OK to the plain message after loading.
    MessageBoxResponder old = SetMessageBoxResponder([&](const MessageBoxRequest& r) {
        asked.push_back(r.text.GetString());
        return (r.style & MB_TYPEMASK) == MB_YESNO ? IDYES : IDOK;
    });
    WriteWave(dir.file("room.wav"), 5);
    CSndView* view = dynamic_cast<CSndView*>(doc->findView(0));
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->m_pSettings, nullptr);
    // The channels start the wrong way round for a mono file, channel 0 off and channel 1 on, so
    // the checks below can pass only if the drop itself sets them.
    view->m_pSettings->channels.get(0).active = 0;
    view->m_pSettings->channels.get(1).active = 1;
    view->m_nIRSwitch[2] = 1; // a phase plot, cleared by the drop
    PushDialogScript([](CDialog& d) {
        CString caption;
        d.GetWindowText(caption);
        EXPECT_EQ(caption, "Länge");
        // 0.5 s at 8000 Hz keep 4000 of the file's 40000 samples, the number expected in the
        // message and in m_nIRLength.
        TypeDlgItemText(d, IDC_REF_LEVEL_VALUE, "0.5");
        ClickDlgButton(d, IDOK);
    });
    DeliverDroppedFiles(frame->GetSafeHwnd(), {dir.file("room.wav").c_str()}, POINT{5, 5});
    // Put back before the first ASSERT below: a failing ASSERT leaves the function, and the lambda
    // would then refer to a destroyed list.
    SetMessageBoxResponder(old);
    EXPECT_EQ(PendingDialogScripts(), 0u);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].rfind("Die Impulsantwort hat eine Länge von 5.0s.", 0), 0u) << asked[0];
    EXPECT_EQ(asked[1], "4000 samples loaded. Fs=8000Hz 1 ch");
    EXPECT_EQ(view->m_nIRLength, 4000);
    EXPECT_EQ(view->m_strName, "room");
    EXPECT_EQ(view->m_pSettings->channels.get(0).active, 1);
    EXPECT_EQ(view->m_pSettings->channels.get(1).active, 0);
    EXPECT_EQ(view->m_nIRSwitch[2], 0);
    // Queued for the view, while 57651 goes to the frame. The two windows are counted separately,
    // so the first count does not use up the second's message.
    EXPECT_EQ(Posted(view->GetSafeHwnd(), 32846), 1);
    EXPECT_EQ(Posted(frame->GetSafeHwnd(), 57651), 1);
    RemoveRoomWindows();
}

TEST_F(Drop, ALongFileKeptWholeWhenTheLengthIsNotLimited) {
    InstallRoomWindows();
    WriteWave(dir.file("whole.wav"), 4);
    DeliverDroppedFiles(frame->GetSafeHwnd(), {dir.file("whole.wav").c_str()}, POINT{5, 5});
    // No to the question: the whole file, and its message.
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[1], "32000 samples loaded. Fs=8000Hz 1 ch");
    // 4 s at 8000 Hz are 32000 samples, all of them kept.
    EXPECT_EQ(dynamic_cast<CSndView*>(doc->findView(0))->m_nIRLength, 32000);
    RemoveRoomWindows();
}

TEST(MainFrame, ToolTipIsTheSecondPartCutAtAWholeCharacter) {
    EXPECT_EQ(CMainFrame::ToolTipOfText("Prompt\nTip\nmore"), "Tip");
    EXPECT_EQ(CMainFrame::ToolTipOfText("Prompt only"), "");
    // 50 characters of 2 bytes are 100 bytes. The tip is limited to 80 bytes, which here falls
    // between two characters and keeps 40 whole ones.
    std::string umlauts;
    for (int i = 0; i < 50; ++i)
        umlauts += "\xC3\xA4"; // 100 bytes of "ä"
    CString tip = CMainFrame::ToolTipOfText(("p\n" + umlauts).c_str());
    EXPECT_EQ(tip.GetLength(), 80);
    // 79 + 2 = 81 bytes would pass the limit, so the two-byte character is dropped whole. The cut
    // also ends the tip: the "b" behind it would fit into the one free byte, but is not moved up.
    std::string a(79, 'a');
    tip = CMainFrame::ToolTipOfText(("p\n" + a + "\xC3\xA4" + "b").c_str());
    EXPECT_EQ(tip.GetLength(), 79); // the two-byte character at 79..80 does not fit
}

// Every button of every tool bar, in both interfaces and in English and German, has a tip (the second
// part of its command's string) and a status-bar prompt (the first part).
TEST(MainFrame, EveryToolBarButtonHasATipAndAPrompt) {
    ScopedConfigHome home;
    struct Seen {
        int language, guiMode;
        UINT id;
        const char *tip, *prompt;
    };
    // Texts of the command strings, some of them the program's own given texts.
    const Seen samples[] = {{0, 0, 33029, "Start", "Start the measurement"},
                            {1, 0, 33029, "Start", "Start der Messung"},
                            {1, 0, 33045,
                             "Zur\xC3\xBC"
                             "cksetzen",
                             "L\xC3\xB6schen der Messwerte"},
                            {0, 0, 32953, " STI+RASTI", "Sprachverst\xC3\xA4ndlichkeitsindex"},
                            {0, 1, 33156, "Rausch-Generator", "Noise generator on or off"}};
    for (int language : {0, 1})
        for (int guiMode : {0, 1}) {
            // Language and interface are chosen before the frame is loaded, so each of the four
            // passes builds a fresh frame with its own texts and buttons.
            SetDefaultLanguageCode(language);
            CMainFrame* frame = new CMainFrame;
            frame->m_guiMode = guiMode;
            ASSERT_TRUE(frame->LoadFrame(11, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
            // Asks for a tip as a tool-tip control does, by a notification that carries the
            // command id, and reads the text the frame put into lpszText. The result is copied
            // into a CString, since the structure ends with the call.
            auto tipOf = [&](UINT id) {
                TOOLTIPTEXTA t{};
                t.hdr.hwndFrom = frame->m_barMain.GetSafeHwnd();
                t.hdr.idFrom = id;
                t.hdr.code = TTN_NEEDTEXTA;
                frame->SendMessage(WM_NOTIFY, id, reinterpret_cast<LPARAM>(&t));
                return CString(t.lpszText ? t.lpszText : "");
            };
            int buttons = 0;
            // All seven bars are gone through in both interfaces, whether or not they are visible,
            // so the totals below cover hidden bars too.
            for (CToolBar* bar :
                 {&frame->m_barMain, &frame->m_barImpulse, &frame->m_barOverlay, &frame->m_barChannel,
                  &frame->m_barStipa, static_cast<CToolBar*>(&frame->m_barOptions), &frame->m_barLevel})
                for (int i = 0; i < bar->GetCount(); ++i) {
                    UINT id = 0, style = 0;
                    int image = 0;
                    bar->GetButtonInfo(i, id, style, image);
                    if (style & TBBS_SEPARATOR)
                        continue; // a gap, or the smoothing box in a button's place
                    ++buttons;
                    CString prompt;
                    frame->GetMessageString(id, prompt);
                    EXPECT_FALSE(tipOf(id).IsEmpty()) << "no tip for " << id << ", language " << language;
                    EXPECT_FALSE(prompt.IsEmpty()) << "no prompt for " << id << ", language " << language;
                }
            EXPECT_EQ(buttons, guiMode ? 35 : 55); // the buttons of the bars' command lists
            // Each sample is checked in just the one pass that has its language and interface.
            for (const Seen& s : samples)
                if (s.language == language && s.guiMode == guiMode) {
                    CString prompt;
                    frame->GetMessageString(s.id, prompt);
                    EXPECT_EQ(tipOf(s.id), s.tip);
                    EXPECT_EQ(prompt, s.prompt);
                }
            frame->DestroyWindow();
        }
    // The language holds for the whole process, so it goes back to 0 for the tests that follow.
    SetDefaultLanguageCode(0);
}

namespace {

void Select(CStatusBarCombo& combo, UINT id, int index) {
    combo.SetCurSel(index);
    combo.GetParent()->SendMessage(WM_COMMAND, MAKEWPARAM(id, CBN_SELENDOK),
                                   reinterpret_cast<LPARAM>(combo.GetSafeHwnd()));
}

// Finds a size by its exact text, searching from the top of the list because of the -1. Being
// exact, 1024 does not match a longer number that starts with the same digits. A size that is not
// listed gives a negative index.
int IndexOfSize(CStatusBarCombo& combo, int size) {
    CString text;
    text.Format("%i", size);
    return combo.FindStringExact(-1, text);
}

} // namespace

// Starts an engine first and builds the frame on it, then sets marks that let a test tell three
// outcomes apart: nothing happened, the value was only stored, or the input was closed and opened
// again.
class EngineBoxes : public ::testing::Test {
protected:
    void SetUp() override {
        SetSoundIn(&engine);
        engine.m_nCaptureMode = INPUT_COPYDATA;
        engine.m_bWavePlayback = 0;
        engine.fft_size = 4096;
        ASSERT_EQ(engine.Open(), 0);
        engine.Start();
        ASSERT_TRUE(engine.IsRunning());
        frame = new CMainFrame;
        ASSERT_TRUE(frame->LoadFrame(11, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
        // The requests are cleared last, after the engine's start and the frame's creation, so
        // whatever a test finds in them comes from its own choice in a box.
        engine.m_nViewUpdateRequest = 0;
        engine.m_bRedraw = 0;
        engine.m_nBlockCounter[0] = 12345; // an open of the input sets it to 0
    }
    void TearDown() override {
        // The frame goes before the engine it works with. It is destroyed here in every case, so a
        // test that closes the frame has to leave a new one behind.
        frame->DestroyWindow();
        engine.Close();
        SetSoundIn(nullptr);
    }
    ScopedConfigHome config;
    std::unique_ptr<CSoundIn> owned = std::make_unique<CSoundIn>(); // too large for the stack
    // Refers to the object that owned holds, so it must stay declared after it: members are
    // initialised in the order of declaration.
    CSoundIn& engine = *owned;
    CMainFrame* frame = nullptr;
};

TEST_F(EngineBoxes, TheValueInUseAgainChangesNothing) {
    // The entry chosen is the one already in use, for the weighting by its type as index and for
    // the FFT size by its text. The counter's 12345 must survive, which rules out a close and
    // reopen.
    Select(frame->m_comboWeighting, 40004, engine.m_nWeightType);
    Select(frame->m_comboFFTSize, 40005, IndexOfSize(frame->m_comboFFTSize, 4096));
    EXPECT_EQ(engine.m_nViewUpdateRequest, 0);
    EXPECT_EQ(engine.m_bRedraw, 0);
    EXPECT_EQ(engine.m_nBlockCounter[0], 12345);
    EXPECT_EQ(engine.fft_size, 4096);
    EXPECT_TRUE(engine.IsRunning());
}

TEST_F(EngineBoxes, WithCloseBeforeChangeARunningEngineIsClosedStoredAndReopened) {
    engine.m_bCloseBeforeChange = 1;
    Select(frame->m_comboWeighting, 40004, 2);
    EXPECT_EQ(engine.m_nWeightType, 2);
    // The mark 12345 has become 0, which only opening the input does. As the engine is running
    // again as well, it was closed, changed and restarted.
    EXPECT_EQ(engine.m_nBlockCounter[0], 0);
    EXPECT_TRUE(engine.IsRunning());
    EXPECT_EQ(engine.m_nViewUpdateRequest, 1);
    EXPECT_EQ(engine.m_bRedraw, 1);

    // Closed first, the engine takes even the largest size and runs with it.
    engine.m_nBlockCounter[0] = 12345;
    // The last entry is the largest size, kMaxFFTSize. The same choice is refused in the next
    // test, where the engine stays open.
    Select(frame->m_comboFFTSize, 40005, frame->m_comboFFTSize.GetCount() - 1);
    EXPECT_EQ(engine.fft_size, CSoundIn::kMaxFFTSize);
    EXPECT_EQ(engine.m_nBlockCounter[0], 0);
    EXPECT_TRUE(engine.IsRunning());
}

TEST_F(EngineBoxes, WithoutCloseBeforeChangeTheValueIsOnlyStored) {
    engine.m_bCloseBeforeChange = 0;
    Select(frame->m_comboWeighting, 40004, 2);
    EXPECT_EQ(engine.m_nWeightType, 2);
    // The mark is still there, so the input was not reopened, yet the two requests below are
    // raised: the views must redraw with the new weighting in both cases.
    EXPECT_EQ(engine.m_nBlockCounter[0], 12345);
    EXPECT_TRUE(engine.IsRunning());
    EXPECT_EQ(engine.m_nViewUpdateRequest, 1);
    EXPECT_EQ(engine.m_bRedraw, 1);

    engine.m_nViewUpdateRequest = 0;
    // 1024 is below the 4096 the engine was opened with, so it fits the present buffers and can be
    // taken while the engine runs.
    Select(frame->m_comboFFTSize, 40005, IndexOfSize(frame->m_comboFFTSize, 1024));
    EXPECT_EQ(engine.fft_size, 1024);
    EXPECT_EQ(engine.m_nViewUpdateRequest, 1);

    // A size beyond the buffers of the engine left open is refused and the box shows the size in use.
    engine.m_nViewUpdateRequest = 0;
    Select(frame->m_comboFFTSize, 40005, frame->m_comboFFTSize.GetCount() - 1);
    EXPECT_EQ(engine.fft_size, 1024);
    EXPECT_EQ(engine.m_nViewUpdateRequest, 0);
    // Select had already moved the box to its last entry, so the refusal has to move it back, or
    // the box would show a size that is not in use.
    EXPECT_EQ(frame->m_comboFFTSize.GetCurSel(), IndexOfSize(frame->m_comboFFTSize, 1024));
    EXPECT_EQ(engine.m_nBlockCounter[0], 12345);
    EXPECT_TRUE(engine.IsRunning());
}

TEST_F(EngineBoxes, AClosedEngineIsNotOpened) {
    engine.Close();
    // Even with this switch on, only an engine that was open is opened again; a closed one just
    // stores the value.
    engine.m_bCloseBeforeChange = 1;
    Select(frame->m_comboWeighting, 40004, 3);
    EXPECT_EQ(engine.m_nWeightType, 3);
    EXPECT_EQ(engine.IsOpen(), 0);
}

TEST_F(EngineBoxes, RangeBoxListsTheRangesInUseAndSelectsTheCurrentOne) {
    EXPECT_EQ(frame->m_comboRange.GetCount(), 0); // no range settings installed
    CSPL_Range_settings ranges;
    ranges.setPresetUsbMic();
    ranges.selectRange(1);
    // The engine keeps a plain pointer to a local object. It is cleared at the end of the test,
    // because TearDown still uses the engine after the object is gone.
    engine.m_App.m_pRangeSettings = &ranges;
    // The box was built while no ranges were installed and stays empty until it is filled again,
    // so the call has to follow the line above.
    frame->FillRangeCombo();
    ASSERT_EQ(frame->m_comboRange.GetCount(), 3);
    CString text;
    frame->m_comboRange.GetLBText(2, text);
    EXPECT_EQ(text, ranges.getRangeText(2, engine.m_nSampleRate));
    EXPECT_EQ(frame->m_comboRange.GetCurSel(), 1);
    // Filling the list also writes the engine's rate into the range settings. Comparing exactly is
    // right here, as the value is a converted integer.
    EXPECT_EQ(ranges.m_dSampleRate, static_cast<double>(engine.m_nSampleRate)); // the rate listed for
    engine.m_App.m_pRangeSettings = nullptr;
}

namespace {

// The plug-in's entry points are plain function pointers and can carry no state, so the count is
// kept outside the test and set to 0 at its start.
int g_shutdowns = 0;
void FakeShutdown() {
    ++g_shutdowns;
}
int FakeOpen() {
    return 0;
}

} // namespace

TEST_F(EngineBoxes, ClosingTellsALoadedInputPlugInThatTheProgramEnds) {
    CInputDLL& plugin = engine.m_InputDLL;
    int handle = 0;
    plugin.m_hinstLib_DLL_input = &handle; // stands for a loaded library
    plugin.DLL_input_open = FakeOpen;
    plugin.DLL_input_shutdown = FakeShutdown;
    g_shutdowns = 0;
    frame->SendMessage(WM_CLOSE);
    EXPECT_EQ(g_shutdowns, 1);
    frame = new CMainFrame; // the fixture's own ends in TearDown
    ASSERT_TRUE(frame->LoadFrame(11, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
    // The handle points to a local variable and the entries are fakes. They are removed before the
    // function ends, because TearDown closes the engine afterwards.
    plugin.m_hinstLib_DLL_input = nullptr;
    plugin.DLL_input_open = nullptr;
    plugin.DLL_input_shutdown = nullptr;
}

TEST_F(EngineBoxes, ClosingEndsTheNetworkReceiver) {
    CSocketRX& rx = engine.m_SocketRX;
    // Port 0 lets the system pick a free one, so the test cannot collide with a port in use.
    rx.m_nPort = 0;
    rx.m_bTCP = 1;
    rx.createThread();
    rx.start();
    // Waits at most 300 * 10 ms = 3 s for the receiver's thread to reach state 2. Closing the
    // frame earlier would not show that a running receiver is ended.
    for (int i = 0; i < 300 && rx.m_nThreadState != 2; ++i)
        Sleep(10);
    ASSERT_EQ(rx.m_nThreadState, 2);
    engine.m_bLANReceiverEnabled = 1;
    frame->SendMessage(WM_CLOSE);
    EXPECT_EQ(engine.m_bLANReceiverEnabled, 0);
    // The flag alone could be cleared while the thread still runs; the null handle shows that the
    // thread was ended as well.
    EXPECT_EQ(rx.m_hThread, nullptr);
    frame = new CMainFrame; // the fixture's own ends in TearDown
    ASSERT_TRUE(frame->LoadFrame(11, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
}

// The receiver's thread only hands the exit over: the engine closes on the frame's thread, where the
// views paint from its buffers, and the frame closes after it.
TEST_F(EngineBoxes, TheLANExitClosesTheEngineOnTheFramesThreadThenTheFrame) {
    CWnd* oldMain = AfxGetMainWnd();
    AfxSetMainWnd(frame);
    // LANClosingAllowed gives access to a setting of the whole process, which the exit packet
    // changes to 1. The old value is kept here and written back at the end.
    const int allowed = LANClosingAllowed();
    const HWND h = frame->GetSafeHwnd();
    const CPipeMessage exit = CPipeMessage::makeExit();
    std::vector<unsigned char> packet(exit.data(), exit.data() + exit.size());
    // The length is taken before the zero byte is added, so the handler gets the size of the
    // packet alone.
    const int bytes = exit.size();
    packet.push_back(0); // the receiver's zero byte behind the packet
    std::thread receiver([&] {
        socketRXhandler(reinterpret_cast<char*>(packet.data()), bytes, &engine, nullptr, INVALID_SOCKET);
    });
    // Joined before any message is dispatched: the handler has finished, and an engine still
    // running proves that it only posted the request.
    receiver.join();
    EXPECT_TRUE(engine.IsRunning());
    EXPECT_EQ(LANClosingAllowed(), 1);
    MSG m;
    // The window is tested before each message, so the loop stops as soon as the frame has closed
    // and leaves the quit message behind it in the queue.
    while (::IsWindow(h) && PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
        DispatchMessage(&m);
    EXPECT_FALSE(engine.IsRunning());
    EXPECT_EQ(engine.IsOpen(), 0);
    EXPECT_FALSE(::IsWindow(h));
    EndMainWindow(nullptr); // the quit of the frame's end
    LANClosingAllowed() = allowed;
    AfxSetMainWnd(oldMain);
    frame = new CMainFrame; // the fixture's own ends in TearDown
    ASSERT_TRUE(frame->LoadFrame(11, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
}

// The hide is posted: the frame hides itself on its own thread when it takes its messages.
TEST_F(EngineBoxes, TheLANHideHidesTheFrameOnItsOwnThread) {
    CWnd* oldMain = AfxGetMainWnd();
    AfxSetMainWnd(frame);
    frame->ShowWindow(SW_SHOW);
    const CPipeMessage hide = CPipeMessage::makeHide();
    std::vector<unsigned char> packet(hide.data(), hide.data() + hide.size());
    const int bytes = hide.size();
    packet.push_back(0);
    std::thread receiver([&] {
        socketRXhandler(reinterpret_cast<char*>(packet.data()), bytes, &engine, nullptr, INVALID_SOCKET);
    });
    receiver.join();
    // The handler has returned, but no message was dispatched yet, so the frame must still be
    // visible. Only the pump in the next line lets it hide itself.
    EXPECT_TRUE(::IsWindowVisible(frame->GetSafeHwnd()));
    PumpWaitingMessages();
    EXPECT_FALSE(::IsWindowVisible(frame->GetSafeHwnd()));
    AfxSetMainWnd(oldMain);
}

TEST(MainFrame, AMasterOfTwoChainedUnitsClosesItsSlaveOnItsOwnClose) {
    TestReceiver slave(false);
    ASSERT_TRUE(slave.ready);
    CRemoteInstanceTable table;
    CRemoteInstance& slot = table.m_remote[1];
    slot.m_nPort = slave.port();
    slot.open();
    ASSERT_EQ(slot.m_bConnected, 1);
    // Three channels send nothing, two channels in a slave send nothing, two in a master send one
    // packet. The silent cases come first, so the receiver's running total can be compared
    // directly: 0, 0, then 1.
    const struct {
        int channels;
        int slave;
        size_t sent;
    } cases[] = {{3, 0, 0}, {2, 1, 0}, {2, 0, 1}};
    // Released from the start, so that the frame in the slave case can close as well instead of
    // refusing.
    std::atomic<int> released{1};
    for (const auto& c : cases) {
        CMainFrame* frame = new CMainFrame;
        frame->m_pNerixChannels = &c.channels;
        frame->m_isSlave = c.slave;
        frame->m_pSlaveReleased = &released;
        ASSERT_TRUE(frame->LoadFrame(11, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
        frame->SendMessage(WM_CLOSE);
        // The packet arrives on another thread, so the expected one is waited for before the count
        // is compared.
        if (c.sent) {
            EXPECT_TRUE(WaitFor([&] { return slave.count() == c.sent; }));
        }
        ASSERT_EQ(slave.count(), c.sent) << c.channels << " " << c.slave;
    }
    EXPECT_EQ(CommandOf(slave.packets()[0]), RC_LAN_EXIT);
}

TEST(MainFrame, HoldsTheImpactSoundTestAndMakesItsWindowOnce) {
    ScopedConfigHome home;
    TempDir root;
    CFolderTree tree(CString(root.path().c_str()), 0);
    tree.CreateFolders();
    // Set before the frame is constructed, since the constructor already looks up the sample
    // folder and fills it.
    SetAppFolderTree(&tree);
    const std::string samples = std::string(tree.GetPath(FOLDER_IMPACT_SOUND));
    CMainFrame* frame = new CMainFrame;
    // Building the frame prepares the sample folder.
    EXPECT_TRUE(std::ifstream(samples + "/QVX.cfg").good());
    EXPECT_TRUE(std::filesystem::is_directory(samples + "/5"));
    ASSERT_TRUE(frame->LoadFrame(11, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
    EXPECT_EQ(frame->m_impactSoundTestWindow, nullptr);
    ASSERT_TRUE(frame->ShowImpactSoundTest());
    CImpactSoundTestDlg* window = frame->m_impactSoundTestWindow.get();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->IsWindowVisible());
    CString caption;
    window->GetWindowText(caption);
    EXPECT_EQ(caption, "Trittschallmessung");
    // A hidden window is shown again by the second call instead of being made anew: the pointer
    // stays the same and it becomes visible.
    window->ShowWindow(SW_HIDE);
    ASSERT_TRUE(frame->ShowImpactSoundTest());
    EXPECT_EQ(frame->m_impactSoundTestWindow.get(), window);
    EXPECT_TRUE(window->IsWindowVisible());
    frame->DestroyWindow();
    // The tree is a local object, so the shared pointer to it is cleared once the frame that used
    // it is gone.
    SetAppFolderTree(nullptr);
}

TEST(MainFrame, TheItemBesideImpactNoiseReductionOpensTheImpactSoundTest) {
    ScopedConfigHome home;
    TempDir root;
    CFolderTree tree(CString(root.path().c_str()), 0);
    tree.CreateFolders();
    SetAppFolderTree(&tree);
    CMenu bar;
    bar.CreateMenu();
    AppendViewCommandMenus(bar);
    CMenu* building = bar.GetSubMenu(2);
    ASSERT_NE(building, nullptr);
    // -1 stands for not found. The ASSERT after the loop stops the test then, before reduction + 1
    // could pick the first item by mistake.
    int reduction = -1;
    for (int i = 0; i < building->GetMenuItemCount(); ++i)
        if (building->GetMenuItemID(i) == 33168)
            reduction = i;
    ASSERT_GE(reduction, 0);
    // The id is read from the menu instead of being written here, so the command sent to the frame
    // below is the one that the item really carries.
    const UINT id = building->GetMenuItemID(reduction + 1);
    CString text;
    building->GetMenuString(reduction + 1, text, MF_BYPOSITION);
    EXPECT_EQ(text, "Impact sound test");
    bar.DestroyMenu();

    CMainFrame* frame = new CMainFrame;
    ASSERT_TRUE(frame->LoadFrame(11, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
    EXPECT_EQ(frame->m_impactSoundTestWindow, nullptr);
    frame->SendMessage(WM_COMMAND, id, 0);
    ASSERT_NE(frame->m_impactSoundTestWindow, nullptr);
    EXPECT_TRUE(frame->m_impactSoundTestWindow->IsWindowVisible());
    frame->DestroyWindow();
    SetAppFolderTree(nullptr);
}

TEST(MainFrame, TheCapsuleCorrectionsPromptNamesTheMissingFile) {
    ScopedConfigHome home;
    TempDir root;
    // Unlike in the tests above, CreateFolders is not called, so the folders stay uncreated and
    // the correction file is missing, which is the case the prompt reports.
    CFolderTree tree(CString(root.path().c_str()), 0);
    SetAppFolderTree(&tree);
    CMainFrame* frame = new CMainFrame;
    ASSERT_TRUE(frame->LoadFrame(11, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
    CString prompt;
    frame->GetMessageString(33250, prompt);
    EXPECT_EQ(prompt, "G.R.A.S. 40HL: no correction file " + CSndView::GRAS40HLCorrectionFile());
    frame->DestroyWindow();
    SetAppFolderTree(nullptr);
}
// The bars flow around the impulse bar, which keeps its place: at the first width the options,
// channel, STIPA and overlay bars fill the second row; in a wider window they follow the impulse bar in
// the first row, and no bar lies over another at any width.
TEST(MainFrame, ToolBarsFlowAroundThePlacedBarWithoutOverlapping) {
    CMainFrame* frame = new CMainFrame;
    ASSERT_TRUE(frame->LoadFrame(11, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
    frame->ShowWindow(SW_SHOW);
    CToolBar* bars[] = {&frame->m_barMain,    &frame->m_barImpulse, &frame->m_barOptions,
                        &frame->m_barChannel, &frame->m_barStipa,   &frame->m_barOverlay};
    // Window rectangles are in screen coordinates; in the frame's client coordinates a bar at the
    // left edge has x = 0, which the check at width 1024 relies on.
    const auto rect = [&](CToolBar* b) {
        CRect r;
        b->GetWindowRect(&r);
        frame->ScreenToClient(&r);
        return r;
    };
    // 1024 comes twice, so the layout is also checked on the way back from a wider and a narrower
    // window. At 700 only the overlap is tested.
    for (int width : {1024, 1800, 700, 1024}) {
        frame->MoveWindow(0, 0, width, 768);
        for (CToolBar* a : bars)
            for (CToolBar* b : bars) {
                CRect both;
                // IntersectRect gives zero for an empty intersection, so bars that merely touch
                // pass. A bar is not compared with itself, as it would always overlap.
                EXPECT_TRUE(a == b || !both.IntersectRect(rect(a), rect(b))) << "at width " << width;
            }
        const CRect impulse = rect(&frame->m_barImpulse), options = rect(&frame->m_barOptions);
        if (width == 1800) {
            EXPECT_EQ(options.top, impulse.top);
            // A rectangle's right edge lies just outside it, so equal values mean that the options
            // bar follows the impulse bar without a gap.
            EXPECT_EQ(options.left, impulse.right);
        } else if (width == 1024) {
            EXPECT_EQ(options.TopLeft(), CPoint(0, impulse.bottom));
        }
    }
    frame->DestroyWindow();
}
