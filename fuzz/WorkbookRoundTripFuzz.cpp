// A workbook opened as a user's open would (any format), saved as .xls and as .xlsx and each
// save opened again: every stored value of every sheet comes back the same. A save the target
// format cannot hold may be refused with an exception of the file layers; a damaged input is
// refused at open.
#include "fuzz/FuzzInput.h"
#include "sheet/file/XlsFile.h"
#include "sheet/model/core/Exceptions.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

using namespace sheet;

namespace {

using TSheetValues = std::map<std::pair<int, int>, TCellValue>;

std::vector<TSheetValues> StoredValues(TXlsFile &book) {
    std::vector<TSheetValues> sheets;
    for (int sheet = 1; sheet <= book.SheetCount(); ++sheet) {
        TSheetValues &values = sheets.emplace_back();
        for (int row = 1; row <= book.RowCountOnSheet(sheet); ++row)
            for (int position = 1; position <= book.CellCountInRowOnSheet(sheet, row); ++position) {
                int format = 0;
                TCellValue value = book.ReadCellByPosition(sheet, row, position, format);
                if (value.Kind != cvEmpty)
                    values[{row, book.ColFromPositionInRowOnSheet(sheet, row, position)}] = std::move(value);
            }
    }
    return sheets;
}

// A formula with no text (a damaged record's empty token list, or an error constant of no known
// code) holds only its value, which is all an .xlsx cell can keep of it. Other formulas compare by
// their text with the names in capitals, as a reader spells them: a function of a number no table
// knows goes into an .xlsx under its placeholder name and comes back as a name.
TCellValue Comparable(const TCellValue &value) {
    if (value.Kind != cvFormula)
        return value;
    if (value.RichText.Text.empty() || value.RichText.Text == u"=")
        return value.Resolved();
    TCellValue spelled = value;
    bool quoted = false;
    for (char16_t &c : spelled.RichText.Text) {
        if (c == u'"')
            quoted = !quoted;
        else if (!quoted && c >= u'a' && c <= u'z')
            c = static_cast<char16_t>(c - u'a' + u'A');
    }
    return spelled;
}

// Values as a user reads them: a text's runs point at the file's own font table, which a save
// numbers anew, so texts compare by their characters.
bool SameValue(const TCellValue &x, const TCellValue &y) {
    const TCellValue a = Comparable(x), b = Comparable(y);
    if (a.Kind == cvString && b.Kind == cvString)
        return a.RichText.Text == b.RichText.Text;
    return a == b;
}

bool SameValues(const std::vector<TSheetValues> &a, const std::vector<TSheetValues> &b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const TSheetValues &x, const TSheetValues &y) {
        return std::equal(x.begin(), x.end(), y.begin(), y.end(), [](const auto &p, const auto &q) {
            return p.first == q.first && SameValue(p.second, q.second);
        });
    });
}

void SaveAndReopen(TXlsFile &book, const std::vector<TSheetValues> &values, int format) {
    TMemoryStream saved;
    try {
        book.WriteWorkbookStream(saved, format);
    } catch (const Exception &) {
        return;
    }
    saved.Seek(0, 0);
    TXlsFile again;
    again.ReadWorkbookStream(saved);
    FUZZ_CHECK(again.SheetCount() == book.SheetCount());
    FUZZ_CHECK(SameValues(StoredValues(again), values));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    TXlsFile book;
    try {
        TMemoryStream input(TBytes(data, data + size));
        book.ReadWorkbookStream(input);
    } catch (const Exception &) {
        return 0;
    }
    const std::vector<TSheetValues> values = StoredValues(book);
    SaveAndReopen(book, values, ffXls);
    SaveAndReopen(book, values, ffXlsx);
    return 0;
}
