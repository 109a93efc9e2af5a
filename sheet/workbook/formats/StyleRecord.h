// Named cell styles: STYLE records (id 0x0293) with their STYLEEX records (id 0x0892), the list of
// a workbook's styles ordered and found by name, and the 54 built-in styles with their formats.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "sheet/model/formats/records/ZvFormat.h"
#include "sheet/workbook/formats/XFRecordList.h"

namespace sheet {

constexpr int StyleRecordId = 0x0293;
constexpr int StyleExRecordId = 0x0892;

std::u16string BuiltinStyleName(int id, int level);
// -1 when the trimmed name is no built-in style; level 0 unless an outline style.
int ParseBuiltinStyleName(std::u16string_view name, int &level);
int BuiltinStyleCategory(int id);
void BuiltinStyleFormat(int id, TZvFormat &format);
// 1-255 characters; otherwise core error 156 or 157 when strict, else the empty name.
std::u16string CheckStyleName(const std::u16string &name, bool strict);

class TStyleExRecord : public TxBaseRecord {
public:
    // Adapter error 4 naming the record when the body is shorter than its name.
    TStyleExRecord(int id, TBytes data);
    std::u16string ClassName() const override { return u"TStyleExRecord"; }
    bool IsBuiltin() const { return Data[12] & 1; }
    bool IsHidden() const { return Data[12] & 2; }
    bool IsCustom() const { return Data[12] & 4; }
    int Category() const { return Data[13]; }
    int BuiltinId() const { return Data[14]; }
    int Level() const { return Data[15]; }
    std::u16string StyleName() const;
    TBytes XFProps() const;

protected:
    std::unique_ptr<TxBaseRecord> NewOfSameClass() const override { return std::make_unique<TStyleExRecord>(*this); }
};

class TStyleRecord : public TBaseRecord {
public:
    static std::unique_ptr<TStyleRecord> CreateStyle(const std::u16string &name, int category, bool customBuiltin,
                                                     bool hidden, int level, int builtinId, int xfIndex);
    static std::unique_ptr<TStyleRecord> CreateBuiltinStyle(int id, int xfIndex, int level);
    static std::unique_ptr<TStyleRecord> CreateUserStyle(const std::u16string &name, int xfIndex, bool hidden);
    static std::unique_ptr<TStyleRecord> CreateFromXlsx(const std::u16string &name, int xfIndex, int builtinId,
                                                        bool customBuiltin, bool hidden, int level);
    // BIFF5 names are 8-bit text that the caller decodes and passes in legacyName.
    static std::unique_ptr<TStyleRecord> CreateFromBiff(int recordId, std::span<const std::uint8_t> body,
                                                        const TParentMap &xfMap = {},
                                                        const std::u16string *legacyName = nullptr);
    std::u16string ClassName() const override { return u"TStyleRecord"; }

    bool IsBuiltin() const { return BuiltinId >= 0; }
    bool IsBiff8Builtin() const { return BuiltinId >= 0 && BuiltinId <= 9; }
    bool NeedsStyleEx() const { return BuiltinId > 9 || !XFProps.empty(); }
    int FileLevel() const { return Level < 0 ? 255 : Level; }
    void Rename(const std::u16string &name) { Name = CheckStyleName(name, true); }
    // Extension data the package reader kept; shared by copies, copied when one adds to it.
    void AddFutureData(std::unique_ptr<TFutureStorageRecord> record) {
        TFutureStorage::AppendShared(FutureStorage, std::move(record));
    }

    std::unique_ptr<TBaseRecord> CopyForSheet(const TSheetInfo *) const override { return ShallowCopy(); }
    std::unique_ptr<TBaseRecord> ShallowCopy() const override { return std::make_unique<TStyleRecord>(*this); }
    int RecordId() const override { return StyleRecordId; }
    // Styles are written with the file positions of their XFs: use WriteStyle.
    void WriteBiff(IDataStream &stream, TSaveData *saveData, int row) override;
    void WriteStyle(IDataStream &stream, const TXFSaveState &state) const;
    std::int64_t FullSize() const override { return Placeholder ? 0 : BodySize() + 4; }
    std::int64_t BodySize() const override;
    int CompareWith(const TBaseRecord &other) const override;

    std::u16string Name;
    int Category = 0;
    int XFIndex = 0;
    int BuiltinId = -1;
    int Level = -1;
    bool Hidden = false;
    bool CustomBuiltin = false;
    TBytes XFProps;
    bool Placeholder = false;
    std::shared_ptr<const TFutureStorage> FutureStorage;

private:
    TBytes StyleExBody() const;
};

class TStyleRecordList : public TBaseRecordList<TStyleRecord> {
public:
    TStyleRecordList();
    std::u16string ClassName() const override { return u"TStyleRecordList"; }

    void RecordAdded(TStyleRecord *record, int index) override;
    void RecordRemoved(TStyleRecord *record, int index) override;
    bool TryFind(const std::u16string &name, TStyleRecord *&record) const;
    void ApplyStyleEx(const TStyleExRecord &styleEx);
    std::u16string StyleName(int index) const;
    int StyleXFOfIndex(int index) const;
    std::u16string StyleNameOfXF(int xfIndex) const;
    int StyleXFOf(const std::u16string &name) const;
    void RenameStyle(const std::u16string &oldName, const std::u16string &newName);
    void SetStyleXF(const std::u16string &name, int xfIndex);
    void DeleteStyle(const std::u16string &name, TXFRecordList &cellXFs);
    void AddOutlinePlaceholders();
    // The lookup the XF table writer asks for outline positions.
    TOutlineStyleLookup OutlineStyles() const;
    void WriteStyles(IDataStream &stream, const TXFSaveState &state) const;

private:
    static std::u16string Key(std::u16string_view name) { return StrToUpperInvariant(name); }
    int FindPosition(const std::u16string &name);
    TStyleRecord *FNormalStyle = nullptr;
    std::unordered_map<std::u16string, TStyleRecord *> FByName;
};

} // namespace sheet
