#include "common/controls/overwrite_questions.h"

#include "tests/common/controls/dialog_fixture.h"

class OverwriteQuestions : public DialogEnvironment {};

TEST_F(OverwriteQuestions, NoIsTheDefaultAndTheOnlyZero) {
    EXPECT_EQ(AskOverwriteFolder(), 0); // the default button: No
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].style & MB_DEFBUTTON2, MB_DEFBUTTON2);
    EXPECT_EQ(boxes[0].style & MB_ICONQUESTION, MB_ICONQUESTION);
    EXPECT_EQ(boxes[0].text.Find("This folder already exists. Do you want to overwrite it?"), 0);
    answers = {IDYES};
    EXPECT_EQ(AskOverwriteMeasurement(), 1);
    EXPECT_EQ(boxes[1].text.Find("This measurement already exists. Do you want to overwrite it?"), 0);
}
