#include "sheet/report/window/ReportPdf.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

#include "platform/system/CodePage.h"
#include "sheet/formula/workbook/ExcelFile.h"
#include "sheet/model/core/FileInPlace.h"
#include "sheet/report/view/SheetPages.h"
#include "sheet/report/window/PdfOutline.h"

namespace sheet {

void ExportPdf(TExcelFile &workbook, const std::string &path) {
    // Made in memory and written whole, so that a file that cannot be written is said with its
    // reason and keeps what stood under its name.
    QBuffer document;
    document.open(QIODevice::WriteOnly);
    const int active = workbook.ActiveSheet();
    std::vector<TPdfOutlineEntry> sheets;
    {
        QPdfWriter writer(&document);
        writer.setCreator(QStringLiteral("Korvane"));
        writer.setResolution(72);
        QPainter painter;
        bool first = true;
        int page = 0;
        for (int sheet = 1; sheet <= workbook.SheetCount(); ++sheet) {
            workbook.SetActiveSheet(sheet);
            if (workbook.ActiveSheetVisibility() != svVisible)
                continue;
            TSheetPages pages(workbook);
            if (pages.Count() > 0)
                sheets.push_back({workbook.ActiveSheetName(), page});
            page += pages.Count();
            for (int i = 0; i < pages.Count(); ++i) {
                const QPageSize size(QSizeF(pages.PaperWidth(), pages.PaperHeight()), QPageSize::Point, QString(),
                                     QPageSize::ExactMatch);
                writer.setPageLayout(QPageLayout(size, QPageLayout::Portrait, QMarginsF(), QPageLayout::Point));
                if (first) {
                    if (!painter.begin(&writer))
                        break;
                    first = false;
                } else {
                    writer.newPage();
                }
                painter.save();
                pages.PaintPage(painter, i);
                painter.restore();
            }
        }
        // A workbook without a visible page still gives a document, of one blank page.
        if (first)
            painter.begin(&writer);
        if (painter.isActive())
            painter.end();
    }
    workbook.SetActiveSheet(active);
    std::string pdf(document.data().constData(), static_cast<size_t>(document.data().size()));
    // The reader lists the sheets under one entry, each opening its first page.
    AppendPdfOutline(pdf, path, u"Sheets", sheets);
    WriteFileInPlace(Utf8ToUtf16(path), true,
                     [&](TStream &stream) { WriteFully(stream, pdf.data(), static_cast<std::int64_t>(pdf.size())); });
}

} // namespace sheet
