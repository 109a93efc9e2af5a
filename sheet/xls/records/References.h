// The workbook's table of references: the SUPBOOK records (with their EXTERNNAMEs) and the
// EXTERNSHEET entries that formula tokens point at by position. Entries are found before they are
// added, so equal references share one; entries are never removed, deleted sheets mark them.
#pragma once

#include <vector>

#include "sheet/formula/biff8/FormulaNames.h"
#include "sheet/xls/records/SupBookRecord.h"

namespace sheet {

constexpr int ExternSheetRecordId = 0x0017;

// One EXTERNSHEET entry: a SUPBOOK and a range of its sheets.
struct TExternRef {
    int SupBook = 0;
    int FirstSheet = 0;
    int LastSheet = 0;
};

class TReferences : public TZoduVerObject, public IExternSheetTable {
public:
    std::u16string ClassName() const override { return u"TReferences"; }

    // Loading, in record order. A later SUPBOOK of this workbook becomes the local one.
    void AddSupBook(std::unique_ptr<TSupBookRecord> record);
    // Adapter error 4 before any SUPBOOK.
    void AddExternName(std::unique_ptr<TExternNameRecord> record);
    // Entries may straddle CONTINUE records; adapter error 4 naming EXTERNSHEET when they run out.
    void LoadExternSheet(const TxBaseRecord &record);
    void EnsureLocalSupBook(int sheetCount);

    // Finding or adding entries; the result is the entry's position.
    int LocalSheetRangeRef(int sheetCount, int first, int last);
    int LocalSheetRef(int sheetCount, int sheet) { return LocalSheetRangeRef(sheetCount, sheet, sheet); }
    int ExternalBookRef(const std::u16string &fileName, const std::u16string &firstSheetName,
                        const std::u16string &lastSheetName);
    // The book found by its file name ignoring case, or a new one, with its two sheet indexes.
    int FindOrAddExternalBook(const std::u16string &fileName, const std::u16string &firstSheetName,
                              const std::u16string &lastSheetName, int &first, int &last);
    // The first add-in SUPBOOK, appended when there is none.
    int AddInSupBookIndex();
    // The 0-based EXTERNNAME of the function in the add-in SUPBOOK, appended when new.
    int FindOrAddAddInFunction(int supBook, const std::u16string &name);
    // The entry and the 0-based EXTERNNAME of an add-in function.
    std::pair<int, int> AddInFunctionRef(const std::u16string &name);
    // The 0-based EXTERNNAME of a defined name of the external book of entry ref (one sheet or
    // the whole book), appended in upper case when new.
    int FindOrAddExternalName(int ref, const std::u16string &name);
    int FindRef(int supBook, int first, int last) const;

    // Questions; entries beyond the list are adapter error 31 ("Sheet Reference").
    bool IsLocalRef(int ref) const;
    bool IsAddInRef(int ref) const;
    bool IsLocalSupBook(int supBook) const;
    bool IsAddInSupBook(int supBook) const;
    // The one sheet of this workbook the entry names, else -1.
    int LocalSheetOfRef(int ref) const;
    // (0, -1) for other books.
    void LocalSheetRangeOfRef(int ref, int &first, int &last) const;
    int SupBookOfRef(int ref) const { return Ref(ref).SupBook; }
    int RefCount() const { return static_cast<int>(FRefs.size()); }
    const TExternRef &Ref(int ref) const;
    // Empty outside the list.
    std::u16string SupBookFileName(int supBook) const;
    // Names of the first and last sheet of the entry.
    std::pair<std::u16string, std::u16string> RefSheetNames(int ref, const TLocalSheets &sheets) const;
    // Book file name, scope and text of EXTERNNAME nameIndex1 (1-based) of the entry's SUPBOOK.
    void ExternNameInfo(int ref, int nameIndex1, std::u16string &fileName, int &scope, std::u16string &name) const;
    int LocalSupBook() const { return FLocalSupBook; }
    const TSupBookRecordList &SupBooks() const { return FSupBooks; }

    bool IsLocalBook(int externIndex) const override;

    // Sheets inserted (count > 0) or deleted (count < 0) at a position. Adapter error 51 for a
    // sheet number or count past 65530.
    void ShiftSheets(int at, int count);

    // The SUPBOOKs with their EXTERNNAMEs, then the entries (only with a SUPBOOK and an entry).
    std::int64_t StoredSize() const;
    void WriteRecords(IDataStream &stream) const;

private:
    void CheckRef(int ref) const;
    int FindOrAddRef(int supBook, int first, int last);

    TSupBookRecordList FSupBooks;
    std::vector<TExternRef> FRefs;
    int FLocalSupBook = -1;
};

} // namespace sheet
