// The report window over templates built here: proposed dates, periods, runs, switch runs with
// their save names, printing a page range, zoom and the window's picture.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QDateEdit>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QToolBar>
#include <QToolButton>
#include <filesystem>
#include <fstream>

#include "platform/print/Printer.h"
#include "platform/system/CodePage.h"
#include "platform/ui/DialogDriver.h"
#include "platform/ui/Snapshot.h"
#include "sheet/file/XlsFile.h"
#include "sheet/model/core/Streams.h"
#include "sheet/model/values/CellValue.h"
#include "sheet/report/data/DialogQuery.h"
#include "sheet/report/view/SheetRenderEngine.h"
#include "sheet/report/window/FormRep.h"
#include "sheet/report/window/ReportSwitches.h"
#include "sheet/report/window/SheetPreview.h"
#include "testing/TempFolder.h"

using namespace sheet;

namespace {

// Drives one real TFormRep per test through its own actions, switches and printing. A test writes
// a template into its temporary folder, opens it, then reads the outcome from the shown report,
// the widgets, the saved files or the lists that the fixture's hooks fill. The clock, error, exit
// and shell-open hooks are replaced in SetUp, so the proposed dates are fixed and nothing leaves
// the process. Answers to modal dialogs must be queued before the action that shows the dialog.
// Prints run on another thread and move on while this one pumps events.
const TDateTime April10 = EncodeDate(2020, 4, 10);

// The defaults make a template that runs when it is opened. A test overrides from the front, as in
// {properties}, {properties, name} or {properties, name, rows}, so the order of the fields
// matters.
struct TTemplateText {
    std::u16string Properties = u"**DAILY_REPORT**\nQUERY_OFFSET: -1";
    std::u16string ObjectName = u"INIT_PARAM";
    // With 300 rows the report reaches the five pages that the range test needs.
    int Rows = 3;
};

// A template whose B1 and B2 show the report dates, with rows of numbers under them.
std::string WriteTemplate(const TTempFolder &folder, const std::string &name, const TTemplateText &text) {
    TXlsFile book(true);
    book.CreateEmptyWorkbook(1, TExcelFileFormat::v2007);
    book.WriteCellText(1, 1, -1, u"From");
    // A run replaces this mark with a date value, which is why the tests can read B1 back as a
    // number.
    book.WriteCellText(1, 2, -1, u"<#DATE1>");
    book.WriteCellText(2, 1, -1, u"To");
    book.WriteCellText(2, 2, -1, u"<#DATE2>");
    for (int r = 1; r <= text.Rows; ++r) {
        // Row 3 stays empty: r = 1 writes 1 and "row 1" into row 4, and the default three rows end
        // in row 6.
        book.WriteCellValue(3 + r, 1, -1, TCellValue::FromNumber(r));
        book.WriteCellText(3 + r, 2, -1, u"row " + Utf8ToUtf16(std::to_string(r)));
    }
    // The report's properties travel as the text of this box; its kind, offset, save folder and
    // sequence setting are lines in it.
    const int box = book.AddTextBox(TClientAnchor::Create(atMoveAndResize, 2, 0, 5, 0, 6, 0, 8, 0),
                                    TRichString::Create(text.Properties));
    // The box counts as the properties by this exact object name; OnlyADatedTemplateRuns shows
    // that another letter case or an added digit leaves the report without a kind.
    book.SetObjectName(box, u"", text.ObjectName);
    const std::string path = folder.File(name);
    // The content is written as XLSX whatever the extension in the name, which lets a test use
    // "daily.XLSX".
    book.WriteWorkbookFile(Utf8ToUtf16(path), ffXlsx, nullptr, u'\t');
    return path;
}

// Dates come back as day numbers, so a cell can be compared with EncodeDate directly: 9 April 2020
// reads as 43930.
double Number(TXlsFile &book, int row, int col) {
    int format = 0;
    return book.ReadCell(row, col, format).ToNumber();
}

// Rebuilds the date from year, month and day, so the result has no time part and compares exactly
// with EncodeDate.
TDateTime Picked(QDateEdit *edit) {
    return EncodeDate(edit->date().year(), edit->date().month(), edit->date().day());
}

// Each test gets its own folder, window and result lists. Form is declared after Folder and is
// therefore destroyed first, while the files it opened still exist.
class FormRep : public ::testing::Test {
protected:
    void SetUp() override {
        TSheetRenderEngine::Install();
        // The driver's queue and log are static and would otherwise carry over from the test that
        // ran before.
        TDialogDriver::Clear();
        Form = std::make_unique<TFormRep>();
        // With this day an offset of -1 proposes 9 April 2020, whatever day the tests run on.
        Form->fClock = [] { return April10; };
        Form->fOnError = [this](const std::string &message) { Errors.push_back(message); };
        Form->fOnExit = [this] { ++Exits; };
        Form->fShellOpen = [this](const std::string &path) { Opened.push_back(path); };
    }
    // The printer is one instance for the whole process; without this a later test would still
    // print into a path in a deleted folder.
    void TearDown() override { TPrinter::Instance().SetOutputFileName(""); }
    // Makes a PDF printer the current one and sends its output to the given file, so a print can
    // be read back without a device. Call it before the print starts.
    void UsePdfPrinter(const std::string &pdf) {
        TPrinter &printer = TPrinter::Instance();
        TPrinterInfo writer;
        writer.Name = "Korvane PDF";
        writer.Papers = TPrinterInfo::StandardPapers();
        printer.SetSystemPrintersVisible(false);
        printer.AddPdfPrinter(writer);
        // The index is looked up once the printer has been added, because the name has to be in
        // the list by then.
        printer.SetPrinterIndex(printer.IndexOf(writer.Name));
        printer.SetOutputFileName(pdf);
    }
    // Pumps events until the print has ended in one of its two strips; the print thread needs this
    // loop to get on. There is no time limit, so a print must have been started, and a strip left
    // open by an earlier print ends the wait at once.
    void WaitForPrint() {
        // isVisibleTo asks whether the strip would show if the window did. Most tests here leave
        // the window hidden, where isVisible would stay false.
        while (!Form->PanelPrintingOk->isVisibleTo(Form.get()) && !Form->PanelPrintingError->isVisibleTo(Form.get()))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    TTempFolder Folder;
    std::unique_ptr<TFormRep> Form;
    std::vector<std::string> Errors, Opened;
    int Exits = 0;
};

} // namespace

// Opening is enough to run a dated template: 10 April with offset -1 gives 9 April, and without
// period mode that day fills both B1 and B2.
TEST_F(FormRep, ADailyTemplateProposesItsOffsetDayAndRunsAtOnce) {
    Form->InternalOpen(WriteTemplate(Folder, "daily.xlsx", {}));
    EXPECT_EQ(Picked(Form->DatetimePicker1), EncodeDate(2020, 4, 9));
    EXPECT_TRUE(Form->tbDay->isEnabled());
    EXPECT_FALSE(Form->DateTimePicker2->isEnabled());
    EXPECT_TRUE(Form->fbReady);
    EXPECT_EQ(Number(Form->ShownReport(), 1, 2), EncodeDate(2020, 4, 9));
    EXPECT_EQ(Number(Form->ShownReport(), 2, 2), EncodeDate(2020, 4, 9));
    EXPECT_EQ(Form->Caption(), Folder.File("daily.xlsx") + " - DazAzavuz");
    EXPECT_TRUE(Form->ActionPrint->isEnabled() && Form->actSaveExcel->isEnabled() && Form->actSavePDF->isEnabled());
    // There is no document to open until a report has been saved.
    EXPECT_FALSE(Form->ActionDoc->isEnabled());
}

// A monthly template offers no period mode, so the one picked day, 15 March, also becomes the
// second date in B2.
TEST_F(FormRep, AMonthlyTemplateKeepsOneDate) {
    Form->InternalOpen(WriteTemplate(Folder, "monthly.xlsx", {u"**MONTHLY_REPORT**\nQUERY_OFFSET: -1"}));
    EXPECT_FALSE(Form->tbDay->isEnabled());
    Form->DatetimePicker1->setDate(QDate(2020, 3, 15));
    Form->actGoExecute();
    EXPECT_EQ(Number(Form->ShownReport(), 2, 2), EncodeDate(2020, 3, 15));
}

// Dates picked as 5 April to 3 April are swapped before the run. Both the pickers and the report's
// cells must show 3 to 5 April, so the user sees the period that was really used.
TEST_F(FormRep, ABackwardPeriodIsTurnedRound) {
    Form->InternalOpen(WriteTemplate(Folder, "daily.xlsx", {}));
    // The click switches to period mode, which is what enables the second picker.
    Form->tbDay->click();
    ASSERT_TRUE(Form->DateTimePicker2->isEnabled());
    EXPECT_TRUE(Form->tbFromTo->isEnabled());
    Form->DatetimePicker1->setDate(QDate(2020, 4, 5));
    Form->DateTimePicker2->setDate(QDate(2020, 4, 3));
    Form->actGoExecute();
    EXPECT_EQ(Picked(Form->DatetimePicker1), EncodeDate(2020, 4, 3));
    EXPECT_EQ(Picked(Form->DateTimePicker2), EncodeDate(2020, 4, 5));
    EXPECT_EQ(Number(Form->ShownReport(), 1, 2), EncodeDate(2020, 4, 3));
    EXPECT_EQ(Number(Form->ShownReport(), 2, 2), EncodeDate(2020, 4, 5));
}

// Each case breaks one condition for a dated report: the asterisks around the kind, the letter
// case of the object name, or the name itself. The same window opens them in turn, so no state of
// a case may leak into the next.
TEST_F(FormRep, OnlyADatedTemplateRuns) {
    struct Case {
        const char16_t *properties, *name;
    } cases[] = {
        {u"DAILY_REPORT\nQUERY_OFFSET: -1", u"INIT_PARAM"}, // no asterisks
        {u"**DAILY_REPORT**", u"init_param"},
        {u"**DAILY_REPORT**", u"INIT_PARAM2"},
    };
    for (const Case &c : cases) {
        Form->InternalOpen(WriteTemplate(Folder, "plain.xlsx", {c.properties, c.name}));
        // A readable workbook without a kind still has a core; that sets it apart from a file that
        // cannot be opened, which leaves none.
        ASSERT_TRUE(Form->fCore);
        EXPECT_EQ(Form->fCore->RepType(), repNone) << Utf16ToUtf8(c.name);
        EXPECT_FALSE(Form->actGo->isEnabled());
        EXPECT_FALSE(Form->DatetimePicker1->isEnabled());
        EXPECT_FALSE(Form->fbReady);
    }
}

// A good template is opened first, so the test shows that a failed open also drops the core of the
// report before it.
TEST_F(FormRep, ATemplateThatIsNoWorkbookLeavesNoCore) {
    Form->InternalOpen(WriteTemplate(Folder, "daily.xlsx", {}));
    // The first four bytes are those of a real package, so a look at the signature is not enough
    // to refuse this file.
    Folder.Write("broken.xlsx", "PK\x03\x04 not really a package");
    EXPECT_ANY_THROW(Form->InternalOpen(Folder.File("broken.xlsx")));
    EXPECT_FALSE(Form->fCore);
    EXPECT_FALSE(Form->actGo->isEnabled());
    EXPECT_ANY_THROW(Form->InternalOpen(Folder.File("missing.xlsx")));
}

// The day comes from /DATE1 and not from the clock, so the pattern gives "20200401". The three
// formats are saved and opened in the order XLSX, XLS, PDF, and fDoc is left on the last one.
// Switches count in either letter case, while the added extensions are upper case.
TEST_F(FormRep, SwitchesSaveUnderTheDatedPatternAndExit) {
    const std::string pattern = Folder.Path() + "/R/{YYYY}{MM}{DD}";
    Form->fCommandLine = {
        WriteTemplate(Folder, "daily.xlsx", {u"**DAILY_REPORT**\nSAVE_FOLDER: " + Utf8ToUtf16(pattern)}),
        "/DATE1",
        "2020/04/01",
        "/xlsx",
        "/XLS",
        "/PDF",
        "/SHOWFILE",
        "/EXIT"};
    Form->DoInit();
    EXPECT_EQ(Exits, 0) << "the switches wait for the message loop";
    // DoInit has merely queued the switches; this turn of the loop carries out the saves and the
    // exit.
    QCoreApplication::processEvents();
    // The message after << is evaluated on failure alone, so Errors[0] is not touched while the
    // list is empty.
    ASSERT_TRUE(Errors.empty()) << Errors[0];
    EXPECT_EQ(Exits, 1);
    const std::string base = Folder.Path() + "/R/20200401";
    EXPECT_EQ(Opened, (std::vector<std::string>{base + ".XLSX", base + ".XLS", base + ".PDF"}));
    EXPECT_EQ(Form->fDoc, base + ".PDF");
    // Both workbooks are read back, which shows that the run for the switch's date came before the
    // saves.
    TXlsFile xlsx(Utf8ToUtf16(base + ".XLSX")), xls(Utf8ToUtf16(base + ".XLS"));
    EXPECT_EQ(Number(xlsx, 1, 2), EncodeDate(2020, 4, 1));
    EXPECT_EQ(Number(xls, 1, 2), EncodeDate(2020, 4, 1));
    std::ifstream pdf(base + ".PDF");
    std::string head(5, '\0');
    pdf.read(head.data(), 5);
    EXPECT_EQ(head, "%PDF-");
}

// The extension of the chosen name decides the format, in either letter case: "report.XLS" gets
// the signature of a binary compound file, "report.xlsx" that of a zip package.
TEST_F(FormRep, SavesTakeTheFormatOfTheChosenName) {
    Form->InternalOpen(WriteTemplate(Folder, "daily.xlsx", {}));
    auto head = [](const std::string &path) {
        std::ifstream in(path, std::ios::binary);
        std::string bytes(4, '\0');
        in.read(bytes.data(), 4);
        return bytes;
    };
    // The answer is queued first because trigger() does not return until the modal dialog has
    // closed.
    TDialogDriver::ChooseFile(Folder.File("report.XLS"));
    Form->actSaveExcel->trigger();
    EXPECT_EQ(head(Folder.File("report.XLS")), "\xD0\xCF\x11\xE0") << "the XLS format";
    EXPECT_EQ(Form->fDoc, Folder.File("report.XLS"));
    TDialogDriver::ChooseFile(Folder.File("report.xlsx"));
    Form->actSaveExcel->trigger();
    EXPECT_EQ(head(Folder.File("report.xlsx")), "PK\x03\x04");
    TDialogDriver::ChooseFile(Folder.File("report.pdf"));
    Form->actSavePDF->trigger();
    EXPECT_EQ(head(Folder.File("report.pdf")), "%PDF");
    ASSERT_TRUE(Form->ActionDoc->isEnabled());
    // Three files were saved by now, but the action opens the last one.
    Form->ActionDoc->trigger();
    EXPECT_EQ(Opened, std::vector<std::string>{Folder.File("report.pdf")});
    EXPECT_TRUE(TDialogDriver::Failures().empty());
}

// The save dialog proposes the format and extension of the template: the first entry for a
// workbook package, the second for a binary workbook, whatever the letter case of the name.
TEST_F(FormRep, TheSaveDialogProposesTheTemplatesFormat) {
    // The upper-case extension is deliberate: the proposed suffix must repeat it as "XLSX", while
    // the other template proposes "xls".
    const std::string package = WriteTemplate(Folder, "daily.XLSX", {});
    TXlsFile binary;
    // The same content is read back and written in the binary format, so the two templates differ
    // in format and name alone.
    binary.ReadWorkbookFile(Utf8ToUtf16(package));
    const std::string xls = Folder.File("daily.xls");
    binary.WriteWorkbookFile(Utf8ToUtf16(xls), ffXls, nullptr, u'\t');
    const struct {
        std::string Template;
        const char *Filter, *Suffix;
    } cases[] = {{package, "Excelブック (*.xlsx)", "XLSX"}, {xls, "Excel 97ブック (*.xls)", "xls"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Template);
        Form->InternalOpen(c.Template);
        ASSERT_TRUE(Form->actSaveExcel->isEnabled());
        QString filter, suffix;
        QStringList filters;
        // The dialog's proposals are copied out while it is open, then it is rejected. A failed
        // ASSERT_NE leaves just this lambda; the strings then stay empty and the checks below fail
        // as well.
        TDialogDriver::OnNextModal([&](QDialog &dialog) {
            auto *files = qobject_cast<QFileDialog *>(&dialog);
            ASSERT_NE(files, nullptr);
            filter = files->selectedNameFilter();
            filters = files->nameFilters();
            suffix = files->defaultSuffix();
            dialog.reject();
        });
        Form->actSaveExcel->trigger();
        EXPECT_EQ(filters.size(), 2);
        EXPECT_EQ(filter.toStdString(), c.Filter);
        EXPECT_EQ(suffix.toStdString(), c.Suffix);
        EXPECT_EQ(Form->fDoc, "") << "a cancelled dialog saves nothing";
    }
    EXPECT_TRUE(TDialogDriver::Failures().empty());
}

// The same switches applied twice must not write over the first report: {MM}{DD} gives "D0401_",
// the first save takes 001, and the second finds it taken and goes on to 002.
TEST_F(FormRep, SequenceNumbersSkipSavedReports) {
    const std::string pattern = Folder.Path() + "/R/D{MM}{DD}_";
    const std::string daily = WriteTemplate(
        Folder, "daily.xlsx", {u"**DAILY_REPORT**\nSAVE_FOLDER: " + Utf8ToUtf16(pattern) + u"\nSEQUENCE_NO: 1"});
    Form->InternalOpen(daily);
    TReportSwitches switches = ParseReportSwitches({daily, "/DATE1", "2020/04/01", "/XLSX"});
    Form->ApplySwitches(switches);
    Form->ApplySwitches(switches);
    EXPECT_TRUE(std::filesystem::exists(Folder.Path() + "/R/D0401_001.XLSX"));
    EXPECT_EQ(Form->fDoc, Folder.Path() + "/R/D0401_002.XLSX");
}

// A print switch without a run has nothing to print, so not even the dialog appears. The template
// is monthly, where tbDay is disabled for the user, yet a second date from the switches still
// turns period mode on.
TEST_F(FormRep, PrintAloneRunsNothingAndAPeriodSwitchSetsPeriodMode) {
    const std::string daily = WriteTemplate(Folder, "daily.xlsx", {u"**MONTHLY_REPORT**"});
    Form->InternalOpen(daily);
    Form->ApplySwitches(ParseReportSwitches({daily, "/print"}));
    EXPECT_TRUE(TDialogDriver::Log().empty()) << "no print dialog";
    Form->ApplySwitches(ParseReportSwitches({daily, "/DATE1", "2020/04/01", "/DATE2", "2020/04/20", "/PREVIEW"}));
    EXPECT_TRUE(Form->tbDay->isChecked());
    EXPECT_EQ(Number(Form->ShownReport(), 2, 2), EncodeDate(2020, 4, 20));
}

// February 2020 has 29 days, so the 30th is refused. The error comes before any work: no folder is
// made for the save, and /EXIT is not obeyed, so the window stays open with the message.
TEST_F(FormRep, ABadDateStopsTheSwitches) {
    Form->fCommandLine = {WriteTemplate(Folder, "daily.xlsx",
                                        {u"**DAILY_REPORT**\nSAVE_FOLDER: " + Utf8ToUtf16(Folder.Path()) + u"/R/x"}),
                          "/DATE1", "2020/02/30", "/XLSX", "/EXIT"};
    // DoWmIni carries the switches out at once, without the wait for the message loop that DoInit
    // has.
    Form->DoWmIni();
    ASSERT_EQ(Errors.size(), 1u);
    EXPECT_EQ(Errors[0], "'2020/02/30' is not a valid date");
    EXPECT_EQ(Exits, 0);
    EXPECT_FALSE(std::filesystem::exists(Folder.Path() + "/R"));
}

// Two saves are asked for but one error is reported, naming the template. The save folder is not
// created and the window stays open.
TEST_F(FormRep, ATemplateWithoutAKindSavesNothing) {
    const std::string plain =
        WriteTemplate(Folder, "plain.xlsx", {u"REPORT\nSAVE_FOLDER: " + Utf8ToUtf16(Folder.Path()) + u"/R/x"});
    Form->fCommandLine = {plain, "/XLSX", "/PDF", "/EXIT"};
    Form->DoWmIni();
    ASSERT_EQ(Errors.size(), 1u);
    EXPECT_NE(Errors[0].find("plain.xlsx"), std::string::npos) << Errors[0];
    EXPECT_EQ(Exits, 0);
    EXPECT_FALSE(std::filesystem::exists(Folder.Path() + "/R"));
}

// StartPrint takes a first page and a count: (2, 3) prints pages 2, 3 and 4, and the progress
// label counts within the range, ending at "Page 3 of 3".
TEST_F(FormRep, PrintingARangePrintsThoseInTheBackground) {
    Form->InternalOpen(WriteTemplate(Folder, "long.xlsx", {u"**DAILY_REPORT**", u"INIT_PARAM", 300}));
    const int pages = Form->Preview().PageCount();
    // With five pages or more the range stops before the last one. In a report of four, pages 2 to
    // 4 would also be "from 2 to the end" and the count would prove nothing.
    ASSERT_GE(pages, 5);
    const std::string pdf = Folder.File("printed.pdf");
    UsePdfPrinter(pdf);
    Form->StartPrint(2, 3);
    // These checks run before any events are pumped, so they see the window while the print is
    // still under way.
    EXPECT_FALSE(Form->actGo->isEnabled()) << "no run while the print reads the report";
    EXPECT_FALSE(Form->ActionPrint->isEnabled());
    WaitForPrint();
    ASSERT_TRUE(Form->PanelPrintingOk->isVisibleTo(Form.get())) << Form->lblPrintingError->text().toStdString();
    EXPECT_TRUE(Form->actGo->isEnabled());
    EXPECT_EQ(Form->lblPrintPage->text().toStdString(), "Page 3 of 3");
    std::string info, text;
    ASSERT_EQ(RunProgram({"pdfinfo", pdf}, &info), 0);
    EXPECT_NE(info.find("Pages:           3"), std::string::npos) << info;
    ASSERT_EQ(RunProgram({"pdftotext", "-f", "1", "-l", "1", pdf, "-"}, &text), 0);
    // "From" stands in A1 and so on the first page of the report; its absence shows that the PDF
    // starts with page 2.
    EXPECT_EQ(text.find("From"), std::string::npos) << "page 1 of the report is not printed";
    EXPECT_NE(text.find("row "), std::string::npos);
}

// A cancelled print ends like a failed one, in the error strip with its message, and the window's
// actions come back.
TEST_F(FormRep, ACancelledPrintEndsInTheRedStrip) {
    Form->InternalOpen(WriteTemplate(Folder, "long.xlsx", {u"**DAILY_REPORT**", u"INIT_PARAM", 300}));
    UsePdfPrinter(Folder.File("cancelled.pdf"));
    Form->StartPrint(1, -1);
    // The thread waits on the first page's report until this thread runs events again.
    Form->btnPrintCancel->click();
    // The click just asks for the cancel. The button is locked and renamed at once, while the
    // print itself ends later, inside WaitForPrint.
    EXPECT_FALSE(Form->btnPrintCancel->isEnabled());
    EXPECT_EQ(Form->btnPrintCancel->text().toStdString(), "Canceling...");
    WaitForPrint();
    ASSERT_TRUE(Form->PanelPrintingError->isVisibleTo(Form.get()));
    EXPECT_FALSE(Form->PanelPrinting->isVisibleTo(Form.get()));
    EXPECT_EQ(Form->lblPrintingError->text().toStdString(), "Error printing: Operation canceled by the user.");
    EXPECT_TRUE(Form->ActionPrint->isEnabled()) << "the window stays usable";
    Form->btnPrintingErrorClose->click();
    EXPECT_FALSE(Form->PanelPrintingError->isVisibleTo(Form.get()));
}

// /PRINT after /PREVIEW prints the report that was run. ApplySwitches returns while the print
// still runs, so the exit has to be put off until the print ends.
TEST_F(FormRep, PreviewAndPrintPrintAndExitWaitsForThePrint) {
    const std::string daily = WriteTemplate(Folder, "daily.xlsx", {});
    Form->InternalOpen(daily);
    const std::string pdf = Folder.File("switch-printed.pdf");
    UsePdfPrinter(pdf);
    TDialogDriver::OnNextModal([](QDialog &dialog) { dialog.accept(); });
    Form->ApplySwitches(ParseReportSwitches({daily, "/PREVIEW", "/PRINT", "/EXIT"}));
    EXPECT_EQ(TDialogDriver::Pending(), 0) << "the print dialog was shown";
    EXPECT_EQ(Exits, 0) << "the window closes once the print has ended";
    WaitForPrint();
    ASSERT_TRUE(Form->PanelPrintingOk->isVisibleTo(Form.get())) << Form->lblPrintingError->text().toStdString();
    // The strip can show before the exit has been delivered; one more turn of the loop lets it
    // arrive.
    QCoreApplication::processEvents();
    EXPECT_EQ(Exits, 1);
    std::string text;
    ASSERT_EQ(RunProgram({"pdftotext", pdf, "-"}, &text), 0);
    EXPECT_NE(text.find("row 3"), std::string::npos) << text;
}

// An unattended run that asked for a print and got none does not end as one that printed.
TEST_F(FormRep, APrintSwitchThatPrintsNothingIsSaid) {
    // Two ways to print nothing are told apart. A dialog without an answer counts as cancelled,
    // which gives an error and keeps the window open; a print that starts and then fails gives its
    // error and still exits.
    const std::string daily = WriteTemplate(Folder, "daily.xlsx", {});
    Form->fCommandLine = {daily, "/PREVIEW", "/PRINT", "/EXIT"};
    Form->DoWmIni(); // no one answers the print dialog
    ASSERT_EQ(Errors.size(), 1u);
    EXPECT_EQ(Errors[0], "nothing is printed: the print dialog was cancelled");
    EXPECT_EQ(Exits, 0);

    Errors.clear();
    // The folder "missing" does not exist, so the dialog is accepted and the print starts, but its
    // output file cannot be created.
    UsePdfPrinter(Folder.File("missing/printed.pdf"));
    TDialogDriver::OnNextModal([](QDialog &dialog) { dialog.accept(); });
    Form->ApplySwitches(ParseReportSwitches({daily, "/PREVIEW", "/PRINT", "/EXIT"}));
    WaitForPrint();
    ASSERT_TRUE(Form->PanelPrintingError->isVisibleTo(Form.get()));
    QCoreApplication::processEvents();
    ASSERT_EQ(Errors.size(), 1u);
    EXPECT_EQ(Errors[0], Form->lblPrintingError->text().toStdString());
    EXPECT_EQ(Exits, 1) << "the window still closes";
}

// Slider and preview follow each other both ways: 37 on the bar becomes a zoom of 0.37, and a zoom
// worked out by a fit comes back to the bar as a rounded percentage.
TEST_F(FormRep, TheZoomBarFollowsThePreview) {
    // A fit depends on the window's size; fixing it keeps the fitted zoom away from 37, which the
    // check further down relies on.
    Form->resize(858, 434);
    Form->InternalOpen(WriteTemplate(Folder, "daily.xlsx", {}));
    Form->TrackBarZoom->setValue(37);
    EXPECT_DOUBLE_EQ(Form->Preview().Zoom(), 0.37);
    Form->FitMenuChoose(3);
    EXPECT_EQ(Form->TrackBarZoom->value(), static_cast<int>(std::lround(Form->Preview().Zoom() * 100)));
    EXPECT_NE(Form->TrackBarZoom->value(), 37);
    // Choosing a percentage ends the fit, or the next change of size would replace the 150.
    Form->ZoomButtonClick(150);
    EXPECT_EQ(Form->TrackBarZoom->value(), 150);
    EXPECT_EQ(Form->Preview().Fit(), fitNone);
}

TEST_F(FormRep, TheWindowsPicture) {
    Form->resize(858, 434);
    Form->InternalOpen(WriteTemplate(Folder, "daily.xlsx", {}));
    Form->show();
    QCoreApplication::processEvents();
    const QImage picture = RenderWidget(Form.get());
    EXPECT_EQ(picture.size(), QSize(858, 434));
    // Pictures are written just when this variable names a folder; an ordinary run leaves no files
    // behind.
    if (const char *keep = std::getenv("KV_SNAPSHOT_DIR"))
        picture.save(QString::fromUtf8(keep) + "/report-window.png");
    // The strips of a print, as a cancelled one leaves them.
    Form->PanelPrinting->show();
    Form->lblPrintingError->setText(QStringLiteral("Error printing: Operation canceled by the user."));
    Form->PanelPrintingError->show();
    // The strips are shown together, which a real print does not do, so that one picture covers
    // them all.
    Form->PanelPrintingOk->show();
    QCoreApplication::processEvents();
    const QImage strips = RenderWidget(Form.get());
    if (const char *keep = std::getenv("KV_SNAPSHOT_DIR"))
        strips.save(QString::fromUtf8(keep) + "/report-window-strips.png");
    // A label narrower than its text would cut it off, so the width is measured against the text
    // in the label's own font.
    for (QLabel *label : {Form->lblPrintPage, Form->lblPrintingError})
        EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text())) << label->text().toStdString();
    // Every tool button shows its whole caption.
    for (QToolButton *button : Form->ToolBar1->findChildren<QToolButton *>()) {
        // A hidden button need not have been laid out, so its width says nothing about its
        // caption.
        if (!button->isVisible())
            continue;
        EXPECT_GE(button->width(), button->fontMetrics().horizontalAdvance(button->text()))
            << button->text().toStdString();
    }
}

