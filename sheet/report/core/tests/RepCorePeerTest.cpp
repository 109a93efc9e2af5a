// The report core over a template written by xlsxwriter: its control texts, its picture
// placeholders, and a daily run over SQLite through ODBC whose result openpyxl reads back and
// LibreOffice renders.
#include <gtest/gtest.h>

#include "platform/system/CodePage.h"
#include "shared/services/db/LocalODBC.h"
#include "sheet/file/XlsFile.h"
#include "sheet/formula/names/NamedRange.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/report/core/DataManagerTarget.h"
#include "sheet/report/core/NoImagePicture.h"
#include "sheet/report/core/RepCore.h"
#include "sheet/report/data/DbLoader.h"
#include "sheet/storage/package/tests/PackageTestSupport.h"
#include "sheet/workbook/escher/BlipStore.h"
#include "testing/OdbcFolder.h"

using namespace sheet;

namespace {

// The directory comes from a compile-time macro, so the script is found whatever the working
// directory. It is called with the workbook to write and the picture to place in it; a third
// argument, "group", asks for the variant that ABoxInsideAGroupIsFilledPerRecord uses.
const std::string TemplateScript = std::string(KV_TEST_DATA) + "/MakeReportTemplate.py";

// Hours 01, 02 and 05 of 2020-04-01 have a value and a picture of their own colour (05 a JPEG);
// hour 02 twice, the earlier one counts; hour 07 bytes that are no picture. One record of the
// next day stays out.
const char *const DatabaseScript = R"(
import io, sqlite3, sys
from PIL import Image
def picture(colour, size, kind='PNG'):
    out = io.BytesIO()
    Image.new('RGB', size, colour).save(out, kind)
    return out.getvalue()
Image.new('RGB', (40, 20), (128, 128, 128)).save(sys.argv[2])
db = sqlite3.connect(sys.argv[1])
db.execute('create table LOG (TS timestamp, VALUE real, PHOTO longvarbinary)')
db.executemany('insert into LOG values (?, ?, ?)', [
    ('2020-04-01 01:10:00', 12.5, picture((220, 30, 30), (60, 30))),
    ('2020-04-01 02:40:00', 99, picture((0, 0, 0), (60, 30))),
    ('2020-04-01 02:05:00', 20, picture((30, 160, 40), (60, 30))),
    ('2020-04-01 05:00:00', 7.25, picture((40, 60, 220), (60, 30), 'JPEG')),
    ('2020-04-01 07:00:00', 3, b'no picture'),
    ('2020-04-02 00:00:00', 1, None)])
db.commit()
)";

// Cells of the Daily sheet from row 4, the hyperlinks, the header and the pictures' anchors.
const char *const DumpScript = R"(
import sys, openpyxl
book = openpyxl.load_workbook(sys.argv[1])
s = book['Daily']
for row in s.iter_rows(min_row=4):
    for c in row:
        if c.value is not None:
            v = c.value.strftime('%H:%M') if hasattr(c.value, 'strftime') else c.value
            print('%s=%s' % (c.coordinate, v))
        if c.hyperlink is not None:
            print('%s link %s' % (c.coordinate, c.hyperlink.target))
print('header', s.oddHeader.left.text, '|', s.oddHeader.center.text, '|', s.oddHeader.right.text)
print('footer', s.oddFooter.left.text)
for image in s._images:
    print('image row', image.anchor._from.row + 1, 'col', image.anchor._from.col + 1)
)";

// Gives each test its own folder with a database, a grey picture and a template built from them,
// and two ways to run the report for 2020-04-01: RunDaily with a small hand-written callback,
// RunDailyWithLoader with TDbLoader. Both load the same template through Load, so differing
// results come from the data side alone.
class RepCorePeer : public ::testing::Test {
protected:
    TTempFolder Folder;
    std::string Template, Picture;

    void SetUp() override {
        // The probe comes before any file is made. A skip raised in SetUp also keeps the test body
        // from running, so a machine without these Python modules reports skipped tests and not
        // failed ones.
        if (RunProgram({"/usr/bin/python3", "-c", "import xlsxwriter, openpyxl, PIL"}) != 0)
            GTEST_SKIP() << "xlsxwriter, openpyxl and PIL are needed";
        Picture = Folder.File("grey.png");
        // This script writes the grey picture as well as the database, so it has to run before the
        // template script, which is given that picture.
        ASSERT_EQ(RunPython(DatabaseScript, {Folder.File("plant.db"), Picture}), 0);
        Template = Folder.File("daily.xlsx");
        ASSERT_EQ(RunProgram({"/usr/bin/python3", TemplateScript, Template, Picture}), 0);
    }

