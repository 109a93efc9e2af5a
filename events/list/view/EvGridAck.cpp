// Acknowledgement in the event grid: the bracket that holds refreshes back while rows are
// written, the update templates run for one cell, for all rows by the user's statement or row
// by row on screen, and the operation rights asked of the user-security library first.
#include "events/list/view/EvGrid.h"

#include "events/list/grid/GridSource.h"
#include "events/list/grid/GridText.h"
#include "events/list/view/SqlLiteral.h"
#include "platform/system/MessageBox.h"
#include "shared/remote/security/KvGuard.h"
#include "shared/remote/sql/SqlText.h"

#include <array>

namespace {

// Writes acknowledgements to the database and shows them in the grid. AckByOperator reports the
// failures of AckAt, which hands one cell to AckCell or, for row -1, runs the statement for all
// rows or walks the visible rows by calling itself. Both writing methods ask CheckOperationRights
// before their statement runs. False means the rights were refused; having nothing to do still
// answers true. The calls nest in InAck, whose counter leaves the postponed refresh to the
// outermost end.
constexpr int16_t LogKind = 71;
const char *const LogSource = "EvGrid";
const std::array<const char *, 5> OperationNames = {"確認", "印刷プレビュー", "プリンタ設定", "CSV保存", "全確認"};
const std::array<const char *, 5> DialogTypeNames = {"ダイアログなし", "認証ダイアログ", "切替ダイアログ", "認証",
                                                     "ユーザ切替"};

// Only a statement whose very first characters are "--" counts as switched off; with a blank in
// front of them it would still run.
bool Disabled(const std::string &sql) {
    return sql.rfind("--", 0) == 0;
}

} // namespace

void TEvGrid::BeginAck() {
    if (fiDirtyinACK == 0)
        fbDirtyInAck = false;
    ++fiDirtyinACK;
}

void TEvGrid::EndAck() {
    // Brackets nest: with AckAt around AckCell the count goes 1, 2, 1, 0, and a refresh noted at
    // any depth leads to a single Requery at the last step.
    if (--fiDirtyinACK == 0 && fbDirtyInAck) {
        Requery();
        fbDirtyInAck = false;
    }
}

// Runs body inside the bracket; a failure closes the bracket before it travels on.
template <class F> auto TEvGrid::InAck(F &&body) {
    BeginAck();
    try {
        auto result = body();
        EndAck();
        return result;
    } catch (...) {
        --fiDirtyinACK;
        if (fiDirtyinACK == 0)
            fbDirtyInAck = false;
        throw;
    }
}

bool TEvGrid::CheckOperationRights(int kind) {
    if (kind < okAck || kind > okAckAll)
        return false;
    // okAckAll has no settings of its own: it borrows the row of skAck, while the operation name
    // handed on and logged still follows kind.
    const TSecurityRow &row = fData.fSecurity[static_cast<size_t>(kind == okAckAll ? skAck : kind - 1)];
    const std::string operation = OperationNames[static_cast<size_t>(kind - 1)];
    const std::string dialogType =
        row.DlgType >= 0 && row.DlgType < 5 ? DialogTypeNames[static_cast<size_t>(row.DlgType)] : "";
    std::string user, comment;
    // With Enable off nobody is asked, and the log entry below, if wanted, carries an empty user
    // and comment. A refusal returns before the log is reached.
    if (row.Enable) {
        if (!KvGuardCheckUser(window(), row.Auth01, row.Auth02, row.DlgType, static_cast<uint8_t>(row.SaveLog != 0), "",
                              0, row.ReasonID, dialogType, operation, row.UserStr, &user, comment))
            return false;
    }
    if (row.SaveLog)
        KvGuardSaveLog(LogKind, row.UserStr, row.UserInt, user, comment, LogSource, operation, "", "", "", "");
    return true;
}

bool TEvGrid::AckAt(int col, int row, bool allowCancel, bool requery) {
    return InAck([&] {
        const int filtered = static_cast<int>(fFilteredList.size());
        // Row -1 passes this test and means all rows; the header and rows past the filtered list
        // end here. An empty fSQLUp also rules out the statement for all rows.
        if (fData.fSQLUp.empty() || !fDB || row == 0 || filtered < row || col <= 0 || !MapAt(col))
            return true;
        if (row != -1) {
            const int stored = StoredRow(row);
            if (stored < 0)
                return true;
            bool executed = false;
            const bool done = AckCell(col, stored + 1, executed, allowCancel);
            if (requery && fData.fiEnableQueryOnACK && executed)
                Requery();
            return done;
        }
        if (!fData.fSQLUpAll.empty() && !Disabled(fData.fSQLUpAll)) {
            bool executed = false;
            AckAllBySql(executed);
            if (executed)
                Requery();
            return true;
        }
        // Row by row, what the operator sees.
        int check = 0;
        for (int c = 1; fMapList && c <= static_cast<int>(fMapList->size()) && !check; ++c)
            if (MapAt(c)->fbCheckBox)
                check = c;
        if (!check)
            return true;
        SetCol(check);
        // Both values are read once, so moving the current row cannot shift the range: top 5 with
        // 3 visible gives rows 5, 6 and 7. Rows past the list count as done.
        const int top = TopRow(), visible = VisibleRowCount();
        for (int r = top; r < top + visible; ++r) {
            SetRow(r);
            // Cancelling is off, so acknowledged rows stay as they are instead of being toggled.
            // Reloading waits until the loop is over, because it could renumber the rows being
            // walked. A refusal ends the walk.
            if (!AckAt(check, r, false, false)) {
                if (fData.fiEnableQueryOnACK)
                    Requery();
                Repaint();
                return true;
            }
        }
        if (fData.fiEnableQueryOnACK)
            Requery();
        Repaint();
        return true;
    });
}

