#include <gtest/gtest.h>

#include "common/controls/ask_text.h"
#include "common/controls/entry_dialog_templates.h"
#include "platform/framework/dialog.h"
#include "tests/common/controls/dialog_fixture.h"

namespace {

class AskTextTest : public DialogEnvironment {};

// Answers the text-entry dialog with a text (OK) or Cancel; records what it showed.
void Answer(const char* text, CString* shown = nullptr, bool ok = true) {
    PushDialogScript([=](CDialog& dlg) {
        EXPECT_EQ(dlg.GetTemplateID(), IDD_TEXT_ENTRY);
        if (shown)
            dlg.GetDlgItemText(IDC_ENTRY_TEXT, *shown);
        TypeDlgItemText(dlg, IDC_ENTRY_TEXT, text);
        ClickDlgButton(dlg, ok ? IDOK : IDCANCEL);
    });
}

const char* const kCharacterMessage = "Die folgenden Sonderzeichen sind nicht erlaubt:\\*+#-?/%&$§\"!|";

} // namespace

TEST_F(AskTextTest, CaptionPromptAndTheCancelRules) {
    PushDialogScript([](CDialog& dlg) {
        CString caption, prompt, unit, text;
        dlg.GetWindowText(caption);
        dlg.GetDlgItemText(IDC_PROMPT, prompt);
        dlg.GetDlgItemText(IDC_ENTRY_UNIT, unit);
        dlg.GetDlgItemText(IDC_ENTRY_TEXT, text);
        EXPECT_STREQ(caption, "Caption");
        EXPECT_STREQ(prompt, "Prompt");
        EXPECT_STREQ(unit, "");
        EXPECT_STREQ(text, "start");
        TypeDlgItemText(dlg, IDC_ENTRY_TEXT, "edited");
        ClickDlgButton(dlg, IDOK);
    });
    EXPECT_STREQ(AskText("start", "Prompt", "Caption"), "edited");
    Answer("ignored", nullptr, false);
    EXPECT_STREQ(AskText("start", "p", ""), "");
    Answer("ignored", nullptr, false);
    EXPECT_STREQ(AskTextKeep("start", "p", ""), "start");
    Answer("new");
    EXPECT_STREQ(AskTextKeep("start", "p", ""), "new");
}

TEST_F(AskTextTest, NameWithAForbiddenCharacterIsAskedAgainWithTheLastText) {
    CString second;
    Answer("Saal?");
    Answer("", &second); // cleared: cancel
    EXPECT_STREQ(AskName("Saal", "p", ""), "");
    EXPECT_STREQ(second, "Saal?");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_STREQ(boxes[0].text, kCharacterMessage);
    EXPECT_EQ(boxes[0].style & MB_TYPEMASK, MB_OK);
}

TEST_F(AskTextTest, NamesRefusedAndAccepted) {
    struct Case {
        const char* name;
        bool allowed;
    } cases[] = {{"Saal 1", true}, {"Großer Saal", true}, {"21°C", true}, {"a\\b", false}, {"a*", false},
                 {"a+b", false},   {"#1", false},         {"A-B", false}, {"?", false},    {"a/b", false},
                 {"50%", false},   {"a&b", false},        {"$", false},   {"§3", false},   {"\"x\"", false},
                 {"x!", false},    {"a|b", false},        {".", false},   {"..", false},   {"...", true},
                 {".hidden", true}};
    for (const Case& c : cases)
        EXPECT_EQ(IsAllowedName(c.name), c.allowed) << c.name;

    // ".." is refused like a forbidden character, and the next good answer is returned.
    Answer("..");
    Answer("Hall");
    EXPECT_STREQ(AskName("", "p", ""), "Hall");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_STREQ(boxes[0].text, kCharacterMessage);
}
