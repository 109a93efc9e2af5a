// A defined name of the workbook (a named range, a print area or another built-in name, a macro or
// add-in function name) as the NAME record holds it, with the comment of its NAMECMT record.
// Name tokens point at names by their position in the workbook's list.
#pragma once

#include <memory>
#include <span>
#include <string>

#include "sheet/formula/adjust/AdjustContext.h"
#include "sheet/formula/biff8/FormulaNames.h"
#include "sheet/formula/tokens/ParsedToken.h"
#include "sheet/workbook/records/BaseRecord.h"

namespace sheet {

class TExcelFile;
class TFunctionCache;
class TReferences;
struct TXlsNamedRange;

constexpr int NameRecordId = 0x0018;
constexpr int NameCommentRecordId = 0x0894;
// The built-in name of the AutoFilter's range: one character of this code.
constexpr char16_t FilterDatabaseCode = 13;

// count characters stored without their count (a width flag, then 8-bit or 16-bit characters) at
// offset; the bytes taken. Adapter error 4 naming the record when they run past the body.
std::size_t ReadFlaggedText(std::span<const std::uint8_t> body, std::size_t offset, int count,
                            std::u16string_view recordName, std::u16string &text);

class TNameRecord : public TBaseRecord {
public:
    static constexpr std::uint16_t HiddenOption = 0x0001, FunctionOption = 0x0002, CommandOption = 0x0004,
                                   MacroOption = 0x0008, BuiltInOption = 0x0020;
    // The most characters the record holds for the name and for each of its texts.
    static constexpr int MaxTextLength = 255;

    TNameRecord() = default;
    std::u16string ClassName() const override { return u"TNameRecord"; }

    // The NAME body; adapter error 4 naming the record when a text or the formula runs past it.
    // names (kept, not owned) are the workbook's, through which the formula is read and written.
    static std::unique_ptr<TNameRecord> LoadFromBytes(const IFormulaNameList *names, TFunctionCache *cache,
                                                      std::span<const std::uint8_t> bytes, int id);
    static std::unique_ptr<TNameRecord> CreateFull(const IFormulaNameList *names, std::u16string text,
                                                   std::u16string comment, std::u16string menuText,
                                                   std::u16string descriptionText, std::u16string helpText,
                                                   std::u16string statusText, int sheet, std::u16string shortcut,
                                                   std::uint16_t options, std::unique_ptr<TParsedTokenList> formula);
    // A name of that text and scope without a formula.
    static std::unique_ptr<TNameRecord> CreateEmpty(const IFormulaNameList *names, std::u16string text, int sheet);
    // A workbook-wide macro function; with withNameError hidden and defined as #NAME?, else a
    // command without a definition.
    static std::unique_ptr<TNameRecord> CreateMacroName(const IFormulaNameList *names, std::u16string text,
                                                        bool withNameError);
    // From the API's description (1-based, sheet 0 for the workbook); the formula from its text, or
    // from its sheet and range.
    static std::unique_ptr<TNameRecord> CreateFromNamedRange(const IFormulaNameList *names,
                                                             const TXlsNamedRange &range, TExcelFile &file);

    // A copy with every field, the formula cloned; its functions through cache when given (another
    // workbook).
    std::unique_ptr<TNameRecord> CopyWithCache(TFunctionCache *cache, const IFormulaNameList *names) const;
    std::unique_ptr<TBaseRecord> CopyForSheet(const TSheetInfo *sheetInfo) const override;
    std::unique_ptr<TBaseRecord> ShallowCopy() const override { return CopyForSheet(nullptr); }
    int RecordId() const override { return NameRecordId; }
    // NAME, then NAMECMT when there is a comment. Core error 157 for a text of more than 255
    // characters, core error 10 for a formula the format cannot hold.
    void WriteBiff(IDataStream &stream, TSaveData *saveData, int row) override;
    // Nothing when the formula has no Pocket Excel form or the name's sheet is left out of the file.
    void WritePocket(TPxlStream &stream, int row, TPxlSaveData *saveData) override;
    std::int64_t FullSize() const override;
    std::int64_t BodySize() const override;

    const std::u16string &GetName() const { return Text; }
    int NameLength() const { return static_cast<int>(Text.size()); }
    bool IsMacroFunction() const { return (Options & (FunctionOption | MacroOption)) == (FunctionOption | MacroOption); }
    bool IsBuiltIn() const { return Text.size() == 1 && Text[0] <= 13; }
    bool HasFormula() const { return Formula && Formula->Count() > 0; }
    // The formula's tokens as the record stores them; tokenPart (when given) takes the length of
    // the tokens before the array values.
    TBytes EncodedFormula(int *tokenPart = nullptr) const;
    // Keeps the old text when the new one only differs in case.
    void SetNameText(const std::u16string &text);
    // Sheets inserted (count > 0) or deleted at a position; adapter error 51 past 65531.
    void ShiftSheet(int at, int count);
    // The block the formula points at, evaluated in file (0-based; the sheet -1 when the two
    // corners lie on different sheets); false, and -1 everywhere, when it is not one or two cells.
    bool EvaluateRange(TExcelFile &file, int &sheet, int &firstRow, int &firstCol, int &lastRow, int &lastCol) const;
    // The sheet of that block, -1 for none.
    int RangeSheet(TExcelFile &file) const;
    // Whether a 3-D reference or external name of the formula points into another workbook; the
    // functions of an add-in are no other workbook.
    bool RefersToOtherBook(const TReferences &references) const;

    // The formula follows a change of the workbook; a token that cannot follow is adapter error 9.
    void AdaptToInsertedRange(const TXlsCellRange &block, int rowCount, int colCount, const TTokenSheetInfo &info);
    void AdaptToMovedRange(const TXlsCellRange &block, int newRow, int newCol, const TTokenSheetInfo &info);
    void AdaptToDeletedRanges(IDeletedRanges &ranges);
    // The formula of a name copied with its sheet; the copy is local to the new sheet.
    void AdaptToCopiedSheet(const TTokenSheetInfo &info);

    std::uint16_t Options = 0;
    std::u16string Text;
    std::u16string Comment;
    std::unique_ptr<TParsedTokenList> Formula;
    int ListIndex = 0;
    std::u16string Shortcut;
    int Sheet = -1;
    std::u16string MenuText, DescriptionText, HelpText, StatusText;

private:
    template <class F> void Adapt(F &&change);
    std::int64_t CommentRecordSize() const;

    const IFormulaNameList *FNames = nullptr;
};

} // namespace sheet
