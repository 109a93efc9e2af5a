// The alarm page request handler of KvHttpGate: the password is checked on the loop thread, the
// page is built on a worker thread under the database's use lock, one page at a time.
#include "web/server/gate/AlarmRequest.h"

#include "web/server/gate/AlarmBuiltinTemplates.h"
#include "web/server/gate/AlarmForm.h"
#include "web/server/gate/AlarmPages.h"
#include "web/server/gate/WebDataAccess.h"
#include "web/server/gate/WebServer.h"

#include "platform/system/CodePage.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <thread>

namespace {

// Packs the two flags into one page number: a plain list is 0, history alone 1, table alone 2,
// both 3. The form action and the template are both looked up by it, so the two must agree on this
// numbering.
int Kind(int history, int table) {
    return (history ? 1 : 0) + (table ? 2 : 0);
}

// Content-Length is the byte count of the page, so the page must already be in its final encoding
// here. The longest head built here, the 503 status with a ten-digit length, takes 89 of the 128
// bytes.
std::string Reply(const std::string &page, const char *status = "200 OK") {
    char head[128];
    std::snprintf(head, sizeof head, "HTTP/1.0 %s\r\nContent-type: text/html\r\nContent-Length: %d\r\n\r\n", status,
                  static_cast<int>(page.size()));
    return head + page;
}

std::string AlarmUnreadablePage(int history) {
    std::string page = "<html>\r\n<head>\r\n"
                       "<meta http-equiv=\"Content-Language\" content=\"ja\">\r\n"
                       "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=shift_jis\">\r\n";
    // The literals are UTF-8 in the source while the page declares shift_jis, so any Japanese text
    // has to pass through the conversion before it is appended.
    page += Utf8ToAnsi(history ? "<title>アラームログ</title>\r\n" : "<title>アラーム</title>\r\n");
    page += "</head>\n\n<body>\r\n";
    page += Utf8ToAnsi("<p>アラームのデータベースから読めません</p>\r\n");
    page += "</body>\r\n</html>\r\n";
    return page;
}

// Gives month/day and time with a trailing space, such as "03/07 09:05:00 ". tm_mon counts from 0,
// hence the added 1.
std::string LocalStamp() {
    std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    char text[32];
    std::snprintf(text, sizeof text, "%02d/%02d %02d:%02d:%02d ", t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min,
                  t.tm_sec);
    return text;
}

// Waits for a turn of the download pacing while downloads are queued.
void WaitForDownloadTurn(TWebServer &server) {
    TDownloadPacer &pacer = server.Pacer();
    // With pacing off or nothing queued the page goes ahead at once and takes no turn.
    if (!pacer.Enabled() || !pacer.HasPending())
        return;
    // Polls every 100 ms. A stopping server ends the wait without a turn, so a worker cannot hold
    // up the shutdown here.
    while (!server.Stopping() && !pacer.TryTakeTurn(GateTick()))
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

} // namespace

std::string AlarmPasswordPage(int history, int table) {
    std::string page = "<html>\r\n<head>\r\n"
                       "<meta http-equiv=\"Content-Language\" content=\"ja\">\r\n"
                       "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=shift_jis\">\r\n";
    page +=
        Utf8ToAnsi(history ? "<title>アラームログ パスワード</title>\r\n" : "<title>アラーム パスワード</title>\r\n");
    page += "</head>\n\n<body>\r\n";
    page += std::string("<form method=\"POST\" action=\"") + AlarmFormAction(Kind(history, table)) + "\">\r\n";
    page += Utf8ToAnsi("<p>パスワードが必要です</p>\r\n"
                       "<input type=\"password\" name=\"T1\" size=\"20\">"
                       "<input type=\"submit\" value=\"送信\" name=\"B1\">");
    page += "</form>\r\n</html>\r\n";
    return page;
}

// Expands the template twice because the tags for the ids may stand above the rows that supply
// them. The acknowledgement comes before the rows are read, so that the list reflects it. The
// caller must hold the database's use lock.
std::string BuildAlarmPage(TWebServer &server, int history, int table, const std::string &idText) {
    TAlarmPages &pages = server.AlarmPages();
    pages.LoadMaps();
    pages.Acknowledge(idText);
    // In the first pass ALLIDS and DOACK expand to their own tags, which keeps them in the text
    // for the second pass; a name missing from the map would be dropped.
    TAlarmFields fields{{"LASTUPDATE", LocalStamp()}, {"ALLIDS", "<#ALLIDS>"}, {"DOACK", "<#DOACK>"}};
    std::string first = ExpandTemplate(pages.Template(Kind(history, table)), fields, pages.Rows(history != 0));
    // Read only after the first pass, which is what runs the row producer.
    const std::string &ids = pages.CollectedIds();
    fields["ALLIDS"] = ids.empty() ? std::string() : "\"" + ids + "\"";
    fields["DOACK"] = ids.empty() ? "HIDDEN" : "submit";
    return ExpandTemplate(first, fields, nullptr);
}

// The password is checked before any id is acknowledged or any worker started; a mismatch answers
// with the password page, and the ticked ids go no further.
int HandleAlarmRequest(TWebServer &server, const TWebConnectionRef &c, int history, int table,
                       const std::string &formText) {
    c->State = csAlarmPage;
    TAlarmForm form = ReadAlarmForm(formText);
    std::string idText = AlarmIdText(form);
    // The typed text is compared with the server's salted hash only; it is never logged.
    if (!server.Config().ReadPassword.Matches(form.Password)) {
        server.SendResponse(c, Reply(AlarmPasswordPage(history, table)));
        return 0;
    }
    c->AlarmHistory = history;
    c->AlarmTable = table;
    c->AlarmIds = idText;
    // Set before the worker is started, so the mark is already in place when the worker touches
    // the connection.
    c->WorkerOwned = true;
    TWebServer *at = &server;
    // The values are captured by copy because this call returns while the worker may still be
    // waiting.
    server.RunWorker([at, c, history, table, idText] {
        WaitForDownloadTurn(*at);
        // Taken after the pacing wait, so a sleeping worker does not block other database users.
        // It is held until the reply is handed over, so QueryFailed is read under the same lock as
        // the build.
        std::lock_guard<std::mutex> use(at->DataAccess().UseLock());
        at->DataAccess().PrepareForUse();
        std::string page = BuildAlarmPage(*at, history, table, idText);
        if (at->AlarmPages().QueryFailed()) {
            // An operator must not read an empty list as "no alarms" when they could not be read.
            at->SendResponse(c, Reply(AlarmUnreadablePage(history), "503 Service Unavailable"));
            return;
        }
        at->SendResponse(c, Reply(page));
    });
    return 1;
}
