// The workbook's table of references: the SUPBOOK records (with their EXTERNNAMEs) and the
// EXTERNSHEET entries that formula tokens point at by position. Entries are found before they are
// added, so equal references share one; entries are never removed, deleted sheets mark them.
#pragma once

#include <vector>

#include "sheet/formula/biff8/FormulaNames.h"
#include "sheet/workbook/records/SupBookRecord.h"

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
    // The entry of sheets of a book known by index; -1 for an index outside the list, or adapter
    // error 4 when raiseOnBadIndex.
    int ExternalBookRefByIndex(bool raiseOnBadIndex, int supBook, const std::u16string &firstSheetName,
                               const std::u16string &lastSheetName);

    // The books and entries there are, and the drop of those added after it: what a formula that
    // failed to read made goes again. Sheet names and names added to older books stay.
    struct TMark {
        int SupBooks = 0;
        int Refs = 0;
    };
    TMark Mark() const { return {FSupBooks.Count(), RefCount()}; }
    void RollBack(const TMark &mark);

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

    // Formula text. The prefix of entry ref, "!" included ("Data!", "'[Book.xls]Sheet1:Sheet3'!",
    // "[1]Sheet1!" in index style); a whole-book entry in index style is "!" with bookLevelBang.
    std::u16string RefText(int ref, const TLocalSheets &sheets, bool indexStyle, bool fileNameStyle,
                           bool bookLevelBang) const;
    // The book part before the sheets part, both quoted when needed, then "!"; empty for none.
    std::u16string BookPrefixText(int supBook, const std::u16string &sheetsPart, bool indexStyle) const;
    // The text of name nameIndex (0-based) of the entry's book (ref < 0: this workbook's defined
    // names); quoted when it is not a valid name. Adapter error 31 ("Sheet Reference", "idx",
    // "NameIndex") for indexes outside their lists.
    std::u16string NameText(int ref, int nameIndex, bool builtInAsText, const TLocalSheets &sheets) const;
    // The sheet the name is local to; empty for a name of the whole book.
    std::u16string NameScopeSheetText(int ref, int nameIndex, const TLocalSheets &sheets) const;

    // References of formulas copied from another workbook (source), as entries of this one. A
    // local entry of exactly the copied sheet becomes destSheet; other local ranges map by sheet
    // names (-1 when this workbook lacks them); other books are carried over.
    int CopyRefFrom(int ref, const TReferences &source, const TLocalSheets &sourceSheets,
                    const TLocalSheets &destSheets, int copiedSheet, int destSheet);
    // The same for an external name; nameIndex1 (1-based) becomes its place here.
    int CopyExternNameRefFrom(int ref, int &nameIndex1, const TReferences &source);
    // The SUPBOOK of this workbook with the same bytes as the source's, else a copy appended.
    int CopySupBookFrom(const TReferences &source, int sourceRef);
    const TSupBookRecordList &SupBooks() const { return FSupBooks; }
    TSupBookRecord &SupBook(int supBook) { return *FSupBooks[supBook]; }

    bool IsLocalBook(int externIndex) const override;

    // Sheets inserted (count > 0) or deleted (count < 0) at a position. Adapter error 51 for a
    // sheet number or count past 65530.
    void ShiftSheets(int at, int count);

    // The SUPBOOKs with their EXTERNNAMEs, then the entries (only with a SUPBOOK and an entry).
    std::int64_t StoredSize() const;
    void WriteRecords(IDataStream &stream) const;

private:
    void CheckRef(int ref) const;
    const TSupBookRecord &SupBookOfName(int ref) const;
    // The position of the EXTERNNAME with these bytes, -1 when none.
    static int FindExternNameData(const TSupBookRecord &book, const TExternNameRecord &name);
    int FindOrAddRef(int supBook, int first, int last);

    TSupBookRecordList FSupBooks;
    std::vector<TExternRef> FRefs;
    int FLocalSupBook = -1;
};

} // namespace sheet
