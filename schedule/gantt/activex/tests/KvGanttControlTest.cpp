// The Gantt control in process: the deferred SRC load and what the host sets around it, a
// settings document fetched from a browser page's server, the ActiveX form's members and
// its events.
#include "platform/com/ClientSite.h"
#include "platform/system/ProblemReport.h"
#include "schedule/gantt/activex/KvGanttImpl.h"
#include "testing/TempFolder.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QKeyEvent>
#include <QProcess>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Checks done before the deadline, so a condition that already holds never fails for time. Between
// checks it runs the event loop on this same thread for up to 20 ms, which is what lets a posted
// load happen at all. After 20 seconds the answer is false. done may post work and run the loop
// itself, as the web test does.
bool WaitFor(const std::function<bool()> &done) {
    QDeadlineTimer deadline(20000);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Five passes and not one, since handling an event may post another that a later pass delivers. No
// time is waited out: only events already queued, or queued by their handlers, are sure to be
// served.
void Settle() {
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// Both arguments are pasted in unescaped, so they must not hold quotes, ampersands or angle
// brackets. The item name is the mark by which FirstItem tells which document was loaded.
std::string Settings(const std::string &item, const std::string &dsn = "") {
    return "<?xml version=\"1.0\"?><KorvaneGanttChart><DB DSN=\"" + dsn + "\"/><Items><Item Group=\"G\" Name=\"" +
           item + "\"/></Items></KorvaneGanttChart>";
}

TAutoPtr<TAutoObject> Site(const std::string &location) {
    return MakeAuto<TClientSiteObject>(std::make_shared<TFixedClientSite>(location));
}

// Gives the empty string both when there is no form and when the form has no items, so it can be
// polled before the first load.
std::string FirstItem(TKvGantt &g) {
    return g.GanttForm() && !g.GanttForm()->fItemList.empty() ? g.GanttForm()->fItemList[0]->fName : "";
}

} // namespace

TEST(KvGanttControl, LoadsAfterTheHostsBurstOfCalls) {
    TTempFolder temp;
    temp.Write("a.xml", Settings("first"));
    temp.Write("b.xml", Settings("second"));
    auto g = MakeAuto<TKvGantt>();
    g->Put("SRC", TVariant(temp.File("a.xml")));
    EXPECT_EQ(g->GanttForm(), nullptr); // nothing happens before the host returns to its loop
    // Set after the first SRC but before the loop runs, so the form can only get it if the load
    // reads the property when it runs and not when it was posted.
    g->Put("httpserver", TVariant(std::string("http://web:8080")));
    g->Put("SRC", TVariant(temp.File("b.xml")));
    Settle();
    ASSERT_NE(g->GanttForm(), nullptr);
    EXPECT_EQ(FirstItem(*g), "second");
    EXPECT_EQ(g->GanttForm()->fHttpServer, "http://web:8080");
    EXPECT_FALSE(g->GanttForm()->fbInWeb);
    EXPECT_EQ(g->Get("SRC").AsText(), temp.File("b.xml"));

    // A file that cannot be read leaves the chart as it was; one that is not a Gantt
    // document leaves the empty default chart.
    QPointer<TfrmGanttForm> form = g->GanttForm();
    g->Put("SRC", TVariant(temp.File("missing.xml")));
    Settle();
    EXPECT_EQ(FirstItem(*g), "second");
    temp.Write("bad.xml", "<KorvaneGantt/>");
    g->Put("SRC", TVariant(temp.File("bad.xml")));
    Settle();
    // The same form object is kept across a failed parse; only its contents go back to the
    // defaults, while the server name set by the host stays.
    ASSERT_EQ(g->GanttForm(), form.data());
    EXPECT_TRUE(g->GanttForm()->fItemList.empty());
    EXPECT_EQ(g->GanttForm()->fCol.size(), 24u);
    EXPECT_EQ(g->GanttForm()->fHttpServer, "http://web:8080");

    // An empty SRC frees the chart form; the next one makes a new one.
    g->Put("SRC", TVariant(std::string()));
    Settle();
    // QPointer turns null when its object is destroyed, so this proves the form was deleted and
    // not just let go by the control.
    EXPECT_TRUE(form.isNull());
    EXPECT_EQ(g->GanttForm(), nullptr);
    g->Put("SRC", TVariant(temp.File("a.xml")));
    Settle();
    EXPECT_EQ(FirstItem(*g), "first");
}

TEST(KvGanttControl, FetchesTheDocumentRelativeToTheBrowserPage) {
    TTempFolder temp;
    // The document lies beside the page because SRC is resolved against the page's address:
    // /screens/page.html with gantt1.xml gives /screens/gantt1.xml. The page itself is never
    // written, as only its address is used.
    QDir().mkpath(QString::fromStdString(temp.File("screens")));
    temp.Write("screens/gantt1.xml", Settings("from the web", "IGNORED"));
    int port = FreeLoopbackPort();
    QProcess server;
    server.start("/usr/bin/python3", {"-m", "http.server", QString::number(port), "--bind", "127.0.0.1", "--directory",
                                      QString::fromStdString(temp.Path())});
    // Tells only that the process runs, not that it accepts connections yet, hence the repeated
    // requests below.
    ASSERT_TRUE(server.waitForStarted());
    auto g = MakeAuto<TKvGantt>();
    std::string page = "http://127.0.0.1:" + std::to_string(port) + "/screens/page.html";
    // SRC before SetClientSite in one burst: the load still sees the site.
    g->Put("SRC", TVariant(std::string("gantt1.xml")));
    g->Call("SetClientSite", Site(page));
    bool loaded = WaitFor([&] {
        if (FirstItem(*g) == "from the web")
            return true;
        // The server may not listen yet: ask again.
        g->Put("SRC", TVariant(std::string("gantt1.xml")));
        // Lets the load just posted run; its outcome is seen at the next poll.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
        return false;
    });
    ASSERT_TRUE(loaded);
    TfrmGanttForm &form = *g->GanttForm();
    EXPECT_TRUE(form.fbInWeb);
    EXPECT_EQ(form.fWebFile, "gantt1.xml");
    EXPECT_EQ(form.fClientSite(), page);
    EXPECT_EQ(form.fstrHost, "IGNORED");
    // A document the server does not have is said with its address and leaves the chart as it was.
    std::vector<std::string> problems;
    // Installed only after a load succeeded, so failures from the time when the server was not yet
    // listening do not count towards the one problem expected. The handler holds a reference to
    // the local vector and is therefore taken off again before the assertions, which may leave the
    // test early.
    SetProblemHandler([&](const std::string &text) { problems.push_back(text); });
    g->Put("SRC", TVariant(std::string("missing.xml")));
    Settle();
    SetProblemHandler({});
    server.kill();
    server.waitForFinished();
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("http://127.0.0.1:" + std::to_string(port) + "/screens/missing.xml"), std::string::npos)
        << problems[0];
    EXPECT_NE(problems[0].find("404"), std::string::npos) << problems[0];
    EXPECT_EQ(g->GanttForm(), &form);
    EXPECT_EQ(FirstItem(*g), "from the web");
}

