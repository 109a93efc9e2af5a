// Sheets with comments, pictures, grouped and filled shapes and a text box with formatted runs,
// written by LibreOffice: loaded, saved and converted back by LibreOffice, they hold the same
// objects, texts, pictures and comments; inserted and deleted rows and columns move the anchors.
#include <gtest/gtest.h>

#include <sstream>

#include "sheet/model/values/FormatLimits.h"
#include "sheet/workbook/document/tests/WorkbookFileIo.h"
#include "sheet/workbook/document/tests/WorkbookFiles.h"
#include "testing/TempFolder.h"

namespace sheet {
namespace {

// The input workbooks are made once for the suite and shared by its tests, which save their
// results under names of their own. Two helpers carry the work: Resaved loads, changes and saves a
// workbook through our code, and View tells what LibreOffice then sees in it.
class SheetDrawingPeer : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Folder = new TTempFolder();
        // ASSERT_EQ leaves the function at the first failure, so no later step runs on files an
        // earlier one failed to write.
        ASSERT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/../../../shapes/tests/data/make_shapes.py",
                              Folder->Path()}),
                  0);
        // A profile inside the temporary folder keeps this LibreOffice apart from one the user may
        // have open, which could otherwise take over the command. Both sources go in one run and
        // come out as comments.xls and shapes.xls.
        ASSERT_EQ(RunProgram({"soffice", "-env:UserInstallation=file://" + Folder->File("profile"), "--headless",
                              "--convert-to", "xls", "--outdir", Folder->Path(), Folder->File("comments.xlsx"),
                              Folder->File("shapes.fods")}),
                  0);
        ASSERT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/anchored_book.py", Folder->File("anchored.xlsx")}), 0);
        ASSERT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/anchored_book.py", Folder->File("plain.xlsx"),
                              "--plain"}),
                  0);
        ASSERT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/mixed_book.py", Folder->File("mixed.fods")}), 0);
        // The same profile serves again; the tests take anchored.xls, plain.xls and mixed.xls from
        // this run.
        ASSERT_EQ(RunProgram({"soffice", "-env:UserInstallation=file://" + Folder->File("profile"), "--headless",
                              "--convert-to", "xls", "--outdir", Folder->Path(), Folder->File("anchored.xlsx"),
                              Folder->File("plain.xlsx"), Folder->File("mixed.fods")}),
                  0);
    }
    static void TearDownTestSuite() { delete Folder; }

    // The drawing of the file's first sheet as LibreOffice reads it.
    static std::vector<std::string> View(const std::string &path, const std::string &name) {
        // The checks here are EXPECT because ASSERT cannot leave a function that returns a value;
        // on failure the script's output is printed. The name goes to the conversion, and the
        // callers pass a different one each time.
        std::string out;
        EXPECT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/drawing_view.py",
                              ConvertWithLibreOffice(*Folder, path, "xlsx", name)},
                             &out),
                  0)
            << out;
        return OutputLines(out);
    }
    static std::string Resaved(const std::string &source, const std::string &name,
                               const std::function<void(TSheet &)> &change = {}) {
        // The source is a file name within the shared folder, while the result is a full path,
        // ready for View. A saved file can be the source of the next call, as "shapes_saved.xls"
        // is for "shapes_again".
        auto book = LoadWorkbookFile(Folder->File(source));
        if (change) {
            EXPECT_NE(book->Sheets().Item(0).Drawing(), nullptr);
            change(book->Sheets().Item(0));
        }
        const std::string target = Folder->File(name + ".xls");
        SaveWorkbookFile(*book, Folder->File(source), target);
        return target;
    }
    // A pointer, so that the folder is made and deleted with the suite and not at program start
    // and exit.
    static TTempFolder *Folder;
};

TTempFolder *SheetDrawingPeer::Folder = nullptr;

