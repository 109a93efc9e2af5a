// The schedule monitor and the hosting form over an archive, with the scheduler service
// stand-in receiving what the operator does.
#include "GateTestSupport.h"
#include "outside/schedulerservice/SchedulerService.h"
#include "platform/net/TcpServer.h"
#include "platform/registry/Registry.h"
#include "platform/system/CodePage.h"
#include "platform/system/DateTime.h"
#include "platform/system/MessageBox.h"
#include "platform/ui/DialogDriver.h"
#include "platform/ui/Snapshot.h"
#include "platform/ui/StdCtrls.h"
#include "schedule/scheduler/archive/SciZipFile.h"
#include "schedule/scheduler/forms/AssignForms.h"
#include "schedule/scheduler/forms/CalendarGrid.h"
#include "schedule/scheduler/forms/HostingForm.h"
#include "schedule/scheduler/forms/MonitorForm.h"
#include "schedule/scheduler/forms/ScheduleEditors.h"
#include "schedule/scheduler/forms/SmallDialogs.h"
#include "schedule/scheduler/forms/TimeBarGrid.h"
#include "testing/TempFolder.h"

#include <QCoreApplication>
#include <QDate>
#include <QHeaderView>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <mutex>
#include <unistd.h>

using namespace scheduler;

namespace {

// Lowest byte first, whatever the machine's own order: 11 becomes 0B 00 00 00. The tests use it to
// spell out expected packets byte by byte.
std::string Le32(std::uint32_t v) {
    return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF), static_cast<char>((v >> 16) & 0xFF),
            static_cast<char>(v >> 24)};
}

// Builds a schedule with three groups in different states: G1 has the expressions 0 and 2, G2 has
// none, G3 has 1 and a value too large to count. Only G1 has times, 07:00 to 18:00 in all eight W
// blocks. The extra lines go last in the settings, and a later line for the same key wins, which
// the corner-cell test relies on when it repeats BTag3.
std::string Archive(const std::string &basicExtra = {}) {
    std::string basic = "BName|工場\r\nBTag3|1\r\nStateColor1|自動|0xFFFFFF|0x00A000\r\nStateColor2|手動|0xFFFFFF|"
                        "0x0000FF\r\nStateColor3|運転|0xFFFFFF|0x00A000\r\nStateColor4|停止|0xFFFFFF|0x0000FF\r\n" +
                        basicExtra;
    return WriteArchive({{"Basic.txt", Utf8ToAnsi(basic)},
                         {"SCHEDULE.TXT", "G|G1\r\nP0|\r\nW0\r\nT|0|07:00|18:00\r\nW1\r\nT|0|07:00|18:00\r\nW2\r\nT|0|"
                                          "07:00|18:00\r\nW3\r\nT|0|07:00|18:00\r\nW4\r\nT|0|07:00|18:00\r\nW5\r\nT|0|"
                                          "07:00|18:00\r\nW6\r\nT|0|07:00|18:00\r\nW7\r\nT|0|07:00|18:00\r\n"},
                         {"GROUPEX.TXT", Utf8ToAnsi("G1\tx\t0\t2\t\t\t\t\t第一\r\nG2\tx\t\t\t\t\t\t\t第二\r\n"
                                                    "G3\tx\t1\t1e250\t\t\t\t\t第三\r\n")}});
}

// Each test gets its own folder with a registry and a document store, and a service running over
// that store. Forms find the service through DefaultHost in the registry; what they send ends up
// as files under docs/requests, where Kept reads it back. A test can thus follow an operator's
// action from the form to the exact bytes received.
class Monitor : public testing::Test {
protected:
    void SetUp() override {
        // Answers another test queued for dialogs that never came are not this test's.
        TDialogDriver::Clear();
        ClearRecordedMessages();
        // This must come before the registry is opened below, as it sends the reads and writes of
        // the test and the forms to the temporary folder.
        setenv("KORVANE_REGISTRY_DIR", Temp.File("registry").c_str(), 1);
        std::filesystem::create_directories(Temp.File("docs"));
        Temp.Write("docs/PLANT.KVSC2", Archive());
        // Port 0 lets the system pick a free port. The service therefore has to be listening
        // before its port can be written to the registry.
        ASSERT_TRUE(Service.Start("127.0.0.1", 0));
        TRegistry registry(THive::HKCU);
        ASSERT_TRUE(registry.OpenKey("\\Software\\Ryx\\Korvane\\Scheduler\\Client", true));
        registry.WriteString("DefaultHost", "127.0.0.1:" + std::to_string(Service.Port()));
    }
    void TearDown() override {
        Service.Stop();
        unsetenv("KORVANE_REGISTRY_DIR");
    }
    // Returns the contents of the received packets, ordered by file name, because a directory
    // listing comes in no fixed order. The tests rely on that order being the order of sending. A
    // folder that does not exist means that nothing was received and gives an empty list.
    std::vector<std::string> Kept() {
        std::vector<std::string> names, packets;
        if (!std::filesystem::exists(Temp.File("docs/requests")))
            return packets;
        for (const auto &item : std::filesystem::directory_iterator(Temp.File("docs/requests")))
            names.push_back(item.path().filename().string());
        std::sort(names.begin(), names.end());
        for (const std::string &name : names)
            packets.push_back(Temp.Read("docs/requests/" + name));
        return packets;
    }
    // The form takes the document from the bytes handed over, not from the service's folder. The
    // file and terminal names matter for the commands it sends later, since both are written into
    // each packet.
    void Load(TFromSche1 &form, const std::string &archive) {
        form.ScheduleFileName = "PLANT.KVSC2";
        form.TerminalName = "T1";
        form.LoadSchedule(&archive);
    }
    // Temp has to stay declared before Service: the service's folder is made from it, and members
    // are destroyed in reverse order, so the service goes before its folder does.
    TTempFolder Temp;
    schedulerservice::TSchedulerService Service{Temp.File("docs")};
};

} // namespace

TEST_F(Monitor, GroupStatesFromTheirExpressions) {
    TFromSche1 form;
    Load(form, Archive());
    ASSERT_EQ(form.GroupStates.size(), 3u);
    // A state is 0 for the value 0, 1 for another valid value and -1 for none. G1 has 0 and 2,
    // giving 0 and 1; G2 has empty expressions, giving -1 twice.
    EXPECT_EQ(form.GroupStates[0].ManualState, 0);
    EXPECT_EQ(form.GroupStates[0].RunState, 1);
    EXPECT_EQ(form.GroupStates[1].ManualState, -1);
    EXPECT_EQ(form.GroupStates[1].RunState, -1);
    EXPECT_EQ(form.GroupStates[2].ManualState, 1);
    EXPECT_EQ(form.GroupStates[2].RunState, -1); // a value above 1e200 is no value
    ASSERT_EQ(form.DayRows.size(), 3u);
    EXPECT_EQ(form.DayRows[0].Name, "G1");
    ASSERT_TRUE(form.DayRows[0].Items);
    // 7 * 60 = 420, from G1's 07:00.
    EXPECT_EQ((*form.DayRows[0].Items)[0].StartMinute, 420);

    form.resize(1100, 400);
    std::string png = Temp.File("monitor.png");
    RenderWidgetToPng(&form, png);
    // The grid has a 32 pixel heading and rows of 60 pixels. The samples lie six pixels above the
    // lower edge of a row, at y = 86 for G1 and 146 for G2, inside the badge.
    QImage image(QString::fromStdString(png));
    // The auto badge of G1 is green, the "---" badge of G2 red.
    EXPECT_EQ(image.pixelColor(10, 32 + 60 - 6), QColor(0, 0xA0, 0));
    EXPECT_EQ(image.pixelColor(10, 32 + 120 - 6), QColor(255, 0, 0));

    // A value of at most 1e200 is a value, whatever its sign.
    Load(form, WriteArchive({{"GROUPEX.TXT", "G1\tx\t1e200\t-1e201\t\t\t\t\tHall\r\n"}}));
    ASSERT_EQ(form.GroupStates.size(), 1u);
    // The limit itself still counts here, so 1e200 gives 1, and a large negative value is valid
    // and not 0, so it gives 1 as well. The corner cell in the next test draws the line
    // differently at 1e200.
    EXPECT_EQ(form.GroupStates[0].ManualState, 1);
    EXPECT_EQ(form.GroupStates[0].RunState, 1);
}

