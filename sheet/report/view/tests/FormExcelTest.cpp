// The live sheet against the core API stand-in and the registration service stand-in: one
// subscription item for a tag shown three times, pushed values shown, event cells raising the
// control's event, and a database input registered with the exact request bytes.
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimeEdit>
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <thread>

#include "outside/excellog/ExcelLogServer.h"
#include "platform/system/MessageBox.h"
#include "shared/services/coreapi/KorCoreApiD.h"
#include "shared/services/net/tests/LoopbackHttp.h"
#include "sheet/file/XlsFile.h"
#include "sheet/model/core/Streams.h"
#include "sheet/report/view/FormExcel.h"
#include "sheet/report/view/LenientDates.h"
#include "testing/TempFolder.h"

using namespace sheet;

namespace {

// Drives a TFormExcel as its user and its servers would and checks what comes out: display texts,
// tag cache, message boxes, runtime values and request bytes. Workbooks come from a Python script
// or are written here with TXlsFile; loading one fills the lists of tags, events and inputs, and
// clicks are aimed at the hit boxes in those lists. Values changed from outside arrive through the
// Qt event loop, so a test must pump it through WaitFor before looking. The message box recorder,
// the environment and the tag runtime are shared by the process, which is why the fixture resets
// what it can around each test. Answers to dialogs have to be pushed before the call that opens
// the dialog.
bool WaitFor(const std::function<bool()> &done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The condition is tested before any event is handled, so one that already holds returns at
    // once without pumping. It may run many times and therefore must not change anything.
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        // Pumping is what delivers a posted change to the form. Sleeping alone would run into the
        // deadline, because the form lives on this same thread.
        QApplication::processEvents();
        // The short sleep leaves time to the threads that produce the change, instead of spinning
        // on an empty event queue.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Asking once more lets a change that arrived in the last round before the deadline count as
    // success.
    return done();
}

// Gives the display text of a cell on sheet 1 as UTF-8, read from the workbook and not from the
// bitmap. The form must hold a workbook: after a failed load Workbook() is null and this would
// dereference it. The colour is only there because the call needs it.
std::string Shown(TFormExcel &form, int row, int col) {
    TUIColor colour;
    const std::u16string text = form.Workbook()->ReadCellAsDisplayText(1, row, col, colour, -1).Text;
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())).toStdString();
}

// Appends the value's raw bytes in the machine's own byte order, with no padding between fields.
// Callers name T explicitly because it fixes the field's width: Put<int16_t>(s, -1) adds two
// bytes, while a plain -1 would be taken as an int and add four, shifting everything behind it.
template <typename T> void Put(std::string &bytes, T value) {
    char raw[sizeof(T)];
    std::memcpy(raw, &value, sizeof(T));
    bytes.append(raw, sizeof(T));
}

// Does nothing unless KV_KEEP_PICTURES names a folder; then the picture is written there for
// looking at. The result of the save is not tested, so it has no influence on the test.
void Keep(const QImage &image, const std::string &name) {
    if (const char *folder = std::getenv("KV_KEEP_PICTURES"))
        image.save(QString::fromStdString(std::string(folder) + "/" + name));
}

// Fixture that gives a test its own temporary folder, a tag file with known values and a slot for
// the form. GoogleTest builds a new instance for each test, so neither files nor forms carry over;
// what is shared by the process has to be reset by hand in SetUp and TearDown.
class LiveSheet : public ::testing::Test {
protected:
    // Clears messages left by earlier code and points the tag runtime at a file with two tags. The
    // 12.5 written here for Tank1.Level is the starting value that many tests expect to see in
    // cells and cache. This must happen before a form loads a workbook.
    void SetUp() override {
        ClearRecordedMessages();
        Temp.Write("tags.csv", "name,type,value\nTank1.Level,double,12.5\nTank1.Name,text,East\n");
        setenv("KORVANE_TAGFILE", Temp.File("tags.csv").c_str(), 1);
        // Removes a setting that the test process may have inherited from its shell, so that the
        // tests start from the same environment everywhere.
        unsetenv("KORVANE_TAGSERVER");
    }
    // The form goes first, while the tag file setting and the temporary folder still exist.
    // Clearing the messages last also drops any that were recorded while the form was being
    // destroyed.
    void TearDown() override {
        Form.reset();
        unsetenv("KORVANE_TAGFILE");
        ClearRecordedMessages();
    }
    // Has the script write a workbook of the given kind and returns its full path. A second call
    // with the same kind in one test writes to the same path.
    std::string Book(const std::string &kind) {
        const std::string book = Temp.File(kind + ".xlsx");
        // EXPECT and not ASSERT, because GoogleTest's ASSERT macros only work in functions that
        // return void. A failing script is therefore reported here, and the test goes on to its
        // own check of the load.
        EXPECT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/make_live.py", book, kind}), 0);
        return book;
    }
    // The centre of a cell's hit box in the bitmap's coordinates.
    template <typename Cell> std::pair<int, int> Centre(const Cell &cell) {
        // Hit boxes and ImageRect share one coordinate space, while a click is given relative to
        // the bitmap, so the image's corner is subtracted. With a box from 110 to 210 and an image
        // starting at 10, x is 320 / 2 - 10 = 150.
        const TCellRect &image = Form->ImageRect();
        return {(cell.ARect.Left + cell.ARect.Right) / 2 - image.Left,
                (cell.ARect.Top + cell.ARect.Bottom) / 2 - image.Top};
    }
    TTempFolder Temp;
    // Declared after Temp so that it is destroyed before the folder even without TearDown. A
    // pointer lets a test replace the form in a loop.
    std::unique_ptr<TFormExcel> Form;
};

} // namespace

// Three cells naming the same tag give three entries in TagList but one in TagCache; AIndex links
// each cell to its cache entry, here 0 for all three.
TEST_F(LiveSheet, OneTagInThreeCellsIsOneSubscriptionItemThatShowsPushedValues) {
    Form = std::make_unique<TFormExcel>();
    std::vector<std::pair<std::string, std::string>> events;
    Form->fDoEvent = [&](const std::string &p1, const std::string &p2) { events.push_back({p1, p2}); };
    ASSERT_TRUE(Form->LoadFromFile(Book("tags")));
    EXPECT_EQ(Form->Target(), taTag);
    EXPECT_EQ(Form->Mode(), mdViewer); // KvEMode "U"
    ASSERT_EQ(Form->TagList().size(), 3u);
    ASSERT_EQ(Form->TagCache().size(), 1u);
    EXPECT_EQ(Form->TagCache()[0].first, "Tank1.Level");
    // A positive id means the runtime knows the tag. An unknown one keeps its cache entry with the
    // id -1.
    EXPECT_GT(Form->TagCache()[0].second.fId, 0);
    EXPECT_GE(Form->SyncID(), 0);
    for (const TDynaTag &tag : Form->TagList())
        EXPECT_EQ(tag.AIndex, 0);
    // No waiting is needed: the first values are read while the workbook loads.
    EXPECT_EQ(Shown(*Form, 2, 2), "12.5");

    // Another writer changes the tag; the subscription brings it to all three cells.
    const int32_t id = Form->TagCache()[0].second.fId;
    const double value = 47.25;
    // Writes one 8-byte value straight to the runtime, past the form, so the new number can reach
    // the cells only through the subscription.
    ASSERT_EQ(KorCoreApiD::KvWrite(0, nullptr, 0, 1, 8, &id, &value), 0);
    // Only one cell is waited for. The two checks that follow do not wait, so all three cells must
    // be refreshed within the same round of event handling.
    ASSERT_TRUE(WaitFor([&] { return Shown(*Form, 3, 3) == "47.25"; }));
    EXPECT_EQ(Shown(*Form, 1, 1), "47.25");
    EXPECT_EQ(Shown(*Form, 2, 2), "47.25");
    Keep(Form->Picture(), "live-tags.png");

    // The event cell shows its text and raises the event with the joined first argument.
    ASSERT_EQ(Form->EventList().size(), 1u);
    EXPECT_EQ(Shown(*Form, 5, 1), "Open screen");
    const auto [x, y] = Centre(Form->EventList()[0]);
    Form->ImageExcelMouseDown(x, y);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], (std::pair<std::string, std::string>{"screen1", ""}));

    // In the editing mode event cells are dead.
    Form->ToggleSwitchEditModeClick(true);
    EXPECT_EQ(Form->Mode(), mdUpdate);
    // Same point as before: the mode has changed but the hit box has not, so a missing second
    // event is due to the mode alone.
    Form->ImageExcelMouseDown(x, y);
    EXPECT_EQ(events.size(), 1u);
}

