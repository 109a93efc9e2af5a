// The record service stand-in's request reader (command 9200): any bytes are a query or are
// refused; a query's texts lie inside the request.
#include "fuzz/FuzzInput.h"
#include "outside/recordservice/RecordService.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string request(reinterpret_cast<const char *>(data), size);
    TServiceQuery query;
    if (!ParseRecordQuery(request, query))
        return 0;
    FUZZ_CHECK(query.Text1.size() + query.User.size() + query.Password.size() + query.Table.size() + 48 <= size);
    return 0;
}
