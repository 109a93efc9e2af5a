// The scatter control as containers see it: registered from its module, created through its
// class factory, its document loaded through SRC, the members with their guards, and the
// chart shown by KvControlHost in a snapshot.
#include "platform/com/ClassFactory.h"
#include "platform/com/ComRegistration.h"
#include "platform/com/ControlModule.h"
#include "platform/system/MessageBox.h"
#include "platform/ui/Application.h"
#include "shared/services/net/tests/LoopbackHttp.h"
#include "spc/charts/scatter/ScatterDocument.h"
#include "spc/charts/scatter/activex/KorSPCScatterChartX.h"
#include "testing/TempFolder.h"

#include <QApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>

namespace {

// Drives the control in two ways: from the built module, through its exported entry points or the
// host program, and as an instance of the class linked into the test, where the form behind it can
// be inspected. The fixture gives each test its own folder for registry, configuration and data,
// and Document() supplies the same twelve points wherever something is loaded. Members are reached
// by name through Put, Get and the call functions, and the results are compared with the form's
// settings, the recorded messages or the pixels of a snapshot.
const std::string Module = KV_BIN_DIR "/libKspcScatterControl.so";
const std::string Host = KV_BIN_DIR "/KvControlHost";

// A Qt widget cannot be built without an application object, so one is made before the first test
// and released after the last.
class TEnvironment : public ::testing::Environment {
public:
    void SetUp() override { TApplication::Ensure(); }
    void TearDown() override { TApplication::Release(); }
};
::testing::Environment *const gEnvironment = ::testing::AddGlobalTestEnvironment(new TEnvironment);

class ScatterControl : public testing::Test {
protected:
    void SetUp() override {
        // The final 1 overwrites a value already in the environment, so registration goes to this
        // test's folder whatever the caller had set.
        setenv("KORVANE_REGISTRY_DIR", Folder.File("registry").c_str(), 1);
        setenv("XDG_CONFIG_HOME", Folder.File("config").c_str(), 1);
        ClearRecordedMessages();
    }
    void TearDown() override {
        // The control goes first, while its folder and both variables still stand; the pending
        // events are then run so that they do not reach the next test.
        Control = nullptr;
        QApplication::processEvents();
        unsetenv("KORVANE_REGISTRY_DIR");
        unsetenv("XDG_CONFIG_HOME");
    }
    // Writes the CSV, then a settings document that names it, and returns the document's path.
    // With y = 2i + i % 3 the rows start (0,0), (1,3), (2,6), (3,6): close to a straight line but
    // not on it, so correlation and regression have something to work on.
    std::string Document() {
        std::string csv = "label,x,y\r\n";
        for (int i = 0; i < 12; ++i)
            csv += "S" + std::to_string(i) + "," + std::to_string(i) + "," + std::to_string(2 * i + (i % 3)) + "\r\n";
        Folder.Write("xy.csv", csv);
        TFormat f;
        f.CSVConnect = true;
        f.CSVFileName = Folder.File("xy.csv");
        f.ChartTitle = "相関";
        // The blue part is in the high byte: 0xE0FFFF shows as red FF, green FF, blue E0, the
        // colour the snapshot test counts.
        f.BackColor = 0xE0FFFF;
        WriteScatterDocument(f, Folder.File("s.xml"));
        return Folder.File("s.xml");
    }
    TVariant Get(const std::string &name) { return Control->Get(name); }
    void Put(const std::string &name, const TVariant &value) { Control->Put(name, value); }

