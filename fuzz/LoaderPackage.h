// A package around fuzzed part bytes for the XLSX loader targets: the workbook part, the given
// entries, and an OpenXML reader over it on a new two-sheet workbook.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/system/CodePage.h"
#include "sheet/file/XlsFile.h"
#include "sheet/storage/package/OpenXmlReader.h"
#include "sheet/storage/zip/ZippyWriter.h"

// Builds a zip package in memory and opens a reader on it, so that a target supplies only the
// parts it wants to test. The class constructor does all the work in a fixed order: it puts the
// fixed parts ahead of the given ones, zips them into its own stream, rewinds the stream and
// creates the reader on it. The constants are ready-made parts and namespace texts for those
// entries, tied together by relationship ids numbered by position in a list.
inline const std::string FuzzMainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
// Ends in a slash because FuzzRels appends the short type name directly: "officeDocument"
// completes the full relationship type.
inline const std::string FuzzRelRoot = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

// A sheet drawing part holding one chart frame, whose chart is the part's relationship rId1.
inline const std::string FuzzChartFrameDrawing =
    "<xdr:wsDr xmlns:xdr=\"http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing\" "
    "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><xdr:twoCellAnchor>"
    "<xdr:from><xdr:col>1</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>1</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:from>"
    "<xdr:to><xdr:col>5</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>9</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:to>"
    "<xdr:graphicFrame><xdr:nvGraphicFramePr><xdr:cNvPr id=\"2\" name=\"Chart 1\"/><xdr:cNvGraphicFramePr/>"
    "</xdr:nvGraphicFramePr><a:graphic><a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/chart\">"
    "<c:chart xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\" r:id=\"rId1\"/></a:graphicData>"
    "</a:graphic></xdr:graphicFrame><xdr:clientData/></xdr:twoCellAnchor></xdr:wsDr>";

// A chart part with one bar series, for the chart frames of the fuzzed drawings.
inline const std::string FuzzBarChart =
    "<c:chartSpace xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\"><c:chart><c:plotArea>"
    "<c:barChart><c:barDir val=\"col\"/><c:ser><c:idx val=\"0\"/><c:order val=\"0\"/><c:val><c:numRef>"
    "<c:f>Sheet1!$B$2:$B$4</c:f></c:numRef></c:val></c:ser><c:axId val=\"1\"/><c:axId val=\"2\"/></c:barChart>"
    "</c:plotArea></c:chart></c:chartSpace>";

// A 6 x 4 PNG, for the pictures of the fuzzed parts.
inline const std::string FuzzPng(
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x06"
    "\x00\x00\x00\x04\x08\x02\x00\x00\x00\x22\x66\xd9\x14\x00\x00\x00\x13\x49\x44\x41"
    "\x54\x78\x9c\x63\xf8\xcf\xc0\x00\x41\x30\xfa\x3f\x03\xb9\x42\x00\x8c\xe9\x17\xe9"
    "\x74\x61\xd1\xc5\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
    76);

// Ids follow the order of the list, counting from 1, so the chart that FuzzChartFrameDrawing
// refers to as rId1 must be the first pair. Types and targets go in unescaped and must already be
// valid attribute text. An empty list gives an element without relationships.
inline std::string FuzzRels(const std::vector<std::pair<std::string, std::string>> &typeAndTarget) {
    std::string xml = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    for (std::size_t i = 0; i < typeAndTarget.size(); ++i)
        xml += "<Relationship Id=\"rId" + std::to_string(i + 1) + "\" Type=\"" + FuzzRelRoot + typeAndTarget[i].first +
               "\" Target=\"" + typeAndTarget[i].second + "\"/>";
    return xml + "</Relationships>";
}

// Opening the package is part of construction, so a caller that expects an exception for refused
// bytes has to put the construction itself inside its try block.
class TFuzzLoaderPackage {
public:
    // packageRels: the package's own relationships, which always hold the workbook part.
    explicit TFuzzLoaderPackage(std::vector<std::pair<std::string, std::string>> entries,
                                const std::string &packageRels = FuzzRels({{"officeDocument", "xl/workbook.xml"}})) {
        // No part is given a content type of its own, so each one gets its type from its
        // extension: xl/workbook.xml counts as plain application/xml. Names are not compared, so a
        // given entry named like a fixed one goes to the writer as well.
        entries.insert(entries.begin(),
                       {{"[Content_Types].xml",
                         "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                         "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                         "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                         "<Default Extension=\"png\" ContentType=\"image/png\"/>"
                         "<Default Extension=\"vml\" ContentType=\"application/vnd.openxmlformats-officedocument.vmlDrawing\"/>"
                         "</Types>"},
                        {"_rels/.rels", packageRels},
                        {"xl/workbook.xml", "<workbook xmlns=\"" + FuzzMainNs + "\"><sheets/></workbook>"}});
        sheet::TZippyWriter writer;
        writer.Open(&FStream, false);
        // The length is passed explicitly, so zero bytes in a picture or in fuzzed data are kept.
        for (const auto &[name, data] : entries)
            sheet::WriteFully(writer.NewEntry(Utf8ToUtf16(name), sheet::TZippyWriter::MethodByName), data.data(),
                              static_cast<std::int64_t>(data.size()));
        // A zip's directory follows its entries, so the writer is closed before anything reads the
        // stream.
        writer.Close();
        // Writing left the position at the end, and the reader is to start from the first byte.
        FStream.Seek(0, 0);
        // These two sheets do not come from the package, whose workbook part lists none.
        File.CreateEmptyWorkbook(2, sheet::TExcelFileFormat::v2010);
        bool strict = false;
        Reader = sheet::TOpenXmlReader::CreateOnPackage(FStream, strict, true, false, 0, u"fuzz.xlsx", nullptr, true);
    }
    sheet::TXlsFile File;
    // Created without being given File; the constructor does not connect the two.
    std::unique_ptr<sheet::TOpenXmlReader> Reader;

private:
    sheet::TMemoryStream FStream;
};