// The corner above the group names says "火災" while the fire expression has a valid value
// other than 0 ("停止" and "停電" likewise); a value above the valid range says nothing.
TEST_F(Monitor, TheCornerCellShowsTheFireStateOnlyForAValidValue) {
    // Filled in by picture and read by changed, so a picture has to be taken before two can be
    // compared. The form is the same size each time, which keeps the rectangle good for all the
    // images.
    QRect corner;
    auto picture = [&](const std::string &fire) {
        TFromSche1 form;
        Load(form, Archive("DispGTitleColor|0xFFFFFF\r\n" + fire + "\r\n"));
        form.resize(1100, 400);
        const std::string png = Temp.File("corner.png");
        RenderWidgetToPng(&form, png);
        // Three pixels are cut from each side to leave out the cell's border, and the rest is
        // moved from grid to form coordinates because the image shows the whole form.
        corner = form.Grid->CellRect(0, 0).adjusted(3, 3, -3, -3).translated(form.Grid->mapTo(&form, QPoint(0, 0)));
        return QImage(QString::fromStdString(png));
    };
    // Counts the differing pixels inside the corner only. Drawn text changes more than 20 of them,
    // while two pictures without text must agree exactly and give 0.
    auto changed = [&](const QImage &a, const QImage &b) {
        int count = 0;
        for (int x = corner.left(); x <= corner.right(); ++x)
            for (int y = corner.top(); y <= corner.bottom(); ++y)
                count += a.pixelColor(x, y) != b.pixelColor(x, y);
        return count;
    };
    // The reference picture has a valid fire value of 0, so its corner shows no text.
    const QImage none = picture("BTag3|0");
    EXPECT_GT(changed(picture("BTag3|1"), none), 20);
    EXPECT_GT(changed(picture("BTag3|1e199"), none), 20);
    EXPECT_EQ(changed(picture("BTag3|1e250"), none), 0);
    EXPECT_EQ(changed(picture("BTag3|1e200"), none), 0); // the corner wants a value below 1e200
    // The stop and power-failure rows beside it say theirs.
    EXPECT_GT(changed(picture("BTag3|0\r\nBTag2|1"), none), 20);
    // BTag3 is kept at 0 in these two pictures, so the text that appears cannot be the fire state.
    EXPECT_GT(changed(picture("BTag3|0\r\nBTag4|1"), none), 20);
}

// Past midnight, on the monitor's clock, the calendar selects the new day and the grid shows its
// schedule, not the last day's: Monday 2024-01-15 runs G1 from 07:00, Tuesday from 09:00.
TEST_F(Monitor, MidnightMovesTheShownDayOn) {
    const double monday = EncodeDate(2024, 1, 15);
    // Dates are day numbers with the time as a fraction: 23.99 / 24 is 23:59:24. The form's clock
    // holds a reference to this variable, so assigning to it later moves the form's time.
    double now = monday + 23.99 / 24;
    TFromSche1 form;
    form.Clock = [&now] { return now; };
    // Set before the load, so that the load picks Monday's row and not that of the day the test
    // runs on.
    form.CurrentDate = monday;
    Load(form, WriteArchive({{"SCHEDULE.TXT", "G|G1\r\nP0|\r\nW1\r\nT|0|07:00|18:00\r\nW2\r\nT|0|09:00|17:00\r\n"},
                             {"GROUPEX.TXT", "G1\tx\t\t\t\t\t\t\tHall\r\n"}}));
    ASSERT_EQ(form.DayRows.size(), 1u);
    ASSERT_TRUE(form.DayRows[0].Items);
    EXPECT_EQ((*form.DayRows[0].Items)[0].StartMinute, 420);
    // A tick before midnight must change nothing; this rules out that the timer moves the day on
    // at each call.
    form.Timer2Timer();
    EXPECT_EQ((*form.DayRows[0].Items)[0].StartMinute, 420);
    // Half a second into Tuesday, as a day has 86400 seconds.
    now = monday + 1 + 0.5 / 86400;
    form.Timer2Timer();
    EXPECT_EQ(form.CurrentDate, monday + 1);
    // "+2" now names Thursday the 18th, "+6" Monday the 22nd.
    const QLocale locale;
    EXPECT_EQ(form.btnD[0]->Caption(), locale.toString(QDate(2024, 1, 18), "ddd").toStdString() + "\r\n18");
    EXPECT_EQ(form.btnD[4]->Caption(), locale.toString(QDate(2024, 1, 22), "ddd").toStdString() + "\r\n22");
    EXPECT_EQ(form.ViewCalendar->CellDate(form.ViewCalendar->Col(), form.ViewCalendar->Row()), monday + 1);
    ASSERT_TRUE(form.DayRows[0].Items);
    // 9 * 60 = 540, Tuesday's start.
    EXPECT_EQ((*form.DayRows[0].Items)[0].StartMinute, 540);
}

TEST_F(Monitor, DamagedDocumentLeavesTheShownSchedule) {
    TFromSche1 form;
    Load(form, Archive());
    // A zip archive keeps its directory at the end, so the first 60 bytes alone cannot be opened.
    // The load must throw before it replaces anything, which the old group count and name then
    // show.
    std::string damaged = Archive().substr(0, 60);
    EXPECT_THROW(form.LoadSchedule(&damaged), EZipFileError);
    EXPECT_EQ(form.GroupStates.size(), 3u);
    EXPECT_EQ(form.ScheduleData->Basic.EdName, "工場");
}