// The picture spans the print area only; a second view made later does not take the first's hit
// boxes.
TEST_F(LiveSheet, APrintAreaIsTheShownAreaAndEachViewKeepsItsHitBoxes) {
    Form = std::make_unique<TFormExcel>();
    TFormExcel later;
    std::vector<std::string> events;
    Form->fDoEvent = [&](const std::string &p1, const std::string &) { events.push_back(p1); };
    ASSERT_TRUE(Form->LoadFromFile(Book("area")));
    EXPECT_EQ(Form->Mode(), mdReal);
    // Tags outside the print area are still scanned and listed; the area only decides what is
    // drawn and can be hit. Three cells share two cache entries here.
    ASSERT_EQ(Form->TagList().size(), 3u);
    EXPECT_EQ(Form->TagCache().size(), 2u);
    const TCellRect &image = Form->ImageRect();
    ASSERT_LT(image.Left, image.Right);
    const TDynaTag &inside = Form->TagList()[1];
    EXPECT_EQ(inside.ARow, 2);
    // The tag in row 2 is the top-left cell of the area, so its box begins exactly at the image's
    // corner.
    EXPECT_EQ(inside.ARect.Left, image.Left);
    EXPECT_EQ(inside.ARect.Top, image.Top);
    // A cell that is not drawn has a box of zero width, which no click can fall into. Its Centre
    // would not be a usable point.
    for (const size_t outside : {0u, 2u})
        EXPECT_EQ(Form->TagList()[outside].ARect.Right, Form->TagList()[outside].ARect.Left) << outside;
    ASSERT_EQ(Form->EventList().size(), 1u);
    EXPECT_EQ(Form->EventList()[0].ARect.Right, image.Right);
    EXPECT_EQ(Form->EventList()[0].ARect.Bottom, image.Bottom);
    // The bitmap is two pixels wider than the rectangle of the cells. The wide sheet is held to
    // the same relation.
    EXPECT_EQ(Form->Picture().width(), image.Right - image.Left + 2);
    const auto [x, y] = Centre(Form->EventList()[0]);
    Form->ImageExcelMouseDown(x, y);
    EXPECT_EQ(events, std::vector<std::string>{"screen2"});
}

TEST_F(LiveSheet, ATagTheServerDoesNotKnowShowsNoValue) {
    Form = std::make_unique<TFormExcel>();
    ASSERT_TRUE(Form->LoadFromFile(Book("unknown")));
    // The unknown tag keeps its place in the cache, so the indexes held by the cells stay valid.
    ASSERT_EQ(Form->TagCache().size(), 2u);
    EXPECT_EQ(Form->TagCache()[1].second.fId, -1);
    EXPECT_EQ(Shown(*Form, 1, 1), "12.5");
    EXPECT_EQ(Shown(*Form, 2, 2), " ") << "the first read gave no value, not 0";
}

// A web change block reaches the view on its own thread: bit 31 makes an entry a text, an unknown
// tag's entries change nothing, an index past the cache ends the walk.
TEST_F(LiveSheet, WebChangeBlocksAreAppliedOnTheViewsThread) {
    Form = std::make_unique<TFormExcel>();
    ASSERT_TRUE(Form->LoadFromFile(Book("unknown")));
    ASSERT_EQ(Form->TagCache()[1].second.fId, -1);
    // An entry starts with a 32-bit word that holds the cache index. A number follows it as an
    // 8-byte double, so this block is two entries of 12 bytes, 24 in all.
    std::string block;
    Put<int32_t>(block, 0);
    Put<double>(block, 33.5);
    Put<int32_t>(block, 1);
    Put<double>(block, 5);
    // The join only proves that the call has returned on the other thread. The value is applied
    // later, when WaitFor lets this thread handle its events.
    std::thread([&] { TFormExcel::OnWebTagValues(Form.get(), 0, 2, block.data()); }).join();
    ASSERT_TRUE(WaitFor([&] { return Shown(*Form, 1, 1) == "33.5"; }));
    // Entry 1 brought the value 5 for the tag whose id is -1; the cell keeps showing no value.
    EXPECT_EQ(Shown(*Form, 2, 2), " ");
    EXPECT_EQ(Form->TagCache()[0].second.fType, 0);
    std::string text;
    // Bit 31 marks a text and the remaining bits are the index, here 0. The 16-bit length that
    // follows counts the closing NUL, so "on" has length 3.
    Put<uint32_t>(text, 0x80000000u);
    Put<int16_t>(text, 3);
    // The explicit length is needed: without it the append would stop at the NUL and the block
    // would be one byte short.
    text.append("on\0", 3);
    // The cache has two entries, so index 7 is past its end and the walk stops here.
    Put<int32_t>(text, 7);
    Put<double>(text, 1);
    std::thread([&] { TFormExcel::OnWebTagValues(Form.get(), 0, 2, text.data()); }).join();
    ASSERT_TRUE(WaitFor([&] { return Shown(*Form, 1, 1) == "on"; }));
    // The tag was a number, type 0, a moment ago. The entry's own kind decides the cached type,
    // not the type the tag had when the sheet was loaded.
    EXPECT_EQ(Form->TagCache()[0].second.fType, 5);
    TFormExcel::OnWebTagValues(Form.get(), 0, 0, text.data()); // no entries: nothing posted
    QApplication::processEvents();
    EXPECT_EQ(Shown(*Form, 1, 1), "on");
}

// A number past 1e200 is no value: blank and not editable; a text tag with an empty text is blank
// but editable.
TEST_F(LiveSheet, NoValueIsBlankAndNotEditableAnEmptyTextIsEditable) {
    Form = std::make_unique<TFormExcel>();
    ASSERT_TRUE(Form->LoadFromFile(Book("validation")));
    ASSERT_EQ(Form->Mode(), mdReal);
    // The limit itself is still a value; only what is strictly greater counts as none. The second
    // number is just above it, and the valid one comes first so that the loop also covers the loss
    // of a value.
    for (const double limit : {1e200, 1.0000001e200}) {
        std::string block;
        Put<int32_t>(block, 0);
        Put<double>(block, limit);
        TFormExcel::OnWebTagValues(Form.get(), 0, 1, block.data());
        ASSERT_TRUE(WaitFor([&] { return Form->TagCache()[0].second.fDbl == limit; }));
        const bool noValue = limit > 1e200;
        EXPECT_EQ(Shown(*Form, 2, 2) == " ", noValue) << limit;
        const auto [x, y] = Centre(Form->TagList()[0]);
        Form->ImageExcelMouseDown(x, y);
        EXPECT_EQ(Form->IsEditorVisible(), !noValue) << limit;
        if (Form->IsEditorVisible()) {
            // 1e200 lies outside the cell's validation of 0 to 100, so committing it opens the
            // dialog. Cancel closes the editor, which leaves the next round to start without one.
            PushMessageBoxAnswer(IDCANCEL);
            Form->CommitEditor();
        }
    }
    std::string empty;
    // Index 1 with the text bit. The length 1 covers the NUL alone, which makes the text empty.
    Put<uint32_t>(empty, 0x80000000u | 1);
    Put<int16_t>(empty, 1);
    empty.push_back('\0');
    TFormExcel::OnWebTagValues(Form.get(), 0, 1, empty.data());
    ASSERT_TRUE(WaitFor([&] { return Form->TagCache()[1].second.fStr.empty(); }));
    EXPECT_EQ(Shown(*Form, 2, 3), " ");
    const auto [x, y] = Centre(Form->TagList()[1]);
    Form->ImageExcelMouseDown(x, y);
    // The cell looks the same as one without a value, a single space, yet the editor opens:
    // whether a tag can be edited depends on its cache entry and not on the shown text.
    EXPECT_TRUE(Form->IsEditorVisible());
}

// In a web page, a web server that does not answer the subscription is said.
TEST_F(LiveSheet, InAWebPageAServerThatDoesNotAnswerTheSubscriptionIsSaid) {
    Form = std::make_unique<TFormExcel>();
    // The web settings have to be in place before the load, because loading is what starts the
    // subscription.
    Form->fbInWeb = true;
    Form->fHttpServer = "http://127.0.0.1:" + std::to_string(FreeLoopbackPort());
    Form->fWebFile = "tags.xlsx";
    // The load itself still succeeds. The trouble is kept in LiveProblem and the tag cells stay
    // blank.
    ASSERT_TRUE(Form->LoadFromFile(Book("tags")));
    // rfind with start 0 returns 0 only when the text begins with the phrase, so the reason behind
    // it may vary.
    EXPECT_EQ(Form->LiveProblem().rfind("the live session did not start: ", 0), 0u) << Form->LiveProblem();
    EXPECT_EQ(Shown(*Form, 2, 2), " ");
}

