#include "platform/system/message_box.h"

#include <gtest/gtest.h>
#include <vector>

TEST(MessageBox, HeadlessAnswersTheDefaultButton) {
    struct Case {
        UINT style;
        int answer;
    };
    const Case cases[] = {
        {MB_OK, IDOK},
        {MB_OKCANCEL | MB_ICONQUESTION, IDOK},
        {MB_YESNO, IDYES},
        {MB_YESNO | MB_DEFBUTTON2, IDNO},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
        {MB_RETRYCANCEL, IDRETRY},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        int got = MessageBox(nullptr, "Text", "Caption", c.style);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(got, c.answer) << c.style;
        EXPECT_NE(err.find("Caption"), std::string::npos);
        EXPECT_NE(err.find("Text"), std::string::npos);
    }
}

TEST(MessageBox, ResponderSeesTextAndChooses) {
    std::vector<MessageBoxRequest> seen;
    MessageBoxResponder old = SetMessageBoxResponder([&](const MessageBoxRequest& r) {
        seen.push_back(r);
        return IDNO;
    });
    EXPECT_EQ(AfxMessageBox("Overwrite?", MB_YESNO | MB_ICONQUESTION), IDNO);
    EXPECT_EQ(MessageBox(nullptr, "Disk full", "Error", MB_OK | MB_ICONERROR), IDNO);
    SetMessageBoxResponder(old);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_STREQ(seen[0].text, "Overwrite?");
    EXPECT_EQ(seen[0].style, MB_YESNO | MB_ICONQUESTION);
    EXPECT_STREQ(seen[1].caption, "Error");
    testing::internal::CaptureStderr();
    EXPECT_EQ(AfxMessageBox("after"), IDOK) << "the headless default is back";
    testing::internal::GetCapturedStderr();
}
