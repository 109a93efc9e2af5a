// The alarm list control as containers see it: registered from its module, its document
// loaded through SRC (a local path; an empty one resets the list), the members with their
// guards, and the list shown by KvControlHost in a snapshot.
#include "platform/com/ClassFactory.h"
#include "platform/com/ComRegistration.h"
#include "platform/com/ControlModule.h"
#include "platform/system/MessageBox.h"
#include "platform/ui/Application.h"
#include "spc/charts/alarmlist/activex/KorSPCAlarmListX.h"
#include "testing/TempFolder.h"

#include <QApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>
#include <dlfcn.h>

namespace {

// The module is loaded into the test process with dlopen, whereas the host runs as a process of
// its own.
const std::string Module = KV_BIN_DIR "/libKspcAlarmRoll.so";
const std::string Host = KV_BIN_DIR "/KvControlHost";

// Holds the application for the whole run, because the fixtures create widgets. Google Test owns
// the object registered below and deletes it.
class TEnvironment : public ::testing::Environment {
public:
    void SetUp() override { TApplication::Ensure(); }
    void TearDown() override { TApplication::Release(); }
};
::testing::Environment *const gEnvironment = ::testing::AddGlobalTestEnvironment(new TEnvironment);

// Gives each test its own registry, settings folder, ODBC source and saved document. Control is
// filled either by the module's class factory or with a control made from the linked library.
class AlarmListControl : public testing::Test {
protected:
    void SetUp() override {
        // The registry and settings go to the temporary folder. Programs started later inherit
        // these variables, so what one KvControlHost run registers, the next one finds.
        setenv("KORVANE_REGISTRY_DIR", Folder.File("registry").c_str(), 1);
        setenv("XDG_CONFIG_HOME", Folder.File("config").c_str(), 1);
        std::string out;
        // Two alarms, with codes 3 and 4, and a colour for code 4 alone. Its background '0000FF'
        // comes out as red, since these texts hold blue first and red last; the snapshot test
        // counts on that.
        ASSERT_EQ(RunProgram({"sqlite3", Folder.File("a.db"),
                              "create table KP_Alarm_Log (E_DATE timestamp, R_DATE timestamp, E_STR text, R_STR text, "
                              "c_type text, ERROR_CODE integer, ERROR_CMT text);"
                              "insert into KP_Alarm_Log values ('2025-06-05 10:00:00', NULL, '', '', 'x', 3, 'いち'),"
                              "('2025-06-05 11:00:00', NULL, '', '', 'x', 4, 'に');"
                              "create table KP_Alarm_Color (Alarm_Code integer, Alarm_State integer, f_Color text, "
                              "b_Color text);"
                              "insert into KP_Alarm_Color values (4, 1, 'FFFFFF', '0000FF');"},
                             &out),
                  0)
            << out;
        Folder.Write("odbc.ini", "[KvAlarmRoll]\nDriver=SQLite3\nDatabase=" + Folder.File("a.db") + "\n");
        setenv("ODBCINI", Folder.File("odbc.ini").c_str(), 1);
        Todbc s = DefaultAlarmSettings();
        s.DSN = "KvAlarmRoll";
        // About ten years, so that the rows of June 2025 are listed as soon as SRC is loaded,
        // before a test sets a date.
        s.DefaultDays = 3650;
        // Index 0 is kind 1 and index 3 is kind 4. With these two offered, the selector positions
        // are 1 and 2, which is what ListIndex reads back in the tests.
        s.Ttables[0] = {true, "KP_Alarm_Log", s.Ttables[0].Condition, "KP_Alarm_Color", 1};
        s.Ttables[3] = {true, "KP_Alarm_Log", s.Ttables[3].Condition, "", 1};
        WriteAlarmListDocument(s, Folder.File("alarms.xml"));
        ClearRecordedMessages();
    }
    void TearDown() override {
        // The control goes first, and its pending events are handled while the variables and the
        // folder it was using still stand.
        Control = nullptr;
        QApplication::processEvents();
        unsetenv("ODBCINI");
        unsetenv("KORVANE_REGISTRY_DIR");
        unsetenv("XDG_CONFIG_HOME");
    }
    TVariant Get(const std::string &name) { return Control->Get(name); }
    void Put(const std::string &name, const TVariant &value) { Control->Put(name, value); }