// A sheet wider than its page is shown as the fitted page prints, scaled down, with hit boxes
// on that scale.
TEST_F(LiveSheet, AWideSheetIsShownAtItsFittedPagesScale) {
    Form = std::make_unique<TFormExcel>();
    ASSERT_TRUE(Form->LoadFromFile(Book("wide")));
    ASSERT_EQ(Form->TagList().size(), 40u);
    const TCellRect &image = Form->ImageRect();
    // The printable width of a letter or A4 page at 96 dots per inch, whatever the margins.
    EXPECT_LE(image.Right - image.Left, 816);
    EXPECT_EQ(Form->Picture().width(), image.Right - image.Left + 2);
    // The first and last column are looked up by their column number, so the test does not depend
    // on the order of TagList.
    const TDynaTag *first = nullptr, *last = nullptr;
    for (const TDynaTag &tag : Form->TagList()) {
        if (tag.ACol == 1)
            first = &tag;
        if (tag.ACol == 40)
            last = &tag;
    }
    ASSERT_TRUE(first && last);
    EXPECT_EQ(first->ARect.Left, image.Left);
    EXPECT_LE(last->ARect.Right, image.Right);
    // Forty equal columns share the shown width, each within its rounding.
    EXPECT_NEAR(last->ARect.Right - last->ARect.Left, (image.Right - image.Left) / 40.0, 2);
    Keep(Form->Picture(), "live-wide.png");
}

TEST_F(LiveSheet, DatabaseInputIsRegisteredWithTheExactRequest) {
    TExcelLogServer server;
    // Port 0 lets the system choose a free port, so Port() is meaningful only after Listen.
    ASSERT_TRUE(server.Listen("127.0.0.1", 0));
    server.Start();
    Form = std::make_unique<TFormExcel>();
    Form->fRegistrationPort = server.Port();
    // A fixed clock makes the time field of the request predictable. The fraction .25 is a quarter
    // of a day, six in the morning.
    Form->fNow = [] { return 46000.25; };
    ASSERT_TRUE(Form->LoadFromFile(Book("db")));
    EXPECT_EQ(Form->Target(), taDB);
    ASSERT_EQ(Form->DBList().size(), 1u);
    EXPECT_EQ(Form->DBList()[0].AType, tyNum);
    EXPECT_EQ(Form->DBList()[0].AColumn, "T1");
    EXPECT_EQ(Shown(*Form, 2, 2), "25"); // a number input shows its display text as a number

    Form->ToggleSwitchEditModeClick(true);
    ASSERT_EQ(Form->Mode(), mdUpdate);
    const auto [x, y] = Centre(Form->DBList()[0]);
    Form->ImageExcelMouseDown(x, y);
    // The form is never shown, so isVisible would be false for every editor. isVisibleTo asks
    // whether the editor would appear if its parent did.
    ASSERT_TRUE(Form->NumberEditor()->isVisibleTo(Form->Image()->parentWidget()));
    Form->NumberEditor()->setValue(42.5);
    Form->resize(420, 260);
    Keep(Form->grab().toImage(), "live-db-form.png");
    // The editor is still open and CommitEditor was not called, so OK has to take over the 42.5 by
    // itself before it sends.
    Form->ButtonOKClick();

    // The request is four characters and three 32-bit numbers, 16 bytes; then the table name
    // behind its 16-bit length, the time as a double, and the records. A record is the column name
    // behind its length, a 16-bit marker and the value.
    std::string expected = "0000";
    // This number equals the length of the whole request: 16 for the head, 2 + 3 for the name, 8
    // for the time and 2 + 2 + 2 + 8 for the record make 43. A longer column name or another value
    // would change it.
    Put<int32_t>(expected, 43);
    Put<int32_t>(expected, 2000);
    Put<int32_t>(expected, 1);
    Put<uint16_t>(expected, 3);
    expected += "LOG";
    Put<double>(expected, 46000.25);
    Put<uint16_t>(expected, 2);
    expected += "T1";
    // A negative marker tells the kind of value: -1 is a number and -3 a date or time, both
    // followed by a double, and -2 a check box followed by one byte. Zero or more is the length of
    // a text.
    Put<int16_t>(expected, -1);
    Put<double>(expected, 42.5);
    // Nothing is waited for: the click returns only once the service has answered or the attempt
    // has failed.
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0], expected);
    EXPECT_EQ(Form->Mode(), mdViewer);
    EXPECT_TRUE(RecordedMessages().empty());
    EXPECT_EQ(Shown(*Form, 2, 2), "42.5");
}

// The first OK sends every input that has a kind, a column and a value, a check box of 0.5 as
// ticked and a tag's value for an input that shows a tag; later OKs send the spreadsheet kinds and
// what changed.
TEST_F(LiveSheet, TheFirstRegistrationSendsEveryInputAndLaterOnesTheChanges) {
    TExcelLogServer server;
    ASSERT_TRUE(server.Listen("127.0.0.1", 0));
    server.Start();
    Form = std::make_unique<TFormExcel>();
    Form->fRegistrationPort = server.Port();
    Form->fNow = [] { return 46000.25; };
    ASSERT_TRUE(Form->LoadFromFile(Book("dbkinds")));
    // Seven inputs are listed but only four records are expected below; the others lack something
    // that a record needs.
    ASSERT_EQ(Form->DBList().size(), 7u);
    // The columns and markers of a request's records.
    auto records = [](const std::string &bytes) {
        std::vector<std::pair<std::string, int>> out;
        uint16_t n = 0;
        // Offset 16 is where the table name's length stands, behind the four characters and the
        // three 32-bit numbers.
        std::memcpy(&n, bytes.data() + 16, 2);
        // Skips the name and the 8-byte time to reach the first record. For a name of three
        // letters that is 18 + 3 + 8 = 29.
        size_t at = 18 + n + 8;
        while (at < bytes.size()) {
            uint16_t m = 0;
            std::memcpy(&m, bytes.data() + at, 2);
            const std::string column = bytes.substr(at + 2, m);
            int16_t marker = 0;
            std::memcpy(&marker, bytes.data() + at + 2 + m, 2);
            at += 2 + m + 2;
            // The marker gives the size of the value: its own number for a text, one byte for a
            // check box, eight for the rest. A new marker of another size must be added here, or
            // the walk loses its place.
            at += marker >= 0 ? static_cast<size_t>(marker) : marker == -2 ? 1 : 8;
            // For a check box the byte itself is reported instead of -2, so that ticked and
            // unticked can be told apart. The position has already moved past it, hence at - 1.
            out.push_back({column, marker == -2 ? bytes[at - 1] : marker});
        }
        return out;
    };
    Form->ToggleSwitchEditModeClick(true);
    Form->ButtonOKClick();
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(records(server.Requests()[0]),
              (std::vector<std::pair<std::string, int>>{{"T", 3}, {"C", 1}, {"X", 5}, {"L", -1}}));
    const std::string first = server.Requests()[0];
    double level = 0;
    // L is the last record, so its double is the last eight bytes of the request.
    std::memcpy(&level, first.data() + first.size() - 8, 8);
    EXPECT_EQ(level, 12.5);
    EXPECT_EQ(Form->Mode(), mdViewer);
    // A successful OK returned the form to the viewer mode, so editing has to be switched on
    // again.
    Form->ToggleSwitchEditModeClick(true);
    Form->ButtonOKClick();
    ASSERT_EQ(server.Requests().size(), 2u);
    // Nothing was changed between the two clicks. X is still sent because of its kind, while T, C
    // and L are left out.
    EXPECT_EQ(records(server.Requests()[1]), (std::vector<std::pair<std::string, int>>{{"X", 5}}));
    EXPECT_TRUE(RecordedMessages().empty());
}

