// The conditional-format records of a BIFF8 sheet: CONDFMT and CONDFMT12 (ranges and an id), CF
// (one rule as older readers know it), CF12 (one rule of any kind) and CFEX (the newer attributes
// of a CF rule, or the marker of a CF12 that follows), and how each becomes rules of the model.
#pragma once

#include <memory>
#include <vector>

#include "sheet/workbook/condfmt/CfBytes.h"
#include "sheet/workbook/condfmt/CondFmtContext.h"
#include "sheet/workbook/condfmt/ConditionalFormatRule.h"
#include "sheet/workbook/records/RangeValuesList.h"

namespace sheet {

constexpr int CondFmtRecordId = 0x01B0;
constexpr int CfRecordId = 0x01B1;
constexpr int CondFmt12RecordId = 0x0879;
constexpr int Cf12RecordId = 0x087A;
constexpr int CfExRecordId = 0x087B;

// The differential formats of the rules of one sheet while it loads; a rule's DxfId points here.
using TLocalDxfs = std::vector<std::unique_ptr<TDXFRecord>>;

class TCondFmtRecord : public TxBaseRecord {
public:
    // Adapter error 4 naming the record when the data is shorter than its fixed part.
    TCondFmtRecord(int id, TBytes data);
    std::u16string ClassName() const override { return u"TCondFmtRecord"; }
    int StructOffset() const { return FStructOffset; }
    int CondFmtId() const { return UInt16At(static_cast<std::size_t>(FStructOffset) + 2) >> 1; }
    std::unique_ptr<TRangeValuesList> ReadRanges() const;

protected:
    std::unique_ptr<TxBaseRecord> NewOfSameClass() const override { return std::make_unique<TCondFmtRecord>(*this); }

private:
    int FStructOffset;
};

class TCFRecord : public TxBaseRecord {
public:
    TCFRecord(int id, TBytes data) : TxBaseRecord(id, std::move(data)) {}
    std::u16string ClassName() const override { return u"TCFRecord"; }
    // Null for a rule type other than cell value (1) and formula (2).
    std::unique_ptr<TConditionalFormatRuleDXF> ToRule(TLocalDxfs &localDxfs, const TCondFmtContext &file) const;

protected:
    std::unique_ptr<TxBaseRecord> NewOfSameClass() const override { return std::make_unique<TCFRecord>(*this); }
};

class TCF12Record : public TxBaseRecord {
public:
    TCF12Record(int id, TBytes data) : TxBaseRecord(id, std::move(data)) {}
    std::u16string ClassName() const override { return u"TCF12Record"; }
    // Null for a rule type this system does not know.
    std::unique_ptr<TConditionalFormatRuleDXF> ToRule(TLocalDxfs &localDxfs, const TCondFmtContext &file) const;

protected:
    std::unique_ptr<TxBaseRecord> NewOfSameClass() const override { return std::make_unique<TCF12Record>(*this); }
};

class TCFExRecord : public TxBaseRecord {
public:
    // Adapter error 4 naming the record when the data is shorter than its head.
    TCFExRecord(int id, TBytes data);
    std::u16string ClassName() const override { return u"TCFExRecord"; }
    int CondFmtId() const { return UInt16At(16); }
    bool IsForCF12() const;
    int RuleIndex() const { return IsForCF12() ? -1 : UInt16At(18); }
    void ApplyToRule(TConditionalFormatRuleDXF &rule, TLocalDxfs &localDxfs, const TCondFmtContext &file) const;

protected:
    std::unique_ptr<TxBaseRecord> NewOfSameClass() const override { return std::make_unique<TCFExRecord>(*this); }
};

// The effect of a template number and its 16 parameter bytes on a rule read from a record.
void ApplyCfTemplate(TConditionalFormatRuleDXF &rule, int templateNumber, std::span<const std::uint8_t> parameters);
// The template a writer gives a rule, and its 16 parameter bytes.
int RuleTemplate(const TConditionalFormatRuleDXF &rule);
void WriteTemplateParams(const TConditionalFormatRuleDXF &rule, TCfWriter &out);

// One threshold: type, formula length, formula (or an 8-byte number).
std::unique_ptr<TConditionalFormatValueObjectDXF> ReadValueObject(TCfReader &reader, const TCondFmtContext &file);
void WriteValueObject(const TConditionalFormatValueObjectDXF &value, const TCondFmtContext &file, TCfWriter &out);
// The 16-byte colour of CF12 type blocks.
TExcelColor ReadCfColor(TCfReader &reader);
void WriteCfColor(const TExcelColor &color, TCfWriter &out);

// Formula bytes of a conditional-format record to tokens (null for length 0), and back.
std::unique_ptr<TParsedTokenList> ReadCfFormula(TCfReader &reader, int length, const TCondFmtContext &file);
TBytes CfFormulaBytes(const TParsedTokenList *formula, const TCondFmtContext &file, int &tokenPartLength);

} // namespace sheet
