// The Pareto control as containers see it: registered from its module into a private registry,
// created through the module's class factory, its document loaded through SRC (beside the
// host's page, and in KvControlHost with a snapshot), and the members that parse or forward.
#include "platform/com/ClassFactory.h"
#include "platform/com/ComRegistration.h"
#include "platform/com/ControlModule.h"
#include "platform/system/MessageBox.h"
#include "platform/ui/Application.h"
#include "shared/services/net/tests/LoopbackHttp.h"
#include "shared/services/xml/Encoding.h"
#include "spc/charts/pareto/ParetoDocument.h"
#include "spc/charts/pareto/activex/KSPaChartX.h"
#include "testing/TempFolder.h"

#include <QApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>

namespace {

// Works on the control in two ways. The fixture's instance comes from the loaded module and is
// reached by member name through Get, Put and Call; tests that must look at the form make a
// TKSPaChartX from the linked library and assign it to the same Control field, so the same helpers
// reach it. Document writes the settings and CSV file that the loading tests share. The last test
// runs the host program as a child process and judges its printed output and picture.
const std::string Module = KV_BIN_DIR "/libKspcParetoControl.so";
const std::string Host = KV_BIN_DIR "/KvControlHost";

class TEnvironment : public ::testing::Environment {
public:
    // Widgets need the application object, so it exists before the first test and goes after the
    // last.
    void SetUp() override { TApplication::Ensure(); }
    void TearDown() override { TApplication::Release(); }
};
::testing::Environment *const gEnvironment = ::testing::AddGlobalTestEnvironment(new TEnvironment);

class ParetoControl : public testing::Test {
protected:
    void SetUp() override {
        // Both variables are set before the module is loaded and the control made, so lookups from
        // then on land in this test's folder. Child processes inherit them too.
        setenv("KORVANE_REGISTRY_DIR", Folder.File("registry").c_str(), 1);
        setenv("XDG_CONFIG_HOME", Folder.File("config").c_str(), 1);
        ClearRecordedMessages();
        // RTLD_NOW resolves the module's functions at load, so a missing one fails here with the
        // dlerror text and not in the middle of a test. RTLD_LOCAL keeps its symbols out of later
        // lookups by other libraries.
        FHandle = dlopen(Module.c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(FHandle, nullptr) << dlerror();
        auto get = reinterpret_cast<TDllGetClassObject>(dlsym(FHandle, "DllGetClassObject"));
        ASSERT_NE(get, nullptr);
        TClassFactory *factory = nullptr;
        // The module is asked by class id, the way a container does it, so the id in the header
        // and the one in the module's factory have to agree.
        ASSERT_EQ(get(KSPaChartXClassId, &factory), S_OK);
        std::string error;
        ASSERT_EQ(factory->CreateInstance(Control, error), S_OK) << error;
        Control->AsControl()->SetSize(QSize(700, 450));
        Control->AsControl()->PlaceWidget(nullptr);
        // Lets queued events such as layout and resize run before a test uses the control.
        QApplication::processEvents();
    }
    void TearDown() override {
        // The control goes first, and events left by its end are handled while the registry and
        // config variables still point to the test folder.
        Control = nullptr;
        QApplication::processEvents();
        unsetenv("KORVANE_REGISTRY_DIR");
        unsetenv("XDG_CONFIG_HOME");
    }
    // A document reading the CSV file of three codes for 2024/05/01.
    std::string Document() {
        // CSV files are in the system code page.
        Folder.Write("rows.csv", EncodeText("time,code,value\r\n2024/05/01 10:00:00,キズ,50\r\n"
                                            "2024/05/01 11:00:00,汚れ,30\r\n2024/05/01 12:00:00,欠け,20\r\n",
                                            enShiftJIS));
        // The three values add up to 100, so the bars are 50, 30 and 20 percent in the order キズ,
        // 汚れ, 欠け.
        TFormat1 s = DefaultParetoSettings();
        s.Title = "不良内訳";
        // Makes the CSV file the source of the rows, so a load needs no database.
        s.CSVConnect = true;
        s.CSVName = Folder.File("rows.csv");
        // Colours are stored blue first: 0xE0FFFF is blue E0, green FF, red FF, which the snapshot
        // test looks for as qRgb(0xFF, 0xFF, 0xE0).
        s.BackColor = 0xE0FFFF;
        WriteParetoSettings(s, Folder.File("defects.xml"));
        return Folder.File("defects.xml");
    }
    TVariant Get(const std::string &name) { return Control->Get(name); }
    void Put(const std::string &name, const TVariant &value) { Control->Put(name, value); }

    TTempFolder Folder;
    void *FHandle = nullptr;
    TAutoPtr<TAutoObject> Control;
};

TEST_F(ParetoControl, RegistersItsClassWithoutADocumentType) {
    auto reg = reinterpret_cast<TDllRegisterServer>(dlsym(FHandle, "DllRegisterServer"));
    ASSERT_EQ(reg(), S_OK);
    std::string classId, module, mime;
    // Follows the path a container takes: program id to class id, then class id to the module
    // file.
    ASSERT_TRUE(TryClassIdOfProgId("KspcParetoControl.KSPaChartX", classId));
    EXPECT_EQ(classId, "{30205C01-2295-46CF-A0A9-BAB209BA56F1}");
    ASSERT_TRUE(TryModuleOfClassId(classId, module));
    // Only the file name is compared, since the folder depends on the build.
    EXPECT_NE(module.find("libKspcParetoControl.so"), std::string::npos);
    struct TId {
        const char *Name;
        int Id;
    };
    // Every member, in type-library order, in the module and in the library this test links.
    auto linked = MakeAuto<TKSPaChartX>();
    // The list's type is deduced from this first entry and the other braces convert to it, so
    // whichever entry stands first must name TId.
    for (TId id : {TId{"LoadParam", 201},
                   {"SaveParam", 202},
                   {"LoadCSV", 203},
                   {"LoadDB", 204},
                   {"StyleSet", 205},
                   {"StartTimeSet", 206},
                   {"Init", 207},
                   {"HardCopy", 208},
                   {"BitmapCopy", 209},
                   {"SetSrc", 210},
                   {"about", 211},
                   {"DecodeXML", 212},
                   {"httpserver", 213},
                   {"Visible", 214},
                   {"SRC", 215},
                   {"ParentBackground", 216},
                   {"DoubleBuffered", 217},
                   {"AlignDisabled", 218},
                   {"VisibleDockClientCount", 219},
                   {"DrawTextBiDiModeFlagsReadingOnly", 220},
                   {"Enabled", -514},
                   {"InitiateAction", 221},
                   {"IsRightToLeft", 222},
                   {"UseRightToLeftReading", 223},
                   {"UseRightToLeftScrollBar", 224},
                   {"SetSubComponent", 225},
                   {"SetDateTime", 226},
                   {"ButtonsDrowLock", 227},
                   {"TitleName", 228},
                   {"UnitName", 229},
                   {"LeftAxisScale", 230},
                   {"BottomAxisCnt", 231},
                   {"CodeConvert", 232},
                   {"SaveToBitmap", 233},
                   {"ValueFromTo", 234},
                   {"SQL", 235}}) {
        // The module and the linked library are checked apart, so a module built from an older
        // member table shows up here. Enabled takes no number from the run: 220 is followed by
        // 221.
        EXPECT_EQ(Control->GetIDOfName(id.Name), id.Id) << id.Name;
        EXPECT_EQ(linked->GetIDOfName(id.Name), id.Id) << id.Name;
    }
}

TEST_F(ParetoControl, SrcLoadsTheDocumentBesideThePage) {
    const std::string document = Document();
    // The site stands for a page in the test folder, so "defects.xml" is found beside it. The page
    // file itself does not exist; its path is enough.
    Control->AsControl()->SetClientSite(std::make_shared<TFixedClientSite>(Folder.File("screen.kda")));
    Put("SRC", TVariant(std::string("defects.xml")));
    EXPECT_EQ(Get("SRC").AsText(), "defects.xml");
    // This control lives in the module and its form can't be read from here, so the settings are
    // saved and read back to learn which document was loaded.
    Control->Call("SaveParam", TVariant(Folder.File("saved.xml")));
    EXPECT_EQ(ReadParetoSettings(Folder.File("saved.xml")).Title, "不良内訳");
    // The property takes the empty text, but TPChart::SetSRC returns before it loads anything, so
    // the second save still carries the title.
    Put("SRC", TVariant(std::string()));
    EXPECT_EQ(Get("SRC").AsText(), "");
    Control->Call("SaveParam", TVariant(Folder.File("saved.xml")));
    EXPECT_EQ(ReadParetoSettings(Folder.File("saved.xml")).Title, "不良内訳");
}

// In a browser page SRC hands the page's site to the panel and fetches the document from the
// page's server, relative to the page; SetSrc goes through the panel's site. A document the
// server lacks is said, and the chart keeps what it showed.
TEST_F(ParetoControl, SrcInABrowserPageComesFromThePagesServer) {
    const std::string document = Document();
    TLoopbackHttp server([&](const THttpSeen &seen) {
        // The answer depends on the file being there at that moment, so deleting it further down
        // turns the same address into a 404.
        if (seen.Path == "/app/charts/defects.xml" && std::filesystem::exists(document))
            return TLoopbackHttp::Reply(200, Folder.Read("defects.xml"));
        return TLoopbackHttp::Reply(404, "");
    });
    auto control = MakeAuto<TKSPaChartX>();
    control->SetSize(QSize(700, 450));
    // Drops the module's control and points Get, Put and Call at this one; the typed pointer stays
    // for access to the form.
    Control = control;
    control->SetClientSite(std::make_shared<TFixedClientSite>(server.Base() + "/app/index.html"));
    // Must come before SRC, because the form receives the name during that put.
    Put("httpserver", TVariant(std::string("plant:8080")));
    // The page is /app/index.html, so the relative name becomes /app/charts/defects.xml.
    Put("SRC", TVariant(std::string("charts/defects.xml")));
    auto &form = control->Panel().Form();
    EXPECT_EQ(Get("SRC").AsText(), "charts/defects.xml");
    EXPECT_TRUE(form.InWeb);
    EXPECT_EQ(form.FWebServer, "plant:8080");
    EXPECT_EQ(form.Settings.Title, "不良内訳");
    EXPECT_EQ(server.Seen(1).at(0).Path, "/app/charts/defects.xml");

    std::filesystem::remove(document);
    ClearRecordedMessages();
    // SetSrc hands over no site, so this request reaches the server only because the earlier SRC
    // put left the site in the panel.
    Control->Call("SetSrc", TVariant(std::string("charts/defects.xml")));
    EXPECT_EQ(server.Seen(2).size(), 2u);
    ASSERT_FALSE(RecordedMessages().empty());
    // Said with the address it came from, not the temporary file it passed through.
    EXPECT_EQ(RecordedMessages().back().Text,
              "定義ファイルの読み込みに失敗しました\r\n" + server.Base() + "/app/charts/defects.xml");
    EXPECT_EQ(form.Settings.Title, "不良内訳");
}

// The members on a control of this process, whose form and message boxes the test can see.
TEST_F(ParetoControl, MembersForwardToTheForm) {
    const std::string document = Document();
    auto control = MakeAuto<TKSPaChartX>();
    control->SetSize(QSize(700, 450));
    Control = control;
    Put("SRC", TVariant(document));
    auto &panel = control->Panel();
    EXPECT_EQ(panel.Form().Settings.Title, "不良内訳");

    // An empty SRC changes nothing but the property.
    Put("SRC", TVariant(std::string()));
    EXPECT_EQ(Get("SRC").AsText(), "");
    EXPECT_EQ(panel.Form().Settings.Title, "不良内訳");

    Put("ValueFromTo", TVariant(std::string("2024/05/01 00:00:00,2024/05/02 00:00:00")));
    EXPECT_EQ(Get("ValueFromTo").AsText(), "2024/05/01 00:00:00,2024/05/02 00:00:00");
    // All three rows lie inside the day. Bars are ordered by size, so キズ with 50 comes first.
    ASSERT_EQ(panel.Form().Plot().Bars.size(), 3u);
    EXPECT_EQ(panel.Form().Plot().Bars[0].Name, "キズ");
    // A second part that is a plain number is a length in days: 06:00 plus 0.5 gives 18:00.
    Put("ValueFromTo", TVariant(std::string("2024/05/01 06:00:00,0.5")));
    EXPECT_EQ(Get("ValueFromTo").AsText(), "2024/05/01 06:00:00,2024/05/01 18:00:00");
    // The start is later than the end, so the setter shows its message and the period from the
    // step before stays.
    Put("ValueFromTo", TVariant(std::string("2024/05/02 00:00:00,2024/05/01 00:00:00")));
    EXPECT_EQ(RecordedMessages().back().Text, "時刻指定に誤りがあります");
    EXPECT_EQ(Get("ValueFromTo").AsText(), "2024/05/01 06:00:00,2024/05/01 18:00:00");
    EXPECT_THROW(Put("ValueFromTo", TVariant(std::string("yesterday,x"))), std::exception);
    // Without a comma there is no start to read; an end on the start is no period.
    EXPECT_THROW(Put("ValueFromTo", TVariant(std::string("2024/05/01 00:00:00"))), std::exception);
    // Emptied so that the count below proves exactly one message for this put.
    ClearRecordedMessages();
    Put("ValueFromTo", TVariant(std::string("2024/05/01 00:00:00,2024/05/01 00:00:00")));
    ASSERT_EQ(RecordedMessages().size(), 1u);
    EXPECT_EQ(RecordedMessages().back().Caption, "エラーメッセージ");
    EXPECT_EQ(Get("ValueFromTo").AsText(), "2024/05/01 06:00:00,2024/05/01 18:00:00");
    // SetDateTime takes the start first.
    TDateTime from = 0, to = 0;
    TryTextToDateTime("2024/05/01 00:00:00", from);
    TryTextToDateTime("2024/05/02 00:00:00", to);
    Control->Call("SetDateTime", TVariant(TVarDate{from}), TVariant(TVarDate{to}));
    EXPECT_EQ(Get("ValueFromTo").AsText(), "2024/05/01 00:00:00,2024/05/02 00:00:00");

    // The text is "code,name": the bar of code キズ is shown as Scratch from now on.
    Control->Call("CodeConvert", TVariant(true), TVariant(std::string("キズ,Scratch")));
    EXPECT_EQ(panel.Form().Plot().Bars[0].Name, "Scratch");
    // With two bars the first keeps its code, and その他 takes the second place where 汚れ stood.
    Control->Call("BottomAxisCnt", TVariant(2));
    EXPECT_EQ(panel.Form().Plot().Bars[1].Name, "その他");
    Control->Call("TitleName", TVariant(std::string("題")));
    EXPECT_EQ(panel.Form().Settings.Title, "題");

    TVariant value(true);
    std::vector<TVariant> args{TVariant(1), TVariant(std::string("<x/>")), value};
    Control->CallWith("DecodeXML", args);
    // The call leaves the settings alone; the title is still the one put by TitleName.
    EXPECT_EQ(panel.Form().Settings.Title, "題");
    EXPECT_EQ(Get("SQL").AsText(), "");
    // An empty query is ignored: no closing "---" is stored and no load starts.
    Put("SQL", TVariant(std::string()));
    EXPECT_EQ(panel.Form().Settings.SQL, "");
    // Putting SQL loads from the database although the source is the CSV file.
    Put("SQL", TVariant(std::string("select 1, 2\r\n")));
    // The text already ends in a line break, so the dashes stand on their own line. Document names
    // no data source, so the message below shows that the load took the database path and stopped
    // at the name.
    EXPECT_EQ(panel.Form().Settings.SQL, "select 1, 2\r\n---");
    EXPECT_EQ(RecordedMessages().back().Text, "データソース名が不正です");
}

TEST_F(ParetoControl, KvControlHostShowsTheChart) {
    const std::string document = Document(), png = Folder.File("pareto.png");
    std::string output;
    // The child inherits the registry folder set in SetUp, so the next run can find the control by
    // its program id.
    ASSERT_EQ(RunProgram({Host, "--register", Module}, &output), 0) << output;
    // The shell joins the error stream to the output, so failures show in the test's text. The
    // host is passed as $0 and its arguments as "$@", so blanks and commas in them need no
    // quoting.
    ASSERT_EQ(RunProgram({"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>&1", Host, "KspcParetoControl.KSPaChartX",
                          "SRC=" + document, "--invoke", "SetDateTime:2024/05/01 00:00:00,2024/05/02 00:00:00",
                          "--invoke", "ValueFromTo", "--size", "700x450", "--snapshot", png},
                         &output),
              0)
        << output;
    // Printed by the second --invoke, so it shows the period as the first one left it.
    EXPECT_NE(output.find("ValueFromTo() = \"2024/05/01 00:00:00,2024/05/02 00:00:00\""), std::string::npos) << output;
    QImage image(QString::fromStdString(png));
    ASSERT_EQ(image.size(), QSize(700, 450));
    // With KV_KEEP_PNG set to a path the picture is kept there, since the test folder holds only a
    // temporary copy.
    if (const char *keep = std::getenv("KV_KEEP_PNG"))
        image.save(keep);
    // The largest bar is red low in its slot; the back wall takes the document's colour.
    int red = 0, wall = 0;
    // Scans 580 columns in two rows: 300, low enough to cross the bar, and 90, high enough to meet
    // the back wall. The limits below ask for a good share of each colour and not an exact count,
    // so small shifts in layout don't matter.
    for (int x = 60; x < 640; ++x) {
        const QRgb p = image.pixel(x, 300);
        red += p == qRgb(255, 0, 0);
        wall += image.pixel(x, 90) == qRgb(0xFF, 0xFF, 0xE0);
    }
    EXPECT_GT(red, 100);
    EXPECT_GT(wall, 50);
}

} // namespace