// Each database editor takes its kind's value, and the registration carries it: the memo's lines,
// the date's whole days, the time's fraction, both halves of a date-time, the ticked box.
TEST_F(LiveSheet, EachDatabaseEditorRegistersItsKindsValue) {
    TExcelLogServer server;
    ASSERT_TRUE(server.Listen("127.0.0.1", 0));
    server.Start();
    Form = std::make_unique<TFormExcel>();
    Form->fRegistrationPort = server.Port();
    Form->fNow = [] { return 46000.25; };
    ASSERT_TRUE(Form->LoadFromFile(Book("dbeditors")));
    ASSERT_EQ(Form->DBList().size(), 5u);
    Form->ToggleSwitchEditModeClick(true);
    // Opens the editor of input i by a click on its cell. An editor should be committed before the
    // next one is opened, as the tests of CommitEditor's result below rely on.
    auto open = [&](size_t i, bool shift = false) {
        const auto [x, y] = Centre(Form->DBList()[i]);
        Form->ImageExcelMouseDown(x, y, shift);
    };
    open(0);
    ASSERT_TRUE(Form->MemoEditor()->isVisibleTo(Form->Image()->parentWidget()));
    Form->MemoEditor()->setPlainText(QStringLiteral("x\ny"));
    // CommitEditor returns the index of the cell whose editor it closed, or -1 when the editor
    // stays open.
    EXPECT_EQ(Form->CommitEditor(), 0);
    open(1);
    // The registration carries this date as the day number 45293; the day before is 45292.
    Form->DateEditor()->setDate(QDate(2024, 1, 2));
    EXPECT_EQ(Form->CommitEditor(), 1);
    open(2);
    Form->TimeEditor()->setTime(QTime(10, 30));
    EXPECT_EQ(Form->CommitEditor(), 2);
    // A click with Shift opens the date and the time editor side by side, so both halves of the
    // value can be set before one commit.
    open(3, true);
    ASSERT_TRUE(Form->DateEditor()->isVisibleTo(Form->Image()->parentWidget()));
    ASSERT_TRUE(Form->TimeEditor()->isVisibleTo(Form->Image()->parentWidget()));
    EXPECT_LT(Form->DateEditor()->geometry().right(), Form->TimeEditor()->geometry().left());
    Form->DateEditor()->setDate(QDate(2024, 1, 2));
    Form->TimeEditor()->setTime(QTime(6, 0));
    EXPECT_EQ(Form->CommitEditor(), 3);
    open(4);
    Form->CheckEditor()->setChecked(true);
    EXPECT_EQ(Form->CommitEditor(), 4);
    Form->ButtonOKClick();
    ASSERT_EQ(server.Requests().size(), 1u);
    const std::string bytes = server.Requests()[0];
    // The head, 29 bytes for a table name of three letters, is copied from the request itself, so
    // this test compares the records only. The head is checked in full where a single input is
    // registered.
    std::string expected = bytes.substr(0, 16 + 2 + 3 + 8);
    auto record = [&](const std::string &column) {
        Put<uint16_t>(expected, static_cast<uint16_t>(column.size()));
        expected += column;
    };
    record("M");
    Put<uint16_t>(expected, 3);
    expected += "x\ny";
    // These doubles can be compared byte by byte because they are exact in binary: 10.5 / 24 is
    // 0.4375, and six in the morning adds .25 to the day.
    for (const auto &[column, value] :
         {std::pair{"D", 45293.0}, std::pair{"T", 10.5 / 24}, std::pair{"DT", 45293.25}}) {
        record(column);
        Put<int16_t>(expected, -3);
        Put<double>(expected, value);
    }
    record("C");
    Put<int16_t>(expected, -2);
    expected += '\x01';
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(Form->Mode(), mdViewer);
    EXPECT_EQ(Shown(*Form, 3, 2), "45293"); // the date in the cell's own format, General here
}

TEST_F(LiveSheet, ShortAcknowledgementFailsAndKeepsTheEdit) {
    TExcelLogServer server({}, 7);
    ASSERT_TRUE(server.Listen("127.0.0.1", 0));
    server.Start();
    Form = std::make_unique<TFormExcel>();
    Form->fRegistrationPort = server.Port();
    ASSERT_TRUE(Form->LoadFromFile(Book("db")));
    Form->ToggleSwitchEditModeClick(true);
    Form->ButtonOKClick();
    // The service has taken the request in, and still the registration counts as failed: the form
    // judges by the acknowledgement.
    EXPECT_EQ(server.Requests().size(), 1u);
    ASSERT_EQ(RecordedMessages().size(), 1u);
    EXPECT_EQ(RecordedMessages()[0].Text, "登録に失敗しました。");
    EXPECT_EQ(Form->Mode(), mdUpdate);
    // The flag stays set, so a failed attempt does not count as the first registration.
    EXPECT_TRUE(Form->DBList()[0].fbFirst); // nothing committed
}

// A service that cannot keep the request does not acknowledge it: the sheet says so.
TEST_F(LiveSheet, AServiceThatCannotKeepTheRequestFailsAndKeepsTheEdit) {
    // The service is given a folder that does not exist, so it cannot store the request. It still
    // accepts the connection, unlike in the refused case.
    TExcelLogServer server(Temp.File("no-such-folder"));
    ASSERT_TRUE(server.Listen("127.0.0.1", 0));
    server.Start();
    Form = std::make_unique<TFormExcel>();
    Form->fRegistrationPort = server.Port();
    ASSERT_TRUE(Form->LoadFromFile(Book("db")));
    Form->ToggleSwitchEditModeClick(true);
    Form->ButtonOKClick();
    EXPECT_TRUE(server.Requests().empty());
    ASSERT_EQ(server.Refusals().size(), 1u);
    EXPECT_EQ(server.Refusals()[0].rfind("request-1.bin not kept: ", 0), 0u) << server.Refusals()[0];
    ASSERT_EQ(RecordedMessages().size(), 1u);
    EXPECT_EQ(RecordedMessages()[0].Text, "登録に失敗しました。");
    EXPECT_EQ(Form->Mode(), mdUpdate);
    EXPECT_TRUE(Form->DBList()[0].fbFirst);
}

TEST_F(LiveSheet, RefusedConnectionFailsTheSameWay) {
    Form = std::make_unique<TFormExcel>();
    // Nobody listens on this port, so the failure comes from the connection itself. The user sees
    // the same message as for a bad acknowledgement.
    Form->fRegistrationPort = FreeLoopbackPort();
    ASSERT_TRUE(Form->LoadFromFile(Book("db")));
    Form->ToggleSwitchEditModeClick(true);
    Form->ButtonOKClick();
    ASSERT_EQ(RecordedMessages().size(), 1u);
    EXPECT_EQ(RecordedMessages()[0].Text, "登録に失敗しました。");
    EXPECT_EQ(Form->Mode(), mdUpdate);
}

TEST_F(LiveSheet, DamagedWorkbookIsReportedAndLeavesTheViewEmpty) {
    // The first four bytes are the signature of a ZIP entry, which an xlsx file also begins with.
    // The file thus looks right at its start and fails only when it is read as a package.
    Temp.Write("broken.xlsx", std::string("PK\x03\x04", 4) + "not a package");
    Form = std::make_unique<TFormExcel>();
    EXPECT_FALSE(Form->LoadFromFile(Temp.File("broken.xlsx")));
    EXPECT_EQ(Form->Workbook(), nullptr);
    ASSERT_EQ(RecordedMessages().size(), 1u);
    EXPECT_NE(RecordedMessages()[0].Text.find("broken.xlsx"), std::string::npos) << RecordedMessages()[0].Text;
    EXPECT_FALSE(Form->LoadFromFile(Temp.File("missing.xlsx")));

    // The control's way in: a stream, empty, damaged or whole.
    ClearRecordedMessages();
    TMemoryStream empty;
    // An empty stream is refused without a message, whereas a damaged one is reported.
    EXPECT_FALSE(Form->LoadFromStream(empty));
    EXPECT_TRUE(RecordedMessages().empty());
    // Book returns a full path while the folder's Read is given a name, so the file name is cut
    // out first.
    const std::string good = Temp.Read(std::filesystem::path(Book("tags")).filename().string());
    TMemoryStream whole(TBytes(good.begin(), good.end()));
    whole.Seek(0, 2); // the view reads from the start wherever the stream stands
    ASSERT_TRUE(Form->LoadFromStream(whole));
    EXPECT_EQ(Form->TagList().size(), 3u);
    const std::string bad = Temp.Read("broken.xlsx");
    TMemoryStream damaged(TBytes(bad.begin(), bad.end()));
    EXPECT_FALSE(Form->LoadFromStream(damaged));
    // The workbook loaded just before is gone: a failed load empties the view and does not fall
    // back to the former content.
    EXPECT_EQ(Form->Workbook(), nullptr);
    // Counted since the messages were cleared above, so the empty and the whole stream added none.
    EXPECT_EQ(RecordedMessages().size(), 1u);
}

