/*
 * Builds the conditional-format records of a sheet from the model and writes them to a stream.
 * BuildConditionalFormatRecords chooses between CF and CF12 for each rule, numbers the formats and
 * fixes the order of the records, while the functions it calls make the bodies with their fields
 * in the order the record classes read them. The bodies are finished before anything is written,
 * so ConditionalFormatsSize and WriteConditionalFormats can work on the same list. The formats and
 * the workbook's differential formats are not changed.
 */
#include "sheet/workbook/condfmt/CondFmtWriter.h"

#include <algorithm>
#include <functional>

#include "sheet/model/formats/records/ConditionalFormatRules.h"
#include "sheet/workbook/condfmt/CompatFormula.h"
#include "sheet/workbook/condfmt/DxfnBlock.h"
#include "sheet/workbook/records/MemOle2.h"

namespace sheet {
namespace {

// Both rows come before both columns. Values beyond the 65536 rows and 256 columns of BIFF8 are
// cut to the edge, so column 300 becomes 255.
void WriteRef8(const TExcelRange &r, TCfWriter &w) {
    w.U16(static_cast<unsigned>(std::clamp(r.R1, 0, 0xFFFF)));
    w.U16(static_cast<unsigned>(std::clamp(r.R2, 0, 0xFFFF)));
    w.U16(static_cast<unsigned>(std::clamp(r.C1, 0, 0xFF)));
    w.U16(static_cast<unsigned>(std::clamp(r.C2, 0, 0xFF)));
}

// Writes 12 bytes with or without a range, the offset at which the readers of CF12, CFEX and
// CONDFMT12 expect the first field.
void WriteFrtHeader(int id, int grbit, const TExcelRange *ref, TCfWriter &w) {
    w.U16(static_cast<unsigned>(id));
    w.U16(static_cast<unsigned>(grbit));
    if (ref)
        WriteRef8(*ref, w);
    else
        w.Zeros(8);
}

// Bytes and lengths are kept apart because a record states both lengths ahead of its format block
// and the formulas behind it.
struct TCfFormulas {
    TBytes F1, F2;
    int Cce1 = 0, Cce2 = 0;
};

// The formulas a CF or CF12 record carries for the rule.
TCfFormulas RecordFormulas(const TCondFmtContext &file, const TConditionalFormatRuleDXF &rule,
                           const TRangeValuesList &ranges, bool cf12) {
    TCfFormulas f;
    if (rule.Kind == cfkCellIs) {
        f.F1 = CfFormulaBytes(rule.Formula1.get(), file, f.Cce1);
        f.F2 = CfFormulaBytes(rule.Formula2.get(), file, f.Cce2);
        return f;
    }
    // A CF12 states top N in its type block and needs no formula. A CF has no such block and goes
    // on to the compatible formula.
    if (cf12 && rule.Kind == cfkTopN)
        return f;
    const TExcelRange first = ranges.Count() > 0 ? ranges.Items(0) : TExcelRange();
    // Must live until CfFormulaBytes is done, since compat may point to the list it holds.
    std::unique_ptr<TParsedTokenList> owned;
    const TParsedTokenList *compat = BuildCompatFormula(rule, file.FunctionCache, first, owned);
    f.F1 = CfFormulaBytes(compat, file, f.Cce1);
    return f;
}

// The rule flags byte: bit 0 always, StopIfTrue for the kinds that can stop.
unsigned RuleFlags(const TConditionalFormatRuleDXF &rule) {
    return 1u | (rule.StopIfTrue && !rule.IsValuesRule() ? 2u : 0u);
}

unsigned CfOperator(const TConditionalFormatRuleDXF &rule) {
    return rule.Kind == cfkCellIs ? static_cast<unsigned>(rule.Operator) & 0xFF : 0;
}

void WriteColorScale(const TCondFmtContext &file, const TConditionalFormatDefColorScaleDXF &scale, TCfWriter &w) {
    // The scale is cut to the shorter of its two lists, so each threshold written has a colour.
    const int n = std::min(static_cast<int>(scale.Colors.size()), scale.Values.Count());
    w.Zeros(3);
    w.U8(static_cast<unsigned>(n));
    w.U8(static_cast<unsigned>(n));
    w.U8(3);
    // Spreads the stops evenly from 0 to 1: three stops give 0, 0.5 and 1. A single stop gets 0,
    // which avoids dividing by n - 1 = 0.
    auto step = [n](int i) { return n > 1 ? static_cast<double>(i) / (n - 1) : 0.0; };
    for (int i = 0; i < n; ++i) {
        WriteValueObject(scale.Values.ItemAt(i), file, w);
        w.Double(step(i));
    }
    for (int i = 0; i < n; ++i) {
        w.Double(step(i));
        WriteCfColor(scale.Colors[static_cast<std::size_t>(i)], w);
    }
}

void WriteDataBar(const TCondFmtContext &file, const TConditionalFormatDefDataBarDXF &bar, TCfWriter &w) {
    w.Zeros(3);
    w.U8((bar.Direction == dbdRightToLeft ? 1u : 0u) | (bar.ShowValue ? 0u : 2u));
    w.U8(static_cast<unsigned>(bar.MinLength));
    w.U8(static_cast<unsigned>(bar.MaxLength));
    WriteCfColor(bar.Colors.FillColor, w);
    // The block has no count of thresholds, and ReadDataBar takes two.
    for (int i = 0; i < bar.Values.Count(); ++i)
        WriteValueObject(bar.Values.ItemAt(i), file, w);
}

void WriteIconSet(const TCondFmtContext &file, const TConditionalFormatDefIconSetDXF &icons, TCfWriter &w) {
    w.Zeros(3);
    w.U8(static_cast<unsigned>(icons.Values.Count()));
    // The model's kinds start at 1 and the record's at 0; max keeps a kind of 0 from becoming -1.
    w.U8(static_cast<unsigned>(std::max(icons.IconSetKind - 1, 0)));
    w.U8((icons.ShowValue ? 0u : 1u) | (icons.Reverse ? 4u : 0u));
    for (int i = 0; i < icons.Values.Count(); ++i) {
        const auto &value = icons.Values.ItemAt(i);
        WriteValueObject(value, file, w);
        w.U8(value.Gte ? 1 : 0);
        w.Zeros(4);
    }
}

// The objects are tested for null because ApplyCfTemplate can set one of these kinds without
// creating its object. Kinds without a case write nothing, and on reading ToRule then finds no
// bytes left.
void WriteTypeBlock(const TCondFmtContext &file, const TConditionalFormatRuleDXF &rule, TCfWriter &w) {
    switch (rule.Kind) {
    case cfkColorScale:
        if (rule.ColorScale)
            WriteColorScale(file, *rule.ColorScale, w);
        break;
    case cfkDataBar:
        if (rule.DataBar)
            WriteDataBar(file, *rule.DataBar, w);
        break;
    case cfkIconSet:
        if (rule.IconSet)
            WriteIconSet(file, *rule.IconSet, w);
        break;
    case cfkTopN:
        // The 4 is the length of what follows: one zero byte, the flags and the two-byte rank.
        // ReadFilter bounds its reading by it.
        w.U16(4);
        w.U8(0);
        w.U8((rule.Bottom ? 0u : 1u) | (rule.Percent ? 2u : 0u));
        w.U16(static_cast<unsigned>(rule.Rank));
        break;
    default: break;
    }
}

// Kinds without a case go out as formula rules, and the template number tells them apart:
// cfkDuplicateValues is type 2 with template 27.
int Cf12Type(const TConditionalFormatRuleDXF &rule) {
    switch (rule.Kind) {
    case cfkCellIs: return 1;
    case cfkColorScale: return 3;
    case cfkDataBar: return 4;
    case cfkIconSet: return 6;
    case cfkTopN: return 5;
    default: return 2;
    }
}

// The format's rules in priority order, equal priorities in list order.
std::vector<const TConditionalFormatRuleDXF *> RulesByPriority(const TConditionalFormatDXF &format) {
    // The pointers belong to the format, so its rules must not change while the result is in use.
    std::vector<const TConditionalFormatRuleDXF *> rules;
    for (const auto &r : format.Rules)
        rules.push_back(r.get());
    std::stable_sort(rules.begin(), rules.end(), [](auto *a, auto *b) { return a->Priority < b->Priority; });
    return rules;
}

// Each record of a split range list repeats the bounding range of the whole format and carries
// only the ranges of its group. format.Ranges must not be null.
TBytes CondFmtHead(int id, int ruleCount, int nID, const TConditionalFormatDXF &format, int group) {
    TCfWriter w;
    if (id == CondFmt12RecordId)
        WriteFrtHeader(id, 1, &format.Bounds, w);
    w.U16(static_cast<unsigned>(ruleCount));
    // The id sits above bit 0, so id 5 is stored as 10 and CondFmtId shifts it back.
    w.U16(static_cast<unsigned>(nID) << 1);
    WriteRef8(format.Bounds, w);
    MemOle2 ranges;
    format.Ranges->WriteRecordRanges(ranges, group);
    w.Append(ranges.GetBytes());
    // A member is not moved by a plain return; without std::move the bytes would be copied.
    return std::move(w.Data);
}

// A CF12 or CFEX record has no CONTINUE: when the gradient of a rule's format makes the record longer
// than one can be, it is built again from a copy of the format that keeps only the stops that fit
// (22 bytes each in the extension block), so that the file reads back.
TBytes WithinOneRecord(const TDXFRecord *dxf, const std::function<TBytes(const TDXFRecord *)> &build) {
    TBytes data = build(dxf);
    const IExcelGradient gradient = dxf ? dxf->Fill.GetGradient() : nullptr;
    if (data.size() <= static_cast<std::size_t>(MaxRecordBody) || !gradient || gradient->StopCount() == 0)
        return data;
    // Rounds up to whole stops: 30 bytes too many give (30 + 21) / 22 = 2 stops to drop.
    const int drop = static_cast<int>((data.size() - MaxRecordBody + 21) / 22);
    // Format and gradient are both copied, so the workbook's own format keeps all its stops.
    std::unique_ptr<TDXFRecord> cut = dxf->DeepCopy();
    IExcelGradient fewer = gradient->CopyGradient();
    // The second argument is the index of the last stop kept: 10 stops with 2 dropped give 7, and
    // -1 means that none is left.
    fewer->SetStops(CopyGradientStops(gradient->GetStops(), std::max(gradient->StopCount() - drop, 0) - 1));
    cut->Fill.Gradient = fewer;
    return build(cut.get());
}

} // namespace

// Null when the rule has no format or its index is outside the workbook's list; callers have to
// allow for that.
const TDXFRecord *RuleDxf(const TDXFRecordList &workbookDxfs, const TConditionalFormatRuleDXF &rule) {
    return rule.DxfId >= 0 && rule.DxfId < workbookDxfs.Count() ? workbookDxfs.ItemAt(rule.DxfId) : nullptr;
}

// True when a CF cannot carry the rule. The kinds from cfkTopN to cfkAboveAverage depend on the
// order of the constants; they fit a CF with exactly one range, as the compatible formula is built
// on the first range alone. A number format in the rule's format also calls for a CF12.
bool NeedsCf12(const TConditionalFormatRuleDXF &rule, const TDXFRecordList &workbookDxfs, int rangeCount) {
    if (rule.IsValuesRule())
        return true;
    if (rule.Kind >= cfkTopN && rule.Kind <= cfkAboveAverage && rangeCount != 1)
        return true;
    const TDXFRecord *dxf = RuleDxf(workbookDxfs, rule);
    return dxf && dxf->NumberFormat;
}

TBytes BuildCfRecordData(const TCondFmtContext &file, const TDXFRecordList &workbookDxfs,
                         const TConditionalFormatRuleDXF &rule, const TRangeValuesList &ranges) {
    const TCfFormulas f = RecordFormulas(file, rule, ranges, false);
    const TDXFRecord *dxf = RuleDxf(workbookDxfs, rule);
    TCfWriter w;
    w.U8(rule.Kind == cfkCellIs ? 1 : 2);
    w.U8(CfOperator(rule));
    w.U16(static_cast<unsigned>(f.Cce1));
    w.U16(static_cast<unsigned>(f.Cce2));
    WriteDxfnBlock(file, dxf, ChooseDxfnParts(dxf, false), w);
    w.Append(f.F1);
    w.Append(f.F2);
    return std::move(w.Data);
}

TBytes BuildCf12RecordData(const TCondFmtContext &file, const TDXFRecordList &workbookDxfs,
                           const TConditionalFormatRuleDXF &rule, const TRangeValuesList &ranges) {
    // Made once, outside the function passed to WithinOneRecord, which may run a second time with
    // a shortened gradient.
    const TCfFormulas f = RecordFormulas(file, rule, ranges, true);
    return WithinOneRecord(RuleDxf(workbookDxfs, rule), [&](const TDXFRecord *dxf) {
        TCfWriter w;
        WriteFrtHeader(Cf12RecordId, 0, nullptr, w);
        w.U8(static_cast<unsigned>(Cf12Type(rule)));
        w.U8(CfOperator(rule));
        w.U16(static_cast<unsigned>(f.Cce1));
        w.U16(static_cast<unsigned>(f.Cce2));
        WriteDxfn12Block(file, dxf, ChooseDxfnParts(dxf, true), w);
        w.Append(f.F1);
        w.Append(f.F2);
        w.U16(0); // fmlaActive
        w.U8(RuleFlags(rule));
        w.U16(static_cast<unsigned>(rule.Priority));
        w.U16(static_cast<unsigned>(RuleTemplate(rule)));
        w.U8(16);
        WriteTemplateParams(rule, w);
        WriteTypeBlock(file, rule, w);
        return std::move(w.Data);
    });
}

TBytes BuildCfExRecordData(const TCondFmtContext &file, const TDXFRecordList &workbookDxfs,
                           const TConditionalFormatRuleDXF &rule, int icf, int nID, bool isCF12Marker,
                           const TExcelRange &boundingRange) {
    TCfWriter w;
    WriteFrtHeader(CfExRecordId, 1, &boundingRange, w);
    w.U32(isCF12Marker ? 1 : 0);
    w.U16(static_cast<unsigned>(nID));
    // A marker ends after the id, at 18 bytes, the least TCFExRecord accepts. icf is not used for
    // it.
    if (isCF12Marker)
        return std::move(w.Data);
    return WithinOneRecord(RuleDxf(workbookDxfs, rule), [&](const TDXFRecord *dxf) {
        // Each run starts from a fresh copy of the head, because a second run would otherwise
        // append to the fields of the first.
        TCfWriter out = w;
        const TDxfnParts parts = ChooseDxfnParts(dxf, false);
        out.U16(static_cast<unsigned>(icf));
        out.U8(CfOperator(rule));
        out.U8(static_cast<unsigned>(RuleTemplate(rule)));
        out.U16(static_cast<unsigned>(rule.Priority));
        out.U8(RuleFlags(rule));
        // This byte and the block have to agree, as ApplyToRule reads a block only when it finds 1
        // here.
        out.U8(parts.Any() ? 1 : 0);
        if (parts.Any())
            WriteDxfn12Block(file, dxf, parts, out);
        out.U8(16);
        WriteTemplateParams(rule, out);
        return std::move(out.Data);
    });
}

std::vector<TCondFmtRecordData> BuildConditionalFormatRecords(const TConditionalFormatDXFList &formats,
                                                              const TDXFRecordList &workbookDxfs,
                                                              const TCondFmtContext &file) {
    std::vector<TCondFmtRecordData> out;
    // CONDFMTs that got CF records wait for their CFEX records until every group is written.
    struct TCfExPending {
        const TConditionalFormatDXF *Format;
        std::vector<const TConditionalFormatRuleDXF *> Rules;
        std::vector<int> CfIndex; // position among the CF records, -1 for a CF12
        int Id;
    };
    std::vector<TCfExPending> pending;
    int nID = 0;
    for (int i = 0; i < formats.Count(); ++i) {
        const TConditionalFormatDXF &format = formats.Items(i);
        const int rangeCount = format.Ranges ? format.Ranges->Count() : 0;
        // A format without rules or ranges writes nothing and uses up no id.
        if (format.Rules.empty() || rangeCount == 0)
            continue;
        const auto rules = RulesByPriority(format);
        const bool allCf12 = std::all_of(rules.begin(), rules.end(), [&](auto *r) {
            return NeedsCf12(*r, workbookDxfs, rangeCount);
        });
        // Holds a rule's place among the CF records, or -1 for a CF12. At most three rules get a
        // CF: five plain rules give 0, 1, 2, -1, -1, and a colour scale ahead of two plain ones
        // gives -1, 0, 1.
        std::vector<int> cfIndex(rules.size(), -1);
        int cfCount = 0;
        if (!allCf12)
            for (std::size_t k = 0; k < rules.size() && cfCount < 3; ++k)
                if (!NeedsCf12(*rules[k], workbookDxfs, rangeCount))
                    cfIndex[k] = cfCount++;
        // A range list too long for one record is split into groups. Each group is a format of its
        // own in the file, with a new id and the full set of rules.
        const int groups = format.Ranges->RecordCount(rangeCount);
        for (int g = 0; g < groups; ++g) {
            ++nID;
            if (allCf12) {
                out.push_back({CondFmt12RecordId, CondFmtHead(CondFmt12RecordId, static_cast<int>(rules.size()), nID,
                                                               format, g)});
                for (auto *rule : rules)
                    out.push_back({Cf12RecordId, BuildCf12RecordData(file, workbookDxfs, *rule, *format.Ranges)});
                continue;
            }
            // The count covers the CF records alone and is 1 to 3 here, since at least one rule
            // does not need a CF12.
            out.push_back({CondFmtRecordId, CondFmtHead(CondFmtRecordId, cfCount, nID, format, g)});
            for (std::size_t k = 0; k < rules.size(); ++k)
                if (cfIndex[k] >= 0)
                    out.push_back({CfRecordId, BuildCfRecordData(file, workbookDxfs, *rules[k], *format.Ranges)});
            pending.push_back({&format, rules, cfIndex, nID});
        }
    }
    for (const TCfExPending &p : pending)
        for (std::size_t k = 0; k < p.Rules.size(); ++k) {
            // A rule with a CF gets a CFEX that names its index. Any other gets a marker, for
            // which max turns the -1 into an unused 0.
            const bool marker = p.CfIndex[k] < 0;
            out.push_back({CfExRecordId, BuildCfExRecordData(file, workbookDxfs, *p.Rules[k], std::max(p.CfIndex[k], 0),
                                                             p.Id, marker, p.Format->Bounds)});
            // The CF12 has to follow its marker directly, because the loader sends just the next
            // CF12 to the format the marker names.
            if (marker)
                out.push_back({Cf12RecordId, BuildCf12RecordData(file, workbookDxfs, *p.Rules[k], *p.Format->Ranges)});
        }
    return out;
}

// Adds 4 bytes for each record header, so bodies of 18 and 40 bytes come to 66.
std::int64_t ConditionalFormatsSize(const std::vector<TCondFmtRecordData> &records) {
    std::int64_t size = 0;
    for (const auto &r : records)
        size += 4 + static_cast<std::int64_t>(r.Data.size());
    return size;
}

// The header holds the length in 16 bits, so each body has to be shorter than 65536 bytes.
void WriteConditionalFormats(IDataStream &stream, const std::vector<TCondFmtRecordData> &records) {
    for (const auto &r : records) {
        stream.WriteRecordHeader(static_cast<std::uint16_t>(r.Id), static_cast<std::uint16_t>(r.Data.size()));
        stream.WriteBytes(r.Data, static_cast<int>(r.Data.size()));
    }
}

} // namespace sheet
