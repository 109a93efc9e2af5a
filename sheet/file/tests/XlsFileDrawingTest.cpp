// Comments and pictures through the workbook object: what is written reads back, also after a
// save and a reload; they follow inserted, deleted, moved, copied and cleared cells, go with
// copied sheets within a workbook and into another one, and come from the notes and pictures of
// files older than BIFF8.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include <set>
#include <tuple>

#include "sheet/file/XlsFile.h"
#include "sheet/file/tests/ErrorCodes.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/model/formats/drawing/ObjectProperties.h"
#include "sheet/model/images/ImageData.h"
#include "sheet/model/values/ObjectIdList.h"
#include "sheet/workbook/document/SheetList.h"
#include "sheet/workbook/document/Workbook.h"
#include "sheet/workbook/escher/BlipStore.h"
#include "sheet/workbook/shapes/DrawingGroup.h"
#include "sheet/workbook/shapes/OptRecord.h"
#include "sheet/workbook/shapes/SheetDrawing.h"
#include "sheet/workbook/sheetdata/RowColList.h"
#include "sheet/xls/oldformats/tests/OldFormatFiles.h"
#include "sheet/xls/oldformats/tests/OldFormatStreams.h"

namespace sheet {
namespace {

// A picture of the size in the format Qt writes ("PNG", "JPEG", "BMP").
TBytes Picture(int width, int height, const char *format) {
    // RGB888 has no alpha channel, so one image can be written in all three formats the tests ask
    // for, JPEG included.
    QImage image(width, height, QImage::Format_RGB888);
    image.fill(Qt::white);
    // The coloured diagonal makes the pixels differ from one size to another. It stops at the
    // shorter side, so setPixel never leaves the image. The product is taken before the remainder:
    // for i = 7 the green value is 280 % 256 = 24.
    for (int i = 0; i < std::min(width, height); ++i)
        image.setPixel(i, i, qRgb(200, 40 * i % 256, 30));
    QByteArray bytes;
    // The buffer writes into the byte array above without owning it, so the array has to be
    // declared first and outlive it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // An ASSERT cannot stand here, because gtest allows the fatal form only in functions that
    // return void. After a failed save the function therefore still returns whatever bytes there
    // are.
    EXPECT_TRUE(image.save(&buffer, format));
    return TBytes(bytes.begin(), bytes.end());
}

// An anchor takes row, offset, column, offset for each of its two corners. With the offsets zero
// both corners lie on cell corners, so the tests can compare plain row and column numbers.
TImageProperties At(int row1, int col1, int row2, int col2, const std::u16string &name = u"") {
    TImageProperties p;
    p.Anchor = TClientAnchor::Create(atMoveAndResize, row1, 0, col1, 0, row2, 0, col2, 0);
    p.ShapeName = name;
    return p;
}

// The workbook saved as .xls and opened again.
std::unique_ptr<TXlsFile> Reloaded(TXlsFile &book) {
    TMemoryStream stream;
    book.WriteWorkbookStream(stream, ffXls);
    // Writing leaves the position behind the last byte, so the stream has to go back to its start
    // before it can be read.
    stream.Seek(0, 0);
    auto again = std::make_unique<TXlsFile>();
    again->ReadWorkbookStream(stream);
    return again;
}

using TComments = std::set<std::tuple<int, int, std::u16string>>;

// Every comment of the active sheet: (row, column, text).
TComments Comments(TXlsFile &book) {
    // A set makes the order of reading irrelevant. It also merges equal entries, so it cannot show
    // that a cell holds the same comment twice; tests that care about numbers use
    // CommentCountInRow.
    TComments all;
    // The row count is that of the last row with a comment, not of rows that have one; rows
    // between may hold none. The inner index is a place in the row, not a column: with comments in
    // C3 and E3, places 1 and 2 of row 3 are columns 3 and 5.
    for (int r = 1; r <= book.CommentRowCount(); ++r)
        for (int i = 1; i <= book.CommentCountInRow(r); ++i)
            all.insert({r, book.CommentColInRow(r, i), book.CommentInRow(r, i).Text});
    return all;
}

// Builds a text that starts in the default comment font and turns bold at boldFrom, counted from
// 0. For "rich text" and 5 the second run begins at the t of "text".
TRichString Rich(const std::u16string &text, int boldFrom) {
    std::vector<TRTFRun> runs = TExcelFile::DefaultCommentRuns();
    // Copying the first font needs at least one default run. The copy keeps its name, size and
    // colour, so the two runs differ in the bold bit alone.
    TZvFont bold = runs[0].Font;
    bold.Style |= 1;
    runs.push_back(TRTFRun::Create(boldFrom, bold));
    return TRichString::CreateWithRuns(text, runs);
}

// One comment is written with text and author only, the other with every property set, so both the
// defaults and the given values are checked before and after a save.
TEST(XlsFileComments, TextRunsBoxAndVisibilityReadBackAndSurviveASave) {
    TXlsFile book;
    book.CreateEmptyWorkbook(2, TExcelFileFormat::v2010);
    book.WriteCommentAtCell(2, 3, nullptr, u"Kato", u"plain");
    TCommentProperties shown;
    shown.Hidden = false;
    // The arguments alternate between cell and offset, so the box runs from row 5, column 6 to row
    // 9, column 9. That is away from where a default box for E4 would start in its row range, and
    // the values below can only come from here.
    shown.Anchor = TClientAnchor::Create(atDontMoveDontResize, 5, 10, 6, 100, 9, 20, 9, 200);
    shown.TextProperties = std::make_shared<TObjectTextProperties>(true, 2, 1, 0);
    // The flag before the properties removes a comment whose text is empty. With a text, as here,
    // it has no effect.
    book.WriteCommentAtCell(4, 5, true, &shown, u"Suzuki", Rich(u"rich text", 5));

    // The same checks run first on the book in memory and then on its saved copy. A failure in the
    // second pass alone points to writing or reading the file.
    for (int pass = 0; pass < 2; ++pass) {
        // Declared outside the if so that the reloaded book lives until the end of the pass; b
        // only points to it.
        std::unique_ptr<TXlsFile> reloaded;
        TXlsFile *b = &book;
        if (pass == 1) {
            reloaded = Reloaded(book);
            b = reloaded.get();
        }
        SCOPED_TRACE(pass ? "reloaded" : "in memory");
        EXPECT_EQ(Comments(*b), (TComments{{2, 3, u"plain"}, {4, 5, u"rich text"}}));
        const TRichString rich = b->CommentAtCell(4, 5);
        // Fatal on purpose: the next lines index the second run.
        ASSERT_EQ(rich.Runs.size(), 2u);
        EXPECT_EQ(rich.Runs[1].FirstChar, 5);
        EXPECT_EQ(rich.Runs[1].Font.Style & 1, 1);
        EXPECT_EQ(rich.Runs[0].Font.Name, u"Tahoma");
        // The size is in twentieths of a point, so 180 is 9 points.
        EXPECT_EQ(rich.Runs[0].Font.Size20, 180);

        const auto props = b->CommentPropertiesAtCell(4, 5);
        ASSERT_TRUE(props);
        EXPECT_FALSE(props->Hidden);
        EXPECT_EQ(props->Anchor.Row1, 5);
        EXPECT_EQ(props->Anchor.Col1, 6);
        EXPECT_EQ(props->Anchor.Row2, 9);
        EXPECT_EQ(props->Anchor.Col2, 9);
        ASSERT_TRUE(props->TextProperties);
        EXPECT_EQ(props->TextProperties->HAlign, 2);
        EXPECT_EQ(props->TextProperties->VAlign, 1);
        // A comment without properties gets a hidden box just right of its cell.
        const auto plain = b->CommentPropertiesAtCell(2, 3);
        ASSERT_TRUE(plain);
        EXPECT_TRUE(plain->Hidden);
        // The cell is C3 of row 2, that is column 3, so its box starts in column 4. It may start a
        // row above the cell but not below the cell's row.
        EXPECT_EQ(plain->Anchor.Col1, 4);
        EXPECT_LE(plain->Anchor.Row1, 2);
        EXPECT_FALSE(b->CommentPropertiesAtCell(2, 4));
    }
}

TEST(XlsFileComments, ShownAndHiddenCommentsStaySoThroughAPackageSave) {
    // Both states are tried because either one could be the default that a reader falls back to;
    // one alone would pass even if the state were not stored.
    for (const bool hidden : {false, true}) {
        SCOPED_TRACE(hidden ? "hidden" : "shown");
        TXlsFile book;
        book.CreateEmptyWorkbook(1, TExcelFileFormat::v2010);
        TCommentProperties properties;
        properties.Hidden = hidden;
        properties.Anchor = TClientAnchor::Create(atDontMoveDontResize, 1, 0, 3, 0, 5, 0, 6, 0);
        book.WriteCommentAtCell(2, 2, true, &properties, u"Kato", TRichString::Create(u"note"));
        TMemoryStream stream;
        book.WriteWorkbookStream(stream, ffXlsx);
        // The package is read in both rounds. The second round also saves what was read as .xls
        // and reads that, so the state has to survive the change from one format to the other.
        for (const int format : {ffXlsx, ffXls}) {
            // Both rounds read the same stream, so each has to start again at its beginning.
            stream.Seek(0, 0);
            TXlsFile again;
            again.ReadWorkbookStream(stream);
            if (format == ffXls) {
                TMemoryStream binary;
                again.WriteWorkbookStream(binary, ffXls);
                binary.Seek(0, 0);
                // Reading into a book that is already filled replaces its content, so the check
                // below sees the binary file and not the package.
                again.ReadWorkbookStream(binary);
            }
            const auto read = again.CommentPropertiesAtCell(2, 2);
            ASSERT_TRUE(read);
            EXPECT_EQ(read->Hidden, hidden);
        }
    }
}

// The steps build on one another: each one changes the comment the previous one left in B3, so
// their order matters.
TEST(XlsFileComments, ChangingTextOrBoxKeepsTheOtherAndTheAuthor) {
    TXlsFile book;
    book.CreateEmptyWorkbook(1, TExcelFileFormat::v2010);
    book.WriteCommentAtCell(3, 2, nullptr, u"Kato", u"first");
    TCommentProperties shown;
    shown.Hidden = false;
    // Only the box is given here; the text has to come from the comment that is already there.
    book.SetCommentPropertiesAtCell(3, 2, shown);
    EXPECT_EQ(book.CommentAtCell(3, 2).Text, u"first");
    EXPECT_FALSE(book.CommentPropertiesAtCell(3, 2)->Hidden);
    book.WriteCommentInRow(3, 1, TRichString::Create(u"second"));
    EXPECT_FALSE(book.CommentPropertiesInRow(3, 1)->Hidden);
    book.WriteCommentAtCell(3, 2, false, nullptr, u"", TRichString::Create(u"third"));
    EXPECT_EQ(book.CommentAtCell(3, 2).Text, u"third");
    // An empty text keeps the comment unless it is to go.
    book.WriteCommentAtCell(3, 2, false, nullptr, u"", TRichString());
    EXPECT_EQ(book.CommentCountInRow(3), 1);
    // The text is still empty from the step before. Setting the box of such a comment removes it,
    // so the count falls from 1 to 0, although writing the empty text with the flag off had kept
    // it.
    book.SetCommentPropertiesInRow(3, 1, shown);
    EXPECT_EQ(book.CommentCountInRow(3), 0);

    // The author is the one written, cut to what a file holds, and stays with a new box.
    book.WriteCommentAtCell(6, 1, nullptr, u"Tanaka", u"kept");
    book.SetCommentPropertiesAtCell(6, 1, shown);
    TMemoryStream stream;
    book.WriteWorkbookStream(stream, ffXls);
    const std::string bytes(reinterpret_cast<const char *>(stream.Data().data()), stream.Data().size());
    // The author is stored as a two-byte length, a zero byte for 8-bit characters and the letters:
    // 2 + 1 + 6 = 9 bytes. The count must be given, since the zeros would otherwise end the
    // literal. A name starting with a letter from A to F would be read as part of the hex escape
    // before it.
    EXPECT_NE(bytes.find(std::string("\x06\x00\x00Tanaka", 9)), std::string::npos);

    // Row 6 holds one comment, so place 2 gives error 5, while row 7 lies past the last row with
    // comments and gives 6. A column outside 1 to 16384 gives 4, on either side.
    EXPECT_EQ(CoreErrorOf([&] { book.CommentInRow(6, 2); }), 5);
    EXPECT_EQ(CoreErrorOf([&] { book.CommentInRow(7, 1); }), 6);
    EXPECT_EQ(CoreErrorOf([&] { book.CommentAtCell(1, 0); }), 4);
    EXPECT_EQ(CoreErrorOf([&] { book.WriteCommentAtCell(1, 16385, TRichString::Create(u"past the columns")); }), 4);
}

// The comment at a place in its row takes a text, a new box, or goes; the other comment of the row
// stays, and a new box keeps who wrote it.
TEST(XlsFileComments, TheCommentAtAPositionTakesTextBoxOrGoes) {
    // The table below keeps pointers to this object, so it has to be declared before the table and
    // stay alive through the loop.
    TCommentProperties shown;
    shown.Hidden = false;
    // Each case starts from a new book with comments in C3 and E3 and names all comments expected
    // afterwards, so a change to the wrong one shows as well.
    const struct {
        const char *Name;
        const char16_t *Text;
        const TCommentProperties *Properties;
        bool RemoveWhenEmpty;
        TComments After;
        bool Hidden; // the box of C3 afterwards
    } cases[] = {
        {"a text in the same box", u"new", nullptr, false, {{3, 3, u"new"}, {3, 5, u"other"}}, true},
        {"an empty text kept", u"", nullptr, false, {{3, 3, u""}, {3, 5, u"other"}}, true},
        {"an empty text that removes", u"", nullptr, true, {{3, 5, u"other"}}, true},
        {"a text to remove when empty", u"new", nullptr, true, {{3, 3, u"new"}, {3, 5, u"other"}}, true},
        {"a new box", u"boxed", &shown, false, {{3, 3, u"boxed"}, {3, 5, u"other"}}, false},
        {"a new box without text", u"", &shown, false, {{3, 3, u""}, {3, 5, u"other"}}, false},
        {"a new box that removes", u"", &shown, true, {{3, 5, u"other"}}, true},
    };
    for (const auto &c : cases) {
        TXlsFile book;
        book.CreateEmptyWorkbook(1, TExcelFileFormat::v2010);
        book.WriteCommentAtCell(3, 3, nullptr, u"Kato", u"old");
        book.WriteCommentAtCell(3, 5, nullptr, u"Sato", u"other");
        // Place 1 is the comment in C3 and place 2 the one in E3. The call gives no author, which
        // is why the search for Kato below shows that the old one was kept.
        book.WriteCommentInRow(3, 1, TRichString::Create(c.Text), c.Properties, c.RemoveWhenEmpty);
        EXPECT_EQ(Comments(book), c.After) << c.Name;
        // Where C3 has lost its comment there are no properties, so the Hidden value of those
        // cases is never looked at.
        if (const auto properties = book.CommentPropertiesAtCell(3, 3)) {
            EXPECT_EQ(properties->Hidden, c.Hidden) << c.Name;
            TMemoryStream stream;
            book.WriteWorkbookStream(stream, ffXls);
            const std::string bytes(reinterpret_cast<const char *>(stream.Data().data()), stream.Data().size());
            // Length 4, the zero byte and four letters make 7 bytes. The other author also has
            // four letters, so only the name itself tells the two apart.
            EXPECT_NE(bytes.find(std::string("\x04\x00\x00Kato", 7)), std::string::npos) << c.Name;
        }
    }
    TXlsFile book;
    book.CreateEmptyWorkbook(1, TExcelFileFormat::v2010);
    // The form that takes a place can only change a comment, not create one: even with a text it
    // fails in a sheet without comments.
    EXPECT_EQ(CoreErrorOf([&] { book.WriteCommentInRow(3, 1, TRichString::Create(u"x"), nullptr, true); }), 6);
    book.WriteCommentAtCell(3, 3, nullptr, u"Kato", u"old");
    // Row 3 has one comment, so the places 0 and 2 on both sides of it give 5. Row 0 is no row and
    // gives 3; row 4 lies past the last row with comments and gives 6.
    const struct {
        int Row, Position, Core;
    } errors[] = {{3, 0, 5}, {3, 2, 5}, {0, 1, 3}, {4, 1, 6}};
    for (const auto &e : errors)
        EXPECT_EQ(CoreErrorOf([&] { book.WriteCommentInRow(e.Row, e.Position, TRichString(), &shown, true); }), e.Core)
            << e.Row << " " << e.Position;
    EXPECT_EQ(Comments(book), (TComments{{3, 3, u"old"}})) << "a failed call changes nothing";
    book.WriteCommentInRow(3, 1, TRichString());
    EXPECT_EQ(Comments(book), (TComments{{3, 3, u""}})) << "the form with the text alone never removes";
    TXlsFile none;
    // This book was neither created nor read, and that is reported with its own code, 2, before
    // the missing comment would be.
    EXPECT_EQ(CoreErrorOf([&] { none.WriteCommentInRow(1, 1, TRichString(), nullptr, false); }), 2);
}

using TPlaces = std::set<std::pair<int, int>>;

// The top-left cells of the active sheet's pictures.
TPlaces PicturePlaces(TXlsFile &book) {
    // Two pictures that start in the same cell become one entry, so cases that need the number of
    // pictures have to ask for ImageCount.
    TPlaces places;
    for (int i = 1; i <= book.ImageCount(); ++i) {
        const auto props = book.ImagePropertiesAt(i);
        places.insert({props->Anchor.Row1, props->Anchor.Col1});
    }
    return places;
}

// Every edit runs on a comment in A1 that should stay and on a comment and a picture at C5 that
// should follow the edit. The expected places are the same before and after a save.
TEST(XlsFileComments, CommentsAndPicturesFollowTheCellsTheyBelongTo) {
    // The range names column A alone, yet the row modes move whole rows: two rows inserted at row
    // 3 take C5 to row 7, two rows deleted take it to row 3.
    const TXlsCellRange rows3to4 = TXlsCellRange::Create(3, 1, 4, 1);
    const struct {
        const char *Name;
        std::function<void(TXlsFile &)> Edit;
        TComments After;
        TPlaces Pictures;
    } cases[] = {
        {"rows inserted above", [&](TXlsFile &b) { b.InsertCopiesOfRange(rows3to4, 3, 1, 1, 2, nullptr, 2); },
         {{1, 1, u"top"}, {7, 3, u"five"}}, {{7, 3}}},
        {"rows deleted above", [&](TXlsFile &b) { b.RemoveRangeShifting(1, 1, rows3to4, 2); },
         {{1, 1, u"top"}, {3, 3, u"five"}}, {{3, 3}}},
        {"its row deleted", [&](TXlsFile &b) { b.RemoveRangeShifting(1, 1, TXlsCellRange::Create(5, 1, 5, 1), 2); },
         {{1, 1, u"top"}}, {}},
        {"cells moved", [&](TXlsFile &b) { b.MoveCellRange(TXlsCellRange::Create(4, 2, 6, 4), 10, 6, 0); },
         {{1, 1, u"top"}, {11, 7, u"five"}}, {{11, 7}}},
        {"cells cleared", [&](TXlsFile &b) { b.RemoveRangeOnSheets(1, 1, TXlsCellRange::Create(5, 3, 5, 3), 0); },
         {{1, 1, u"top"}}, {{5, 3}}},
        {"rows copied down", [&](TXlsFile &b) {
             // Row 5 is copied twice from row 6 on, so comment and picture appear in rows 6 and 7
             // and the originals stay.
             b.InsertCopiesOfRange(TXlsCellRange::Create(5, 1, 5, 1), 6, 1, 2, 2, nullptr, 0);
         },
         {{1, 1, u"top"}, {5, 3, u"five"}, {6, 3, u"five"}, {7, 3, u"five"}}, {{5, 3}, {6, 3}, {7, 3}}},
        {"block copied over cells", [&](TXlsFile &b) {
             // B5:C5 goes to D8, three rows down and two columns right, which puts the comment of
             // C5 into E8. The picture's anchor ends in column 4, beyond the block's last column
             // 3, and the picture is not copied.
             b.InsertCopiesOfRange(TXlsCellRange::Create(5, 2, 5, 3), 8, 4, 1, 0, nullptr, 0);
         },
         {{1, 1, u"top"}, {5, 3, u"five"}, {8, 5, u"five"}}, {{5, 3}}},
    };
    const TBytes png = Picture(5, 5, "PNG");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TXlsFile book;
        book.CreateEmptyWorkbook(1, TExcelFileFormat::v2010);
        book.WriteCommentAtCell(1, 1, TRichString::Create(u"top"));
        book.WriteCommentAtCell(5, 3, TRichString::Create(u"five"));
        TImageProperties inRow5;
        // Both corners are in row 5, so the picture lies wholly in that row and goes when the row
        // is deleted.
        inRow5.Anchor = TClientAnchor::Create(atMoveAndResize, 5, 0, 3, 0, 5, 100, 4, 0);
        book.PlaceImage(png, xitPng, inRow5);
        c.Edit(book);
        EXPECT_EQ(Comments(book), c.After);
        EXPECT_EQ(PicturePlaces(book), c.Pictures);
        std::unique_ptr<TXlsFile> again = Reloaded(book);
        EXPECT_EQ(Comments(*again), c.After);
        EXPECT_EQ(PicturePlaces(*again), c.Pictures);
        // Each box sits beside its own cell.
        for (const auto &[row, col, text] : c.After) {
            // A box has its own anchor and has to be moved along with its cell. For the comment
            // moved to row 11, column 7 the box must start in column 8 and in one of the rows 10
            // to 12.
            const auto props = again->CommentPropertiesAtCell(row, col);
            ASSERT_TRUE(props);
            EXPECT_EQ(props->Anchor.Col1, col + 1) << row << "," << col;
            EXPECT_LE(std::abs(props->Anchor.Row1 - row), 1) << row << "," << col;
        }
    }
}

TEST(XlsFilePictures, PicturesOfEachFormatReadBackWithTheirPlaceAndName) {
    TXlsFile book;
    book.CreateEmptyWorkbook(1, TExcelFileFormat::v2010);
    EXPECT_EQ(book.ImageCount(), 0);
    // A sheet without pictures gives 6; once there are pictures, an index past the last gives 5,
    // as checked at the end of this test.
    EXPECT_EQ(CoreErrorOf([&] { book.ImageNameAt(1); }), 6);
    const struct {
        const char *Format;
        int Type;
    } formats[] = {{"PNG", xitPng}, {"JPEG", xitJpeg}, {"BMP", xitBmp}};
    std::vector<TBytes> stored;
    int row = 2;
    for (const auto &f : formats) {
        stored.push_back(Picture(8, 6, f.Format));
        // A new picture goes on top of the others, so the index returned equals the number of
        // objects.
        const int object = book.PlaceImage(stored.back(), f.Type, At(row, 2, row + 3, 4, Utf8ToUtf16(f.Format)));
        EXPECT_EQ(object, book.ObjectCount());
        // Each picture covers four rows and the next starts five further down: rows 2 to 5, 7 to
        // 10 and 12 to 15.
        row += 5;
    }
    // A comment box is an object but no picture.
    book.WriteCommentAtCell(1, 8, TRichString::Create(u"note"));

    for (int pass = 0; pass < 2; ++pass) {
        std::unique_ptr<TXlsFile> reloaded;
        TXlsFile *b = &book;
        if (pass == 1) {
            reloaded = Reloaded(book);
            b = reloaded.get();
        }
        SCOPED_TRACE(pass ? "reloaded" : "in memory");
        ASSERT_EQ(b->ImageCount(), 3);
        // Three pictures and the comment box make four objects, while the image count above leaves
        // the box out.
        EXPECT_EQ(b->ObjectCount(), 4);
        for (int i = 1; i <= 3; ++i) {
            SCOPED_TRACE(formats[i - 1].Format);
            int type = -1;
            const TBytes data = b->ImageDataAt(i, type);
            EXPECT_EQ(type, formats[i - 1].Type);
            // Only PNG and JPEG are held to the very bytes given. For the bitmap it is enough that
            // the data is again a BMP, judged from the bytes and not from the reported type alone.
            if (type != xitBmp)
                EXPECT_EQ(data, stored[i - 1]);
            else
                EXPECT_EQ(DetectImageType(data), xitBmp);
            EXPECT_EQ(b->ImageNameAt(i), Utf8ToUtf16(formats[i - 1].Format));
            const auto props = b->ImagePropertiesAt(i);
            EXPECT_EQ(props->Anchor.Row1, 2 + 5 * (i - 1));
            EXPECT_EQ(props->Anchor.Col1, 2);
            EXPECT_EQ(props->Anchor.Row2, 5 + 5 * (i - 1));
            EXPECT_EQ(props->Anchor.Col2, 4);
            // Image and object index agree only because the comment box was added last. An object
            // in front of the pictures would shift the object indexes; the next test has such a
            // case.
            EXPECT_EQ(b->ImageObjectIndex(i), i);
            EXPECT_EQ(b->ObjectImageIndex(i), i);
        }
        EXPECT_EQ(b->ObjectImageIndex(4), 0);
        // The call needs a variable for the type but fails before the result matters; row has done
        // its work by now and serves as that variable.
        EXPECT_EQ(CoreErrorOf([&] { b->ImageDataAt(4, row); }), 5);
    }
}

TEST(XlsFilePictures, APictureIsFoundByObjectAndAFillPictureAmongAllPictures) {
    TXlsFile book;
    book.CreateEmptyWorkbook(1, TExcelFileFormat::v2010);
    const TBytes shown = Picture(8, 6, "PNG"), fill = Picture(5, 9, "PNG");
    book.PlaceImage(shown, xitPng, At(2, 2, 5, 4, u"Shown"));
    IObjectProperties filled = NewObjectProperties();
    filled->ObjectType = 30;
    filled->ShapeName = u"Filled";
    filled->Anchor = TClientAnchor::Create(atMoveAndResize, 7, 0, 2, 0, 9, 0, 4, 0);
    filled->ShapeOptions = NewShapeProperties();
    // The 2 returned here counts from 1. The drawing used in the next step counts from 0, so there
    // the same shape is object 1.
    ASSERT_EQ(book.AddAutoShape(1, *filled, 7, 2), 2);
    // A picture fill comes only from a binary file: put it on the shape as such a file holds it.
    book.Workbook().Sheets().Item(0).Drawing()->OPTOfObject(1)->SetBlipProperty(0x0186, fill, xitPng);
    book.WriteCommentAtCell(1, 8, TRichString::Create(u"note"));

    for (int pass = 0; pass < 2; ++pass) {
        std::unique_ptr<TXlsFile> reloaded;
        TXlsFile *b = &book;
        if (pass == 1) {
            reloaded = Reloaded(book);
            b = reloaded.get();
        }
        SCOPED_TRACE(pass ? "reloaded" : "in memory");
        ASSERT_EQ(b->ImageCount(), 1);
        ASSERT_EQ(b->ObjectCount(), 3);
        // The flags decide what Index counts: objects if ByObject is set, otherwise shown
        // pictures, and with AllPictures the picture fills too. FillPicture says which of the two
        // kinds is wanted, so index 2 among all pictures yields the fill with it and nothing
        // without it.
        const struct {
            int Index;
            bool ByObject, FillPicture, AllPictures;
            const TBytes *Expected; // none: no picture there
        } cases[] = {
            {1, false, false, false, &shown}, {1, false, false, true, &shown}, {2, false, true, true, &fill},
            {2, false, false, true, nullptr}, {1, true, false, false, &shown}, {2, true, true, false, &fill},
            {2, true, false, false, nullptr}, {3, true, true, false, nullptr},
        };
        for (const auto &c : cases) {
            SCOPED_TRACE(testing::Message() << c.Index << c.ByObject << c.FillPicture << c.AllPictures);
            int type = -1;
            const TBytes data = b->ImageData(c.Index, u"", c.ByObject, c.FillPicture, c.AllPictures, type);
            // An index that exists but has no picture of the wanted kind gives empty data and
            // xitUnknown. It is no error, unlike the indexes past the end below.
            EXPECT_EQ(data, c.Expected ? *c.Expected : TBytes());
            EXPECT_EQ(type, c.Expected ? xitPng : xitUnknown);
        }
        int type = 0;
        // The limit depends on what is counted: one shown picture, two pictures with the fill,
        // three objects. Each index tried is just past its limit, apart from the 0, which lies
        // below the first.
        EXPECT_EQ(CoreErrorOf([&] { b->ImageData(2, u"", false, true, false, type); }), 5);
        EXPECT_EQ(CoreErrorOf([&] { b->ImageData(3, u"", false, true, true, type); }), 5);
        EXPECT_EQ(CoreErrorOf([&] { b->ImageData(4, u"", true, false, false, type); }), 5);
        EXPECT_EQ(CoreErrorOf([&] { b->ImageData(0, u"", true, false, false, type); }), 5);
    }

    // The comment box comes before the picture in drawing order: the image index still finds the picture.
    book.SendObjectToBack(3);
    const TBytes other = Picture(4, 4, "PNG");
    EXPECT_EQ(CoreErrorOf([&] { book.ReplaceImageData(2, &other, xitPng, false, u""); }), 5);
    // Replaced by image index, then read by object index: both have to lead to the same picture.
    // Its name must stay, as only the data changes.
    book.ReplaceImageData(1, &other, xitPng, false, u"");
    int type = -1;
    EXPECT_EQ(book.ImageData(2, u"", true, false, false, type), other);
    EXPECT_EQ(book.ImageNameAt(1), u"Shown");
    // The flag makes the 2 an object index. The same number failed above as an image index, since
    // there is just one image.
    book.ReplaceImageData(2, &shown, xitPng, true, u"");
    EXPECT_EQ(book.ImageDataAt(1, type), shown);
    EXPECT_EQ(CoreErrorOf([&] { book.ReplaceImageData(4, &shown, xitPng, true, u""); }), 5);
}

// Each of the three pictures gets its own changes, and all are checked after a single save: One is
// renamed and deleted, Two moved and cleared, Three given other data.
TEST(XlsFilePictures, RenamedMovedReplacedClearedAndDeletedPicturesStaySoAfterASave) {
    TXlsFile book;
    book.CreateEmptyWorkbook(1, TExcelFileFormat::v2010);
    const TBytes first = Picture(4, 4, "PNG"), second = Picture(5, 3, "PNG"), jpeg = Picture(6, 6, "JPEG");
    book.PlaceImage(first, xitPng, At(1, 1, 3, 3, u"One"));
    book.PlaceImage(second, xitPng, At(5, 1, 7, 3, u"Two"));
    book.PlaceImage(first, xitPng, At(9, 1, 11, 3, u"Three"));
    book.SetImageNameAt(1, u"First");
    // This takes an object index. It names the same picture as the image index, because the sheet
    // holds nothing but pictures.
    book.SetObjectAnchor(2, TClientAnchor::Create(atMoveAndResize, 20, 0, 5, 0, 22, 0, 6, 0));
    book.SetImageData(3, &jpeg, xitJpeg);
    book.ClearImage(2);
    // Deleting comes last because it renumbers the rest: Two becomes image 1 and Three image 2.
    // Done earlier, the indexes above would hit other pictures.
    book.DeleteImage(1);

    std::unique_ptr<TXlsFile> again = Reloaded(book);
    ASSERT_EQ(again->ImageCount(), 2);
    // Clearing replaced the data only; the name and the new anchor are still those of Two.
    EXPECT_EQ(again->ImageNameAt(1), u"Two");
    const auto moved = again->ImagePropertiesAt(1);
    EXPECT_EQ(moved->Anchor.Row1, 20);
    EXPECT_EQ(moved->Anchor.Col1, 5);
    int type = -1;
    again->ImageDataAt(1, type);
    EXPECT_EQ(type, xitBmp); // the blank picture of a cleared one
    EXPECT_EQ(again->ImageDataAt(2, type), jpeg);
    EXPECT_EQ(type, xitJpeg);
    // A picture given no bytes shows the blank one; an anchor is needed.
    EXPECT_EQ(again->PlaceImage({}, xitPng, At(30, 1, 31, 2)), 3);
    EXPECT_EQ(CoreErrorOf([&] { again->PlaceImage(first, xitPng, TImageProperties()); }), 170);
    // No object of the sheet has this name. The failure is of another kind than the one above, so
    // it is caught with AdapterErrorOf and its number is not one of the core codes.
    EXPECT_EQ(AdapterErrorOf([&] { again->SetImageData(1, u"@Nobody", &first, xitPng); }), 58);
}

TEST(XlsFilePictures, ThePictureStoreGoesWithTheLastSheetThatShowedAPicture) {
    TXlsFile book;
    book.CreateEmptyWorkbook(3, TExcelFileFormat::v2010);
    const TBytes png = Picture(4, 4, "PNG");
    for (int sheet : {2, 3}) {
        book.SetActiveSheet(sheet);
        book.PlaceImage(png, xitPng, At(1, 1, 3, 3, u"Logo"));
    }
    TWorkbookGlobals &globals = book.Workbook().Globals();
    // The sheets go from the last to the first. Removing sheet 2 first would turn sheet 3 into
    // sheet 2, and the second call would name a sheet that is gone.
    book.RemoveSheets(3, 1);
    ASSERT_NE(globals.SheetDrawingGroup(false)->BStore(), nullptr) << "sheet 2 still shows the picture";
    // One picture is left in the store, the one sheet 2 still needs.
    EXPECT_EQ(globals.SheetDrawingGroup(false)->BStore()->BlipCount(), 1);
    book.RemoveSheets(2, 1);
    // The drawing group itself stays, as it is still asked here; only its store and its root are
    // gone.
    EXPECT_EQ(globals.SheetDrawingGroup(false)->BStore(), nullptr);
    EXPECT_EQ(globals.SheetDrawingGroup(false)->Root(), nullptr);
    // A book whose drawing group has been emptied must still give a file that can be read.
    std::unique_ptr<TXlsFile> again = Reloaded(book);
    EXPECT_EQ(again->ImageCount(), 0);
    // A picture placed later makes a new store.
    book.SetActiveSheet(1);
    book.PlaceImage(png, xitPng, At(1, 1, 3, 3, u"Later"));
    again = Reloaded(book);
    ASSERT_EQ(again->ImageCount(), 1);
    int type = -1;
    EXPECT_EQ(again->ImageDataAt(1, type), png);
}

TEST(XlsFilePictures, PicturesAndCommentsGoWithCopiedSheets) {
    const TBytes png = Picture(7, 5, "PNG");
    // Makes a book of two equal sheets: the second is a copy of the first, so later copies are
    // also taken of a sheet that is itself a copy.
    auto fill = [&](TXlsFile &book) {
        book.CreateEmptyWorkbook(1, TExcelFileFormat::v2010);
        book.WriteCellText(1, 1, -1, u"cell");
        book.WriteCommentAtCell(2, 2, nullptr, u"Kato", u"copied note");
        book.PlaceImage(png, xitPng, At(4, 2, 8, 5, u"Logo"));
        book.InsertSheetCopies(1, 2, 1, nullptr);
    };
    // Copies is the number of sheets that must show the content. Two from fill and two more copies
    // make 4 within a workbook; from another workbook only the two inserted sheets count.
    const struct {
        const char *Name;
        bool OtherBook;
        int Copies;
    } cases[] = {{"within the workbook", false, 4}, {"from another workbook", true, 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TXlsFile source, book;
        fill(source);
        if (c.OtherBook) {
            book.CreateEmptyWorkbook(1, TExcelFileFormat::v2010);
            // New books call their first sheet Sheet1. After the rename the source's Sheet1 meets
            // no sheet of the same name.
            book.RenameActiveSheet(u"Target");
            book.InsertSheetsFromWorkbook({1, 2}, 1, &source);
        } else {
            fill(book);
            book.InsertSheetCopies(1, 1, 2, nullptr);
        }
        std::unique_ptr<TXlsFile> again = Reloaded(book);
        // The inserted sheets stand before Target, so counting from 1 reaches exactly the copies
        // and leaves Target, which has no comment, alone.
        for (int sheet = 1; sheet <= c.Copies; ++sheet) {
            SCOPED_TRACE(sheet);
            again->SetActiveSheet(sheet);
            EXPECT_EQ(Comments(*again), (TComments{{2, 2, u"copied note"}}));
            ASSERT_EQ(again->ImageCount(), 1);
            int type = -1;
            EXPECT_EQ(again->ImageDataAt(1, type), png);
            EXPECT_EQ(again->ImageNameAt(1), u"Logo");
            EXPECT_EQ(again->ImagePropertiesAt(1)->Anchor.Row1, 4);
        }
        // Each copy is its own: a change on one leaves the others.
        again->SetActiveSheet(1);
        again->DeleteImage(1);
        again->WriteCommentAtCell(2, 2, TRichString());
        again->SetActiveSheet(2);
        EXPECT_EQ(again->ImageCount(), 1);
        EXPECT_EQ(again->CommentCountInRow(2), 1);
    }
}

TEST(XlsFilePictures, PicturesOfACopiedBlockGoWithItAsTheCopyModeSays) {
    const TBytes png = Picture(6, 4, "PNG");
    // The three pictures differ in one point each from what is copied: Moves lies in the block and
    // moves with cells, Fixed has an anchor that does not move, and the last reaches down to row 9
    // while the block ends at row 3.
    auto fill = [&](TXlsFile &book) {
        book.CreateEmptyWorkbook(1, TExcelFileFormat::v2010);
        book.PlaceImage(png, xitPng, At(2, 2, 3, 3, u"Moves"));
        TImageProperties fixed = At(2, 4, 3, 4, u"Fixed");
        fixed.Anchor.AnchorType = atDontMoveDontResize;
        book.PlaceImage(png, xitPng, fixed);
        book.PlaceImage(png, xitPng, At(2, 5, 9, 5, u"Taller than the block"));
    };
    const struct {
        // A copy mode of -1 is no mode of the library but marks the case that inserts rows and
        // copies with rcmAll.
        const char *Name;
        bool OtherBook;
        int CopyMode;
        std::set<std::u16string> Copied;
    } cases[] = {
        {"within the sheet", false, rcmAll, {u"Moves"}},
        {"within the sheet, fixed objects too", false, rcmAllCells, {u"Moves", u"Fixed"}},
        {"within the sheet, no objects", false, rcmFormulasOnly, {}},
        {"from another workbook", true, rcmAll, {u"Moves"}},
        {"from another workbook, rows inserted", true, -1, {u"Moves"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TXlsFile source, book;
        fill(source);
        // Within the sheet the filled book is source and target at once; otherwise the target is a
        // new book without pictures of its own.
        TXlsFile &target = c.OtherBook ? book : source;
        if (c.OtherBook)
            book.CreateEmptyWorkbook(1, TExcelFileFormat::v2010);
        const TXlsCellRange block = TXlsCellRange::Create(2, 1, 3, 6);
        if (c.CopyMode < 0)
            target.InsertCopiesOfRange(block, 10, 1, 1, 2, &source, rcmAll);
        else
            target.InsertCopiesOfRange(block, 10, 1, 1, 0, c.OtherBook ? &source : nullptr, c.CopyMode);
        std::unique_ptr<TXlsFile> again = Reloaded(target);
        std::set<std::u16string> copied;
        for (int i = 1; i <= again->ImageCount(); ++i) {
            const auto props = again->ImagePropertiesAt(i);
            // The originals start in row 2 and stay there, and the copies go to row 10, so the top
            // row tells them apart.
            if (props->Anchor.Row1 < 10)
                continue;
            copied.insert(props->ShapeName);
            EXPECT_EQ(props->Anchor.Row1, 10);
            int type = -1;
            EXPECT_EQ(again->ImageDataAt(i, type), png);
        }
        // Comparing the whole set finds pictures that are missing as well as ones that should have
        // stayed behind.
        EXPECT_EQ(copied, c.Copied);
    }
}

TEST(XlsFilePictures, ObjectsOfABlockAreListedAndSoAreTheShapeIdsOfEachCopy) {
    const TBytes png = Picture(6, 4, "PNG");
    const TXlsCellRange block = TXlsCellRange::Create(2, 1, 3, 6);
    auto fill = [&](TXlsFile &book) {
        // The second sheet stays empty. It is the source for the case that copies from another
        // sheet, which therefore lists nothing.
        book.CreateEmptyWorkbook(2, TExcelFileFormat::v2010);
        book.PlaceImage(png, xitPng, At(2, 2, 3, 3, u"First"));
        TImageProperties fixed = At(2, 4, 3, 4, u"Fixed");
        fixed.Anchor.AnchorType = atDontMoveDontResize;
        book.PlaceImage(png, xitPng, fixed);
        book.PlaceImage(png, xitPng, At(6, 2, 7, 3, u"Outside"));
        // Added after Outside on purpose: the objects of the block are then 1, 2 and 4, so a list
        // that assumed a run of indexes would fail.
        book.PlaceImage(png, xitPng, At(2, 5, 3, 6, u"Second"));
    };
    using Names = std::vector<std::u16string>;
    // Turns a list into names and checks on the way that each index and shape id in it belong to
    // the same object. The indexes are looked up in the book as it is now, so the list has to be
    // read before the objects change again.
    auto names = [](TXlsFile &book, const TExcelObjectList &list) {
        Names all;
        for (const TIdAndShapeId &pair : list.Objects()) {
            EXPECT_EQ(book.ObjectShapeIdAt(pair.ObjectIndex), pair.ShapeId);
            all.push_back(book.ObjectNameAt(pair.ObjectIndex));
        }
        return all;
    };
    const struct {
        TXlsCellRange Range;
        Names Inside;
    } ranges[] = {
        {block, {u"First", u"Fixed", u"Second"}},
        {TXlsCellRange::Create(3, 6, 2, 1), {u"First", u"Fixed", u"Second"}}, // corners the other way round
        {TXlsCellRange::Create(2, 1, 2, 6), {}},                              // a row short
        {TXlsCellRange::Create(2, 2, 3, 5), {u"First", u"Fixed"}},            // a column short of Second
        {TXlsCellRange::Create(2, 3, 3, 6), {u"Fixed", u"Second"}},           // one past First's left
    };
    for (const auto &r : ranges) {
        TXlsFile book;
        fill(book);
        TExcelObjectList list;
        // An object counts only if its whole anchor lies in the range. First covers rows 2 to 3
        // and columns 2 to 3, so a range that ends at row 2 or starts at column 3 leaves it out.
        book.ObjectsInRange(r.Range, list);
        EXPECT_EQ(names(book, list), r.Inside) << r.Range.Top << "," << r.Range.Left;
    }

    using Ids = std::vector<std::int64_t>;
    // Level 0 of the list holds the objects of the block and the levels 1 to 3 those of each copy.
    // A fixed picture can thus be a source and still have no copy, as in the first case.
    const struct {
        const char *Name;
        int InsertMode, CopyMode;
        int SourceSheet;                     // 0: none given
        std::vector<std::u16string> Sources; // level 0, in object order
        std::vector<std::u16string> EachCopy;
    } cases[] = {
        {"rows inserted", 2, rcmAll, 0, {u"First", u"Fixed", u"Second"}, {u"First", u"Second"}},
        {"cells shifted down", 4, rcmAll, 0, {u"First", u"Fixed", u"Second"}, {u"First", u"Second"}},
        // The fixed picture stays behind the inserted columns, outside the moved block.
        {"columns inserted", 3, rcmAll, 0, {u"First", u"Outside", u"Second"}, {u"First", u"Outside", u"Second"}},
        // In rows the block does not share the copies come from the block itself, not the insertion.
        {"cells shifted right", 5, rcmAll, 0, {}, {}},
        {"fixed objects too", 2, rcmAllCells, 0, {u"First", u"Fixed", u"Second"}, {u"First", u"Fixed", u"Second"}},
        {"no objects copied", 2, rcmFormulasOnly, 0, {}, {}},
        {"nothing moves aside", 0, rcmAll, 0, {}, {}},
        {"the active sheet named as the source", 2, rcmAll, 1, {u"First", u"Fixed", u"Second"}, {u"First", u"Second"}},
        {"from another sheet", 2, rcmAll, 2, {}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TXlsFile book;
        fill(book);
        TExcelObjectList list(true);
        // Three copies of a block two rows high go to row 10, so in the row modes they start at
        // rows 10, 12 and 14.
        book.InsertRangeCopies(block, 10, 1, 3, c.InsertMode, c.CopyMode, c.SourceSheet ? &book : nullptr,
                               c.SourceSheet, &list);
        EXPECT_EQ(names(book, list), c.Sources);
        if (c.EachCopy.empty()) {
            // Without copied objects the level is empty; asking for it does not fail.
            EXPECT_EQ(list.GetShapeIds(1), Ids{});
            continue;
        }
        // Kept over all three copies, so that an id used again by a later copy is found as well as
        // one repeated within a copy.
        std::set<std::int64_t> seen;
        for (int copy = 1; copy <= 3; ++copy) {
            SCOPED_TRACE(copy);
            // This hides the function of the same name above for the rest of the loop body.
            std::vector<std::u16string> names;
            for (std::int64_t id : list.GetShapeIds(copy)) {
                // Shape ids stay with their objects while indexes depend on the order, so each id
                // is turned into an index only now. An index of 0 would mean that no object has
                // the id.
                const int object = book.ObjectIndexByShapeId(id);
                ASSERT_GT(object, 0) << id;
                EXPECT_TRUE(seen.insert(id).second) << "a new shape id for every copy";
                names.push_back(book.ObjectNameAt(object));
                // The place shows that the ids of a level belong to that copy. In the column modes
                // the copies are 6 columns wide: First in copy 2 starts at column 8, and (8 - 1) /
                // 6 = 1.
                const TClientAnchor anchor = book.ObjectPropertiesAt(object, u"", false)->Anchor;
                if (c.InsertMode % 2 == 0)
                    EXPECT_EQ(anchor.Row1, 10 + 2 * (copy - 1));
                else // within the columns of this copy
                    EXPECT_EQ((anchor.Col1 - 1) / 6, copy - 1) << anchor.Col1;
            }
            EXPECT_EQ(names, c.EachCopy);
        }
        // Three copies fill the levels up to 3, and level 5 is past them. The cases without copied
        // objects have left the loop before this.
        EXPECT_THROW(list.GetShapeIds(5), EArgumentOutOfRangeException);
    }
}

TEST(XlsFilePictures, StackingOperationsTakeOnlyIndexesOfTheSheetsObjects) {
    const TBytes png = Picture(6, 4, "PNG");
    // The four operations share one signature, so a table of member pointers runs the same index
    // checks on each.
    void (TXlsFile::*const operations[])(int) = {&TXlsFile::SendObjectToBack, &TXlsFile::BringObjectToFront,
                                                 &TXlsFile::BringObjectForward, &TXlsFile::SendObjectBackward};
    for (auto operation : operations) {
        // With three objects 0 and 4 lie just outside and 1 and 3 are the ends; -1 stands for no
        // error. Moving an object further towards the end it is already at is therefore allowed.
        for (const auto &[index, error] : std::vector<std::pair<int, int>>{{0, 5}, {1, -1}, {3, -1}, {4, 5}}) {
            SCOPED_TRACE(index);
            TXlsFile book;
            book.CreateEmptyWorkbook(1, TExcelFileFormat::v2010);
            for (const char16_t *name : {u"A", u"B", u"C"})
                book.PlaceImage(png, xitPng, At(2, 2, 3, 3, name));
            // Each call gets a new book, so no operation sees an order changed by an earlier one.
            EXPECT_EQ(CoreErrorOf([&] { (book.*operation)(index); }), error);
            EXPECT_EQ(book.ObjectCount(), 3);
        }
    }
}

using B = TStreamBuilder;

// An Excel 5.0/95 book of one sheet with a note at C4 and a 2 x 2 bitmap from B3 to D7.
TBytes Biff5BookWithNoteAndPicture() {
    B s;
    // The globals come first, from this BOF to the first EOF, and the sheet follows with its own
    // BOF and EOF. The type word, 5 or 0x10, tells the two apart.
    s.Record(0x0809, B::Words({0x0500, 5, 0x0DBB, 0x07CC}));
    TBytes font = B::Words({200, 0, 0x7FFF, 400, 0});
    B::Append(font, {0, 0, 0, 0});
    B::Append(font, B::Text("Arial", 1));
    s.Record(0x0031, font);
    // One style format and one cell format. Each is filled with zeros to the 16 bytes an XF record
    // has in this version.
    for (int word4 : {0xFFF5, 0x0001}) {
        TBytes xf = B::Words({0, 0, word4});
        xf.resize(16);
        s.Record(0x00E0, xf);
    }
    // The leading words are left at zero, the position of the sheet among them; the sheet's
    // records simply follow the globals in the stream.
    TBytes sheet = B::Words({0, 0, 0});
    B::Append(sheet, B::Text("Sheet", 1));
    s.Record(0x0085, sheet);
    s.Record(0x000A, {});
    s.Record(0x0809, B::Words({0x0500, 0x10, 0x0DBB, 0x07CC}));
    // Row and column count from 0 in the file, so 3 and 2 mean C4. The third word is the length of
    // the text, 9 characters, and has to change with it.
    TBytes note = B::Words({3, 2, 9});
    B::Append(note, {'o', 'l', 'd', ' ', 'n', 'o', 't', 'e', '!'});
    s.Record(0x001C, note);
    // After the type, 8 for a picture, the id and the flags come the corners as column, offset,
    // row, offset, counted from 0. Columns 1 and 3 and rows 2 and 6 give B3 to D7; 512 and 128 are
    // halves of a column and a row. The 13 words make 26 bytes, filled up to 30.
    TBytes obj = B::Words({1, 0, 8, 0, 0x06, 1, 0, 2, 0, 3, 512, 6, 128});
    obj.resize(30);
    s.Record(0x005D, obj);
    TBytes dib = {12, 0, 0, 0, 2, 0, 2, 0, 1, 0, 24, 0};
    // Rows of such a bitmap are padded to a multiple of four bytes: two pixels of three bytes make
    // 6, so 8 are written for each row.
    for (int row = 0; row < 2; ++row)
        B::Append(dib, {0, 0, 255, 0, 255, 0, 0, 0});
    // The size is written as a low and a high word. With the high word fixed at 0, the bitmap has
    // to stay below 65,536 bytes.
    TBytes image = B::Words({9, 1, static_cast<int>(dib.size()), 0});
    B::Append(image, dib);
    // Picture data belongs to the OBJ in front of it, so this record has to follow the OBJ
    // directly.
    s.Record(0x007F, image);
    s.Record(0x000A, {});
    // Excel 5.0/95 keeps its records in a stream named Book, unlike the Workbook stream of BIFF8.
    return cfbtest::Build({{u"Book", 2, -1, s.Bytes}}).File;
}

// A BIFF4 worksheet with a note at B2.
TBytes Biff4SheetWithNote() {
    // A BIFF4 worksheet is a bare run of records, with neither a compound file around it nor
    // globals before it.
    TBytes sheet = oldstreams::OldWorksheet(4);
    // Row 1 and column 1, counted from 0, are B2; 5 is the length of the text that follows.
    TBytes note = B::Words({1, 1, 5});
    B::Append(note, {'B', 'I', 'F', 'F', '4'});
    const TBytes record = B().Record(0x001C, note).Bytes;
    // The last four bytes are the EOF record, an id and a length of zero. The note goes in front
    // of it, because records after the EOF are no longer part of the sheet.
    sheet.insert(sheet.end() - 4, record.begin(), record.end());
    return sheet;
}

TEST(XlsFileOldFormats, NotesBecomeCommentsAndPicturesPicturesThatASaveKeeps) {
    const struct {
        const char *Name;
        TBytes File;
        TComments Notes;
        int Pictures;
    } cases[] = {
        {"Excel 95", Biff5BookWithNoteAndPicture(), {{4, 3, u"old note!"}}, 1},
        {"BIFF4", Biff4SheetWithNote(), {{2, 2, u"BIFF4"}}, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TMemoryStream input(c.File);
        TXlsFile book;
        book.ReadWorkbookStream(input);
        // The old notes and pictures are written in the newer form here, so the second round
        // checks the conversion together with the save.
        std::unique_ptr<TXlsFile> again = Reloaded(book);
        for (TXlsFile *b : {&book, again.get()}) {
            EXPECT_EQ(Comments(*b), c.Notes);
            // Takes the first note, so every case needs at least one.
            const auto [row, col, text] = *c.Notes.begin();
            // The records above give a note only a cell and a text; the box is made when the file
            // is read and starts out hidden.
            EXPECT_TRUE(b->CommentPropertiesAtCell(row, col)->Hidden);
            ASSERT_EQ(b->ImageCount(), c.Pictures);
            if (c.Pictures == 0)
                continue;
            int type = -1;
            const TBytes png = b->ImageDataAt(1, type);
            // The file holds a plain bitmap, which is turned into a PNG on reading. Both the
            // reported type and the bytes have to say so.
            EXPECT_EQ(type, xitPng);
            EXPECT_EQ(DetectImageType(png), xitPng);
            const auto props = b->ImagePropertiesAt(1);
            // One more than the numbers in the OBJ record, which count from 0: rows 2 and 6 become
            // 3 and 7, columns 1 and 3 become 2 and 4.
            EXPECT_EQ(props->Anchor.Row1, 3);
            EXPECT_EQ(props->Anchor.Col1, 2);
            EXPECT_EQ(props->Anchor.Row2, 7);
            EXPECT_EQ(props->Anchor.Col2, 4);
        }
    }
}

} // namespace
} // namespace sheet
