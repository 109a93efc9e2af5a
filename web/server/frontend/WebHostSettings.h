// The settings of the web server front end and their document (".kvw"): the values of its
// window, the text it writes (Shift_JIS XML under "KorvaneWebServer", one element per
// setting, passwords protected) and the reading that lets a document set what it holds.
#pragma once

#include <string>
#include <vector>

class TPasswordProtector;

struct TWebHostSettings {
    int Port = 80;
    std::string RootDir;
    std::string RepDir;
    std::string ReadPwd;
    std::string WritePwd;
    bool EnableDefPath = true;
    std::string DefPath = "Default.htm";
    bool EnableTrend = true;
    bool EnableAlarm = true;
    std::string AlarmName = "alarm.html";
    std::string AlarmTName = "alarmt.html";
    bool EnableAlarmLog = true;
    std::string AlarmLogName = "alarmlog.html";
    std::string AlarmLogTName = "alarmlogt.html";
    bool EnableScheduler = false;
    std::string SchedulerHost;
    bool EnableSecurity = false;
    std::string SecurityHost;
    bool EnableBaServer = false;
    std::string BaServerHost;
    bool EnableExcelServer = false;
    std::string ExcelServerHost;
    std::string DSN = "KorVozo";
    std::string Uid;
    std::string Pwd;
    // Further connection attributes: used when starting, never stored.
    std::string Extra;
    std::string AlarmTab = "ALARM_LOG1";
    std::string AlarmMsgTab;
    std::string AlarmS1Tab = "ALARM_LOG_SET1";
    std::string AlarmS2Tab = "ALARM_LOG_SET2";
    std::string AlarmS3Tab = "ALARM_LOG_SET3";
    std::string AlarmColTab = "ALARM_LOG_SET0";

    // The initial values, with the document root below the product's common data folder.
    static TWebHostSettings Defaults();
};

// The document text (UTF-8, CR LF after every line) of the settings.
std::string BuildSettingsText(const TWebHostSettings &settings, TPasswordProtector &protector);

// Sets what the document names; false (nothing changed) unless its only top-level element is
// "KorvaneWebServer". Throws EXMLError or EDomException for text that is no XML. Passwords
// that cannot be opened are left empty and named in problems.
bool ReadSettingsText(const std::string &text, TWebHostSettings &settings, TPasswordProtector &protector,
                      std::vector<std::string> *problems = nullptr);

// Why the text is not a settings document ("it cannot be read as XML", "its root element is not
// KorvaneWebServer"), "" when it is one.
std::string SettingsTextProblem(const std::string &text);
// The problem of the settings file, with its name as DocumentOpenError gives it; "" for a good one.
std::string SettingsFileProblem(const std::string &path);

// The root element of the document, and what the messages call it.
inline constexpr char WebSettingsRoot[] = "KorvaneWebServer";
inline constexpr char WebSettingsKind[] = "a web server settings document";

// "File Not found " and the path: what the front end says of a document that is not there.
std::string SettingsFileNotFound(const std::string &path);
// The file's text as the change check compares it: its lines, each followed by CR LF.
// std::runtime_error naming the file and the reason when it cannot be read.
std::string LoadSettingsFile(const std::string &path);
// Writes the text in Shift_JIS; std::system_error naming the file on failure.
void SaveSettingsFile(const std::string &path, const std::string &text);
