// The p/np control as containers see it: registered from its module into a private registry,
// created through the module's class factory, its document loaded through SRC, the members
// that parse or forward, and the chart shown by KvControlHost in a snapshot.
#include "platform/com/ClassFactory.h"
#include "platform/com/ComRegistration.h"
#include "platform/com/ControlModule.h"
#include "platform/system/MessageBox.h"
#include "platform/ui/Application.h"
#include "shared/services/net/tests/LoopbackHttp.h"
#include "shared/services/xml/Encoding.h"
#include "spc/charts/pnp/PnPDocument.h"
#include "spc/charts/pnp/activex/KSPCPnPChartX.h"
#include "testing/TempFolder.h"

#include <QApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>

namespace {

// Taken from the build's output folder, so the module and the host program must be built before
// these tests run.
const std::string Module = KV_BIN_DIR "/libKspcPnpControl.so";
const std::string Host = KV_BIN_DIR "/KvControlHost";

class TEnvironment : public ::testing::Environment {
public:
    void SetUp() override { TApplication::Ensure(); }
    void TearDown() override { TApplication::Release(); }
};
::testing::Environment *const gEnvironment = ::testing::AddGlobalTestEnvironment(new TEnvironment);

// Each test gets its own temporary registry and configuration folder, a document to load and short
// access to the control's properties.
class PnPControl : public testing::Test {
protected:
    void SetUp() override {
        // Set before anything is registered. Programs started by a test inherit the variables and
        // so see the same registry.
        setenv("KORVANE_REGISTRY_DIR", Folder.File("registry").c_str(), 1);
        setenv("XDG_CONFIG_HOME", Folder.File("config").c_str(), 1);
        ClearRecordedMessages();
    }
    void TearDown() override {
        // The control goes first and pending Qt events run while the private folders are still
        // set.
        Control = nullptr;
        QApplication::processEvents();
        unsetenv("KORVANE_REGISTRY_DIR");
        unsetenv("XDG_CONFIG_HOME");
    }
    // A document reading 25 lots of a CSV file, the p chart scaled to 0 .. 20 %.
    std::string Document() {
        std::string csv = "lot,n,np\r\n";
        // np runs through 3 to 7, and lot 24 alone has 25. The 20 slots show lots 6 to 25 with 118
        // defectives in 2000, so p̄ is 0.059 and the UCL for n 100 about 0.13: 0.25 lies above it,
        // the next highest value 0.07 below.
        for (int i = 1; i <= 25; ++i)
            csv += "ロット" + std::to_string(i) + ",100," + std::to_string(i == 24 ? 25 : 3 + i % 5) + "\r\n";
        Folder.Write("lots.csv", EncodeText(csv, enShiftJIS));
        TPnPDocument doc;
        InitPnPRules(doc.Rules);
        doc.Props.Titol = "不良率";
        doc.Props.CSVConnect = true;
        doc.Props.CSVFieldsb = true;
        doc.Props.CSVFileName = Folder.File("lots.csv");
        // Columns count from 0: n is column 1 and np column 2 of the heading lot,n,np.
        doc.Props.CSVSample = 1;
        doc.Props.CSVDataCol = 2;
        doc.Props.PMaxVal = 0.3;
        // The low byte is red: 0xE0FFFF is painted as red FF, green FF, blue E0, which the
        // snapshot test looks for.
        doc.Props.BackColor = 0xE0FFFF;
        // The rule gives 1 to a point above its upper limit and 0 to all others, so only lot 24 is
        // marked.
        doc.Props.TCLRule = "proc Func {i} { if {[KSVal $i] > [KS3UC $i]} {return 1}; return 0 }";
        WritePnPDocument(doc, Folder.File("pnp.xml"));
        return Folder.File("pnp.xml");
    }
    TVariant Get(const std::string &name) { return Control->Get(name); }
    void Put(const std::string &name, const TVariant &value) { Control->Put(name, value); }

