// Web mode's data request: the body as the web server's store driver reads it, and the reply
// of a loopback server turned into the data table's stream.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "platform/system/CodePage.h"
#include "reporthelpers/storedriver/StoreLoad.h"
#include "sheet/formula/names/NamedRange.h"
#include "sheet/model/core/Streams.h"
#include "sheet/model/values/CellValue.h"
#include "sheet/report/view/SheetRenderEngine.h"
#include "sheet/report/window/FormRep.h"
#include "sheet/report/window/ReportWebRequest.h"
#include "sheet/file/XlsFile.h"

using namespace sheet;

namespace {

// Answers one POST with the reply given and keeps the body it was sent.
class TOneReplyServer {
public:
    // Port 0 in the zeroed address lets the kernel choose a free port, so tests never compete for
    // a fixed one. The socket is listening before the constructor returns, so a client may connect
    // even if the thread has not reached accept yet.
    explicit TOneReplyServer(std::string reply) : FReply(std::move(reply)) {
        FListen = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // getsockname takes this as input and output, so it must be a variable holding the room
        // available.
        socklen_t size = sizeof address;
        ::bind(FListen, reinterpret_cast<sockaddr *>(&address), size);
        ::listen(FListen, 1);
        ::getsockname(FListen, reinterpret_cast<sockaddr *>(&address), &size);
        // The kernel's choice, turned from network to host byte order so that it can be put into a
        // URL.
        Port = ntohs(address.sin_port);
        FThread = std::thread([this] { Serve(); });
    }
    ~TOneReplyServer() {
        // Waits until Serve has answered. Serve blocks in accept first, so each server needs a
        // connection or the test never ends here.
        FThread.join();
        ::close(FListen);
    }
    int Port = 0;
    // Head and body together, complete before the reply is sent, so tests look at it only after
    // the client call has returned.
    std::string Request;

private:
    void Serve() {
        const int client = ::accept(FListen, nullptr, nullptr);
        char chunk[4096];
        size_t end = std::string::npos, length = 0;
        // One request may arrive in several pieces. The loop stops by length and not at end of
        // stream, because the client keeps its side open while it waits for the reply.
        for (ssize_t n; (n = ::read(client, chunk, sizeof chunk)) > 0;) {
            Request.append(chunk, static_cast<size_t>(n));
            if (end == std::string::npos && (end = Request.find("\r\n\r\n")) != std::string::npos) {
                // The 16 skipped below is the length of "Content-Length: ", and stoul stops at the
                // line end after the digits. A head without the field counts as an empty body.
                const size_t at = Request.find("Content-Length: ");
                length = at == std::string::npos ? 0 : std::stoul(Request.substr(at + 16));
            }
            // The head's end, the 4 bytes of the blank line's marker, then the body.
            if (end != std::string::npos && Request.size() >= end + 4 + length)
                break;
        }
        // The size is sent because replies hold zero bytes and cannot be ended by one.
        const std::string head = "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(FReply.size()) + "\r\n\r\n";
        ::write(client, head.data(), head.size());
        ::write(client, FReply.data(), FReply.size());
        ::close(client);
    }
    int FListen;
    std::string FReply;
    std::thread FThread;
};

// A daily template whose band row 5 shows the values of table T1 above the text "End"; its
// definition names a data source that does not exist, so only web mode can fill it.
TMemoryStream WebTemplate() {
    TXlsFile book(true);
    book.CreateEmptyWorkbook(1, TExcelFileFormat::v2007);
    book.WriteCellText(5, 1, -1, u"<#T1.VALUE>");
    book.WriteCellText(6, 1, -1, u"End");
    // The name T1 ties together this range, the cell's tag and the NAME line of the definition, so
    // change it in all three.
    book.AddNamedRange(TXlsNamedRange(u"__T1__", 1, 5, 1, 5, 2, u"", 0));
    const int init = book.AddTextBox(TClientAnchor::Create(atMoveAndResize, 2, 0, 5, 0, 6, 0, 8, 0),
                                     TRichString::Create(u"**DAILY_REPORT**"));
    book.SetObjectName(init, u"", u"INIT_PARAM");
    // WebModeFillsTheTableFromTheServersStream searches the request for this select text, so the
    // two must stay equal.
    book.AddTextBox(TClientAnchor::Create(atMoveAndResize, 10, 0, 5, 0, 14, 0, 8, 0),
                    TRichString::Create(u"QUERY_SQL\nNAME: T1\nDSN: nowhere\nSQL:\nselect VALUE from LOG"));
    TMemoryStream stream;
    book.WriteWorkbookStream(stream, ffXlsx);
    return stream;
}

// A raw table of one number column, one record per value.
std::unique_ptr<TDataManager> RawTable(const std::vector<double> &values) {
    auto table = std::make_unique<TDataManager>();
    // Must equal the number of items each record is resized to below.
    table->fnc = 1;
    table->fRepMode = rmRaw;
    table->fList = std::make_unique<std::vector<std::unique_ptr<TRecord>>>();
    for (double value : values) {
        auto row = std::make_unique<TRecord>();
        row->fItem.resize(1);
        row->fItem[0].SetDouble(value);
        table->fList->push_back(std::move(row));
    }
    return table;
}

} // namespace

