// The video stand-in's request reader, over TCP and as an HTTP POST: every answer is an HTTP
// status or a clip head that announces exactly the clip it sends (the folder holds one clip),
// and after any request a proper one is still answered.
#include "fuzz/FuzzInput.h"
#include "fuzz/StandInClient.h"
#include "outside/videoserver/VideoServer.h"

namespace {

std::string ClipRequest(const std::string &camera) {
    std::string r("KV\0\0", 4);
    auto put32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            r += char((v >> (8 * i)) & 255);
    };
    put32(std::uint32_t(24 + camera.size()));
    put32(std::uint32_t(camera.size()));
    r += camera;
    double start = 46000.5;
    r.append(reinterpret_cast<const char *>(&start), 8);
    put32(60);
    return r;
}

const std::string Clip = "ftyp-isom-clip-bytes";

TVideoServer &Server() {
    static TVideoServer *server = [] {
        std::string file = FuzzFilePath("CAM1.mp4");
        WriteFuzzFile(file, reinterpret_cast<const std::uint8_t *>(Clip.data()), Clip.size());
        auto *s = new TVideoServer(file.substr(0, file.rfind('/')));
        s->RequestTimeoutMs = 5000;
        if (!s->Start(0))
            std::abort();
        return s;
    }();
    return *server;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    TVideoServer &server = Server();
    std::string reply =
        StandInExchange(server.Port(), std::string(reinterpret_cast<const char *>(data), size)).value_or("");
    if (reply.rfind("HTTP/", 0) == 0) {
        size_t head = reply.find("\r\n\r\n");
        FUZZ_CHECK(head != std::string::npos);
        reply.erase(0, head + 4);
    }
    if (!reply.empty()) {
        FUZZ_CHECK(reply.size() >= 8 && reply.compare(0, 4, std::string("KV\0\0", 4)) == 0);
        FUZZ_CHECK(FuzzLE32(reply, 4) == reply.size() && (reply.size() == 8 || reply.substr(8) == Clip));
    }
    FUZZ_CHECK(StandInProbe(server.Port(), ClipRequest("CAM1")) ==
               std::string("KV\0\0", 4) + char(8 + Clip.size()) + std::string(3, '\0') + Clip);
    return 0;
}