TEST_F(Monitor, AdminLoginEnablesTheEditorsAndTheGroupMenuSendsCommands) {
    TFromSche1 form;
    Load(form, Archive("BPwd|12\r\n"));
    form.resize(1100, 400);
    EXPECT_EQ(form.ShowGroupMenu(200, 32 + 30, false), nullptr); // not logged in
    // setChecked does not run the click handler, so the test calls it. The handler reads the
    // button's new state as a login or logout request and unchecks the button again when the
    // password in Edit1 does not match.
    form.SpeedButton1->setChecked(true);
    form.SpeedButton1Click();
    EXPECT_FALSE(form.SpeedButton1->isChecked()); // wrong password
    // "C" clears the field; the keypad types into it; a press on the form activates the control.
    form.Edit1->SetText("9");
    form.BitBtn1->click();
    EXPECT_EQ(form.Edit1->Text(), "");
    TDialogDriver::Expect<TFormPasswd>([](TFormPasswd &d) {
        for (const char *key : {"1", "2", "ENTER"})
            TDialogDriver::Click(d, key);
    });
    form.LbButton1->click();
    EXPECT_EQ(form.Edit1->Text(), "12");
    int activated = 0;
    // The callback refers to a local counter declared after the form, which is therefore gone
    // before the form is. It is taken off again below once the press has been counted.
    form.OnActivateControl = [&] { ++activated; };
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(&form, &press);
    EXPECT_EQ(activated, 1);
    form.OnActivateControl = nullptr;
    form.Edit1->SetText("12");
    form.SpeedButton1->setChecked(true);
    form.SpeedButton1Click();
    ASSERT_TRUE(form.SpeedButton1->isChecked());
    EXPECT_TRUE(form.Button1->isEnabled());
    EXPECT_TRUE(form.btnToday->isEnabled());
    EXPECT_FALSE(form.btnD[0]->isEnabled()); // two individual days
    EXPECT_FALSE(form.Button5->isEnabled()); // no assignment page

    // Row 0 is the heading, so row 1 is G1 and row 3 is G3. The menu commands act on the selected
    // row, and the points passed to ShowGroupMenu lie in the middle of that row.
    form.Grid->SetRow(1);
    QMenu *menu = form.ShowGroupMenu(200, 32 + 30, false);
    ASSERT_NE(menu, nullptr);
    QList<QAction *> actions = menu->actions();
    ASSERT_EQ(actions.size(), 4);
    EXPECT_EQ(actions[0]->text(), "G1");
    QMenu *manual = actions[2]->menu();
    ASSERT_NE(manual, nullptr);
    // Starting by hand is offered only in manual state. G1 is automatic (0), so the entry is
    // disabled; G3 is manual (1), so its pattern entry below can be triggered.
    EXPECT_FALSE(manual->actions()[0]->isEnabled()); // automatic: no manual start
    form.Grid->SetRow(3);
    menu = form.ShowGroupMenu(200, 32 + 150, false);
    ASSERT_NE(menu, nullptr);
    QAction *pattern3 = menu->actions()[2]->menu()->actions()[4];
    ASSERT_TRUE(pattern3->isEnabled());
    EXPECT_EQ(pattern3->text(), "パターン3");
    pattern3->trigger();
    form.ManAuto(0);
    std::vector<std::string> kept = Kept();
    ASSERT_EQ(kept.size(), 2u);
    // The first number is the length of the whole packet with its own four bytes: 4 + 10 + 6 + 15
    // + 6 + 4 = 45. Each text is preceded by its length, so "MANUAL" takes 10 bytes. The last
    // number is 4 for pattern 3, one more than the pattern's own number.
    EXPECT_EQ(kept[0], Le32(4 + 10 + 6 + 15 + 6 + 4) + Le32(6) + "MANUAL" + Le32(2) + "T1" + Le32(11) + "PLANT.KVSC2" +
                           Le32(2) + "G3" + Le32(4));
    // The command name starts at byte 8, after the packet length and the name's length. The last
    // ten bytes are the group, 4 + 2, and the number 0 that asks for automatic.
    EXPECT_EQ(kept[1].substr(8, 7), "MANAUTO");
    EXPECT_EQ(kept[1].substr(kept[1].size() - 10), Le32(2) + "G3" + Le32(0));

    form.SpeedButton1->setChecked(false);
    form.SpeedButton1Click();
    EXPECT_FALSE(form.Button1->isEnabled());
}

// The rename dialog starts from the group's display name and sends what the operator typed; a
// schedule whose first group line has no display-name field offers no rename, and a service that
// cannot be reached is said.
TEST_F(Monitor, GroupRenameSendsTheNewNameAndAnUnreachableServiceIsSaid) {
    TFromSche1 form;
    Load(form, Archive());
    form.resize(1100, 400);
    form.SpeedButton1->setChecked(true);
    form.SpeedButton1Click();
    form.Grid->SetRow(1);
    QMenu *menu = form.ShowGroupMenu(200, 32 + 30, false);
    ASSERT_NE(menu, nullptr);
    // The rename entry is the last of the four in the group menu, after the manual submenu.
    QAction *rename = menu->actions()[3];
    EXPECT_EQ(rename->text(), "グループ名変更");
    ASSERT_TRUE(rename->isEnabled());
    std::string caption, shown;
    // The handler is queued before the trigger because the trigger does not return until the
    // dialog is closed.
    TDialogDriver::Expect<TGNForm>([&](TGNForm &d) {
        caption = d.windowTitle().toStdString();
        shown = d.Edit1->Text();
        d.Edit1->SetText("Hall");
        TDialogDriver::Click(d, "OK");
    });
    rename->trigger();
    EXPECT_EQ(caption, "G1");
    EXPECT_EQ(shown, "第一");
    std::vector<std::string> kept = Kept();
    ASSERT_EQ(kept.size(), 1u);
    // The new name goes out with its length, 4 + 4 bytes, followed by a zero number. The sum is 56
    // and again includes the packet length itself.
    EXPECT_EQ(kept[0], Le32(4 + 13 + 6 + 15 + 6 + 8 + 4) + Le32(9) + "GROUPNAME" + Le32(2) + "T1" + Le32(11) +
                           "PLANT.KVSC2" + Le32(2) + "G1" + Le32(4) + "Hall" + Le32(0));

    // The first line stops after four fields while the second has a display name. The selected
    // group is G1, and the packet count staying at 1 shows that nothing was sent either.
    Load(form, WriteArchive({{"GROUPEX.TXT", "G1\tx\t0\t2\r\nG2\tx\t\t\t\t\t\t\tHall\r\n"}}));
    form.Grid->SetRow(1);
    TDialogDriver::Clear();
    form.RenameGroup();
    EXPECT_TRUE(TDialogDriver::Log().empty()); // no dialog
    EXPECT_EQ(Kept().size(), 1u);

    Service.Stop();
    ClearRecordedMessages();
    // The error box is modal too, so its answer has to wait in the queue before ManAuto is called.
    // The text names the host without its port.
    TDialogDriver::AnswerMessage(IDOK);
    form.ManAuto(1);
    std::vector<TRecordedMessage> messages = RecordedMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].Text, "Can not connect to 127.0.0.1");
    TDialogDriver::Clear();
}

