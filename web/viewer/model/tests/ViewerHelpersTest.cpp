// The viewer's small helpers: four-part tag names, the three-way question and the category
// registration in the registry stand-in.
#include "web/viewer/model/AskThreeWay.h"
#include "web/viewer/model/ComponentCategories.h"
#include "web/viewer/model/SplitTagName.h"

#include "platform/registry/Registry.h"
#include "platform/ui/DialogDriver.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <cstdlib>

// Each row gives the name, whether it splits, and the five outputs expected.
TEST(SplitTagName, FourPartsAndSuffix) {
    struct TCase {
        std::string Name;
        bool Split;
        std::string P1, P2, P3, P4, Suffix;
    };
    // The limit of 32 counts the characters after the dot. With 33 the suffix comes back empty,
    // yet the name still splits.
    const std::string suffix32(32, 's'), suffix33(33, 's');
    // Each character takes three bytes in UTF-8. With the six characters of "A$B.C$" the name has
    // 6 + 269 = 275 characters in 813 bytes, which is still taken; one more D makes 276 and is
    // refused.
    std::string kanji269;
    for (int i = 0; i < 269; ++i)
        kanji269 += "\xE6\xBC\xA2";
    const TCase cases[] = {
        {"A$B.C$D.txt", true, "A", "B", "C", "D", ".txt"},
        {"A$B.C$D", true, "A", "B", "C", "D", ""},
        {"A$BC$D", false, "", "", "", "", ""},
        {"A.B$C", false, "", "", "", "", ""},
        {"$.$", true, "", "", "", "", ""},
        {"St1$Unit2.Pump$Run.x.y", true, "St1", "Unit2", "Pump", "Run", ".x.y"},
        {"A$B.C$D." + suffix32, true, "A", "B", "C", "D", "." + suffix32},
        {"A$B.C$D." + suffix33, true, "A", "B", "C", "D", ""},
        {"局$B.C$D.あ", true, "局", "B", "C", "D", ".あ"},
        {"A$B.C$" + std::string(300, 'D'), false, "", "", "", "", ""},
        // 275 characters at most, however many bytes they take.
        {"A$B.C$" + kanji269, true, "A", "B", "C", kanji269, ""},
        {"A$B.C$" + kanji269 + "D", false, "", "", "", "", ""},
    };
    for (const TCase &c : cases) {
        // Preset to "x" so that a refused name also shows its outputs being emptied, not merely
        // left alone.
        std::string p1 = "x", p2 = "x", p3 = "x", p4 = "x", suffix = "x";
        EXPECT_EQ(SplitTagName(c.Name, p1, p2, p3, p4, suffix), c.Split) << c.Name;
        EXPECT_EQ(p1, c.P1) << c.Name;
        EXPECT_EQ(p2, c.P2) << c.Name;
        EXPECT_EQ(p3, c.P3) << c.Name;
        EXPECT_EQ(p4, c.P4) << c.Name;
        EXPECT_EQ(suffix, c.Suffix) << c.Name;
    }
}

// Runs the question once for each button, then once more with the dialog rejected.
TEST(AskThreeWay, ButtonsAnswerSixSevenTwoAndEscapeMinusOne) {
    TDialogDriver::Clear();
    const std::pair<const char *, int> presses[] = {{"Button223", 6}, {"Button224", 7}, {"Button225", 2}};
    for (const auto &[button, answer] : presses) {
        std::string shown, second;
        // The handler has to be set before AskThreeWay is called, since that call returns only
        // once the dialog is answered. It reads the texts while the dialog is still open, then
        // presses the button.
        TDialogDriver::OnNextModal([&, button = std::string(button)](QDialog &dialog) {
            shown = TDialogDriver::Text(dialog, "Message201");
            // The caption of the middle button shows that the captions are handed out in the order
            // of the arguments.
            auto *b = dialog.findChild<QPushButton *>("Button224");
            second = b ? b->text().toStdString() : "";
            EXPECT_TRUE(TDialogDriver::Click(dialog, button));
        });
        EXPECT_EQ(AskThreeWay("保存しますか?", "はい", "いいえ", "取消"), answer) << button;
        EXPECT_EQ(shown, "保存しますか?");
        EXPECT_EQ(second, "いいえ");
    }
    // Escape in a QDialog ends in reject(), so this stands for the key.
    TDialogDriver::OnNextModal([](QDialog &dialog) { dialog.reject(); });
    EXPECT_EQ(AskThreeWay("m", "a", "b", "c"), -1);
    EXPECT_TRUE(TDialogDriver::Failures().empty());
}

class ComponentCategories : public ::testing::Test {
protected:
    void SetUp() override { setenv("KORVANE_REGISTRY_DIR", FFolder.File("registry").c_str(), 1); }
    void TearDown() override { unsetenv("KORVANE_REGISTRY_DIR"); }
    TTempFolder FFolder;
};

// Checks both halves of the registration: the two categories with their descriptions, and the
// control's own entry under each of them.
TEST_F(ComponentCategories, ControlIsRegisteredSafeForScriptingAndInitialising) {
    const std::string control = "{11112222-3333-4444-5555-666677778888}";
    // An ASSERT, because the keys read below exist only if this succeeded.
    ASSERT_EQ(RegisterSafetyCategories(control), S_OK);
    TRegistry reg(THive::HKCR);
    ASSERT_TRUE(reg.OpenKeyReadOnly("\\Component Categories\\{7DD95801-9882-11CF-9FA9-00AA006C42C4}"));
    EXPECT_EQ(reg.ReadString("409"), "Controls that are safely scriptable");
    ASSERT_TRUE(reg.OpenKeyReadOnly("\\Component Categories\\{7DD95802-9882-11CF-9FA9-00AA006C42C4}"));
    EXPECT_EQ(reg.ReadString("409"), "Controls safely initializable from persistent data");
    // The mark on the control is the mere presence of the category's key; no value is read from
    // it.
    for (const char *cat : {CATID_SafeForScripting, CATID_SafeForInitializing})
        EXPECT_TRUE(reg.KeyExists("\\CLSID\\" + control + "\\Implemented Categories\\" + cat)) << cat;
}

// A description of 200 characters is stored as its first 127, and the call still answers S_OK. A
// malformed id is refused with E_INVALIDARG, for a category as well as for a control.
TEST_F(ComponentCategories, LongDescriptionsAreCutAndBadIdsRefused) {
    const std::string category = "{00000000-0000-0000-0000-000000000001}";
    ASSERT_EQ(RegisterComponentCategory(category, std::string(200, 'x')), S_OK);
    TRegistry reg(THive::HKCR);
    ASSERT_TRUE(reg.OpenKeyReadOnly("\\Component Categories\\" + category));
    EXPECT_EQ(reg.ReadString("409"), std::string(127, 'x'));
    EXPECT_EQ(RegisterComponentCategory("not an id", "x"), E_INVALIDARG);
    EXPECT_EQ(RegisterSafetyCategories("{bad}"), E_INVALIDARG);
}
