// The turntable: moves and zero searches of the stepper table on a simulated port, the stop from another
// thread, the texts without a port driver, and the choice between the manual and the stepper table.
#include "production/turntable.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/sound_in.h"
#include "platform/system/clock.h"
#include "platform/system/debug_output.h"
#include "production/port_talk.h"
#include "tests/production/simulated_stepper/simulated_stepper.h"
#include "tests/support/captured_message_boxes.h"
#include "tests/support/working_folder.h"

namespace {

// Judges the turntable by what reaches a simulated port: the values written to the data register,
// the edges of the step bit and the angle the table holds afterwards. The table's wait function is
// replaced by one that records the requested milliseconds, which shows the waits a move makes and
// tells the test thread when a worker has begun to run. A SimulatedStepper installs itself on
// construction, so it is made before the table or engine that uses it and outlives it. Tests of
// the missing driver leave it out and check the texts instead.
std::vector<DWORD> g_sleeps;
std::mutex g_sleepLock;

// Records the wait and sleeps one millisecond, so that a move on another thread can be stopped.
void RecordSleep(DWORD ms) {
    {
        // The lock is released before the sleep, so that SleepCount on the test thread is not held
        // up by a waiting worker.
        std::lock_guard<std::mutex> lock(g_sleepLock);
        g_sleeps.push_back(ms);
    }
    ::Sleep(1);
}

size_t SleepCount() {
    std::lock_guard<std::mutex> lock(g_sleepLock);
    return g_sleeps.size();
}

// Waits (at most 10 s) until a move or zero search started on another thread has reached a wait of its
// own after `before` waits: the motor is then meant to run (a fixed pause was too short under load, and
// the stop came before the move had started).
void WaitForTheRunsWait(size_t before) {
    // After about 10 s the loop gives up without reporting a failure; the caller then stops the
    // table anyway and its own checks must show the problem.
    for (int waited = 0; SleepCount() == before && waited < 10000; ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

bool Slept(DWORD ms) {
    std::lock_guard<std::mutex> lock(g_sleepLock);
    for (DWORD s : g_sleeps)
        if (s == ms)
            return true;
    return false;
}

class TurntableTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Cleared without the lock, which is fine as long as each test joins its worker before it
        // ends.
        g_sleeps.clear();
        // The wait function is a static member shared by all tables, so the old one is kept and
        // put back in TearDown.
        m_oldSleep = CTurntable_PortTalk::s_pfnSleep;
        CTurntable_PortTalk::s_pfnSleep = RecordSleep;
    }
    void TearDown() override { CTurntable_PortTalk::s_pfnSleep = m_oldSleep; }

    // Runs f on another thread and stops the table from this one once the motor is meant to run.
    template <class F> void StopWhileRunning(CTurntable& table, F f) {
        // Taken before the thread starts. Taken later, it could already include the run's first
        // wait, and if no further one came the test would sit out the full 10 s.
        const size_t before = SleepCount();
        std::thread worker(f);
        WaitForTheRunsWait(before);
        table.Stop();
        // The worker uses the caller's table through references, so it must have ended before the
        // caller checks or destroys anything.
        worker.join();
    }

    void (*m_oldSleep)(DWORD) = nullptr;
};

// One move with what the port and the table must show afterwards. Clockwise moves (0x08) are
// counted by falling edges of the step bit, counter-clockwise ones (0x20) by rising edges.
struct MoveCase {
    double from, to;
    BYTE direction; // 0: no direction written
    bool fallingEdges;
    int edges;
    double angleAfter;
    bool runOn; // the counter-clockwise run-on wait
};

TEST_F(TurntableTest, MovesTheShortWayAndCountsTheStepEdges) {
    // From 350 to 10 the short way is 20 degrees forward through 360, which is 8 steps of 2.5
    // degrees. The angle is carried on without wrapping: 350 + 20 = 370, and the other way 10 - 20
    // = -10.
    const MoveCase cases[] = {
        {350.0, 10.0, 0x08, true, 8, 370.0, false}, {10.0, 350.0, 0x20, false, 8, -10.0, true},
        {0.0, 25.0, 0x08, true, 10, 25.0, false},   {100.0, 90.0, 0x20, false, 4, 90.0, true},
        {100.0, 100.0, 0, true, 0, 100.0, false},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        // SetUp clears the list once per test, but here each case needs its own, or a 300 ms wait
        // of an earlier case would count for a later one.
        g_sleeps.clear();
        SimulatedStepper port;
        CTurntable table;
        table.m_portTalk.m_settings.currentAngle = c.from;
        table.MoveTo(c.to);
        const std::vector<BYTE> writes = port.DataWrites();
        if (c.direction) {
            EXPECT_EQ(writes, (std::vector<BYTE>{c.direction, 0}));
        } else {
            // A move of no steps writes no direction, yet it still writes the motor off.
            EXPECT_EQ(writes, std::vector<BYTE>{0});
        }
        EXPECT_EQ(port.StepEdges(c.fallingEdges), c.edges);
        EXPECT_DOUBLE_EQ(table.m_portTalk.m_settings.currentAngle, c.angleAfter);
        // The 50 ms wait is expected in each case, even the one without a step; the 300 ms wait
        // belongs to counter-clockwise moves.
        EXPECT_TRUE(Slept(50));
        EXPECT_EQ(Slept(300), c.runOn);
    }
}

TEST_F(TurntableTest, AMoveBelowHalfAStepSearchesZeroAndMakesNoStep) {
    // The table starts 40 half steps, or 20 steps, away from the zero position.
    SimulatedStepper port(40);
    CTurntable table;
    testing::internal::CaptureStdout();
    // 1.2 degrees are 0.48 steps of 2.5 degrees, which comes to no step at all. The angle
    // afterwards is therefore 0.0, where the table really stands, and not the 1.2 asked for.
    table.MoveTo(1.2);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "Zero reached\n");
    EXPECT_EQ(table.m_portTalk.m_settings.currentAngle, 0.0);
    EXPECT_EQ(port.Ticks(), 0);
    // The search: motor off, counter-clockwise until the sensor, off; the move writes only the off.
    EXPECT_EQ(port.DataWrites(), (std::vector<BYTE>{0, 0x20, 0, 0}));
}

