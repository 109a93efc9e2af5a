// The screen description: what each line makes, the document written and read back unchanged,
// the demo plant's screen, and the line and word named for every mistake.
#include "web/viewer/writer/ScreenDescription.h"

#include "platform/ui/Application.h"
#include "testing/TempFolder.h"
#include "web/viewer/control/ScreenDocument.h"
#include "web/viewer/controls/CKvCtlKv.h"
#include "web/viewer/controls/ControlClasses.h"
#include "web/viewer/controls/HostKinds.h"
#include "web/viewer/model/shapes/CBox.h"
#include "web/viewer/model/shapes/CChar.h"
#include "web/viewer/model/shapes/CGroup.h"
#include "web/viewer/model/shapes/EllipseShapes.h"
#include "web/viewer/model/shapes/ShapeClasses.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Gives each test a temporary folder, and the whole suite one application with the shape and
// control classes registered.
class Description : public testing::Test {
protected:
    static void SetUpTestSuite() {
        TApplication::Ensure();
        RegisterShapeClasses();
        RegisterControlClasses();
    }
    // Builds the document, writes it and reads it back. Expectations on the result therefore cover
    // the description, the writer and the reader together, and a field lost in the file shows up
    // as well.
    TScreenDocument RoundTrip(const std::string &text) {
        TScreenDocument written = BuildScreenDocument(text);
        WriteScreenDocument(Temp.File("s.kda"), written);
        return ReadScreenDocument(Temp.File("s.kda"));
    }
    TTempFolder Temp;
};

// One line for each kind of shape, with the options spread over them, so each option is read back
// from at least one object. The two blanks in "Tank  1" show that quoted texts are kept as they
// are.
TEST_F(Description, ObjectsReadBackAsDescribed) {
    TScreenDocument d = RoundTrip("screen 800 600 background #102030 blink 250\n"
                                  "rect 10 20 100 50 fill #ff0000 line #00ff00 3 when [A]>1 #0000ff\n"
                                  "ellipse 200 100 25 level [L] 0 50 blink [Alarm]\n"
                                  "text 0 0 90 20 \"Tank  1\" size 18 bold align right  # a comment\n"
                                  "value 0 30 90 20 [L] digits 3 decimals 2 click entry [L] 0 50 \"Level\"\n"
                                  "rect 0 60 40 40 name V1 click write [V] 1-[V] confirm secure 7\n");
    EXPECT_EQ(d.DesignWidth, 800);
    EXPECT_EQ(d.DesignHeight, 600);
    EXPECT_EQ(d.BackgroundColour, 0x302010u) << "stored blue-green-red";
    EXPECT_EQ(d.BlinkTime, 250);
    // The screen line makes no member, and the five objects keep the order of their lines, which
    // the indices below rely on.
    ASSERT_EQ(d.Root->MemberCount(), 5);
    auto *rect = dynamic_cast<CBox *>(d.Root->Member(0));
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->FBounds.Left, 9); // the bounding rectangle grows by a pixel
    EXPECT_EQ(rect->GetLineWidth(), 3);
    TDeepPtr<FillStateTable> fills;
    rect->GetFillStates(fills);
    ASSERT_TRUE(fills);
    // The single `when` gives two entries: the plain fill first, then the conditional one.
    ASSERT_EQ(fills->FEntries.size(), 2u);
    // Red, #ff0000, is stored with its bytes swapped as 0x0000FF; the blue of the next entry
    // becomes 0xFF0000.
    EXPECT_EQ(fills->FEntries[0].FFill.FFirstColour, 0x0000FFu);
    EXPECT_EQ(fills->FEntries[1].FCondition, "[A]>1");
    EXPECT_EQ(fills->FEntries[1].FFill.FFirstColour, 0xFF0000u);
    auto *circle = dynamic_cast<CCircle *>(d.Root->Member(1));
    ASSERT_NE(circle, nullptr);
    // Centre 200 and radius 25 give 175 to 225, and the extra pixel on each side makes 174 to 226.
    EXPECT_EQ(circle->FBounds.Left, 174);
    EXPECT_EQ(circle->FBounds.Right, 226);
    TDeepPtr<PictureLevelRecord> level;
    circle->GetLevel(level);
    ASSERT_TRUE(level);
    EXPECT_EQ(level->FValueText, "[L]");
    EXPECT_EQ(level->FHigh, 50);
    ASSERT_TRUE(circle->FStateList);
    // The condition belongs to the second entry of the blink list.
    EXPECT_EQ(circle->FStateList->FEntries[1].FCondition, "[Alarm]");
    auto *label = dynamic_cast<CChar *>(d.Root->Member(2));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->FTextList.FEntries[0].FText, "Tank  1");
    EXPECT_EQ(label->FBold, 1);
    EXPECT_EQ(label->FAlignment, 2);
    auto *value = dynamic_cast<CChar *>(d.Root->Member(3));
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->FTextList.FTagName, "[L]");
    EXPECT_EQ(value->FTextList.FAttributes[1], 2);
    ASSERT_TRUE(value->FTouchAction.FData);
    EXPECT_EQ(value->FTouchAction.FData->FKind, 1);
    EXPECT_EQ(value->FTouchAction.FData->FLabel, "Level");
    EXPECT_EQ(value->FTouchAction.FData->FMaximum, 50);
    // The action and the identity belong to CData, so no cast to the box is needed.
    CData *button = d.Root->Member(4);
    ASSERT_TRUE(button->FTouchAction.FData);
    EXPECT_EQ(button->FTouchAction.FData->FKind, 0);
    EXPECT_EQ(button->FTouchAction.FData->FExtra1, "1-[V]");
    EXPECT_EQ(button->FTouchAction.FData->FOptions[0], 1) << "confirm";
    ASSERT_TRUE(button->FIdentity.FLinkPart);
    EXPECT_EQ(button->FIdentity.FLinkPart->FValues[0], 7);
    // The link name is filled because `name V1` stands before `secure` on the line.
    EXPECT_EQ(button->FIdentity.FLinkPart->FLinkName, "V1");
}

