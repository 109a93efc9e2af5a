// The panel's reports and data editing: the web server requests, the record editor's entry
// points and the report URLs.
#include "panel/control/PanelReports.h"

#include "platform/net/HttpClient.h"
#include "platform/system/CodePage.h"
#include "platform/system/DebugLog.h"
#include "platform/system/DynamicLibrary.h"
#include "shared/services/net/UrlUtil.h"


#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace {

using TDoEdit = void (*)(void *owner, const char16_t *settingFile);
using TShowDialogEdit = int (*)(void *owner, const void *setting, std::int32_t size, void *editNotify,
                                void *printNotify, void *user, const char16_t *reportArg);
using TShowDialogPrint = int (*)(void *owner, const void *setting, std::int32_t size, double *date, char16_t *args,
                                 char16_t *extension);

// The editor's argument buffer: 1024 UTF-16 units; the extension's: "xlsx" and its end.
constexpr std::size_t ArgumentUnits = 1024;
constexpr std::size_t ExtensionUnits = 8;
// The most bytes of argument text that PrintReport sends in an aggregate request.
constexpr std::size_t AggregateBytes = 1024;
// Limits the loading of a setting file only; the other requests pass 0, which PostToWebServer
// hands on as -1.
constexpr int SettingTimeoutSeconds = 3;
// A reply larger than this is no setting file or editor answer.
constexpr long long ReplyLimit = 64ll * 1024 * 1024;