TEST(KvGanttControl, FormMembersAndEvents) {
    std::vector<std::string> events; // outlives the control, which reports OnDestroy
    auto g = MakeAuto<TKvGantt>();
    // args is a view of the event's own arguments, so the handler can write to them: the key 'a'
    // is replaced by 0 here.
    g->Advise([&](const std::string &name, TDispId, std::span<TVariant> args) {
        events.push_back(name);
        if (name == "OnKeyPress") {
            EXPECT_EQ(args[0].AsInt16(), 'a');
            args[0] = TVariant(std::int16_t{0});
        }
    });
    EXPECT_EQ(g->Get("Caption").AsText(), "KvGantt");
    g->Put("Caption", TVariant(std::string("工程")));
    EXPECT_EQ(g->Get("Caption").AsText(), "工程");
    EXPECT_EQ(g->Get("Color").AsInt32(), clBtnFace);
    g->Put("Color", TVariant(0x00FF00));
    EXPECT_EQ(g->Get("Color").AsInt32(), 0x00FF00);
    EXPECT_TRUE(g->Get("Visible").AsBoolean());
    g->Put("Enabled", TVariant(false));
    EXPECT_FALSE(g->Get("Enabled").AsBoolean());
    g->Put("Enabled", TVariant(true));
    EXPECT_EQ(g->Get("PixelsPerInch").AsInt32(), 96);
    // Values out of range are refused with an exception and not clamped, and so is a plain integer
    // where SetClientSite needs an object.
    EXPECT_THROW(g->Put("PixelsPerInch", TVariant(0)), std::exception);
    EXPECT_THROW(g->Put("AxBorderStyle", TVariant(4)), std::exception);
    g->Put("AxBorderStyle", TVariant(afbSunken));
    EXPECT_EQ(g->Get("AxBorderStyle").AsInt32(), afbSunken);
    EXPECT_EQ(g->Get("VisibleDockClientCount").AsInt32(), 0);
    EXPECT_THROW(g->Call("SetClientSite", TVariant(std::int32_t{12345})), std::exception);
    g->SetSize(QSize(750, 553));
    EXPECT_EQ(g->Get("ExplicitWidth").AsInt32(), 750);

    Settle();
    EXPECT_NE(std::find(events.begin(), events.end(), "OnCreate"), events.end());
    QImage image = g->Render(QSize(300, 200));
    EXPECT_EQ(image.size(), QSize(300, 200));
    EXPECT_NE(std::find(events.begin(), events.end(), "OnPaint"), events.end());
    // The character reported comes from the event's text, 'a' (97), and not from the key code
    // Qt::Key_A (65). sendEvent delivers before it returns, so no loop has to run before the
    // check.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QCoreApplication::sendEvent(g->Widget(), &key);
    EXPECT_NE(std::find(events.begin(), events.end(), "OnKeyPress"), events.end());
    // Drops the test's reference. The loop does not run before the next check, so OnDestroy must
    // be raised during the release itself and be the last event.
    g.Reset();
    EXPECT_EQ(events.back(), "OnDestroy");
}
