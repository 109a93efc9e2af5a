// The remote SQLite connection's reply reader: a status line, column names and TAB-separated
// rows as the server sends them. A bad reply is an ESQLerror; no more rows come out than lines
// came in, and no field is read past its row.
#include "fuzz/FuzzInput.h"
#include "fuzz/LoopbackPeer.h"
#include "shared/remote/sql/RemoteSL3.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    static TLoopbackPeer peer;
    std::string reply(reinterpret_cast<const char *>(data), size);
    peer.Serve(reply);

    TRemoteSQLite3 sql;
    sql.fServerPort = peer.Port();
    sql.fTimeOutSec = 5;
    sql.Connect("127.0.0.1");
    int rows = 0;
    try {
        if (sql.Exec("select a from t", 0) != 0)
            return 0;
        while (sql.FetchNext() == 0) {
            ++rows;
            for (int i = -1; i <= sql.FieldCount(); ++i) {
                sql.FieldString(i);
                sql.FieldDateTime(i);
            }
        }
    } catch (const ESQLerror &) {
        return 0;
    }
    FUZZ_CHECK(rows <= std::count(reply.begin(), reply.end(), '\n') && rows <= sql.RecordCount());
    return 0;
}