    // The file stream ends with this call. Whatever a test does with the core afterwards rests on
    // what the core took over while loading, such as the workbook in fsr.
    void Load(TRyxRepCore &core) {
        TFileStream input(Template, false);
        core.LoadFromStream(input);
    }

    // The template run for 2020-04-01 into result; answers the columns the loader was asked for.
    std::vector<std::u16string> RunDaily(TXlsFile &result) {
        TRyxRepCore core;
        Load(core);
        std::vector<std::u16string> columns;
        // The callback keeps the address of the local columns and writes to it during ShowXls.
        // That holds because core, and the callback with it, does not outlive this function.
        core.fDataNotify = SqliteNotify(&columns);
        // The run covers a half-open range: the day itself and the start of the next one. As day
        // numbers these are 43922 and 43923, which is why 43922 turns up in the header and in the
        // day box.
        const TDateTime day = EncodeDate(2020, 4, 1);
        core.ShowXls(result, day, day + 1, u"");
        return columns;
    }

    // The same run with the report data loader filling the table over the same database.
    void RunDailyWithLoader(TXlsFile &result) {
        TRyxRepCore core;
        Load(core);
        // The callback below connects by the source name PlantLog, so the entry must be written
        // before ShowXls asks for data, and its name must stay equal to fExternalDSN.
        OdbcSystemFolder().Write("odbc.ini", SqliteOdbcSource("PlantLog", Folder.File("plant.db")));
        // Adapts the core's callback to the loader: the core passes UTF-16 texts and a
        // TDataManager, while DoNotify takes UTF-8 texts and a target, here a TDataManagerTarget
        // built around that manager. The kind, the dates and the query go through unchanged.
        core.fDataNotify = [](const std::u16string &table, TRepType kind, TDateTime dt1, TDateTime dt2,
                              const std::u16string &para, const std::vector<std::u16string> &sl,
                              const std::vector<std::u16string> &colList, TDataManager &data,
                              const TReportQuery &query) {
            auto utf8 = [](const std::vector<std::u16string> &lines) {
                TStringList texts;
                for (const std::u16string &line : lines)
                    texts.push_back(Utf16ToUtf8(line));
                return texts;
            };
            TDbLoader loader;
            loader.fbExternalDSN = true;
            loader.fExternalDSN = "PlantLog";
            TDataManagerTarget target(data);
            loader.DoNotify(Utf16ToUtf8(table), kind, dt1, dt2, Utf16ToUtf8(para), utf8(sl), utf8(colList), target,
                            query);
        };
        const TDateTime day = EncodeDate(2020, 4, 1);
        core.ShowXls(result, day, day + 1, u"");
    }

    // Saves the workbook under the given name in the test folder and returns what openpyxl prints
    // for it. The exit code is checked with EXPECT because a fatal ASSERT cannot be used in a
    // function that returns a value; after a failed script the caller still gets whatever text was
    // captured.
    std::string Dump(TXlsFile &result, const std::string &name) {
        TMemoryStream saved;
        result.WriteWorkbookStream(saved, ffXlsx);
        Folder.Write(name, std::string(saved.Data().begin(), saved.Data().end()));
        std::string dump;
        EXPECT_EQ(RunPython(DumpScript, {Folder.File(name)}, &dump), 0);
        return dump;
    }

