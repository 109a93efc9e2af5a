// The statements the web server's data-row service lets a client run: a granted UPDATE names one
// table, keeps no ";" of its own outside quotes, reads no other table and is granted again as it
// stands; nothing appended after a ";" is ever granted.
#include "fuzz/FuzzInput.h"
#include "web/server/gate/SqlIdentifiers.h"

#include <strings.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string input(reinterpret_cast<const char *>(data), size);
    std::string table, statement;
    if (TryConstantUpdate(input, table, statement)) {
        FUZZ_CHECK(!table.empty());
        FUZZ_CHECK(strncasecmp(statement.c_str(), "update", 6) == 0);
        FUZZ_CHECK(!statement.empty() && statement.back() != ';');
        std::string again, againTable;
        FUZZ_CHECK(TryConstantUpdate(statement, againTable, again) && again == statement && againTable == table);
        FUZZ_CHECK(!TryConstantUpdate(statement + "; delete from " + table, againTable, again));
    }
    std::string single;
    if (TrySingleSelect(input, single))
        FUZZ_CHECK(!TryConstantUpdate(input, table, statement));
    return 0;
}
