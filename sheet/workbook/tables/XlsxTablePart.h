// The table part: one table element with its autofilter, columns, style information and what the
// reader does not know, and the query table part related to it.
#pragma once

#include <memory>
#include <string>

#include "sheet/formula/tokens/StructRefToken.h"
#include "sheet/workbook/tables/XlsxTable.h"

namespace sheet {

class TOpenXmlReader;
class TOpenXmlWriter;

// Where the table's formulas live: the workbook and its 1-based sheet; structured references read
// are queued in Pending (resolved by the caller once every table is known) when it is given.
struct TTableFormulaContext {
    TExcelFile *Workbook = nullptr;
    int Sheet = 1;
    TPendingStructRefList *Pending = nullptr;
};

inline constexpr char16_t TableContentType[] = u"application/vnd.openxmlformats-officedocument.spreadsheetml.table+xml";
inline constexpr char16_t QueryTableContentType[] =
    u"application/vnd.openxmlformats-officedocument.spreadsheetml.queryTable+xml";

class TXlsxTablePart : public TZoduVerObject {
public:
    std::u16string ClassName() const override { return u"TXlsxTablePart"; }

    // On the table element; the reader ends after it. Malformed XML and formulas raise the
    // reader's and the parser's errors.
    static std::unique_ptr<TXlsxTable> Read(TOpenXmlReader &reader, const TTableFormulaContext &context);
    // The current part of the reader (a table part of a package): the table, and its query table
    // when the part has exactly one query table relationship. None without a table element.
    static std::unique_ptr<TXlsxTable> ReadCurrentPart(TOpenXmlReader &reader, const TTableFormulaContext &context);
    // The query table of the table part of that name, when the part has exactly one query table
    // relationship.
    static void ReadQueryTable(TOpenXmlReader &reader, const std::u16string &partName, TXlsxTable &table);
    // The root element of the writer's current part.
    static void Write(TOpenXmlWriter &writer, const TXlsxTable &table, const TTableFormulaContext &context);
    // Before a table is written: columns from the header and totals cells, and at least one data
    // row (adapter error 100).
    static void PrepareForSave(TXlsxTable &table, const TTableFormulaContext &context);

    // A part's text read and written on its own.
    static std::unique_ptr<TXlsxTable> ReadText(const std::u16string &xml, bool strict,
                                                const TTableFormulaContext &context);
    static std::u16string WriteText(const TXlsxTable &table, bool strict, const TTableFormulaContext &context);
};

} // namespace sheet
