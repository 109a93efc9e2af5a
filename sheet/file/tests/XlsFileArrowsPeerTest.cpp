// Block arrows of an .xls (LibreOffice's): their head and shaft follow the arrow's own size when
// the book is saved as .xlsx, as LibreOffice converts the same .xls, and come back to the .xls
// values when our .xlsx is read and saved as .xls again.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "platform/system/CodePage.h"
#include "sheet/file/XlsFile.h"
#include "sheet/workbook/document/tests/WorkbookFiles.h"
#include "sheet/workbook/shapes/OptRecord.h"
#include "sheet/workbook/shapes/SheetDrawing.h"
#include "testing/TempFolder.h"

namespace sheet {
namespace {

constexpr int FirstAdjust = 0x0147, SecondAdjust = 0x0148;

std::u16string U(const std::string &text) {
    return Utf8ToUtf16(text);
}

// Shape name -> "preset adj1=... adj2=..." as read_adjusts.py prints them.
std::map<std::string, std::map<std::string, long>> Adjusts(const std::string &xlsx, std::string &preset) {
    std::string out;
    EXPECT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/read_adjusts.py", xlsx}, &out), 0) << out;
    std::map<std::string, std::map<std::string, long>> shapes;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string name, kind, guide;
        words >> name >> kind;
        preset += name + ":" + kind + " ";
        while (words >> guide)
            shapes[name][guide.substr(0, guide.find('='))] = std::stol(guide.substr(guide.find('=') + 1));
    }
    return shapes;
}

class XlsFileArrows : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Folder = new TTempFolder();
        ASSERT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/arrows_book.py", Folder->File("arrows.fods")}), 0);
        Theirs = ConvertWithLibreOffice(*Folder, Folder->File("arrows.fods"), "xls", "lo");
    }
    static void TearDownTestSuite() { delete Folder; }

    // The property table of the named shape of the book's first sheet.
    static TEscherOPTRecord &Arrow(TXlsFile &book, const std::u16string &name) {
        const TDrawing &drawing = *book.Workbook().Sheets().Item(0).Drawing();
        for (int i = 0; i < drawing.ObjectCount(); ++i)
            if (TEscherOPTRecord *opt = drawing.OPTOfObject(i); opt && opt->ShapeName() == name)
                return *opt;
        throw std::runtime_error("no arrow");
    }

    static TTempFolder *Folder;
    static std::string Theirs;
};

TTempFolder *XlsFileArrows::Folder = nullptr;
std::string XlsFileArrows::Theirs;

TEST_F(XlsFileArrows, KindsOfArrowsPlaceTheirHeadsByTheirOwnTables) {
    TXlsFile book;
    book.ReadWorkbookFile(U(Theirs));
    struct TCase {
        std::u16string Name;
        int Type;
        bool Vertical, Reversed;
        int HeadId;
    };
    for (const TCase &c : {TCase{u"Right", 13, false, false, FirstAdjust}, TCase{u"Left", 66, false, true, FirstAdjust},
                           TCase{u"Down", 67, true, false, FirstAdjust}, TCase{u"UpDown", 70, true, true, SecondAdjust},
                           TCase{u"LeftRight", 69, false, true, FirstAdjust}}) {
        const TEscherOPTRecord &opt = Arrow(book, c.Name);
        SCOPED_TRACE(Utf16ToUtf8(c.Name));
        EXPECT_EQ(opt.ShapeType(), c.Type);
        EXPECT_TRUE(opt.IsArrowShape());
        EXPECT_EQ(opt.IsVerticalArrow(), c.Vertical);
        EXPECT_EQ(opt.IsReversedArrow(), c.Reversed);
        EXPECT_EQ(opt.ArrowHeadAdjustId(), c.HeadId);
        EXPECT_EQ(opt.ArrowShaftAdjustId(), c.HeadId == FirstAdjust ? SecondAdjust : FirstAdjust);
        // Without the sheet's measures an arrow has no size, and a head no DrawingML length.
        EXPECT_EQ(opt.GetArrowExtent(nullptr), (std::pair<double, double>{0, 0}));
        EXPECT_EQ(opt.ArrowHeadToXlsx(16200, nullptr), 0);
        const auto [length, shorter] = opt.GetArrowExtent(&book);
        EXPECT_GT(length, 0);
        EXPECT_LE(shorter, length);
    }
}