namespace {

// A daily core whose query dialog's DO_OK gives the text of its one input; runs keep the query
// text they were given.
class TQueryCore : public IReportCore {
public:
    // The initial value is a script expression, not plain text: "'A'" is evaluated to A, and DO_OK
    // then returns "select * from LOG where KIND=A".
    explicit TQueryCore(
        std::vector<std::string> &runs, const std::string &initial = "'A'",
        const std::string &script = "function DO_OK() return 'select * from LOG where KIND=' .. KX9_VAR('kind') end")
        : FRuns(runs) {
        FQuery.fDialog = true;
        FQuery.fCaption = "Search";
        FQuery.fScript = script;
        TQueryLine line;
        line.fType = TQueryLineType::tyText;
        // The third string is the name under which the script asks for the input with
        // KX9_VAR('kind'); the fourth is its initial value.
        line.fStr = {"", "Kind", "kind", initial, "", ""};
        FQuery.fLines.push_back(line);
    }
    void LoadFromStream(TStream &) override {}
    TRepType RepType() const override { return repDaily; }
    int RepOffset() const override { return 0; }
    std::string RepSaveFolder() const override { return ""; }
    bool RepSaveSeq() const override { return false; }
    TQueryDefinition &Query() override { return FQuery; }
    void SetWebNotify(TWebNotify) override {}
    // Notes the query text in force at the time of the run and leaves the workbook as it is; the
    // tests count runs by the length of this list.
    void ShowXls(TExcelFile &, TDateTime, TDateTime) override { FRuns.push_back(FQuery.fQuery.fText); }

private:
    // Belongs to the test, which can thus read the runs after the core has been handed to the
    // window.
    std::vector<std::string> &FRuns;
    TQueryDefinition FQuery;
};

} // namespace

