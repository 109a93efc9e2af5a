// Pictures among a chart's user shapes (python3-xlsxwriter, the shapes put into the chart part):
// the image read through the user-shapes part's relationship, given back by the chart object,
// written back as a media part of its own, seen by openpyxl and our reader and drawn by
// LibreOffice; and shapes and pictures added to a chart through the chart object.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>

#include "sheet/model/core/Exceptions.h"
#include "sheet/model/formats/drawing/ObjectProperties.h"
#include "sheet/workbook/escher/BlipStore.h"
#include "sheet/xlsx/loader/tests/LoaderTestSupport.h"
#include "sheet/xlsx/writer/XlsxChart.h"

namespace sheet {
namespace {

// One script serves two ends: "make" with a folder writes picture.xlsx and logo.png, and a
// trailing "plain" gives the chart no user shapes; "dump" prints a workbook as text lines, which
// the tests search or compare whole.
const std::string Script = KV_TEST_DATA "/chart_pictures.py";

// Opened in binary so that no byte is translated. A file that cannot be opened yields an empty
// array and no error, which is why Make checks that Logo is not empty.
TBytes FileBytes(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return TBytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The core error an action raises with the text it names; -1 when it raises none.
int CoreErrorOf(const std::function<void()> &action, std::u16string *message = nullptr) {
    try {
        action();
    } catch (const EZoduVerCoreException &e) {
        // The message is written only when a core error is caught; otherwise the caller's string
        // stays as it was. Exceptions of other types pass through to the test.
        if (message)
            *message = e.Message();
        return e.ErrorCode();
    }
    return -1;
}

// Two corners in the chart's coordinates: 4000 to the chart area's width and height.
TClientAnchor ChartUnits(int x1, int y1, int x2, int y2) {
    // CreateFull takes the row before the column, so y precedes x in both corners. With 4000 units
    // to a side, 400 stands for the fraction 0.1 and 2000 for 0.5.
    return TClientAnchor::CreateFull(true, atDontMoveDontResize, y1, 0, x1, 0, y2, 0, x2, 0);
}

class XlsxChartUserShapePicturesPeer : public ::testing::Test {
protected:
    // Only the Python modules are checked here. The books are written by Make, because each test
    // chooses whether the chart starts with shapes.
    void SetUp() override {
        if (RunProgram({"/usr/bin/python3", "-c", "import openpyxl, xlsxwriter"}) != 0)
            GTEST_SKIP() << "python3-openpyxl or python3-xlsxwriter is not installed";
    }
    // Both variants are saved as picture.xlsx, so a second call in one test replaces the first
    // book. A failed ASSERT leaves only this method, not the test that called it.
    void Make(bool withShapes) {
        std::vector<std::string> args{"/usr/bin/python3", Script, "make", Folder.Path()};
        if (!withShapes)
            args.push_back("plain");
        ASSERT_EQ(RunProgram(args), 0);
        Logo = FileBytes(Folder.File("logo.png"));
        ASSERT_FALSE(Logo.empty());
    }
    std::string Dump(const std::string &path) {
        std::string output;
        // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that
        // returns a value. After a failure the caller still gets whatever was printed.
        EXPECT_EQ(RunProgram({"/usr/bin/python3", Script, "dump", path}, &output), 0) << output;
        return output;
    }
    static IXlsxChart DataChart(TXlsFile &file) {
        // Leaves sheet 1 active, so a test that wants another sheet afterwards has to select it
        // again. When the sheet does not hold exactly one chart the result is null, and callers
        // assert on it before use.
        file.SetActiveSheet(1);
        EXPECT_EQ(ChartObjectCount(file), 1);
        return ChartObjectCount(file) == 1 ? ChartObject(file, 1) : nullptr;
    }
    // The picture of the chart's object, by object index; its image type.
    static int ObjectImage(TXlsxChart &chart, int object, TBytes &bytes) {
        // A fresh stream for each call, and bytes is overwritten even when nothing was read, so an
        // image from an earlier call cannot pass for this one's.
        TMemoryStream stream;
        const int type = chart.GetObjectImage(object, u"", true, stream);
        bytes = stream.Data();
        return type;
    }
    // What LibreOffice prints of the file: its text, and one line per image of the PDF.
    std::string LibreOfficePdf(const std::string &xlsx, std::string &images) {
        // The profile folder lies inside the test's own folder, which keeps the run apart from a
        // user's LibreOffice profile and from an instance already open.
        EXPECT_EQ(RunProgram({"soffice", "-env:UserInstallation=file://" + Folder.File("lo"), "--headless",
                              "--convert-to", "pdf", "--outdir", Folder.Path(), xlsx}),
                  0);
        // LibreOffice names the PDF after its source: for "/t/saved.xlsx" the slash is at 2 and
        // the dot at 8, so 8 - 2 - 1 = 5 characters, "saved", are kept and ".pdf" is added.
        const std::string pdf =
            Folder.File(xlsx.substr(xlsx.rfind('/') + 1, xlsx.rfind('.') - xlsx.rfind('/') - 1) + ".pdf");
        std::string text;
        EXPECT_EQ(RunProgram({"pdftotext", "-layout", pdf, "-"}, &text), 0);
        EXPECT_EQ(RunProgram({"pdfimages", "-list", pdf}, &images), 0);
        return text;
    }
    TTempFolder Folder;
    // The bytes of logo.png, filled by Make; the images read back are compared with them.
    TBytes Logo;
};

TEST_F(XlsxChartUserShapePicturesPeer, PictureOfAUserShapeKeepsItsImageThroughLoadAndSave) {
    Make(true);
    const std::string source = Folder.File("picture.xlsx");
    // The dump of the untouched book is the yardstick for the saved one. The two searches below
    // first make sure that it lists both shapes, so the later comparison cannot succeed on a
    // listing without them.
    const std::string view = Dump(source);
    ASSERT_NE(view.find("shape rel 0.6 0.1 0.9 0.4 Logo picture image/png "), std::string::npos) << view;
    ASSERT_NE(view.find("shape abs 0.15 0.15 Note text Logo beside"), std::string::npos) << view;

    TXlsFile file;
    file.ReadWorkbookFile(Utf8ToUtf16(source));
    const IXlsxChart chart = DataChart(file);
    ASSERT_TRUE(chart);
    ASSERT_EQ(chart->ObjectCount(), 2);
    TBytes image;
    EXPECT_EQ(ObjectImage(*chart, 1, image), xitPng);
    EXPECT_EQ(image, Logo);
    // The text box shows no picture.
    EXPECT_EQ(ObjectImage(*chart, 2, image), xitUnknown);
    EXPECT_TRUE(image.empty());
    const std::shared_ptr<TObjectProperties> logo = chart->ObjectPropertiesAt(1, true);
    ASSERT_TRUE(logo);
    EXPECT_EQ(logo->ShapeName, u"Logo");
    EXPECT_TRUE(logo->Anchor.ChartAnchor);
    // Columns come from the x fractions and rows from the y fractions: 0.6 of 4000 units is column
    // 2400, 0.1 is row 400.
    EXPECT_EQ(logo->Anchor.Col1, static_cast<int>(0.6 * 4000));
    EXPECT_EQ(logo->Anchor.Row1, static_cast<int>(0.1 * 4000));
    EXPECT_EQ(logo->Anchor.Col2, static_cast<int>(0.9 * 4000));
    EXPECT_EQ(logo->Anchor.Row2, static_cast<int>(0.4 * 4000));

    const std::string saved = Folder.File("saved.xlsx");
    file.WriteWorkbookFile(Utf8ToUtf16(saved), ffAutomatic, nullptr, u'\t');
    // openpyxl opens the file; the picture's relationship names an image part with the same bytes.
    EXPECT_EQ(Dump(saved), view);
    TXlsFile again;
    again.ReadWorkbookFile(Utf8ToUtf16(saved));
    const IXlsxChart read = DataChart(again);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->ObjectCount(), 2);
    EXPECT_EQ(ObjectImage(*read, 1, image), xitPng);
    EXPECT_EQ(image, Logo);

    // Skipping ends the test here, but the load and save checks above have already run, and a
    // failure among them still counts.
    if (RunProgram({"/usr/bin/which", "soffice"}) != 0)
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    std::string images;
    const std::string text = LibreOfficePdf(saved, images);
    EXPECT_NE(text.find("Logo beside"), std::string::npos) << text;
    // A row of pdfimages -list: an image 6 pixels wide and 4 high in rgb. The run of spaces is
    // that tool's column layout, so it has to match exactly.
    EXPECT_NE(images.find(" image       6     4  rgb "), std::string::npos) << images;
}

TEST_F(XlsxChartUserShapePicturesPeer, IndexesOfTheChartsObjectsAndPicturesAreChecked) {
    Make(true);
    TXlsFile file;
    file.ReadWorkbookFile(Utf8ToUtf16(Folder.File("picture.xlsx")));
    const IXlsxChart chart = DataChart(file);
    ASSERT_TRUE(chart);
    // Shared by all the cases that ask for an image. Only the last case succeeds, so finding
    // exactly Logo in it afterwards also shows that the refused calls wrote nothing.
    TMemoryStream stream;
    // Has a type and shape options but is given no anchor, so that the anchor is what AddObject
    // complains about.
    IObjectProperties unplaced = NewObjectProperties();
    unplaced->ObjectType = 30;
    unplaced->ShapeOptions = NewShapeProperties();
    // Error is the expected core error code, or -1 where the call must succeed; Names is a piece
    // of text the message must contain. The flag passed to GetObjectImage decides what the index
    // counts: objects when true, pictures alone when false. With two objects and one picture,
    // object 3 and picture 2 are each the first index out of range.
    const struct {
        const char *Case;
        std::function<void()> Action;
        int Error;
        std::u16string Names;
    } cases[] = {
        {"object 0", [&] { chart->ObjectPropertiesAt(0, false); }, 5, u"ObjectIndex"},
        {"object past the last", [&] { chart->ObjectPropertiesAt(3, false); }, 5, u"ObjectIndex"},
        {"delete past the last", [&] { chart->DeleteObject(3, u""); }, 5, u"ObjectIndex"},
        {"text of object 0", [&] { chart->SetObjectText(0, u"", u"x"); }, 5, u"ObjectIndex"},
        {"image of object past the last", [&] { chart->GetObjectImage(3, u"", true, stream); }, 5, u"ImageIndex"},
        {"picture past the only one", [&] { chart->GetObjectImage(2, u"", false, stream); }, 5, u"ImageIndex"},
        {"object without an anchor", [&] { chart->AddObject(*unplaced); }, 170, u"anchor"},
        {"picture 1", [&] { chart->GetObjectImage(1, u"", false, stream); }, -1, u""},
    };
    for (const auto &c : cases) {
        std::u16string message;
        EXPECT_EQ(CoreErrorOf(c.Action, &message), c.Error) << c.Case;
        EXPECT_NE(message.find(c.Names), std::u16string::npos) << c.Case;
    }
    // The refused deletion and addition left the list as it was.
    EXPECT_EQ(chart->ObjectCount(), 2);
    EXPECT_EQ(stream.Data(), Logo);

    // A chart without objects has an empty list.
    Make(false);
    // Reads the book just written over the earlier one; the chart loaded before is unaffected,
    // being in memory already.
    TXlsFile plain;
    plain.ReadWorkbookFile(Utf8ToUtf16(Folder.File("picture.xlsx")));
    const IXlsxChart empty = DataChart(plain);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->ObjectCount(), 0);
    // With no objects at all, even index 1 gives error 6, not the 5 of an index outside a filled
    // list.
    EXPECT_EQ(CoreErrorOf([&] { empty->ObjectPropertiesAt(1, false); }), 6);
    EXPECT_EQ(CoreErrorOf([&] { empty->GetObjectImage(1, u"", false, stream); }), 6);
}

TEST_F(XlsxChartUserShapePicturesPeer, ACopiedSheetsChartChangesItsObjectsApartFromTheOriginal) {
    Make(true);
    TXlsFile file;
    file.ReadWorkbookFile(Utf8ToUtf16(Folder.File("picture.xlsx")));
    // Afterwards sheet 1 holds the original and sheet 2 its copy, each with a chart of its own.
    file.InsertSheetCopies(1, 2, 1, nullptr);
    file.SetActiveSheet(2);
    ASSERT_EQ(ChartObjectCount(file), 1);
    const IXlsxChart copy = ChartObject(file, 1);
    ASSERT_EQ(copy->ObjectCount(), 2);
    // Removes the note and keeps the picture, so the copy's image can still be checked after
    // saving.
    copy->DeleteObject(2, u"");
    ASSERT_EQ(copy->ObjectCount(), 1);
    const IXlsxChart original = DataChart(file);
    ASSERT_TRUE(original);
    ASSERT_EQ(original->ObjectCount(), 2);
    EXPECT_EQ(original->ObjectPropertiesAt(2, false)->ShapeName, u"Note");

    const std::string saved = Folder.File("copied.xlsx");
    file.WriteWorkbookFile(Utf8ToUtf16(saved), ffAutomatic, nullptr, u'\t');
    TXlsFile again;
    again.ReadWorkbookFile(Utf8ToUtf16(saved));
    const IXlsxChart first = DataChart(again);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->ObjectCount(), 2);
    // DataChart has just made sheet 1 active, so the copy's sheet must be selected before its
    // chart is fetched.
    again.SetActiveSheet(2);
    ASSERT_EQ(ChartObjectCount(again), 1);
    const IXlsxChart second = ChartObject(again, 1);
    ASSERT_EQ(second->ObjectCount(), 1);
    TBytes image;
    EXPECT_EQ(ObjectImage(*second, 1, image), xitPng);
    EXPECT_EQ(image, Logo);
    // Both pictures have their image part.
    const std::string view = Dump(saved);
    // Each search resumes one character past the last hit. Two are expected: the original's logo
    // and the copy's.
    std::size_t pictures = 0;
    for (std::size_t at = view.find(" picture image/png "); at != std::string::npos;
         at = view.find(" picture image/png ", at + 1))
        ++pictures;
    EXPECT_EQ(pictures, 2u) << view;
}