TEST_F(Monitor, SavingADayGoesToTheServiceAndComesBack) {
    TFormSche10 host;
    host.resize(1100, 500);
    host.Monitor->ScheduleFileName = "PLANT.KVSC2";
    host.Monitor->TerminalName = "T1";
    std::string archive = Archive();
    host.AttachSchedule(&archive);
    host.OpenDay(Date());
    ASSERT_EQ(host.Page(), TFormSche10::pgDay);
    ASSERT_EQ(host.DayForm->DayRows.size(), 3u);
    // Gives G2, which had no times, one entry of kind 3 at minute 600. It is written as
    // "T|3|10:00" without an end, while G3 stays without entries and does not appear in the text
    // at all.
    host.DayForm->DayRows[1].Items = TScheList{{0, 3, 600, 0, {}}};
    ASSERT_TRUE(host.Save());
    EXPECT_EQ(host.Page(), TFormSche10::pgMonitor);
    std::vector<std::string> kept = Kept();
    ASSERT_EQ(kept.size(), 1u);
    std::string text = "G|G1\r\nT|0|07:00|18:00\r\nG|G2\r\nT|3|10:00\r\n";
    int day = static_cast<int>(Date());
    // After the file name come the day as a whole day number, the length of the text and the text.
    // The line endings are part of that length.
    EXPECT_EQ(kept[0], Le32(4 + 12 + 6 + 15 + 4 + 4 + static_cast<int>(text.size())) + Le32(8) + "SCHEDULE" + Le32(2) +
                           "T1" + Le32(11) + "PLANT.KVSC2" + Le32(day) + Le32(text.size()) + text);

    // The service has put the day into its own copy of the document. Loading that copy closes the
    // circle: the entry typed in the editor is now read back from the file.
    std::string stored = Temp.Read("docs/PLANT.KVSC2");
    host.AttachSchedule(&stored);
    ASSERT_TRUE(host.Monitor->DayRows[1].Items);
    EXPECT_EQ((*host.Monitor->DayRows[1].Items)[0].Kind, 3);

    host.OpenMaster();
    EXPECT_EQ(host.Page(), TFormSche10::pgMaster);
    EXPECT_EQ(host.MasterForm->ListBox1->Items(), (std::vector<std::string>{"G1 - 第一", "G2 - 第二", "G3 - 第三"}));
    ASSERT_TRUE(host.Save());
    host.OpenCalendar();
    EXPECT_TRUE(host.CalendarShown());
    ASSERT_TRUE(host.Save());
    // The list grows with each save, so the day's packet is still first, followed by the master
    // and the calendar. The calendar is asked about through CalendarShown, not through the page.
    kept = Kept();
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept[1].substr(8, 6), "MASTER");
    EXPECT_EQ(kept[2].substr(8, 3), "CAL");
    EXPECT_FALSE(host.CalendarShown());
}

// In a browser page a save goes to the web server's relay, which answers 204 when the service
// took it: the save is posted once, and a web server that refuses it or closes without saying
// whether it was delivered keeps the editor open with the reason said.
TEST_F(Monitor, WebSavesArePostedOnceAndARefusalIsSaid) {
    struct TCase {
        const char *Response; // null: closed without a response
        bool Saved;
        const char *Reason;
    } cases[] = {{"HTTP/1.0 204 No Content\r\n\r\n", true, ""},
                 {nullptr, false, "closed the connection without saying whether the command was delivered"},
                 {"HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\n\r\n", false,
                  "did not deliver the command (status 404)"}};
    for (const TCase &c : cases) {
        std::mutex lock;
        std::string received;
        int requests = 0;
        TTcpServer web;
        // Plays the relay. A request may arrive in several pieces, so the data is collected until
        // the head, its blank line and a whole packet are there; only then is it counted and
        // answered. The mutex guards the buffer and the counter.
        web.OnRead = [&](TTcpServer::TClientId id, const char *data, size_t size) {
            std::lock_guard<std::mutex> hold(lock);
            received.append(data, size);
            std::size_t head = received.find("\r\n\r\n");
            // The first 4 is the blank line that ends the head, the second the packet's length
            // field. Reading the length before both have arrived would take bytes that are not
            // there.
            if (head == std::string::npos || received.size() < head + 4 + 4)
                return;
            std::uint32_t length;
            // Copied and not read through a cast pointer, since the body can start at an address
            // not aligned for a 32-bit number. The length includes its own four bytes, so the
            // packet ends at head + 4 + length.
            std::memcpy(&length, received.data() + head + 4, 4);
            if (received.size() < head + 4 + length)
                return;
            ++requests;
            // Emptying the buffer lets a second post be collected and counted as well, which is
            // how a save sent twice would show up as 2.
            received.clear();
            if (c.Response) {
                web.Send(id, c.Response);
                // Closing only after sending lets the response reach the form. The other branch
                // closes straight away, leaving the form without any status line.
                web.CloseAfterSend(id);
            } else {
                web.Close(id);
            }
        };
        ASSERT_TRUE(web.Listen("127.0.0.1", 0));
        web.Start();
        const std::string server = "127.0.0.1:" + std::to_string(web.Port());
        TFormSche10 host;
        host.Monitor->WebMode = true;
        host.Monitor->Server = "http://" + server + "/";
        host.Monitor->ScheduleFileName = "PLANT.KVSC2";
        host.Monitor->TerminalName = "T1";
        std::string archive = Archive();
        host.AttachSchedule(&archive);
        host.OpenMaster();
        ClearRecordedMessages();
        TDialogDriver::AnswerMessage(IDOK);
        EXPECT_EQ(host.Save(), c.Saved);
        // A save that succeeds goes back to the monitor, while one that fails stays on the master
        // page with the edits still in it.
        EXPECT_EQ(host.Page(), c.Saved ? TFormSche10::pgMonitor : TFormSche10::pgMaster);
        web.Stop();
        EXPECT_EQ(requests, 1);
        if (!c.Saved) {
            std::vector<TRecordedMessage> messages = RecordedMessages();
            ASSERT_FALSE(messages.empty());
            EXPECT_EQ(messages.back().Text, "The web server " + server + " " + c.Reason);
        }
        // A successful save shows no error box, so its queued answer is still there and must not
        // reach the next case.
        TDialogDriver::Clear();
    }
}

TEST_F(Monitor, EquipmentAssignmentIsSavedAsTheEquipmentText) {
    // The fourth field of an E line is the assigned group. It is empty for Pump and G1 for Fan, so
    // only Pump is listed as free to assign.
    std::string archive = WriteArchive({{"GROUPEX.TXT", "G1\tx\ty\t\t\t\t\t\tHall\r\n"},
                                        {"EQUIP.TXT", "E\tPump\tp\t\r\nA\tON\tstart\r\nE\tFan\tf\tG1\r\n"}});
    Temp.Write("docs/PLANT.KVSC2", archive);
    TFormSche10 host;
    host.Monitor->ScheduleFileName = "PLANT.KVSC2";
    host.Monitor->TerminalName = "T1";
    host.AttachSchedule(&archive);
    ASSERT_TRUE(host.Monitor->OnAssign);
    host.Monitor->OnAssign();
    ASSERT_EQ(host.Page(), TFormSche10::pgAssign);
    TFormAssign &assign = *host.AssignForm;
    EXPECT_EQ(assign.SelectedGroup(), "G1");
    ASSERT_EQ(assign.ELAssignView->topLevelItemCount(), 1);
    // AssignSelected gives the selected equipment to the group chosen in the form, here G1. Pump
    // then joins Fan in the group's list, which makes two.
    assign.ELAssignView->topLevelItem(0)->setSelected(true);
    assign.AssignSelected();
    EXPECT_EQ(assign.ELEquipView->topLevelItemCount(), 2);
    ASSERT_TRUE(host.Save());
    std::vector<std::string> kept = Kept();
    ASSERT_EQ(kept.size(), 1u);
    // Only Pump's group field changes. The A line below it belongs to no assignment but has to be
    // written back as it was, because the text replaces the whole list.
    std::string text = "E\tPump\tp\tG1\r\nA\tON\tstart\r\nE\tFan\tf\tG1\r\n";
    EXPECT_EQ(kept[0].substr(kept[0].size() - text.size()), text);
    EXPECT_EQ(kept[0].substr(8, 9), "SC_ASSIGN");
}