    TTempFolder Folder;
    TAutoPtr<TAutoObject> Control;
};

TEST_F(PnPControl, RegistersItsClassWithoutADocumentType) {
    void *handle = dlopen(Module.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    auto reg = reinterpret_cast<TDllRegisterServer>(dlsym(handle, "DllRegisterServer"));
    // Registration has to come first: the lookups below go from the ProgId to the class id and
    // from there to the module in the private registry.
    ASSERT_EQ(reg(), S_OK);
    std::string classId, module;
    ASSERT_TRUE(TryClassIdOfProgId("KspcPnpControl.KSPCPnPChartX", classId));
    EXPECT_EQ(classId, "{0EEBBE47-04F4-4DAE-BEE1-0B0191B76AEC}");
    ASSERT_TRUE(TryModuleOfClassId(classId, module));
    EXPECT_NE(module.find("libKspcPnpControl.so"), std::string::npos);
    auto get = reinterpret_cast<TDllGetClassObject>(dlsym(handle, "DllGetClassObject"));
    TClassFactory *factory = nullptr;
    ASSERT_EQ(get(KSPCPnPChartXClassId, &factory), S_OK);
    std::string error;
    // The control comes out of the loaded module, not from the class linked into this test.
    ASSERT_EQ(factory->CreateInstance(Control, error), S_OK) << error;
    struct TId {
        const char *Name;
        int Id;
    };
    // The numbers are written out instead of being read from the member table, so that a shifted
    // number fails here. Enabled has the negative number that COM reserves for this stock
    // property.
    for (TId id : {TId{"LoadCSV", 201},
                   {"LoadParam", 202},
                   {"SaveParam", 203},
                   {"CSVSet", 204},
                   {"ChartParamSet", 205},
                   {"Init", 206},
                   {"DBConnect", 207},
                   {"BitmapCopy", 208},
                   {"BitmapHardCopy", 209},
                   {"RuleSet", 210},
                   {"AlarmList", 211},
                   {"SetSrc", 212},
                   {"DecodeXML", 213},
                   {"httpserver", 214},
                   {"Visible", 215},
                   {"SRC", 216},
                   {"ParentBackground", 217},
                   {"SetSubComponent", 226},
                   {"Enabled", -514},
                   {"AlarmListSave", 227},
                   {"AddData", 228},
                   {"ClearData", 229},
                   {"ButtonsVisible", 230},
                   {"SaveToBitmap", 231},
                   {"TitleName", 232},
                   {"LeftAxisScale", 233},
                   {"BottomAxisScale", 234},
                   {"SamplingTimeSet", 235},
                   {"CSVDataCols", 236},
                   {"CSVFilterSet", 237},
                   {"ControlLinesSet", 238},
                   {"ValueFromTo", 239},
                   {"SQL", 240}}) {
        EXPECT_EQ(Control->GetIDOfName(id.Name), id.Id) << id.Name;
        // The same table in the library this test links.
        EXPECT_EQ(MakeAuto<TKSPCPnPChartX>()->GetIDOfName(id.Name), id.Id) << id.Name;
    }
}

// The members on a control of this process, whose form and message boxes the test can see.
TEST_F(PnPControl, MembersForwardToTheForm) {
    const std::string document = Document();
    auto control = MakeAuto<TKSPCPnPChartX>();
    control->SetSize(QSize(800, 520));
    Control = control;
    TPnPChartForm &form = control->Panel().Form();
    // An empty SRC loads nothing, so the title is still empty afterwards.
    Put("SRC", TVariant(std::string()));
    EXPECT_EQ(form.Props.Titol, "");
    Put("SRC", TVariant(document));
    EXPECT_EQ(Get("SRC").AsText(), document);
    EXPECT_EQ(form.Props.Titol, "不良率");
    // Slots count from 0 and the newest lot stands at the right edge: slot 19 is lot 25 and slot
    // 18 is lot 24.
    EXPECT_EQ(form.Store().Get(19).key, "ロット25");
    EXPECT_EQ(form.Store().Get(18).rule, 1); // lot 24 breaks its UCL
    // A missing file is reported and the chart loaded before stays.
    Put("SRC", TVariant(Folder.File("missing.xml")));
    EXPECT_EQ(RecordedMessages().back().Text,
              "指定したファイルは見つかりませんでした\r\n" + Folder.File("missing.xml"));
    EXPECT_EQ(form.Props.Titol, "不良率");

    // The last two parts count; a part that does not convert, or a period of no length, is said
    // and the period stays as it was.
    const struct {
        // Got is null where the text must be refused. A number as the last part is a length in
        // days: 2 after 2024/01/01 ends on the 3rd, and 0.5 ends at 12:00.
        const char *Put, *Got;
    } periods[] = {
        {"2024/01/01 00:00:00,2024/01/08 00:00:00", "2024/01/01 00:00:00,2024/01/08 00:00:00"},
        {"2024/01/01 00:00:00,2", "2024/01/01 00:00:00,2024/01/03 00:00:00"},
        {"no date", nullptr},
        {"2024/01/01 00:00:00", nullptr},
        {"2024/01/03 00:00:00,2024/01/01 00:00:00", nullptr},
        {"2024/01/01 00:00:00,2024/01/01 00:00:00", nullptr},
        {"2024/01/01 00:00:00,0", nullptr},
        {"2024/01/01 00:00:00,2x", nullptr},
        {"2024/01/01 00:00:00,2024/01/01 00:00:01", "2024/01/01 00:00:00,2024/01/01 00:00:01"},
        {"x,2024/02/01 00:00:00,0.5", "2024/02/01 00:00:00,2024/02/01 12:00:00"},
    };
    // Holds the last accepted period, which a refused text must leave in place. The first row is
    // an accepted one, so there is something to compare with from the start.
    std::string shown;
    for (const auto &c : periods) {
        SCOPED_TRACE(c.Put);
        ClearRecordedMessages();
        Put("ValueFromTo", TVariant(std::string(c.Put)));
        if (c.Got) {
            EXPECT_TRUE(RecordedMessages().empty());
            shown = c.Got;
        } else {
            // An ASSERT, because back() on an empty list would be undefined.
            ASSERT_EQ(RecordedMessages().size(), 1u);
            EXPECT_EQ(RecordedMessages().back().Text, "時刻指定に誤りがあります");
            EXPECT_EQ(RecordedMessages().back().Caption, "エラーメッセージ");
        }
        EXPECT_EQ(Get("ValueFromTo").AsText(), shown);
    }

    Control->Call("ClearData");
    // The rule argument starts at -1 so that the 0 shows the call wrote it. The lot is alone after
    // ClearData: p̄ is 0.03 and the UCL about 0.081, so no rule applies.
    std::vector<TVariant> args{TVariant(std::string("L1,100,3")), TVariant(int32_t(-1))};
    Control->CallWith("AddData", args);
    EXPECT_EQ(args[1].AsInt32(), 0);
    EXPECT_DOUBLE_EQ(form.Store().Get(19).p, 0.03);
    Control->Call("TitleName", TVariant(std::string("題")));
    EXPECT_EQ(form.Props.Titol, "題");
    // The p chart's lines arrive in percent and are stored as fractions: 10 becomes 0.10. The
    // false turns automatic limits off.
    Control->Call("ControlLinesSet", TVariant(int32_t(1)), TVariant(false), TVariant(5.0), TVariant(10.0),
                  TVariant(0.0));
    EXPECT_DOUBLE_EQ(form.Props.PUCLVal, 0.10);
    EXPECT_FALSE(form.Props.PControlAuto);
    // In percent as well: 50 is stored as 0.5.
    Control->Call("LeftAxisScale", TVariant(int32_t(50)), TVariant(int32_t(10)));
    EXPECT_DOUBLE_EQ(form.Props.PMaxVal, 0.5);
    Control->Call("AlarmListSave", TVariant(Folder.File("a.csv")));
    EXPECT_TRUE(DecodeText(ReadFileBytes(Folder.File("a.csv")), enShiftJIS).starts_with("p管理図ルール\r\n"));

    // Starts as true, so the false afterwards comes from the call.
    std::vector<TVariant> decode{TVariant(int32_t(1)), TVariant(std::string("<x/>")), TVariant(true)};
    Control->CallWith("DecodeXML", decode);
    EXPECT_FALSE(decode[2].AsBoolean());
    // The query is stored, closed with a line of three dashes, before the missing data source is
    // reported; reading the property back gives an empty text.
    Put("SQL", TVariant(std::string("select 1, 2, 3\r\n")));
    EXPECT_EQ(Get("SQL").AsText(), "");
    EXPECT_EQ(form.Props.DBSQL, "select 1, 2, 3\r\n---");
    EXPECT_EQ(RecordedMessages().back().Text, "データソース名が不正です");
}

// In a browser page SetSrc keeps the page's site for the process: SRC relative to the page is
// fetched from the page's server; a document the server lacks is said, and the chart keeps what
// it showed.
TEST_F(PnPControl, SrcInABrowserPageComesFromThePagesServer) {
    const std::string document = Document();
    // The server looks for the file at each request, so renaming it later turns the answer into a
    // 404 without a restart.
    TLoopbackHttp server([&](const THttpSeen &seen) {
        if (seen.Path == "/app/charts/pnp.xml" && std::filesystem::exists(document))
            return TLoopbackHttp::Reply(200, Folder.Read("pnp.xml"));
        return TLoopbackHttp::Reply(404, "");
    });
    auto control = MakeAuto<TKSPCPnPChartX>();
    control->SetSize(QSize(800, 520));
    Control = control;
    // The page's address is the base for relative texts: charts/pnp.xml beside /app/index.html
    // becomes /app/charts/pnp.xml.
    control->SetClientSite(std::make_shared<TFixedClientSite>(server.Base() + "/app/index.html"));
    // Set before SetSrc, since the panel passes the server name on only when it loads a document.
    Put("httpserver", TVariant(std::string("plant:8080")));
    Control->Call("SetSrc", TVariant(std::string("charts/pnp.xml")));
    TPnPChartForm &form = control->Panel().Form();
    EXPECT_EQ(Get("SRC").AsText(), "charts/pnp.xml");
    EXPECT_TRUE(form.InWeb);
    EXPECT_EQ(form.FWebServer, "plant:8080");
    EXPECT_EQ(form.Props.Titol, "不良率");
    EXPECT_EQ(server.Seen(1).at(0).Path, "/app/charts/pnp.xml");

    std::filesystem::rename(document, document + ".kept");
    ClearRecordedMessages();
    // SRC is put directly this time; it still goes through the page's site, which SetSrc stored
    // for the process.
    Put("SRC", TVariant(std::string("charts/pnp.xml")));
    ASSERT_FALSE(RecordedMessages().empty());
    // Said with the address it came from, not the temporary file it passed through.
    EXPECT_EQ(RecordedMessages().back().Text,
              "定義ファイルの読み込みに失敗しました\r\n" + server.Base() + "/app/charts/pnp.xml");
    EXPECT_EQ(form.Props.Titol, "不良率");

    // Another control of the process reads SRC through that site while the first lives, and
    // as a local path once a control has gone.
    Folder.Write("pnp.xml", Folder.Read("pnp.xml.kept"));
    // This control never gets a client site of its own.
    auto second = MakeAuto<TKSPCPnPChartX>();
    second->SetSize(QSize(800, 520));
    second->Put("SRC", TVariant(std::string("charts/pnp.xml")));
    EXPECT_EQ(second->Panel().Form().Props.Titol, "不良率");
    // The three requests are the first load, the one answered with 404 and the second control's.
    EXPECT_EQ(server.Seen(3).size(), 3u);
    // Either destructor clears the process site, so the third control starts without one.
    Control = nullptr;
    second = nullptr;
    QApplication::processEvents();
    auto third = MakeAuto<TKSPCPnPChartX>();
    third->SetSize(QSize(800, 520));
    ClearRecordedMessages();
    third->Put("SRC", TVariant(std::string("charts/pnp.xml")));
    ASSERT_FALSE(RecordedMessages().empty());
    EXPECT_EQ(RecordedMessages().back().Text, "指定したファイルは見つかりませんでした\r\ncharts/pnp.xml");
    // The count is unchanged, so the third control asked the server for nothing and took the text
    // as a file path.
    EXPECT_EQ(server.Seen(3).size(), 3u);
}

TEST_F(PnPControl, KvControlHostShowsTheChart) {
    const std::string document = Document(), png = Folder.File("pnp.png");
    std::string output;
    // The host runs as a process of its own and finds the module again through the registry folder
    // set in SetUp.
    ASSERT_EQ(RunProgram({Host, "--register", Module}, &output), 0) << output;
    ASSERT_EQ(
        RunProgram({"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>&1", Host, "KspcPnpControl.KSPCPnPChartX", "SRC=" + document,
                    "--invoke", "AlarmListSave:" + Folder.File("alarms.csv"), "--size", "800x520", "--snapshot", png},
                   &output),
        0)
        << output;
    // The alarm list written by the host holds lot 24 with rule 1, which shows that the data was
    // read and the rules were run there too.
    EXPECT_NE(DecodeText(ReadFileBytes(Folder.File("alarms.csv")), enShiftJIS).find("ロット24,1,"), std::string::npos);
    QImage image(QString::fromStdString(png));
    ASSERT_EQ(image.size(), QSize(800, 520));
    // With KV_KEEP_PNG set to a path the picture is kept there for viewing; the temporary folder
    // goes with the test.
    if (const char *keep = std::getenv("KV_KEEP_PNG"))
        image.save(keep);
    // The plot area takes the document's back colour; the markers of lots without a rule are red.
    int back = 0, red = 0;
    // Row 70 is sampled over 600 columns. Asking for more than half of them leaves room for lines
    // and markers that cross the row.
    for (int x = 90; x < 690; ++x) {
        back += image.pixel(x, 70) == qRgb(0xFF, 0xFF, 0xE0);
        for (int y = 60; y < 400; ++y)
            red += image.pixel(x, y) == qRgb(255, 0, 0);
    }
    EXPECT_GT(back, 300);
    EXPECT_GT(red, 50);
}

} // namespace
