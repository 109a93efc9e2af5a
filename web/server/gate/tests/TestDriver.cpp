// A driver plug-in for the web server's tests: names itself "TestDrv" and answers a request
// with its own letter, the body and the connection string's DSN; "EMPTY" gets a 0-byte answer.
#include <cstdlib>
#include <cstring>
#include <string>

static std::string Dsn;

extern "C" __attribute__((visibility("default"))) void DoInit(char *name, const char *connect, int *context) {
    std::strcpy(name, "TestDrv");
    *context = 0;
    std::string c = connect ? connect : "";
    size_t at = c.find("DSN=");
    Dsn = at == std::string::npos ? "" : c.substr(at + 4, c.find(';', at) - at - 4);
}

extern "C" __attribute__((visibility("default"))) void DoReq(int length, const void *body, void **answer, int *reserved,
                                                             int *size) {
    std::string request(static_cast<const char *>(body), static_cast<size_t>(length));
    auto *reply = new std::string(request == "EMPTY" ? "" : std::string(KV_DRIVER_TEXT) + ":" + request + ":" + Dsn);
    *answer = reply;
    *reserved = 0;
    *size = static_cast<int>(reply->size());
}

extern "C" __attribute__((visibility("default"))) void DoRes(void *answer, void *destination) {
    auto *reply = static_cast<std::string *>(answer);
    std::memcpy(destination, reply->data(), reply->size());
    delete reply;
}