TEST_F(Monitor, ControlGroupAssignmentChecksItsCodes) {
    TDialogDriver::Clear();
    // A group limit in the settings sizes the table; groups the schedule has beyond it stay in
    // it, since saving rewrites the lists from the table.
    for (const auto &[limit, rows] : {std::pair{5, 5u}, std::pair{2, 3u}}) {
        std::string limited =
            WriteArchive({{"Basic.txt", "DousaMode|Server\r\nGroupExt|" + std::to_string(limit) + "\r\n"},
                          {"SCHEGROUP.TXT", "G1\tA\r\nG2\tB\r\nG3\tC\r\n"}});
        TFormSche10 small;
        small.Monitor->ScheduleFileName = "PLANT.KVSC2";
        small.AttachSchedule(&limited);
        small.OpenAssignment();
        // With a limit of 5 the three groups are filled up to 5 rows; with a limit of 2 the table
        // still has 3, so G3 is not lost when the lists are written.
        ASSERT_EQ(small.AssignPForm->Table.Rows.size(), rows) << limit;
        EXPECT_EQ(small.AssignPForm->Table.Rows[2].Code, "G3") << limit;
    }
    std::string archive = WriteArchive({{"Basic.txt", "DousaMode|Server\r\n"},
                                        {"SCHEGROUP.TXT", "G1\tHall\tr\r\n"},
                                        {"GROUP_POINT.TXT", "G1\tC1\r\n"}});
    TFormSche10 host;
    host.Monitor->ScheduleFileName = "PLANT.KVSC2";
    host.AttachSchedule(&archive);
    host.OpenAssignment();
    ASSERT_EQ(host.Page(), TFormSche10::pgAssignP);
    // Without a limit in the settings the table has 1000 rows. Column 1 holds the group's code,
    // column 2 its display name, and the first point is in column 5.
    EXPECT_EQ(host.AssignPForm->Table.Rows.size(), 1000u);
    EXPECT_EQ(host.AssignPForm->MOStringGrid1->item(0, 5)->text(), "C1");
    // The leading blank is not enough to make it another code: the comparison treats it as G1
    // again. The save is refused and the second appearance, row 1, is selected.
    host.AssignPForm->MOStringGrid1->item(1, 1)->setText(" G1");
    EXPECT_FALSE(host.Save()); // the same code twice
    EXPECT_EQ(host.AssignPForm->MOStringGrid1->currentRow(), 1);
    host.AssignPForm->MOStringGrid1->item(1, 1)->setText("G2");
    TDialogDriver::AnswerMessage(IDOK);
    ASSERT_TRUE(host.Save());
    std::vector<std::string> kept = Kept();
    ASSERT_EQ(kept.size(), 1u);
    // Both lists are sent, each after its length in bytes: 11 + 6 = 17 for the groups and 7 for
    // the points. The 998 rows without a code are left out, and G2 without points has no line in
    // the second list.
    std::string stream = Le32(17) + "G1\tHall\tr\r\nG2\t\t\r\n" + Le32(7) + "G1\tC1\r\n";
    EXPECT_EQ(kept[0].substr(kept[0].size() - stream.size()), stream);
}