TEST_F(SheetDrawingPeer, SavedDrawingsHoldTheSameObjectsTextsPicturesAndComments) {
    for (const char *source : {"shapes", "comments", "anchored"}) {
        SCOPED_TRACE(source);
        const std::vector<std::string> original = View(Folder->File(std::string(source) + ".xls"), source);
        // Two empty views would compare equal, so the reference has to hold something before it is
        // used.
        ASSERT_FALSE(original.empty());
        // Both round trips are compared with LibreOffice's own file, not with each other, so a
        // loss in the first cannot become the measure for the second.
        EXPECT_EQ(View(Resaved(std::string(source) + ".xls", std::string(source) + "_saved"),
                       std::string(source) + "_saved"),
                  original);
        // A second round trip through our own reader changes nothing either.
        EXPECT_EQ(View(Resaved(std::string(source) + "_saved.xls", std::string(source) + "_again"),
                       std::string(source) + "_again"),
                  original);
    }
    // The reference itself must show the text box and the picture; otherwise the comparisons above
    // could agree on views that lack both.
    const std::vector<std::string> shapes = View(Folder->File("shapes.xls"), "shapes_check");
    EXPECT_NE(std::find(shapes.begin(), shapes.end(), "text|Boxed text"), shapes.end());
    EXPECT_NE(std::find(shapes.begin(), shapes.end(), "media|1"), shapes.end());
}

// The A1-style cell moved by the offsets.
std::string MovedCell(const std::string &cell, int rows, int columns) {
    // The letters before the first digit are the column, the rest is the 1-based row. "G6" moved
    // by 3 rows and 0 columns gives "G9". Nothing is clamped here, so the offsets must leave the
    // column at A or beyond and the row at 1 or more.
    std::size_t digits = cell.find_first_of("0123456789");
    int column = 0;
    // Base 26 without a zero digit, A being 1 and Z 26: "AB" gives 1 * 26 + 2 = 28.
    for (std::size_t i = 0; i < digits; ++i)
        column = column * 26 + (cell[i] - 'A' + 1);
    column += columns;
    std::string letters;
    // Taking 1 off before each division undoes that numbering: 28 gives 27 % 26 = 1, so B, then 27
    // / 26 = 1, so A in front of it. For 26 the quotient is 0 and a single Z comes out.
    for (; column > 0; column = (column - 1) / 26)
        letters.insert(letters.begin(), static_cast<char>('A' + (column - 1) % 26));
    return letters + std::to_string(std::stoi(cell.substr(digits)) + rows);
}

// Every anchor, box and comment line with its rows and columns moved by the offsets; corners stop
// at the sheet's first row and column.
std::vector<std::string> Moved(const std::vector<std::string> &lines, int rows, int columns) {
    // The lines keep their order and number, so the result can be compared with a view line by
    // line.
    std::vector<std::string> out;
    for (const std::string &line : lines) {
        if (line.rfind("comment|", 0) == 0) {
            // The search starts at 8, just past "comment|", and finds the bar that ends the cell;
            // the note's text after it is copied unchanged.
            const std::size_t bar = line.find('|', 8);
            out.push_back("comment|" + MovedCell(line.substr(8, bar - 8), rows, columns) + line.substr(bar));
            continue;
        }
        const bool anchor = line.rfind("anchor|", 0) == 0;
        // Lines without a position, such as "text|" and "media|", pass through as they are.
        if (!anchor && line.rfind("box|", 0) != 0) {
            out.push_back(line);
            continue;
        }
        // An anchor line names its object before the corners; a box line starts with its cell.
        std::string moved = line.substr(0, anchor ? line.find('|', 7) + 1 : 4);
        // What follows the prefix is a list of "row,column" corners, 0-based: "17,1|19,3" moved by
        // 3 rows becomes "20,1|22,3".
        std::istringstream corners(line.substr(moved.size()));
        for (std::string corner; std::getline(corners, corner, '|');) {
            const std::size_t comma = corner.find(',');
            // A corner in row 0 moved by -1 stays in row 0, as an anchor's edge does when the row
            // it lies in is deleted at the top of the sheet.
            moved += std::to_string(std::max(0, std::stoi(corner.substr(0, comma)) + rows)) + "," +
                     std::to_string(std::max(0, std::stoi(corner.substr(comma + 1)) + columns)) + "|";
        }
        // Each corner was written with a bar behind it; the last one goes, as the view's lines do
        // not end in a bar.
        moved.pop_back();
        out.push_back(moved);
    }
    return out;
}