    TTempFolder Folder;
    TAutoPtr<TAutoObject> Control;
};

TEST_F(AlarmListControl, RegistersItsClassWithoutADocumentType) {
    // RTLD_LOCAL keeps the module's symbols apart from the same classes linked into this test. The
    // handle stays open on purpose of lifetime: Control comes from the module's code and is
    // released in TearDown, which needs that code still mapped.
    void *handle = dlopen(Module.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    auto reg = reinterpret_cast<TDllRegisterServer>(dlsym(handle, "DllRegisterServer"));
    ASSERT_EQ(reg(), S_OK);
    std::string classId;
    ASSERT_TRUE(TryClassIdOfProgId("KspcAlarmRoll.KorSPCAlarmListX", classId));
    EXPECT_EQ(classId, "{C04F916B-15E0-4527-99CF-1FBC3ECD7750}");
    auto get = reinterpret_cast<TDllGetClassObject>(dlsym(handle, "DllGetClassObject"));
    TClassFactory *factory = nullptr;
    ASSERT_EQ(get(KorSPCAlarmListXClassId, &factory), S_OK);
    std::string error;
    ASSERT_EQ(factory->CreateInstance(Control, error), S_OK) << error;
    struct TId {
        const char *Name;
        int Id;
    };
    // Every member, in the module and in the library this test links.
    auto linked = MakeAuto<TKorSPCAlarmListX>();
    // Enabled has the standard id -514 and takes no number from the sequence, so
    // DrawTextBiDiModeFlagsReadingOnly at 217 is followed by InitiateAction at 218.
    for (TId id : {TId{"SetODBC", 201},
                   {"Init", 202},
                   {"LoadParams", 203},
                   {"SaveParams", 204},
                   {"ReLoad", 205},
                   {"FromDate", 206},
                   {"ToDate", 207},
                   {"SQL", 208},
                   {"ListIndex", 209},
                   {"ParamsBar", 210},
                   {"Visible", 211},
                   {"SRC", 212},
                   {"ParentBackground", 213},
                   {"DoubleBuffered", 214},
                   {"AlignDisabled", 215},
                   {"VisibleDockClientCount", 216},
                   {"DrawTextBiDiModeFlagsReadingOnly", 217},
                   {"Enabled", -514},
                   {"InitiateAction", 218},
                   {"IsRightToLeft", 219},
                   {"UseRightToLeftReading", 220},
                   {"UseRightToLeftScrollBar", 221},
                   {"SetSubComponent", 222}}) {
        EXPECT_EQ(Control->GetIDOfName(id.Name), id.Id) << id.Name;
        EXPECT_EQ(linked->GetIDOfName(id.Name), id.Id) << id.Name;
    }
}

TEST_F(AlarmListControl, MembersAndTheirGuards) {
    auto control = MakeAuto<TKorSPCAlarmListX>();
    control->SetSize(QSize(640, 445));
    // Control keeps the object as its base type for Get, Put and Call, which go by member name;
    // the local pointer still reaches the panel and its form.
    Control = control;
    TKSAlarmListForm &form = control->Panel().Form();
    Put("SRC", TVariant(Folder.File("alarms.xml")));
    // Two alarms and the empty row that closes the grid.
    EXPECT_EQ(form.Grid()->rowCount(), 3);
    EXPECT_EQ(Get("ListIndex").AsInt32(), 1);
    // Kind 4 is the second of the two kinds offered, hence 2.
    Put("ListIndex", TVariant(int32_t(4)));
    EXPECT_EQ(Get("ListIndex").AsInt32(), 2);
    // Kind 0, a kind not offered and one past the last kind leave the selection.
    for (int32_t kind : {0, 2, 5, 6}) {
        Put("ListIndex", TVariant(kind));
        EXPECT_EQ(Get("ListIndex").AsInt32(), 2) << kind;
    }
    // The condition of kind 4 contains 'p'. It must still be there after the empty text is put,
    // which shows that the guard in SetSQL dropped the put.
    EXPECT_NE(Get("SQL").AsText().find("'p'"), std::string::npos);
    Put("SQL", TVariant(std::string()));
    EXPECT_NE(Get("SQL").AsText().find("'p'"), std::string::npos);
    const double from = Get("FromDate").AsDouble();
    Put("FromDate", TVariant(0.0));
    EXPECT_DOUBLE_EQ(Get("FromDate").AsDouble(), from);
    const double to = Get("ToDate").AsDouble();
    Put("ToDate", TVariant(0.0));
    EXPECT_DOUBLE_EQ(Get("ToDate").AsDouble(), to);
    // The fraction is the part of the day: 0.25 * 24 = 6 hours and 0.4375 * 24 = 10.5 hours. The
    // period ends before the alarm of 11:00.
    Put("FromDate", TVariant(45813.25)); // 2025-06-05 06:00
    Put("ToDate", TVariant(45813.4375)); // 10:30
    EXPECT_NEAR(Get("FromDate").AsDouble(), 45813.25, 1e-6);
    EXPECT_NEAR(Get("ToDate").AsDouble(), 45813.4375, 1e-6);
    // Only the 10:00 row falls in the period.
    Put("ListIndex", TVariant(int32_t(1)));
    Control->Call("ReLoad");
    // The 10:00 alarm and the closing empty row.
    EXPECT_EQ(form.Grid()->rowCount(), 2);
    // Choosing a kind does not reload; the condition put goes to the kind chosen.
    const std::string shown = form.Grid()->item(0, 1) ? form.Grid()->item(0, 1)->text().toStdString() : "";
    Put("ListIndex", TVariant(int32_t(4)));
    EXPECT_EQ(form.Grid()->rowCount(), 2);
    EXPECT_EQ(form.Grid()->item(0, 1) ? form.Grid()->item(0, 1)->text().toStdString() : "", shown);
    // Kept so that it can be put back below; otherwise the document saved next would hold "where 1
    // = 0" for kind 4.
    const std::string kept = Get("SQL").AsText();
    Put("SQL", TVariant(std::string("where 1 = 0")));
    EXPECT_EQ(Get("SQL").AsText(), "where 1 = 0");
    // The put went to index 3, the settings of kind 4, although the grid still shows the rows of
    // kind 1.
    EXPECT_EQ(form.Settings.Ttables[3].Condition, "where 1 = 0");
    Put("SQL", TVariant(kept));
    Put("ListIndex", TVariant(int32_t(1)));

    // What SaveParams writes reads back to the same document; a missing file keeps the list.
    Control->Call("SaveParams", TVariant(Folder.File("saved.xml")));
    Control->Call("LoadParams", TVariant(Folder.File("saved.xml")));
    Control->Call("SaveParams", TVariant(Folder.File("again.xml")));
    EXPECT_EQ(Folder.Read("again.xml"), Folder.Read("saved.xml"));
    EXPECT_EQ(ReadAlarmListDocument(Folder.File("saved.xml")).Ttables[3].LogTable, "KP_Alarm_Log");
    Control->Call("LoadParams", TVariant(Folder.File("missing.xml")));
    // The message ends with the path on a line of its own, and the settings loaded before stay in
    // force.
    EXPECT_TRUE(RecordedMessages().back().Text.ends_with("\r\n" + Folder.File("missing.xml")));
    EXPECT_EQ(form.Settings.Ttables[3].LogTable, "KP_Alarm_Log");
    Put("ListIndex", TVariant(int32_t(4)));
    Put("ParamsBar", TVariant(false));
    EXPECT_FALSE(Get("ParamsBar").AsBoolean());
    Put("ParamsBar", TVariant(true));
    EXPECT_TRUE(Get("ParamsBar").AsBoolean());

    // The empty text takes the Init branch of the panel's SetSRC. The settings return to their
    // defaults, no kind is offered any more, and so the index falls to 0.
    Put("SRC", TVariant(std::string()));
    EXPECT_EQ(Get("SRC").AsText(), "");
    EXPECT_EQ(form.Settings, DefaultAlarmSettings());
    EXPECT_EQ(form.Selector()->count(), 0);
    EXPECT_EQ(Get("ListIndex").AsInt32(), 0);
}

TEST_F(AlarmListControl, KvControlHostShowsTheList) {
    const std::string png = Folder.File("list.png");
    std::string output;
    // Registration runs in a separate process. The next call finds the class by its ProgId through
    // the registry folder named in the inherited environment.
    ASSERT_EQ(RunProgram({Host, "--register", Module}, &output), 0) << output;
    // The shell takes Host as $0 and the remaining texts as "$@", so paths with spaces survive. It
    // joins the error output to the captured output, and exec makes the exit code that of the host
    // itself.
    ASSERT_EQ(RunProgram({"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>&1", Host, "KspcAlarmRoll.KorSPCAlarmListX",
                          "SRC=" + Folder.File("alarms.xml"), "--invoke", "ListIndex", "--size", "640x445",
                          "--snapshot", png},
                         &output),
              0)
        << output;
    // No kind was put, so the list stands on the first one offered.
    EXPECT_NE(output.find("ListIndex() = 1"), std::string::npos) << output;
    QImage image(QString::fromStdString(png));
    ASSERT_EQ(image.size(), QSize(640, 445));
    // The temporary folder doesn't outlast the test; set KV_KEEP_PNG to a path to keep the picture
    // for a look.
    if (const char *keep = std::getenv("KV_KEEP_PNG"))
        image.save(keep);
    // The level-4 row is painted red.
    int red = 0;
    // The band from y = 65 to 199 has 640 * 135 = 86400 pixels. Counting exact red and asking for
    // more than 1000 finds the painted row without depending on its precise position or on the
    // text drawn over it.
    for (int x = 0; x < 640; ++x)
        for (int y = 65; y < 200; ++y)
            red += image.pixel(x, y) == qRgb(255, 0, 0);
    EXPECT_GT(red, 1000);
}

} // namespace