// The cast to unsigned char is needed because toupper is undefined for negative values, which the
// bytes of UTF-8 letters can be where char is signed.
std::string Upper(std::string text) {
    for (char &c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Only spaces are removed; tabs and line ends stay. A text of nothing but spaces becomes empty.
std::string Trim(const std::string &text) {
    const std::size_t a = text.find_first_not_of(' ');
    if (a == std::string::npos)
        return {};
    return text.substr(a, text.find_last_not_of(' ') - a + 1);
}

// File name with extension, without folder ("\" and "/" both separate).
std::string NameAndExtension(const std::string &path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The name is cut at its last dot: "a.b.xls" gives "a.b". A name without a dot stays whole.
std::string NameWithoutExtension(const std::string &path) {
    const std::string name = NameAndExtension(path);
    const std::size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// Case counts here; PrepareExternalProgram turns its switches to capitals before it asks.
bool Has(const std::string &switches, char letter) {
    return switches.find(letter) != std::string::npos;
}

// The editor library gets this function along with a reply, so that the memory is released by the
// same runtime that allocated it.
void FreeReply(void *buffer) {
    std::free(buffer);
}

} // namespace

// Sends one POST and reads the whole answer. The server address is used if it names a host,
// otherwise the page's location. Only on PostSucceeded do reply and length hold something; after
// any failure reply is empty and length is -1, so callers can tell a failure by either.
int PostToWebServer(const std::string &server, const std::string &location, const std::string &object,
                    const std::string &body, std::string &reply, long long &length, int timeoutSeconds) {
    reply.clear();
    length = -1;
    TUrlInfo info;
    if ((!CrackUrl(server, info) || info.HostName.empty()) && !location.empty())
        CrackUrl(location, info);
    if (info.HostName.empty())
        return PostNotSent;
    const bool secure = Upper(info.Scheme) == "HTTPS";
    // A port given in the address wins; without one it is 443 for https and 80 for the rest.
    const int port = info.port > 0 ? info.port : secure ? 443 : 80;
    THttpRequest request;
    const int timeoutMs = timeoutSeconds > 0 ? timeoutSeconds * 1000 : -1;
    if (!request.Send(info.HostName, port, "POST", "/" + object,
                      "Pragma: no-cache\r\nCache-Control: no-cache\r\nContent-Type: application/octet-stream\r\n",
                      body.data(), body.size(), timeoutMs, secure))
        return request.Opened() ? PostNetworkError : PostNotSent;
    // Redirects count as refused too: a 302 is not followed here.
    if (request.Status() >= 300)
        return PostRefused;
    const long long expected = request.ContentLength();
    // The reply is read by its announced length, so an answer without one, or with length 0,
    // cannot be used.
    if (expected <= 0)
        return PostNoLength;
    // This is tested before the buffer is sized; otherwise a wrong length in the header could ask
    // for any amount of memory.
    if (expected > ReplyLimit)
        return PostNetworkError;
    reply.resize(std::size_t(expected));
    if (request.ReadFull(reply.data(), reply.size()) != reply.size()) {
        // Part of a reply is no reply: the caller must not take it for the whole.
        reply.clear();
        return PostNetworkError;
    }
    length = expected;
    return PostSucceeded;
}

// Words are separated by one or more spaces, and a word that starts with a quote runs to the next
// quote: R "my day.rep" x gives R, my day.rep and x. A pair of quotes with nothing between gives
// an empty word, which still counts as a position.
std::vector<std::string> SplitWords(const std::string &given) {
    std::vector<std::string> words;
    std::string text = Trim(given);
    while (!text.empty()) {
        std::size_t end;
        if (text[0] == '"') {
            end = text.find('"', 1);
            // Without a closing quote the whole rest is one word and keeps its opening quote.
            if (end == std::string::npos) {
                words.push_back(text);
                break;
            }
            words.push_back(text.substr(1, end - 1));
            ++end;
        } else {
            // A quote inside a word has no meaning here: a"b c is split at the space.
            end = text.find(' ');
            if (end == std::string::npos) {
                words.push_back(text);
                break;
            }
            words.push_back(text.substr(0, end));
        }
        // After a closing quote at the very end of the text, end equals the size;
        // find_first_not_of then returns npos and the loop ends.
        const std::size_t next = text.find_first_not_of(' ', end);
        text = next == std::string::npos ? std::string() : text.substr(next);
    }
    return words;
}

std::string ReportBaseUrl(const TPanelServer &server, const std::string &location) {
    std::string url;
    if (server.Host.empty())
        url = location;
    else if (server.Port == 443)
        url = "https://" + server.Host;
    else
        url = "http://" + server.Host + (server.Port != 80 ? ":" + std::to_string(server.Port) : std::string());
    TUrlInfo info;
    CrackUrl(url, info);
    const bool secure = Upper(info.Scheme) == "HTTPS";
    const int port = info.port > 0 ? info.port : secure ? 443 : 80;
    return (port == 443 ? "https://" : "http://") + info.HostName + ":" + std::to_string(port);
}

std::string ReportCommandLine(const std::string &base, const std::string &reportFile, TDateTime date,
                              const std::string &extension) {
    const TCalendarTime day = DecodeDateTime(date);
    char stamp[16];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d", day.Year, day.Month, day.Day);
    return "iexplore \"" + base + "/REP_" + NameWithoutExtension(reportFile) + stamp + "." + extension + "\"";
}

TPanelReports::TPanelReports(QWidget *view, const TPanelServer &server, std::string moduleFolder)
    : FView(view), FServer(server), FModuleFolder(std::move(moduleFolder)) {}

// Stays empty without a host, which makes PostToWebServer fall back on the location.
std::string TPanelReports::ServerUrl() const {
    return FServer.Host.empty() ? std::string() : ReportBaseUrl(FServer, {});
}

// The editor library is looked for beside this module, under the file name the platform gives
// shared libraries.
std::string TPanelReports::LibraryPath() const {
    return FModuleFolder + "/" + TDynamicLibrary::SharedObjectName("RecordEditor.DLL");
}

// The time of day is dropped, so the result is a plain date. The Today hook, when set, takes the
// place of the clock.
TDateTime TPanelReports::TodayDate() const {
    const TDateTime now = Today ? Today() : Now();
    const TCalendarTime day = DecodeDateTime(now);
    return EncodeDate(day.Year, day.Month, day.Day);
}

// The server gets the bare file name, never the folder. When nothing could be sent, length is set
// to PostNotSent, so a caller that looks only at length can tell this from the -1 of the other
// failures.
int TPanelReports::LoadReportSetting(const std::string &settingPath, std::string &reply, long long &length) {
    const int result = PostToWebServer(ServerUrl(), Location ? Location() : std::string(), "@@@LOAD_KREP",
                                       NameAndExtension(settingPath), reply, length, SettingTimeoutSeconds);
    if (result == PostNotSent)
        length = PostNotSent;
    return result;
}

// Nothing happens unless the library loads and has both entry points, even though one call uses
// only one of them. Outside a browser the editor opens the setting file itself; in a browser the
// file is fetched from the web server and handed over as bytes.
void TPanelReports::DbEdit(const std::string &folder, const std::string &parameter) {
    TDynamicLibrary library;
    if (!library.Load(LibraryPath()))
        return;
    auto doEdit = library.Bind<TDoEdit>("DoEdit");
    auto showDialogEdit = library.Bind<TShowDialogEdit>("ShowDialogEdit");
    if (!doEdit || !showDialogEdit)
        return;
    const std::vector<std::string> words = SplitWords(parameter);
    // With two words or more the second is the setting file, as in "E day.rep"; a single word is
    // the file itself.
    std::string setting = words.size() >= 2 ? words[1] : words.empty() ? std::string() : words[0];
    if (!FServer.InBrowser) {
        // A relative setting file lies in the source window's document folder.
        std::filesystem::path path(setting);
        if (!setting.empty() && path.is_relative() && !folder.empty())
            setting = (std::filesystem::path(folder) / path).lexically_normal().string();
        // The converted text is a temporary, so the pointer is good only until DoEdit returns.
        doEdit(FView, Utf8ToUtf16(setting).c_str());
        return;
    }
    std::string reply;
    long long length = 0;
    LoadReportSetting(setting, reply, length);
    // After a failed load the reply is empty, and the editor gets a null setting with the failure
    // value as its size. The object itself goes along as the user pointer, which EditNotify and
    // PrintNotify cast back, so it must live as long as the dialog can call them.
    if (length != 0)
        showDialogEdit(FView, reply.empty() ? nullptr : reply.data(), std::int32_t(length),
                       reinterpret_cast<void *>(&EditNotify), reinterpret_cast<void *>(&PrintNotify), this,
                       Utf8ToUtf16(parameter).c_str());
}

// The editor calls this to pass a request on to the web server. The answer goes back in a buffer
// of its own, which the editor frees with the function returned in freeReply. A null or empty
// request is sent as an empty body.
std::int32_t TPanelReports::EditNotify(void *user, const void *request, std::int32_t length, char16_t **reply,
                                       std::int32_t *replyLength, void (**freeReply)(void *)) {
    auto *self = static_cast<TPanelReports *>(user);
    std::string body = request && length > 0 ? std::string(static_cast<const char *>(request), std::size_t(length))
                                             : std::string();
    std::string answer;
    long long answerLength = -1;
    const int result = PostToWebServer(self->ServerUrl(), self->Location ? self->Location() : std::string(),
                                       "@@@PROXY_KREP", body, answer, answerLength, 0);
    if (freeReply)
        *freeReply = &FreeReply;
    // The outputs get their failure values first, so every later return leaves them defined. Each
    // of the three pointers may be null.
    if (reply)
        *reply = nullptr;
    if (replyLength)
        *replyLength = -1;
    if (result == PostSucceeded && reply && replyLength) {
        // The two extra bytes hold a zero UTF-16 unit, so the answer can also be read as a text.
        // They are not counted in replyLength, which is in bytes.
        void *buffer = std::malloc(answer.size() + 2);
        if (!buffer)
            return PostNetworkError;
        std::memcpy(buffer, answer.data(), answer.size());
        std::memset(static_cast<char *>(buffer) + answer.size(), 0, 2);
        *reply = static_cast<char16_t *>(buffer);
        *replyLength = std::int32_t(answer.size());
    }
    return result;
}

// Null texts become empty ones, since a std::string must not be built from null. The editor gets 0
// whatever came of the report.
std::int32_t TPanelReports::PrintNotify(void *user, const void *, double date, const char16_t *kind,
                                        const char16_t *arguments) {
    auto *self = static_cast<TPanelReports *>(user);
    self->PrintReport(kind ? Utf16ToUtf8(kind) : std::string(), arguments ? Utf16ToUtf8(arguments) : std::string(),
                      date);
    return 0;
}

// Kind "AGRE" only sends a request to the server and shows nothing; its reply is not looked at.
// Any other kind opens a report address in the browser, provided StartCommandLine is set.
void TPanelReports::PrintReport(const std::string &kind, const std::string &arguments, TDateTime date) {
    const std::string location = Location ? Location() : std::string();
    if (kind == "AGRE") {
        std::string body = Utf8ToAnsi(arguments);
        // The limit is applied after the conversion because it counts bytes of the ANSI text, not
        // of the UTF-8 one.
        if (body.size() > AggregateBytes)
            body.resize(AggregateBytes);
        std::string reply;
        long long length = 0;
        PostToWebServer(ServerUrl(), location, "@@@AGRE_KREP", body, reply, length, 0);
        return;
    }
    const std::vector<std::string> words = SplitWords(arguments);
    std::string file = words.empty() ? std::string() : words[0], extension = "mht";
    // A single word is the report file. With two, the first holds switches and the second the
    // file; only the switch X makes kind the extension. So "X day.rep" with kind xlsx asks for an
    // xlsx report, "S day.rep" for mht.
    if (words.size() >= 2) {
        file = words[1];
        if (Has(words[0], 'X'))
            extension = kind;
    }
    if (StartCommandLine)
        StartCommandLine(ReportCommandLine(ReportBaseUrl(FServer, location), file, date, extension));
}

// True means that parameter is to be started, changed or not; false means that nothing is left to
// start, because the user cancelled or the request has already gone to the server.
bool TPanelReports::PrepareExternalProgram(std::string &parameter) {
    const std::vector<std::string> words = SplitWords(parameter);
    // Folder, extension and case of the program do not matter: C:\bin\KvRepAst.exe matches. Any
    // other program, or fewer than three words, passes unchanged.
    if (words.size() < 3 || Upper(NameWithoutExtension(words[0])) != "KVREPAST")
        return true;
    const std::string location = Location ? Location() : std::string();
    const std::string base = ReportBaseUrl(FServer, location);
    const std::string switches = Upper(words[1]);
    // With switch D and at least four words the third word is the date and the fourth the file, as
    // in "KvRepAst DI D20240305 day.rep"; otherwise the third word is the file.
    const std::string reportFile = Has(switches, 'D') && words.size() >= 4 ? words[3] : words[2];
    // For X this is a first value, which the print dialog may replace with the extension chosen
    // there.
    std::string extension = Has(switches, 'X') ? "xls" : "mht";

    // Today stays the date unless a dialog or the date word below gives another.
    TDateTime date = TodayDate();
    std::string libraryArguments;
    if (Has(switches, 'I') || Has(switches, 'A')) {
        if (!Has(switches, 'D') || Has(switches, 'A')) {
            auto askDate = [&]() {
                std::optional<TDateTime> chosen = AskReportDate ? AskReportDate() : std::nullopt;
                if (chosen)
                    date = *chosen;
                return chosen.has_value();
            };
            // The library object is declared outside the branches because it has to stay loaded
            // while showDialogPrint is called.
            TDynamicLibrary library;
            TShowDialogPrint showDialogPrint =
                library.Load(LibraryPath()) ? library.Bind<TShowDialogPrint>("ShowDialogPrint") : nullptr;
            if (!showDialogPrint) {
                if (!askDate())
                    return false;
            } else {
                std::string reply;
                long long length = 0;
                LoadReportSetting(NameAndExtension(reportFile), reply, length);
                if (length == PostNotSent || length == 0) {
                    // Nothing to print from: the plain date dialog, as without the library.
                    if (!askDate())
                        return false;
                } else {
                    // The dialog gets the switches and, with D, the date word, for example "DA
                    // D20240305".
                    libraryArguments = switches + (Has(switches, 'D') ? " " + words[2] : std::string());
                    std::u16string args = Utf8ToUtf16(libraryArguments);
                    // The dialog writes its answer into this same buffer, so it is brought to the
                    // full 1024 units, the rest filled with zeros; a longer text is cut.
                    args.resize(ArgumentUnits, u'\0');
                    std::u16string chosenExtension(ExtensionUnits, u'\0');
                    double chosenDate = date;
                    const int accepted = showDialogPrint(FView, reply.empty() ? nullptr : reply.data(),
                                                         std::int32_t(length), &chosenDate, args.data(),
                                                         chosenExtension.data());
                    // c_str() stops at the first zero unit, which drops the padding that is left
                    // behind the answer.
                    libraryArguments = Utf16ToUtf8(args.c_str());
                    // Without switch X the extension stays mht, whatever the dialog returns.
                    if (extension == "xls")
                        extension = Utf16ToUtf8(chosenExtension.c_str());
                    // Zero means that the user cancelled, so no report is started.
                    if (accepted == 0)
                        return false;
                    date = chosenDate;
                }
            }
        } else {
            // D and I: the date is in the third word, a letter and yyyymmdd.
            const std::string &word = words[2];
            // The test keeps substr from throwing when the word is too short; a missing part
            // counts as 0, and so does one that does not start with a number.
            auto number = [&](std::size_t at, std::size_t count) {
                return at < word.size() ? std::atoi(word.substr(at, count).c_str()) : 0;
            };
            // "D20240305" gives 2024, 3 and 5. In "D202403" the day is missing and becomes 1, the
            // first of the month; a missing month stays 0, which is no date.
            const int year = number(1, 4), month = number(5, 2), day = std::max(1, number(7, 2));
            TDateTime given;
            if (TryEncodeDate(year, month, day, given))
                date = given;
            else
                DebugTrace("panel: the report date in \"" + word + "\" is no date; today's report is shown");
        }
    }
    // With switch A the server does the work: the request carries the argument text, a space and
    // the bare file name. The reply is ignored, and false keeps the caller from starting a
    // program.
    if (Has(switches, 'A')) {
        std::string reply;
        long long length = 0;
        PostToWebServer(ServerUrl(), location, "@@@AGRE_KREP",
                        Utf8ToAnsi(libraryArguments) + " " + NameAndExtension(reportFile), reply, length, 0);
        return false;
    }
    // The program call is replaced by the iexplore line, so the caller opens the report's address
    // and does not run the program.
    parameter = ReportCommandLine(base, reportFile, date, extension);
    return true;
}