    // The loader's part for the test: the definition's statement for the report day, placed
    // into hour buckets by the time column.
    TDataNotify SqliteNotify(std::vector<std::u16string> *seenColumns) {
        // Built here and captured by value, so the callback needs no access to the fixture when it
        // runs.
        const std::string connection = "DRIVER=SQLite3;Database=" + Folder.File("plant.db");
        // An ASSERT in this callback leaves only the callback, not the test: ShowXls then goes on
        // with a table that was initialised but has no further rows inserted.
        return [connection, seenColumns](const std::u16string &, TRepType kind, TDateTime dt1, TDateTime dt2,
                                         const std::u16string &, const std::vector<std::u16string> &sl,
                                         const std::vector<std::u16string> &colList, TDataManager &data,
                                         const TReportQuery &) {
            EXPECT_EQ(kind, repDaily);
            *seenColumns = colList;
            std::u16string sql;
            // The statement is the line after "SQL:", and a later "SQL:" would replace an earlier
            // one. Comparing i + 1 with the size keeps sl[i + 1] in range when "SQL:" is the last
            // line, and also makes the loop stop at once for an empty list, where size() - 1 would
            // wrap round.
            for (std::size_t i = 0; i + 1 < sl.size(); ++i)
                if (sl[i] == u"SQL:")
                    sql = sl[i + 1];
            // The stored times and these bounds share one year-first text form, so comparing them
            // as text gives time order. With the template's TS<{DATE2}, the record at 2020-04-02
            // 00:00:00 falls outside.
            sql = StrReplaceAll(sql, u"{DATE1}", u"'2020-04-01 00:00:00'");
            sql = StrReplaceAll(sql, u"{DATE2}", u"'2020-04-02 00:00:00'");
            // Must come before NewRec. The columns are given in the order of colList, which is
            // what lets the loop below use the position c in colList as the index into fItem.
            data.Init(u"REPORT_HOUR", colList, dt1, dt2, u"TS", colList, &sl);
            TLocalODBC db;
            db.Connect(connection);
            ASSERT_TRUE(db.Connected());
            db.ExecWP(Utf16ToUtf8(sql), {});
            ASSERT_FALSE(db.fbError) << db.fErrorInfo.ErrorMsg;
            // 0 and 1 are ODBC's success and success with information; any other code, the end of
            // the data included, ends the loop. The template's statement orders by TS, so 02:05
            // with 20 arrives before 02:40 with 99, and hour 02 shows 20.
            for (int rc = db.FetchNext(); rc == 0 || rc == 1; rc = db.FetchNext()) {
                std::unique_ptr<TRecord> row = data.NewRec();
                for (int f = 0; f < db.FieldCount(); ++f) {
                    // TS is not among the columns the template asks for, yet it must be read: it
                    // sets the record's time, which decides its hour. In turn no field here
                    // matches ROW_DATETIME, so this callback never sets that item.
                    const std::u16string name = Utf8ToUtf16(db.Colname(f));
                    if (name == u"TS")
                        row->fDt2 = db.FieldDateTime(f);
                    for (std::size_t c = 0; c < colList.size(); ++c) {
                        if (!StrEqualsByMode(colList[c], name, 5))
                            continue;
                        // Blobs go over as raw bytes, not checked for being a picture, and both
                        // number types as doubles. A field of another type leaves its item
                        // untouched.
                        if (db.FieldType(f) == fdtBlob) {
                            std::vector<std::uint8_t> bytes;
                            db.FieldBlob(f, bytes);
                            TMemoryStream stream(bytes);
                            row->fItem[c].SetBlob(stream);
                        } else if (db.FieldType(f) == fdtDouble || db.FieldType(f) == fdtInteger) {
                            row->fItem[c].SetDouble(db.FieldDouble(f));
                        }
                    }
                }
                data.Insert(row);
            }
        };
    }
};

} // namespace

// Follows one loaded template from its control texts to the stored workbook, then checks two
// failures: a run whose data callback throws, and a load of bytes that are no workbook.
TEST_F(RepCorePeer, ControlTextsAndPicturePlaceholders) {
    TRyxRepCore core;
    Load(core);
    EXPECT_EQ(core.fRepType, repDaily);
    EXPECT_EQ(core.fRepOffset, -1);
    EXPECT_TRUE(core.fbRepSaveSeq);
    EXPECT_EQ(core.fRepSaveFolder, kDefaultSaveFolder);
    ASSERT_EQ(core.fReps->size(), 1u); // the second definition of T1 is dropped
    EXPECT_EQ(core.fReps->at(u"T1"),
              (std::vector<std::u16string>{u"QUERY_SQL", u"NAME: T1", u"TABLE: LOG", u"TIME_FIELD: TS", u"SQL:",
                                           u"select * from LOG where TS>={DATE1} and TS<{DATE2} order by TS"}));
    EXPECT_TRUE(core.fQuery.fDialog);
    // The script's lines are joined with a carriage return and line feed, with none after the last
    // line.
    EXPECT_EQ(core.fQuery.fScript, "return 1\r\nend");
    EXPECT_EQ(core.fQuery.fCaption, "Choose the report");
    ASSERT_EQ(core.fQuery.fLines.size(), 2u);
    EXPECT_EQ(core.fQuery.fLines[0].fType, TQueryLineType::tyText);
    EXPECT_EQ(core.fQuery.fLines[0].fStr[1], "Line");
    EXPECT_EQ(core.fQuery.fLines[0].fStr[3], "'A'");
    EXPECT_EQ(core.fQuery.fLines[1].fType, TQueryLineType::tyDate);
    EXPECT_EQ(core.fQuery.fLines[1].fStr[2], "D1");

    TXlsFile stored(true);
    // fsr holds a complete workbook that can be opened by itself. Its picture is already the
    // placeholder and not the grey image the template was made with, so the exchange happens at
    // load time and an hour without a picture needs no further step.
    stored.ReadWorkbookStream(*core.fsr);
    stored.SetActiveSheet(1);
    ASSERT_EQ(stored.ImageCount(), 1);
    int type = 0;
    EXPECT_EQ(stored.ImageDataAt(1, type), NoImagePicture());

    // A run whose data fails leaves the shown workbook as it was.
    core.fDataNotify = [](const std::u16string &, TRepType, TDateTime, TDateTime, const std::u16string &,
                          const std::vector<std::u16string> &, const std::vector<std::u16string> &, TDataManager &,
                          const TReportQuery &) { throw EZoduVerException(u"the database is away"); };
    TXlsFile shown(true);
    shown.CreateEmptyWorkbook(1, TExcelFileFormat::v2007);
    shown.WriteCellText(1, 1, -1, u"previous report");
    // The callback throws out of ShowXls unchanged in type, and the text written to the first cell
    // must survive. A caller can thus keep showing the previous report after a failed run.
    EXPECT_THROW(core.ShowXls(shown, 43922, 43923, u""), EZoduVerException);
    EXPECT_EQ(ReadCellText(shown, 1, 1), u"previous report");

    // A refused load must leave no half-read report behind: the type stays repNone and the stored
    // workbook stays empty.
    TRyxRepCore broken;
    TMemoryStream notBook(TBytes{'n', 'o', 't', ' ', 'a', ' ', 'b', 'o', 'o', 'k'});
    EXPECT_THROW(broken.LoadFromStream(notBook), std::exception);
    EXPECT_EQ(broken.fRepType, repNone);
    EXPECT_EQ(broken.fsr->Size(), 0);
}

