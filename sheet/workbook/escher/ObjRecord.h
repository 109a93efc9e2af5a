// The OBJ record of a shape: its subrecords (common object data, picture options, control data,
// object formulas) kept in the order the format requires, indexed by type, and written back as
// they were read.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "sheet/workbook/records/BaseRecord.h"

namespace sheet {

constexpr int ObjRecordId = 0x005D;

enum TObjSubrecordType : int {
    ftEnd = 0x00,
    ftMacro = 0x04,
    ftButton = 0x05,
    ftGmo = 0x06,
    ftCf = 0x07,
    ftPioGrbit = 0x08,
    ftPictFmla = 0x09,
    ftCbls = 0x0A,
    ftRbo = 0x0B,
    ftSbs = 0x0C,
    ftNts = 0x0D,
    ftSbsFmla = 0x0E,
    ftGboData = 0x0F,
    ftEdoData = 0x10,
    ftRboData = 0x11,
    ftCblsData = 0x12,
    ftLbsData = 0x13,
    ftCblsFmla = 0x14,
    ftCmo = 0x15
};

// Picture option flags.
constexpr int PioAutoPicture = 0x0001;
constexpr int PioDde = 0x0002;
constexpr int PioIcon = 0x0008;
constexpr int PioControl = 0x0010;
constexpr int PioControlStream = 0x0020;
constexpr int PioAutoLoad = 0x0200;

// An object formula: token bytes and the bytes after them, as the file holds them.
class TObjFormula {
public:
    // Reads at position of body (its 2-byte length first); adapter error 4 naming the OBJ offset
    // when it does not fit before end.
    static TObjFormula Read(const TBytes &body, std::size_t position, std::size_t end, std::int64_t streamOffset,
                            int ft);
    bool Empty() const { return Tokens.empty() && Extra.empty(); }
    std::int64_t Size() const; // the length field included
    void Write(IDataStream &stream) const;
    // One reference, area, name or 3-D token: what links a picture or control to cells.
    bool IsOneReference() const;
    // One table-object token: an embedded control.
    bool IsTableObject() const;

    TBytes Tokens;
    TBytes Extra;
    bool HasHead = false; // written with its token count and reserved bytes
};

class TObjSubrecord {
public:
    virtual ~TObjSubrecord() = default;
    virtual int SubrecordType() const = 0;
    virtual void WriteBiff(IDataStream &stream, std::int64_t offsetInBody) = 0;
    virtual std::int64_t SubrecordSize() const = 0;
    virtual std::unique_ptr<TObjSubrecord> CloneFor() const = 0;
    virtual bool HasExternalRefs() const { return false; }
};

// The whole subrecord as bytes, type and length included.
class TxObjSubrecord : public TObjSubrecord {
public:
    explicit TxObjSubrecord(TBytes bytes) : Bytes(std::move(bytes)) {}
    int SubrecordType() const override { return Bytes.size() >= 2 ? ReadUInt16LE(Bytes, 0) : 0; }
    void WriteBiff(IDataStream &stream, std::int64_t offsetInBody) override;
    std::int64_t SubrecordSize() const override { return static_cast<std::int64_t>(Bytes.size()); }
    std::unique_ptr<TObjSubrecord> CloneFor() const override { return std::make_unique<TxObjSubrecord>(*this); }
    // 16-bit value at offset of the subrecord; 0 past its end.
    int WordAt(std::size_t offset) const { return offset + 2 <= Bytes.size() ? ReadUInt16LE(Bytes, offset) : 0; }
    void SetWordAt(std::size_t offset, int value);

    TBytes Bytes;
};

class TFmlaObjSubrecord : public TObjSubrecord {
public:
    TFmlaObjSubrecord(int type, TBytes before, TObjFormula formula, TBytes after)
        : Type(type), Before(std::move(before)), Formula(std::move(formula)), After(std::move(after)) {}
    int SubrecordType() const override { return Type; }
    void WriteBiff(IDataStream &stream, std::int64_t offsetInBody) override;
    std::int64_t SubrecordSize() const override;
    std::unique_ptr<TObjSubrecord> CloneFor() const override { return std::make_unique<TFmlaObjSubrecord>(*this); }
    bool HasExternalRefs() const override;
    // Sets the bytes before the formula for a subrecord at offsetInBody.
    virtual void CalcBeforeBytes(std::int64_t offsetInBody) { (void)offsetInBody; }

    int Type;
    TBytes Before;
    TObjFormula Formula;
    TBytes After;

protected:
    // What follows the bytes after the formula.
    virtual void WriteTrailing(IDataStream &) {}
    virtual std::int64_t TrailingSize() const { return 0; }
};

// The picture or control formula, with the linked cell and list fill range of a control.
class TPicFmlaObjSubrecord : public TFmlaObjSubrecord {
public:
    TPicFmlaObjSubrecord(TBytes before, TObjFormula formula, TBytes after)
        : TFmlaObjSubrecord(ftPictFmla, std::move(before), std::move(formula), std::move(after)) {}
    std::unique_ptr<TObjSubrecord> CloneFor() const override { return std::make_unique<TPicFmlaObjSubrecord>(*this); }
    bool HasExternalRefs() const override;
    void CalcBeforeBytes(std::int64_t offsetInBody) override;

