// KvPostman, the mail program: the retry launcher, the unattended run (/c, /r) whose outcome is
// the exit code, the job file type's registration, or the window. With "--snapshot FILE" the
// window is rendered once and the program ends, for headless runs.
#include "mail/common/MailAddressBook.h"
#include "mail/postman/PostmanCommandLine.h"
#include "mail/postman/PostmanFileType.h"
#include "mail/postman/PostmanMainWindow.h"
#include "platform/system/CommandLine.h"
#include "platform/system/NamedMutex.h"
#include "platform/system/UncaughtError.h"
#include "platform/ui/Application.h"
#include "shared/services/ui/UiLanguage.h"

#include <QTimer>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

const char *const Usage =
    "usage: KvPostman [JOB.KIM] [/M[E]]              the window, with a job opened\n"
    "       KvPostman /c JOB.KIM [/pN VALUE ...]      send the job once, no window\n"
    "       KvPostman /r JOB.KIM [/pN VALUE ...]      send it, repeating a failed run RETRY_COUNT times\n"
    "       KvPostman /REGSERVER | /UNREGSERVER       register or remove the .KIM file type\n"
    "  /p1../p9, /pa../pf VALUE  put VALUE in place of <%1>..<%9>, <%a>..<%f> in the subject and body\n"
    "  /M, /ME               show only the message page (/ME: the message may be edited)\n"
    "  --snapshot FILE.png   render the window into FILE.png and end\n"
    "  -h, --help            print this text\n"
    "exit codes: 88 sent, 89 sent without a body text file or attachment that is missing,\n"
    "            190 send failed, 150 POP3 log-in failed, 160 POP3 done but not sent, 110/120 dial-up\n"
    "            connected/failed, 200 hung up, 1 the job is missing, damaged, cut short or not a job\n"
    "            (nothing is sent) or no display for the window, 2 a bad command line\n";

std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

std::string ProgramPath(const char *argv0) {
    std::error_code code;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", code);
    return code ? std::filesystem::absolute(argv0).string() : self.string();
}

} // namespace

int main(int argc, char **argv) {
    EndOnUncaughtError("KvPostman");
    std::vector<std::string> words(argv + 1, argv + argc);
    if (!words.empty() && (words[0] == "--help" || words[0] == "-h")) {
        std::fputs(Usage, stdout);
        return 0;
    }
    const std::string self = ProgramPath(argv[0]);
    if (!words.empty()) {
        std::string first = Upper(words[0]);
        if (first == "/REGSERVER") {
            RegisterJobFileType(self);
            return 0;
        }
        if (first == "/UNREGSERVER") {
            UnregisterJobFileType();
            return 0;
        }
    }
    TCommandLine line("KvPostman", Usage);
    std::string snapshot;
    if (auto at = std::find(words.begin(), words.end(), "--snapshot"); at != words.end()) {
        if (at + 1 == words.end())
            return line.Refuse("--snapshot needs a file name");
        snapshot = *(at + 1);
        words.erase(at, at + 2);
    }
    // Refused before the launcher, so that no attempt sends what was not asked.
    if (std::string problem = CommandLineProblem(words); !problem.empty())
        return line.Refuse(problem);
    TRetryLauncher launcher;
    launcher.Self = self;
    if (int code = 0; launcher.RunWithRetries(words, code))
        return code;
    TCommandWords split = SplitCommandWords(words);
    const bool unattended = split.Valid && (split.Switch == "/c" || split.Switch == "/r");
    if (!unattended && NoDisplay(snapshot))
        return line.Fail("no display (DISPLAY is not set): give /c JOB.KIM to send without a window");
    // One instance works at a time; a run that hangs must not hold the others for ever.
    TNamedMutex gate;
    if (gate.Create("KVPOSTMAN_START_START") && gate.Wait(0) == TWaitResult::TimedOut) {
        std::fprintf(stderr, "KvPostman: waiting for the KvPostman that runs now to end\n");
        if (gate.Wait(10 * 60 * 1000) == TWaitResult::TimedOut)
            std::fprintf(stderr, "KvPostman: another KvPostman has held the start gate for 10 minutes; going on\n");
    }

    TMailJob job;
    TPostmanRun run(job);
    if (RunFromCommandLine(split, job, run,
                           [](const std::string &error) { std::fprintf(stderr, "KvPostman: %s\n", error.c_str()); }))
        return run.ExitCode;

    TApplication application(argc, argv);
    SwitchUiLanguage();
    TFrmKvPostmanMain window(UserAddressBookPath());
    try {
        EnsureAddressFile(UserAddressBookPath());
    } catch (const std::exception &e) {
        std::fprintf(stderr, "KvPostman: %s\n", e.what());
    }
    // A snapshot run never waits on a message box: what cannot be opened goes to stderr, and the
    // run fails.
    bool openFailed = false;
    if (!snapshot.empty())
        window.OnOpenProblem = [&openFailed](const std::string &text) {
            std::fprintf(stderr, "KvPostman: %s\n", text.c_str());
            openFailed = true;
        };
    if (!words.empty())
        QTimer::singleShot(0, &window, [&] { window.OnWMINIT_KIM(words); });
    // Rendering leaves without the close question.
    int failed = RunMailWindow(
        window, snapshot, "KvPostman", [&] { window.FFileData = window.WriteJob(); }, openFailed);
    return failed ? failed : window.ExitCode();
}