// Writes a body with WebRequestBody and reads it back with ReadStoreRequest, so a change of layout
// on one side alone fails here.
TEST(WebRequest, TheStoreDriverReadsTheBody) {
    const std::string body = WebRequestBody({"QUERY_SQL", "NAME: T1", "SQL:", "select * from LOG"}, "T1", repMonthly,
                                            43922, 43923.5, "", {"A", "B"},
                                            TReportQuery{"select * from LOG where NAME = ? and N > ?",
                                                         {std::string("it's"), 3LL}});
    storedriver::TStoreRequest request;
    std::string error;
    ASSERT_TRUE(storedriver::ReadStoreRequest(body, request, error)) << error;
    // Every line gets a CR LF, the last one included; the column list follows the same rule.
    EXPECT_EQ(request.Query, "QUERY_SQL\r\nNAME: T1\r\nSQL:\r\nselect * from LOG\r\n");
    EXPECT_EQ(request.Table, "T1");
    // repMonthly travels as 1.
    EXPECT_EQ(request.Type, 1);
    EXPECT_EQ(request.Date1, 43922);
    // The half shows that the time of day survives beside the date.
    EXPECT_EQ(request.Date2, 43923.5);
    EXPECT_EQ(request.Param, "");
    EXPECT_EQ(request.Columns, "A\r\nB\r\n");
    // The dialog's values travel bound to the text's markers, not spliced into it.
    EXPECT_EQ(request.Sql, "select * from LOG where NAME = ? and N > ?");
    // Asserted, not just expected, because the lines below index the list.
    ASSERT_EQ(request.Values.size(), 2u);
    // std::get throws for another alternative, so the type is checked along with the value. The
    // apostrophe arrives unescaped.
    EXPECT_EQ(std::get<std::string>(request.Values[0]), "it's");
    EXPECT_EQ(std::get<long long>(request.Values[1]), 3);
}

TEST(WebRequest, TheReplyBecomesTheDataTablesStream) {
    // The server's answer begins with a word the request drops; the table reads a length first.
    TOneReplyServer server(std::string("\x09\0\0\0", 4) + "table");
    TFormRep form;
    form.fbInWeb = true;
    form.fHttpServer = "http://127.0.0.1:" + std::to_string(server.Port);
    const std::string stream = form.WebNotify("T1", repDaily, 43922, 43922, "", {"QUERY_SQL", "NAME: T1"}, {"A", "B"}, {});
    // The new length counts only what follows it, so 9 has become 5.
    EXPECT_EQ(stream, std::string("\x05\0\0\0", 4) + "table");
    EXPECT_NE(server.Request.find("POST /KorDashCmd "), std::string::npos) << server.Request;
    // The column list is sent with its length in front, low byte first: "A\r\nB\r\n" has 6 bytes,
    // which with the 4 of the length gives the 10 here.
    EXPECT_NE(server.Request.find(std::string("\x06\0\0\0A\r\nB\r\n", 10)), std::string::npos);
}