TEST_F(LiveSheet, TypedTagValuesPassTheCellsValidation) {
    Form = std::make_unique<TFormExcel>();
    ASSERT_TRUE(Form->LoadFromFile(Book("validation")));
    ASSERT_EQ(Form->Mode(), mdReal);
    ASSERT_EQ(Form->TagList().size(), 2u);
    const auto [x, y] = Centre(Form->TagList()[0]);
    Form->ImageExcelMouseDown(x, y);
    ASSERT_TRUE(Form->IsEditorVisible());

    // 150 is outside 0..100: Retry keeps the editor, Cancel drops the input.
    Form->TagEditor()->setEditText(QStringLiteral("150"));
    // The answer is queued first because the dialog opens and is answered inside CommitEditor.
    PushMessageBoxAnswer(IDRETRY);
    EXPECT_EQ(Form->CommitEditor(), -1);
    EXPECT_TRUE(Form->IsEditorVisible());
    PushMessageBoxAnswer(IDCANCEL);
    // Cancel also returns the tag's index. A result of 0 or more therefore means that the editor
    // is closed, not that the value was taken; the cache shows that.
    EXPECT_EQ(Form->CommitEditor(), 0);
    EXPECT_FALSE(Form->IsEditorVisible());
    EXPECT_EQ(Form->TagCache()[0].second.fDbl, 12.5);
    ASSERT_EQ(RecordedMessages().size(), 2u);
    EXPECT_EQ(RecordedMessages()[0].Text,
              "入力した値は正しくありません。\r\nユーザーの設定によって、セルに入力できる値が制限されています。");

    // A valid value is written to the tag at once in the live mode.
    Form->ImageExcelMouseDown(x, y);
    Form->TagEditor()->setEditText(QStringLiteral("55"));
    EXPECT_EQ(Form->CommitEditor(), 0);
    EXPECT_EQ(Form->TagCache()[0].second.fDbl, 55);
    KorCoreApiD::TCoreTagValue record{};
    record.Id = Form->TagCache()[0].second.fId;
    // Reads the tag back from the runtime, because the cache alone would not prove that the value
    // was written.
    ASSERT_EQ(KorCoreApiD::KvRead(0, nullptr, 1, &record), 1);
    double written = 0;
    // The record holds the value as raw bytes; copying them into a double avoids reading through a
    // pointer of the wrong type.
    std::memcpy(&written, record.Value, 8);
    EXPECT_EQ(written, 55);

    // A constant list offers its items with their spaces.
    const auto [lx, ly] = Centre(Form->TagList()[1]);
    Form->ImageExcelMouseDown(lx, ly);
    ASSERT_TRUE(Form->IsEditorVisible());
    QStringList items;
    // The items are compared as they stand in the box: the space in front of Mid must survive the
    // splitting of the list.
    for (int i = 0; i < Form->TagEditor()->count(); ++i)
        items << Form->TagEditor()->itemText(i);
    EXPECT_EQ(items, (QStringList{"Low", " Mid", "High"}));
}

// Each validation type at both sides of its limit, and the answers of each error style.
TEST_F(LiveSheet, TypedValuesMeetEachValidationAndErrorStyle) {
    Form = std::make_unique<TFormExcel>();
    ASSERT_TRUE(Form->LoadFromFile(Book("kinds")));
    ASSERT_EQ(Form->Mode(), mdReal);
    struct TCase {
        const char *Cell, *Typed;
        std::vector<int> Answers; // the dialog's answers, one per commit
        bool Kept;                // the editor stays open for a retry
        std::string Taken;        // the tag's value afterwards; empty: unchanged
        std::string Message;      // the dialog's text; empty: none
    };
    const std::string general =
        "入力した値は正しくありません。\r\nユーザーの設定によって、セルに入力できる値が制限されています。";
    // The cases run in order on one form, so a value taken by one is the starting point of the
    // next. A numeric tag takes 0 for an accepted word, as for "mid" and "Open". Times are stored
    // as fractions of a day: 08:00 is 8 / 24, or 0.333333333333333 with 15 digits, and 18:00 is
    // 0.75. The number 45292.75 passes the date rule on its whole day, 45292, and keeps its
    // fraction.
    const TCase cases[] = {
        {"B2", "0", {IDCANCEL}, false, "", general},
        {"B2", "1", {}, false, "1", ""},
        {"B2", "10", {}, false, "10", ""},
        {"B2", "11", {IDRETRY}, true, "", general},
        {"B2", "5.5", {IDCANCEL}, false, "", general},
        {"B3", "100", {}, false, "100", ""},
        {"B3", "100.5", {IDNO}, true, "", general + "\r\n続けますか？"},
        {"B3", "100.5", {IDYES}, false, "100.5", general + "\r\n続けますか？"},
        {"B3", "100.5", {IDCANCEL}, false, "", general + "\r\n続けますか？"},
        {"B4", "150", {IDOK}, false, "150", "Level\r\nAt most 100"},
        {"B4", "150", {IDCANCEL}, false, "", "Level\r\nAt most 100"},
        {"B5", "30", {}, false, "30", ""},
        {"B5", "61", {}, false, "61", ""},
        {"B6", "mid", {}, false, "0", ""},
        {"B6", "0.5", {}, false, "0.5", ""},
        {"B6", "Low", {IDCANCEL}, false, "", general},
        {"C2", "温度計", {}, false, "温度計", ""},
        {"C2", "温度計x", {IDCANCEL}, false, "", general},
        {"C3", "25", {}, false, "25", ""}, // the error message is off: nothing is tested
        // A custom rule is a condition on the typed value; one that gives no truth value is met by
        // its own text.
        {"B7", "0", {}, false, "0", ""},
        {"B7", "-0.5", {IDCANCEL}, false, "", general},
        {"B7", "x", {IDCANCEL}, false, "", general},
        {"C4", "Open", {}, false, "0", ""},
        {"C4", "Shut", {IDCANCEL}, false, "", general},
        // Times compare the time of day, both bounds in; dates compare whole days.
        {"C5", "07:59", {IDCANCEL}, false, "", general},
        {"C5", "08:00", {}, false, "0.333333333333333", ""},
        {"C5", "18:00", {}, false, "0.75", ""},
        {"C5", "18:01", {IDCANCEL}, false, "", general},
        {"C6", "2023/12/31", {IDCANCEL}, false, "", general},
        {"C6", "2024/01/01", {}, false, "45292", ""},
        {"C6", "45292.75", {}, false, "45292.75", ""},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(std::string(c.Cell) + " " + c.Typed);
        ClearRecordedMessages();
        const TCellAddress at = TCellAddress::CreateFromText(QString::fromLatin1(c.Cell).toStdU16String());
        const TDynaTag *tag = nullptr;
        for (const TDynaTag &t : Form->TagList())
            if (t.ARow == at.Row && t.ACol == at.Col)
                tag = &t;
        // Stops the test if the workbook has no tag in that cell, before the pointer is used.
        ASSERT_NE(tag, nullptr);
        // A reference, so that the same entry read after the commit shows the new value. It holds
        // only as long as the form does not load another workbook.
        const TTagCache &cache = Form->TagCache()[static_cast<size_t>(tag->AIndex)].second;
        // Text and numeric tags are both turned into a string, which lets one Taken column serve
        // both. Taking it before the click makes "unchanged" mean what the previous case left.
        const std::string before = cache.IsText() ? cache.fStr : GeneralNumberText(cache.fDbl);
        const auto [x, y] = Centre(*tag);
        Form->ImageExcelMouseDown(x, y);
        ASSERT_TRUE(Form->IsEditorVisible());
        // The hint: the prompt's title and text, only when the prompt is to be shown.
        const std::map<std::string, QString> hints{
            {"B2", QStringLiteral("Level\r\n1 to 10")}, {"B3", QString()}, {"B4", QStringLiteral("no title")}};
        // Only the cells listed in the map have their hint checked; a case for another cell passes
        // over this.
        if (hints.count(c.Cell)) {
            EXPECT_EQ(Form->TagEditor()->toolTip(), hints.at(c.Cell));
        }
        // The editor's font: the cell font's twentieths of a point divided by 22.
        EXPECT_EQ(Form->TagEditor()->font().pointSize(), 220 / 22);
        Form->TagEditor()->setEditText(QString::fromStdString(c.Typed));
        for (int answer : c.Answers)
            PushMessageBoxAnswer(answer);
        EXPECT_EQ(Form->CommitEditor() < 0, c.Kept);
        EXPECT_EQ(Form->IsEditorVisible(), c.Kept);
        const std::string after = cache.IsText() ? cache.fStr : GeneralNumberText(cache.fDbl);
        EXPECT_EQ(after, c.Taken.empty() ? before : c.Taken);
        // One message at most for a case: the buffer was cleared at its start and each case
        // commits once before this point.
        ASSERT_EQ(RecordedMessages().size(), c.Message.empty() ? 0u : 1u);
        if (!c.Message.empty()) {
            EXPECT_EQ(RecordedMessages()[0].Text, c.Message);
        }
        // A kept editor must be closed before the next case clicks elsewhere. The same text is
        // refused again, so Cancel is queued once more.
        if (c.Kept) {
            PushMessageBoxAnswer(IDCANCEL);
            EXPECT_GE(Form->CommitEditor(), 0);
        }
    }
}