void TEvGrid::AckByOperator(int col, int row) {
    try {
        AckAt(col, row, true, true);
    } catch (const std::exception &error) {
        KvMessageBox("data source \"" + fData.fDBDsn + "\": the acknowledgement was not written: " + error.what(),
                     "ERROR", MB_OK | MB_ICONERROR);
    }
}

bool TEvGrid::AckCell(int col, int r, bool &executed, bool allowCancel) {
    return InAck([&] {
        std::vector<std::string> names;
        GetSqlParamNames(fData.fSQLUp, names);
        // A parameter ends where its number ends: ":T3;" is the acknowledgement of column 3.
        std::string ackName;
        for (const std::string &name : names)
            if (!name.empty() && name[0] == 'T')
                ackName = NumberedParamName(name, "T");
        int ackColumn = 0;
        if (ackName.empty() || !TryTextToInt(ackName.substr(1, 3), ackColumn))
            return true;
        const TColDef1 *clicked = MapAt(col);
        const int stored = r - 1;
        // Cell 0 of a row holds its colours, so the data of fDBPos sits one cell further: with T3
        // only the column whose fDBPos is 2 can be acknowledged, and other columns do nothing.
        if (!clicked || clicked->fDBPos + 1 != ackColumn || stored < 0 || stored >= fRecordCount ||
            static_cast<size_t>(clicked->fDBPos) + 1 >= CellsPerRow())
            return true;
        if (!CheckOperationRights(okAck))
            return false;

        TData1 &cell = Row(stored)[clicked->fDBPos + 1];
        const bool isString = clicked->fDataType == dtString;
        const bool acknowledged = isString ? StringAt(cell.strIndex) == "1" : cell.dbl != 0 && cell.dbl < EmptyNumber;
        bool cancel = false;
        if (acknowledged) {
            if (!fData.fbAckCancel || !allowCancel)
                return true;
            if (KvMessageBox("確認を取り消します", "確認", MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
                return true;
            cancel = true;
        }
        const std::string newValue = isString ? (cancel ? "'0'" : "'1'") : (cancel ? "0" : "1");

        const std::string sql = ReplaceNumberedParams(fData.fSQLUp, "T", [&](const std::string &name, bool inside) {
            if (name == ackName)
                return newValue;
            // Other names are column numbers counted from 1, so 2 reads DefinitionAt(1). Text gets
            // quotes of its own only where the parameter does not already stand inside some.
            int n = 0;
            const TColDef1 *d = TryTextToInt(name, n) ? DefinitionAt(n - 1) : nullptr;
            if (!d || static_cast<size_t>(d->fDBPos) + 1 >= CellsPerRow())
                return inside ? std::string() : std::string("''");
            const TData1 &value = Row(stored)[d->fDBPos + 1];
            if (d->fDataType != dtString)
                return FloatToText(value.dbl);
            const std::string text = StringAt(value.strIndex);
            return inside ? DoubleQuotes(text) : "'" + DoubleQuotes(text) + "'";
        });
        executed = true;
        RunGridQuery(*fDB, sql, 0);
        fDB->Final();

        // The stored cell changes only after the statement went through, so an exception leaves it
        // as it was. It must change before ComputeRowColor, which would otherwise work on the old
        // value.
        if (isString)
            cell.strIndex = cancel ? siEmpty : siOne;
        else
            cell.dbl = cancel ? 0 : 1;
        ComputeRowColor(stored);
        Repaint();
        return true;
    });
}

bool TEvGrid::AckAllBySql(bool &executed) {
    return InAck([&] {
        const bool allowed = CheckOperationRights(okAckAll);
        if (allowed && fDB) {
            RunGridQuery(*fDB, fData.fSQLUpAll, 0);
            fDB->Final();
            executed = true;
        }
        Repaint();
        return allowed;
    });
}