TEST_F(SheetDrawingPeer, InsertedAndDeletedRowsAndColumnsMoveTheAnchors) {
    const auto insertRows = [](int at, int count) {
        // at and count are captured by value because the returned function outlives this call. The
        // range is itself count rows high and is inserted once with rcmNone, so the new rows are
        // empty.
        return [=](TSheet &s) {
            s.InsertAndCopyRange(TXlsCellRange::Create(at, 0, at + count - 1, MaxColIndex), 2, nullptr, rcmNone, 0, 1,
                                 0, at);
        };
    };
    const auto insertColumns = [](int at, int count) {
        return [=](TSheet &s) {
            s.InsertAndCopyRange(TXlsCellRange::Create(0, at, MaxRowIndex, at + count - 1), 3, nullptr, rcmNone, 1, 0,
                                 at, 0);
        };
    };
    struct TCase {
        const char *Name;
        const char *Source;
        std::function<void(TSheet &)> Change;
        // How far the anchors are expected to move; for several changes in a row, the net
        // distance.
        int Rows, Columns;
    };
    const std::vector<TCase> cases = {
        {"two rows inserted above", "anchored", insertRows(0, 2), 2, 0},
        {"one column inserted left", "anchored", insertColumns(0, 1), 0, 1},
        {"the first row deleted", "anchored",
         [](TSheet &s) { s.DeleteRange(TXlsCellRange::Create(0, 0, 0, MaxColIndex), 1, nullptr, 0); }, -1, 0},
        {"two columns inserted, then one deleted", "anchored",
         [&](TSheet &s) {
             // Two columns go in and one comes out, so the anchors end one column to the right.
             insertColumns(0, 2)(s);
             s.DeleteRange(TXlsCellRange::Create(0, 0, MaxRowIndex, 0), 0, nullptr, 1);
         },
         0, 1},
        // Shapes placed on the page keep their place and size whatever happens to the cells.
        {"rows inserted above page-placed shapes", "shapes", insertRows(0, 3), 0, 0},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].Name);
        const std::string source = std::string(cases[i].Source) + ".xls";
        const std::vector<std::string> original = View(Folder->File(source), "range_original" + std::to_string(i));
        const std::string name = "range" + std::to_string(i);
        // Moving by nothing still lifts negative corners to 0, so both sides go through the same
        // clamping before they are compared.
        EXPECT_EQ(Moved(View(Resaved(source, name, cases[i].Change), name), 0, 0),
                  Moved(original, cases[i].Rows, cases[i].Columns));
    }
}

TBytes TestPng() {
    std::string out;
    // The script writes to sys.stdout.buffer because the text stream would encode the picture's
    // bytes; std::string holds them whole, zero bytes included.
    EXPECT_EQ(RunProgram({"/usr/bin/python3", "-c",
                          "import sys; sys.path.insert(0, '" KV_TEST_DATA "/../../../escher/tests/data'); "
                          "from test_png import png; sys.stdout.buffer.write(png(30, 20))"},
                         &out),
              0);
    return TBytes(out.begin(), out.end());
}

// xlrd's reading of the first sheet's notes: "row,column|author|text" lines.
std::vector<std::string> XlrdNotes(const std::string &path) {
    // A second reader, independent of LibreOffice. Its rows and columns are 0-based, so a note on
    // A5 reads "4,0".
    std::string out;
    EXPECT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/../../../shapes/tests/data/read_notes.py", path}, &out),
              0)
        << out;
    return OutputLines(out);
}

