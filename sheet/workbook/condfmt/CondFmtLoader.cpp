/*
 * Gathers the rules of a sheet's conditional formats while its records are read and hands them
 * over in Finish. Dispatch creates the loader when needed and routes each record: an opening
 * record adds an empty format to FTarget and a rule list beside it, and later records fill or
 * change those lists. Rules point into FLocalDxfs until Finish gives them indexes in the
 * workbook's list, so Finish has to run after the last record.
 */
#include "sheet/workbook/condfmt/CondFmtLoader.h"

#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {

void TXlsConditionalFormatLoader::AddCondFmt(const TCondFmtRecord &record) {
    const int position = FTarget.Count();
    FTarget.Add(std::make_unique<TConditionalFormatDXF>(false, record.ReadRanges(), TConditionalFormatRules()));
    FRuleLists.push_back({position, {}});
    // The index counts lists of this loader, while Position counts formats in FTarget, which may
    // have held some before. If an id comes twice, later CFEX records go to the newer format.
    FListsById[record.CondFmtId()] = static_cast<int>(FRuleLists.size()) - 1;
}

void TXlsConditionalFormatLoader::AddCF(const TCFRecord &record) {
    if (FRuleLists.empty())
        return;
    // A record that gives no rule keeps its place, so that CFEX records find the rules after it.
    FRuleLists.back().Rules.push_back(record.ToRule(FLocalDxfs, FFile));
}

void TXlsConditionalFormatLoader::AddCF12(const TCF12Record &record) {
    // The target set by a CFEX marker serves one CF12 and is cleared at once, even when that
    // record gives no rule. Without a marker the rule goes to the format opened last.
    int list = FNextCF12List;
    FNextCF12List = -1;
    if (list < 0)
        list = static_cast<int>(FRuleLists.size()) - 1;
    if (list < 0)
        return;
    if (auto rule = record.ToRule(FLocalDxfs, FFile))
        FRuleLists[list].Rules.push_back(std::move(rule));
}

void TXlsConditionalFormatLoader::ApplyCFEx(const TCFExRecord &record) {
    auto it = FListsById.find(record.CondFmtId());
    if (it == FListsById.end())
        return;
    if (record.IsForCF12()) {
        FNextCF12List = it->second;
        return;
    }
    TConditionalFormatRules &rules = FRuleLists[it->second].Rules;
    const int icf = record.RuleIndex();
    if (icf >= 0 && icf < static_cast<int>(rules.size()) && rules[icf])
        record.ApplyToRule(*rules[icf], FLocalDxfs, FFile);
}

void TXlsConditionalFormatLoader::AddCFEx(std::unique_ptr<TCFExRecord> record) {
    if (FListsById.contains(record->CondFmtId()))
        ApplyCFEx(*record);
    else
        FPendingCFEx.push_back(std::move(record));
}

void TXlsConditionalFormatLoader::Finish(TDXFRecordList &workbookDxfs) {
    // The waiting records come first, since they look up rules that the loop below moves out of
    // FRuleLists.
    for (const auto &record : FPendingCFEx)
        ApplyCFEx(*record);
    FPendingCFEx.clear();
    for (TOpenFormat &open : FRuleLists) {
        TConditionalFormatDXF &format = FTarget.Items(open.Position);
        for (auto &rule : open.Rules) {
            if (!rule)
                continue;
            if (rule->DxfId >= 0 && rule->DxfId < static_cast<int>(FLocalDxfs.size()) && FLocalDxfs[rule->DxfId]) {
                std::unique_ptr<TDXFRecord> &local = FLocalDxfs[rule->DxfId];
                bool present = false;
                rule->DxfId = workbookDxfs.FindOrAdd(local, present);
            }
            format.Rules.push_back(std::move(rule));
        }
        open.Rules.clear();
    }
    FRuleLists.clear();
    FListsById.clear();
    FNextCF12List = -1;
    // The list's rules changed under it.
    FTarget.MarkValuesChanged();
}

bool TXlsConditionalFormatLoader::IsConditionalFormatRecord(int id) {
    return id == CondFmtRecordId || id == CondFmt12RecordId || id == CfRecordId || id == Cf12RecordId ||
           id == CfExRecordId;
}

void TXlsConditionalFormatLoader::Dispatch(std::unique_ptr<TXlsConditionalFormatLoader> &loader,
                                           TConditionalFormatDXFList &target, const TCondFmtContext &file, int id,
                                           TBytes data) {
    if (!loader) {
        if (id == CfRecordId || id == Cf12RecordId)
            RaiseXlsAdapterError(33);
        loader = std::make_unique<TXlsConditionalFormatLoader>(target, file);
    }
    switch (id) {
    case CondFmtRecordId:
    case CondFmt12RecordId: loader->AddCondFmt(TCondFmtRecord(id, std::move(data))); break;
    case CfRecordId: loader->AddCF(TCFRecord(id, std::move(data))); break;
    case Cf12RecordId: loader->AddCF12(TCF12Record(id, std::move(data))); break;
    // Any id not named above is read as CFEX, so a caller has to ask IsConditionalFormatRecord
    // first.
    default: loader->AddCFEx(std::make_unique<TCFExRecord>(id, std::move(data))); break;
    }
}

} // namespace sheet
