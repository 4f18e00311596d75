#pragma once
// A generator window test: its own configuration and work folders, English texts, no decimal comma,
// the message clock standing still, message boxes recorded, and a synthesizer with its panel.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/decimal_comma.h"
#include "generator/synth.h"
#include "generator/windows/sig_gen_dlg.h"
#include "platform/framework/headless_ui.h"
#include "platform/system/message_box.h"
#include "platform/system/messages.h"
#include "tests/support/config_home_test.h"
#include "texts/lang_string.h"

class GeneratorWindowTest : public ConfigHomeTest {
protected:
    void SetUp() override {
        ConfigHomeTest::SetUp();
        SetDefaultLanguageCode(LANG_CODE_ENGLISH);
        GetLangString(1000015); // builds the table, which sets the decimal comma from the locale
        g_bDecimalComma = 0;
        ClearDialogScripts();
        UseTestMessageClock();
        SetMessageBoxResponder([this](const MessageBoxRequest& r) {
            boxes.push_back(r.text.GetString());
            captions.push_back(r.caption.GetString());
            return DefaultMessageBoxAnswer(r.style);
        });
    }
    void TearDown() override {
        panel.reset();
        SetMessageBoxResponder(nullptr);
        EXPECT_EQ(PendingDialogScripts(), 0u);
        ClearDialogScripts();
        UseRealMessageClock();
        g_bDecimalComma = 0;
        ConfigHomeTest::TearDown();
    }

    // A sine synthesizer at 44100 Hz and its panel, created.
    CSigGenDlg& Panel(CSigGenDlg::Variant variant = CSigGenDlg::PANEL) {
        synth.reset(new CSynth);
        synth->Init();
        synth->ApplySettings();
        panel.reset(new CSigGenDlg(nullptr, variant));
        panel->m_pSynth = synth.get();
        EXPECT_TRUE(panel->CreatePanel());
        return *panel;
    }
    CSigGen_settings Settings() {
        auto lock = synth->Lock();
        return synth->m_settings;
    }
    template <class F> void Edit(F change) {
        {
            auto lock = synth->Lock();
            change(synth->m_settings);
        }
        synth->ApplySettings();
    }
    static CString Text(CWnd& w, int id) {
        CString s;
        w.GetDlgItemText(id, s);
        return s;
    }

    std::vector<std::string> boxes;
    std::vector<std::string> captions;
    std::unique_ptr<CSynth> synth;
    std::unique_ptr<CSigGenDlg> panel;
};
