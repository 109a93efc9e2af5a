// Driver plug-ins of KvHttpGate and the bridge to the data-edit library. Plug-ins are the
// shared libraries in the host program's own "drivers" folder that export DoInit, DoReq and
// DoRes; each names the path ending it answers. Files writable by other users are not loaded.
#pragma once

#include "platform/system/DynamicLibrary.h"
#include "web/server/gate/WebConnection.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

class TWebServer;
namespace recordeditor {
struct TEditRequest;
}

constexpr int MaxDriverPlugins = 16;

class TDriverPlugins {
public:
    using TDoInit = void (*)(char *name64, const char *connectString, int *context);
    using TDoReq = void (*)(int length, const void *body, void **answer, int *reserved, int *answerSize);
    using TDoRes = void (*)(void *answer, void *destination);

    struct TEntry {
        std::shared_ptr<TDynamicLibrary> Module;
        char Name[64] = {};
        TDoReq Request = nullptr;
        TDoRes Result = nullptr;
        int Context = 0;
    };

    // Loads every plug-in of the folder (name order), at most 16; the count starts at 0.
    void Load(const std::string &folder, const std::string &connectString);
    // True when a plug-in took the request.
    bool Call(TWebServer &server, const TWebConnectionRef &connection, const std::string &pathEnd);
    size_t Count() const { return FEntries.size(); }

private:
    std::vector<TEntry> FEntries;
    std::mutex FLock;
};

// "@@@PROXY_KREP": the body goes to RecordEditor's WebFunc, its answer back as the reply, when
// the setting document it carries is byte for byte one of the report folder's files. A save
// names the user of the request's credentials when the security service accepts them (refused
// when it does not), no user without credentials.
void BridgeDataEdit(TWebServer &server, const TWebConnectionRef &connection);

bool IsServedReportSetting(const std::string &reportDir, const recordeditor::TEditRequest &request);

// False for a file or folder that another user could have changed: it is not run.
bool TrustedCodeFile(const std::string &path);
