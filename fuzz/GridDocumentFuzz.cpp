// The grid's settings document: any bytes build a sheet or are refused with
// EGridDocumentError; a built sheet prepares and evaluates its sources and writes its CSV, or
// says which character the CSV's code page cannot hold.
#include "fuzz/FuzzInput.h"
#include "grid/control/GridSheet.h"
#include "platform/system/AnsiText.h"
#include "platform/ui/Application.h"

#include <numeric>

using namespace kvgrid;

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    TApplication::Ensure();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    TGridSheet sheet;
    try {
        sheet.Load(std::string(reinterpret_cast<const char *>(data), size));
    } catch (const EGridDocumentError &) {
        return 0;
    }
    sheet.PrepareSources();
    sheet.EvaluateAll(true);
    std::vector<int> order(sheet.Rows.size());
    std::iota(order.begin(), order.end(), 0);
    const std::vector<std::string> tabs = sheet.Tabs();
    for (int tab = 0; tab < static_cast<int>(std::max<size_t>(tabs.size(), 1)); ++tab) {
        try {
            sheet.CsvBytes(order, tab);
        } catch (const EAnsiTextError &) {
        }
        for (int column = 0; column < static_cast<int>(sheet.Columns.size()); ++column) {
            bool blanks = false;
            sheet.FilterValues(column, tab, blanks);
        }
    }
    return 0;
}