// A template with a query dialog hides the date controls and shows the query button. The first run
// takes the initial values without showing the dialog; later runs need the dialog's OK.
TEST_F(FormRep, TheQueryButtonRunsWithTheDialogsTextOnlyOnOk) {
    std::vector<std::string> runs;
    // The factory must be in place before the load, which asks it for the core. The empty stream
    // will do, as this core reads nothing from it.
    Form->fNewCore = [&runs] { return std::make_unique<TQueryCore>(runs); };
    TMemoryStream none;
    Form->LoadFromStream(none, "query.xlsx");
    Form->show();
    EXPECT_TRUE(Form->tbQuery->isVisible());
    EXPECT_FALSE(Form->tbDay->isVisible() || Form->DatetimePicker1->isVisible() || Form->tbFromTo->isVisible() ||
                 Form->DateTimePicker2->isVisible());
    ASSERT_EQ(runs, std::vector<std::string>{"select * from LOG where KIND=A"}) << "the first run uses DO_OK";
    QCoreApplication::processEvents();
    EXPECT_GE(Form->tbQuery->width(), Form->tbQuery->fontMetrics().horizontalAdvance(Form->tbQuery->text()));
    if (const char *keep = std::getenv("KV_SNAPSHOT_DIR")) {
        RenderWidget(Form.get()).save(QString::fromUtf8(keep) + "/report-window-query.png");
        RenderWidget(Form->fDialogQuery).save(QString::fromUtf8(keep) + "/report-query-dialog.png");
    }

    TDialogDriver::Expect<TDialogQuery>([](TDialogQuery &dialog) {
        static_cast<QLineEdit *>(dialog.fQueryCon[0][0])->setText(QStringLiteral("B"));
        // OnClick(1) is OK and adds a run with B; OnClick(0) below cancels, so C appears in no
        // query.
        dialog.OnClick(1);
    });
    Form->tbQuery->click();
    TDialogDriver::Expect<TDialogQuery>([](TDialogQuery &dialog) {
        static_cast<QLineEdit *>(dialog.fQueryCon[0][0])->setText(QStringLiteral("C"));
        dialog.OnClick(0);
    });
    Form->tbQuery->click();
    EXPECT_TRUE(TDialogDriver::Failures().empty());
    EXPECT_EQ(runs, (std::vector<std::string>{"select * from LOG where KIND=A", "select * from LOG where KIND=B"}));
    EXPECT_TRUE(Errors.empty());

    // Back to the real core, to show that the window undoes the query layout when the next
    // template has dates.
    Form->fNewCore = NewReportCore;
    Form->InternalOpen(WriteTemplate(Folder, "daily.xlsx", {}));
    QCoreApplication::processEvents();
    EXPECT_FALSE(Form->tbQuery->isVisible()) << "a template without a dialog shows the dates again";
    EXPECT_TRUE(Form->DatetimePicker1->isVisible() && Form->tbDay->isVisible());
}

