// The store driver's readers of outside bytes: a report-data request with its query section,
// the statement check, and the web server's connection text.
#include "fuzz/FuzzInput.h"
#include "reporthelpers/storedriver/StoreLoad.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    TFuzzInput input(data, size);
    const std::uint8_t which = input.Byte();
    const std::string bytes(input.Rest());
    if (which & 1) {
        std::string dsn, uid, pwd;
        storedriver::ReadConnectText(bytes, dsn, uid, pwd);
        return 0;
    }
    storedriver::TStoreRequest request;
    std::string error;
    storedriver::ReadStoreRequest(bytes, request, error);
    storedriver::SectionStatement(storedriver::SplitLines(request.Query));
    storedriver::SplitLines(request.Columns);
    storedriver::IsSingleSelect(request.Sql);
    return 0;
}
