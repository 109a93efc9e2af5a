// KvDbRelay: the database proxy of the web server. It holds one ODBC connection and answers the
// line protocol of the web server's data services on 127.0.0.1, ending when the web server ends
// or signals its stop event.
#include "platform/system/ProblemReport.h"
#include "platform/system/StopSignals.h"
#include "platform/system/UncaughtError.h"
#include "web/server/dbproxy/ProxyListener.h"
#include "web/server/dbproxy/ProxySettings.h"
#include "web/server/dbproxy/RequestDispatch.h"
#include "web/server/dbproxy/StopWatch.h"

#include <csignal>
#include <cstdio>
#include <utility>

int main(int argc, char **argv) {
    EndOnUncaughtError("KvDbRelay");
    std::signal(SIGPIPE, SIG_IGN);
    TProxySettings settings;
    try {
        settings = ParseProxyCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const EProxyUsage &e) {
        std::fprintf(stderr, "KvDbRelay: %s\n%s", e.what(), TProxySettings::Usage);
        return 2;
    }
    if (settings.Help) {
        std::fputs(TProxySettings::Usage, stdout);
        return 0;
    }
    TakePasswordFromEnvironment(settings);

    CatchStopSignals();
    TStopWatch watch;
    watch.Open(settings.CallerPid, settings.StopEvent);

    TOdbcLink link;
    TRequestDispatch dispatch(link);
    TProxyListener listener(settings.IdleSeconds * 1000);
    // The source is tried at the start, so that one that does not answer is said at once; the first
    // client takes that connection.
    bool probed = false;
    listener.OnFirstClient = [&] {
        if (std::exchange(probed, false) && link.Connected())
            return true;
        if (link.Connect(settings.ConnectString))
            return true;
        std::fprintf(stderr, "KvDbRelay: %s\n", link.LastError().c_str());
        return false;
    };
    TReplyBuffer reply;
    listener.OnRequest = [&](const std::string &request, std::string &out) {
        if (dispatch.Dispatch(request, reply) == TExecOutcome::Fatal)
            return false;
        out = reply.Text();
        return true;
    };
    if (!listener.Listen(settings.Bind, settings.Port)) {
        std::fprintf(stderr, "KvDbRelay: %s\n", listener.LastError().c_str());
        return 1;
    }
    if (!settings.ConnectString.empty()) {
        if (!link.Connect(settings.ConnectString)) {
            std::fprintf(stderr, "KvDbRelay: data source %s cannot be opened: %s\n",
                         DataSourceLabel(settings.ConnectString).c_str(), link.LastError().c_str());
            return 1;
        }
        probed = true;
    }
    return listener.Run(watch);
}
