// Reports and data editing of the operator panel. "DbEdit" opens the record editor library on a
// report setting file; in a browser page the setting comes from the web server, the editor's
// data requests are relayed to it, and reports are made there and shown in the browser.
// "ExternalProgram" with the report assistant as its program becomes such a report in a
// browser page.
#pragma once

#include "platform/system/DateTime.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QWidget;

// The web server the panel derived at load time (empty host outside a browser page).
struct TPanelServer {
    std::string Host;
    int Port = 80;
    bool InBrowser = false;
};

// Results of PostToWebServer.
inline constexpr int PostSucceeded = 0;
inline constexpr int PostRefused = -1;   // status 300 or more
inline constexpr int PostNoLength = -2;  // no Content-Length above 0
inline constexpr int PostNotSent = -9999;
inline constexpr int PostNetworkError = 1;

// POSTs body to the object on the server (a URL; when it gives no host, location, the page's
// URL, does). reply holds Content-Length bytes on success; length is -1 on every failure. A
// reply cut off before Content-Length counts as a network error. timeoutSeconds 0: no limit.
int PostToWebServer(const std::string &server, const std::string &location, const std::string &object,
                    const std::string &body, std::string &reply, long long &length, int timeoutSeconds);

// Words of a report line: a quoted word runs to the next quote (quotes dropped), any other to
// the next blank; an unclosed quote or a last word keeps the rest.
std::vector<std::string> SplitWords(const std::string &text);

// scheme://host:port of the web server, from the panel's server or else the page's location.
std::string ReportBaseUrl(const TPanelServer &server, const std::string &location);

// iexplore "BASE/REP_NAMEyyyymmdd.EXT": the command line that shows a report in the browser.
std::string ReportCommandLine(const std::string &base, const std::string &reportFile, TDateTime date,
                              const std::string &extension);

class TPanelReports {
public:
    // view: the owner of the editor's windows; moduleFolder: where libRecordEditor.so lies.
    TPanelReports(QWidget *view, const TPanelServer &server, std::string moduleFolder);

    // "DbEdit" with its parameter; folder: the source window's document folder.
    void DbEdit(const std::string &folder, const std::string &parameter);
    // "ExternalProgram" in a browser page: a report assistant line becomes the report URL's
    // command line, or is aggregated on the server (false: nothing is to be started).
    bool PrepareExternalProgram(std::string &parameter);

    // The page's location (the client site's), "" outside a browser.
    std::function<std::string()> Location;
    // The report date dialog; no value: cancelled.
    std::function<std::optional<TDateTime>()> AskReportDate;
    // Starts a command line (split into an argument vector, never through a shell).
    std::function<void(const std::string &commandLine)> StartCommandLine;
    // Today; the local clock when not set.
    std::function<TDateTime()> Today;

    // The setting file's bytes from the server's report folder (a PostToWebServer result);
    // length -9999 when not sent.
    int LoadReportSetting(const std::string &settingPath, std::string &reply, long long &length);

    // The callbacks handed to the editor library (C calling convention; user: this object).
    static std::int32_t EditNotify(void *user, const void *request, std::int32_t length, char16_t **reply,
                                   std::int32_t *replyLength, void (**freeReply)(void *));
    static std::int32_t PrintNotify(void *user, const void *data, double date, const char16_t *kind,
                                    const char16_t *arguments);

private:
    std::string ServerUrl() const;
    std::string LibraryPath() const;
    void PrintReport(const std::string &kind, const std::string &arguments, TDateTime date);
    TDateTime TodayDate() const;

    QWidget *FView;
    const TPanelServer &FServer;
    std::string FModuleFolder;
};
