// Helpers of the side-part writer tests: a one-sheet workbook built through the file object, XML
// written inside a worksheet root or into a whole package, and the parts read back.
#pragma once

#include <algorithm>
#include <functional>
#include <string>

#include "sheet/storage/package/tests/PackageTestSupport.h"
#include "sheet/functions/WorksheetFunctions.h"
#include "sheet/file/XlsFile.h"
#include "sheet/workbook/document/Sheet.h"
#include "sheet/workbook/document/Workbook.h"
#include "sheet/storage/package/OpenXmlWriter.h"
#include "sheet/storage/package/PackageReader.h"
#include "sheet/workbook/drawing/XlsxDrawingWriter.h"
#include "sheet/xlsx/writer/WriterSources.h"

namespace writertest {

using namespace sheet;

// Empty elements as "<x/>", whatever space the writer puts before the slash.
inline std::string Tidy(std::string xml) {
    if (xml.rfind("\xEF\xBB\xBF", 0) == 0)
        xml.erase(0, 3);
    for (std::size_t at = xml.find(" />"); at != std::string::npos; at = xml.find(" />", at))
        xml.erase(at, 1);
    return xml;
}

// The XML the body writes inside a worksheet root, without the root.
inline std::string Fragment(const std::function<void(TOpenXmlWriter &)> &body) {
    TMemoryStream stream;
    {
        TOpenXmlWriter w(nullptr, OpenXmlNamespaceTable(false), true);
        w.CreateXmlOnStream(stream, false);
        w.WriteStartRoot(u"worksheet", true);
        body(w);
        w.WriteEndRoot();
        w.Flush();
    }
    const std::string text = Tidy(std::string(stream.Data().begin(), stream.Data().end()));
    const std::size_t start = text.find('>', text.find("<worksheet"));
    if (text[start - 1] == '/')
        return "";
    return text.substr(start + 1, text.rfind("</worksheet>") - start - 1);
}

// A package the body writes parts into.
inline TBytes Package(const std::function<void(TOpenXmlWriter &)> &body, bool strict = false) {
    TMemoryStream stream;
    {
        TOpenXmlWriter w(&stream, OpenXmlNamespaceTable(strict), true);
        body(w);
        w.Close();
    }
    return stream.Data();
}

struct TPackage {
    explicit TPackage(TBytes bytes) : Bytes(std::move(bytes)), Stream(Bytes), Reader(Stream) {}
    bool Has(const std::u16string &name) { return Reader.PartExists(name); }
    std::string Text(const std::u16string &name) {
        std::unique_ptr<TPackagePartReader> part = Reader.GetPart(name);
        return part ? Tidy(ReadWhole(part->Stream())) : "";
    }
    // "id target type-tail" per relationship of the part, sorted.
    std::vector<std::string> Rels(const std::u16string &name) {
        std::vector<std::string> lines;
        for (const auto &entry : Reader.GetRelationships(name)) {
            const TRelationship &r = entry.value;
            lines.push_back(S(r.Id) + " " + S(r.Target) + " " + S(r.Type.substr(r.Type.rfind(u'/') + 1)) +
                            (r.External ? " External" : ""));
        }
        std::sort(lines.begin(), lines.end());
        return lines;
    }
    TBytes Bytes;
    TMemoryStream Stream;
    TPackageReader Reader;
};

inline std::size_t Count(const std::string &text, const std::string &what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// GUIDs 1, 2, 3 ... in their last group.
inline TGuidSource CountingGuids() {
    auto next = std::make_shared<std::uint8_t>(0);
    return [next] {
        TGuid guid;
        guid.D4[7] = ++*next;
        return guid;
    };
}

class TOneSheetBook : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterWorksheetFunctions(); }
    void SetUp() override { Book.CreateEmptyWorkbook(1, TExcelFileFormat::v2007); }
    TSheet &Sheet() { return Book.Workbook().Sheets().Item(0); }
    TXlsFile Book;
};

} // namespace writertest