TEST_F(TurntableTest, SwitchedOffTheTableTouchesNoPort) {
    SimulatedStepper port;
    CTurntable table;
    table.m_settings.enabled = 0;
    testing::internal::CaptureStdout();
    table.MoveTo(90.0);
    table.MoveTo(0.0);
    table.m_portTalk.FindZero();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(port.Log().empty());
    // 1000 is the angle a new table starts with, far outside 0 to 360. It shows that neither the
    // moves nor the zero search changed the angle.
    EXPECT_EQ(table.m_portTalk.m_settings.currentAngle, 1000.0);
}

TEST_F(TurntableTest, StopFromAnotherThreadEndsAMoveAndAZeroSearch) {
    SimulatedStepper port;
    // A stalled table gives no step edge and does not reach its zero sensor, so neither the move
    // nor the search can end before the stop comes.
    port.SetStalled(true);
    CTurntable table;
    // With a start angle of 0 the move begins with its direction and not with a zero search, which
    // the first data write below relies on.
    table.m_portTalk.m_settings.currentAngle = 0.0;
    StopWhileRunning(table, [&] { table.MoveTo(90.0); });
    EXPECT_EQ(port.DataWrites().front(), 0x08);
    EXPECT_EQ(port.DataWrites().back(), 0);
    EXPECT_FALSE(Slept(300));

    // Drops the writes of the move, so that the last one checked below comes from the search.
    port.ClearLog();
    testing::internal::CaptureStdout();
    StopWhileRunning(table, [&] { table.m_portTalk.FindZero(); });
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Zero reached\n");
    EXPECT_EQ(port.DataWrites().back(), 0);
    EXPECT_EQ(table.m_portTalk.m_settings.currentAngle, 0.0);
}

