// The login dialog driven headless: keypad editing, the OK rules, and pictures of both versions.
#include "GuardFixture.h"

#include "platform/system/CodePage.h"
#include "platform/ui/DialogDriver.h"
#include "platform/ui/Snapshot.h"
#include "platform/ui/StdCtrls.h"
#include "web/security/KvSecLoginDialog.h"
#include "web/security/KvSecOperations.h"

#include <QImage>

#include <cstdlib>
#include <filesystem>

namespace {

class KvSecLoginDialogTest : public TGuardFixture {
protected:
    void SetUp() override {
        TGuardFixture::SetUp();
        FHandle = GuardInitServer(nullptr, 0);
        ASSERT_NE(FHandle, 0);
    }
    void TearDown() override {
        GuardClose(&FHandle);
        TGuardFixture::TearDown();
    }
    void Prepare(KvSecLoginDialog &d) {
        d.FHandle = &FHandle;
        d.FTitle = Utf8ToAnsi("操作の確認");
        d.FInfo1 = Utf8ToAnsi("警報の確認には権限が必要です");
        d.FInfo2 = Utf8ToAnsi("ユーザ名とパスワードを入力してください");
        d.FCommentKind = 1;
    }
    intptr_t FHandle = 0;
};

} // namespace

TEST_F(KvSecLoginDialogTest, KeypadEditsThePasswordWithTheCaretAtTheEnd) {
    KvSecLoginDialog d(klEnglish);
    for (const char *key : {"1", "2", "3", "BS"})
        d.KeypadPress(key);
    EXPECT_EQ(d.PasswordEdit()->Text(), "12");
    EXPECT_EQ(d.PasswordEdit()->cursorPosition(), 2);
    d.KeypadPress("C");
    EXPECT_EQ(d.PasswordEdit()->Text(), "");
    d.KeypadPress("BS");
    EXPECT_EQ(d.PasswordEdit()->Text(), "");
    for (int i = 0; i < 33; ++i)
        d.Press("Key" + std::to_string(i % 10));
    EXPECT_EQ(d.PasswordEdit()->Text(), "01234567890123456789012345678901");
    // The limit is in bytes of the system code page: 16 double-byte characters fill it, 15 do not.
    const std::string wide16 = [] {
        std::string t;
        for (int i = 0; i < 16; ++i)
            t += "あ";
        return t;
    }();
    d.PasswordEdit()->SetText(wide16);
    d.KeypadPress("1");
    EXPECT_EQ(d.PasswordEdit()->Text(), wide16);
    d.KeypadPress("BS");
    d.KeypadPress("1");
    EXPECT_EQ(d.PasswordEdit()->Text(), wide16.substr(0, wide16.size() - 3) + "1");
    d.PasswordEdit()->SetText(std::string(40, 'k')); // the keyboard is limited too
    EXPECT_EQ(d.PasswordEdit()->Text().size(), 32u);
    d.UserCombo()->SetText(std::string(40, 'u'));
    EXPECT_EQ(d.UserCombo()->Text(), std::string(32, 'u'));
    d.CommentCombo()->SetText(std::string(70, 'c'));
    EXPECT_EQ(d.CommentCombo()->Text(), std::string(64, 'c'));
    EXPECT_EQ(d.PasswordEdit()->echoMode(), QLineEdit::Password);
}

TEST_F(KvSecLoginDialogTest, OkLogsInAndClosesOnlyOnSuccess) {
    KvSecLoginDialog d(klEnglish);
    Prepare(d);
    d.FCommit = 0;
    int outcome = -1;
    TDialogDriver::Expect<KvSecLoginDialog>([&](KvSecLoginDialog &shown) {
        shown.PasswordEdit()->SetText("Secr3t!x");
        shown.Press("OK"); // no user name: nothing happens
        EXPECT_EQ(shown.ModalResult(), mrNone);
        EXPECT_EQ(shown.Caption(), "操作の確認");
        EXPECT_EQ(TDialogDriver::Text(shown, "Info1"), "警報の確認には権限が必要です");
        shown.UserCombo()->SetText("oper");
        shown.KeypadPress("9");
        shown.Press("OK"); // wrong password: stays open
        EXPECT_EQ(shown.ModalResult(), mrNone);
        shown.KeypadPress("BS");
        shown.CommentCombo()->SetText("点検のため");
        shown.Press("OK");
        outcome = shown.ModalResult();
    });
    EXPECT_EQ(d.ShowModal(), mrOk);
    EXPECT_EQ(outcome, mrOk);
    EXPECT_EQ(d.FUserChosen, "oper");
    EXPECT_EQ(d.FCommentChosen, Utf8ToAnsi("点検のため"));
    char user[64];
    GuardUserName(&FHandle, user);
    EXPECT_STREQ(user, ""); // commit 0 only verified
}

TEST_F(KvSecLoginDialogTest, BothVersionsRenderComplete) {
    for (TKvSecDialogLanguage language : {klEnglish, klJapanese}) {
        KvSecLoginDialog d(language);
        Prepare(d);
        std::string path = FTemp.File(language == klJapanese ? "KvSecLoginJapanese.png" : "KvSecLoginEnglish.png");
        TDialogDriver::Expect<KvSecLoginDialog>([&](KvSecLoginDialog &shown) {
            shown.UserCombo()->SetText("oper");
            shown.KeypadPress("4");
            shown.KeypadPress("2");
            RenderWidgetToPng(&shown, path);
        });
        d.ShowModal();
        QImage image(QString::fromStdString(path));
        ASSERT_FALSE(image.isNull());
        EXPECT_GT(image.width(), 246);
        EXPECT_GT(image.height(), 112);
        // Every keypad button lies inside the dialog and right of the edits.
        for (const char *key : {"Key7", "KeyBS", "Key0"}) {
            QWidget *b = d.Find(key);
            ASSERT_NE(b, nullptr);
            EXPECT_TRUE(d.rect().contains(b->geometry()));
            EXPECT_GT(b->geometry().left(), d.PasswordEdit()->geometry().right());
        }
        EXPECT_EQ(d.Find<TLabel>("UserLabel")->Caption(), language == klJapanese ? "ユーザ名" : "User");
        if (const char *keep = std::getenv("KV_UI_SNAPSHOTS"))
            std::filesystem::copy_file(path, std::filesystem::path(keep) / std::filesystem::path(path).filename(),
                                       std::filesystem::copy_options::overwrite_existing);
    }
}
