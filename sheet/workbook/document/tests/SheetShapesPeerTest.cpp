// Text boxes, groups, option buttons in a group box and check boxes added to a LibreOffice-written
// sheet: saved, LibreOffice reads the boxes and groups where they were put, and read back by us
// the controls work as a group.
#include <gtest/gtest.h>

#include <sstream>

#include "sheet/workbook/shapes/OptRecord.h"
#include "sheet/workbook/shapes/SheetDrawing.h"
#include "sheet/workbook/document/tests/WorkbookFileIo.h"

namespace sheet {
namespace {

// The suite converts one book once, and the test works on files derived from it: Resaved opens
// that book, changes its first sheet and saves it under a new name, and View has LibreOffice
// convert the result to xlsx so that a script can list its drawing.
class SheetShapesPeer : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Folder = new TTempFolder();
        ASSERT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/mixed_book.py", Folder->File("mixed.fods")}), 0);
        // A profile inside the temporary folder keeps this run apart from any LibreOffice the user
        // has open. The output takes the input's base name, so mixed.fods becomes the mixed.xls
        // opened below.
        ASSERT_EQ(RunProgram({"soffice", "-env:UserInstallation=file://" + Folder->File("profile"), "--headless",
                              "--convert-to", "xls", "--outdir", Folder->Path(), Folder->File("mixed.fods")}),
                  0);
    }
    static void TearDownTestSuite() { delete Folder; }

    static std::vector<std::string> View(const std::string &path, const std::string &name) {
        std::string out;
        EXPECT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/drawing_view.py",
                              ConvertXlsWithLibreOffice(*Folder, path, "xlsx", name)},
                             &out),
                  0)
            << out;
        return OutputLines(out);
    }
    static std::string Resaved(const std::string &source, const std::string &name,
                               const std::function<void(TSheet &)> &change) {
        auto book = OpenXlsFile(Folder->File(source));
        // The callbacks dereference the drawing, so the first sheet of the source must already
        // carry one.
        EXPECT_NE(book->Sheets().Item(0).Drawing(), nullptr);
        change(book->Sheets().Item(0));
        const std::string target = Folder->File(name + ".xls");
        // The source serves twice, as the model that was changed and as the container whose other
        // streams the target keeps.
        SaveXlsFile(*book, Folder->File(source), target);
        return target;
    }
    static TTempFolder *Folder;
};

TTempFolder *SheetShapesPeer::Folder = nullptr;

TEST_F(SheetShapesPeer, AddedShapesGroupsAndControlsOpenInLibreOffice) {
    const auto add = [](TSheet &s) {
        TDrawing &d = *s.Drawing();
        // The numbers give row, offset, column, offset for the top left corner and then for the
        // bottom right one; the view below shows only the cells, here 20,1 and 22,4.
        d.AddAutoShape(TextBoxShapeType, TClientAnchor::Create(atMoveAndResize, 20, 0, 1, 0, 22, 100, 4, 200), u"Added box",
                       TRichString::Create(u"Added text"));
        TEscherContainerRecord *group =
            d.AddGroup(TClientAnchor::Create(atMoveAndResize, 24, 0, 1, 0, 27, 100, 5, 200), u"Added pair", {0, 0, 400, 300});
        // Members take an empty client anchor and a rectangle in the group's own 400 by 300 space:
        // Left spans 0 to 150 and Right 250 to 400.
        d.AddAutoShape(1, TClientAnchor(), u"Left", {}, group, {0, 0, 150, 300});
        d.AddAutoShape(3, TClientAnchor(), u"Right", {}, group, {250, 0, 400, 300});
        d.AddFormControl(otGroupBox, TClientAnchor::Create(atMoveAndResize, 30, 0, 1, 0, 36, 0, 4, 0), u"Choices",
                         TRichString::Create(u"Pick one"));
        // The buttons take rows 31 to 32 and 33 to 34, within the box's rows 30 to 36. Lying
        // inside the box is what ties them to it.
        for (int i = 0; i < 2; ++i)
            d.AddFormControl(otRadioButton,
                             TClientAnchor::Create(atMoveAndResize, 31 + 2 * i, 0, 1, 100, 32 + 2 * i, 0, 3, 0),
                             u"Option " + IntToString(i + 1), TRichString::Create(u"Option " + IntToString(i + 1)));
        d.AddFormControl(otCheckBox, TClientAnchor::Create(atMoveAndResize, 38, 0, 1, 0, 39, 0, 3, 0), u"Tick",
                         TRichString::Create(u"Tick me"));
    };
    const std::string saved = Resaved("mixed.xls", "mixed_shapes", add);
    const std::vector<std::string> view = View(saved, "mixed_shapes");
    for (const char *line : {"anchor|Added box|20,1|22,4", "text|Added text", "anchor|Added pair|24,1|27,5"})
        EXPECT_NE(std::find(view.begin(), view.end(), line), view.end()) << line << ::testing::PrintToString(view);

    // Read back by us: the option buttons form the group of the box around them, and the check box
    // shows its text in the controls' own font.
    auto book = OpenXlsFile(saved);
    TDrawing &d = *book->Sheets().Item(0).Drawing();
    // The controls were added last, so with n objects Option 1, Option 2 and Tick are n-3, n-2 and
    // n-1, however many shapes the book already had. Adding another shape after them shifts these
    // indexes.
    const int first = d.ObjectCount() - 3;
    EXPECT_EQ(d.ObjectName(first), u"Option 1");
    EXPECT_EQ(d.GetOptionButtonIndex(first, u""), 1);
    EXPECT_EQ(d.GetOptionButtonIndex(first + 1, u""), 2);
    // Positions in the group count from 1, and checking the second button must clear the first.
    EXPECT_EQ(d.SetOptionButton(first + 1, u"", true, true), 2);
    EXPECT_FALSE(d.IsOptionButtonChecked(first, u""));
    EXPECT_TRUE(d.IsOptionButtonChecked(first + 1, u""));
    const TTXO *tick = d.OPTOfObject(first + 2)->TextObject();
    ASSERT_NE(tick, nullptr);
    EXPECT_EQ(tick->Text.Text, u"Tick me");
    ASSERT_FALSE(tick->Text.Runs.empty());
    EXPECT_EQ(tick->Text.Runs[0].Font.Name, u"Tahoma");
    // The size is in twentieths of a point, so 160 is 8 points.
    EXPECT_EQ(tick->Text.Runs[0].Font.Size20, 160);
    // The group's members sit inside it with child anchors.
    TEscherContainerRecord *pair = d.FindObjectByPath(0, u"@Added pair");
    ASSERT_NE(pair, nullptr);
    // Looking up the group yields its own shape, which is a sibling of the members in the group
    // container; hence the parents are compared, not Right's parent with pair.
    EXPECT_EQ(d.FindObjectByPath(0, u"@Right")->Parent(), pair->Parent());
}

} // namespace
} // namespace sheet
