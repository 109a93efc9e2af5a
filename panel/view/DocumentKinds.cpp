// The extension table of the document host.
#include "panel/view/DocumentKinds.h"

#include <array>

namespace {

using I = TTopInset;
using F = TFeedKind;

// Rows tie an extension to its control, event id, inset and feeding steps. The two ".kda" rows
// must stay at 0 and 1, because DocumentKindOf picks them by index; the other extensions are
// unique, so their order is free. Keep the count equal to the rows: a spare entry would have a
// null Extension, which the string comparison cannot take.
constexpr std::array<TDocumentKind, 18> Kinds{{
    {".kda", "CKvWebScreen", ScreenControlId, I::MarginAndTop, F::WebScreen},
    {".kda", "CKvRUN030", ScreenControlId, I::MarginAndTop, F::ScreenRuntime},
    {".kvba", "CKvBaViewer", BaViewerControlId, I::MarginAndTop, F::BaViewer},
    {".kdt", "CKvTrend", ChartControlId, I::MarginAndTop, F::Trend},
    {".xls", "CKvExcel", ReportControlId, I::MarginAndTop, F::Document},
    {".xlsx", "CKvExcel", ReportControlId, I::MarginAndTop, F::Document},
    {".kvgr", "CKvGrid", GridControlId, I::MarginAndTop, F::Document},
    {".kvgnt", "CKvGantt", GridControlId, I::MarginAndTop, F::Document},
    {".kemsm", "CKvEmsControl", ChartControlId, I::MarginAndTop, F::Energy},
    {".kgr", "CKvEvGrid", EventListControlId, I::MarginAndTop, F::EventList},
    {".kev2", "CKvEvMan", EventDeskControlId, I::TopOrMargin, F::EventDesk},
    {".kvsc", "CKvScheduler", OtherControlId, I::Top, F::Scheduler},
    {".kvsc2", "CKvScheduler", OtherControlId, I::Top, F::Scheduler},
    {".kvdm", "CKvDemand", OtherControlId, I::Top, F::Demand},
    {".kvmn", nullptr, OtherControlId, I::Top, F::MenuTree},
    {".htm", "CWebBrowser2", OtherControlId, I::Top, F::WebBrowser},
    {".html", "CWebBrowser2", OtherControlId, I::Top, F::WebBrowser},
    {".xml", "CKSPCCChartX", OtherControlId, I::Top, F::ControlChart},
}};

} // namespace

const TDocumentKind *DocumentKindOf(const std::string &extension, bool inBrowser) {
    // Handled before the loop, which would stop at the browser row for ".kda" whatever inBrowser
    // says.
    if (extension == ".kda")
        return &Kinds[inBrowser ? 0 : 1];
    // The comparison is exact, so the caller passes lower case with the dot; ".XLS" or "xls" finds
    // nothing.
    for (const TDocumentKind &kind : Kinds)
        if (extension == kind.Extension)
            return &kind;
    return nullptr;
}