// Version 0 stands for the newest layout; the password option and the timed actions come with
// version 500, and an older document keeps their defaults.
TEST_F(Description, TheDocumentVersionDecidesWhichHeaderFieldsAreRead) {
    // The values expected after reading. What is written is the same in each row apart from the
    // version, so 499 and 500 show the exact border.
    struct {
        int32_t Version;
        int32_t ReferenceWidth, LineStreamTime, PasswordOption;
        const char *ReadPassword, *TimedActions;
    } cases[] = {
        {0, 800, 500, 1, "pw", "[A]=1"},
        {500, 800, 500, 1, "pw", "[A]=1"},
        {499, 800, 500, 0, "pw", ""},
    };
    for (const auto &c : cases) {
        TScreenDocument written = BuildScreenDocument("screen 320 240\n");
        // Set on the built document, since the description has no words for these header fields.
        written.Version = c.Version;
        written.ReferenceWidth = 800;
        written.LineStreamTime = 500;
        written.PasswordOption = 1;
        written.ReadPassword = "pw";
        written.TimedActionText = "[A]=1";
        WriteScreenDocument(Temp.File("v.kda"), written);
        TScreenDocument d = ReadScreenDocument(Temp.File("v.kda"));
        EXPECT_EQ(d.Version, c.Version);
        EXPECT_EQ(d.DesignWidth, 320) << c.Version;
        EXPECT_EQ(d.ReferenceWidth, c.ReferenceWidth) << c.Version;
        EXPECT_EQ(d.LineStreamTime, c.LineStreamTime) << c.Version;
        // 1 is written each time; a document of version 499 reads back as 0, and its timed actions
        // as an empty text, while the other fields survive.
        EXPECT_EQ(d.PasswordOption, c.PasswordOption) << c.Version;
        EXPECT_EQ(d.ReadPassword, c.ReadPassword) << c.Version;
        EXPECT_EQ(d.TimedActionText, c.TimedActions) << c.Version;
    }
}