TEST_F(TurntableTest, SwitchingTheTableOffEndsARunningMove) {
    SimulatedStepper port;
    port.SetStalled(true);
    CTurntable table;
    table.m_portTalk.m_settings.currentAngle = 0.0;
    const size_t before = SleepCount();
    std::thread worker([&] { table.MoveTo(90.0); });
    WaitForTheRunsWait(before);
    // A table that is switched off before a move writes nothing to the port. Here it is switched
    // off during one, and the motor must still get its final 0.
    table.m_settings.enabled = 0;
    table.Stop();
    worker.join();
    EXPECT_EQ(port.DataWrites().back(), 0);
}

TEST_F(TurntableTest, WithoutADriverEveryOperationFailsWithItsTextsAndAMoveWaitsForTheStop) {
    ScopedWorkingFolder folder;
    // No SimulatedStepper is installed here, so port accesses go to the driver, which cannot be
    // opened.
    CTurntable table;
    table.m_portTalk.m_settings.currentAngle = 0.0;
    testing::internal::CaptureStdout();
    StopWhileRunning(table, [&] { table.MoveTo(45.0); });
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string unavailable =
        "PortTalk: You do not have rights to access the Service Control Manager and\n"
        "PortTalk: the PortTalk driver is not installed or started. Please ask \n"
        "PortTalk: your administrator to install the driver on your behalf.\n"
        "PortTalk: Couldn't access PortTalk Driver, Please ensure driver is loaded.\n\n";
    // Searching backwards from position 0 can match only there, so this checks that the output
    // begins with the text.
    EXPECT_EQ(out.rfind(unavailable, 0), 0u) << out;
    EXPECT_NE(out.find("Error occured during inportb while talking to PortTalk driver 6\n"),
              std::string::npos);
    EXPECT_NE(out.find("Error occured during outportb while talking to PortTalk driver 6\n"),
              std::string::npos);
    // The move and the stop each opened the driver.
    size_t opens = 0;
    // Each search goes on one character after the last match, until find returns npos.
    for (size_t at = out.find(unavailable); at != std::string::npos; at = out.find(unavailable, at + 1))
        ++opens;
    EXPECT_EQ(opens, 2u);
    // Without the driver no step edge is read, so no step is added to the angle.
    EXPECT_DOUBLE_EQ(table.m_portTalk.m_settings.currentAngle, 0.0);
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

TEST_F(TurntableTest, TheDriverServiceCannotBeStartedOrInstalled) {
    ScopedWorkingFolder folder;
    const PortDeviceRequest request;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(StartPortDriverService());
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "PortTalk: You do not have rights to access the Service Control Manager and\n"
              "PortTalk: the PortTalk driver is not installed or started. Please ask \n"
              "PortTalk: your administrator to install the driver on your behalf.\n");
    testing::internal::CaptureStdout();
    InstallPortDriver();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "PortTalk: Failed to get System Directory. Is System Directory Path > 55 Characters?\n"
              "PortTalk: Please manually copy driver to your system32/driver directory.\n"
              "PortTalk: Unknown error while creating Service.\n");
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

// Filled by the debug hook, one entry per line; cleared before the hook is set, so that it holds
// the lines of one test.
std::vector<std::string> g_debugLines;
void RecordDebugLine(const char* line) {
    g_debugLines.push_back(line);
}