TEST_F(RepCorePeer, PropertyLines) {
    // One set of property lines with the four values expected from it. Kind stands for the marker
    // line; the other three start from 0, false and the default folder when their line is absent
    // or not accepted.
    struct Case {
        std::u16string Lines;
        TRepType Kind;
        int Offset;
        bool Sequence;
        std::u16string Folder;
    };
    // The marker needs its asterisks, and without a recognised marker the offset stays 0 although
    // the folder and sequence lines still count. An offset is read from its leading number, so "3
    // days" gives 3 and "x" gives 0. Only the value "1" turns the sequence on: "01" and "yes" do
    // not. Spaces around a value are dropped, and of repeated lines the last one wins.
    const Case cases[] = {
        {u"**MONTHLY_REPORT**\nQUERY_OFFSET: -1", repMonthly, -1, false, kDefaultSaveFolder},
        {u"MONTHLY_REPORT\nQUERY_OFFSET: -1\nSAVE_FOLDER: /srv/rep\nSEQUENCE_NO: 1", repNone, 0, true, u"/srv/rep"},
        {u"**ANNUAL_REPORT**\nSEQUENCE_NO: 01\nQUERY_OFFSET: 3 days", repAnnual, 3, false, kDefaultSaveFolder},
        {u"**DAILY_REPORT**\nSEQUENCE_NO: yes\nQUERY_OFFSET: x\nSAVE_FOLDER: a\nSAVE_FOLDER: b", repDaily, 0, false,
         u"b"},
        {u"**DAILY_REPORT**\nSEQUENCE_NO: 1\nSEQUENCE_NO: 0", repDaily, 0, false, kDefaultSaveFolder},
        {u"**DAILY_REPORT**\nSEQUENCE_NO: 0\nSEQUENCE_NO: 1", repDaily, 0, true, kDefaultSaveFolder},
        {u"**DAILY_REPORT**\nSEQUENCE_NO:1\nQUERY_OFFSET:-2", repDaily, -2, true, kDefaultSaveFolder},
        {u"**DAILY_REPORT**\nSEQUENCE_NO:   1  \nSAVE_FOLDER:   /srv/a b  ", repDaily, 0, true, u"/srv/a b"},
        // Keys and markers are compared with their letter case, and a key begins its line.
        {u"**daily_report**\nQUERY_OFFSET: 5", repNone, 0, false, kDefaultSaveFolder},
        {u"**DAILY_REPORT**\nsequence_no: 1\n SAVE_FOLDER: /x\nquery_offset: 5", repDaily, 0, false,
         kDefaultSaveFolder},
    };
    for (const Case &c : cases) {
        TRyxRepCore core;
        // Set before the load, these lines take the place of the template's own: the template is a
        // daily report with offset -1, yet the second case ends with repNone and 0.
        core.fsInit = c.Lines;
        Load(core);
        EXPECT_EQ(core.fRepType, c.Kind) << S(c.Lines);
        EXPECT_EQ(core.fRepOffset, c.Offset) << S(c.Lines);
        EXPECT_EQ(core.fbRepSaveSeq, c.Sequence) << S(c.Lines);
        EXPECT_EQ(core.fRepSaveFolder, c.Folder) << S(c.Lines);
    }
}

