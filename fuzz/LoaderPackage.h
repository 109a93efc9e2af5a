// A package around fuzzed part bytes for the XLSX loader targets: the workbook part, the given
// entries, and an OpenXML reader over it on a new two-sheet workbook.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/system/CodePage.h"
#include "sheet/xls/file/XlsFile.h"
#include "sheet/xlsx/reader/OpenXmlReader.h"
#include "sheet/xlsx/zip/ZippyWriter.h"

inline const std::string FuzzMainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
inline const std::string FuzzRelRoot = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

inline std::string FuzzRels(const std::vector<std::pair<std::string, std::string>> &typeAndTarget) {
    std::string xml = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    for (std::size_t i = 0; i < typeAndTarget.size(); ++i)
        xml += "<Relationship Id=\"rId" + std::to_string(i + 1) + "\" Type=\"" + FuzzRelRoot + typeAndTarget[i].first +
               "\" Target=\"" + typeAndTarget[i].second + "\"/>";
    return xml + "</Relationships>";
}

class TFuzzLoaderPackage {
public:
    explicit TFuzzLoaderPackage(std::vector<std::pair<std::string, std::string>> entries) {
        entries.insert(entries.begin(),
                       {{"[Content_Types].xml",
                         "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                         "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                         "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                         "<Default Extension=\"png\" ContentType=\"image/png\"/>"
                         "<Default Extension=\"vml\" ContentType=\"application/vnd.openxmlformats-officedocument.vmlDrawing\"/>"
                         "</Types>"},
                        {"_rels/.rels", FuzzRels({{"officeDocument", "xl/workbook.xml"}})},
                        {"xl/workbook.xml", "<workbook xmlns=\"" + FuzzMainNs + "\"><sheets/></workbook>"}});
        sheet::TZippyWriter writer;
        writer.Open(&FStream, false);
        for (const auto &[name, data] : entries)
            sheet::WriteFully(writer.NewEntry(Utf8ToUtf16(name), sheet::TZippyWriter::MethodByName), data.data(),
                              static_cast<std::int64_t>(data.size()));
        writer.Close();
        FStream.Seek(0, 0);
        File.CreateEmptyWorkbook(2, sheet::TExcelFileFormat::v2010);
        bool strict = false;
        Reader = sheet::TOpenXmlReader::CreateOnPackage(FStream, strict, true, false, 0, u"fuzz.xlsx", nullptr, true);
    }
    sheet::TXlsFile File;
    std::unique_ptr<sheet::TOpenXmlReader> Reader;

private:
    sheet::TMemoryStream FStream;
};