    bool HasControlFormulas = false;
    TObjFormula LinkedCell;
    TObjFormula ListRange;
    TBytes Tail; // bytes the length field covers after the list range

protected:
    void WriteTrailing(IDataStream &stream) override;
    std::int64_t TrailingSize() const override;
};

class TLbsDataSubrecord : public TFmlaObjSubrecord {
public:
    TLbsDataSubrecord(TBytes before, TObjFormula formula, TBytes after)
        : TFmlaObjSubrecord(ftLbsData, std::move(before), std::move(formula), std::move(after)) {}
    std::unique_ptr<TObjSubrecord> CloneFor() const override { return std::make_unique<TLbsDataSubrecord>(*this); }
    void CalcBeforeBytes(std::int64_t offsetInBody) override;
};

class TObjRecord : public TBaseRecord {
public:
    TObjRecord() = default;
    // Adapter error 4 naming the subrecord and its offset in the stream when the body is damaged.
    static std::unique_ptr<TObjRecord> CreateFromBiff(const TBytes &body, std::int64_t streamOffset = -1);
    std::u16string ClassName() const override { return u"TObjRecord"; }
    std::unique_ptr<TBaseRecord> CopyForSheet(const TSheetInfo *sheetInfo) const override;
    std::unique_ptr<TBaseRecord> ShallowCopy() const override { return CopyForSheet(nullptr); }
    int RecordId() const override { return ObjRecordId; }
    void WriteBiff(IDataStream &stream, TSaveData *saveData, int row) override;
    std::int64_t FullSize() const override { return BodySize() + 4; }
    std::int64_t BodySize() const override;

    // Inserted at its rank; adapter error 0 for a second subrecord of a type present.
    void AddSubrecord(std::unique_ptr<TObjSubrecord> subrecord);
    // As read from a file: a repeated type is kept where the file has it.
    void AddLoaded(std::unique_ptr<TObjSubrecord> subrecord);
    int SubrecordCount() const { return static_cast<int>(FSubrecords.size()); }
    TObjSubrecord *SubrecordAt(int index) const { return FSubrecords.at(index).get(); }
    TObjSubrecord *SubrecordOf(int type) const;
    TxObjSubrecord *RawSubrecordOf(int type) const;
    TFmlaObjSubrecord *FormulaSubrecordOf(int type) const;
    TPicFmlaObjSubrecord *PictureFormula() const;
    TxObjSubrecord *CommonData() const { return RawSubrecordOf(ftCmo); }

    int ObjType() const;
    int ObjId() const;
    void SetObjId(int id);
    int ObjFlags() const;
    bool PioFlag(int mask) const;
    void SetPioFlag(int mask, bool on);
    bool AutoPicture() const { return !SubrecordOf(ftPictFmla) || PioFlag(PioAutoPicture); }
    void SetAutoPicture(bool on) { SetPioFlag(PioAutoPicture, on); }
    bool IsDde() const { return PioFlag(PioDde); }
    bool ShowsIcon() const { return PioFlag(PioIcon); }
    bool AutoLoad() const { return PioFlag(PioAutoLoad); }
    bool IsControl() const { return SubrecordOf(ftPictFmla) && PioFlag(PioControl); }
    bool IsEmbeddedObject() const;
    bool IsLinkedPicture() const;
    bool HasPictureFormula() const { return SubrecordOf(ftPictFmla) != nullptr; }
    int CheckState() const;
    // 0 and 1 as given, anything else mixed (2); whether the value changed.
    bool SetCheckState(int state);
    bool Is3D() const;
    void SetIs3D(bool on);
    bool IsDropDown() const;
    bool IsAutoFilterDropDown() const;

    // Replaces the tokens of the formula subrecord of type, or adds one with its default bytes.
    void SetFormula(int type, TBytes tokens);
    // Removes a subrecord that holds only its formula; else empties the formula.
    void RemoveFormula(int type);
    // The linked cell (listRange false) or list fill range of the control formula.
    void SetControlFormula(TBytes tokens, bool listRange);
    void ClearControlFormula(bool listRange);
    // A control formula naming an embedded control class; adapter error 0 over 255 bytes of name.
    void AddEmbeddedControl(const std::u16string &className, TBytes linkedCell, TBytes listRange);
    // The picture formula of an embedded (OLE) object of that class; the same failures.
    void AddEmbeddedObject(const std::u16string &className);
    void AddPictureFormula(TBytes tokens);

    // The anchor height that list boxes write their page size from (0: none).
    int SaveHeight = 0;
    // CONTINUE records that followed the OBJ while loading; handed on to the client data.
    std::vector<std::unique_ptr<TContinueRecord>> Continues;

private:
    void Reindex();
    std::vector<std::unique_ptr<TObjSubrecord>> FSubrecords;
    std::map<int, int> FIndex;
};

// The order rank of a subrecord type; -1 for types without one, a value above all for the end.
int ObjSubrecordRank(int type);

} // namespace sheet
