// Cell attribute and value texts: the plain forms every writer uses read straight from their
// characters, anything else through the general parsers, which give the same value for those.
#include "sheet/xlsx/sheetdata/XlsxCellTexts.h"

#include <charconv>
#include <string>

#include "sheet/model/core/FormatSettings.h"
#include "sheet/model/core/Limits.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/model/core/XlsAdapterErrors.h"
#include "sheet/model/values/CellAddress.h"
#include "sheet/model/values/NumberText.h"
#include "sheet/workbook/cells/CellRecords.h"
#include "sheet/workbook/document/SharedStrings.h"
#include "sheet/workbook/sheetdata/RkNumber.h"
#include "sheet/xlsx/sheetdata/XlsxCellFormulas.h"

namespace sheet {

namespace {

std::u16string Quoted(std::u16string_view text) {
    return u"\"" + std::u16string(text) + u"\"";
}

// Plain numbers ("-12.5", "1E-7"), as writers put them in nearly every cell, parse straight from a
// byte copy.
bool TryPlainNumber(std::u16string_view text, double &value) {
    char bytes[40];
    if (text.empty() || text.size() > sizeof bytes)
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (!((c >= u'0' && c <= u'9') || c == u'.' || c == u'-' || c == u'e' || c == u'E'))
            return false;
        bytes[i] = static_cast<char>(c);
    }
    const auto [end, error] = std::from_chars(bytes, bytes + text.size(), value);
    return error == std::errc() && end == bytes + text.size();
}

// The 0-based column of a plain reference ("B12"); false for anything else, which the address
// parser then reads.
bool TryPlainCellColumn(std::u16string_view text, int &col) {
    std::size_t i = 0;
    int letters = 0;
    for (; i < text.size() && text[i] >= u'A' && text[i] <= u'Z' && i < 3; ++i)
        letters = letters * 26 + (text[i] - u'A' + 1);
    const std::size_t digitsFrom = i;
    long row = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9' && i - digitsFrom < 7; ++i)
        row = row * 10 + (text[i] - u'0');
    if (digitsFrom == 0 || i == digitsFrom || i != text.size() || text[digitsFrom] == u'0' || row > MaxRowCount ||
        letters > MaxColCount)
        return false;
    col = letters - 1;
    return true;
}

// A plain run of digits, as every writer puts it, reads without the general parser.
bool TryPlainIndex(std::u16string_view text, int &index) {
    if (text.empty() || text.size() > 9)
        return false;
    index = 0;
    for (char16_t c : text) {
        if (c < u'0' || c > u'9')
            return false;
        index = index * 10 + (c - u'0');
    }
    return true;
}

} // namespace

int CellColumn(std::u16string_view reference, int next) {
    int col = next;
    if (TryPlainCellColumn(reference, col))
        return col;
    const std::u16string trimmed = StrTrim(std::u16string(reference));
    TCellAddress cell;
    if (!trimmed.empty() && cell.TryParse(trimmed) && cell.Sheet.empty())
        return cell.Col - 1;
    return next;
}

int IntAttributeValue(std::u16string_view name, std::u16string_view text, int defaultValue, int low, int high) {
    const std::u16string trimmed = StrTrim(std::u16string(text));
    if (trimmed.empty())
        return defaultValue;
    int value;
    if (!TryTextToInt(trimmed, value) || value < low || value > high)
        RaiseDamagedSheetData(u"attribute " + std::u16string(name) + u" is " + Quoted(trimmed));
    return value;
}

int CellFormatIndex(std::u16string_view text) {
    // Nearly every styled cell has a short run of digits here.
    if (!text.empty() && text.size() <= 5 && text[0] != u'0') {
        int value = 0;
        std::size_t i = 0;
        for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
            value = value * 10 + (text[i] - u'0');
        if (i == text.size() && value <= 0xFFFF)
            return value;
    }
    return IntAttributeValue(u"s", text, 0, 0, 0xFFFF);
}

double ValueNumber(std::u16string_view text) {
    double value;
    if (TryPlainNumber(text, value))
        return value;
    if (!TryTextToFloat(StrTrim(std::u16string(text)), value, InvariantFormatSettings().Settings()))
        RaiseDamagedSheetData(Quoted(text) + u" is not a number");
    return value;
}

TCell NumberEntry(double value, int column, int xf) {
    std::uint32_t rk;
    if (TryEncodeRk(value, rk))
        return TCell::MakeInlineRk(column, xf, rk);
    return TCell::FromRecord(column, xf, new TNumberRecord(value));
}

TSSTEntry *SharedStringAt(TSST &sst, std::u16string_view text) {
    int index;
    if (!TryPlainIndex(text, index) && (!TryTextToInt(StrTrim(std::u16string(text)), index) || index < 0))
        RaiseDamagedSheetData(Quoted(text) + u" is not a shared string index");
    try {
        return sst.EntryAtLoadIndex(static_cast<std::uint32_t>(index));
    } catch (const EZoduVerXlsAdapterException &) {
        RaiseDamagedSheetData(u"there is no shared string " + IntToString(index));
    }
}

} // namespace sheet