TEST_F(XlsxChartUserShapePicturesPeer, ShapesAndPicturesAddedThroughTheChartAreSaved) {
    Make(false);
    TXlsFile file;
    file.ReadWorkbookFile(Utf8ToUtf16(Folder.File("picture.xlsx")));
    const IXlsxChart chart = DataChart(file);
    ASSERT_TRUE(chart);
    EXPECT_EQ(chart->ObjectCount(), 0);

    IObjectProperties note = NewObjectProperties();
    note->ObjectType = 30;
    note->ShapeName = u"Added note";
    // In fractions of the chart this is 0.1, 0.1 to 0.5, 0.3, the numbers expected below in
    // UserShapes and in the dump.
    note->Anchor = ChartUnits(400, 400, 2000, 1200);
    note->TextBody.Text = TDrawingRichString::FromText(u"Draft");
    note->ShapeOptions = NewShapeProperties();
    note->ShapeOptions->ShapeType = 1;
    EXPECT_EQ(chart->AddObject(*note), 1);
    // Replaces the text "Draft" given at creation; the dump below must show only the new text.
    chart->SetObjectText(1, u"", u"Added through the chart");
    TImageProperties place;
    place.Anchor = ChartUnits(2400, 400, 3600, 1600);
    place.ShapeName = u"Added logo";
    // The result is the index among all objects, counted from 1: the picture is 2 because the note
    // came first, though it is the only picture.
    EXPECT_EQ(chart->PlaceImage(Logo, xitPng, place), 2);
    ASSERT_EQ(chart->ObjectCount(), 2);
    // This vector counts from 0, so object 1 is shapes[0].
    const std::vector<TChartUserShape> &shapes = chart->Space().UserShapes;
    ASSERT_EQ(shapes.size(), 2u);
    EXPECT_FALSE(shapes[0].AbsoluteSize);
    EXPECT_DOUBLE_EQ(shapes[0].X1, 0.1);
    EXPECT_DOUBLE_EQ(shapes[0].Y2, 0.3);
    EXPECT_DOUBLE_EQ(shapes[1].X1, 0.6);
    EXPECT_DOUBLE_EQ(shapes[1].X2, 0.9);
    const std::shared_ptr<TObjectProperties> added = chart->ObjectPropertiesAt(1, false);
    ASSERT_TRUE(added);
    EXPECT_EQ(added->Anchor.Col1, 400);
    EXPECT_EQ(added->Anchor.Row2, 1200);

    const std::string saved = Folder.File("added.xlsx");
    file.WriteWorkbookFile(Utf8ToUtf16(saved), ffAutomatic, nullptr, u'\t');
    const std::string view = Dump(saved);
    EXPECT_NE(view.find("sheet Data 1\n"), std::string::npos) << view;
    EXPECT_NE(view.find("shape rel 0.1 0.1 0.5 0.3 Added note text Added through the chart\n"), std::string::npos)
        << view;
    EXPECT_NE(view.find("shape rel 0.6 0.1 0.9 0.4 Added logo picture image/png "), std::string::npos) << view;

    TXlsFile again;
    again.ReadWorkbookFile(Utf8ToUtf16(saved));
    const IXlsxChart read = DataChart(again);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->ObjectCount(), 2);
    TBytes image;
    EXPECT_EQ(ObjectImage(*read, 2, image), xitPng);
    EXPECT_EQ(image, Logo);
    // Deleting the note leaves the picture as the chart's only object, entry and drawing alike.
    read->DeleteObject(1, u"");
    ASSERT_EQ(read->ObjectCount(), 1);
    // The picture has moved up from index 2 to 1; its left edge at 0.6 tells it from the note,
    // which began at 0.1.
    EXPECT_DOUBLE_EQ(read->Space().UserShapes[0].X1, 0.6);
    EXPECT_EQ(ObjectImage(*read, 1, image), xitPng);

    if (RunProgram({"/usr/bin/which", "soffice"}) != 0)
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    std::string images;
    // The file printed was saved before the deletion above, which changed only the chart in
    // memory, so both the note's text and the picture are expected.
    const std::string text = LibreOfficePdf(saved, images);
    EXPECT_NE(text.find("Added through the chart"), std::string::npos) << text;
    EXPECT_NE(images.find(" image       6     4  rgb "), std::string::npos) << images;
}

} // namespace
} // namespace sheet