// A row of the control-group grid dragged by its header to another place is saved there; a
// new load shows the rows in their own order again.
TEST(AssignGroups, ARowMovedInTheGridIsSavedInItsNewPlace) {
    TDialogDriver::Clear();
    TFormAssignP form;
    form.RowCount = 4;
    form.resize(870, 640);
    // The header has to be laid out on a shown form before its row positions can be used for the
    // drag.
    form.show();
    const std::vector<std::string> groups = {"G1\tHall\tr", "G2\tYard\t", "G3\tRoof\tx"}, points = {"G3\tC3"};
    form.LoadGroups(groups, points);
    QHeaderView *header = form.MOStringGrid1->verticalHeader();
    QWidget *handle = header->viewport();
    // A point halfway across the row header and 12 pixels below the upper edge of the row,
    // computed from where the row is shown at that moment.
    const auto at = [&](int row) { return QPoint(header->width() / 2, header->sectionViewportPosition(row) + 12); };
    const auto send = [&](QEvent::Type type, QPoint point, Qt::MouseButtons buttons) {
        QMouseEvent e(type, point, handle->mapToGlobal(point), Qt::LeftButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(handle, &e);
    };
    // G3 dragged above G1.
    send(QEvent::MouseButtonPress, at(2), Qt::LeftButton);
    // The drag goes up in steps of 4 pixels, since a header starts moving a row only after the
    // mouse has travelled some distance. It ends 12 - 8 = 4 pixels below the upper edge of the
    // first row, in its upper half, so that G3 lands above it.
    for (int y = at(2).y(); y >= at(0).y() - 8; y -= 4)
        send(QEvent::MouseMove, QPoint(at(0).x(), y), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, QPoint(at(0).x(), at(0).y() - 8), Qt::NoButton);
    // Moving a row changes only where it is shown; G3 keeps its logical number 2. Saving must
    // therefore go through the rows by their place on screen and not by number.
    ASSERT_EQ(header->logicalIndex(0), 2) << "the row shown first";
    std::vector<std::string> savedGroups, savedPoints;
    TDialogDriver::AnswerMessage(IDOK);
    ASSERT_TRUE(form.SaveGroups(savedGroups, savedPoints));
    EXPECT_EQ(savedGroups, (std::vector<std::string>{"G3\tRoof\tx", "G1\tHall\tr", "G2\tYard\t"}));
    EXPECT_EQ(savedPoints, points);
    // A duplicate selects its second appearance where it is shown.
    form.MOStringGrid1->item(1, 1)->setText("G3");
    EXPECT_FALSE(form.SaveGroups(savedGroups, savedPoints));
    EXPECT_EQ(header->visualIndex(form.MOStringGrid1->currentRow()), 2);
    form.LoadGroups(groups, points);
    EXPECT_EQ(header->logicalIndex(0), 0);
    TDialogDriver::Clear();
}

// An assignment the security gate refuses, or that cannot reach the service, leaves the
// schedule's lists as they were; one the service took replaces them.
TEST_F(Monitor, AnAssignmentChangesTheListsOnlyOnceSent) {
    // The core API library must stay reachable for the tests after this one.
    setenv("KORVANE_LIB_PATH", KV_TEST_GUARD_DIR ":" KV_BIN_DIR, 1);
    TDialogDriver::Clear();
    const std::string groups = "G1\tHall\tr", points = "G1\tC1", equipment = "E\tPump\tp\t";
    auto archive = [&](const std::string &security) {
        return WriteArchive({{"Basic.txt", "DousaMode|Server\r\n" + security},
                             {"SCHEGROUP.TXT", groups + "\r\n"},
                             {"GROUP_POINT.TXT", points + "\r\n"},
                             {"GROUPEX.TXT", "G1\tx\ty\t\t\t\t\t\tHall\r\n"},
                             {"EQUIP.TXT", equipment + "\r\n"}});
    };
    // Each case runs two saves, the point assignment and then the equipment assignment, with the
    // same expected outcome. Refused and unreachable must end alike: the save fails, the lists
    // stay as they were and the editor stays open.
    const struct {
        const char *What;
        std::string Security; // right 4 is refused by the test's user-security library
        bool Reachable, Saved;
    } cases[] = {{"refused", "SecuAssign|1|0|4|0|0|0||0\r\n", true, false},
                 {"unreachable", "", false, false},
                 {"saved", "", true, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        TFormSche10 host;
        host.Monitor->ScheduleFileName = "PLANT.KVSC2";
        host.Monitor->TerminalName = "T1";
        std::string document = archive(c.Security);
        host.AttachSchedule(&document);
        TSche2Data &data = *host.Monitor->ScheduleData;
        if (!c.Reachable) {
            TTcpServer closed; // a port nothing listens on any more
            ASSERT_TRUE(closed.Listen("127.0.0.1", 0));
            host.Monitor->Server = "127.0.0.1:" + std::to_string(closed.Port());
        }
        host.OpenAssignment();
        ASSERT_EQ(host.Page(), TFormSche10::pgAssignP);
        // Adds a second group with a code and nothing else, which is saved as "G2" followed by two
        // empty fields.
        host.AssignPForm->MOStringGrid1->item(1, 1)->setText("G2");
        ClearRecordedMessages();
        // Saving asks first and may then report an error, so two answers are queued. The second
        // stays unused where the save goes through.
        TDialogDriver::AnswerMessage(IDOK); // 保存しますか？
        TDialogDriver::AnswerMessage(IDOK); // the error, if any
        EXPECT_EQ(host.Save(), c.Saved);
        const std::vector<std::string> saved = {groups, "G2\t\t"}, unchanged = {groups};
        EXPECT_EQ(data.PlainGroupLines, c.Saved ? saved : unchanged);
        EXPECT_EQ(data.GroupPointLines, (std::vector<std::string>{points}));
        EXPECT_EQ(host.Page(), c.Saved ? TFormSche10::pgMonitor : TFormSche10::pgAssignP);

        // The equipment assignment of the same schedule read in tag mode.
        std::string tagMode = WriteArchive({{"Basic.txt", c.Security},
                                            {"GROUPEX.TXT", "G1\tx\ty\t\t\t\t\t\tHall\r\n"},
                                            {"EQUIP.TXT", equipment + "\r\n"}});
        // These settings have no DousaMode line, and without it OpenAssignment leads to the
        // equipment page in place of the control groups. The host and its server address are the
        // same as before, so an unreachable server is still unreachable.
        host.AttachSchedule(&tagMode);
        host.OpenAssignment();
        ASSERT_EQ(host.Page(), TFormSche10::pgAssign);
        host.AssignForm->ELAssignView->topLevelItem(0)->setSelected(true);
        host.AssignForm->AssignSelected();
        TDialogDriver::AnswerMessage(IDOK);
        EXPECT_EQ(host.Save(), c.Saved);
        // The equipment text ends in an empty group field, so assigning Pump to G1 simply appends
        // the code to the line.
        EXPECT_EQ(host.Monitor->ScheduleData->EquipmentLines,
                  (std::vector<std::string>{c.Saved ? equipment + "G1" : equipment}));
        TDialogDriver::Clear();
    }
    // The last case alone reaches the service, once for the groups and once for the equipment.
    EXPECT_EQ(Kept().size(), 2u);
}

// A display name Shift_JIS cannot hold is refused with the character named: nothing is sent
// and the editor keeps what the user typed.
TEST_F(Monitor, AssignmentWithATextShiftJisLacksIsRefused) {
    TDialogDriver::Clear();
    std::string archive = WriteArchive({{"Basic.txt", "DousaMode|Server\r\n"},
                                        {"SCHEGROUP.TXT", "G1\tHall\tr\r\n"},
                                        {"GROUP_POINT.TXT", "G1\tC1\r\n"}});
    TFormSche10 host;
    host.Monitor->ScheduleFileName = "PLANT.KVSC2";
    host.AttachSchedule(&archive);
    host.OpenAssignment();
    ASSERT_EQ(host.Page(), TFormSche10::pgAssignP);
    // The character is valid in the grid and fails only when the text is converted for sending.
    // The message has to name both the code point and the whole text, so that the user can find
    // the cell.
    host.AssignPForm->MOStringGrid1->item(0, 2)->setText("Hallé");
    ClearRecordedMessages();
    TDialogDriver::AnswerMessage(IDOK);
    EXPECT_FALSE(host.Save());
    EXPECT_TRUE(Kept().empty());
    EXPECT_EQ(host.Page(), TFormSche10::pgAssignP);
    EXPECT_EQ(host.AssignPForm->MOStringGrid1->item(0, 2)->text(), "Hallé");
    std::vector<TRecordedMessage> messages = RecordedMessages();
    ASSERT_FALSE(messages.empty());
    EXPECT_NE(messages.back().Text.find("U+00E9"), std::string::npos) << messages.back().Text;
    EXPECT_NE(messages.back().Text.find("Hallé"), std::string::npos) << messages.back().Text;
}

TEST_F(Monitor, PointsUnderScheduleControlAreAnnounced) {
    // The viewer library registered below writes the operations it is given to this file. The
    // registration lands in the test's own registry folder, as SetUp has redirected it.
    setenv("KV_BA_RECORD", Temp.File("operations").c_str(), 1);
    {
        TRegistry registry(THive::HKCR);
        ASSERT_TRUE(registry.OpenKey("\\CLSID\\{509FE03D-7242-48A7-B04A-03F96B1BBAF2}\\InprocServer32", true));
        registry.WriteString("", KV_BA_VIEWER_TEST);
    }
    // Stands for the tick count in milliseconds. Both forms read it by reference, so the test
    // moves time on by adding to it.
    qint64 now = 50000000;
    {
        // A schedule in tag mode has no points to announce.
        TFromSche1 tagMode;
        tagMode.TickCount = [&now] { return now; };
        Load(tagMode, WriteArchive({{"Basic.txt", "DousaMode|Standalone\r\n"},
                                    {"SCHEGROUP.TXT", "G1\tHall\r\n"},
                                    {"GROUP_POINT.TXT", "G1\tP-10\r\n"}}));
        tagMode.Timer1Timer();
        EXPECT_FALSE(std::filesystem::exists(Temp.File("operations")));
    }
    std::string archive = WriteArchive({{"Basic.txt", "DousaMode|Server\r\n"},
                                        {"SCHEGROUP.TXT", "G1\tHall\r\n"},
                                        {"GROUP_POINT.TXT", "G1\tP-10\tP-02\r\nG2\tP-02\r\n"}});
    TFromSche1 form;
    form.TickCount = [&now] { return now; };
    Load(form, archive);
    // The first tick after a load announces; the next one an hour after it, not a millisecond before.
    const std::string once = "(none)|INCONTROL|P-02;P-10|0\n(none)|INSCHEDULE|Hall (G1),P-10,P-02;G2,P-02;|0\n";
    form.Timer1Timer();
    EXPECT_EQ(Temp.Read("operations"), once);
    // One hour is 3600000 milliseconds. At 3599999 the file must be unchanged, and the one added
    // below completes the hour and appends the same two lines again.
    now += 3599999;
    form.Timer1Timer();
    EXPECT_EQ(Temp.Read("operations"), once);
    now += 1;
    form.Timer1Timer();
    unsetenv("KV_BA_RECORD");
    EXPECT_EQ(Temp.Read("operations"), once + once);
    // Management-point mode shows no group menu.
    form.SpeedButton1->setChecked(true);
    // Logs in first, which needs no password here as the settings give none; otherwise a missing
    // menu could just as well mean that nobody is logged in.
    form.SpeedButton1Click();
    form.resize(1100, 400);
    form.Grid->SetRow(1);
    EXPECT_EQ(form.ShowGroupMenu(200, 32 + 30, false), nullptr);
}

// Rows of the security table that are enabled ask the user-security library and log through it.
TEST_F(Monitor, EnabledSecurityRowsAskTheLibraryAndLog) {
    // The core API library must stay reachable for the tests after this one.
    setenv("KORVANE_LIB_PATH", KV_TEST_GUARD_DIR ":" KV_BIN_DIR, 1);
    setenv("KV_GUARD_RECORD", Temp.File("guard").c_str(), 1);
    TFromSche1 form;
    // The first row has its enabling 1, then the flag 1, the rights 5 and 6, the method 2, the
    // reason 3, a user text and the log number 9. They turn up again in the recorded check as 5,
    // 6, 2, 1 and 3, and the 9 in the log line. The second row asks for right 4.
    Load(form, Archive("SecuManuExec|1|1|5|6|2|3|opuser|9\r\nSecuManuAuto|1|0|4|0|0|0||0\r\nBHint|説明\r\n"));
    form.resize(1100, 400);
    form.Grid->SetRow(3);
    // The number is one above the pattern, so 5 is recorded as pattern 4. The check is granted, an
    // entry is logged with the user and comment it returned, and the command is sent.
    form.ManualStart(5);
    form.ManAuto(0); // right 4: refused
    unsetenv("KV_GUARD_RECORD");
    // The library gets its texts in the ANSI code page.
    EXPECT_EQ(AnsiToUtf8(Temp.Read("guard")), "check|5|6|2|1||0|3|切替ダイアログ|手動P4|opuser\n"
                                              "log|83|opuser|9|user1|工場|G3|説明|手動P4|comment||\n"
                                              "check|4|0|0|0||0|0|ダイアログなし|運転切替[自動]|\n");
    std::vector<std::string> kept = Kept();
    // The refused switch to automatic leaves a check in the record but no log entry, and no packet
    // reaches the service.
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].substr(8, 6), "MANUAL");
}

