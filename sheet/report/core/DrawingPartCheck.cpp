/*
 * Returns the message of the first damaged-drawing notice, or an empty text without one.
 */
#include "sheet/report/core/DrawingPartCheck.h"

namespace sheet {

std::u16string DamagedDrawingPart(const TZoduVerNoticeCollector &notices) {
    const TZoduVerErrorInfo *damaged = notices.First(zeXlsxDamagedDrawing);
    return damaged ? damaged->Message : std::u16string();
}

} // namespace sheet
