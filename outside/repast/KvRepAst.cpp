// KvRepAst, the report assistant: shows the report window on a template and runs it unattended.
// It takes the report switches (template first, then /DATE1, /XLSX, /PDF, /EXIT ...) and the web
// server's command line (/X, /C or /M, the date as yyyymmdd, the output file, the definition:
// the template itself), writes what they ask for and ends with its status.
#include "platform/system/CodePage.h"
#include "platform/system/CommandLine.h"
#include "platform/system/DebugLog.h"
#include "platform/system/FileIdentity.h"
#include "platform/system/UncaughtError.h"
#include "platform/ui/Application.h"
#include "platform/ui/Snapshot.h"
#include "shared/services/ui/UiLanguage.h"
#include "sheet/file/XlsFile.h"
#include "sheet/formula/workbook/ExcelFile.h"
#include "sheet/report/view/SheetRenderEngine.h"
#include "sheet/report/window/FormRep.h"
#include "sheet/report/window/ReportSwitches.h"

#include <QApplication>
#include <QTimer>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace sheet;

namespace {

const char *const Usage =
    "usage: KvRepAst TEMPLATE [SWITCH...] [--snapshot FILE.png]\n"
    "       KvRepAst /X|/C|/M YYYYMMDD OUTPUT DEFINITION\n"
    "  TEMPLATE               the report template (.xlsx or .xls); a dated template runs at once\n"
    "  /DATE1 yyyy/mm/dd      the report date (default: today plus the template's QUERY_OFFSET)\n"
    "  /DATE2 yyyy/mm/dd      the end date: the report covers the period DATE1 to DATE2\n"
    "  /PREVIEW               run the report\n"
    "  /XLSX, /XLS, /PDF      run the report and save it in that format under the template's\n"
    "                         SAVE_FOLDER pattern ({YYYY} {YY} {MM} {DD} replaced by the date)\n"
    "  /FILENAME PATH         save under PATH (taken literally, the extension appended) instead\n"
    "  /PRINT                 print the report after saving (shows the print dialog; a print\n"
    "                         cancelled or failed ends with 1)\n"
    "  /SHOWFILE              open each saved file with the desktop's viewer\n"
    "  /EXIT                  end when done (needed without a display)\n"
    "  --snapshot FILE.png    render the window into FILE.png after the switches ran\n"
    "  /X YYYYMMDD OUTPUT DEFINITION\n"
    "                         the web server's request: run the template DEFINITION for the day\n"
    "                         and write OUTPUT (.xlsx, .xlsm or .xls); /C writes OUTPUT as CSV;\n"
    "                         /M (MHT documents) is refused\n"
    "  -h, --help             print this text\n"
    "Switches are compared without regard to letter case.\n"
    "Exit codes: 0 done, 1 the template or the report failed (nothing more is written),\n"
    "2 bad command line, 3 done with warnings (a column the data source lacks, left empty,\n"
    "a table without rows for the period or without a data source, or numbers the driver\n"
    "gives as texts in a number cell).\n"
    "KORVANE_REPORT_OUTPUTS=FILE adds the path of each report file written to FILE, one a line.\n"
    "KORVANE_REPORT_FOLDER=FOLDER writes over no file in FOLDER but those whose identities\n"
    "KORVANE_REPORT_REPLACEABLE lists (DEVICE:INODE:SECONDS:NANOSECONDS, blank-separated).\n";

std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

std::string Extension(const std::string &path) {
    std::string extension = std::filesystem::path(path).extension().string();
    return Upper(extension);
}

struct TWebRequest {
    char Option = 0;
    TDateTime Date = 0;
    std::string Output, Definition;
};

// The web server's command line; false with the reason when it is malformed.
bool ParseWebRequest(const std::vector<std::string> &args, TWebRequest &request, std::string &problem) {
    if (args.size() != 4) {
        problem = "the web server's command line is /X|/C|/M YYYYMMDD OUTPUT DEFINITION";
        return false;
    }
    request.Option = static_cast<char>(std::toupper(static_cast<unsigned char>(args[0][1])));
    const std::string &date = args[1];
    int year = 0, month = 0, day = 0;
    if (date.size() != 8 || !std::all_of(date.begin(), date.end(), [](unsigned char c) { return std::isdigit(c); }) ||
        !TryParseWhole(date.substr(0, 4), 1, 9999, year) || !TryParseWhole(date.substr(4, 2), 1, 12, month) ||
        !TryParseWhole(date.substr(6, 2), 1, 31, day) || !TryEncodeDate(year, month, day, request.Date)) {
        problem = "malformed date \"" + date + "\" (YYYYMMDD)";
        return false;
    }
    request.Output = args[2];
    request.Definition = args[3];
    const std::string extension = Extension(request.Output);
    if (request.Option == 'X' && extension != ".XLSX" && extension != ".XLSM" && extension != ".XLS") {
        problem = "the output \"" + request.Output + "\" of /X must end in .xlsx, .xlsm or .xls";
        return false;
    }
    return true;
}

// The switches of a switch run; false with the reason for an unknown switch or a bad value.
bool CheckSwitches(const std::vector<std::string> &args, std::string &problem) {
    static const char *const Known[] = {"/EXIT", "/PREVIEW",  "/PRINT", "/XLSX",  "/XLS",
                                        "/PDF",  "/SHOWFILE", "/DATE1", "/DATE2", "/FILENAME"};
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string word = Upper(args[i]);
        if (std::find(std::begin(Known), std::end(Known), word) == std::end(Known)) {
            problem = "unknown switch \"" + args[i] + "\"";
            return false;
        }
        if (word == "/DATE1" || word == "/DATE2" || word == "/FILENAME") {
            if (i + 1 >= args.size()) {
                problem = "the switch " + args[i] + " needs a value";
                return false;
            }
            ++i;
        }
    }
    try {
        ParseReportSwitches(args);
    } catch (const std::exception &error) {
        problem = error.what();
        return false;
    }
    return true;
}

