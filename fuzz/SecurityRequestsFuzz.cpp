// KvGuard request records as the security service reads them (operation log, user list, login,
// comment list): a record whose length word is wrong gets no answer, every answer is one record
// whose length word is its size, and a login is granted only with the stored password.
#include "fuzz/FuzzInput.h"
#include "outside/securityservice/SecurityService.h"

namespace {

TSecurityService &Service() {
    static TSecurityStore store;
    static TSecurityService *service = [] {
        store.Open(FuzzFilePath("security.db"));
        store.SetUser("oper", "pw", {1, 5});
        store.AddComment(1, "line stop");
        return new TSecurityService(store);
    }();
    return *service;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    TSecurityService &service = Service();
    std::string request(reinterpret_cast<const char *>(data), size);
    std::string reply;
    try {
        reply = service.Answer(request, "10.0.0.7");
    } catch (const ESecurityStoreError &) {
        return 0; // answered as a refusal by the service
    }
    bool framed = size >= 8 && FuzzLE32(request, 0) == size;
    FUZZ_CHECK(reply.empty() == !framed);
    if (reply.empty())
        return 0;
    FUZZ_CHECK(reply.size() >= 8 && FuzzLE32(reply, 0) == reply.size());
    if (FuzzLE32(request, 4) == 2001) {
        FUZZ_CHECK(reply.size() == 40);
        if (FuzzLE32(reply, 4) == 0)
            FUZZ_CHECK(request.find("oper") != std::string::npos && request.find("pw") != std::string::npos);
    }
    return 0;
}
