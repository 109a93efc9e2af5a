// KvBatchMailer, the batch mail program: "/r JOB" runs the job without a window and ends with
// its status as the exit code; any other command line opens the window, with the job it names. With
// "--snapshot FILE" the window is rendered once and the program ends, for headless runs; a job
// that cannot be opened then fails the run.
#include "mail/batch/BatchMainWindow.h"
#include "mail/batch/BatchRun.h"
#include "mail/common/MailAddressBook.h"
#include "platform/system/CommandLine.h"
#include "platform/system/UncaughtError.h"
#include "platform/ui/Application.h"
#include "shared/services/secrets/PasswordProtection.h"
#include "shared/services/ui/UiLanguage.h"

#include <QTimer>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const char *const Usage = "usage: KvBatchMailer [JOB.KIM]                 the window, with a job opened\n"
                          "       KvBatchMailer /r JOB.KIM [/pN VALUE ...] send the job, no window\n"
                          "  /p1../p9 VALUE        put VALUE in place of <%1>..<%9> in the body lines\n"
                          "  --snapshot FILE.png   render the window into FILE.png and end\n"
                          "  -h, --help            print this text\n"
                          "exit codes: 180 sent, 181 sent without an attachment that is missing, 190 send failed,\n"
                          "            150 POP3 failed, 160 POP3 done, 110/120 dial-up connected/failed, 200 hung up,\n"
                          "            1 the job file is missing, damaged, cut short or not a job (nothing is sent)\n"
                          "            or no display for the window, 2 a bad command line\n";

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

} // namespace

int main(int argc, char **argv) {
    EndOnUncaughtError("KvBatchMailer");
    std::vector<std::string> words(argv + 1, argv + argc);
    if (!words.empty() && (words[0] == "--help" || words[0] == "-h")) {
        std::fputs(Usage, stdout);
        return 0;
    }
    TCommandLine line("KvBatchMailer", Usage);
    std::string snapshot;
    if (auto at = std::find(words.begin(), words.end(), "--snapshot"); at != words.end()) {
        if (at + 1 == words.end())
            return line.Refuse("--snapshot needs a file name");
        snapshot = *(at + 1);
        words.erase(at, at + 2);
    }
    // A command line the program does not take never opens a window that nobody may be there to close.
    if (!words.empty() && Lower(words[0]) == "/r" && (words.size() < 2 || words[1].empty()))
        return line.Refuse("/r needs a job file");
    const bool unattended = !words.empty() && Lower(words[0]) == "/r";
    if (unattended)
        if (std::string problem = ParameterWordsProblem({words.begin() + 2, words.end()}, BatchParameterNames);
            !problem.empty())
            return line.Refuse(problem);
    // The window takes no switch; a path (an absolute one begins with "/" too) it leaves alone.
    if (!unattended)
        for (const std::string &word : words)
            if (!word.empty() && (word[0] == '-' || (word[0] == '/' && word.find('/', 1) == std::string::npos &&
                                                     Lower(word).find(".kim") == std::string::npos)))
                return line.Refuse("unknown option " + word);
    if (unattended) {
        TMailJob job;
        TBatchRun run(job);
        run.HasParameters = true;
        for (size_t i = 2; i < words.size(); ++i)
            (i % 2 == 0 ? run.FParNumList : run.FParTextList).push_back(i % 2 == 0 ? Lower(words[i]) : words[i]);
        try {
            // The path keeps its case: file names are case-sensitive here.
            const std::string bytes = ReadJobFileBytes(words[1]);
            if (ReadMailJob(bytes, job, UserPasswordProtector(), TMailJobFormat::Batch)) {
                if (std::string cut = CutShortBlock(bytes); !cut.empty())
                    throw EMailJob("\"" + words[1] + "\" ends inside its \"" + cut +
                                   "\" block: the job is cut short, nothing is sent");
                run.RunByMode();
            } else {
                std::fprintf(stderr, "KvBatchMailer: %s\n", NotAMailJobText(words[1]).c_str());
                return 1;
            }
        } catch (const std::exception &e) {
            std::fprintf(stderr, "KvBatchMailer: %s\n", e.what());
            return 1;
        }
        return run.ExitCode;
    }
    if (NoDisplay(snapshot))
        return line.Fail("no display (DISPLAY is not set): give /r JOB.KIM to send without a window");
    TApplication application(argc, argv);
    SwitchUiLanguage();
    TForm1 window(UserAddressBookPath());
    try {
        EnsureAddressFile(UserAddressBookPath());
    } catch (const std::exception &e) {
        std::fprintf(stderr, "KvBatchMailer: %s\n", e.what());
    }
    // A snapshot run never waits on a message box: what cannot be opened goes to stderr, and the
    // run fails.
    bool openFailed = false;
    if (!snapshot.empty())
        window.OnOpenProblem = [&openFailed](const std::string &text) {
            std::fprintf(stderr, "KvBatchMailer: %s\n", text.c_str());
            openFailed = true;
        };
    // A job named for the window is opened in it, as the mail program's window does.
    if (!words.empty())
        QTimer::singleShot(0, &window, [&] { window.OpenCommandLineJob(words.front()); });
    int failed = RunMailWindow(window, snapshot, "KvBatchMailer", {}, openFailed);
    return failed ? failed : window.ExitCode();
}
