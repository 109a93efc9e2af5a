// The web server's line client as the back-end database service or the database proxy answers
// it: whatever the peer sends, the reply's fields, line starts and counts agree with each other,
// and only a whole reply of a statement that ran is taken as a result.
#include "fuzz/FuzzInput.h"
#include "fuzz/LoopbackPeer.h"
#include "web/server/gate/WebDataAccess.h"

#include <arpa/inet.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    static TLoopbackPeer peer;
    TFuzzInput input(data, size);
    peer.Serve(std::string(input.Rest()));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(peer.Port()));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    TBackEndReply reply;
    int result = BackEndQuery(address, "select 1;", reply, 2000);
    FUZZ_CHECK(result == 0 || result == 3);
    FUZZ_CHECK(reply.Lines >= 0 && reply.LineStarts.size() == static_cast<size_t>(reply.Lines));
    for (size_t i = 0; i < reply.LineStarts.size(); ++i)
        FUZZ_CHECK(reply.LineStarts[i] <= reply.Fields.size() &&
                   (i == 0 || reply.LineStarts[i - 1] <= reply.LineStarts[i]));
    FUZZ_CHECK(reply.Columns >= 0 && static_cast<size_t>(reply.Columns) <= reply.Fields.size());
    FUZZ_CHECK(BackEndFailure(result, reply).empty() == (result == 0 && reply.Status == 0));
    return 0;
}
