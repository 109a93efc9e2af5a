// The extension table of the document host.
#include "panel/view/DocumentKinds.h"

#include <array>

namespace {

constexpr std::array<TDocumentKind, 14> Kinds{{
    {".kda", "screen viewer", "{C114A7A5-A57F-49DD-B5E1-872AFE2FF887}", ScreenControlId, TTopInset::MarginAndTop,
     TFeedKind::WebScreen},
    {".kvba", "BA viewer", "{509FE03D-7242-48A7-B04A-03F96B1BBAF2}", BaViewerControlId, TTopInset::MarginAndTop,
     TFeedKind::BaViewer},
    {".kdt", "trend chart", "{CDCDDE5C-9770-44A2-81A7-E2CC3616D865}", ChartControlId, TTopInset::MarginAndTop,
     TFeedKind::Trend},
    {".xls", "spreadsheet report", "{F7032371-7198-49C4-9CB5-6002A96D2FAD}", ReportControlId,
     TTopInset::MarginAndTop, TFeedKind::Document},
    {".xlsx", "spreadsheet report", "{F7032371-7198-49C4-9CB5-6002A96D2FAD}", ReportControlId,
     TTopInset::MarginAndTop, TFeedKind::Document},
    {".kvgr", "grid", "{5E22791A-F667-49B2-A624-F67823A17DDA}", GridControlId, TTopInset::MarginAndTop,
     TFeedKind::Document},
    {".kvgnt", "Gantt chart", "{A9BB2278-102E-4CA9-8FC0-219670B68B6B}", GridControlId, TTopInset::MarginAndTop,
     TFeedKind::Document},
    {".kemsm", "energy report", "{41749F9B-9BF4-42EA-A8F7-CFAF819488E8}", ChartControlId, TTopInset::MarginAndTop,
     TFeedKind::Energy},
    {".kgr", "event list", "{3F0FB5A9-0A90-4112-9946-26C8D590EA7F}", EventListControlId, TTopInset::MarginAndTop,
     TFeedKind::EventList},
    {".kev2", "event manager", "{03479AFE-DB41-464C-A67D-B948CE12B9E9}", EventDeskControlId, TTopInset::TopOrMargin,
     TFeedKind::EventDesk},
    {".kvsc", "scheduler", "{1ACC6379-114C-4AC8-9CF3-461778BAAF32}", OtherControlId, TTopInset::Top,
     TFeedKind::Scheduler},
    {".kvsc2", "scheduler", "{1ACC6379-114C-4AC8-9CF3-461778BAAF32}", OtherControlId, TTopInset::Top,
     TFeedKind::Scheduler},
    {".kvdm", "demand monitor", "{8031B32D-B852-4FD1-9201-63392B322881}", OtherControlId, TTopInset::Top,
     TFeedKind::Scheduler},
    {".xml", "control chart", "{48050884-AB08-433E-94C7-020548FD1515}", OtherControlId, TTopInset::Top,
     TFeedKind::ControlChart},
}};

} // namespace

const TDocumentKind *DocumentKindOf(const std::string &extension) {
    for (const TDocumentKind &kind : Kinds)
        if (extension == kind.Extension)
            return &kind;
    return nullptr;
}