TEST(WebRequest, AFailedRequestGivesNoStream) {
    {
        // The smallest well-formed reply: the word counts its own 4 bytes and no table follows.
        TOneReplyServer shortReply(std::string("\x04\0\0\0", 4));
        EXPECT_EQ(WebRequestStream({}, "http://127.0.0.1:" + std::to_string(shortReply.Port), "body"), "");
    }
    EXPECT_EQ(WebRequestStream({}, "", "body"), "") << "no server and no page";
}

TEST(WebRequest, WebModeFillsTheTableFromTheServersStream) {
    TMemoryStream templateStream = WebTemplate();
    const std::vector<double> values = {4.5, 7.25, 9.0};
    // The band has one row in the template and three records to show, which is what moves "End"
    // down.
    TOneReplyServer server(storedriver::StreamOf(*RawTable(values))); // as the store driver answers

    TSheetRenderEngine::Install();
    TFormRep form;
    form.fbInWeb = true;
    form.fHttpServer = "http://127.0.0.1:" + std::to_string(server.Port);
    std::vector<std::string> errors;
    form.fOnError = [&errors](const std::string &message) { errors.push_back(message); };
    // A fixed day keeps the daily report independent of the date the test runs on.
    form.fClock = [] { return EncodeDate(2020, 4, 10); };
    form.LoadFromStream(templateStream, "web.xlsx");
    EXPECT_TRUE(errors.empty());
    int format = 0;
    // Records fill rows 5 to 7 in the order sent: 4.5, 7.25, 9.
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(form.ShownReport().ReadCell(5 + r, 1, format).ToNumber(), values[r]) << r;
    // "End" stood in row 6; two added band rows put it in row 8.
    EXPECT_EQ(form.ShownReport().ReadCell(8, 1, format).ToString(), u"End");
    EXPECT_NE(server.Request.find("select VALUE from LOG"), std::string::npos) << "the definition went to the server";
}

TEST(WebRequest, ADamagedTableStreamIsAClearError) {
    TMemoryStream templateStream = WebTemplate();
    const std::string whole = storedriver::StreamOf(*RawTable({1}));
    // The server announces the size of the shortened text, so the transfer itself succeeds and
    // only the table's data is incomplete.
    TOneReplyServer server(whole.substr(0, whole.size() - 3)); // the last record cut short

    TSheetRenderEngine::Install();
    TFormRep form;
    form.fbInWeb = true;
    form.fHttpServer = "http://127.0.0.1:" + std::to_string(server.Port);
    form.fClock = [] { return EncodeDate(2020, 4, 10); };
    try {
        form.LoadFromStream(templateStream, "web.xlsx");
        // Without this a load that throws nothing would pass the test.
        ADD_FAILURE() << "a damaged stream was taken";
    } catch (const std::exception &error) {
        // rfind from position 0 matches only at the start, so this tests the prefix and leaves the
        // reader's own detail after the colon free.
        EXPECT_EQ(std::string(error.what()).rfind("The web server's data of the table \"T1\" is damaged: ", 0), 0u)
            << error.what();
    }
    // The failed load must not leave the form marked as ready.
    EXPECT_FALSE(form.fbReady);
}

TEST(WebRequest, AServerThatDoesNotAnswerIsAClearError) {
    TMemoryStream templateStream = WebTemplate();
    // WebRequestStream turns this reply into an empty string, as AFailedRequestGivesNoStream
    // checks; here the form must report that as an error naming the table.
    TOneReplyServer server(std::string("\x04\0\0\0", 4)); // the length alone, no table
    TSheetRenderEngine::Install();
    TFormRep form;
    form.fbInWeb = true;
    form.fHttpServer = "http://127.0.0.1:" + std::to_string(server.Port);
    form.fClock = [] { return EncodeDate(2020, 4, 10); };
    try {
        form.LoadFromStream(templateStream, "web.xlsx");
        ADD_FAILURE() << "an empty answer was shown as a report";
    } catch (const std::exception &error) {
        EXPECT_EQ(std::string(error.what()).rfind("The web server gave no data for the table \"T1\"", 0), 0u)
            << error.what();
    }
    EXPECT_FALSE(form.fbReady);
}