TEST_F(Monitor, NotificationTagReloadsOncePerDelivery) {
    TFromSche1 form;
    Load(form, Archive("BTag1|[Notice]\r\n"));
    ASSERT_EQ(form.TagNames(), (std::vector<std::string>{"Notice"}));
    int reloads = 0;
    form.OnReload = [&] { ++reloads; };
    // One delivery brings two values for the notification tag, yet the form must ask for a reload
    // only once.
    form.TagValuesChanged({{0, 1.0}, {0, 2.0}});
    EXPECT_EQ(reloads, 1);
    // 1e300 stands for a known tag that has no value yet, 1e203 for an index outside the tag list,
    // which has a single entry here. Both lie above 1e200 and so count as no value in expressions.
    EXPECT_EQ(form.TagValue(0), 1e300); // nothing of that delivery was stored
    EXPECT_EQ(form.TagValue(5), 1e203);
}

TEST_F(Monitor, OlderDocumentsAreShownWithoutAssignment) {
    std::string document =
        WriteArchive({{"Basic.txt", "BName|旧\r\n"},
                      {"Group.txt", "G|A|first|0|1|||||\r\nG|B|second\r\n"},
                      {"Schedule.txt", "G|A\r\nP0|\r\nW0\r\nT|1|08:00\r\nW1\r\nT|1|08:00\r\nW2\r\nT|1|"
                                       "08:00\r\nW3\r\nT|1|08:00\r\nW4\r\nT|1|08:00\r\nW5\r\nT|1|"
                                       "08:00\r\nW6\r\nT|1|08:00\r\nW7\r\nT|1|08:00\r\n"}});
    TFormSche10 host;
    // Set before the document is attached, because it decides how the document is read: the groups
    // come from G lines in Group.txt instead of the tab-separated list.
    host.Monitor->ArchiveMode = false;
    host.AttachSchedule(&document);
    EXPECT_FALSE(host.Monitor->OnAssign);
    ASSERT_TRUE(host.Monitor->ScheduleTabs);
    ASSERT_EQ(host.Monitor->DayRows.size(), 2u);
    ASSERT_TRUE(host.Monitor->DayRows[0].Items);
    EXPECT_EQ((*host.Monitor->DayRows[0].Items)[0].Kind, 1);
    EXPECT_EQ(host.Monitor->GroupStates[0].ManualState, 0);
    // Group A's line carries the values 0 and 1, which become its manual and run states. Group B's
    // line ends after the name, so its run state is -1.
    EXPECT_EQ(host.Monitor->GroupStates[0].RunState, 1);
    EXPECT_EQ(host.Monitor->GroupStates[1].RunState, -1);
}

TEST_F(Monitor, TerminalNameAndRegeneratedDays) {
    setenv("SESSIONNAME", "RDP-Tcp#3", 1);
    // The name is read when a form is constructed, so each check builds a new one after changing
    // the variable.
    EXPECT_EQ(TFromSche1().TerminalName, "RDP-Tcp#3");
    // The name is cut at 1024 characters, not bytes: a Japanese name keeps whole characters.
    std::string japanese;
    for (int i = 0; i < 1100; ++i)
        japanese += "端";
    setenv("SESSIONNAME", japanese.c_str(), 1);
    // The character takes three bytes in UTF-8, so 1024 of the 1100 characters are 3072 bytes. A
    // cut at 1024 bytes would end inside a character.
    EXPECT_EQ(TFromSche1().TerminalName, japanese.substr(0, 1024 * 3));
    // On the console session the name says nothing about the machine, so the form uses the host
    // name instead.
    setenv("SESSIONNAME", "Console", 1);
    // The buffer is zeroed and its last byte kept back, so the name is terminated even if
    // gethostname fills all the room it is given.
    char host[1025] = {};
    gethostname(host, sizeof host - 1);
    EXPECT_EQ(TFromSche1().TerminalName, host);
    unsetenv("SESSIONNAME");

    TFormSche10 host10;
    std::string archive = Archive();
    host10.AttachSchedule(&archive);
    host10.OpenDay(Date() + 1);
    // Empties tomorrow's list for G1 but leaves it present. The button has to fill it again from
    // the weekly schedule, which has one entry for each day.
    host10.DayForm->DayRows[0].Items->clear();
    host10.DayForm->Button1Click(); // マスタースケジュールから反映
    ASSERT_TRUE(host10.DayForm->DayRows[0].Items);
    EXPECT_EQ(host10.DayForm->DayRows[0].Items->size(), 1u);
    host10.CloseEditor();
    EXPECT_EQ(host10.Page(), TFormSche10::pgMonitor);
}

