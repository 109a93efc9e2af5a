// The camera stand-in's three request readers (HTTP, picture registration, command frames):
// every answer is an HTTP reply or "OK", a command is taken as sound only when it is the
// frame the viewer would build for it, and after any request a proper one is still answered.
// Registrations call back to a local peer only.
#include "fuzz/FuzzInput.h"
#include "fuzz/LoopbackPeer.h"
#include "fuzz/StandInClient.h"
#include "outside/camera/CameraServer.h"
#include "web/viewer/camera/protocol/MelookProtocol.h"

#include <cstring>

namespace {

// Held by the report callback when it stores a command line, and by the fuzz body when it clears
// or checks LastCommand.
std::mutex ReportLock;
std::string LastCommand;

TCameraServer &Server() {
    // Built on the first input and then reused for the whole run; the pointer is never deleted, so
    // no destructor runs at exit. The callback is set before Start, so no report can come before
    // it is in place.
    static TCameraServer *server = [] {
        std::string frame = FuzzFilePath("frame.jpg");
        const std::uint8_t jpeg[] = {0xFF, 0xD8, 0xFF, 0xD9};
        WriteFuzzFile(frame, jpeg, sizeof jpeg);
        TCameraServerOptions options;
        options.Folder = frame.substr(0, frame.rfind('/'));
        options.IntervalMs = 0;
        options.DropAfter = 1;
        options.RequestTimeoutMs = 5000;
        options.IdleTimeoutMs = 5000;
        auto *s = new TCameraServer(options);
        s->OnReport = [](const std::string &line) {
            std::lock_guard<std::mutex> lock(ReportLock);
            if (line.rfind("command ", 0) == 0)
                LastCommand = line;
        };
        std::string error;
        if (!s->Start(error))
            std::abort();
        return s;
    }();
    return *server;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    static TLoopbackPeer viewer;
    TCameraServer &server = Server();
    TFuzzInput input(data, size);
    int which = input.Byte() % 3;
    std::string request(input.Rest());
    {
        std::lock_guard<std::mutex> lock(ReportLock);
        // Forgets the command of an earlier input, which would otherwise be compared with this
        // request.
        LastCommand.clear();
    }
    if (which == 0) {
        std::string reply = StandInExchange(server.HttpPort(), request).value_or("");
        FUZZ_CHECK(reply.empty() || reply.rfind("HTTP/1.0 200 OK\r\n", 0) == 0 ||
                   reply.rfind("HTTP/1.0 404 Not Found\r\n", 0) == 0);
    } else if (which == 1) {
        // The address field is 20 bytes at offset 24 and the port field 5 bytes at 56. Both values
        // are padded with NULs to the full width, so the replacement shifts no other byte. A
        // shorter request goes out unchanged.
        if (request.size() >= MelookRegistrationSize) {
            std::string own = "127.0.0.1", port = std::to_string(viewer.Port());
            own.resize(20, '\0');
            port.resize(5, '\0');
            request.replace(24, 20, own);
            request.replace(56, 5, port);
        }
        std::string reply = StandInExchange(server.MelookPort(), request).value_or("");
        FUZZ_CHECK(reply.empty() || reply == "OK");
    } else {
        std::string reply = StandInExchange(server.CommandPort(), request).value_or("");
        FUZZ_CHECK(reply.empty() || reply == "OK");
        // Locked only after the exchange, because the callback needs the same lock while the
        // server handles the request.
        std::lock_guard<std::mutex> lock(ReportLock);
        const std::string ok = " ok";
        if (LastCommand.size() > ok.size() && LastCommand.compare(LastCommand.size() - ok.size(), ok.size(), ok) == 0) {
            // Cuts off the 8 characters of "command " and the closing " ok": "command abc ok" has
            // 14 characters, and 14 - 8 - 3 leaves the 3 of "abc".
            std::string command = LastCommand.substr(8, LastCommand.size() - 8 - ok.size());
            // A prefix match is enough, so bytes after the frame are allowed.
            FUZZ_CHECK(request.rfind(MelookCommandFrame(command), 0) == 0);
        }
    }
    std::string control =
        StandInProbe(server.HttpPort(), "GET /-wvhttp-01-/control.cgi?p=1 HTTP/1.0\r\n\r\n").value_or("");
    // Here an empty reply fails, unlike in the exchanges above.
    FUZZ_CHECK(control.rfind("HTTP/1.0 200 OK\r\n", 0) == 0 && control.size() > 3 &&
               control.compare(control.size() - 3, 3, "OK\n") == 0);
    return 0;
}
