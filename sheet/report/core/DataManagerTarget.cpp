/*
 * Adapter between the data loader, which speaks UTF-8 and its own row type, and the UTF-16 report
 * table. Init prepares the table, Insert turns each loaded row into a record made by NewRec, and
 * the remaining calls store the source's notices in the table for later display. The table is only
 * referenced and must outlive the adapter.
 */
#include "sheet/report/core/DataManagerTarget.h"

#include "platform/system/CodePage.h"

namespace sheet {

namespace {

std::vector<std::u16string> Texts(const TStringList &list) {
    std::vector<std::u16string> texts;
    texts.reserve(list.size());
    for (const std::string &text : list)
        texts.push_back(Utf8ToUtf16(text));
    return texts;
}

} // namespace

void TDataManagerTarget::Init(const std::string &repMode, const TStringList &columns, TDateTime dt1, TDateTime dt2,
                              const std::string &keyColumn, const TStringList &fixLines) {
    // The same names serve as row columns and as column list, so the fixed column's index fits the
    // row items.
    const std::vector<std::u16string> names = Texts(columns), fixed = Texts(fixLines);
    FData.Init(Utf8ToUtf16(repMode), names, dt1, dt2, Utf8ToUtf16(keyColumn), names, &fixed);
}

bool TDataManagerTarget::Insert(TLoadedRow &row) {
    std::unique_ptr<TRecord> record = FData.NewRec();
    record->fDt0 = row.fDt0;
    record->fDt1 = row.fDt1;
    record->fDt2 = row.fDt2;
    // Surplus items are dropped. Columns the row lacks keep what NewRec gave them: null, or the
    // row-time mark.
    for (std::size_t i = 0; i < row.fItem.size() && i < record->fItem.size(); ++i) {
        TLoadedItem &from = row.fItem[i];
        TValueItem &to = record->fItem[i];
        switch (from.fType) {
        case TLoadedItem::Double:
            to.SetDouble(from.fDouble);
            break;
        case TLoadedItem::String:
            to.SetString(Utf8ToUtf16(from.fString));
            break;
        case TLoadedItem::Blob:
            to.fType = tyBlob;
            // Moved to spare a copy, so the caller's row has lost its blob even when the table
            // refuses the record.
            to.fBlob = std::move(from.fBlob);
            break;
        case TLoadedItem::RecTime:
            to.SetRecTime();
            break;
        case TLoadedItem::Null:
            to.SetNull();
            break;
        }
    }
    // A refused record is destroyed on return.
    return FData.Insert(record);
}

void TDataManagerTarget::ColumnMissing(int column, const std::string &text) {
    FData.fMissingColumns.emplace_back(column, Utf8ToUtf16(text));
}

void TDataManagerTarget::NumbersAsTexts(int column, const std::string &text) {
    FData.fNumberTexts.emplace_back(column, Utf8ToUtf16(text));
}

void TDataManagerTarget::NoRows(const std::string &text) {
    FData.fNoRows = Utf8ToUtf16(text);
}

} // namespace sheet