TEST_F(Monitor, DaySavesTakeTheTodayOrTheNextDayRow) {
    // The core API library must stay reachable for the tests after this one.
    setenv("KORVANE_LIB_PATH", KV_TEST_GUARD_DIR ":" KV_BIN_DIR, 1);
    TFormSche10 host;
    host.resize(1100, 500);
    host.Monitor->ScheduleFileName = "PLANT.KVSC2";
    host.Monitor->TerminalName = "T1";
    // Today's row grants (right 5), the next day's refuses (right 4).
    std::string archive = Archive("SecuToday|1|0|5|0|0|0||0\r\nSecuNextday|1|0|4|0|0|0||0\r\n");
    host.AttachSchedule(&archive);
    const double today = 46000; // a fixed date
    // Replaces the form's idea of today, so the choice between the two rows does not depend on
    // when the test runs. The day is a whole number, and today + 0.99 is still the same day.
    host.Today = [today] { return today; };
    const struct {
        const char *What;
        std::function<void()> Open;
        int Right;
    } cases[] = {
        {"today", [&] { host.Monitor->OnToday(); }, 5},
        {"today, late", [&] { host.OpenDay(today + 0.99); }, 5},
        {"tomorrow", [&] { host.Monitor->OnNextDay(); }, 4},
        {"yesterday", [&] { host.OpenDay(today - 1); }, 4},
        {"in three days", [&] { host.Monitor->OnDayN(3); }, 4},
    };
    size_t sent = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        // Each case records into a file of its own, so the first line read below belongs to that
        // case's save and not to an earlier one.
        const std::string record = std::string("guard-") + c.What;
        setenv("KV_GUARD_RECORD", Temp.File(record).c_str(), 1);
        c.Open();
        ASSERT_EQ(host.Page(), TFormSche10::pgDay);
        const bool granted = c.Right == 5;
        EXPECT_EQ(host.Save(), granted);
        // The first eight characters are "check|", the right and the next bar, which is enough to
        // tell the row that was used. Any day other than today takes the next-day row, yesterday
        // included.
        EXPECT_EQ(Temp.Read(record).substr(0, 8), "check|" + std::to_string(c.Right) + "|");
        sent += granted ? 1 : 0;
        EXPECT_EQ(Kept().size(), sent);
        EXPECT_EQ(host.Page(), granted ? TFormSche10::pgMonitor : TFormSche10::pgDay);
        // A refused save leaves the day page open, so it is closed here before the next case opens
        // its own.
        host.CloseEditor();
    }
    unsetenv("KV_GUARD_RECORD");
}

TEST_F(Monitor, DayFormButtonsSaveOrClose) {
    TFormSche10 host;
    host.resize(1100, 500);
    host.Monitor->ScheduleFileName = "PLANT.KVSC2";
    host.Monitor->TerminalName = "T1";
    std::string archive = Archive();
    host.AttachSchedule(&archive);
    host.Today = [] { return 46000.0; };
    host.Monitor->OnToday();
    ASSERT_EQ(host.Page(), TFormSche10::pgDay);
    host.DayForm->LbButton2->click(); // Close
    EXPECT_EQ(host.Page(), TFormSche10::pgMonitor);
    // Closing must send nothing, so the packet found after the second round can only come from the
    // Save button.
    EXPECT_TRUE(Kept().empty());
    host.Monitor->OnToday();
    host.DayForm->LbButton1->click(); // Save
    EXPECT_EQ(host.Page(), TFormSche10::pgMonitor);
    ASSERT_EQ(Kept().size(), 1u);
    EXPECT_EQ(Kept()[0].substr(8, 8), "SCHEDULE");
}

// Group states follow live tag values, through the runtime's subscription and, in a browser
// page, through the page's web server: the first values are read at the load, changes arrive
// on the form's thread.
TEST(MonitorLive, GroupStatesFollowTheTagsOnBothRoads) {
    for (const bool web : {false, true}) {
        SCOPED_TRACE(web ? "web server" : "runtime");
        TGateFixture gate;
        // The tags start as MAN1 = 0 and RUN1 = 2, which the form must show as automatic and
        // running before anything is changed.
        TTagServerProcess tags(gate.Folder, "name,type,value\nMAN1,double,0\nRUN1,double,2\n");
        ASSERT_TRUE(tags.Running());
        TFromSche1 form;
        if (web) {
            ASSERT_TRUE(gate.Start());
            const std::string page = "http://127.0.0.1:" + std::to_string(gate.Port()) + "/screens/page.htm";
            // Both settings come before LoadSchedule because the load starts the subscription and
            // picks its road then. The page's address tells the form which web server to ask.
            form.WebMode = true;
            form.ClientSite = [page] { return page; };
        }
        const std::string archive =
            WriteArchive({{"GROUPEX.TXT", "G1\tx\t[MAN1]\t[RUN1]>1\t\t\t\t\tHall\r\nG2\tx\t[NONE]\t\t\t\t\t\t\r\n"}});
        form.LoadSchedule(&archive);
        // Changes are delivered through the form's event loop, and a test has none running, so
        // each round of waiting has to process events. Without that the states would stay as they
        // were until the wait ran out.
        auto settled = [&](int manual, int run) {
            return WaitUntil([&] {
                QCoreApplication::processEvents();
                return form.GroupStates[0].ManualState == manual && form.GroupStates[0].RunState == run;
            });
        };
        ASSERT_EQ(form.GroupStates.size(), 2u);
        // [RUN1]>1 is true for 2 and gives 1. After RUN1 is written as 0 it is false and gives 0,
        // while MAN1 goes from 0 to 1, so both states change over.
        EXPECT_TRUE(settled(0, 1)) << form.GroupStates[0].ManualState << " " << form.GroupStates[0].RunState;
        EXPECT_EQ(form.GroupStates[1].ManualState, -1); // a tag nobody knows has no value
        ASSERT_TRUE(tags.Write("MAN1", "1"));
        ASSERT_TRUE(tags.Write("RUN1", "0"));
        EXPECT_TRUE(settled(1, 0)) << form.GroupStates[0].ManualState << " " << form.GroupStates[0].RunState;
        EXPECT_EQ(form.GroupStates[1].ManualState, -1);
        if (web) {
            // A web server that goes away leaves no state shown as live.
            gate.Stop();
            // The tags themselves still have their values; it is the lost connection alone that
            // must turn both states to -1.
            EXPECT_TRUE(settled(-1, -1)) << form.GroupStates[0].ManualState << " " << form.GroupStates[0].RunState;
        }
        form.LoadSchedule(nullptr); // ends the subscription before the servers go
        gate.Stop();
    }
}