// Checks the finished workbook three ways: through openpyxl as an independent reader, through the
// library's own object and image lists, and through a rendering where the tools are installed.
TEST_F(RepCorePeer, DailyRunOverSqliteFillsImagesShapesLinksAndHeader) {
    TXlsFile result(true);
    const std::vector<std::u16string> columns = RunDaily(result);
    EXPECT_EQ(columns, (std::vector<std::u16string>{u"ROW_DATETIME", u"VALUE", u"PHOTO"}));
    TMemoryStream saved;
    result.WriteWorkbookStream(saved, ffXlsx);
    Folder.Write("result.xlsx", std::string(saved.Data().begin(), saved.Data().end()));

    std::string dump;
    ASSERT_EQ(RunPython(DumpScript, {Folder.File("result.xlsx")}, &dump), 0);
    // The band starts at row 5 with one row per hour, so hour h stands in row 5 + h: hour 01 in
    // row 6, hour 02 in row 7, hour 05 in row 10 and hour 23 in row 28. The day's 24 rows are
    // there whether or not an hour has a record.
    for (const char *line :
         {"A5=00:00\n", "A6=01:00\n", "B6=12.5\n", "B7=20\n", "B10=7.25\n", "A28=23:00\n", "A30=End of report\n",
          "B6 link https://example.com/value/12.5\n", "B7 link https://example.com/value/20\n",
          "header 43922 | Daily report page &P of &N | 24 rows\n", "footer plain footer\n", "image row 6 col 3\n",
          "image row 28 col 3\n"})
        EXPECT_NE(dump.find(line), std::string::npos) << "missing " << line << "in\n" << dump;
    int format = 0;
    result.SetActiveSheet(1);
    // Row 8 is hour 03, for which the database has no record.
    EXPECT_TRUE(result.ReadCell(8, 2, format).IsEmpty()); // an hour without data stays empty

    // The pictures and boxes of every copy, in the band's rows.
    result.SetActiveSheet(1);
    int pictures = 0, units = 0, dayBoxes = 0;
    for (int i = 1; i <= result.ObjectCount(); ++i) {
        auto properties = result.ObjectPropertiesAt(i, u"", true);
        const int row = properties->Anchor.Row1;
        // Objects are counted only inside the band's rows 5 to 28. Hours without a picture count
        // too, because they keep the placeholder, so the total is 24 and not the number of stored
        // pictures.
        if (result.ObjectImageIndex(i) > 0 && row >= 5 && row <= 28)
            ++pictures;
        const std::u16string text = properties->GetText(nullptr).Text;
        if (text == u"12.5 units") {
            EXPECT_EQ(row, 6);
        }
        // An hour without a value still has its box, with the text " units" and nothing before it.
        // Testing the ending therefore finds one box for each of the 24 hours, while the full text
        // "12.5 units" is tied to row 6.
        if (StrEndsWith(text, u" units") && row >= 5 && row <= 28)
            ++units;
        dayBoxes += text == u"Report day 43922";
    }
    EXPECT_EQ(pictures, 24);
    EXPECT_EQ(units, 24);
    EXPECT_EQ(dayBoxes, 1); // a box outside the bands is filled once
    int type = 0;
    for (int image = 1; image <= result.ImageCount(); ++image) {
        // Images are told apart by the row of their anchor, not by their index. Row 6 is hour 01
        // with a real picture, row 10 is hour 05, whose JPEG must keep its type, and row 12 is
        // hour 07, whose bytes are no picture and so leave the placeholder.
        auto properties = result.ImagePropertiesAt(image);
        const TBytes data = result.ImageDataAt(image, type);
        if (properties->Anchor.Row1 == 5) { // the first hour has no record: the placeholder stays
            EXPECT_EQ(data, NoImagePicture());
        } else if (properties->Anchor.Row1 == 6) {
            EXPECT_NE(data, NoImagePicture());
        } else if (properties->Anchor.Row1 == 10) {
            EXPECT_EQ(type, xitJpeg);
        } else if (properties->Anchor.Row1 == 12) {
            EXPECT_EQ(data, NoImagePicture());
        }
    }

    // The skip stands after the workbook checks, so a machine without these tools has still run
    // them and misses only the rendering.
    if (!HasLibreOffice() || RunProgram({"/usr/bin/which", "pdftoppm"}) != 0)
        GTEST_SKIP() << "LibreOffice and pdftoppm are needed for the rendering";
    ASSERT_EQ(ConvertWithLibreOffice(Folder.Path(), Folder.File("result.xlsx"), "pdf"), 0);
    ASSERT_EQ(RunProgram({"/usr/bin/pdftoppm", "-png", "-r", "60", "-f", "1", "-l", "1", Folder.File("out/result.pdf"),
                          Folder.File("page")}),
              0);
    // pdftoppm appends the page number to the name it is given and pads it to the width of the
    // page count, so the name page-1.png holds while the PDF has fewer than ten pages.
    const std::string png = Folder.Read("page-1.png");
    // The size only shows that an image of some substance was rendered; its content is not
    // compared.
    EXPECT_GT(png.size(), 1000u);
}