TEST_F(Description, ATrendHostShowsTheDocumentItNames) {
    TScreenDocument d = RoundTrip("screen 400 300\ntrend 10 20 300 200 \"Plant.kdt\"\n");
    ASSERT_EQ(d.Root->MemberCount(), 1);
    auto *trend = dynamic_cast<CKvCtlTrend *>(d.Root->Member(0));
    ASSERT_NE(trend, nullptr);
    // A trend host has three fields to an entry, the document being the last of them.
    EXPECT_EQ(trend->FEntries, (std::vector<std::string>{"", "", "Plant.kdt"}));
    // The window takes the bounding rectangle, a pixel around the area.
    EXPECT_EQ(trend->FBounds.Left, 9);
    // 20 - 1 at the top, 10 + 300 + 1 = 311 at the right and 20 + 200 + 1 = 221 at the bottom.
    EXPECT_EQ(trend->FBounds.Top, 19);
    EXPECT_EQ(trend->FBounds.Right, 311);
    EXPECT_EQ(trend->FBounds.Bottom, 221);
}

TEST_F(Description, ADocumentHostShowsWhatItsDocumentIs) {
    TScreenDocument d = RoundTrip("screen 400 300\nhost 10 20 300 200 \"Gate.kcam\"\n");
    ASSERT_EQ(d.Root->MemberCount(), 1);
    auto *host = dynamic_cast<CKvCtlKv *>(d.Root->Member(0));
    ASSERT_NE(host, nullptr);
    // A document host has four fields to an entry, so the document is followed by an empty one,
    // and four strings count as one entry.
    EXPECT_EQ(host->FEntries, (std::vector<std::string>{"", "", "Gate.kcam", ""}));
    EXPECT_EQ(host->EntryCount(), 1);
    // The mode follows from the extension of the document's name.
    EXPECT_EQ(DocumentModeOf(host->FEntries[2]), ModeCamera);
    EXPECT_EQ(host->FBounds.Right, 311);
}

TEST_F(Description, TheDemoPlantScreenIsWritten) {
    // The demo folder lies beside the parent folder of the test data. If the file cannot be read
    // the text stays empty, and building it throws for want of a screen line, so the test fails
    // and does not pass unnoticed.
    std::ifstream in(std::filesystem::path(KV_TEST_DATA).parent_path().parent_path() / "demo" / "DemoPlant.screen");
    std::stringstream text;
    text << in.rdbuf();
    TScreenDocument d = RoundTrip(text.str());
    EXPECT_EQ(d.DesignWidth, 960);
    // A lower bound only, so objects can be added to the demo screen without touching this test.
    EXPECT_GT(d.Root->MemberCount(), 30);
}

TEST_F(Description, MistakesNameTheLineAndTheWord) {
    const struct {
        const char *Text;
        const char *Message;
    } cases[] = {
        {"", "the description has no screen line"},
        {"rect 0 0 1 1\n", "line 1: the description begins with its screen line"},
        {"screen 0 10\n", "line 1: the screen needs a size above 0"},
        {"screen 10 10 sky #ffffff\n", "line 1: unknown screen setting \"sky\""},
        {"screen 10 10\nbox 0 0 1 1\n", "line 2: unknown object \"box\""},
        {"screen 10 10\n\nrect 0 0 x 1\n", "line 3: the width must be a whole number, not \"x\""},
        {"screen 10 10\nrect 0 0 -4 1\n", "line 2: width and height must be above 0"},
        {"screen 10 10\nrect 0 0 1 1 fill red\n", "line 2: the fill colour must be a colour #RRGGBB, not \"red\""},
        {"screen 10 10\nrect 0 0 1 1 fill\n", "line 2: the line ends where the fill colour should follow"},
        {"screen 10 10\ntext 0 0 1 1 \"open\n", "line 2: a text has no closing quote"},
        {"screen 10 10\nrect 0 0 1 1 click push [A]\n", "line 2: a click is write, entry or momentary, not \"push\""},
        {"screen 10 10\nellipse 5 5 0\n", "line 2: the radius must be above 0"},
        {"screen 10 10\nrect 0 0 1 1 shiny\n", "line 2: unknown option \"shiny\""},
        {"screen 10 10\ntrend 0 0 5 5 \"a.kdt\" fast\n", "line 2: unknown option \"fast\""},
        {"screen 10 10\nhost 0 0 5 5\n", "line 2: the line ends where the hosted document should follow"},
        {"screen 10 10\ntext 0 0 1 1 \"a\" align middle\n", "line 2: align is left, centre or right, not \"middle\""},
    };
    for (const auto &c : cases) {
        try {
            BuildScreenDocument(c.Text);
            // Reached only when nothing was thrown, which would mean that the mistake was
            // accepted.
            ADD_FAILURE() << c.Text << " was taken";
        } catch (const EScreenDescription &e) {
            // The whole message is compared, so changing the wording of one in BuildScreenDocument
            // or its helpers means changing the row here.
            EXPECT_EQ(std::string(e.what()), c.Message) << c.Text;
        }
    }
}

} // namespace