// The tag editor opens a list only for a list validation that shows its in-cell drop-down; a list
// that hides it, and every other validation, get a plain edit (a list keeps its items for the
// arrow keys).
TEST_F(LiveSheet, TheTagEditorOffersItsListOnlyWhenTheValidationShowsIt) {
    struct TCase {
        const char *Cell;
        bool Plain;
        int Items;
    };
    // D2 is the case between the two: its list is hidden, so the box is plain, but the two items
    // are there. The other plain cells have none.
    for (const TCase &c : {TCase{"B6", false, 3}, TCase{"D2", true, 2}, TCase{"B2", true, 0}, TCase{"C2", true, 0}}) {
        SCOPED_TRACE(c.Cell);
        Form = std::make_unique<TFormExcel>();
        ASSERT_TRUE(Form->LoadFromFile(Book("kinds")));
        const TCellAddress at = TCellAddress::CreateFromText(QString::fromLatin1(c.Cell).toStdU16String());
        const TDynaTag *tag = nullptr;
        for (const TDynaTag &t : Form->TagList())
            if (t.ARow == at.Row && t.ACol == at.Col)
                tag = &t;
        ASSERT_NE(tag, nullptr);
        const auto [x, y] = Centre(*tag);
        Form->ImageExcelMouseDown(x, y);
        ASSERT_TRUE(Form->IsEditorVisible());
        EXPECT_EQ(Form->TagEditor()->IsPlain(), c.Plain);
        EXPECT_EQ(Form->TagEditor()->count(), c.Items);
        // Called directly, past any button, to show that a plain box refuses to open its list
        // whatever asks for it.
        Form->TagEditor()->showPopup();
        // The list is a window of its own, so isVisible works here although the form was never
        // shown.
        EXPECT_EQ(Form->TagEditor()->view()->isVisible(), !c.Plain);
        Form->TagEditor()->hidePopup();
        Form.reset();
    }
}

// A numeric tag under a date or time validation opens its editor with its day or its time of day;
// a number that is no date-time of the years 1 to 9999 shows the first day, or midnight.
TEST_F(LiveSheet, TheTagEditorShowsANumberThatIsNoDateAsTheFirstDay) {
    struct TCase {
        double Value;
        const char *Date, *Time; // B5 and C5 of the sheet, which validate dates and times
    };
    // Days are counted from 1899/12/30, with one more below 60: 59 gives 1900/02/27 and so
    // 1900/02/28. 2958465 is the last day of the year 9999, and the next whole number is no date
    // any more; it shows what 0 would, 1899/12/31 and midnight. At the lower end -693593 is still
    // a date, and half a day less is not. The fraction gives the time, .5 being noon.
    const TCase cases[] = {
        {45292.75, "2024/01/01", "18:00:00"},
        {59.5, "1900/02/28", "12:00:00"}, // below 60 a serial counts one day more
        {2958465.5, "9999/12/31", "12:00:00"},
        {2958466, "1899/12/31", "00:00:00"},
        {-693593, "0001/01/02", "00:00:00"}, // 1 January of the year 1, one day more
        {-693593.5, "1899/12/31", "00:00:00"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Value);
        // Each value is tried on a date cell and on a time cell, with a new form for both.
        for (const char *cell : {"B5", "C5"}) {
            Form = std::make_unique<TFormExcel>();
            ASSERT_TRUE(Form->LoadFromFile(Book("kinds")));
            ASSERT_EQ(Form->Mode(), mdReal);
            const TCellAddress at = TCellAddress::CreateFromText(QString::fromLatin1(cell).toStdU16String());
            const TDynaTag *tag = nullptr;
            for (const TDynaTag &t : Form->TagList())
                if (t.ARow == at.Row && t.ACol == at.Col)
                    tag = &t;
            ASSERT_NE(tag, nullptr);
            const TTagCache &cache = Form->TagCache()[static_cast<size_t>(tag->AIndex)].second;
            const int32_t id = cache.fId;
            // Written past the form, since typing such a number would have to pass the cell's
            // validation.
            ASSERT_EQ(KorCoreApiD::KvWrite(0, nullptr, 0, 1, 8, &id, &c.Value), 0);
            // The value has to be in the cache before the click, because the editor takes its text
            // when it opens.
            ASSERT_TRUE(WaitFor([&] { return cache.fDbl == c.Value; }));
            const auto [x, y] = Centre(*tag);
            Form->ImageExcelMouseDown(x, y);
            ASSERT_TRUE(Form->IsEditorVisible());
            EXPECT_EQ(Form->TagEditor()->currentText().toStdString(), std::string(cell) == "B5" ? c.Date : c.Time)
                << cell;
            Form.reset();
        }
    }
}

// In the editing mode typed tag values wait for OK, which writes them and returns to the viewer;
// Cancel drops them.
TEST_F(LiveSheet, OkWritesTheEditedTagsAndCancelDropsThem) {
    Form = std::make_unique<TFormExcel>();
    ASSERT_TRUE(Form->LoadFromFile(Book("tagedit")));
    ASSERT_EQ(Form->Mode(), mdViewer);
    const int32_t id = Form->TagCache()[0].second.fId;
    // Asks the runtime and not the cache, to tell a written value from one that is only shown. The
    // check inside is an EXPECT because the lambda returns a value.
    auto runtimeValue = [&] {
        KorCoreApiD::TCoreTagValue record{};
        record.Id = id;
        EXPECT_EQ(KorCoreApiD::KvRead(0, nullptr, 1, &record), 1);
        double value = 0;
        std::memcpy(&value, record.Value, 8);
        return value;
    };
    const auto [x, y] = Centre(Form->TagList()[0]);
    Form->ImageExcelMouseDown(x, y);
    EXPECT_FALSE(Form->IsEditorVisible()) << "the viewer mode opens no editor";
    // The order matters: the Cancel round expects the 60 that the OK round has written.
    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        Form->ToggleSwitchEditModeClick(true);
        ASSERT_EQ(Form->Mode(), mdUpdate);
        Form->ImageExcelMouseDown(x, y);
        ASSERT_TRUE(Form->IsEditorVisible());
        Form->TagEditor()->setEditText(ok ? QStringLiteral("60") : QStringLiteral("70"));
        EXPECT_GE(Form->CommitEditor(), 0);
        // The runtime still has the value from before the round, 12.5 at first and 60 in the
        // second.
        EXPECT_EQ(runtimeValue(), ok ? 12.5 : 60) << "nothing is written before OK";
        EXPECT_EQ(Shown(*Form, 2, 2), ok ? "60" : "70") << "the sheet shows the typed value meanwhile";
        if (ok)
            Form->ButtonOKClick();
        else
            Form->ButtonCancelClick();
        // Both rounds end alike. After Cancel the cell goes back from 70 to the 60 of the runtime.
        EXPECT_EQ(Form->Mode(), mdViewer);
        EXPECT_EQ(runtimeValue(), 60);
        EXPECT_EQ(Form->TagCache()[0].second.fDbl, 60);
        EXPECT_EQ(Shown(*Form, 2, 2), "60");
    }
    EXPECT_TRUE(RecordedMessages().empty());
    // OK when the runtime does not take the values: said, and the edit stays for another try.
    Form->ToggleSwitchEditModeClick(true);
    Form->ImageExcelMouseDown(x, y);
    Form->TagEditor()->setEditText(QStringLiteral("80"));
    EXPECT_GE(Form->CommitEditor(), 0);
    // Cut off after the commit: in the editing mode the commit does not write, so the failure
    // shows only at OK.
    KorCoreApiD::DisconnectNet();
    Form->ButtonOKClick();
    ASSERT_EQ(RecordedMessages().size(), 1u);
    EXPECT_EQ(RecordedMessages()[0].Text, "The tag values are not written: the runtime did not take them");
    EXPECT_EQ(Form->Mode(), mdUpdate);
    // The cache keeps the last value the runtime took; the typed 80 is not put there.
    EXPECT_EQ(Form->TagCache()[0].second.fDbl, 60);
}

// A value the runtime does not take is said and not shown as the tag's value.
TEST_F(LiveSheet, AWriteTheRuntimeDoesNotTakeIsSaidAndNotShown) {
    Form = std::make_unique<TFormExcel>();
    ASSERT_TRUE(Form->LoadFromFile(Book("validation")));
    ASSERT_EQ(Form->Mode(), mdReal);
    const auto [x, y] = Centre(Form->TagList()[0]);
    // The runtime goes away under the sheet.
    KorCoreApiD::DisconnectNet();
    Form->ImageExcelMouseDown(x, y);
    ASSERT_TRUE(Form->IsEditorVisible());
    Form->TagEditor()->setEditText(QStringLiteral("55"));
    // The commit reports the tag's index and the editor closes although the write failed. The
    // failure is told by the message and by the unchanged cache.
    EXPECT_EQ(Form->CommitEditor(), 0);
    ASSERT_EQ(RecordedMessages().size(), 1u);
    EXPECT_EQ(RecordedMessages()[0].Text, "The tag values are not written: the runtime did not take them");
    EXPECT_EQ(Form->TagCache()[0].second.fDbl, 12.5);
    EXPECT_EQ(Shown(*Form, 2, 2), "12.5");
}