bool HasDisplay() {
    return std::getenv("QT_QPA_PLATFORM") || std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}

} // namespace

int main(int argc, char **argv) {
    EndOnUncaughtError("KvRepAst");
    // A write past the file size limit fails with EFBIG, said and cleaned up as a full disk is,
    // instead of ending the run with a partial file behind.
    std::signal(SIGXFSZ, SIG_IGN);
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string snapshot;
    TCommandLine line("KvRepAst", Usage);
    for (const std::string &arg : args)
        if (arg == "-h" || arg == "--help")
            return line.Parse(std::vector<std::string>{"--help"});
    // The switches begin with "/", which the suite's option reader leaves alone; --snapshot is
    // taken out first.
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--snapshot") {
            if (i + 1 >= args.size())
                return line.Refuse("--snapshot needs a value");
            snapshot = args[i + 1];
            args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(i) + 2);
            break;
        }
    }
    if (args.empty())
        return line.Refuse("no template given");
    if (args[0].size() > 1 && args[0][0] == '-')
        return line.Refuse("unknown option " + args[0]);
    const std::string first = Upper(args[0]);
    const bool web = first == "/X" || first == "/C" || first == "/M";
    TWebRequest request;
    std::string problem;
    if (web) {
        if (!ParseWebRequest(args, request, problem))
            return line.Refuse(problem);
        if (request.Option == 'M')
            return line.Fail("MHT documents are not made; ask for .xlsx, .xls or .csv");
    } else if (!CheckSwitches(args, problem)) {
        return line.Refuse(problem);
    }
    const bool exits =
        web || std::any_of(args.begin(), args.end(), [](const std::string &a) { return Upper(a) == "/EXIT"; });
    if (!HasDisplay()) {
        if (!exits && snapshot.empty())
            return line.Fail("no display (DISPLAY is not set): give /EXIT to run the report unattended");
        // An unattended run needs no screen.
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }

    TApplication application(argc, argv);
    // English forms when the user interface is not Japanese and the English module is there.
    SwitchUiLanguage();
    TSheetRenderEngine::Install();
    TFormRep form;
    int status = 0;
    bool warned = false;
    auto finish = [&](int code) {
        // A report written with holes in it does not end as one written whole.
        if (code == 0 && warned)
            code = 3;
        if (!snapshot.empty()) {
            std::string error;
            if (!TryRenderWidgetToPng(&form, snapshot, &error)) {
                std::fprintf(stderr, "KvRepAst: %s\n", error.c_str());
                code = 1;
            }
        }
        status = code;
        QCoreApplication::exit(code);
    };
    form.fOnError = [&](const std::string &message) {
        std::fprintf(stderr, "KvRepAst: %s\n", message.c_str());
        finish(1);
    };
    form.fOnExit = [&] { finish(status); };
    form.fOnWarning = [&warned](const std::string &message) {
        warned = true;
        std::fprintf(stderr, "KvRepAst: warning: %s\n", message.c_str());
        DebugTrace(message);
    };
    // The web server learns from this list which files the run wrote.
    const char *outputs = std::getenv("KORVANE_REPORT_OUTPUTS");
    auto wrote = [list = std::string(outputs ? outputs : "")](const std::string &path) {
        // A path with a line break would read back as other paths: it is not listed.
        if (list.empty() || path.find_first_of("\r\n") != std::string::npos)
            return;
        std::error_code error;
        const std::filesystem::path whole = std::filesystem::absolute(path, error);
        if (FILE *f = std::fopen(list.c_str(), "a")) {
            std::fprintf(f, "%s\n", (error ? std::filesystem::path(path) : whole).c_str());
            std::fclose(f);
        }
    };
    form.fOnSaved = wrote;
    // A run for the web server writes into its report folder over no file but those earlier runs
    // wrote there, checked at the write by the file's identity: a file put in by hand under an
    // output's name, also while the run goes on, is left alone.
    const char *guarded = std::getenv("KORVANE_REPORT_FOLDER");
    const char *replaceable = std::getenv("KORVANE_REPORT_REPLACEABLE");
    auto mayWrite = [folder = std::string(guarded ? guarded : ""),
                     owned = ParseFileIdentities(replaceable ? replaceable : "")](const std::string &path) {
        if (folder.empty())
            return;
        std::error_code parentError, folderError;
        const std::filesystem::path parent =
            std::filesystem::canonical(std::filesystem::absolute(path).parent_path(), parentError);
        if (parentError || parent != std::filesystem::canonical(folder, folderError) || folderError)
            return;
        TFileIdentity now;
        if (TryFileIdentity(path, now) && std::find(owned.begin(), owned.end(), now) == owned.end())
            throw std::runtime_error("\"" + path + "\" is not written: it is a file of the report folder that no " +
                                     "report run wrote");
    };
    form.fBeforeSave = mayWrite;
    form.show();
    if (web) {
        QTimer::singleShot(0, &form, [&] {
            try {
                form.InternalOpen(request.Definition, false);
                TReportSwitches run;
                run.Date1 = request.Date;
                run.Preview = true;
                form.ApplySwitches(run);
                if (request.Option == 'C') {
                    mayWrite(request.Output);
                    form.ShownReport().WriteWorkbookFile(Utf8ToUtf16(request.Output), ffText, nullptr, u',');
                    wrote(request.Output);
                } else
                    form.InternalSaveExcel(request.Output, Extension(request.Output) == ".XLS"    ? ffXls
                                                           : Extension(request.Output) == ".XLSM" ? ffXlsm
                                                                                                  : ffXlsx);
                finish(0);
            } catch (const std::exception &error) {
                form.fOnError(error.what());
            }
        });
    } else {
        form.fCommandLine = args;
        if (exits || snapshot.empty())
            form.DoInit();
        else
            // The switch run lets queued events run while it opens the template, so the picture
            // waits for its end here rather than in the queue.
            QTimer::singleShot(0, &form, [&] {
                form.DoWmIni();
                if (!status)
                    finish(0);
            });
    }
    const int code = application.Run();
    return status ? status : code;
}
