// The worksheet children after sheetData that the XLSX writer takes from the sheet's settings:
// sheet protection, the ranges a protected sheet lets users edit, the autofilter, merged cells,
// hyperlinks, print options, margins, page setup, header and footer, and the manual page breaks.
#include "sheet/xlsx/writer/XlsxRecordWriter.h"

#include <cmath>

#include "sheet/formula/workbook/ExcelFile.h"
#include "sheet/formula/workbook/ExcelFile.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/model/values/SheetKind.h"
#include "sheet/workbook/records/PageSetup.h"
#include "sheet/workbook/document/Workbook.h"
#include "sheet/model/core/FileNotices.h"
#include "sheet/model/core/XlsAdapterErrors.h"
#include "sheet/model/values/Trace.h"
#include "sheet/storage/package/XlsxCellRefs.h"
#include "sheet/xlsx/writer/CommentsVmlWriter.h"
#include "sheet/xlsx/writer/XlsxSheetNotes.h"
#include "sheet/xlsx/writer/XlsxSheetPictures.h"

namespace sheet {

namespace {

// Writes the settings of a worksheet as XML elements through the shared FWriter, one method for
// each element or list. Methods that refer to another part take a counter by reference and raise
// it before using it as a relationship number, so the order of the calls decides which number each
// part gets. Most attributes equal to their default are left out. RangeText, which autofilter,
// merged cells and hyperlinks share, takes zero-based rows and columns. WriteChartPageSettings
// does the like for a chart, with the writer it is handed instead of FWriter.
std::u16string RangeText(const TXlsCellRange &r) {
    return XlsxRangeRef(r.Top, r.Left, r.Bottom, r.Right);
}

} // namespace

// Writes nothing unless the sheet's protect record exists and is set, so options or a password
// kept on an unprotected sheet do not reach the file.
void TXlsxRecordWriter::WriteSheetProtection(TSheet &sheet) {
    const TSheetProtection &protection = sheet.Protection();
    if (!protection.Protect || !protection.Protect->IsSet())
        return;
    const TSheetProtectionOptions o = sheet.GetProtectionOptions();
    TOpenXmlWriter &w = FWriter;
    w.OpenElement(u"sheetProtection");
    if (const TPasswordRecord *password = protection.Password.get()) {
        // The short verifier wins over the salted hash: if both are present, just the verifier is
        // written. With neither, the sheet is protected without a password.
        if (password->HasVerifier()) {
            w.WriteAttrHex(u"password", 1, password->Verifier());
        } else if (!password->HashValue.empty()) {
            w.WriteAttrText(u"algorithmName", password->AlgorithmName);
            w.WriteAttrText(u"hashValue", password->HashValue);
            w.WriteAttrText(u"saltValue", password->SaltValue);
            w.WriteAttrInt(u"spinCount", password->SpinCount);
        }
    }
    w.WriteAttrBool(u"sheet", true);
    // A missing record counts as protected. On a protected sheet without an ObjProtect record,
    // objects comes out true and, as it differs from the default false, is written.
    const bool objects = !protection.ObjProtect || protection.ObjProtect->IsSet();
    const bool scenarios = !protection.ScenProtect || protection.ScenProtect->IsSet();
    w.WriteAttrBoolIfNotDefault(u"objects", objects, false);
    w.WriteAttrBoolIfNotDefault(u"scenarios", scenarios, false);
    // Without the enhanced record only selecting cells is allowed.
    TSheetProtectionOptions allowed = o;
    if (!protection.SheetProtect) {
        allowed = TSheetProtectionOptions();
        allowed.SelectLockedCells = allowed.SelectUnlockedCells = true;
    }
    // The options say what is allowed while the attributes say what is locked, hence the negation.
    // If formatting cells is allowed, formatCells is written as false; if it is not, the value is
    // true, the default, and the attribute is left out.
    w.WriteAttrBoolIfNotDefault(u"formatCells", !allowed.FormatCells, true);
    w.WriteAttrBoolIfNotDefault(u"formatColumns", !allowed.FormatColumns, true);
    w.WriteAttrBoolIfNotDefault(u"formatRows", !allowed.FormatRows, true);
    w.WriteAttrBoolIfNotDefault(u"insertColumns", !allowed.InsertColumns, true);
    w.WriteAttrBoolIfNotDefault(u"insertRows", !allowed.InsertRows, true);
    w.WriteAttrBoolIfNotDefault(u"insertHyperlinks", !allowed.InsertHyperlinks, true);
    w.WriteAttrBoolIfNotDefault(u"deleteColumns", !allowed.DeleteColumns, true);
    w.WriteAttrBoolIfNotDefault(u"deleteRows", !allowed.DeleteRows, true);
    // The two select attributes default to false, unlike their neighbours, so they are written
    // just when selecting is forbidden. Passing true here would lose that ban.
    w.WriteAttrBoolIfNotDefault(u"selectLockedCells", !allowed.SelectLockedCells, false);
    w.WriteAttrBoolIfNotDefault(u"sort", !allowed.Sort, true);
    w.WriteAttrBoolIfNotDefault(u"autoFilter", !allowed.AutoFilter, true);
    w.WriteAttrBoolIfNotDefault(u"pivotTables", !allowed.PivotTables, true);
    w.WriteAttrBoolIfNotDefault(u"selectUnlockedCells", !allowed.SelectUnlockedCells, false);
    w.CloseElement();
}

// Each range carries its own password data, independent of the sheet's password.
void TXlsxRecordWriter::WriteProtectedRanges(TSheet &sheet) {
    const TProtectedRangeList &ranges = sheet.Protection().ProtectedRanges;
    TOpenXmlWriter &w = FWriter;
    w.OpenElementEx(u"protectedRanges", true);
    for (int i = 0; i < ranges.Count(); ++i) {
        const TProtectedRange range = ranges.Item(i);
        w.OpenElement(u"protectedRange");
        w.WriteAttrRangeList(u"sqref", range.Ranges, false);
        w.WriteAttrText(u"name", range.Name);
        if (!range.PasswordHash.empty())
            w.WriteAttrText(u"password", range.PasswordHash);
        if (!range.SecurityDescriptorText.empty())
            w.WriteAttrText(u"securityDescriptor", range.SecurityDescriptorText);
        // The algorithm, salt and spin count mean nothing without the hash, so the four go
        // together. Unlike the sheet's own protection, a short password hash does not keep them
        // out.
        if (!range.HashValue.empty()) {
            w.WriteAttrText(u"algorithmName", range.AlgorithmName);
            w.WriteAttrText(u"hashValue", range.HashValue);
            w.WriteAttrText(u"saltValue", range.SaltValue);
            w.WriteAttrIntIfNotDefault(u"spinCount", range.SpinCount, 0);
        }
        w.CloseElement();
    }
    w.CloseElement();
}

// The index is handed to the sheet to find the filter's range; the range that comes back is
// zero-based.
void TXlsxRecordWriter::WriteAutoFilter(TSheet &sheet, int index) {
    if (!sheet.HasAutoFilter())
        return;
    const TXlsCellRange range = sheet.GetAutoFilterRange(index);
    // 1048575 and 16383 are the last zero-based row and column of an xlsx sheet. A range beyond
    // them, or one that is null or upside down, drops the whole element, kept children included.
    if (range.IsNull() || range.Top < 0 || range.Left < 0 || range.Bottom > 1048575 || range.Right > 16383 ||
        range.Bottom < range.Top || range.Right < range.Left)
        return;
    TOpenXmlWriter &w = FWriter;
    w.OpenElement(u"autoFilter");
    w.WriteAttrText(u"ref", RangeText(range));
    // The filter's criteria are copied as raw XML in the order they were kept, so each string must
    // be well-formed and its namespace prefixes must be known in this part.
    for (const std::u16string &xml : sheet.XlsxKept.AutoFilterChildren)
        w.WriteRawXml(xml);
    w.CloseElement();
}

void TXlsxRecordWriter::WriteMergedCells(TSheet &sheet) {
    TOpenXmlWriter &w = FWriter;
    w.OpenElementEx(u"mergeCells", true);
    for (int i = 0; i < sheet.MergedCellCount(); ++i) {
        const TXlsCellRange r = sheet.GetMergedCell(i); // 1-based rows and columns
        if (r.IsNull())
            continue;
        w.OpenElement(u"mergeCell");
        // RangeText counts from zero, so each edge goes down by one: rows 1 to 2 and columns 1 to
        // 3 become 0 to 1 and 0 to 2, which is A1:C2.
        w.WriteAttrText(u"ref", RangeText(TXlsCellRange::Create(r.Top - 1, r.Left - 1, r.Bottom - 1, r.Right - 1)));
        w.CloseElement();
    }
    w.CloseElement();
}

// Each link takes a number from the counter, even one without a target that gets no relationship,
// so the numbers in use may have gaps.
void TXlsxRecordWriter::WriteHyperlinks(TSheet &sheet, int &counter) {
    TOpenXmlWriter &w = FWriter;
    w.OpenElementEx(u"hyperlinks", true);
    for (int i = 0; i < sheet.Hyperlinks.Count(); ++i) {
        const THLinkRecord &link = sheet.Hyperlinks.LinkAt(i);
        const THyperLink properties = link.GetProperties();
        counter = CheckedAdd(counter, 1);
        w.OpenElement(u"hyperlink");
        w.WriteAttrText(u"ref", RangeText(link.GetCellRange()));
        if (!properties.Text.empty()) {
            std::u16string target = properties.Text;
            // Only a link of the file-URL kind is one; the loader takes the prefix off again and
            // gives it that kind back. A local file, a share path among them, is written as it is,
            // so that it reads back as a local file. A target with a scheme of its own is one already.
            if (properties.LinkType == hlUNC && !StrStartsWith(target, u"file:") &&
                target.find(u"://") == std::u16string::npos)
                target = u"file:///" + target;
            // The relationship and the id attribute must be given the same counter value, or the
            // link would point at another target.
            w.AddRelationshipFromCurrent(target, 1, w.RelationshipId(counter),
                                         w.Namespaces().Uri(TOfficeNamespace::HyperlinkRel));
            w.WriteAttrRelId(u"id", counter);
        }
        // Written for links without a target too: a link inside the workbook has just this
        // location.
        w.WriteAttrText(u"location", properties.TextMark);
        w.WriteAttrText(u"tooltip", properties.Hint);
        w.WriteAttrText(u"display", properties.Description);
        w.CloseElement();
    }
    w.CloseElement();
}

void TXlsxRecordWriter::WritePrintOptions(TSheet &sheet) {
    TOpenXmlWriter &w = FWriter;
    w.OpenElementEx(u"printOptions", true);
    w.WriteAttrBoolIfNotDefault(u"horizontalCentered", sheet.GetPageFlag(ssHCenter), false);
    w.WriteAttrBoolIfNotDefault(u"verticalCentered", sheet.GetPageFlag(ssVCenter), false);
    w.WriteAttrBoolIfNotDefault(u"headings", sheet.GetPageFlag(ssPrintHeaders), false);
    w.WriteAttrBoolIfNotDefault(u"gridLines", sheet.GetPageFlag(ssPrintGridLines), false);
    // A sheet without this record says nothing about the setting, so the attribute is left out
    // instead of being taken from a flag that was not stored.
    if (sheet.SingleRecord(ssGridSet))
        w.WriteAttrBoolIfNotDefault(u"gridLinesSet", sheet.GetPageFlag(ssGridSet), true);
    w.CloseElement();
}

void TXlsxRecordWriter::WritePageMargins(TSheet &sheet) {
    const TXlsMargins m = sheet.GetMargins();
    // A damaged .xls can hold a margin that is no length, which no reader takes: the element goes
    // and the sheet prints with the default margins.
    const auto length = [](double v) { return std::isfinite(v) && v >= 0; };
    // One bad value drops all six margins, since the element cannot be written in part. Zero is a
    // valid margin; a negative number, an infinity or a NaN is not.
    if (!length(m.Left) || !length(m.Right) || !length(m.Top) || !length(m.Bottom) || !length(m.Header) ||
        !length(m.Footer))
        return;
    TOpenXmlWriter &w = FWriter;
    w.OpenElement(u"pageMargins");
    w.WriteAttrDouble(u"left", m.Left);
    w.WriteAttrDouble(u"right", m.Right);
    w.WriteAttrDouble(u"top", m.Top);
    w.WriteAttrDouble(u"bottom", m.Bottom);
    w.WriteAttrDouble(u"header", m.Header);
    w.WriteAttrDouble(u"footer", m.Footer);
    w.CloseElement();
}

// Writes nothing for a sheet without a setup record, and in that case the counter stays as it was,
// even if there are printer driver settings.
void TXlsxRecordWriter::WritePageSetup(TSheet &sheet, int &counter) {
    const TSetupRecord *setup = sheet.Setup();
    if (!setup)
        return;
    TOpenXmlWriter &w = FWriter;
    // One word of flags feeds the rest of the method: 0x0001 page order, 0x0008 black and white,
    // 0x0010 draft, 0x0020 and 0x0200 comments, and bits 10 and 11 the error style.
    const int options = setup->UInt16At(10);
    // With this flag set the printer fields of the record hold no usable values, so paper size,
    // scale, orientation, resolution and copies are all left out and usePrinterDefaults is written
    // as false.
    const bool noPrinter = (options & TSetupRecord::NoPrinterFieldsOption) != 0;
    // A chart sheet prints one page of no cells: no scale, fitting, page order, comments or errors.
    const bool cells = sheet.SheetKind() != skChart;
    w.OpenElementEx(u"pageSetup", true);
    if (!noPrinter) {
        w.WriteAttrIntIfNotDefault(u"paperSize", setup->PaperSize(), 1);
        if (cells)
            w.WriteAttrIntIfNotDefault(u"scale", setup->Scale(), 100);
    }
    // The cast keeps the bits of a negative number, so -1 is written as 4294967295. The number is
    // written whether or not useFirstPageNumber is set below.
    if (const std::optional<int> first = setup->FirstPageNumber())
        w.WriteAttrUInt(u"firstPageNumber", static_cast<std::uint32_t>(*first));
    if (cells) {
        w.WriteAttrIntIfNotDefault(u"fitToWidth", setup->FitWidth(), 1);
        w.WriteAttrIntIfNotDefault(u"fitToHeight", setup->FitHeight(), 1);
    }
    if (cells && (options & 0x0001))
        w.WriteAttrText(u"pageOrder", u"overThenDown");
    w.WriteAttrBoolIfNotDefault(u"usePrinterDefaults", !noPrinter, true);
    w.WriteAttrBoolIfNotDefault(u"blackAndWhite", (options & 0x0008) != 0, false);
    w.WriteAttrBoolIfNotDefault(u"draft", (options & 0x0010) != 0, false);
    if (!noPrinter)
        w.WriteAttrText(u"orientation", (options & TSetupRecord::PortraitOption) ? u"portrait" : u"landscape");
    w.WriteAttrBoolIfNotDefault(u"useFirstPageNumber", (options & TSetupRecord::UsePageStartOption) != 0, false);
    // The place of the comments matters just when they are printed at all, so 0x0200 is looked at
    // after 0x0020.
    if (cells && (options & 0x0020))
        w.WriteAttrText(u"cellComments", (options & 0x0200) ? u"atEnd" : u"asDisplayed");
    // Options of 0x0800 shifted by 10 give 2, which is dash; 0x0C00 gives 3, which is NA. A chart
    // sheet is sent to 0, and 0 writes no attribute.
    switch (cells ? (options >> 10) & 3 : 0) {
    case 1:
        w.WriteAttrText(u"errors", u"blank");
        break;
    case 2:
        w.WriteAttrText(u"errors", u"dash");
        break;
    case 3:
        w.WriteAttrText(u"errors", u"NA");
        break;
    default:
        break;
    }
    if (!noPrinter) {
        w.WriteAttrIntIfNotDefault(u"horizontalDpi", setup->XResolution(), 600);
        w.WriteAttrIntIfNotDefault(u"verticalDpi", setup->YResolution(), 600);
        w.WriteAttrIntIfNotDefault(u"copies", setup->Copies(), 1);
    }
    // The counter moves just when there are settings to point at. The relationship itself is not
    // added here, so whoever adds it must use this same number.
    if (sheet.GetPrinterDriverSettings().HasData()) {
        counter = CheckedAdd(counter, 1);
        w.WriteAttrRelId(u"id", counter);
    }
    w.CloseElement();
}

void TXlsxRecordWriter::WriteHeaderFooter(TSheet &sheet) {
    const THeaderAndFooter hf = sheet.GetHeaderAndFooter();
    TOpenXmlWriter &w = FWriter;
    w.OpenElementEx(u"headerFooter", true);
    w.WriteAttrBoolIfNotDefault(u"differentOddEven", hf.DifferentOddEven, false);
    w.WriteAttrBoolIfNotDefault(u"differentFirst", hf.DifferentFirst, false);
    // These two flags come from what was kept of the package, not from the header and footer
    // object.
    w.WriteAttrBoolIfNotDefault(u"scaleWithDoc", sheet.XlsxKept.HeaderScaleWithDoc, true);
    w.WriteAttrBoolIfNotDefault(u"alignWithMargins", sheet.XlsxKept.HeaderAlignWithMargins, true);
    // With always set, an empty text is still written. The even and first pages need that: once
    // their flag is on, a blank header there has to be stated as blank.
    auto text = [&](const char16_t *name, const std::u16string &value, bool always) {
        if (always || !value.empty())
            w.WriteElementText(name, value);
    };
    text(u"oddHeader", hf.DefaultHeader, false);
    text(u"oddFooter", hf.DefaultFooter, false);
    // The texts go out in the order the schema fixes: odd, even, first, with header before footer.
    // Even or first texts whose flag is off are not written.
    if (hf.DifferentOddEven) {
        text(u"evenHeader", hf.EvenHeader, true);
        text(u"evenFooter", hf.EvenFooter, true);
    }
    if (hf.DifferentFirst) {
        text(u"firstHeader", hf.FirstHeader, true);
        text(u"firstFooter", hf.FirstFooter, true);
    }
    w.CloseElement();
}

// The chart counterpart of the sheet methods above. The header and footer element is written for
// each call, the margins and page setup just when there is a setup record.
void TXlsxRecordWriter::WriteChartPageSettings(TOpenXmlWriter &w, const TPageSetup &settings) {
    const THeaderAndFooter &hf = settings.HeaderAndFooter;
    w.OpenElement(u"headerFooter");
    w.WriteAttrBoolIfNotDefault(u"alignWithMargins", settings.AlignWithMargins, true);
    w.WriteAttrBoolIfNotDefault(u"differentOddEven", hf.DifferentOddEven, false);
    w.WriteAttrBoolIfNotDefault(u"differentFirst", hf.DifferentFirst, false);
    const std::pair<const char16_t *, const std::u16string *> texts[] = {
        {u"oddHeader", &hf.DefaultHeader}, {u"oddFooter", &hf.DefaultFooter}, {u"evenHeader", &hf.EvenHeader},
        {u"evenFooter", &hf.EvenFooter},   {u"firstHeader", &hf.FirstHeader}, {u"firstFooter", &hf.FirstFooter}};
    // Here an empty text is skipped even if its flag is on, and a text that is not empty is
    // written even if its flag is off, unlike in WriteHeaderFooter.
    for (const auto &[name, text] : texts)
        if (!text->empty())
            w.WriteElementText(name, *text);
    w.CloseElement();
    const TSetupRecord *setup = settings.Setup.get();
    const auto length = [](double v) { return std::isfinite(v) && v >= 0; };
    // The header and footer margins live in the setup record and the other four in the settings,
    // so the element needs both sources. The attribute names are the chart schema's short ones.
    if (setup && length(settings.LeftMargin) && length(settings.RightMargin) && length(settings.TopMargin) &&
        length(settings.BottomMargin)) {
        w.OpenElement(u"pageMargins");
        w.WriteAttrDouble(u"b", settings.BottomMargin);
        w.WriteAttrDouble(u"l", settings.LeftMargin);
        w.WriteAttrDouble(u"r", settings.RightMargin);
        w.WriteAttrDouble(u"t", settings.TopMargin);
        w.WriteAttrDouble(u"header", setup->HeaderMargin());
        w.WriteAttrDouble(u"footer", setup->FooterMargin());
        w.CloseElement();
    }
    if (!setup)
        return;
    const int options = setup->UInt16At(10);
    const bool noPrinter = (options & TSetupRecord::NoPrinterFieldsOption) != 0;
    w.OpenElement(u"pageSetup");
    if (!noPrinter)
        w.WriteAttrIntIfNotDefault(u"paperSize", setup->PaperSize(), 1);
    // Unlike on a sheet, a first page number of 1 is left out as the default.
    if (const std::optional<int> first = setup->FirstPageNumber())
        w.WriteAttrIntIfNotDefault(u"firstPageNumber", *first, 1);
    // Without an orientation of its own the chart prints as the printer's default.
    if (!noPrinter && !(options & 0x0040))
        w.WriteAttrText(u"orientation", (options & TSetupRecord::PortraitOption) ? u"portrait" : u"landscape");
    w.WriteAttrBoolIfNotDefault(u"blackAndWhite", (options & 0x0008) != 0, false);
    w.WriteAttrBoolIfNotDefault(u"draft", (options & 0x0010) != 0, false);
    w.WriteAttrBoolIfNotDefault(u"useFirstPageNumber", (options & TSetupRecord::UsePageStartOption) != 0, false);
    if (!noPrinter) {
        w.WriteAttrIntIfNotDefault(u"horizontalDpi", setup->XResolution(), 600);
        w.WriteAttrIntIfNotDefault(u"verticalDpi", setup->YResolution(), 600);
        w.WriteAttrIntIfNotDefault(u"copies", setup->Copies(), 1);
    }
    w.CloseElement();
}

void TXlsxRecordWriter::WritePageBreaks(TSheet &sheet, bool rows) {
    const TPageBreakList &breaks = rows ? static_cast<const TPageBreakList &>(sheet.HPageBreaks)
                                        : static_cast<const TPageBreakList &>(sheet.VPageBreaks);
    if (breaks.Count() == 0)
        return;
    // With bit 1 of OptionSet, too many breaks raise error 36. Otherwise trace listeners, if there
    // are any, get the same message and the breaks are still written in full.
    if (breaks.TooMany()) {
        if (FFile.OptionSet & 1)
            RaiseXlsAdapterError(36);
        if (TZoduVerTrace::HasListeners())
            TZoduVerTrace::Write(std::make_unique<TXlsTooManyPageBreaksError>(FormatXlsAdapterMessage(36), u""));
    }
    TOpenXmlWriter &w = FWriter;
    w.OpenElement(rows ? u"rowBreaks" : u"colBreaks");
    // Both counts are the same because each break is written with man set to true. Leaving a break
    // out of the loop would make them wrong.
    w.WriteAttrInt(u"count", breaks.Count());
    w.WriteAttrInt(u"manualBreakCount", breaks.Count());
    for (int i = 0; i < breaks.Count(); ++i) {
        const TPageBreak &b = breaks.BreakAt(i);
        w.OpenElement(u"brk");
        w.WriteAttrInt(u"id", b.BreakId());
        w.WriteAttrIntIfNotDefault(u"min", b.FirstIndex(), 0);
        w.WriteAttrIntIfNotDefault(u"max", b.LastIndex(), 0);
        w.WriteAttrBool(u"man", true);
        w.CloseElement();
    }
    w.CloseElement();
}

// For a chart sheet the drawing depends on its chart alone; pictures and notes are not looked at.
bool TXlsxRecordWriter::SheetHasDrawing(TSheet &sheet) const {
    if (sheet.SheetKind() == skChart)
        return FChartSheetChart != nullptr;
    // A strict package draws the comments' boxes in the drawing part.
    return SheetHasPictures(sheet) || (Strict() && SheetHasNotes(sheet));
}

// Takes a number just when the element is written. The relationship is not added here, so the code
// that adds it has to rely on the same SheetHasDrawing answer.
void TXlsxRecordWriter::WriteDrawing(TSheet &sheet, int &counter) {
    if (!SheetHasDrawing(sheet))
        return;
    counter = CheckedAdd(counter, 1);
    FWriter.OpenElement(u"drawing");
    FWriter.WriteAttrRelId(u"id", counter);
    FWriter.CloseElement();
}

void TXlsxRecordWriter::WriteLegacyDrawing(TSheet &sheet, int &counter) {
    TOpenXmlWriter &w = FWriter;
    // This test is separate from SheetHasDrawing, so a sheet can have either element, both or
    // neither. As above, the counter moves just when the element is written.
    if (TXlsxCommentsWriter::NeedsObjectVml(sheet, Strict())) {
        counter = CheckedAdd(counter, 1);
        w.OpenElement(u"legacyDrawing");
        w.WriteAttrRelId(u"id", counter);
        w.CloseElement();
    }
}

} // namespace sheet
