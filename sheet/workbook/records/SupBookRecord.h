// The SUPBOOK record: one book that references point into (this workbook, the add-in functions, an
// external workbook, or a DDE or OLE link), with the EXTERNNAME records stored after it. Its kind,
// path and sheet names are read from its bytes each time they are asked for.
#pragma once

#include <functional>

#include "sheet/workbook/records/ExternNameRecord.h"
#include "sheet/storage/package/FutureStorage.h"

namespace sheet {

constexpr int SupBookRecordId = 0x01AE;
// Sheet values of an external-sheet entry: a reference to the book as a whole, and a deleted sheet.
constexpr int NoSheetRef = 0xFFFE;
constexpr int DeletedSheetRef = 0xFFFF;
// The largest sheet number or sheet count a reference may hold.
constexpr int MaxSheetRef = 65530;

// The file name as SUPBOOK stores it: control characters stand for the drive, the UNC start, the
// root, separators and parent steps.
std::u16string EncodeBookPath(std::u16string_view path);
std::u16string DecodeBookPath(std::u16string_view text);

// This workbook's sheets, for the names of the local book, and its defined names (text and the
// sheet a name is local to, -1 for the workbook's). In recovery mode an external sheet name that
// cannot be read stands as "INVALID" instead of failing the load.
struct TLocalSheets {
    int Count = 0;
    std::function<std::u16string(int)> Name;
    int NameCount = 0;
    std::function<std::u16string(int)> DefinedName;
    std::function<int(int)> DefinedNameSheet;
    bool Recover = false;
    std::u16string FileName;
};

// The cached cells of a book's external sheets as the cell layer holds them: in a binary file an
// XCT record per sheet with its CRN records, after the book's names.
class TExternalSheetCache : public TZoduVerObject {
public:
    virtual std::int64_t BiffSize() const = 0;
    virtual void WriteBiff(IDataStream &stream) const = 0;
};

class TSupBookRecord : public TxBaseRecord {
public:
    TSupBookRecord(int id, TBytes data) : TxBaseRecord(id, std::move(data)) {}
    TSupBookRecord(int id, TBytes data, std::unique_ptr<TContinueRecord> &chain) : TxBaseRecord(id, std::move(data), chain) {}
    TSupBookRecord(const TSupBookRecord &other);
    std::u16string ClassName() const override { return u"TSupBookRecord"; }

    static std::unique_ptr<TSupBookRecord> CreateLocal(int sheetCount);
    static std::unique_ptr<TSupBookRecord> CreateAddIn();
    static std::unique_ptr<TSupBookRecord> CreateExternalBook(const std::u16string &fileName,
                                                              const std::u16string &sheetName);
    static std::unique_ptr<TSupBookRecord> CreateLink(const std::u16string &application, const std::u16string &topic);

    bool IsLocal() const;
    bool IsAddIn() const;
    int SheetNameCount() const { return DataLength() >= 2 ? UInt16At(0) : 0; }
    // Empty for this workbook and the add-ins.
    std::u16string BookFileName() const;
    // "#REF!" below 0 and at or beyond the count; this workbook's names come from sheets.
    std::u16string SheetName(int n, const TLocalSheets &sheets) const;
    // Index of the name (made valid, compared ignoring case), appended when new; NoSheetRef for an
    // empty name. Adapter error 51 past MaxSheetRef names.
    int FindOrAddSheetName(const std::u16string &name);
    void AppendSheetNames(const std::vector<std::u16string> &names);
    // The application, character 3 and the topic of a DDE or OLE link; empty for other books.
    std::u16string LinkTarget() const;
    bool HasLink() const;
    // Adapter error 63 for no name, 62 for an encoded name longer than 255 characters. Only an
    // external workbook's path is replaced.
    void SetBookFileName(const std::u16string *name);
    // Adapter error 51 outside 0..MaxSheetRef; nothing changes then.
    void SetSheetCount(int count);

    // Unknown XML of the book's external-link part, written back with it.
    void KeepFutureRecord(std::unique_ptr<TFutureStorageRecord> record);
    const TFutureStorage *FutureStorage() const { return FFutureStorage.get(); }
    // The cached cells of the external sheets; the cell layer creates, reads and writes them.
    std::unique_ptr<TExternalSheetCache> SheetData;

    TExternNameRecordList ExternNames;

    std::unique_ptr<TBaseRecord> CopyForSheet(const TSheetInfo *sheetInfo) const override;
    void WriteBiff(IDataStream &stream, TSaveData *saveData, int row) override;
    std::int64_t FullSize() const override;
    std::int64_t BodySize() const override;

protected:
    std::unique_ptr<TxBaseRecord> NewOfSameClass() const override { return std::make_unique<TSupBookRecord>(*this); }

private:
    bool IsFourByteKind(std::uint16_t marker) const;
    // The whole body with the bodies of its CONTINUE records.
    TBytes JoinedBody() const;
    void ReplaceBody(TBytes body);

    std::unique_ptr<TFutureStorage> FFutureStorage;
};

using TSupBookRecordList = TBaseRecordList<TSupBookRecord>;

} // namespace sheet
