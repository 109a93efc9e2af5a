// The repeatable form of a workbook: the same workbook always gives the same bytes, so two saves
// can be compared byte for byte. The foreign streams of the kept compound file come first, sorted
// by path, then the workbook's records with the shared strings in sorted order.
#include "sheet/file/XlsFile.h"

#include <algorithm>
#include <string_view>

#include "platform/system/CodePage.h"
#include "sheet/storage/ole2/Ole2File.h"
#include "sheet/workbook/records/MemOle2.h"

namespace sheet {

namespace {

void WriteAscii(TStream &stream, std::string_view text) {
    WriteFully(stream, text.data(), static_cast<std::int64_t>(text.size()));
}

// Written by the workbook itself, or made again by every save.
bool IsWrittenStream(std::u16string_view path) {
    const std::size_t cut = path.find_last_of(u'\0');
    const std::u16string_view last = cut == std::u16string_view::npos ? path : path.substr(cut + 1);
    return last == u"Workbook" || last == u"\005DocumentSummaryInformation" || last == u"\005SummaryInformation" ||
           last == u"PROJECT";
}

} // namespace

void TXlsFile::SaveRepeatable(TStream &stream, bool flag) {
    RequireActiveSheet();
    WriteAscii(stream, "ZoduVer Repeatable File Format 1.0");
    if (!FContainer.empty())
        PackContainerStreams(stream);
    WriteAscii(stream, "*ZDVWORKBOOK*");
    // The writer's colour lookups make the theme on first use: made first, every repeatable save
    // of the same workbook writes it.
    ThemeRecord();
    MemOle2 output(stream);
    WriteBiffRecords(output, true, flag ? 1 : 0);
}

void TXlsFile::PackContainerStreams(TStream &stream) {
    TMemoryStream container(FContainer);
    TOle2File file(container);
    std::vector<std::u16string> paths = file.StreamNames();
    std::sort(paths.begin(), paths.end());
    TBytes content;
    for (const std::u16string &path : paths) {
        if (IsWrittenStream(path))
            continue;
        WriteAscii(stream, "*ZDV");
        WriteAscii(stream, Utf16ToUtf8(path));
        WriteAscii(stream, "*");
        file.SelectStream(path, false);
        content.resize(static_cast<std::size_t>(file.StreamSize()));
        file.ReadFromStream(content.data(), static_cast<std::int64_t>(content.size()));
        WriteFully(stream, content.data(), static_cast<std::int64_t>(content.size()));
    }
}

} // namespace sheet
