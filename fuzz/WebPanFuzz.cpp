// The typed result set of the web server's query reply: a malformed reply is refused with a
// reason, an accepted one yields exactly its rows and every field reads inside the reply; a
// text field read as a number is that number or an EConvertError.
#include "fuzz/FuzzInput.h"
#include "platform/system/DateTime.h"
#include "shared/remote/sql/WebData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    TFuzzInput input(data, size);
    bool utf8 = input.Byte() & 1;
    std::string reply(input.Rest());
    TWebPan pan;
    std::string error;
    if (!pan.Load(reply, utf8, error)) {
        FUZZ_CHECK(!error.empty());
        return 0;
    }
    FUZZ_CHECK(pan.ColCount >= 0 && pan.ColCount <= TWebPan::MaxColumns && pan.RowCount >= 0);
    // Each field takes at least its type byte.
    FUZZ_CHECK(int64_t(pan.RowCount) * pan.ColCount <= int64_t(reply.size()) - int64_t(TWebPan::RowsAt));
    int32_t rows = 0;
    while (pan.FetchNext()) {
        ++rows;
        for (int c = -1; c <= pan.ColCount; ++c) {
            pan.FieldAsString(c);
            try {
                pan.FieldAsFloat(c);
            } catch (const EConvertError &) { // a text field that is not a number
            }
            pan.FieldAsDatetime(c);
            pan.IsNULL(c);
        }
    }
    FUZZ_CHECK(rows == pan.RowCount && pan.Eof());
    return 0;
}