// The head value a table from DrawingML gives is the head's length; it is clamped to the shape.
TEST_F(XlsFileArrows, HeadsBeyondTheShapeStopAtItsEnds) {
    TXlsFile book;
    book.ReadWorkbookFile(U(Theirs));
    for (const std::u16string &name : {std::u16string(u"Right"), std::u16string(u"Left")}) {
        TEscherOPTRecord &opt = Arrow(book, name);
        SCOPED_TRACE(Utf16ToUtf8(name));
        const auto [length, shorter] = opt.GetArrowExtent(&book);
        // The DrawingML value whose head fills the whole arrow.
        const double full = 21600 * length / shorter;
        const auto head = [&](double a) {
            opt.SetValue(SecondAdjust, static_cast<std::uint32_t>(static_cast<std::int32_t>(a)));
            const auto overrides = opt.ArrowSaveOverrides(&book);
            EXPECT_EQ(overrides.at(0).first, FirstAdjust);
            return overrides.at(0).second;
        };
        const bool reversed = opt.IsReversedArrow();
        EXPECT_EQ(head(-100), reversed ? 0 : 21600);
        EXPECT_EQ(head(0), reversed ? 0 : 21600);
        EXPECT_EQ(head(100 * length / shorter), reversed ? 100 : 21500);
        EXPECT_EQ(head(full - 100 * length / shorter), reversed ? 21500 : 100);
        EXPECT_EQ(head(full + 1000), reversed ? 21600 : 0);
        // The shaft's edge is half the width away from the middle.
        opt.SetValue(FirstAdjust, 4000);
        EXPECT_EQ(opt.ArrowSaveOverrides(&book).at(1), (std::pair<int, std::int32_t>{SecondAdjust, 8800}));
    }
}

TEST_F(XlsFileArrows, SavedAsXlsxTheyKeepTheHeadsAndShaftsLibreOfficeShows) {
    TXlsFile book;
    book.ReadWorkbookFile(U(Theirs));
    const std::string ours = Folder->File("ours.xlsx");
    book.WriteWorkbookFile(U(ours), ffAutomatic);
    std::string ourKinds, theirKinds;
    const auto ourAdjusts = Adjusts(ours, ourKinds);
    const std::string theirXlsx = ConvertWithLibreOffice(*Folder, Theirs, "xlsx", "lo-xlsx");
    const auto theirAdjusts = Adjusts(theirXlsx, theirKinds);
    EXPECT_EQ(ourKinds, theirKinds);
    ASSERT_EQ(ourAdjusts.size(), 5u);
    for (const auto &[name, guides] : theirAdjusts) {
        SCOPED_TRACE(name);
        ASSERT_EQ(ourAdjusts.count(name), 1u);
        for (const auto &[guide, value] : guides) {
            ASSERT_EQ(ourAdjusts.at(name).count(guide), 1u) << guide;
            // A head's length is measured against the arrow's shorter side, and we measure the
            // anchor's columns with our own font metrics, a few per cent narrower than LibreOffice's;
            // a shaft's width is the shape's own.
            EXPECT_NEAR(ourAdjusts.at(name).at(guide), value, (guide == "adj2" ? 0.06 : 0.001) * value) << guide;
        }
    }

    // LibreOffice's .xlsx read and saved again as .xlsx keeps its guides.
    TXlsFile xlsx;
    xlsx.ReadWorkbookFile(U(theirXlsx));
    const std::string resaved = Folder->File("resaved.xlsx");
    xlsx.WriteWorkbookFile(U(resaved), ffAutomatic);
    std::string resavedKinds;
    const auto resavedAdjusts = Adjusts(resaved, resavedKinds);
    EXPECT_EQ(resavedKinds, theirKinds);
    for (const auto &[name, guides] : theirAdjusts)
        for (const auto &[guide, value] : guides) {
            ASSERT_EQ(resavedAdjusts.at(name).count(guide), 1u) << name << " " << guide;
            EXPECT_NEAR(resavedAdjusts.at(name).at(guide), value, 0.01 * value) << name << " " << guide;
        }

    // Read back and saved as .xls, the arrows place their heads and shafts where they were.
    TXlsFile again;
    again.ReadWorkbookFile(U(ours));
    const std::string back = Folder->File("back.xls");
    again.WriteWorkbookFile(U(back), ffAutomatic);
    TXlsFile twice;
    twice.ReadWorkbookFile(U(back));
    for (const char16_t *name : {u"Right", u"Left", u"Down", u"UpDown", u"LeftRight"}) {
        SCOPED_TRACE(Utf16ToUtf8(name));
        const TEscherOPTRecord &before = Arrow(book, name), &after = Arrow(twice, name);
        // The anchor's offsets pass through the .xlsx in EMU and come back in parts of a cell.
        EXPECT_NEAR(after.GetInt(FirstAdjust, 0), before.GetInt(FirstAdjust, 0), 0.01 * before.GetInt(FirstAdjust, 0));
        EXPECT_NEAR(after.GetInt(SecondAdjust, 0), before.GetInt(SecondAdjust, 0),
                    0.01 * before.GetInt(SecondAdjust, 0));
    }
}

} // namespace
} // namespace sheet
