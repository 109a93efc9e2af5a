// libKorStoreDriver.so: the web server's driver plug-in for report data. DoInit names the
// command "KorDashCmd" and keeps the server's data source; each DoReq loads the records a
// report template asks for and keeps their stream form until DoRes copies it out.
#include "platform/system/CodePage.h"
#include "reporthelpers/storedriver/DbLoader.h"
#include "reporthelpers/storedriver/StoreRequest.h"

#include <cstring>
#include <string>

using namespace storedriver;

namespace {

struct TConnection {
    std::string Dsn, Uid, Pwd;
};

TConnection &Kept() {
    static TConnection connection;
    return connection;
}

} // namespace

extern "C" __attribute__((visibility("default"))) void DoInit(char *name, const char *param, int *result) {
    if (name)
        std::strcpy(name, "KorDashCmd");
    if (result)
        *result = 0;
    TConnection &c = Kept();
    ReadConnectText(param ? AnsiToUtf8(param) : std::string(), c.Dsn, c.Uid, c.Pwd);
}

// The reply is always a valid data manager stream; error is 1 when the request was cut short
// or the records could not be loaded (the stream then holds no records).
extern "C" __attribute__((visibility("default"))) void DoReq(int size, const void *request, void **reply, int *error,
                                                             int *replySize) {
    int failed = 0;
    TDataManager data;
    try {
        TStoreRequest r;
        std::string cause;
        if (!ReadStoreRequest(request && size > 0 ? std::string(static_cast<const char *>(request), size_t(size))
                                                  : std::string(),
                              r, cause))
            failed = 1;
        TDbLoader loader;
        loader.fbExternalDSN = true;
        loader.fExternalDSN = Kept().Dsn;
        loader.fExternalUID = Kept().Uid;
        loader.fExternalPWD = Kept().Pwd;
        loader.DoNotify(r.Table, RequestRepType(r.Type), r.Date1, r.Date2, r.Param, SplitLines(r.Query),
                        SplitLines(r.Columns), data, r.Sql, r.Values);
    } catch (...) {
        failed = 1;
        data = TDataManager();
    }
    auto *stream = new std::string(data.SaveToStream());
    if (reply)
        *reply = stream;
    if (error)
        *error = failed;
    if (replySize)
        *replySize = int(stream->size());
}

extern "C" __attribute__((visibility("default"))) void DoRes(void *reply, void *buffer) {
    auto *stream = static_cast<std::string *>(reply);
    if (!stream)
        return;
    if (buffer)
        std::memcpy(buffer, stream->data(), stream->size());
    delete stream;
}