// The dialog's KX9_ values read the window's clock, not the machine's.
TEST_F(FormRep, TheQueryDialogReadsTheWindowsClock) {
    std::vector<std::string> runs;
    // 0.75 of a day is 18:00. The whole value is 44386.75, which KX9_NOW must return unrounded;
    // month and day come without leading zeros, hence "2021-7-9".
    Form->fClock = [] { return EncodeDate(2021, 7, 9) + 0.75; };
    Form->fNewCore = [&runs] {
        return std::make_unique<TQueryCore>(runs, "KX9_YEAR() .. '-' .. KX9_MONTH() .. '-' .. KX9_DAY()",
                                            "function DO_OK() return KX9_VAR('kind') .. ' ' .. KX9_NOW() end");
    };
    TMemoryStream none;
    Form->LoadFromStream(none, "query.xlsx");
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0], "2021-7-9 44386.75");
    EXPECT_TRUE(Errors.empty());
}

// A report longer than an .xls sheet is not saved as one, and the message names the file.
TEST_F(FormRep, AReportTooLongForAnXlsSaysItsFileAndLeavesNone) {
    Form->InternalOpen(WriteTemplate(Folder, "daily.xlsx", {}));
    // An .xls sheet ends at row 65536, so this single cell is one row too far.
    Form->ShownReport().WriteCellValue(65537, 1, -1, TCellValue::FromNumber(1));
    const std::string path = Folder.File("long.xls");
    std::string message;
    try {
        Form->InternalSaveExcel(path, ffXls);
    } catch (const std::exception &error) {
        message = error.what();
    }
    // rfind with position 0 tests for a prefix. Had nothing been thrown, the message would be
    // empty and the check would fail.
    EXPECT_EQ(message.rfind("\"" + path + "\" is not saved: Too many rows (65537)", 0), 0u) << message;
    EXPECT_FALSE(std::filesystem::exists(path));
}

