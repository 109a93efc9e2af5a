// The message box hook: recorded messages and answers in headless runs, and a replaced handler.
#include "platform/system/MessageBox.h"

#include <gtest/gtest.h>

namespace {

class MessageBoxTest : public ::testing::Test {
protected:
    // Recorded messages and pushed answers are kept outside the fixture, so they would pass from
    // one test to the next.
    void SetUp() override { ClearRecordedMessages(); }
    void TearDown() override {
        // A handler left behind would answer the boxes of later tests, and the one installed below
        // refers to a local variable of its test.
        SetMessageBoxHandler(nullptr);
        ClearRecordedMessages();
    }
};

TEST_F(MessageBoxTest, HeadlessBoxesAreRecordedAndAnswerTheDefaultButton) {
    struct TCase {
        unsigned Flags;
        int Answer;
    };
    // The default button is counted from the left: MB_DEFBUTTON3 on Yes, No, Cancel answers
    // IDCANCEL. MB_OK has no third button, so there the answer falls back to the first, IDOK.
    for (const TCase &c : {TCase{MB_OK, IDOK}, TCase{MB_OKCANCEL, IDOK}, TCase{MB_YESNO | MB_ICONQUESTION, IDYES},
                           TCase{MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL}, TCase{MB_YESNO | MB_DEFBUTTON2, IDNO},
                           TCase{MB_OK | MB_DEFBUTTON3, IDOK}, TCase{MB_ABORTRETRYIGNORE, IDABORT},
                           TCase{MB_RETRYCANCEL | MB_ICONWARNING, IDRETRY}})
        EXPECT_EQ(KvMessageBox("text", "caption", c.Flags), c.Answer) << c.Flags;
    auto messages = RecordedMessages();
    ASSERT_EQ(messages.size(), 8u);
    EXPECT_EQ(messages[2].Text, "text");
    EXPECT_EQ(messages[2].Caption, "caption");
    // The flags are recorded whole, with the icon bits that play no part in the answer.
    EXPECT_EQ(messages[2].Flags, MB_YESNO | MB_ICONQUESTION);
    EXPECT_EQ(messages[2].Answer, IDYES);
    ClearRecordedMessages();
    EXPECT_TRUE(RecordedMessages().empty());
}

TEST_F(MessageBoxTest, PushedAnswersAreUsedInOrder) {
    PushMessageBoxAnswer(IDNO);
    PushMessageBoxAnswer(IDCANCEL);
    EXPECT_EQ(KvMessageBox("削除しますか?", "確認", MB_YESNOCANCEL), IDNO);
    EXPECT_EQ(KvMessageBox("again", "確認", MB_YESNOCANCEL), IDCANCEL);
    // Both pushed answers are used up, so the default button answers again.
    EXPECT_EQ(KvMessageBox("then default", "確認", MB_YESNOCANCEL), IDYES);
    EXPECT_EQ(RecordedMessages()[0].Text, "削除しますか?");
    PushMessageBoxAnswer(IDNO);
    ClearRecordedMessages(); // drops the unused answer too
    EXPECT_EQ(KvMessageBox("x", "y", MB_YESNO), IDYES);
}

TEST_F(MessageBoxTest, AnInstalledHandlerShowsTheBoxInstead) {
    std::string seen;
    SetMessageBoxHandler([&](const std::string &text, const std::string &caption, unsigned flags) {
        seen = caption + "/" + text + "/" + std::to_string(flags);
        return IDRETRY;
    });
    EXPECT_EQ(KvMessageBox("t", "c", MB_RETRYCANCEL | MB_ICONERROR), IDRETRY);
    // MB_RETRYCANCEL is 5 and MB_ICONERROR is 16, so the handler sees 21.
    EXPECT_EQ(seen, "c/t/21");
    // A box shown by a handler is not recorded; taking the handler away brings recording back.
    EXPECT_TRUE(RecordedMessages().empty());
    SetMessageBoxHandler(nullptr);
    EXPECT_EQ(KvMessageBox("t", "c", MB_OK), IDOK);
    EXPECT_EQ(RecordedMessages().size(), 1u);
    EXPECT_EQ(MessageBoxButtons(MB_YESNOCANCEL), (std::vector<int>{IDYES, IDNO, IDCANCEL}));
}

} // namespace