// The table's definition names no report type, so the data loader hands the day's records over
// as they are, in time order, each with its picture.
TEST_F(RepCorePeer, TheDataLoaderFillsTheTablesOfTheTemplate) {
    TXlsFile loaded(true);
    RunDailyWithLoader(loaded);
    const std::string dump = Dump(loaded, "loaded.xlsx");
    // Rows now follow the records and not the hours: 01:10, 02:05, 02:40, 05:00 and 07:00 fill
    // rows 5 to 9. So 99 appears in B7, where the hourly run drops it, and the picture of 05:00
    // moves from row 10 to row 8.
    for (const char *line : {"B5=12.5\n", "B6=20\n", "B7=99\n", "B8=7.25\n", "B9=3\n", "image row 8 col 3\n"})
        EXPECT_NE(dump.find(line), std::string::npos) << "missing " << line << "in\n" << dump;
}

TEST_F(RepCorePeer, ABoxInsideAGroupIsFilledPerRecord) {
    // Overwrites the template SetUp made, under the same name, so RunDaily picks up the grouped
    // variant without being told.
    ASSERT_EQ(RunProgram({"/usr/bin/python3", TemplateScript, Template, Picture, "group"}), 0);
    TXlsFile result(true);
    RunDaily(result);
    result.SetActiveSheet(1);
    std::map<int, std::u16string> memberTexts; // by the group's row
    for (int i = 1; i <= result.ObjectCount(); ++i) {
        auto properties = result.ObjectPropertiesAt(i, u"", false);
        // A group is recognised by its list of children; the box of interest is the only child.
        // Its text is stored under the row of the group's own anchor.
        if (properties->Children && properties->Children->size() == 1)
            memberTexts[properties->Anchor.Row1] = (*properties->Children)[0]->GetText(nullptr).Text;
    }
    // The map keeps one entry per row, so 24 entries mean that the groups stand in 24 different
    // rows, not merely that 24 were made.
    ASSERT_EQ(memberTexts.size(), 24u);
    EXPECT_EQ(memberTexts[6], u"12.5 units");
    EXPECT_EQ(memberTexts[10], u"7.25 units");
    EXPECT_EQ(memberTexts[5], u" units");
}

// The reader passes over what a damaged drawing part holds past the fault, INIT_PARAM with it:
// the template is refused with the part and its fault named, never read as no report at all.
TEST_F(RepCorePeer, ADamagedDrawingPartIsNamedWithItsFault) {
    // Rewrites the template with its first drawing part cut after the text given, or with the
    // text replaced by a broken tag.
    const char *const CutScript = R"(
import sys, zipfile
path, out, mark, mode = sys.argv[1:5]
with zipfile.ZipFile(path) as z:
    parts = [(n, z.read(n)) for n in z.namelist()]
with zipfile.ZipFile(out, 'w', zipfile.ZIP_DEFLATED) as z:
    for name, data in parts:
        if name == 'xl/drawings/drawing1.xml':
            at = data.index(mark.encode())
            data = data[:at + len(mark)] if mode == 'cut' else data[:at] + b'<xdr:sp <<' + data[at:]
        z.writestr(name, data)
)";
    // With "cut" the part ends right after the mark; with "break" a malformed tag is put in front
    // of it. Where the cut falls decides the message: after "<xdr:col>" the element is open and
    // gets named, but one character earlier the tag is unfinished and its parent <xdr:from> is
    // named. Cut within the root tag, there is no enclosing element to name.
    const struct {
        const char *mark;
        const char *mode;
        const char *fault;
    } cases[] = {
        {"<xdr:wsDr", "cut", "it ends in the middle of a tag, cut short"},
        {"<xdr:twoCellAnchor><xdr:from><xdr:col>", "cut", "it ends inside <xdr:col>, cut short"},
        {"<xdr:twoCellAnchor><xdr:from><xdr:col", "cut", "it ends in the middle of a tag inside <xdr:from>, cut short"},
        {"<xdr:twoCellAnchor>", "break", "it is not well-formed XML inside <xdr:wsDr>"},
    };
    for (const auto &c : cases) {
        const std::string cut = Folder.File("cut.xlsx");
        ASSERT_EQ(RunPython(CutScript, {Template, cut, c.mark, c.mode}), 0) << c.mark;
        TRyxRepCore core;
        TFileStream input(cut, false);
        // Written out in place of EXPECT_THROW because the message is compared as a whole. Without
        // an exception ADD_FAILURE reports the case, and an exception of another type is not
        // caught here and fails the test.
        try {
            core.LoadFromStream(input);
            ADD_FAILURE() << c.mark;
        } catch (const EZoduVerException &error) {
            EXPECT_EQ(Utf16ToUtf8(error.Message()),
                      std::string("the drawing part \"xl/drawings/drawing1.xml\" is damaged: ") + c.fault);
        }
        // The same empty state as after any refused load, even though the rest of the package was
        // intact.
        EXPECT_EQ(core.fRepType, repNone);
        EXPECT_EQ(core.fsr->Size(), 0);
    }
}

