// The multi chart control as containers see it: created through its module's class factory,
// a chart list loaded through SRC, the members that forward to the shown item, its export and
// printout, and the control
// opened in KvControlHost by its document type with a snapshot of the page.
#include "EngineFixture.h"
#include "platform/com/ClassFactory.h"
#include "platform/com/ControlModule.h"
#include "platform/print/Printer.h"
#include "platform/system/MessageBox.h"
#include "platform/ui/Application.h"
#include "platform/ui/DialogDriver.h"
#include "spc/multichart/activex/KSPCMCChartX.h"

#include <QApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>

namespace {

const std::string Module = KV_BIN_DIR "/libKspcMultiChartControl.so";
const std::string Host = KV_BIN_DIR "/KvControlHost";

// Sets up the application once before the first test and releases it after the last, so the tests
// share it and each fixture only creates its own control.
class TEnvironment : public ::testing::Environment {
public:
    void SetUp() override { TApplication::Ensure(); }
    void TearDown() override { TApplication::Release(); }
};
::testing::Environment *const gEnvironment = ::testing::AddGlobalTestEnvironment(new TEnvironment);

// Each test gets a new control from the module's class factory, as a container would, and its own
// temporary folder for settings, samples and output.
class MultiChartControl : public testing::Test {
protected:
    void SetUp() override {
        // The three folders are redirected before the module is loaded, so that nothing it looks
        // up while loading comes from the user's own settings.
        setenv("KORVANE_REGISTRY_DIR", Folder.File("registry").c_str(), 1);
        setenv("XDG_CONFIG_HOME", Folder.File("config").c_str(), 1);
        setenv("XDG_DATA_HOME", Folder.File("data").c_str(), 1);
        ClearRecordedMessages();
        // RTLD_NOW resolves the module's functions at once: a missing symbol fails here with the
        // text of dlerror and not later in the middle of a test.
        FHandle = dlopen(Module.c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(FHandle, nullptr) << dlerror();
        auto get = reinterpret_cast<TDllGetClassObject>(dlsym(FHandle, "DllGetClassObject"));
        ASSERT_NE(get, nullptr);
        TClassFactory *factory = nullptr;
        ASSERT_EQ(get(KSPCMCChartXClassId, &factory), S_OK);
        EXPECT_EQ(factory->Info().ProgId, "KspcMultiChartControl.KSPCMCChartX");
        std::string error;
        ASSERT_EQ(factory->CreateInstance(Control, error), S_OK) << error;
        Control->AsControl()->SetSize(QSize(916, 627));
        Control->AsControl()->PlaceWidget(nullptr);
        QApplication::processEvents();
    }
    void TearDown() override {
        // The control is let go and pending events are run while the redirected folders are still
        // set, so that work done on closing does not reach the user's folders.
        Control = nullptr;
        QApplication::processEvents();
        unsetenv("KORVANE_REGISTRY_DIR");
        unsetenv("XDG_CONFIG_HOME");
        unsetenv("XDG_DATA_HOME");
    }
    // Two CSV items of twenty subgroups of two.
    std::string ChartList(const std::string &name) {
        std::vector<std::pair<std::string, std::string>> items;
        for (int k = 0; k < 2; ++k) {
            std::string csv;
            // One line per minute from 10:00 to 10:19. The first value cycles through 10.0 to 10.4
            // for item 0 and 10.4 to 10.8 for item 1; the second cycles through 10.3, 10.1 and 9.9
            // for both.
            for (int i = 0; i < 20; ++i)
                csv += "2031/01/05 10:" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ":00," +
                       std::to_string(10 + k * 0.4 + (i % 5) * 0.1) + "," + std::to_string(10.3 - (i % 3) * 0.2) + "\n";
            const std::string file = "item" + std::to_string(k) + ".csv";
            Folder.Write(file, csv);
            items.push_back({WriteItemDoc(Folder, "item" + std::to_string(k) + ".xml",
                                          [&](TPFormat &pf) {
                                              CsvItem(pf, Folder.File(file), 2);
                                              pf.DateNames[1] = {"1h", 3600};
                                              // The items get different line colours so that the
                                              // snapshot test can tell from the pixels that both
                                              // series were drawn.
                                              pf.SetInt("XLineColor", k == 0 ? 0x0000FF : 0xFF0000);
                                              pf.SetInt("XLineWidth", 1);
                                              pf.SetInt("RLineColor", k == 0 ? 0x0000FF : 0xFF0000);
                                              pf.SetInt("RLineWidth", 1);
                                              pf.SetInt("XMarkSize", 2);
                                              pf.SetBool("XUCL", true);
                                              pf.SetBool("XLCL", true);
                                              pf.SetBool("XCL", true);
                                              pf.SetInt("XSTColor", 0x008000);
                                              pf.SetInt("BackColor", 0xFFFFFF);
                                              pf.SetInt("FormColor", 0xC0C0C0);
                                              pf.SetBool("AutoScale", true);
                                              pf.SetBool("bAtScaleOutData", true);
                                              pf.SetBool("bAtScaleUCLLCL", true);
                                              pf.SetText("DBSQL", "select 1 ---");
                                              pf.SetText("SQLX", "select x");
                                              pf.SetText("SQLR", "select r");
                                          }),
                             k == 0 ? "Line A" : "Line B"});
        }
        return WriteChartList(Folder, name, items);
    }
    TVariant Get(const char *name) { return Control->Get(name); }
    void Put(const char *name, TVariant v) { Control->Put(name, std::move(v)); }

    TTempFolder Folder;
    void *FHandle = nullptr;
    TAutoPtr<TAutoObject> Control;
};

TEST_F(MultiChartControl, MembersActOnTheShownItem) {
    // The cast gives direct access to the panel and engine, so that a value put by member name can
    // also be checked where it is kept.
    auto &control = *static_cast<TKSPCMCChartX *>(Control->AsControl());
    EXPECT_EQ(Control->Members().InterfaceName(), "IKSPCMCChartX");
    // Without items the members that act on one do nothing.
    EXPECT_EQ(Get("SQL").AsText(), "");
    // ControlLinesGet takes the code first; the other four arguments are places for its results.
    // Called with no item loaded, it must still succeed.
    std::vector<TVariant> lines{TVariant(int32_t(1)), TVariant(false), TVariant(0.0), TVariant(0.0), TVariant(0.0)};
    ASSERT_TRUE(Control->Invoke("ControlLinesGet", DISPATCH_METHOD, lines).Ok());

    Put("SRC", TVariant(std::string()));
    EXPECT_EQ(Get("SRC").AsText(), "");
    const std::string list = ChartList("lines.kmc");
    Put("SRC", TVariant(list));
    // The message text after the check is evaluated only when the check fails, so indexing the
    // first message is valid: the list is then not empty.
    EXPECT_TRUE(RecordedMessages().empty()) << RecordedMessages()[0].Text;
    EXPECT_EQ(Get("SRC").AsText(), list);
    TMChartEngine &chart = control.Panel().Chart();
    ASSERT_EQ(chart.FParams.Count(), 2);
    EXPECT_EQ(chart.ComboText(), "Line A");
    ASSERT_EQ(chart.FChartDataArray.Items(0).Count(), 20);

    EXPECT_EQ(Get("SQL_X").AsText(), "select x");
    EXPECT_EQ(Get("SQL_R").AsText(), "select r");
    // The item documents give no SQL_S, unlike the two texts read above, so this shows that a
    // statement can be added to a loaded item.
    Put("SQL_S", TVariant(std::string("select s")));
    EXPECT_EQ(Get("SQL_S").AsText(), "select s");
    // An empty text leaves the statement as it was. A text without the closing marker reads back
    // with it, so \"select 2\" becomes \"select 2 ---\"; the marker is what SplitItemQueries ends
    // a statement at.
    Put("SQL", TVariant(std::string()));
    EXPECT_EQ(Get("SQL").AsText(), "select 1 ---");
    Put("SQL", TVariant(std::string("select 2")));
    EXPECT_EQ(Get("SQL").AsText(), "select 2 ---");

    std::vector<TVariant> set{TVariant(false), TVariant(10.0), TVariant(13.0), TVariant(7.0), TVariant(int32_t(1))};
    ASSERT_TRUE(Control->Invoke("ControlLinesSet", DISPATCH_METHOD, set).Ok());
    // The places for the results start with values other than those set above, true and zeros, so
    // a call that wrote nothing back would fail the checks.
    std::vector<TVariant> got{TVariant(int32_t(1)), TVariant(true), TVariant(0.0), TVariant(0.0), TVariant(0.0)};
    ASSERT_TRUE(Control->Invoke("ControlLinesGet", DISPATCH_METHOD, got).Ok());
    EXPECT_FALSE(got[1].AsBoolean());
    EXPECT_EQ(got[2].AsDouble(), 10);
    EXPECT_EQ(got[3].AsDouble(), 13);
    EXPECT_EQ(got[4].AsDouble(), 7);

    // Rule positions: an empty enable text reads as off, a position outside 1..100 fails.
    std::vector<TVariant> rule{TVariant(int32_t(5))};
    TInvokeResult r = Control->Invoke("GetRuleEnable", DISPATCH_METHOD, rule);
    ASSERT_TRUE(r.Ok()) << r.Description;
    EXPECT_FALSE(r.Value.AsBoolean());
    std::vector<TVariant> enable{TVariant(int32_t(5)), TVariant(true)};
    ASSERT_TRUE(Control->Invoke("SetRuleEnable", DISPATCH_METHOD, enable).Ok());
    EXPECT_TRUE(Control->Invoke("GetRuleEnable", DISPATCH_METHOD, rule).Value.AsBoolean());
    // 101 is the first position past the upper end.
    std::vector<TVariant> outside{TVariant(int32_t(101))};
    EXPECT_FALSE(Control->Invoke("GetRuleEnable", DISPATCH_METHOD, outside).Ok());

    Put("BtnVisible", TVariant(false));
    EXPECT_FALSE(Get("BtnVisible").AsBoolean());
    // The bar is left shown on purpose: the document saved further down is expected to hold TRUE
    // for it.
    Put("BtnVisible", TVariant(true));
    EXPECT_TRUE(Get("BtnVisible").AsBoolean());

    Put("ValueFromTo", TVariant(std::string("2031/01/05 09:30:00,2031/01/05 10:30:00")));
    // From 09:30 to 10:30 is one hour, 3600 seconds.
    EXPECT_EQ(chart.FTimeWidth, 3600);
    EXPECT_EQ(Get("ValueFromTo").AsText(), "2031/01/05 09:30:00,2031/01/05 10:30:00");
    // The refusals are read from the result of Invoke, where Ok() tells whether the put was
    // accepted.
    std::vector<TVariant> backwards{TVariant(std::string("2031/01/05 10:30:00,2031/01/05 09:30:00"))};
    EXPECT_FALSE(Control->Invoke("ValueFromTo", DISPATCH_PROPERTYPUT, backwards).Ok());
    // A window past the width's seconds in an int is refused and the last one kept.
    std::vector<TVariant> centuries{TVariant(std::string("1900/01/01 00:00:00,2031/01/05 09:30:00"))};
    // The span is about 47851 days, or some 4.13 thousand million seconds, while a 32-bit int ends
    // at 2147483647.
    EXPECT_FALSE(Control->Invoke("ValueFromTo", DISPATCH_PROPERTYPUT, centuries).Ok());
    EXPECT_EQ(chart.FTimeWidth, 3600);

    // DateTimeSet puts the time at the window's end, or with flg false at its start.
    const TDateTime ten = EncodeDate(2031, 1, 5) + EncodeTime(10, 0, 0);
    std::vector<TVariant> end{TVariant(double(ten)), TVariant(true)};
    ASSERT_TRUE(Control->Invoke("DateTimeSet", DISPATCH_METHOD, end).Ok());
    // The width of 3600 seconds set earlier still holds, so a window ending at 10:00 starts at
    // 09:00; with the flag false, it runs from 10:00 to 11:00.
    EXPECT_EQ(Get("ValueFromTo").AsText(), "2031/01/05 09:00:00,2031/01/05 10:00:00");
    std::vector<TVariant> start{TVariant(double(ten)), TVariant(false)};
    ASSERT_TRUE(Control->Invoke("DateTimeSet", DISPATCH_METHOD, start).Ok());
    EXPECT_EQ(Get("ValueFromTo").AsText(), "2031/01/05 10:00:00,2031/01/05 11:00:00");
    Put("LotFontReverse", TVariant(true));
    EXPECT_TRUE(Get("LotFontReverse").AsBoolean());
    EXPECT_TRUE(chart.FLotFontReverse);

    // The title keeps 255 characters.
    for (size_t n : {255u, 256u}) {
        // 255 letters stay whole and 256 lose the last one, so both rounds end with the same
        // title.
        Control->Call("TitleName", TVariant(std::string(n, 't')));
        EXPECT_EQ(chart.FParams.Items(0)->Titol, std::string(255, 't')) << n;
    }

    std::vector<TVariant> pick{TVariant(int32_t(1))};
    // Items are numbered from 0, so 1 picks the second.
    ASSERT_TRUE(Control->Invoke("SelectParam", DISPATCH_METHOD, pick).Ok());
    EXPECT_EQ(chart.ComboText(), "Line B");

    // What SavePFile writes reads back as the same list; NewFile empties it.
    Control->Call("SavePFile", TVariant(Folder.File("saved.kmc")));
    EXPECT_NE(Folder.Read("saved.kmc").find("<UnderField>TRUE</UnderField>"), std::string::npos); // the bar shown
    Control->Call("NewFile");
    EXPECT_EQ(chart.FParams.Count(), 0);
    Control->Call("LoadPFile", TVariant(Folder.File("saved.kmc")));
    ASSERT_EQ(chart.FParams.Count(), 2);
    // The names in the selection list come back unchanged although the first item's title was
    // overwritten above: the two are kept apart.
    EXPECT_EQ(chart.FComboItems, (std::vector<std::string>{"Line A", "Line B"}));
    // Saving the reloaded list must give the same text again, which shows that neither writing nor
    // reading loses or alters a setting that the document holds.
    Control->Call("SavePFile", TVariant(Folder.File("again.kmc")));
    EXPECT_EQ(Folder.Read("again.kmc"), Folder.Read("saved.kmc"));
}

// The spreadsheet export and the printout through the members, read back by openpyxl and poppler.
TEST_F(MultiChartControl, BitmapCopyAndHardCopyGoOutOfTheControl) {
    auto &control = *static_cast<TKSPCMCChartX *>(Control->AsControl());
    Put("SRC", TVariant(ChartList("lines.kmc")));
    std::vector<TVariant> pick{TVariant(int32_t(1))};
    ASSERT_TRUE(Control->Invoke("SelectParam", DISPATCH_METHOD, pick).Ok());

    const std::string book = Folder.File("export.xlsx");
    // The answer to the file dialog is set before the call, because the export asks for its file
    // while Invoke is still running.
    TDialogDriver::ChooseFile(book);
    TInvokeResult r = Control->Invoke("BitmapCopy", DISPATCH_METHOD, {});
    ASSERT_TRUE(r.Ok()) << r.Description;
    // Prints the first three headings, the number of rows, the time in the first data row and the
    // number of pictures. Twenty subgroups and the heading make 21 rows.
    const std::string py = "import sys, openpyxl\nws = openpyxl.load_workbook(sys.argv[1]).active\n"
                           "rows = list(ws.iter_rows(values_only=True))\n"
                           "print(rows[0][:3], len(rows), rows[1][0], len(ws._images))\n";
    std::string out;
    // With -c, Python puts the arguments after the script from sys.argv[1] on, which is where the
    // script finds the workbook.
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c", py, book}, &out), 0) << out;
    // The shown item ("Line B") gives the rows: its first subgroup of 10:00 comes first.
    EXPECT_EQ(out, "('Sampling Time', 'Xbar', 'R') 21 2031/01/05 10:00:00 1\n");
    const TDataManager &shown = control.Panel().Chart().FChartDataArray.Items(1);
    ASSERT_EQ(shown.Count(), 20);

    TPrinter &printer = TPrinter::Instance();
    TPrinterInfo writer;
    writer.Name = "Korvane PDF";
    writer.Papers = TPrinterInfo::StandardPapers();
    // With the system's printers hidden, the printout does not depend on what is installed on the
    // machine.
    printer.SetSystemPrintersVisible(false);
    printer.AddPdfPrinter(writer);
    printer.SetPrinterIndex(printer.IndexOf(writer.Name));
    const std::string pdf = Folder.File("page.pdf");
    printer.SetOutputFileName(pdf);
    r = Control->Invoke("BitmapHardCopy", DISPATCH_METHOD, {});
    // The printer is one shared object, so the file name is cleared before the result is checked;
    // a failed ASSERT returns at once and would leave it set for later users.
    printer.SetOutputFileName("");
    ASSERT_TRUE(r.Ok()) << r.Description;
    std::string info;
    ASSERT_EQ(RunProgram({"pdfinfo", pdf}, &info), 0) << info;
    EXPECT_NE(info.find("Pages:           1"), std::string::npos) << info;
    double w = 0, h = 0;
    const size_t size = info.find("Page size:");
    ASSERT_NE(size, std::string::npos);
    // A blank in the format matches a run of blanks of any length, so the padding pdfinfo puts
    // after the label does no harm.
    ASSERT_EQ(std::sscanf(info.c_str() + size, "Page size: %lf x %lf", &w, &h), 2);
    // The page must be landscape.
    EXPECT_GT(w, h);
    // The page carries the chart: not all of it is white.
    ASSERT_EQ(RunProgram({"pdftoppm", "-r", "20", "-png", "-singlefile", pdf, Folder.File("page")}), 0);
    const QImage page(QString::fromStdString(Folder.File("page.png")));
    ASSERT_FALSE(page.isNull());
    bool marked = false;
    // Both loops stop at the first pixel that is not white.
    for (int y = 0; y < page.height() && !marked; ++y)
        for (int x = 0; x < page.width() && !marked; ++x)
            marked = page.pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_TRUE(marked);
}

TEST_F(MultiChartControl, KvControlHostOpensAChartList) {
    const std::string list = ChartList("lines.kmc"), png = Folder.File("multi.png");
    std::string output;
    // Registration has to come first: the next run is given only the document and must find the
    // control by its type.
    ASSERT_EQ(RunProgram({Host, "--register", Module}, &output), 0) << output;
    // The shell takes the host's path as $0 and the rest as its arguments, then replaces itself
    // with the host. It is there to join the error output to the standard output, so that a
    // failure shows both.
    ASSERT_EQ(RunProgram({"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>&1", Host, list, "--invoke", "ValueFromTo", "--size",
                          "916x627", "--snapshot", png},
                         &output),
              0)
        << output;
    // The last subgroup is at 10:19 and the width is 3600 seconds, so the list opens on 09:19 to
    // 10:19.
    EXPECT_NE(output.find("ValueFromTo() = \"2031/01/05 09:19:00,2031/01/05 10:19:00\""), std::string::npos) << output;
    QImage image(QString::fromStdString(png));
    ASSERT_EQ(image.size(), QSize(916, 627));
    // Set KV_KEEP_PNG to a path to keep a copy of the snapshot for viewing.
    if (const char *keep = std::getenv("KV_KEEP_PNG"))
        image.save(keep);
    // Both items' series are on the page.
    int red = 0, blue = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // Each comparison adds 0 or 1. Only the pure colour counts, so blended pixels at the
            // edge of a line are left out.
            red += image.pixel(x, y) == qRgb(255, 0, 0);
            blue += image.pixel(x, y) == qRgb(0, 0, 255);
        }
    EXPECT_GT(red, 50);
    EXPECT_GT(blue, 50);
}

} // namespace