// Checks how the texts of cells are taken apart, with a workbook written here so that the exact
// cell texts stand next to the expected results.
TEST_F(LiveSheet, ScanFindsTagEventAndInputCells) {
    {
        TXlsFile book;
        book.CreateEmptyWorkbook(1);
        const std::pair<const char *, std::u16string> cells[] = {
            {"A1", u"[X] note"},
            {"A2", u"["},
            {"A3", u"[Tank1.Level]"},
            {"A4", u"=HYPERLINK(\"a\"\"b\" & \"c\"&\"d\",\"x\"\"y\")"},
            {"A5", u"=hyperlink(\"p1\rp2\",\"T\")"},
            {"B1", u":DATETIME DBCOL:T1 DISP:now"},
            {"B2", u":DATE DBCOL:T2"},
            {"B3", u"xx DBCOL:T3"},
            {"B4", u":num DBCOL:T4  extra"},
            {"B5", u":TEXT DBCOL:T5 DISP:[Tank1.Level]"},
            {"C1", u"d"},
        };
        for (const auto &[at, text] : cells) {
            const TCellAddress a = TCellAddress::CreateFromText(QString::fromLatin1(at).toStdU16String());
            book.WriteCellFromText(a.Row, a.Col, text);
        }
        // Names C1, which holds "d", as the mode cell. That gives the database target in the
        // viewer mode.
        book.AddNamedRange(TXlsNamedRange(u"KvEMode", 1, 1, 3, 1, 3, u"", 0, 0));
        book.WriteWorkbookFile(QString::fromStdString(Temp.File("scan.xlsx")).toStdU16String(), 0);
    }
    Form = std::make_unique<TFormExcel>();
    ASSERT_TRUE(Form->LoadFromFile(Temp.File("scan.xlsx")));
    EXPECT_EQ(Form->Target(), taDB);
    EXPECT_EQ(Form->Mode(), mdViewer);

    std::vector<std::string> names;
    for (const auto &entry : Form->TagCache())
        names.push_back(entry.first);
    // A text that begins with a bracket is a tag, and its name is the text without its first and
    // last character, whatever the last one is: "[X] note" becomes "X] not" and "[" an empty name.
    // The tag of B5 adds no entry because A3 already has it.
    EXPECT_EQ(names, (std::vector<std::string>{"X] not", "", "Tank1.Level"}));

    ASSERT_EQ(Form->EventList().size(), 2u);
    // The quoted pieces of the first argument are joined and a doubled quote in them becomes one:
    // a"b, c and d give a"bcd. The shown text keeps its doubled quote, as the check of AText says.
    EXPECT_EQ(Form->EventList()[0].AParam1, "a\"bcd");
    EXPECT_EQ(Form->EventList()[0].AParam2, "");
    EXPECT_EQ(Form->EventList()[0].AText, "x\"\"y");
    // A carriage return in the first argument splits it into the two parameters of the event.
    EXPECT_EQ(Form->EventList()[1].AParam1, "p1");
    EXPECT_EQ(Form->EventList()[1].AParam2, "p2");

    struct TInput {
        TDBType Type;
        std::string Column, Text;
        bool Tagged;
    };
    // B3 has no known kind but is still an input, since it names a column. B4 shows that the kind
    // may be in lower case and that the column name ends at the space.
    const TInput expected[] = {{tyDateTime, "T1", "now", false},
                               {tyDate, "T2", "", false},
                               {tyNone, "T3", "", false},
                               {tyNum, "T4", "", false},
                               {tyText, "T5", "[Tank1.Level]", true}};
    ASSERT_EQ(Form->DBList().size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Form->DBList()[i].AType, expected[i].Type);
        EXPECT_EQ(Form->DBList()[i].AColumn, expected[i].Column);
        EXPECT_EQ(Form->DBList()[i].AText, expected[i].Text);
        // The index 2 is the cache place of Tank1.Level, behind the two odd names; -1 means that
        // the input shows no tag.
        EXPECT_EQ(Form->DBList()[i].AIndex, expected[i].Tagged ? 2 : -1);
    }
}

// While the sheet is being edited a tag losing its value does not blank the input bound to it:
// the edit shows as typed. Outside editing the input shows " ".
TEST_F(LiveSheet, AnInputBoundToATagKeepsItsEditWhenTheTagLosesItsValue) {
    {
        TXlsFile book;
        book.CreateEmptyWorkbook(1);
        book.WriteCellFromText(2, 2, u":NUM DBCOL:T1 DISP:[Tank1.Level]");
        book.WriteCellFromText(1, 5, u"D");
        book.AddNamedRange(TXlsNamedRange(u"KvEMode", 1, 1, 5, 1, 5, u"", 0, 0));
        book.WriteWorkbookFile(QString::fromStdString(Temp.File("bound.xlsx")).toStdU16String(), 0);
    }
    Form = std::make_unique<TFormExcel>();
    ASSERT_TRUE(Form->LoadFromFile(Temp.File("bound.xlsx")));
    ASSERT_EQ(Form->DBList().size(), 1u);
    ASSERT_EQ(Form->DBList()[0].AIndex, 0);
    EXPECT_EQ(Shown(*Form, 2, 2), "12.5");
    const int32_t id = Form->TagCache()[0].second.fId;
    // The first number is above the limit of 1e200 and so stands for no value.
    const double none = 1e301, back = 12.5;
    Form->ToggleSwitchEditModeClick(true);
    ASSERT_EQ(Form->Mode(), mdUpdate);
    ASSERT_EQ(KorCoreApiD::KvWrite(0, nullptr, 0, 1, 8, &id, &none), 0);
    // The tag must have lost its value before the typing starts, otherwise the edit would not be
    // tested against it.
    ASSERT_TRUE(WaitFor([&] { return Form->TagCache()[0].second.fDbl > 1e200; }));
    const auto [x, y] = Centre(Form->DBList()[0]);
    Form->ImageExcelMouseDown(x, y);
    ASSERT_TRUE(Form->NumberEditor()->isVisibleTo(Form->Image()->parentWidget()));
    Form->NumberEditor()->setValue(30);
    EXPECT_GE(Form->CommitEditor(), 0);
    EXPECT_FALSE(Form->DBList()[0].fbError);
    EXPECT_EQ(Shown(*Form, 2, 2), "30");
    // Leaves the editing mode without OK. The typed 30 is dropped and the input follows its tag
    // again, which has no value.
    Form->ToggleSwitchEditModeClick(false);
    ASSERT_EQ(Form->Mode(), mdViewer);
    EXPECT_TRUE(Form->DBList()[0].fbError);
    EXPECT_EQ(Shown(*Form, 2, 2), " ");
    // Puts the tag back to the value it has in the tag file, so that the runtime is not left with
    // a number that means no value.
    ASSERT_EQ(KorCoreApiD::KvWrite(0, nullptr, 0, 1, 8, &id, &back), 0);
}

TEST_F(LiveSheet, TabAndEnterMoveBetweenInputCells) {
    {
        TXlsFile book;
        book.CreateEmptyWorkbook(1);
        // Two inputs in row 2 and one below the first, in the order the scan finds them: 0 is B2,
        // 1 is C2 and 2 is B3. The expected moves refer to these numbers.
        for (const auto &[row, col] : {std::pair{2, 2}, std::pair{2, 3}, std::pair{3, 2}})
            book.WriteCellFromText(row, col, u":TEXT DBCOL:C" + QString::number(row * 10 + col).toStdU16String());
        book.WriteCellFromText(1, 5, u"D");
        book.AddNamedRange(TXlsNamedRange(u"KvEMode", 1, 1, 5, 1, 5, u"", 0, 0));
        book.WriteWorkbookFile(QString::fromStdString(Temp.File("nav.xlsx")).toStdU16String(), 0);
    }
    Form = std::make_unique<TFormExcel>();
    ASSERT_TRUE(Form->LoadFromFile(Temp.File("nav.xlsx")));
    ASSERT_EQ(Form->DBList().size(), 3u);
    Form->ToggleSwitchEditModeClick(true);
    // All text inputs share one editor, so the input being edited is known by the editor's place:
    // its corner must be at the input's box, taken relative to the image.
    auto editorAt = [&](size_t i) {
        const TCellRect &box = Form->DBList()[i].ARect;
        const QRect at = Form->TextEditor()->geometry();
        return Form->TextEditor()->isVisibleTo(Form->Image()->parentWidget()) &&
               at.topLeft() == QPoint(box.Left - Form->ImageRect().Left, box.Top - Form->ImageRect().Top);
    };
    const auto [x, y] = Centre(Form->DBList()[0]);
    Form->ImageExcelMouseDown(x, y);
    ASSERT_TRUE(editorAt(0));
    // The first argument tells Tab from Enter, the second says whether Shift is held.
    Form->EditInputDBKeyDown(true, false); // Tab: the next input in scan order
    EXPECT_TRUE(editorAt(1));
    Form->EditInputDBKeyDown(true, false); // wraps past the last
    EXPECT_TRUE(editorAt(2));
    Form->EditInputDBKeyDown(true, false);
    EXPECT_TRUE(editorAt(0));
    Form->EditInputDBKeyDown(false, false); // Enter: down the column
    EXPECT_TRUE(editorAt(2));
    Form->EditInputDBKeyDown(false, false); // none lower: the next column's first
    EXPECT_TRUE(editorAt(1));
    Form->EditInputDBKeyDown(true, true); // Shift+Tab: back in scan order
    EXPECT_TRUE(editorAt(0));
}