// The dialog lines under the QUERY_DESGIN anchor: every kind word, the 30-line limit, and what
// ends the list or leaves it empty.
TEST(RepCoreQuery, DialogLinesUnderTheAnchor) {
    using L = TQueryLineType;
    // One entry more than the limit: the list must stop at 30 lines and still count as a dialog.
    std::vector<std::u16string> thirtyOne(31, u"TEXT");
    // The sheet's name alone decides whether there is a dialog, and it must match in letter case.
    // The lines need the anchor as well: without it the dialog is there but has none. The first
    // word that is not a known kind ends the list, so "TEXT", "text", "NUM" gives a single line,
    // while "-" is itself a kind and becomes tySkip.
    const struct Case {
        std::u16string sheet;              // the second sheet's name
        bool anchored;                     // QUERY_DESGIN defined at B3
        std::vector<std::u16string> kinds; // from B4 down
        bool dialog;
        std::vector<L> lines;
    } cases[] = {
        {u"QUERY_DIALOG",
         true,
         {u"TEXT", u"DATE", u"NUM", u"DATETIME", u"TIME", u"-"},
         true,
         {L::tyText, L::tyDate, L::tyNum, L::tyDateTime, L::tyTime, L::tySkip}},
        {u"QUERY_DIALOG", true, std::vector<std::u16string>(30, u"NUM"), true, std::vector<L>(30, L::tyNum)},
        {u"QUERY_DIALOG", true, thirtyOne, true, std::vector<L>(30, L::tyText)},
        {u"QUERY_DIALOG", true, {u"TEXT", u"text", u"NUM"}, true, {L::tyText}},
        {u"QUERY_DIALOG", false, {u"TEXT"}, true, {}},
        {u"Query_Dialog", true, {u"TEXT"}, false, {}},
    };
    for (const Case &c : cases) {
        TXlsFile book(true);
        book.CreateEmptyWorkbook(2, TExcelFileFormat::v2007);
        book.SetActiveSheet(2);
        book.RenameActiveSheet(c.sheet);
        // C2 lies one row above the anchor and one column to its right. It is filled in every
        // case, yet the caption is expected only when both the sheet name and the anchor are
        // right.
        book.WriteCellText(2, 3, -1, u"Caption");
        for (std::size_t i = 0; i < c.kinds.size(); ++i) {
            book.WriteCellText(4 + static_cast<int>(i), 2, -1, c.kinds[i]);
            book.WriteCellText(4 + static_cast<int>(i), 3, -1, u"label " + IntToString(static_cast<int>(i) + 1));
        }
        if (c.anchored)
            book.AddNamedRange(TXlsNamedRange(u"QUERY_DESGIN", 2, 3, 2, 3, 2, u"", 0));
        // Sheet 1 is made active before the parse, so the last check of the loop can tell whether
        // ParseQuery gives it back after looking at sheet 2.
        book.SetActiveSheet(1);
        TRyxRepCore core;
        core.ParseQuery(book);
        const std::string what = Utf16ToUtf8(c.sheet) + " " + std::to_string(c.kinds.size());
        EXPECT_EQ(core.fQuery.fDialog, c.dialog) << what;
        // Must be fatal: the loop below indexes fLines by the expected count.
        ASSERT_EQ(core.fQuery.fLines.size(), c.lines.size()) << what;
        for (std::size_t i = 0; i < c.lines.size(); ++i) {
            EXPECT_EQ(core.fQuery.fLines[i].fType, c.lines[i]) << what << " line " << i;
            // Position 1 of fStr is the text in column C, next to the kind word in column B.
            EXPECT_EQ(core.fQuery.fLines[i].fStr[1], "label " + std::to_string(i + 1)) << what;
        }
        EXPECT_EQ(core.fQuery.fCaption, c.anchored && c.dialog ? "Caption" : "") << what;
        EXPECT_EQ(book.ActiveSheet(), 1) << "the active sheet is given back";
    }
}