namespace {

// The edges of numbers, sizes and colours: the last value taken and the first refused.
TEST_F(Description, NumbersSizesAndColoursAtTheirEdges) {
    (BuildScreenDocument("screen 10 10\nrect -100000 100000 100000 1 fill #AbCdEf\n"));
    // Each row lies one step beyond what is accepted: -100001 and 100001 for numbers, 0 for a
    // size, and seven or five hex digits for a colour. The call above takes the limits themselves,
    // with hex digits of mixed case, and fails the test if it throws.
    const struct {
        const char *Text, *Message;
    } cases[] = {
        {"screen 10 10\nrect -100001 0 1 1\n", "line 2: x must be a whole number, not \"-100001\""},
        {"screen 10 10\nrect 0 0 1 100001\n", "line 2: the height must be a whole number, not \"100001\""},
        {"screen 10 10\nrect 0 0 0 1\n", "line 2: width and height must be above 0"},
        {"screen 10 10\nrect 0 0 1 0\n", "line 2: width and height must be above 0"},
        {"screen 10 10\nrect 0 0 1 1 fill #1234567\n", "line 2: the fill colour must be a colour #RRGGBB, not \"#1234567\""},
        {"screen 10 10\nrect 0 0 1 1 fill #12345\n", "line 2: the fill colour must be a colour #RRGGBB, not \"#12345\""},
    };
    for (const auto &c : cases) {
        try {
            BuildScreenDocument(c.Text);
            ADD_FAILURE() << c.Text << " was taken";
        } catch (const EScreenDescription &e) {
            EXPECT_EQ(std::string(e.what()), c.Message) << c.Text;
        }
    }
}

// Puts `name`, `click momentary` and `secure` on one line. The 2 after `secure` is the right and
// lands in the first value, while the 3 in the third value is the same for every secured object.
TEST_F(Description, AMomentarySecuredButtonAsksForLoginOnlyWithoutTheRight) {
    TScreenDocument d = RoundTrip("screen 100 100\nrect 0 0 40 40 name M1 click momentary [M] secure 2\n");
    ASSERT_EQ(d.Root->MemberCount(), 1);
    CData *button = d.Root->Member(0);
    ASSERT_TRUE(button->FTouchAction.FData);
    EXPECT_EQ(button->FTouchAction.FData->FKind, 10);
    EXPECT_EQ(button->FTouchAction.FData->FTarget, "[M]");
    EXPECT_EQ(button->FTouchAction.FData->FOptionA, 2) << "shown pressed while held";
    ASSERT_TRUE(button->FIdentity.FLinkPart);
    EXPECT_EQ(button->FIdentity.FLinkPart->FValues[0], 2);
    EXPECT_EQ(button->FIdentity.FLinkPart->FValues[2], 3);
}

} // namespace
