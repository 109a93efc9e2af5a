// The charts read from a package, handed out over their XLSX chart records.
#include <algorithm>

#include "sheet/model/core/Exceptions.h"
#include "sheet/file/XlsFile.h"
#include "sheet/workbook/shapes/SheetDrawing.h"
#include "sheet/workbook/document/Sheet.h"
#include "sheet/xlsx/writer/ChartUserShapeDrawing.h"
#include "sheet/xlsx/writer/XlsxChart.h"

namespace sheet {

namespace {

// A chart copied with its sheet shares its drawing with the original until one of them is handed
// out for changes: that one takes a drawing of its own with copies of the objects. An object that
// does not copy takes its entry along, so that entry N stays object N.
void OwnUserShapeDrawing(TXlsxChartSpaceRecord &space, TExcelFile &file, int sheet) {
    if (!space.UserShapeDrawing || space.UserShapeDrawing.use_count() == 1)
        return;
    auto own = std::make_shared<TChartUserShapeDrawing>();
    TDrawing &source = space.UserShapeDrawing->Drawing();
    TDrawing &target = own->Drawing();
    // Fills, lines and theme colours turn into escher options through the workbook.
    target.Cache().Workbook = &file;
    std::vector<TChartUserShape> kept;
    const int count = std::min(source.ObjectCount(), static_cast<int>(space.UserShapes.size()));
    for (int i = 0; i < count; ++i) {
        const int before = target.ObjectCount();
        try {
            if (const std::shared_ptr<TObjectProperties> object = source.ObjectPropertiesOf(&file, sheet, i, u"", true))
                target.AddFromProperties(&file, sheet, nullptr, *object);
        } catch (const Exception &) {
        }
        if (target.ObjectCount() > before)
            kept.push_back(space.UserShapes[i]);
    }
    target.Cache().Workbook = nullptr;
    space.UserShapes = std::move(kept);
    space.UserShapeDrawing = std::move(own);
}

} // namespace

std::shared_ptr<TXlsxChart> TXlsFile::XlsxChartOf(std::shared_ptr<TXlsxChartSpaceRecord> space, const TGuid &sheet) {
    const TGuid guid = sheet;
    auto chart = std::make_shared<TXlsxChart>(
        space, ChartContext(guid), [this, guid] { return SheetIndexOfGuid(guid); }, [this] { Changed(); });
    // The chart's embedded objects live in its own drawing, made with the first one.
    chart->SetChartObjects({[this, space, guid](bool create) -> TDrawing * {
                                OwnUserShapeDrawing(*space, *this, std::max(SheetIndexOfGuid(guid), 1));
                                if (!space->UserShapeDrawing && create)
                                    space->UserShapeDrawing = std::make_shared<TChartUserShapeDrawing>();
                                return space->UserShapeDrawing ? &space->UserShapeDrawing->Drawing() : nullptr;
                            },
                            [this] { Changed(); }, StorablePicture, this});
    return chart;
}

} // namespace sheet
