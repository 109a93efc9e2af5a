// libRecordEditor.so: the flat entry points of the record editor. Booleans are 16-bit, 0xFFFF
// for true; reply buffers are freed by the procedure handed out with them.
#include "reporthelpers/recordeditor/WebRequest.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int True16 = 0xFFFF;

void FreeWebFuncBuffer(void *data) {
    std::free(data);
}

} // namespace

extern "C" __attribute__((visibility("default"))) int WebFunc(const void *request, std::int32_t size,
                                                              void **outBuf, std::int32_t *outBytes,
                                                              void (**outFree)(void *)) {
    if (outFree)
        *outFree = &FreeWebFuncBuffer;
    if (!request || size < 0)
        return 0;
    try {
        std::u16string reply;
        bool hasReply = false;
        if (!recordeditor::WebRequest(std::string(static_cast<const char *>(request), size_t(size)), reply, hasReply))
            return 0;
        if (hasReply && outBuf && outBytes) {
            const size_t bytes = (reply.size() + 1) * 2;
            auto *buffer = static_cast<char16_t *>(std::malloc(bytes));
            if (!buffer)
                return 0;
            std::memcpy(buffer, reply.c_str(), bytes);
            *outBuf = buffer;
            *outBytes = std::int32_t(bytes);
        }
        return True16;
    } catch (...) {
        return 0;
    }
}