// Only the first character of a KvEMode text counts, in either case; a number, an empty or another
// text, or no name at all, is the live mode of the tag target.
TEST_F(LiveSheet, TheFirstLetterOfKvEModeChoosesTargetAndMode) {
    struct TCase {
        const char16_t *Text; // nullptr: a number; u"-": no name
        TTarget Target;
        TMode Mode;
    };
    const TCase cases[] = {
        {u"update", taTag, mdViewer}, {u"u", taTag, mdViewer}, {u"Data", taDB, mdViewer}, {u"d", taDB, mdViewer},
        {nullptr, taTag, mdReal},     {u"", taTag, mdReal},    {u"x", taTag, mdReal},     {u"-", taTag, mdReal},
    };
    int made = 0;
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Text ? QString::fromStdU16String(c.Text).toStdString() : "a number");
        const std::string file = Temp.File("mode" + std::to_string(++made) + ".xlsx");
        {
            TXlsFile book;
            book.CreateEmptyWorkbook(1);
            book.WriteCellFromText(1, 1, u"[Tank1.Level]");
            // Without a text the cell gets the number 4, which tests that a number is not read as
            // a letter.
            if (c.Text)
                book.WriteCellFromText(1, 2, c.Text);
            else
                book.WriteCellValue(1, 2, -1, TCellValue::FromNumber(4));
            // For "-" the text is still in the cell but nothing names it, so the mode is chosen
            // without a mode cell.
            if (!c.Text || std::u16string(c.Text) != u"-")
                book.AddNamedRange(TXlsNamedRange(u"KvEMode", 1, 1, 2, 1, 2, u"", 0, 0));
            book.WriteWorkbookFile(QString::fromStdString(file).toStdU16String(), 0);
        }
        Form = std::make_unique<TFormExcel>();
        ASSERT_TRUE(Form->LoadFromFile(file));
        EXPECT_EQ(Form->Target(), c.Target);
        EXPECT_EQ(Form->Mode(), c.Mode);
    }
}

// InputDirection "H" makes Enter go on in scan order, "V" makes Tab go down the column, wrapping
// from the last column of the shown area to its first.
TEST_F(LiveSheet, TheInputDirectionDecidesBothKeys) {
    struct TCase {
        const char16_t *Direction;
        TInputDirection Expected;
        size_t From;
        bool Tab, Shift;
        size_t To;
    };
    // The inputs are 0 at B2, 1 at C2 and 2 at B3. Tab with "V" from 1 finds nothing lower in
    // column C, goes round to column B and lands on 0; with Shift it goes up from 2 to 0. Enter
    // with "H" from 2 wraps round to 0. An unknown or empty text leaves Tab in scan order and
    // Enter down the column.
    const TCase cases[] = {
        {u"H", idHorizontal, 0, false, false, 1}, {u"h", idHorizontal, 2, false, false, 0},
        {u"V", idVertical, 0, true, false, 2},    {u"v", idVertical, 2, true, true, 0},
        {u"V", idVertical, 1, true, false, 0},    {u"x", idNone, 0, true, false, 1},
        {u"", idNone, 0, false, false, 2},
    };
    int made = 0;
    for (const TCase &c : cases) {
        SCOPED_TRACE(QString::fromStdU16String(c.Direction).toStdString());
        const std::string file = Temp.File("direction" + std::to_string(++made) + ".xlsx");
        {
            TXlsFile book;
            book.CreateEmptyWorkbook(1);
            for (const auto &[row, col] : {std::pair{2, 2}, std::pair{2, 3}, std::pair{3, 2}})
                book.WriteCellFromText(row, col, u":TEXT DBCOL:C" + QString::number(row * 10 + col).toStdU16String());
            book.WriteCellFromText(1, 5, u"D");
            book.WriteCellFromText(1, 6, c.Direction);
            book.AddNamedRange(TXlsNamedRange(u"KvEMode", 1, 1, 5, 1, 5, u"", 0, 0));
            book.AddNamedRange(TXlsNamedRange(u"InputDirection", 1, 1, 6, 1, 6, u"", 0, 0));
            book.WriteWorkbookFile(QString::fromStdString(file).toStdU16String(), 0);
        }
        Form = std::make_unique<TFormExcel>();
        ASSERT_TRUE(Form->LoadFromFile(file));
        // The direction is known as soon as the workbook is loaded, before editing starts.
        EXPECT_EQ(Form->InputDirection(), c.Expected);
        Form->ToggleSwitchEditModeClick(true);
        const auto [x, y] = Centre(Form->DBList()[c.From]);
        Form->ImageExcelMouseDown(x, y);
        Form->EditInputDBKeyDown(c.Tab, c.Shift);
        const TCellRect &box = Form->DBList()[c.To].ARect;
        EXPECT_EQ(Form->TextEditor()->geometry().topLeft(),
                  QPoint(box.Left - Form->ImageRect().Left, box.Top - Form->ImageRect().Top));
    }
}

TEST_F(LiveSheet, InAWebPageARelayThatDoesNotTakeTheRequestFailsAndKeepsTheEdit) {
    // Three ways to fail: an error status, an answer that is no HTTP, and a success whose body has
    // 4 of the 40 bytes announced. None may be taken as an acknowledgement.
    for (const std::string &reply : {std::string("HTTP/1.0 500 X\r\n\r\n"), std::string("garbage\r\n\r\n"),
                                     std::string("HTTP/1.0 200 OK\r\nContent-Length: 40\r\n\r\nDROP")}) {
        TLoopbackHttp server([&](const THttpSeen &) { return TLoopbackHttp::TAnswer{reply}; });
        Form = std::make_unique<TFormExcel>();
        Form->fbInWeb = true;
        Form->fHttpServer = server.Base();
        ASSERT_TRUE(Form->LoadFromFile(Book("db")));
        Form->ToggleSwitchEditModeClick(true);
        // Cleared just before OK, so that only what the click itself reports is counted, not
        // anything recorded since the load.
        ClearRecordedMessages();
        Form->ButtonOKClick();
        EXPECT_EQ(Form->Mode(), mdUpdate) << reply;
        ASSERT_EQ(RecordedMessages().size(), 1u) << reply;
        EXPECT_EQ(RecordedMessages()[0].Text, "登録に失敗しました。");
    }
}

TEST_F(LiveSheet, InAWebPageTheRequestGoesToTheWebServersRelay) {
    // This body of eight characters is accepted as the acknowledgement; the four characters in the
    // test above were not.
    TLoopbackHttp server([](const THttpSeen &) { return TLoopbackHttp::Reply(200, "DROPack!"); });
    Form = std::make_unique<TFormExcel>();
    Form->fbInWeb = true;
    Form->fHttpServer = server.Base();
    Form->fNow = [] { return 46000.25; };
    ASSERT_TRUE(Form->LoadFromFile(Book("db")));
    Form->ToggleSwitchEditModeClick(true);
    Form->ButtonOKClick();
    const auto seen = server.Seen(1);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].Path, "/KvExcelLog");
    // The first OK sends the input as it shows, 25.
    std::string expected = "0000";
    // The body has the same layout and length as a request sent straight to the service, so a
    // change of the format has to be made for both ways.
    Put<int32_t>(expected, 43);
    Put<int32_t>(expected, 2000);
    Put<int32_t>(expected, 1);
    Put<uint16_t>(expected, 3);
    expected += "LOG";
    Put<double>(expected, 46000.25);
    Put<uint16_t>(expected, 2);
    expected += "T1";
    Put<int16_t>(expected, -1);
    // No editor was opened. The value sent is the one the cell shows.
    Put<double>(expected, 25);
    EXPECT_EQ(seen[0].Body, expected);
    EXPECT_EQ(Form->Mode(), mdViewer);
}