    TTempFolder Folder;
    TAutoPtr<TAutoObject> Control;
};

TEST_F(ScatterControl, RegistersItsClassWithoutADocumentType) {
    // The handle stays open past the end of the body, because TearDown releases an object whose
    // code lives in this module. RTLD_LOCAL keeps the module's symbols apart from the same class
    // linked into the test.
    void *handle = dlopen(Module.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    auto reg = reinterpret_cast<TDllRegisterServer>(dlsym(handle, "DllRegisterServer"));
    // Must come before the lookups below, which read what the registration wrote: ProgId to class
    // id, then class id to module.
    ASSERT_EQ(reg(), S_OK);
    std::string classId, module;
    ASSERT_TRUE(TryClassIdOfProgId("KspcScatterControl.KorSPCScatterChartX", classId));
    EXPECT_EQ(classId, "{EF0051BA-CC35-4621-8306-A97EC5B38CDC}");
    ASSERT_TRUE(TryModuleOfClassId(classId, module));
    auto get = reinterpret_cast<TDllGetClassObject>(dlsym(handle, "DllGetClassObject"));
    TClassFactory *factory = nullptr;
    ASSERT_EQ(get(KorSPCScatterChartXClassId, &factory), S_OK);
    std::string error;
    ASSERT_EQ(factory->CreateInstance(Control, error), S_OK) << error;
    struct TId {
        const char *Name;
        int Id;
    };
    // Every member, type-library order.
    for (TId id : {TId{"LoadCSV", 201},
                   {"ChartParamSet", 202},
                   {"LoadParam", 203},
                   {"SaveParam", 204},
                   {"HardCopy", 205},
                   {"BitmapCopy", 206},
                   {"Init", 207},
                   {"LoadDB", 208},
                   {"NowTimeSet", 209},
                   {"SamplingTimeSet", 210},
                   {"SamplingTimeScale", 211},
                   {"SamplingTime", 212},
                   {"ButtonDrowLock", 213},
                   {"SetSrc", 214},
                   {"DecodeXML", 215},
                   {"httpserver", 216},
                   {"Visible", 217},
                   {"SRC", 218},
                   {"ParentBackground", 219},
                   {"DoubleBuffered", 220},
                   {"AlignDisabled", 221},
                   {"VisibleDockClientCount", 222},
                   {"DrawTextBiDiModeFlagsReadingOnly", 223},
                   {"Enabled", -514},
                   {"InitiateAction", 224},
                   {"IsRightToLeft", 225},
                   {"UseRightToLeftReading", 226},
                   {"UseRightToLeftScrollBar", 227},
                   {"SetSubComponent", 228},
                   {"SaveToBitmap", 229},
                   {"TitleName", 230},
                   {"LeftAxisTitle", 231},
                   {"BottomAxisTitle", 232},
                   {"LeftAxisScale", 233},
                   {"BottomAxisScale", 234},
                   {"ValueFromTo", 235},
                   {"SQL", 236},
                   {"TitleSize", 237},
                   {"GetLeftAxisScale", 238},
                   {"GetBottomAxisScale", 239},
                   {"GetCorrelationCoefficient", 240},
                   {"LeftAxisDigitEnabled", 241},
                   {"LeftAxisDigit", 242},
                   {"BottomAxisDigitEnabled", 243},
                   {"BottomAxisDigit", 244},
                   {"SoukanDigit", 245}}) {
        // A container bound early calls a member by its number, so a changed id breaks it even
        // where the name still resolves.
        EXPECT_EQ(Control->GetIDOfName(id.Name), id.Id) << id.Name;
        // The same table in the library this test links.
        EXPECT_EQ(MakeAuto<TKorSPCScatterChartX>()->GetIDOfName(id.Name), id.Id) << id.Name;
    }
}

TEST_F(ScatterControl, MembersAndTheirGuards) {
    const std::string document = Document();
    // Made from the linked class and not through the factory, since the checks need
    // Panel().Form(), which the automation interface held in Control does not offer by type.
    auto control = MakeAuto<TKorSPCScatterChartX>();
    control->SetSize(QSize(640, 480));
    // Handing the instance to the fixture lets Get and Put reach it.
    Control = control;
    TScatterChartForm &form = control->Panel().Form();
    Put("SRC", TVariant(document));
    EXPECT_EQ(form.Points.size(), 12u);
    // The argument is an out parameter: 0.0 only holds its place and the result is read back from
    // the same vector. The twelve points give about 0.994.
    std::vector<TVariant> r{TVariant(0.0)};
    Control->CallWith("GetCorrelationCoefficient", r);
    EXPECT_GT(r[0].AsDouble(), 0.99);
    // SetSRC returns on an empty text before it loads anything, so the twelve points stay.
    Put("SRC", TVariant(std::string()));
    EXPECT_EQ(form.Points.size(), 12u);

    // Zero is refused, and 14 is the size already loaded, as Document() leaves the title size at
    // its default.
    Put("TitleSize", TVariant(int32_t(0)));
    EXPECT_EQ(Get("TitleSize").AsInt32(), 14);
    Put("TitleSize", TVariant(int32_t(20)));
    EXPECT_EQ(Get("TitleSize").AsInt32(), 20);
    Put("LeftAxisDigit", TVariant(int32_t(-1)));
    EXPECT_EQ(Get("LeftAxisDigit").AsInt32(), 0);
    Put("LeftAxisDigit", TVariant(int32_t(2)));
    // The left axis is Y, so its digits end up in YDms.
    EXPECT_EQ(form.Settings.YDms, 2);
    // The size is taken from 1, the digits from 0; below that nothing changes.
    const struct {
        const char *Name;
        int Low, Taken;
    } limits[] = {{"TitleSize", 0, 1}, {"LeftAxisDigit", -1, 0}, {"BottomAxisDigit", -1, 0}, {"SoukanDigit", -1, 0}};
    for (const auto &c : limits) {
        // A known legal value goes in first, so that a refused one shows as 3. For SoukanDigit: 3
        // is taken, -1 still reads 3, then 0 reads 0.
        Put(c.Name, TVariant(int32_t(3)));
        Put(c.Name, TVariant(int32_t(c.Low)));
        EXPECT_EQ(Get(c.Name).AsInt32(), 3) << c.Name;
        Put(c.Name, TVariant(int32_t(c.Taken)));
        EXPECT_EQ(Get(c.Name).AsInt32(), c.Taken) << c.Name;
    }
    Put("LeftAxisDigit", TVariant(int32_t(2)));
    Control->Call("LeftAxisScale", TVariant(true), TVariant(50.0), TVariant(-5.0));
    // Three placeholders for the out parameters, in the order LeftAxisScale takes them: the flag,
    // the larger limit, the smaller one. Element 1 therefore comes back as 50.
    std::vector<TVariant> scale{TVariant(false), TVariant(0.0), TVariant(0.0)};
    Control->CallWith("GetLeftAxisScale", scale);
    EXPECT_TRUE(scale[0].AsBoolean());
    EXPECT_DOUBLE_EQ(scale[1].AsDouble(), 50);

    Put("ValueFromTo", TVariant(std::string("2020/01/01 00:00:00,2020/01/02 00:00:00")));
    EXPECT_EQ(Get("ValueFromTo").AsText(), "2020/01/01 00:00:00,2020/01/02 00:00:00");
    // A plain number in second place is a length in days counted from the start: 0.5 is twelve
    // hours, so the period ends at 12:00:00.
    Put("ValueFromTo", TVariant(std::string("2020/01/01 00:00:00,0.5")));
    EXPECT_EQ(Get("ValueFromTo").AsText(), "2020/01/01 00:00:00,2020/01/01 12:00:00");
    // Two readable times in the wrong order lead to a message, while text that cannot be read as a
    // time raises an exception out of Put.
    Put("ValueFromTo", TVariant(std::string("2020/01/02,2020/01/01")));
    EXPECT_EQ(RecordedMessages().back().Text, "時刻指定に誤りがあります");
    EXPECT_THROW(Put("ValueFromTo", TVariant(std::string("yesterday,x"))), std::exception);
    // An empty text is ignored; an end equal to the start is no period.
    ClearRecordedMessages();
    Put("ValueFromTo", TVariant(std::string()));
    EXPECT_TRUE(RecordedMessages().empty());
    Put("ValueFromTo", TVariant(std::string("2020/01/01 00:00:00,0")));
    ASSERT_EQ(RecordedMessages().size(), 1u);
    EXPECT_EQ(RecordedMessages().back().Caption, "エラーメッセージ");
    EXPECT_EQ(RecordedMessages().back().Flags, unsigned(MB_OK));
    // One second is already a period, the smallest step the text form can show.
    Put("ValueFromTo", TVariant(std::string("2020/01/01 00:00:00,2020/01/01 00:00:01")));
    EXPECT_EQ(Get("ValueFromTo").AsText(), "2020/01/01 00:00:00,2020/01/01 00:00:01");
    Put("SQL", TVariant(std::string()));
    EXPECT_EQ(form.Settings.DBSQL, "");

    // The statement is stored with a closing "---" behind the line break it ends in. Reading the
    // member gives an empty text, so the stored statement is checked on the form.
    Put("SQL", TVariant(std::string("select x, y from t\r\n")));
    EXPECT_EQ(form.Settings.DBSQL, "select x, y from t\r\n---");
    EXPECT_EQ(Get("SQL").AsText(), "");
}

// In a browser page SRC keeps the page's site for the process and fetches the document from the
// page's server, relative to the page; SetSrc goes through the kept site. A document the server
// lacks is said, and the chart keeps what it showed.
TEST_F(ScatterControl, SrcInABrowserPageComesFromThePagesServer) {
    const std::string document = Document();
    TLoopbackHttp server([&](const THttpSeen &seen) {
        // Replies only while the file exists, so that removing it later turns the same address
        // into a 404.
        if (seen.Path == "/app/charts/s.xml" && std::filesystem::exists(document))
            return TLoopbackHttp::Reply(200, Folder.Read("s.xml"));
        return TLoopbackHttp::Reply(404, "");
    });
    auto control = MakeAuto<TKorSPCScatterChartX>();
    control->SetSize(QSize(640, 480));
    Control = control;
    // The site has to be there before SRC, which takes InWeb from it. With the page at
    // /app/index.html, "charts/s.xml" resolves to /app/charts/s.xml.
    control->SetClientSite(std::make_shared<TFixedClientSite>(server.Base() + "/app/index.html"));
    // Put before SRC, because the panel copies the address to the form when a document is loaded.
    Put("httpserver", TVariant(std::string("plant:8080")));
    Put("SRC", TVariant(std::string("charts/s.xml")));
    TScatterChartForm &form = control->Panel().Form();
    EXPECT_EQ(Get("SRC").AsText(), "charts/s.xml");
    EXPECT_TRUE(form.InWeb);
    EXPECT_EQ(form.WebServerAddress, "plant:8080");
    EXPECT_EQ(form.Settings.ChartTitle, "相関");
    EXPECT_EQ(server.Seen(1).at(0).Path, "/app/charts/s.xml");

    std::filesystem::remove(document);
    ClearRecordedMessages();
    Control->Call("SetSrc", TVariant(std::string("charts/s.xml")));
    // The second request proves that SetSrc asked the server again instead of using the copy
    // fetched first.
    EXPECT_EQ(server.Seen(2).size(), 2u);
    ASSERT_FALSE(RecordedMessages().empty());
    // Said with the address it came from, not the temporary file it passed through.
    EXPECT_EQ(RecordedMessages().back().Text,
              "定義ファイルの読み込みに失敗しました\r\n" + server.Base() + "/app/charts/s.xml");
    EXPECT_EQ(form.Settings.ChartTitle, "相関");
}

TEST_F(ScatterControl, KvControlHostShowsTheChart) {
    const std::string document = Document(), png = Folder.File("scatter.png");
    std::string output;
    // Registration and use run in separate processes, so the second one can find the class by its
    // ProgId only through what the first one left in the registry.
    ASSERT_EQ(RunProgram({Host, "--register", Module}, &output), 0) << output;
    // The shell joins the error stream to the output, so a failure prints both. Host arrives as $0
    // and the rest as $@, and exec makes the exit code the host's own.
    ASSERT_EQ(RunProgram({"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>&1", Host, "KspcScatterControl.KorSPCScatterChartX",
                          "SRC=" + document, "--invoke", "TitleName:相関図", "--size", "640x480", "--snapshot", png},
                         &output),
              0)
        << output;
    QImage image(QString::fromStdString(png));
    ASSERT_EQ(image.size(), QSize(640, 480));
    if (const char *keep = std::getenv("KV_KEEP_PNG"))
        image.save(keep);
    // Only exact colours count, so pixels blended at an edge are left out. The limits below are
    // loose lower bounds: 10000 is under 4 % of the 640 x 440 = 281600 pixels looked at.
    int back = 0, red = 0, green = 0;
    for (int x = 0; x < 640; ++x)
        for (int y = 0; y < 440; ++y) {
            const QRgb p = image.pixel(x, y);
            back += p == qRgb(0xFF, 0xFF, 0xE0);
            red += p == qRgb(255, 0, 0);
            green += p == qRgb(0, 0x80, 0);
        }
    EXPECT_GT(back, 10000);
    EXPECT_GT(red, 12 * 20); // twelve markers
    EXPECT_GT(green, 100);   // the regression line
}

} // namespace