TEST_F(TurntableTest, WithoutADriverATableNobodyAskedForIsQuiet) {
    // The engine's table is stopped at the end of every run: without a driver its texts go to the
    // debug output only, not to the user's terminal.
    ScopedWorkingFolder folder;
    g_debugLines.clear();
    SetDebugOutputHook(RecordDebugLine);
    testing::internal::CaptureStdout();
    { auto engine = std::make_unique<CSoundIn>(); }
    const std::string out = testing::internal::GetCapturedStdout();
    // The hook is removed before the checks, so that later output does not reach the list.
    SetDebugOutputHook(nullptr);
    EXPECT_EQ(out, "");
    // The entries have no line breaks, and the blank line that follows these texts on the terminal
    // gives no entry. The single outportb error comes from switching the motor off; nothing is
    // read from the port, so there is no inportb error.
    const std::vector<std::string> want = {
        "PortTalk: You do not have rights to access the Service Control Manager and",
        "PortTalk: the PortTalk driver is not installed or started. Please ask ",
        "PortTalk: your administrator to install the driver on your behalf.",
        "PortTalk: Couldn't access PortTalk Driver, Please ensure driver is loaded.",
        "Error occured during outportb while talking to PortTalk driver 6"};
    EXPECT_EQ(g_debugLines, want);
}

TEST_F(TurntableTest, TheModePicksTheTableAndTheSettingsGoInWithoutTheAngle) {
    SimulatedStepper port;
    CapturedMessageBoxes boxes;
    CTurntable table;
    table.m_settings.stepAngle = 5.0;
    table.m_settings.maxAngle = 180.0;
    // Neither 1000 nor 0, so a copy of this angle into one of the two tables would show up below.
    table.m_settings.currentAngle = 500.0;
    table.m_portTalk.m_settings.currentAngle = 0.0;

    table.m_nMode = CTurntable::kManual;
    table.MoveTo(45.0);
    EXPECT_EQ(boxes.texts, std::vector<std::string>{"Please set the turntable to 45.0degree"});
    // The manual table asks the user through a message box, and neither its move nor its stop may
    // reach the port.
    EXPECT_TRUE(port.Log().empty());
    table.Stop();
    EXPECT_TRUE(port.Log().empty());
    EXPECT_EQ(table.m_manual.m_settings.stepAngle, 5.0);
    EXPECT_EQ(table.m_manual.m_settings.currentAngle, 1000.0);

    // A mode that is neither manual nor stepper moves nothing and raises no error.
    table.m_nMode = 7;
    table.MoveTo(30.0);
    EXPECT_TRUE(port.Log().empty());

    table.m_nMode = CTurntable::kStepper;
    table.MoveTo(30.0);
    EXPECT_EQ(port.StepEdges(true), 6); // six steps of 5 degrees
    EXPECT_EQ(table.m_portTalk.m_settings.stepAngle, 5.0);
    EXPECT_EQ(table.m_portTalk.m_settings.maxAngle, 180.0);
    // 30 degrees counted from the stepper table's own start angle of 0; starting from the 500 of
    // the common settings would give another result.
    EXPECT_DOUBLE_EQ(table.m_portTalk.m_settings.currentAngle, 30.0);
    EXPECT_EQ(table.m_settings.currentAngle, 500.0);
}

TEST_F(TurntableTest, TheEngineOwnsAStepperTableThatSwitchesItsMotorOffAtTheEnd) {
    SimulatedStepper port;
    {
        auto engine = std::make_unique<CSoundIn>();
        const CTurntable& t = engine->m_Turntable;
        EXPECT_EQ(t.m_nMode.load(), CTurntable::kStepper);
        EXPECT_EQ(t.m_settings.enabled.load(), 1);
        EXPECT_EQ(t.m_settings.stepAngle, 2.5);
        EXPECT_EQ(t.m_settings.currentAngle, 1000.0);
        EXPECT_EQ(t.m_settings.minAngle, 0.0);
        EXPECT_EQ(t.m_settings.maxAngle, 360.0);
        EXPECT_EQ(t.m_portTalk.m_nPort, 888);
        EXPECT_EQ(t.m_portTalk.m_nPollMs, 5);
        // Clears what construction may have written, so that the one write left comes from the
        // engine's end.
        port.ClearLog();
    }
    EXPECT_EQ(port.DataWrites(), std::vector<BYTE>{0});
}

} // namespace
