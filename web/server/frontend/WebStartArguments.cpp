// Start arguments of the web server: folders get their closing separator, a checked service
// without a host goes to "localhost", and "KVW" as the report folder means the document's own.
#include "web/server/frontend/WebStartArguments.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace {

// Either separator ends a folder; a missing one is added as this system writes it.
std::string WithSeparator(std::string folder) {
    // The test for an empty text comes first because back() needs a character, and it also keeps
    // an unset folder unset: "" stays "" instead of becoming "/", the file system root.
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\')
        folder += '/';
    return folder;
}

// "" when the folder is there; otherwise what is wrong with it.
std::string FolderProblem(const std::string &what, const std::string &folder) {
    std::error_code code;
    // An empty folder counts as not set and passes. The error_code overloads report a failed
    // lookup as false instead of throwing.
    if (folder.empty() || std::filesystem::is_directory(folder, code))
        return {};
    std::string bare = folder;
    // A path such as "/srv/a.txt/" does not resolve when a.txt is a plain file, so the closing
    // separators go before the second lookup, which can then tell "is not a folder" from "not
    // found". The size test keeps "/" itself.
    while (bare.size() > 1 && (bare.back() == '/' || bare.back() == '\\'))
        bare.pop_back();
    if (std::filesystem::exists(bare, code))
        return what + " \"" + folder + "\" is not a folder";
    return what + " \"" + folder + "\" not found";
}

// A disabled service gives "" even when a host is stored. Enabled, " db1 " gives "db1" and "  "
// gives "localhost".
std::string ServiceHost(bool enabled, const std::string &host) {
    if (!enabled)
        return {};
    std::string trimmed = TrimText(host);
    return trimmed.empty() ? "localhost" : trimmed;
}

} // namespace

std::string TrimText(const std::string &text) {
    const char *blanks = " \t\r\n";
    size_t start = text.find_first_not_of(blanks);
    if (start == std::string::npos)
        return {};
    // Some character is not blank here, so the second search cannot fail. For "\t ab \r\n" start
    // is 2 and the last hit 3, a length of 2.
    return text.substr(start, text.find_last_not_of(blanks) - start + 1);
}

TWebStartArguments MakeStartArguments(const TWebHostSettings &s, const std::string &documentPath) {
    TWebStartArguments a;
    a.SchedulerHost = ServiceHost(s.EnableScheduler, s.SchedulerHost);
    a.SecurityHost = ServiceHost(s.EnableSecurity, s.SecurityHost);
    a.BaServerHost = ServiceHost(s.EnableBaServer, s.BaServerHost);
    a.ExcelServerHost = ServiceHost(s.EnableExcelServer, s.ExcelServerHost);

    std::string report = TrimText(s.RepDir);
    // The match is exact after trimming. With "/srv/site.kvw" open, the folder becomes "/srv" and
    // then "/srv/"; for an unnamed document "KVW" stays an ordinary relative folder, "KVW/".
    if (report == "KVW" && !documentPath.empty())
        report = std::filesystem::absolute(documentPath).parent_path().string();
    a.ReportDir = WithSeparator(report);

    a.Port = s.Port;
    a.DocumentRoot = WithSeparator(s.RootDir);
    a.DefaultDocument = s.EnableDefPath ? s.DefPath : std::string();
    // Without a DSN the connect string stays empty, whatever user or password is set.
    if (!s.DSN.empty())
        a.ConnectString = "DSN=" + s.DSN + ";UID=" + s.Uid + ";PWD=" + s.Pwd + ";" + s.Extra;
    a.ReadPassword = s.ReadPwd;
    a.WritePassword = s.WritePwd;
    a.DatabaseAllowed = s.EnableTrend ? 1 : 0;
    if (s.EnableAlarm) {
        a.AlarmPage = s.AlarmName;
        a.AlarmTablePage = s.AlarmTName;
    }
    if (s.EnableAlarmLog) {
        a.AlarmLogPage = s.AlarmLogName;
        a.AlarmLogTablePage = s.AlarmLogTName;
    }
    // The table names are passed on even when the alarm pages above are switched off.
    a.AlarmTable = s.AlarmTab;
    a.MessageTable = s.AlarmMsgTab;
    a.SetTable1 = s.AlarmS1Tab;
    a.SetTable2 = s.AlarmS2Tab;
    a.SetTable3 = s.AlarmS3Tab;
    a.ColourTable = s.AlarmColTab;
    return a;
}

std::string StartProblem(const TWebStartArguments &a) {
    if (std::string problem = FolderProblem("document root", a.DocumentRoot); !problem.empty())
        return problem;
    return FolderProblem("report folder", a.ReportDir);
}

std::string DefaultDocumentProblem(const TWebStartArguments &a) {
    if (a.DefaultDocument.empty())
        return {};
    std::string document = a.DefaultDocument;
    // Only the copy is changed, so "sub\a.htm" is looked up as "sub/a.htm" while the message shows
    // the name as it was set.
    std::replace(document.begin(), document.end(), '\\', '/');
    std::error_code ec;
    // Plain joining works because MakeStartArguments has ended DocumentRoot with a separator.
    if (std::filesystem::is_regular_file(a.DocumentRoot + document, ec))
        return {};
    return "the default document " + a.DefaultDocument + " is not in the document root " + a.DocumentRoot +
           ": a request for a folder finds nothing";
}

// Finds the reason by binding a socket of its own to the port for a moment.
std::string ListenProblem(int port) {
    std::string what = "port " + std::to_string(port);
    if (port < 0 || port > 65535)
        return what + " is not a port number";
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return what + " cannot be opened: " + std::strerror(errno);
    // Without this option, connections lingering from a server that has just ended could make the
    // port look taken.
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(static_cast<uint16_t>(port));
    at.sin_addr.s_addr = htonl(INADDR_ANY);
    // errno is kept at once, since close() may overwrite it.
    int failure = ::bind(fd, reinterpret_cast<sockaddr *>(&at), sizeof at) < 0 ? errno : 0;
    ::close(fd);
    if (failure == EADDRINUSE)
        return what + " is already in use";
    if (failure != 0)
        return what + " cannot be opened: " + std::strerror(failure);
    // The bind succeeded, so the port was free and the cause lies elsewhere. This function has no
    // "" result, so it suits only a start that has already failed.
    return "the server library did not start on " + what + " (see the log)";
}
