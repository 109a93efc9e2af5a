// Replies of the user-security service as the library reads them: the login reply, the user list
// and the comment list, each only within its own total length.
#include "fuzz/FuzzInput.h"
#include "web/security/KvSecRecords.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    std::string reply(reinterpret_cast<const char *>(data), size);
    uint8_t rights[32] = {};
    KvSecLoginAccepted(reply, rights);
    for (const std::string &name : KvSecUserNames(reply))
        if (name.size() > reply.size())
            std::abort();
    for (const std::string &comment : KvSecComments(reply))
        if (comment.size() > kKvSecCommentMax)
            std::abort();
    return 0;
}