namespace {

// A daily core that notes the day of each run and fails on the template's own day.
class TDatedCore : public IReportCore {
public:
    explicit TDatedCore(std::vector<TDateTime> &runs) : FRuns(runs) {}
    void LoadFromStream(TStream &) override {}
    TRepType RepType() const override { return repDaily; }
    // With the fixed clock this makes 9 April the template's own day, the one on which ShowXls
    // fails.
    int RepOffset() const override { return -1; }
    std::string RepSaveFolder() const override { return ""; }
    bool RepSaveSeq() const override { return false; }
    TQueryDefinition &Query() override { return FQuery; }
    void SetWebNotify(TWebNotify) override {}
    void ShowXls(TExcelFile &, TDateTime dt1, TDateTime) override {
        // The day is noted before the throw, so a failed run is recorded too.
        FRuns.push_back(dt1);
        if (dt1 == April10 - 1)
            throw std::runtime_error("yesterday's rows are not there");
    }

private:
    std::vector<TDateTime> &FRuns;
    TQueryDefinition FQuery;
};

} // namespace

// A date on the command line must replace the template's own day, not follow it. A run for 9 April
// first would show up as a second entry in the list and as an error.
TEST_F(FormRep, ADatedCommandLineQueriesOnlyTheDayItAsksFor) {
    std::vector<TDateTime> runs;
    Form->fNewCore = [&runs] { return std::make_unique<TDatedCore>(runs); };
    // TDatedCore does not read its stream, so the file merely has to exist.
    Folder.Write("daily.xlsx", "stands in for a template");
    // The null entry stands for a command line with a date and no other switch, which must also
    // run just once.
    for (const char *run : std::vector<const char *>{"/PREVIEW", nullptr}) {
        runs.clear();
        Errors.clear();
        Form->fCommandLine = {Folder.File("daily.xlsx"), "/DATE1", "2020/04/01"};
        if (run)
            Form->fCommandLine.push_back(run);
        Form->DoWmIni();
        EXPECT_TRUE(Errors.empty()) << Errors[0];
        EXPECT_EQ(runs, std::vector<TDateTime>{EncodeDate(2020, 4, 1)}) << (run ? run : "a date alone");
    }
    Form->fCommandLine = {Folder.File("daily.xlsx"), "/EXIT"};
    runs.clear();
    Form->DoWmIni();
    // This run fails by design; the test looks at the day that was asked for.
    EXPECT_EQ(runs, std::vector<TDateTime>{April10 - 1}) << "without a date the template's own day runs";
}

// The extension promises a workbook but the content is text. The message must name the file and
// give the reason, and no core may be left.
TEST_F(FormRep, ATextFileNamedXlsIsSaidToBeNoSpreadsheet) {
    Folder.Write("notes.xls", "day,value\n2020-04-01,3\n");
    try {
        Form->InternalOpen(Folder.File("notes.xls"));
        ADD_FAILURE() << "a text file opened as a template";
    } catch (const std::exception &e) {
        const std::string text = e.what();
        EXPECT_NE(text.find("notes.xls"), std::string::npos) << text;
        EXPECT_NE(text.find("it is not a spreadsheet file"), std::string::npos) << text;
        EXPECT_EQ(text.find("ZoduVer"), std::string::npos) << text;
        EXPECT_EQ(text.find('"', text.find("spreadsheet")), std::string::npos) << "no stray quote: " << text;
    }
    EXPECT_FALSE(Form->fCore);
}
