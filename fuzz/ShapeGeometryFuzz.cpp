// DrawingML geometry from a file (custGeom, prstGeom): any element read as a geometry and, when it
// reads, its paths evaluated over a rectangle of the input's choosing.
#include <QtGlobal>

#include "fuzz/FuzzInput.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/workbook/presets/ShapeOutline.h"
#include "sheet/workbook/presets/XlsxShapeReader.h"

using namespace sheet;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    // Qt reports path points that are not numbers and drops them; that is no fault here.
    static const auto quiet = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    (void)quiet;
    TFuzzInput input(data, size);
    const double w = input.Byte() + 1, h = input.Byte() + 1;
    const std::string_view rest = input.Rest();
    TMemoryStream stream(TBytes(rest.begin(), rest.end()));
    TShapeGeomPtr geom;
    try {
        auto reader = TOpenXmlReader::CreateOnXmlStream(stream);
        if (!reader->ReadNextElement())
            return 0;
        TXlsxShapeReader shapes(*reader);
        shapes.ReadGeometry(u"", geom);
    } catch (const Exception &) {
        return 0;
    }
    FUZZ_CHECK(geom != nullptr);
    for (const TShapeOutline &o : ShapeOutlines(*geom, QRectF(0, 0, w, h)))
        (void)o.Path.boundingRect();
    return 0;
}
