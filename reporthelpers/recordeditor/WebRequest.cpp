#include "reporthelpers/recordeditor/WebRequest.h"

#include "platform/system/CodePage.h"
#include "reporthelpers/recordeditor/EditRequest.h"
#include "reporthelpers/recordeditor/RecordEdit.h"

#include <map>
#include <vector>

namespace recordeditor {

bool WebRequest(const std::string &bytes, std::u16string &reply, bool &hasReply) {
    hasReply = false;
    TEditRequest request;
    std::string error;
    if (!ReadEditRequest(bytes, request, error))
        return false;
    TRecordEdit edit;
    if (!ParseRepSetting(request.Setting, edit.fRep))
        return false;
    edit.fbCheck = false;
    edit.fbWebServer = true;
    // The table is the number the editor sent, so settings with unused slots pair correctly.
    edit.fTable = request.Table;
    edit.fDate = request.Date;
    const bool found = edit.LoadTableData();
    if (IsCommand(request, "LOAD")) {
        // A search that failed has no rows text: the client says so instead of showing no rows.
        if (!found)
            return false;
        std::vector<std::vector<std::string>> rows;
        for (const auto &row : edit.Grid)
            if (!row.empty() && !row[0].empty())
                rows.push_back(row);
        reply = Utf8ToUtf16(RowsText(rows));
        hasReply = true;
    } else if (IsCommand(request, "SAVE")) {
        edit.fstrClient = request.Client;
        edit.fstrUser = request.User;
        edit.fstrReason = request.Reason;
        // Each line replaces the row with its key: rows may have changed between the client's
        // search and this one. Rows that share a key pair up in their order.
        std::map<std::string, std::vector<size_t>> byKey;
        for (size_t r = 0; r < edit.Grid.size(); ++r)
            byKey[edit.Grid[r][0]].push_back(r);
        auto rowsOf = [&](const std::string &text, auto apply) {
            std::map<std::string, size_t> taken;
            for (const auto &line : SplitRowsText(text)) {
                if (line.empty())
                    continue;
                auto it = byKey.find(line[0]);
                size_t &n = taken[line[0]];
                if (it != byKey.end() && n < it->second.size())
                    apply(it->second[n], line);
                ++n;
            }
        };
        rowsOf(request.Rows, [&](size_t r, const std::vector<std::string> &line) {
            std::vector<std::string> &cells = edit.Grid[r];
            for (size_t c = 0; c < cells.size(); ++c)
                cells[c] = c < line.size() ? line[c] : std::string();
        });
        // What the editor's search loaded is what its rows are compared with: a value another
        // writer changed since, which the user did not touch, is kept.
        if (request.Loaded)
            rowsOf(*request.Loaded, [&](size_t r, const std::vector<std::string> &line) {
                std::vector<std::string> &values = edit.fslData[r].values;
                values = line.size() > 1 ? line : std::vector<std::string>();
                if (!values.empty())
                    values.resize(edit.fColumns.size());
            });
        hasReply = true;
        if (!found || !edit.SaveData()) {
            reply = Utf8ToUtf16(edit.LastError.empty() ? std::string("保存できませんでした") : edit.LastError);
            return false;
        }
        edit.LoadTableData();
    }
    return true;
}

} // namespace recordeditor
