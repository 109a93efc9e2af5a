// The names a report definition's statement uses around its dates (read for the remote SQLite
// server): the compared column and every table come out of the text itself.
#include "fuzz/FuzzInput.h"
#include "sheet/report/data/StatementNames.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string sql(reinterpret_cast<const char *>(data), size);
    const sheet::TStatementNames names = sheet::ReadStatementNames(sql);
    FUZZ_CHECK(names.DateColumn.size() <= sql.size());
    for (const std::string &table : names.Tables)
        FUZZ_CHECK(table.size() >= 2 && table.size() <= 2 * sql.size() + 5);
    return 0;
}
