#pragma once
// A managed measurement place in the test's own folder tree with level files written per position, the
// message boxes recorded and answered from a queue (else with their default button), German texts and
// no dialog scripts left over.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/controls/room_manager_record.h"
#include "noise_reports/records/level_result.h"
#include "platform/framework/dialog.h"
#include "platform/framework/headless_ui.h"
#include "platform/system/message_box.h"
#include "tests/support/config_home_test.h"
#include "tests/support/scoped_folder_tree_root.h"
#include "texts/lang_string.h"

class LevelPlaceTest : public ConfigHomeTest {
protected:
    void SetUp() override {
        ConfigHomeTest::SetUp();
        SetDefaultLanguageCode(1);
        ClearDialogScripts();
        ClearShownDialogs();
        SetMessageBoxResponder([this](const MessageBoxRequest& r) {
            boxes.push_back(std::string(r.text));
            if (answers.empty())
                return DefaultMessageBoxAnswer(r.style);
            const int a = answers.front();
            answers.pop_front();
            return a;
        });
        m_place.m_bUseManager = 1;
        m_place.AddRoom("Labor");
        m_place.AddSection("Prüfstand");
    }
    void TearDown() override {
        SetMessageBoxResponder(nullptr);
        EXPECT_EQ(PendingDialogScripts(), 0u);
        ClearDialogScripts();
        SetDefaultLanguageCode(0);
        ConfigHomeTest::TearDown();
    }
    // Marks position m (loudspeaker 0) as measured; with levels, writes its level file of the 16
    // rating bands (dB values, or one value for all bands).
    void MarkPosition(int m) {
        const std::string folder = std::string(m_place.GetPositionFolder(m, 0));
        std::filesystem::create_directories(folder);
        std::ofstream(folder + "/" + std::string(m_place.m_strMeasurementList)) << "x";
    }
    void WriteLevel(int m, const std::vector<double>& dB, double low = 100, double high = 3150) {
        MarkPosition(m);
        static const double kCentres[] = {50,  63,  80,   100,  125,  160,  200,  250,  315,  400, 500,
                                          630, 800, 1000, 1250, 1600, 2000, 2500, 3150, 4000, 5000};
        std::vector<double> centres, values;
        size_t k = 0;
        for (double f : kCentres) {
            if (f < low || f > high)
                continue;
            centres.push_back(f);
            values.push_back(std::pow(10.0, dB[std::min(k++, dB.size() - 1)] / 20.0));
        }
        CLevelResult r;
        r.setBand3Values(static_cast<int>(centres.size()), centres.data(), values.data());
        r.save((std::string(m_place.GetPositionFolder(m, 0)) + "/level_CH1.rta").c_str(), "");
    }
    // Presses OK in the measurement positions dialog when it next opens.
    static void ConfirmPositions() {
        PushDialogScript([](CDialog& d) { ClickDlgButton(d, IDOK); });
    }
    bool Saw(const std::string& text) const {
        for (const std::string& b : boxes)
            if (b == text)
                return true;
        return false;
    }

    ScopedFolderTreeRoot m_tree{m_dir};
    CRoomManagerRecord m_place;
    std::vector<std::string> boxes;
    std::deque<int> answers;
};
