#include "reporthelpers/recordeditor/WebRequest.h"

#include "platform/system/CodePage.h"
#include "reporthelpers/editrequest/EditRequest.h"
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
        // A time slot without a record is its key alone, so that the editor tells it from a
        // record whose values are empty.
        std::vector<std::vector<std::string>> rows;
        for (size_t r = 0; r < edit.Grid.size(); ++r) {
            const std::vector<std::string> &row = edit.Grid[r];
            if (row.empty() || row[0].empty())
                continue;
            if (r < edit.fslData.size() && edit.fslData[r].values.empty())
                rows.push_back({row[0]});
            else
                rows.push_back(row);
        }
        reply = Utf8ToUtf16(RowsText(rows));
        hasReply = true;
    } else if (IsCommand(request, "SAVE")) {
        edit.fstrClient = request.Client;
        edit.fstrUser = request.User;
        edit.fstrReason = request.Reason;
        // Each line replaces the row with its key: rows may have changed between the client's
        // search and this one. Rows that share a key pair up in their order. What the editor's
        // search loaded (its line of the same place) is what the row is compared with: a value
        // another writer changed since, which the user did not touch, is kept.
        const auto lines = SplitRowsText(request.Rows);
        const auto loaded = request.Loaded ? SplitRowsText(*request.Loaded) : std::vector<std::vector<std::string>>();
        std::map<std::string, std::vector<size_t>> byKey;
        for (size_t r = 0; r < edit.Grid.size(); ++r)
            byKey[edit.Grid[r][0]].push_back(r);
        std::map<std::string, size_t> taken;
        std::string lost;
        for (size_t i = 0; i < lines.size(); ++i) {
            const std::vector<std::string> &line = lines[i];
            if (line.empty())
                continue;
            const std::vector<std::string> *was =
                i < loaded.size() && !loaded[i].empty() && loaded[i][0] == line[0] ? &loaded[i] : nullptr;
            auto it = byKey.find(line[0]);
            size_t &n = taken[line[0]];
            if (it == byKey.end() || n >= it->second.size()) {
                // The row is gone from the server's search: an edit of it is said, not dropped.
                for (size_t c = 1; c < line.size(); ++c)
                    if (was ? !NumericTextEqual(c < was->size() ? (*was)[c] : std::string(), line[c])
                            : !line[c].empty()) {
                        lost += "\r" + line[0];
                        break;
                    }
                continue;
            }
            const size_t r = it->second[n++];
            std::vector<std::string> &cells = edit.Grid[r];
            for (size_t c = 0; c < cells.size(); ++c)
                cells[c] = c < line.size() ? line[c] : std::string();
            if (was) {
                std::vector<std::string> &values = edit.fslData[r].values;
                values = was->size() > 1 ? *was : std::vector<std::string>();
                if (!values.empty())
                    values.resize(edit.fColumns.size());
            }
        }
        if (!lost.empty()) {
            hasReply = true;
            reply = Utf8ToUtf16("検索後にレコードが変更されている為、保存しませんでした\r\n" + lost.substr(1));
            return false;
        }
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
