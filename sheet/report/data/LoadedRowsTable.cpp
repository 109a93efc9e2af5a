/*
 * Keeps raw report rows in memory as cells for the report engine. Load hands the table to the fill
 * function given at construction, through which the loader reaches Init and Insert. Init sets the
 * columns and finds the time columns by name; Insert then turns each loaded row into one row of
 * cells, in the same item order.
 */
#include "sheet/report/data/LoadedRowsTable.h"

#include "platform/system/CodePage.h"
#include "sheet/model/core/Exceptions.h"

#include <strings.h>

namespace sheet {

namespace {

// Ignores ASCII case; the sizes are compared first so that a name does not match a longer one that
// starts with it. Gives -1 when absent, and the first position for duplicates.
int IndexOf(const TStringList &list, const std::string &name) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].size() == name.size() && strncasecmp(list[i].c_str(), name.c_str(), name.size()) == 0)
            return static_cast<int>(i);
    return -1;
}

} // namespace

TLoadedRowsTable::TLoadedRowsTable(std::u16string tableName, std::function<void(TLoadedRowsTable &)> load)
    : TMemoryDataTable(std::move(tableName), {}), FLoad(std::move(load)) {}

void TLoadedRowsTable::Load() {
    if (!FLoad)
        return;
    try {
        FLoad(*this);
    } catch (const EZoduVerException &) {
        // Passed on unchanged, so a message already meant for the report is not wrapped in a
        // second one.
        throw;
    } catch (const std::exception &e) {
        throw EZoduVerException(u"The data table \"" + TableName + u"\" could not be read: " + Utf8ToUtf16(e.what()));
    }
}

void TLoadedRowsTable::Init(const std::string &repMode, const TStringList &columns, TDateTime, TDateTime,
                            const std::string &keyColumn, const TStringList &) {
    if (repMode == "REPORT_HOUR" || repMode == "REPORT_DAY" || repMode == "REPORT_MONTH")
        throw EZoduVerException(u"The table \"" + TableName + u"\" asks for " + Utf8ToUtf16(repMode) +
                                u" rows, which this table does not make");
    std::vector<std::u16string> names;
    for (const std::string &c : columns)
        names.push_back(Utf8ToUtf16(c));
    SetColumns(std::move(names));
    // Either index stays -1 when the query has no such column.
    FTimeIndex = IndexOf(columns, keyColumn);
    FRTimeIndex = IndexOf(columns, "ROW_DATETIME");
}

bool TLoadedRowsTable::Insert(TLoadedRow &row) {
    std::vector<TCellValue> values;
    values.reserve(row.fItem.size());
    for (const TLoadedItem &item : row.fItem) {
        switch (item.fType) {
        case TLoadedItem::Double:
            values.push_back(TCellValue::FromNumber(item.fDouble));
            break;
        case TLoadedItem::String:
            // The remote server sends a NULL as an empty text: to the tags it is no value, as it is
            // no cell, so that AGGREGATE takes it as ODBC's NULL and not as a text in its numbers.
            if (item.fString.empty())
                values.emplace_back();
            else
                values.push_back(TCellValue::FromString(Utf8ToUtf16(item.fString)));
            break;
        case TLoadedItem::RecTime:
            // The time comes from the row, not from the item, which only marks the place of the
            // column.
            values.push_back(TCellValue::FromDateTime(row.fDt2));
            break;
        default:
            // Other kinds, such as bytes, still add an empty cell so that the later values stay
            // under their columns.
            values.emplace_back();
            break;
        }
    }
    AddRow(std::move(values));
    return true;
}

} // namespace sheet