// Which shapes are report definitions, and what a QUERY_TABLE shape becomes.
TEST(RepCoreQuery, ShapesThatDefineTables) {
    // The first line must be the kind word exactly, so a trailing space or small letters
    // disqualify the shape, and NAME: needs a value that is not blank. QUERY_SQL also needs an
    // "SQL:" line; the other kinds are accepted without one. QUERY_TABLE is stored as a QUERY_SQL
    // with its own lines kept and a statement added, using the last TABLE: and TIME_FIELD: given.
    // Without a time field the statement has no date condition.
    const struct Case {
        std::u16string text;
        std::u16string name;               // the table stored, empty for none
        std::vector<std::u16string> lines; // its definition lines, when they differ from the text's
    } cases[] = {
        {u"QUERY_SQL\nNAME: T1\nSQL:", u"T1", {}},
        {u"QUERY_SQL\nNAME:T1\nSQL:", u"T1", {}},
        {u"QUERY_SQL\nNAME: T1", u"", {}},
        {u"query_sql\nNAME: T1\nSQL:", u"", {}},
        {u"QUERY_SQL\nname: T1\nSQL:", u"", {}},
        {u"QUERY_SQL\nNAME:   \nSQL:", u"", {}},
        {u"QUERY_SQL \nNAME: T1\nSQL:", u"", {}},
        {u"QUERY_KSV\nNAME: K\nX", u"K", {}},
        {u"QUERY_ZAVOZEDEDA\nNAME: Z\nSERVER: s", u"Z", {}},
        {u"QUERY_TABLE\nNAME: T\nTABLE: LOG",
         u"T",
         {u"QUERY_SQL", u"NAME: T", u"TABLE: LOG", u"SQL:", u"select * from LOG"}},
        {u"QUERY_TABLE\nNAME: T\nTABLE: A\nTIME_FIELD: X\nTABLE: LOG\nTIME_FIELD: TS",
         u"T",
         {u"QUERY_SQL", u"NAME: T", u"TABLE: A", u"TIME_FIELD: X", u"TABLE: LOG", u"TIME_FIELD: TS", u"SQL:",
          u"select * from LOG where TS>={DATE1} and TS<{DATE2} order by TS"}},
    };
    for (const Case &c : cases) {
        TXlsFile book(true);
        book.CreateEmptyWorkbook(1, TExcelFileFormat::v2007);
        const TClientAnchor at = TClientAnchor::Create(atMoveAndResize, 2, 0, 2, 0, 5, 0, 5, 0);
        // The shape's own name is the same in every case and plays no part: the table is stored
        // under the name from the NAME: line of the text.
        book.SetObjectName(book.AddTextBox(at, TRichString::Create(c.text)), u"", u"Definition");
        TMemoryStream stream;
        book.WriteWorkbookStream(stream, ffXlsx);
        // Writing leaves the stream at its end, so it is rewound before the core reads the same
        // bytes.
        stream.Seek(0, 0);
        TRyxRepCore core;
        core.LoadFromStream(stream);
        const std::string what = Utf16ToUtf8(c.text);
        if (c.name.empty()) {
            EXPECT_TRUE(core.fReps->empty()) << what;
            continue;
        }
        // Checked first and fatally, since at() below throws for a name that was not stored.
        ASSERT_EQ(core.fReps->count(c.name), 1u) << what;
        std::vector<std::u16string> expected = c.lines;
        // Cases with no lines of their own expect the text split at its line breaks. For the last
        // piece find gives npos, substr then takes all that is left, and rest becomes empty, which
        // ends the loop: "QUERY_KSV\nNAME: K\nX" gives three lines.
        if (expected.empty())
            for (std::u16string rest = c.text; !rest.empty();) {
                const std::size_t end = rest.find(u'\n');
                expected.push_back(rest.substr(0, end));
                rest = end == std::u16string::npos ? u"" : rest.substr(end + 1);
            }
        EXPECT_EQ(core.fReps->at(c.name), expected) << what;
    }
}
