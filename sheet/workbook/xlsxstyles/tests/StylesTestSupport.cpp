// Fill and border elements through strings.
#include "sheet/workbook/xlsxstyles/tests/StylesTestSupport.h"

#include <cstdio>

#include "platform/system/CodePage.h"
#include "sheet/model/formats/records/Gradients.h"
#include "sheet/model/values/ExcelColor.h"
#include "sheet/storage/package/OpenXmlNamespaces.h"
#include "sheet/storage/package/OpenXmlWriter.h"
#include "sheet/storage/xml/XmlReader.h"

namespace sheet {

namespace {

std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

template <class F> std::string WriteInRoot(F write) {
    TMemoryStream stream;
    {
        TOpenXmlWriter writer(nullptr, OpenXmlNamespaceTable(false), true);
        writer.CreateXmlOnStream(stream, false);
        writer.WriteStartRootNs(u"styleSheet", u"", OpenXmlNamespaceTable(false).MainNamespace());
        write(writer);
        writer.WriteEndRoot();
        writer.Flush();
    }
    std::string all(stream.Data().begin(), stream.Data().end());
    std::size_t start = all.find('>', all.find("<styleSheet")) + 1;
    return all.substr(start, all.rfind("</styleSheet>") - start);
}

} // namespace

TReadFill ReadFillXml(const std::string &xml, bool differential) {
    TMemoryStream stream(TBytes(xml.begin(), xml.end()));
    TXmlReader reader(stream);
    reader.NextTag();
    TReadFill result;
    TXlsxFillReaderWriter::ReadFill(reader, differential, result.Given, result.Fill);
    return result;
}

TReadBorder ReadBorderXml(const std::string &xml, bool differential) {
    TMemoryStream stream(TBytes(xml.begin(), xml.end()));
    TXmlReader reader(stream);
    reader.NextTag();
    TReadBorder result;
    result.Given.Differential = differential;
    TXlsxBorderReaderWriter::LoadFromXml(reader, &result.Given, &result.Inner, result.Borders);
    return result;
}

std::string FillXml(const TZvFillPattern &fill, const TFillGivenParts &given, bool differential) {
    return WriteInRoot([&](TOpenXmlWriter &w) { TXlsxFillReaderWriter::WriteFill(w, fill, given, differential); });
}

std::string BorderXml(const TZvBorders &borders, bool startEnd, const TInnerBorders *inner,
                      const TBorderGivenParts *given) {
    return WriteInRoot(
        [&](TOpenXmlWriter &w) { TXlsxBorderReaderWriter::WriteBorder(w, borders, startEnd, inner, given); });
}

std::string DescribeColor(const TExcelColor &color) {
    char text[32];
    switch (color.ColorType) {
    case ctRGB:
        std::snprintf(text, sizeof text, "rgb:%08X", color.Value);
        break;
    case ctTheme:
        std::snprintf(text, sizeof text, "theme:%u", color.Value);
        break;
    case ctIndexed:
        std::snprintf(text, sizeof text, "indexed:%u", color.Value + 7);
        break;
    default:
        return color.Value == 0 ? "none" : "auto";
    }
    std::string out = text;
    if (color.Tint != 0)
        out += "~" + Number(color.Tint);
    return out;
}

std::string DescribeFill(const TZvFillPattern &fill, const TFillGivenParts &given) {
    if (IExcelGradient gradient = fill.GetGradient()) {
        std::string out;
        if (auto *rect = dynamic_cast<TExcelRectangularGradient *>(gradient.get()))
            out = "path " + Number(rect->Top()) + "," + Number(rect->Left()) + "," + Number(rect->Bottom()) + "," +
                  Number(rect->Right());
        else
            out = "linear " + Number(static_cast<TExcelLinearGradient *>(gradient.get())->RotationAngle());
        if (gradient->GetStops())
            for (const TGradientStop &stop : *gradient->GetStops())
                out += " " + Number(stop.Position) + ":" + DescribeColor(stop.Color);
        return out;
    }
    return Utf16ToUtf8(PatternTypeName(fill.Pattern)) +
           " fg=" + (given.Foreground ? DescribeColor(fill.FgColor) : "none") +
           " bg=" + (given.Background ? DescribeColor(fill.BgColor) : "none");
}

std::string DescribeBorders(const TZvBorders &borders) {
    std::string out;
    for (const TZvOneBorder *side : {&borders.Left, &borders.Right, &borders.Top, &borders.Bottom, &borders.Diagonal})
        out += side->Style == bsNone
                   ? std::string("none ")
                   : Utf16ToUtf8(BorderStyleName(side->Style)) + ":" + DescribeColor(side->Color) + " ";
    const bool up = borders.DiagonalStyle == dbUp || borders.DiagonalStyle == dbBoth;
    const bool down = borders.DiagonalStyle == dbDown || borders.DiagonalStyle == dbBoth;
    return out + "up=" + (up ? "1" : "0") + " down=" + (down ? "1" : "0");
}

} // namespace sheet
