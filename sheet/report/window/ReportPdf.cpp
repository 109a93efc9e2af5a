#include "sheet/report/window/ReportPdf.h"

#include <QFile>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <stdexcept>

#include "sheet/formula/workbook/ExcelFile.h"
#include "sheet/report/view/SheetPages.h"
#include "sheet/report/window/PdfOutline.h"

namespace sheet {

void ExportPdf(TExcelFile &workbook, const std::string &path) {
    const QString file = QString::fromStdString(path);
    QFile::remove(file);
    const int active = workbook.ActiveSheet();
    std::vector<TPdfOutlineEntry> sheets;
    {
        QPdfWriter writer(file);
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
    if (!QFile::exists(file))
        throw std::runtime_error("cannot write the PDF file \"" + path + "\"");
    // The reader lists the sheets under one entry, each opening its first page.
    AppendPdfOutline(path, u"Sheets", sheets);
}

} // namespace sheet
