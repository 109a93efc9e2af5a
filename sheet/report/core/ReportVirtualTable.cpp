/*
 * Serves a named report table to the template engine from a data callback. The engine's requests
 * for columns build up the list on the table; a cursor's first count hands that list to the
 * callback, keeps the rows it fills in and sends the warnings about them. Reads then come from a
 * converted copy of the current row, which moving the cursor refreshes. Columns have to be asked
 * for before that first count or read, or the callback does not hear of them. Column list and row
 * count are shared by a table's cursors, while rows and position belong to the cursor.
 */
#include "sheet/report/core/ReportVirtualTable.h"

#include <algorithm>

#include "sheet/model/core/StrUtils.h"
#include "sheet/model/values/CellAddress.h"

namespace sheet {

namespace {

// The column list can grow after the rows were fetched, so a column past the end of the row is an
// empty value and not an error.
TReportValue ItemValue(const TRecord &row, std::size_t column) {
    if (column >= row.fItem.size())
        return {};
    const TValueItem &item = row.fItem[column];
    switch (item.fType) {
    case tyDouble:
        return TReportValue::FromCellValue(TCellValue::FromNumber(item.fDouble));
    case tyString:
        // The remote server sends a NULL as an empty text: it is no value, as over ODBC, so that
        // AGGREGATE does not take it for a text among its numbers.
        if (item.fString.empty())
            return {};
        return TReportValue::FromCellValue(TCellValue::FromText(item.fString));
    case tyBlob: {
        // The bytes go into Image and the cell value stays unset, which is why RecordCount warns
        // about cells that name such a column.
        TReportValue value;
        value.Image = item.fBlob;
        return value;
    }
    // The item is only a marker; the time comes from the record itself. The hourly row for ten
    // o'clock shows 10:00, whatever minute its data was stamped with.
    case tyRecTime:
        return TReportValue::FromCellValue(TCellValue::FromDateTime(row.fDt1));
    default:
        return {};
    }
}

} // namespace

// The base class is initialised before the members, so it still sees the name that DefinitionName
// then moves away.
TMyVT::TMyVT(std::u16string definitionName, TRequestTableData dataCallback)
    : TVirtualDataTable(definitionName, nullptr), DefinitionName(std::move(definitionName)),
      DataCallback(std::move(dataCallback)) {}

// The cursor keeps a plain pointer to this table, so the table must outlive it. The links and the
// split link are not used: neither changes which rows the cursor gets.
std::unique_ptr<TVirtualDataTableState> TMyVT::CreateState(const std::u16string &sort,
                                                           const std::vector<TMasterDetailLink> &, TSplitLink *) {
    if (Warn && !StrTrim(sort).empty())
        Warn(u"table " + DefinitionName + u": the sort \"" + sort +
             u"\" is not applied: the rows come in the order the data source gives them");
    return std::make_unique<TMyVTS>(this);
}

// The index returned is also the item's position in the fetched rows, so names are only appended:
// inserting or reordering would shift indexes already handed out.
int TMyVT::GetColumn(const std::u16string &columnName) {
    for (std::size_t i = 0; i < ColumnList.size(); ++i)
        if (StrEqualsByMode(ColumnList[i], columnName, 5))
            return static_cast<int>(i);
    ColumnList.push_back(columnName);
    return static_cast<int>(ColumnList.size()) - 1;
}

// ColumnsOfSeveral runs parallel to ColumnList but reaches only as far as the last column a union
// asked for. If that is index 3 first, the size becomes 4 with three null entries, so readers must
// check both size and null.
int TMyVT::GetColumnOfSeveral(const std::u16string &columnName, const std::shared_ptr<TColumnOfSeveral> &column) {
    const std::size_t index = static_cast<std::size_t>(GetColumn(columnName));
    if (ColumnsOfSeveral.size() <= index)
        ColumnsOfSeveral.resize(index + 1);
    ColumnsOfSeveral[index] = column;
    return static_cast<int>(index);
}

void TMyVT::NoteColumnCell(const std::u16string &columnName, int row, int col) {
    const std::size_t column = static_cast<std::size_t>(GetColumn(columnName));
    // The column is already registered here, so a call without a real cell position still gets its
    // data fetched; there is just no cell to name in a warning.
    if (row <= 0 || col <= 0)
        return;
    if (ColumnCells.size() <= column)
        ColumnCells.resize(column + 1);
    std::vector<std::pair<int, int>> &cells = ColumnCells[column];
    // A cell noted twice would repeat its warnings.
    if (std::find(cells.begin(), cells.end(), std::pair{row, col}) == cells.end())
        cells.emplace_back(row, col);
}

// The copy starts with no columns and no noted cells, and the engine's requests on it fill them
// anew. It keeps DefinitionName instead of the new name, because that is the name the callback is
// asked for.
std::unique_ptr<TVirtualDataTable> TMyVT::FilterData(const std::u16string &, const std::u16string &rowFilter) {
    if (Warn && !StrTrim(rowFilter).empty())
        Warn(u"table " + DefinitionName + u": the filter \"" + rowFilter +
             u"\" is not applied: every row of the data source is shown");
    auto copy = std::make_unique<TMyVT>(DefinitionName, DataCallback);
    copy->Warn = Warn;
    return copy;
}

// FData doubles as the mark that loading was done: later calls skip the fetch and the warnings and
// just return the count.
int TMyVTS::RecordCount() {
    if (!FData) {
        FData = std::make_unique<TDataManager>();
        if (FTable->DataCallback)
            FTable->DataCallback(FTable->DefinitionName, FTable->ColumnList, *FData);
        // A column a union asked for is said only when the union's other tables lack it too.
        std::vector<bool> missing(FTable->ColumnList.size());
        for (const auto &[column, text] : FData->fMissingColumns)
            if (column >= 0 && static_cast<std::size_t>(column) < missing.size())
                missing[static_cast<std::size_t>(column)] = true;
        for (std::size_t at = 0; at < FTable->ColumnsOfSeveral.size() && at < missing.size(); ++at)
            if (FTable->ColumnsOfSeveral[at] && !missing[at])
                FTable->ColumnsOfSeveral[at]->Answer(FTable, true, {});
        // The cells keep what the source gives them (nothing): the user learns why.
        for (const auto &[column, text] : FData->fMissingColumns) {
            if (!FTable->Warn)
                break;
            // A negative index turns into a huge number here, fails the size checks below, and its
            // text goes out without a cell.
            const std::size_t at = static_cast<std::size_t>(column);
            if (at < FTable->ColumnsOfSeveral.size() && FTable->ColumnsOfSeveral[at]) {
                // The closure holds its own copies of the function and the text, so it can still
                // be called when this loop is over.
                FTable->ColumnsOfSeveral[at]->Answer(FTable, false, [warn = FTable->Warn, text = text] { warn(text); });
                continue;
            }
            const bool known = at < FTable->ColumnCells.size() && !FTable->ColumnCells[at].empty();
            const std::u16string cell =
                known ? TCellAddress(FTable->ColumnCells[at][0].first, FTable->ColumnCells[at][0].second).ToString()
                      : u"";
            FTable->Warn((known ? u"template cell " + cell + u": " : std::u16string()) + text);
        }
        // Numbers that come as texts read as no number in any cell that shows them.
        for (const auto &[column, text] : FData->fNumberTexts) {
            const std::size_t at = static_cast<std::size_t>(column);
            if (FTable->Warn && at < FTable->ColumnCells.size())
                for (const auto &[row, col] : FTable->ColumnCells[at])
                    FTable->Warn(u"template cell " + TCellAddress(row, col).ToString() + u": " + text);
        }
        // A cell shows no picture: a column of bytes under a cell's tag leaves the cell empty, and
        // the user learns where pictures go.
        for (std::size_t at = 0; FTable->Warn && at < FTable->ColumnCells.size() && at < FTable->ColumnList.size();
             ++at) {
            // The type belongs to the item, not the column, so one row may hold a picture where
            // another holds nothing. The scan goes on until the first picture or the last row.
            bool pictures = false;
            for (int row = 0; row < FData->Count() && !pictures; ++row)
                pictures = at < FData->Row(row).fItem.size() && FData->Row(row).fItem[at].fType == tyBlob;
            if (!pictures)
                continue;
            const std::u16string tag = u"<#" + FTable->DefinitionName + u"." + FTable->ColumnList[at] + u">";
            for (const auto &[row, col] : FTable->ColumnCells[at])
                FTable->Warn(u"template cell " + TCellAddress(row, col).ToString() + u": the column " +
                             FTable->ColumnList[at] + u" of table " + FTable->DefinitionName +
                             u" holds pictures, which a cell does not show: name a picture " + tag + u" instead");
        }
        // A blank report is never silent.
        if (FTable->Warn && !FData->fNoRows.empty())
            FTable->Warn(FData->fNoRows);
        // RowCount must be set before the row is loaded: LoadRowValues checks against it, and with
        // the initial 0 the first row would stay empty.
        FTable->RowCount = FData->Count();
        LoadRowValues();
    }
    return FTable->RowCount;
}

// Before the fetch or past the last row this leaves FRowValues as they were. Both counts are
// checked because RowCount is shared with other cursors, while FData is this cursor's own.
void TMyVTS::LoadRowValues() {
    if (!FData || FRowIndex >= FTable->RowCount || FRowIndex >= FData->Count())
        return;
    const TRecord &row = FData->Row(FRowIndex);
    FRowValues.assign(FTable->ColumnList.size(), TReportValue());
    for (std::size_t i = 0; i < FRowValues.size(); ++i)
        FRowValues[i] = ItemValue(row, i);
}

// Calling RecordCount makes a read before any count work: it fetches the rows and loads the one at
// FRowIndex.
void TMyVTS::GetValue(int column, TReportValue &value) {
    RecordCount();
    if (column >= 0 && static_cast<std::size_t>(column) < FRowValues.size())
        value = FRowValues[static_cast<std::size_t>(column)];
    else
        value.Clear(); // a column first asked for after the rows were loaded
}

// The message counts rows from 1: asking for index 4 while index 2 is current reports row 5 and
// row 3.
void TMyVTS::GetValueAt(int row, int column, TReportValue &value) {
    if (row != FRowIndex)
        throw EZoduVerCoreException(u"The table " + FTable->DefinitionName + u" reads its rows in order: row " +
                                    IntToString(row + 1) + u" cannot be read while row " + IntToString(FRowIndex + 1) +
                                    u" is current.");
    GetValue(column, value);
}

// The rows stay in FData, so starting again does not call the callback a second time.
void TMyVTS::DoMoveFirst() {
    if (FRowIndex == 0)
        return;
    FRowIndex = 0;
    LoadRowValues();
}

// The index may run past the last row; LoadRowValues does the bounds check.
void TMyVTS::DoMoveNext() {
    ++FRowIndex;
    LoadRowValues();
}

} // namespace sheet
