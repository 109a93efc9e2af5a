// The formula text parser and writer: a text in A1 or R1C1 form, typed or as a file stores it,
// is parsed into tokens or refused with its core error; what is accepted is written back as text
// that parses again, and from the second rewrite on the text stays the same. With the options of
// name definitions and linked books (plain references forced onto a sheet, names made external,
// book names) the texts need only parse or be refused, and be written without fault.
// Input: an option byte (1 R1C1 workbook, 2 relative references, 4 unknown names accepted,
// 8 file text, 16 all references absolute, 32 references forced onto Sheet2, 64 names external,
// 128 bare book names and book names in file text), a byte for the formula's cell (row, column
// mod 16), then the formula in UTF-8.
#include "fuzz/FuzzInput.h"
#include "platform/system/CodePage.h"
#include "sheet/file/XlsFile.h"
#include "sheet/formula/convert/FormulaConvertTextToInternal.h"
#include "sheet/formula/convert/FormulaToText.h"
#include "sheet/formula/names/NamedRange.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/XlsAdapterErrors.h"

using namespace sheet;

namespace {

struct TMode {
    bool R1C1, Relative, AcceptNames, FileText, Absolute, ForceSheet, NamesExternal, BookNames;
    int Row, Col;
};

std::unique_ptr<TParsedTokenList> Parse(TXlsFile &book, const TMode &mode, const std::u16string &text) {
    TFormulaConvertTextToInternal converter(&book, 1, text, true, mode.Relative, 0, mode.ForceSheet,
                                            mode.ForceSheet ? u"Sheet2" : u"", mode.Absolute);
    converter.SetBaseCell(mode.Row, mode.Col);
    converter.SetAcceptUndefinedNames(mode.AcceptNames);
    if (mode.NamesExternal)
        converter.ResolveNamesAsExternal();
    if (mode.BookNames) {
        converter.AllowBareBookNames();
        converter.UseBookNamesInFileMode();
    }
    TPendingStructRefList pending;
    if (mode.FileText)
        converter.UseFileTextMode(&pending);
    converter.Parse();
    return converter.DetachResult();
}

std::u16string Write(TXlsFile &book, const TMode &mode, const TParsedTokenList &tokens) {
    TFormulaTextOptions options;
    options.Workbook = &book;
    options.CellRow = mode.Row;
    options.CellCol = mode.Col;
    options.R1C1 = mode.R1C1 && !mode.FileText;
    options.FileText = mode.FileText;
    std::u16string text = FormulaToText(tokens, options);
    // File text is stored without its "=".
    return mode.FileText ? u"=" + text : text;
}

// Writes what was accepted and parses it again.
void RoundTrip(TXlsFile &book, const TMode &mode, const TParsedTokenList &tokens) {
    if (mode.ForceSheet || mode.NamesExternal || mode.BookNames) {
        const std::u16string written = Write(book, mode, tokens);
        try {
            Parse(book, mode, written);
        } catch (const Exception &) {
        }
        return;
    }
    // The first rewrite may still shorten: in R1C1 a whole row is written "R", so "R:R:R" (a range
    // of two such rows) comes back as "R:R", which is one row and then stays "R".
    const std::u16string first = Write(book, mode, tokens);
    const std::u16string written = Write(book, mode, *Parse(book, mode, first));
    std::unique_ptr<TParsedTokenList> again = Parse(book, mode, written);
    FUZZ_CHECK(Write(book, mode, *again) == written);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    TFuzzInput input(data, size);
    const std::uint8_t options = input.Byte(), cell = input.Byte();
    const TMode mode{(options & 1) != 0,
                     (options & 2) != 0,
                     (options & 4) != 0,
                     (options & 8) != 0,
                     (options & 16) != 0,
                     (options & 32) != 0,
                     (options & 64) != 0,
                     (options & 128) != 0,
                     cell,
                     cell & 15};
    const std::u16string text = Utf8ToUtf16(input.Rest());

    TXlsFile book;
    book.CreateEmptyWorkbook(2);
    book.AddNamedRange(TXlsNamedRange(u"Name1", 0, 0, u"=Sheet1!$A$1"));
    book.SetR1C1ReferenceMode(mode.R1C1);
    std::unique_ptr<TParsedTokenList> tokens;
    try {
        tokens = Parse(book, mode, text);
    } catch (const Exception &) {
        return 0;
    }
    try {
        RoundTrip(book, mode, *tokens);
    } catch (const EZoduVerXlsAdapterException &e) {
        // A structured reference names a table, which the file object does not carry yet.
        if (e.ErrorCode() != 29)
            throw;
    }
    return 0;
}
