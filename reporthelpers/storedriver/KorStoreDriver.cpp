// libKorStoreDriver.so: the web server's driver plug-in for report data. DoInit names the
// command "KorDashCmd" and keeps the server's data source; each DoReq loads the records a
// report template asks for and keeps their stream form until DoRes copies it out.
#include "platform/system/CodePage.h"
#include "reporthelpers/storedriver/StoreLoad.h"

#include <cstring>
#include <string>

using namespace storedriver;

namespace {

TStoreConnection &Kept() {
    static TStoreConnection connection;
    return connection;
}

} // namespace

extern "C" __attribute__((visibility("default"))) void DoInit(char *name, const char *param, int *result) {
    if (name)
        std::strcpy(name, "KorDashCmd");
    if (result)
        *result = 0;
    TStoreConnection &c = Kept();
    ReadConnectText(param ? AnsiToUtf8(param) : std::string(), c.Dsn, c.Uid, c.Pwd);
}

// The reply is always a valid data manager stream; error is 1 when the request was cut short
// or the records could not be loaded (the stream then holds no records).
extern "C" __attribute__((visibility("default"))) void DoReq(int size, const void *request, void **reply, int *error,
                                                             int *replySize) {
    int failed = 0;
    std::string stream;
    try {
        TStoreRequest r;
        std::string cause;
        if (!ReadStoreRequest(request && size > 0 ? std::string(static_cast<const char *>(request), size_t(size))
                                                  : std::string(),
                              r, cause))
            failed = 1;
        sheet::TDataManager data;
        LoadStoreRequest(r, Kept(), data);
        stream = StreamOf(data);
    } catch (...) {
        failed = 1;
        stream = StreamOf(sheet::TDataManager());
    }
    auto *kept = new std::string(std::move(stream));
    if (reply)
        *reply = kept;
    if (error)
        *error = failed;
    if (replySize)
        *replySize = int(kept->size());
}

extern "C" __attribute__((visibility("default"))) void DoRes(void *reply, void *buffer) {
    auto *stream = static_cast<std::string *>(reply);
    if (!stream)
        return;
    if (buffer)
        std::memcpy(buffer, stream->data(), stream->size());
    delete stream;
}
