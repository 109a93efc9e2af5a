// The grid's live value blocks: the first byte picks the reader (even: a change block of the core
// API, odd: one of the web session) and the record count, the rest is the block, applied to a
// sheet with number and text tags. A block is taken or stops at its bad record; the cells are
// evaluated and their CSV written.
#include "fuzz/FuzzInput.h"
#include "grid/control/GridSheet.h"
#include "platform/system/AnsiText.h"
#include "platform/ui/Application.h"

#include <numeric>

using namespace kvgrid;

namespace {

const char *const Document = R"x(<Root><Columns><Item Caption="N" NumFormat="%.2f"/><Item Caption="T"/>
<Item Caption="F" Attribute="1.00=one;x;2.00=two"/></Columns><Data>
<Item N_D="[A]" T_D="[S]" F_D="=IIF([A]>1,[S],LENGTH([S]))" Enable="=[B]" Color="=[A]"/>
<Item N_D="=[B]*2" T_D="[U]" F_D="=[A]+[B]"/></Data></Root>)x";

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    TApplication::Ensure();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    TFuzzInput input(data, size);
    const std::uint8_t which = input.Byte();
    const std::string block(input.Rest());
    TGridSheet sheet;
    sheet.Load(Document);
    // Numbers for A and B, texts for S and U; U is not known to the runtime.
    for (auto &[ref, tag] : sheet.TagCache) {
        tag.fId = ref == "[U]" ? -1 : 1;
        tag.fType = ref == "[S]" || ref == "[U]" ? 5 : 0;
    }
    sheet.PrepareSources();
    sheet.EvaluateAll(true);
    const int count = which >> 1;
    if (which & 1)
        sheet.ApplyWebBlock(count, block.data(), block.size());
    else
        sheet.ApplyCoreBlock(count, block.data(), block.size());
    // The core API's records keep their tag's kind; the web session's skip tags without an id.
    for (const auto &[ref, tag] : sheet.TagCache)
        FUZZ_CHECK(which & 1 ? ref != "[U]" || tag.fStr.empty() : tag.IsText() == (ref == "[S]" || ref == "[U]"));
    sheet.EvaluateAll(false);
    FUZZ_CHECK(sheet.CellText.size() == sheet.Rows.size());
    for (const auto &row : sheet.CellText)
        FUZZ_CHECK(row.size() == sheet.Columns.size());
    std::vector<int> order(sheet.Rows.size());
    std::iota(order.begin(), order.end(), 0);
    try {
        sheet.CsvBytes(order, 0);
    } catch (const EAnsiTextError &) {
    }
    return 0;
}
