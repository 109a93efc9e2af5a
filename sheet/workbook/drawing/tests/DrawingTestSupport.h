// Helpers of the drawing writer tests: XML fragments written through the drawing writer inside a
// root that binds the drawing prefixes, and simple drawing objects.
#pragma once

#include <functional>
#include <string>

#include "platform/system/CodePage.h"
#include "sheet/workbook/drawing/XlsxDrawingWriter.h"

namespace drawingtest {

using namespace sheet;

// Empty elements as "<x/>", whatever space the writer puts before the slash.
inline std::string Tidy(std::string xml) {
    for (std::size_t at = xml.find(" />"); at != std::string::npos; at = xml.find(" />", at))
        xml.erase(at, 1);
    return xml;
}

// The XML the body writes, without the root; the default prefix is "a" as the callers set it.
inline std::string Fragment(bool strict, const std::function<void(TXlsxDrawingWriter &, TOpenXmlWriter &)> &body) {
    const TOpenXmlNamespaces &ns = OpenXmlNamespaceTable(strict);
    TMemoryStream stream;
    {
        TOpenXmlWriter w(nullptr, ns, true);
        w.CreateXmlOnStream(stream, false);
        w.WriteStartRootNs(u"root", u"xdr", ns.Uri(TOfficeNamespace::SpreadsheetDrawing));
        w.WriteAttrPrefixed(u"xmlns", u"a", ns.DrawingMainNamespace(), u"");
        TXlsxDrawingWriter drawing(w, 0);
        {
            TPrefixScope prefix(w, u"a");
            body(drawing, w);
        }
        w.WriteEndRoot();
        w.Flush();
    }
    const std::string text = Tidy(std::string(stream.Data().begin(), stream.Data().end()));
    const std::size_t root = text.find("<xdr:root");
    const std::size_t start = text.find('>', root);
    if (text[start - 1] == '/')
        return "";
    return text.substr(start + 1, text.rfind("</xdr:root>") - start - 1);
}

inline TXlsxDrawingObjectPtr NewObject(int objectType, std::int64_t shapeId, int shapeType) {
    auto object = std::make_shared<TXlsxDrawingObject>();
    object->ObjectType = objectType;
    object->ShapeId = shapeId;
    object->ShapeType = shapeType;
    return object;
}

inline TDrawingTextParagraph Paragraph(const std::u16string &text) {
    TDrawingTextProperties run;
    return TDrawingTextParagraph({TDrawingTextRun::Create(text, run)},
                                 TDrawingParagraphProperties::DefaultParagraphProperties(), {});
}

} // namespace drawingtest
