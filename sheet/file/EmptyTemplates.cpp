/*
 * Gives the template workbook of a format level by copying the built-in archive into a memory
 * stream and reading out the entry that EmptyTemplateName names.
 */
#include "sheet/file/EmptyTemplates.h"

#include "sheet/file/EmptyWorkbookBuilder.h"
#include "sheet/storage/zip/ZippyReader.h"

namespace sheet {

extern const unsigned char EmptyFilesZip[];
extern const std::size_t EmptyFilesZipSize;

TBytes EmptyTemplateFile(TExcelFileFormat version) {
    TMemoryStream archive(TBytes(EmptyFilesZip, EmptyFilesZip + EmptyFilesZipSize));
    TZippyReader zip(false);
    zip.Open(&archive, false);
    std::unique_ptr<TStream> entry = zip.OpenEntry(EmptyTemplateName(version));
    TBytes file;
    std::uint8_t buffer[8192];
    // A block can be short, so just the n bytes read are appended.
    for (std::int64_t n; (n = entry->Read(buffer, sizeof buffer)) > 0;)
        file.insert(file.end(), buffer, buffer + n);
    return file;
}

} // namespace sheet
