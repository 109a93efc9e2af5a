// Helpers of the binary formula tests.
#include "sheet/formula/biff8/tests/Biff8TestSupport.h"

#include "sheet/formula/convert/FormulaConvertTextToInternal.h"
#include "sheet/formula/convert/FormulaToText.h"

namespace sheet {

std::string Hex(const TBytes &bytes) {
    static const char *digits = "0123456789abcdef";
    std::string s;
    for (std::uint8_t b : bytes) {
        // The high half comes first and letters are lower case, so 0x1F gives "1f".
        s += digits[b >> 4];
        s += digits[b & 15];
    }
    return s;
}

TBytes FromHex(const std::string &hex) {
    TBytes out;
    std::string digits;
    for (char c : hex)
        if (c != ' ')
            digits += c;
    // Spaces are gone by now, so "1e 05" and "1e05" give the same two bytes. A digit without a
    // partner is dropped: "1e 05 0" also gives 0x1e and 0x05. A pair that starts with no hex digit
    // makes std::stoi throw.
    for (std::size_t i = 0; i + 1 < digits.size(); i += 2)
        out.push_back(static_cast<std::uint8_t>(std::stoi(digits.substr(i, 2), nullptr, 16)));
    return out;
}

std::unique_ptr<TParsedTokenList> ParseCell(TExcelFile &book, const std::u16string &text, int row, int col,
                                            bool relative) {
    TFormulaConvertTextToInternal converter(&book, 1, text, true, relative);
    converter.SetBaseCell(row, col);
    converter.SetCheckStringLength(true);
    converter.Parse();
    return converter.DetachResult();
}

TBytes Encode(TExcelFile &book, const TParsedTokenList &tokens, TFormulaType type, int *tokenPart) {
    // Holds a reference to book, so the names follow the workbook's current list, including names
    // added by parsing.
    TBookNames names(book);
    TBytes bytes;
    int length = 0;
    // The length set here is the token part; a caller that passes it on to Decode keeps any bytes
    // behind it apart from the tokens.
    TFormulaConvertInternalToBiff8::Convert(&names, tokens, type, bytes, length);
    if (tokenPart)
        *tokenPart = length;
    return bytes;
}

std::unique_ptr<TParsedTokenList> Decode(TExcelFile &book, const TBytes &bytes, int tokenPart, bool relative) {
    TBookNames names(book);
    TFormulaConvertBiff8ToInternal decoder;
    // A negative tokenPart takes the whole vector as tokens.
    return decoder.ConvertPlain(&names, 0, 0, bytes, 0, tokenPart < 0 ? static_cast<int>(bytes.size()) : tokenPart,
                                relative, book.FunctionCache());
}

std::u16string Text(TExcelFile &book, const TParsedTokenList &tokens, int row, int col) {
    TFormulaTextOptions options;
    options.Workbook = &book;
    options.CellRow = row;
    options.CellCol = col;
    return FormulaToText(tokens, options);
}

} // namespace sheet