TEST_F(SheetDrawingPeer, NotesPicturesTextBoxesAndGroupsMoveTogetherWithAddedOnesAmongThem) {
    const std::vector<std::string> original = View(Folder->File("mixed.xls"), "mixed_original");
    // The expected view is built below from these lines, so the source must have them.
    ASSERT_NE(std::find(original.begin(), original.end(), "comment|G6|Note on G6"), original.end());
    ASSERT_NE(std::find(original.begin(), original.end(), "text|Boxed text"), original.end());
    const TBytes png = TestPng();
    const std::string saved = Resaved("mixed.xls", "mixed_moved", [&](TSheet &s) {
        // The note is put on D10 and its box in rows 8 to 11. The three rows inserted afterwards
        // take the cell to D13 and the box to rows 11 to 14, along with the loaded objects.
        s.AddComment(9, 3, TClientAnchor::Create(atMoveAndResize, 8, 40, 4, 100, 11, 60, 6, 200), u"Tester",
                     u"Added note");
        s.AddPicture(png, 3, TClientAnchor::Create(atMoveAndResize, 17, 0, 1, 0, 19, 100, 3, 500), u"Added picture");
        s.InsertAndCopyRange(TXlsCellRange::Create(0, 0, 2, MaxColIndex), 2, nullptr, rcmNone, 0, 1, 0, 0);
    });
    std::vector<std::string> expected = Moved(original, 3, 0);
    // The count of pictures rises from one to two, and the new picture's anchor goes in just
    // before that line, where the view lists it.
    std::replace(expected.begin(), expected.end(), std::string("media|1"), std::string("media|2"));
    expected.insert(std::find(expected.begin(), expected.end(), "media|2"), "anchor|Added picture|20,1|22,3");
    expected.insert(std::find(expected.begin(), expected.end(), "comment|G9|Note on G6") + 1,
                    "comment|D13|Added note");
    // A new box sits where it was put, one row above its cell and one column to its right.
    expected.push_back("box|12,3|11,4|14,6");
    // The box lines end the view in text order: the two loaded ones and the new one are sorted
    // together.
    std::sort(expected.end() - 3, expected.end());
    EXPECT_EQ(View(saved, "mixed_moved"), expected);
    // A2, G6 and D10 were rows 1, 5 and 9 and are now three lower.
    EXPECT_EQ(XlrdNotes(saved), (std::vector<std::string>{"4,0|Korvane|Note on A2", "8,6|Korvane|Note on G6",
                                                            "12,3|Tester|Added note"}));

    // Deleting a noted cell's row takes the note and its box; the others close up.
    const std::string deleted = Resaved("mixed_moved.xls", "mixed_deleted", [](TSheet &s) {
        // The second call finds no note left on the cell and says so.
        EXPECT_TRUE(s.DeleteComment(12, 3));
        EXPECT_FALSE(s.DeleteComment(12, 3));
        // Row 4 holds the note that began on A2, so it goes with the row; the one on row 8 closes
        // up to row 7.
        s.DeleteRange(TXlsCellRange::Create(4, 0, 4, MaxColIndex), 1, nullptr, 0);
    });
    EXPECT_EQ(XlrdNotes(deleted), (std::vector<std::string>{"7,6|Korvane|Note on G6"}));
}

TEST_F(SheetDrawingPeer, AddedPicturesOpenInLibreOffice) {
    const TBytes png = TestPng();
    struct TCase {
        const char *Source;
        std::size_t MediaBefore;
    };
    // A sheet that has pictures, and a workbook with no drawing at all.
    for (const TCase &c : {TCase{"anchored", 2}, TCase{"plain", 0}}) {
        SCOPED_TRACE(c.Source);
        const std::string name = std::string(c.Source) + "_added";
        const std::vector<std::string> view =
            View(Resaved(std::string(c.Source) + ".xls", name,
                         [&](TSheet &s) {
                             s.AddPicture(png, 3, TClientAnchor::Create(atMoveAndResize, 7, 0, 1, 0, 9, 100, 3, 500),
                                          u"Added picture");
                             // A picture without bytes is still added as an object with an anchor,
                             // and it counts among the media.
                             s.AddPicture({}, 3, TClientAnchor::Create(atMoveAndResize, 12, 0, 4, 0, 13, 100, 5, 500),
                                          u"Blank picture");
                         }),
                 name);
        EXPECT_NE(std::find(view.begin(), view.end(), "anchor|Added picture|7,1|9,3"), view.end());
        EXPECT_NE(std::find(view.begin(), view.end(), "anchor|Blank picture|12,4|13,5"), view.end());
        // Both additions count: 2 + 2 = 4 for the sheet with pictures, 0 + 2 = 2 for the plain
        // one.
        EXPECT_NE(std::find(view.begin(), view.end(), "media|" + std::to_string(c.MediaBefore + 2)), view.end());
    }
}

} // namespace
} // namespace sheet
