// Template workbooks through the report engine: the input's first byte says whether the rest is
// a whole template file (opened, every sheet name and cell parsed into sections, bands built and
// filled over a small table) or the text of one template cell (parsed and evaluated). A broken
// template is refused with the engine's exception, never a crash.
#include "fuzz/FuzzInput.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/report/engine/MemoryDataTable.h"
#include "sheet/report/engine/TagParser.h"
#include "sheet/report/engine/ZoduVerReport.h"

using namespace sheet;

namespace {

void AddTables(TZoduVerReport &report) {
    auto *orders = new TMemoryDataTable(u"Orders", {u"Item", u"Amount", u"CustomerId"});
    orders->AddRow({TCellValue::FromText(u"Bolts"), TCellValue::FromNumber(12.5), TCellValue::FromNumber(1)});
    orders->AddRow({TCellValue::FromText(u"Nuts\r"), TCellValue::FromNumber(20), TCellValue::FromNumber(2)});
    report.AddTable(u"Orders", orders, 1);
    auto *customers = new TMemoryDataTable(u"Customers", {u"Id", u"Name"});
    customers->AddRow({TCellValue::FromNumber(1), TCellValue::FromText(u"Alice")});
    report.AddTable(u"Customers", customers, 1);
    report.AddRelationship(u"Customers", u"Orders", {u"Id"}, {u"CustomerId"});
    report.SetValue(u"DATE1", TCellValue::FromDateTime(46357));
    report.SetValue(u"DATE2", TCellValue::FromDateTime(46358));
}

void RunTemplate(std::string_view bytes, bool errorsInFile) {
    TZoduVerReport report;
    AddTables(report);
    report.ErrorsInResultFileDefault = errorsInFile;
    TMemoryStream input(TBytes(bytes.begin(), bytes.end()));
    TMemoryStream output;
    try {
        report.Run(input, output);
    } catch (const Exception &) {
        FUZZ_CHECK(output.Data().empty());
    }
}

void ParseCellText(std::string_view bytes) {
    TZoduVerReport report;
    AddTables(report);
    std::u16string text;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        text.push_back(
            static_cast<char16_t>(static_cast<std::uint8_t>(bytes[i]) | static_cast<std::uint8_t>(bytes[i + 1]) << 8));
    try {
        std::unique_ptr<TOneCellValue> cell = report.ParseCell(TCellValue::FromText(text), 0, 1, 1, false, nullptr);
        TValueAndXF context;
        cell->Evaluate(0, 0, 0, 0, context);
    } catch (const Exception &) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    TFuzzInput input(data, size);
    const std::uint8_t mode = input.Byte();
    const std::string_view rest = input.Rest();
    if (mode & 1)
        ParseCellText(rest);
    else
        RunTemplate(rest, (mode & 2) != 0);
    return 0;
}
