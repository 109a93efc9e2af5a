// The children of a sheet element: columns, page breaks, hyperlinks, merged cells, page setup,
// margins, print options, protected ranges, the auto-filter, the extension list, the sheet data,
// format, properties, protection, views and table parts.
#include "sheet/xlsx/loader/XlsxSheetReader.h"

#include <cmath>
#include <limits>

#include "platform/system/CheckedNumber.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/model/shapes/DefaultColWidth.h"
#include "sheet/model/shapes/SheetMetrics.h"
#include "sheet/formula/workbook/ExcelFile.h"
#include "sheet/workbook/records/BackgroundPicture.h"
#include "sheet/workbook/records/MemOle2.h"
#include "sheet/workbook/records/PageSetup.h"
#include "sheet/workbook/records/SheetSettingRecords.h"
#include "sheet/workbook/records/Window.h"
#include "sheet/workbook/virtual/VirtualReader.h"
#include "sheet/workbook/document/FilterDatabaseName.h"
#include "sheet/workbook/document/Sheet.h"
#include "sheet/workbook/document/WorkbookGlobals.h"
#include "sheet/model/images/ImageData.h"
#include "sheet/xlsx/loader/LegacyShapeHolders.h"
#include "sheet/xlsx/loader/XlsxConditionalFormatLoader.h"
#include "sheet/xlsx/loader/XlsxPartWalk.h"
#include "sheet/storage/package/ExtensionRecord.h"
#include "sheet/workbook/tables/KeptSheetParts.h"
#include "sheet/workbook/tables/XlsxTablePart.h"
#include "sheet/xlsx/loader/XlsxRecordLoader.h"
#include "sheet/model/core/XlsAdapterErrors.h"
#include "sheet/storage/package/OpenXmlReader.h"
#include "sheet/workbook/xlsxstyles/XlsxRichText.h"

namespace sheet {

namespace {

// Fills one sheet of the model from the sheet element the reader stands on. ReadSheetElement walks
// the children and hands them to a reading method by name; a method must leave the reader past its
// element, or the walk would not advance. Attributes are read before the children, because reading
// a child moves the reader on. Drawing ids are only collected into the legacy info here, and
// LoadSheet opens the drawings once the walk has ended. The free functions for margins, header and
// footer, and page setup also serve chart print settings, and what the model has no place for is
// kept as XML.
const std::u16string X14Main = u"http://schemas.microsoft.com/office/spreadsheetml/2009/9/main";
const std::u16string X15Main = u"http://schemas.microsoft.com/office/spreadsheetml/2010/11/main";
constexpr int GridSetRecordId = 0x0082;
constexpr int WsBoolRecordId = 0x0081;

// Banker's rounding, as the file's sizes are rounded.
double RoundHalfEven(double value) {
    // Ties go to the even neighbour in the default floating-point rounding mode: 2.5 gives 2 and
    // 3.5 gives 4. NaN and infinity pass through unchanged, so callers check the result before
    // they make it an integer.
    return std::nearbyint(value);
}

// Maps a pane name to the number that pane and selection records use. A missing or unknown name
// gives 3, the same as topLeft, so ReadPane and ReadSelection need no check for an absent
// attribute.
int PaneNumber(const std::u16string &name) {
    if (name == u"bottomRight")
        return 0;
    if (name == u"topRight")
        return 1;
    if (name == u"bottomLeft")
        return 2;
    return 3;
}

} // namespace

// Opens the part that the relationship id names and returns the XML of its first root with any
// text. Later roots are skipped so that the walk still reaches the end. The result is empty when
// nothing was read, and ReadRelatedRoots stores it even then.
std::u16string RelatedPartRootXml(TOpenXmlReader &reader, const std::u16string &id, const std::u16string &ns) {
    std::u16string xml;
    InRelatedPart(reader, id, ns, [&] {
        ForEachRootElement(reader, [&] {
            if (xml.empty())
                xml = reader.ReadElementXml();
            else
                reader.SkipElement();
        });
    });
    return xml;
}

// Keeps the arguments for use by all the reading methods, so they must outlive this object. The
// virtual reader may be null, and is tested before it is asked whether to stop. The legacy info is
// the caller's: ids pushed here are what LoadSheet works through after the walk.
TXlsxSheetReader::TXlsxSheetReader(TXlsxRecordLoader &loader, TWorkbookGlobals &globals, TSheet &sheet,
                                   int sheetIndex, TVirtualReader *virtualReader, TLegacyInfo &legacy)
    : L(loader), R(loader.Reader()), G(globals), S(sheet), SheetIndex(sheetIndex), Virtual(virtualReader),
      Legacy(legacy) {}

// Returns false when the virtual reader asked to stop during the cell data. LoadSheet then returns
// at once, without reading pivot tables, comments or drawings for the sheet.
bool TXlsxSheetReader::ReadSheetElement() {
    bool stopped = false;
    // Sheets take the branches of markup-compatibility blocks that later versions write.
    R.PushFileFormat(TExcelFileFormat::v2013);
    // The name is taken before the reader moves, because the loop below recognises the end of the
    // sheet element by it.
    const std::u16string name = R.ElementName();
    auto readChild = [&] {
        const std::u16string child = R.QualifiedName();
        if (child == u"sheetData") {
            // The cell reader gets its own state for this sheet. The list of pending structured
            // references is the loader's, and ReadTableParts passes the same list on with its
            // table formulas; the tables stand after the cells in a sheet part.
            TSheetDataState state(L.File(), G);
            state.VirtualReader = Virtual;
            state.ExternalLinks = &L.PendingStructRefs();
            state.Dates1904 = G.Date1904;
            ReadSheetData(state, SheetIndex, S, R);
            // Stopping leaves the rest of the sheet element unread: the loop tests the flag before
            // it looks for the end of the element.
            if (Virtual && Virtual->StopRequested())
                stopped = true;
        } else if (child == u"autoFilter") {
            ReadAutoFilter();
        } else if (child == u"cols") {
            ReadCols();
        } else if (child == u"colBreaks" || child == u"rowBreaks") {
            ReadBreaks(child == u"rowBreaks");
        } else if (child == u"drawing" || child == u"legacyDrawing" || child == u"legacyDrawingHF") {
            // The three kinds of drawing go to separate lists because LoadSheet reads them in its
            // own order, legacy ones before the drawing parts, whatever their order in the sheet.
            // An id is stored as the attribute gives it.
            std::vector<std::u16string> &ids = child == u"drawing"         ? Legacy.DrawingIds
                                               : child == u"legacyDrawing" ? Legacy.LegacyDrawingIds
                                                                           : Legacy.LegacyHeaderFooterIds;
            ids.push_back(R.GetAttrRelId(u"id"));
            // The sheet keeps a copy of the drawing ids, since the legacy info belongs to the load
            // and not to the sheet.
            if (child == u"drawing")
                S.XlsxKept.DrawingIds.push_back(ids.back());
            R.FinishElement();
        } else if (child == u"controls" || child == u"oleObjects") {
            ReadControls(child == u"oleObjects");
        } else if (child == u"conditionalFormatting") {
            TXlsxConditionalFormatLoader(R, L.File(), G).LoadConditionalFormatting(S, SheetIndex, false);
        } else if (child == u"dataValidations") {
            TXlsxConditionalFormatLoader(R, L.File(), G).LoadDataValidations(S, SheetIndex, false);
        } else if (child == u"extLst") {
            ReadExtList();
        } else if (child == u"headerFooter") {
            ReadHeaderFooter();
        } else if (child == u"hyperlinks") {
            ReadHyperlinks();
        } else if (child == u"mergeCells") {
            ReadMergeCells();
        } else if (child == u"pageMargins") {
            ReadPageMargins();
        } else if (child == u"pageSetup") {
            ReadPageSetup();
        } else if (child == u"picture") {
            ReadPicture();
        } else if (child == u"printOptions") {
            ReadPrintOptions();
        } else if (child == u"protectedRanges") {
            ReadProtectedRanges();
        } else if (child == u"sheetFormatPr") {
            ReadSheetFormatPr();
        } else if (child == u"sheetPr") {
            ReadSheetPr();
        } else if (child == u"sheetProtection") {
            ReadSheetProtection();
        } else if (child == u"sheetViews") {
            ReadSheetViews();
        } else if (child == u"tableParts") {
            ReadTableParts();
        } else if (child == u"cellWatches" || child == u"customProperties" || child == u"customSheetViews" ||
                   child == u"dataConsolidate" || child == u"dimension" || child == u"ignoredErrors" ||
                   child == u"phoneticPr" || child == u"scenarios" || child == u"sheetCalcPr" ||
                   child == u"smartTags" || child == u"sortState" || child == u"webPublishItems") {
            // These elements are known but have no place in the model, so they are dropped. An
            // element that is not named in this chain at all goes to the branch below, which keeps
            // its XML with the sheet.
            R.SkipElement();
        } else {
            S.XlsxKept.FutureStorage.push_back(R.ReadElementXml());
        }
    };
    try {
        // An empty sheet element has no end tag to wait for, so the reader just steps past it.
        // Otherwise the first step enters the element, and the loop runs until its end or a stop.
        if (R.IsEmptyElement()) {
            R.ReadNextElement();
        } else if (R.ReadNextElement()) {
            while (!stopped && !R.AtEndOfElement(name))
                readChild();
        }
    } catch (...) {
        // The file format pushed above must come off on failure too, or the reader would go on
        // choosing compatibility branches for this format in whatever is read next.
        R.PopFileFormat();
        throw;
    }
    R.PopFileFormat();
    return !stopped;
}

// --- Part 1 elements -------------------------------------------------------------------------

void TXlsxSheetReader::ReadAutoFilter() {
    // The range is read before the children, while the reader still stands on the element. Without
    // a usable ref no filter is set, yet the filter's children are still kept as XML.
    const TXlsCellRange range = R.GetAttrRange(u"ref", false);
    // The filter database spans the whole filtered range, not only its header row.
    if (range.HasValue) {
        S.SetAutoFilter(SheetIndex, range.Top, range.Left, range.Right);
        // The hidden name is defined only if the sheet reports a filter after the call above, so
        // that no name is left for a filter that was not set.
        if (S.HasAutoFilter())
            DefineFilterDatabase(G, SheetIndex, range);
    }
    R.ReadChildren([&] { S.XlsxKept.AutoFilterChildren.push_back(R.ReadElementXml()); });
}

void TXlsxSheetReader::ReadCols() {
    // Column numbers in the file count from 1 and the model's from 0. A col without a positive min
    // and max is passed over, as -1 stands for a missing attribute.
    R.ReadChildren([&] {
        if (R.QualifiedName() != u"col") {
            R.SkipElement();
            return;
        }
        const int min = R.GetAttrInt(u"min", -1), max = R.GetAttrInt(u"max", -1);
        if (min > 0 && max > 0) {
            // The model holds widths in 1/256 of a character: the default 8.43 times 256 is
            // 2158.08, which rounds to 2158.
            const double width = RoundHalfEven(R.GetAttrDouble(u"width", 8.43) * 256);
            // Written as a negated comparison so that NaN fails it as well. The check has to come
            // before the cast to int below, because converting a double that int cannot hold is
            // undefined.
            if (!(std::fabs(width) <= std::numeric_limits<std::int32_t>::max()))
                RaiseInvalidFile(u"column width " + R.GetAttrText(u"width") + u" in part \"" + R.CurrentPartName() +
                                 u"\"");
            int options = 0;
            if (R.GetAttrBool(u"hidden", false))
                options |= 0x0001;
            // A custom width counts only when the element really gives a width; otherwise the
            // default used above would be marked as the user's own.
            if (R.GetAttrBool(u"customWidth", false) && R.HasAttribute(u"width"))
                options |= 0x0002;
            if (R.GetAttrBool(u"bestFit", false))
                options |= 0x0004;
            if (R.GetAttrBool(u"phonetic", false))
                options |= 0x0008;
            // The outline level takes three bits from bit 8 up, so level 3 adds 0x0300. The mask
            // keeps a larger number from spilling into the neighbouring flags.
            options |= (R.GetAttrInt(u"outlineLevel", 0) & 7) << 8;
            if (R.GetAttrBool(u"collapsed", false))
                options |= 0x1000;
            // Columns past the grid's 16,384 are cut off: a max of 20000 gives a last index of
            // 16383. If min lies beyond the grid too, say 16385, its index 16384 is above last and
            // nothing is added.
            const int last = std::min(max, 16384) - 1;
            if (min - 1 <= last)
                S.Columns.PutColInfo(std::make_unique<TColInfo>(min - 1, last, static_cast<int>(width),
                                                                R.GetAttrInt(u"style", 0), options, false));
        }
        R.FinishElement();
    });
}

void TXlsxSheetReader::ReadBreaks(bool rows) {
    // Only breaks marked as manual are stored; the others are read past. A missing id, min or max
    // counts as 0.
    R.ReadChildren([&] {
        if (R.QualifiedName() != u"brk") {
            R.SkipElement();
            return;
        }
        // A break read from a file moves with rows or columns inserted where it stands.
        if (R.GetAttrBool(u"man", false)) {
            const int id = R.GetAttrInt(u"id", 0), first = R.GetAttrInt(u"min", 0), last = R.GetAttrInt(u"max", 0);
            if (rows)
                S.HPageBreaks.AppendBreak(id, first, false, last);
            else
                S.VPageBreaks.AppendBreak(id, first, false, last);
        }
        R.FinishElement();
    });
}

// Reads the element for a sheet or for a chart's print settings, into whatever the caller passes.
// The flags are always set, to their defaults if absent, but a text changes only if its element is
// present, so the caller's earlier texts survive for the rest.
void ReadHeaderFooterElement(TOpenXmlReader &R, THeaderAndFooter &texts, bool &scaleWithDoc, bool &alignWithMargins) {
    texts.DifferentOddEven = R.GetAttrBool(u"differentOddEven", false);
    texts.DifferentFirst = R.GetAttrBool(u"differentFirst", false);
    scaleWithDoc = R.GetAttrBool(u"scaleWithDoc", true);
    alignWithMargins = R.GetAttrBool(u"alignWithMargins", true);
    R.ReadChildren([&] {
        const std::u16string name = R.QualifiedName();
        std::u16string *text = name == u"oddHeader"     ? &texts.DefaultHeader
                               : name == u"oddFooter"   ? &texts.DefaultFooter
                               : name == u"evenHeader"  ? &texts.EvenHeader
                               : name == u"evenFooter"  ? &texts.EvenFooter
                               : name == u"firstHeader" ? &texts.FirstHeader
                               : name == u"firstFooter" ? &texts.FirstFooter
                                                        : nullptr;
        // Reading the text moves the reader past the child just as skipping does, so exactly one
        // of the two may run.
        if (text)
            *text = R.ReadElementText();
        else
            R.SkipElement();
    });
}

void TXlsxSheetReader::ReadHeaderFooter() {
    // Works on a copy of the sheet's texts and sets it back whole, so that texts the file does not
    // mention stay as they were. The two scaling flags are written straight to the sheet's kept
    // values.
    THeaderAndFooter texts = S.GetHeaderAndFooter();
    ReadHeaderFooterElement(R, texts, S.XlsxKept.HeaderScaleWithDoc, S.XlsxKept.HeaderAlignWithMargins);
    S.SetHeaderAndFooter(texts);
}

void TXlsxSheetReader::ReadHyperlinks() {
    R.ReadChildren([&] {
        if (R.QualifiedName() != u"hyperlink") {
            R.SkipElement();
            return;
        }
        // The range is only tested at the end. A link without a usable ref is not added to the
        // sheet, but its target still goes through the validity check below.
        const TXlsCellRange range = R.GetAttrRange(u"ref", false);
        THyperLink link;
        link.TextMark = R.GetAttrText(u"location");
        link.Hint = R.GetAttrText(u"tooltip");
        link.Description = R.GetAttrText(u"display");
        const std::u16string id = StrTrim(R.GetAttrRelId(u"id"));
        std::u16string target;
        if (!id.empty())
            target = R.GetRelationshipTarget(id);
        // A target of "#" and a place is that place in this workbook, as some writers give it.
        if (target.starts_with(u'#')) {
            // For example, "#Sheet2!A1" becomes the place "Sheet2!A1". A location attribute
            // already given wins over it. Clearing the target afterwards is what makes the link
            // count as one into this workbook.
            if (link.TextMark.empty())
                link.TextMark = target.substr(1);
            target.clear();
        }
        // A link to a place in the workbook has no target: only one with neither is invalid.
        if (target.empty() && link.TextMark.empty() && (L.File().OptionSet & ErrorActionInvalidHyperlink))
            RaiseXlsAdapterError(79);
        const bool isUrl = (target.size() > 1 && target.find(u"://", 1) != std::u16string::npos) ||
                           target.starts_with(u"mailto:");
        if (target.empty()) {
            link.LinkType = hlCurrentWorkbook;
        } else if (StrToLowerInvariant(target.substr(0, 8)) == u"file:///") {
            link.LinkType = hlUNC;
            target = target.substr(8);
        } else {
            link.LinkType = isUrl ? hlURL : hlLocalFile;
        }
        link.Text = target;
        if (range.HasValue)
            S.Hyperlinks.AppendLink(THLinkRecord::FromRange(range, link));
        R.FinishElement();
    });
}

void TXlsxSheetReader::ReadMergeCells() {
    R.ReadChildren([&] {
        if (R.QualifiedName() == u"mergeCell") {
            // Reading the attribute does not move the reader, so the skip after this block
            // consumes merged cells and foreign elements alike.
            const TXlsCellRange range = R.GetAttrRange(u"ref", false);
            if (range.HasValue)
                S.MergedCells.AddRange(range);
        }
        R.SkipElement();
    });
}

// Charts name the four sides l, r, t and b where sheets write them out, while header and footer
// are the same in both. A missing margin is 0. The element is consumed here, so callers must not
// finish it again.
TXlsMargins ReadMarginsElement(TOpenXmlReader &R, bool chartNames) {
    TXlsMargins margins;
    margins.Left = R.GetAttrDouble(chartNames ? u"l" : u"left", 0);
    margins.Right = R.GetAttrDouble(chartNames ? u"r" : u"right", 0);
    margins.Top = R.GetAttrDouble(chartNames ? u"t" : u"top", 0);
    margins.Bottom = R.GetAttrDouble(chartNames ? u"b" : u"bottom", 0);
    margins.Header = R.GetAttrDouble(u"header", 0);
    margins.Footer = R.GetAttrDouble(u"footer", 0);
    R.FinishElement();
    return margins;
}

void TXlsxSheetReader::ReadPageMargins() {
    S.SetMargins(ReadMarginsElement(R, false));
}

// Reads attributes only and leaves the reader on the element. ReadPageSetup relies on this to read
// the printer settings id afterwards, and both callers have to finish the element themselves.
void ReadPageSetupAttributes(const TOpenXmlReader &R, TSetupRecord &setup) {
    // The first page number is cut to 16 bits and taken as signed: 4294967295 leaves 65535, which
    // becomes -1.
    setup.SetPaperSize(R.GetAttrInt(u"paperSize", 1));
    setup.SetScale(R.GetAttrInt(u"scale", 100));
    // An unsigned number in the file: a page number below 0 is written as its 32-bit complement.
    setup.SetFirstPageNumber(static_cast<std::int16_t>(R.GetAttrInt64(u"firstPageNumber", 1) & 0xFFFF));
    setup.SetFitWidth(R.GetAttrInt(u"fitToWidth", 1));
    setup.SetFitHeight(R.GetAttrInt(u"fitToHeight", 1));
    setup.SetCopies(R.GetAttrInt(u"copies", 1));
    // Read as 64-bit numbers because the file may hold unsigned values that an int cannot. A
    // resolution outside the accepted range, such as 4294967295, leaves the record's present value
    // alone.
    const std::int64_t xDpi = R.GetAttrInt64(u"horizontalDpi", 600), yDpi = R.GetAttrInt64(u"verticalDpi", 600);
    if (xDpi >= 0 && xDpi <= 2147483646)
        setup.SetXResolution(static_cast<int>(xDpi));
    if (yDpi >= 0 && yDpi <= 2147483646)
        setup.SetYResolution(static_cast<int>(yDpi));
    const std::u16string orientation = R.GetAttrText(u"orientation");
    const std::u16string comments = R.GetAttrText(u"cellComments");
    const std::u16string errors = R.GetAttrText(u"errors");
    // The flags are gathered in one number and set together. With no attributes at all it ends as
    // 0x0042, portrait plus no orientation given; landscape sets neither of these two bits.
    int options = 0;
    if (R.GetAttrText(u"pageOrder") == u"overThenDown")
        options |= 0x0001;
    // No orientation is the printer's default, which is portrait: as "default" it keeps its own
    // flag, and the portrait bit keeps it from printing landscape.
    const bool defaultOrientation = orientation.empty() || orientation == u"default";
    if (orientation == u"portrait" || defaultOrientation)
        options |= 0x0002;
    if (!R.GetAttrBool(u"usePrinterDefaults", true))
        options |= 0x0004;
    if (R.GetAttrBool(u"blackAndWhite", false))
        options |= 0x0008;
    if (R.GetAttrBool(u"draft", false))
        options |= 0x0010;
    // Comments printed in place set this bit alone. With atEnd the 0x0200 bit further down joins
    // it, which gives 0x0220.
    if (!comments.empty() && comments != u"none")
        options |= 0x0020;
    if (defaultOrientation)
        options |= 0x0040;
    if (R.GetAttrBool(u"useFirstPageNumber", false))
        options |= 0x0080;
    if (comments == u"atEnd")
        options |= 0x0200;
    // How errors print is a number in two bits from bit 10 up: dash is 2 and adds 0x0800. Any
    // other text, or none, gives 0 and prints errors as displayed.
    options |= (errors == u"blank" ? 1 : errors == u"dash" ? 2 : errors == u"NA" ? 3 : 0) << 10;
    setup.SetPrintOptions(options);
}

// The caller owns the result, which is never null. Settings whose element is missing keep what the
// page setup was constructed with.
std::unique_ptr<TPageSetup> LoadChartPrintSettings(TOpenXmlReader &R) {
    auto settings = std::make_unique<TPageSetup>();
    R.ReadChildren([&] {
        const std::u16string name = R.QualifiedName();
        if (name == u"headerFooter") {
            ReadHeaderFooterElement(R, settings->HeaderAndFooter, settings->ScaleWithDocument,
                                    settings->AlignWithMargins);
        } else if (name == u"pageSetup") {
            // This helper does not consume its element, unlike those for margins and for header
            // and footer, hence the extra call that finishes it.
            ReadPageSetupAttributes(R, *settings->Setup);
            R.FinishElement();
        } else if (name == u"pageMargins") {
            const TXlsMargins margins = ReadMarginsElement(R, true);
            settings->LeftMargin = margins.Left;
            settings->RightMargin = margins.Right;
            settings->TopMargin = margins.Top;
            settings->BottomMargin = margins.Bottom;
            settings->Setup->SetHeaderMargin(margins.Header);
            settings->Setup->SetFooterMargin(margins.Footer);
        } else {
            R.SkipElement();
        }
    });
    return settings;
}

void TXlsxSheetReader::ReadPageSetup() {
    TSetupRecord &setup = S.EnsuredSetup();
    ReadPageSetupAttributes(R, setup);
    if (const std::u16string id = R.GetAttrRelId(u"id"); !id.empty()) {
        // The options just read are taken back out of the record at offset 10 and set again after
        // the printer settings are in place, so the attributes of the file have the last word. The
        // record is fetched anew for that instead of through the earlier reference.
        const int options = setup.UInt16At(10);
        S.SetPrinterDriverSettings(TPrinterDriverSettings(R.ReadLinkedPartBytes(u"id").Bytes));
        S.EnsuredSetup().SetPrintOptions(options);
    }
    R.FinishElement();
}

void TXlsxSheetReader::ReadPicture() {
    const TPartBytes part = R.ReadLinkedPartBytes(u"id");
    // The picture's own bytes decide its type; the content type of the part is asked only when
    // they are not recognised. If neither gives a type, or the part is empty, the sheet gets no
    // background.
    int type = DetectImageType(part.Bytes);
    if (type == xitUnknown) {
        static const std::pair<const char16_t *, int> types[] = {
            {u"image/x-emf", xitEmf}, {u"image/x-wmf", xitWmf}, {u"image/jpeg", xitJpeg}, {u"image/png", xitPng},
            {u"image/bmp", xitBmp},   {u"image/pict", xitPict}, {u"image/tiff", xitTiff}, {u"image/gif", xitGif}};
        for (const auto &[contentType, known] : types)
            if (part.ContentType == contentType)
                type = known;
    }
    if (type != xitUnknown && !part.Bytes.empty())
        S.SetBackgroundPicture(TBgPicRecord::Create(type, part.Bytes));
    R.FinishElement();
}

void TXlsxSheetReader::ReadPrintOptions() {
    // Each option is set even when its attribute is absent, so defaults replace what a new sheet
    // had. The last one is a two-byte record with the low byte first, and is on by default, unlike
    // the others.
    S.SetPageFlag(ssHCenter, R.GetAttrBool(u"horizontalCentered", false));
    S.SetPageFlag(ssVCenter, R.GetAttrBool(u"verticalCentered", false));
    S.SetPageFlag(ssPrintHeaders, R.GetAttrBool(u"headings", false));
    S.SetPageFlag(ssPrintGridLines, R.GetAttrBool(u"gridLines", false));
    S.Place(ssGridSet, std::make_unique<TxBaseRecord>(
                           GridSetRecordId, TBytes{static_cast<std::uint8_t>(R.GetAttrBool(u"gridLinesSet", true)), 0}));
    R.FinishElement();
}

void TXlsxSheetReader::ReadProtectedRanges() {
    R.ReadChildren([&] {
        if (R.QualifiedName() == u"protectedRange") {
            // The password and hash attributes are carried over as the text the file gives,
            // without being interpreted here. A range is added even if its sqref is missing.
            TProtectedRange range;
            range.Ranges = R.GetAttrRangeList(u"sqref", false);
            range.Name = R.GetAttrText(u"name");
            range.PasswordHash = R.GetAttrText(u"password");
            range.SecurityDescriptorText = R.GetAttrText(u"securityDescriptor");
            range.AlgorithmName = R.GetAttrText(u"algorithmName");
            range.HashValue = R.GetAttrText(u"hashValue");
            range.SaltValue = R.GetAttrText(u"saltValue");
            range.SpinCount = R.GetAttrInt(u"spinCount", 0);
            S.Protection().ProtectedRanges.Add(range);
        }
        R.SkipElement();
    });
}

// Follows a list of references, such as slicerList with its slicer items, and appends the root XML
// of each part referred to. Names are compared without their namespace. The list in roots is only
// added to, so several extensions of one kind add up.
void TXlsxSheetReader::ReadRelatedRoots(const std::u16string &defaultNamespace, const std::u16string &listName,
                                        const std::u16string &itemName, std::vector<std::u16string> &roots) {
    // The table slicers' extension holds its list in the 2009 namespace, as the pivot slicers' does;
    // a list in the extension's own namespace is taken as well.
    R.ReadChildren([&] {
        if (R.LocalName() != listName) {
            R.SkipElement();
            return;
        }
        R.ReadChildren([&] {
            // Reading the related part returns the reader to the item, which is why the item still
            // has to be skipped afterwards.
            if (R.LocalName() == itemName)
                roots.push_back(RelatedPartRootXml(R, R.GetAttrRelId(u"id"), defaultNamespace));
            R.SkipElement();
        });
    });
}

void TXlsxSheetReader::ReadExtList() {
    // An empty list has no extensions to sort out, so the element itself is kept and written off
    // here. Otherwise each child ends up in exactly one place: conditional formats, validations,
    // slicers, timelines or the kept extensions.
    if (R.IsEmptyElement()) {
        S.XlsxKept.FutureStorage.push_back(R.ReadElementXml());
        return;
    }
    R.ReadChildren([&] {
        if (R.LocalName() != u"ext") {
            KeepExt(u"");
            return;
        }
        const std::u16string uriText = R.GetAttrText(u"uri");
        if (TXlsxConditionalFormatLoader::IsX14ConditionalFormatsUri(uriText)) {
            TXlsxConditionalFormatLoader(R, L.File(), G).LoadX14ConditionalFormattings(S, SheetIndex);
            return;
        }
        if (TXlsxConditionalFormatLoader::IsX14DataValidationsUri(uriText)) {
            TXlsxConditionalFormatLoader(R, L.File(), G).LoadX14DataValidations(S, SheetIndex);
            return;
        }
        // Sheet ext uris are matched without regard to case.
        const std::u16string uri = StrToUpperInvariant(uriText);
        // Slicer XML goes directly to the sheet's kept lists, through the pointer. Timelines are
        // collected here first because the sheet holds them as objects made from the XML. A
        // pointer still null after the chain means an unknown uri, and the extension is kept
        // whole.
        std::vector<std::u16string> timelines;
        std::vector<std::u16string> *roots = nullptr;
        std::u16string ns, list, item;
        if (uri == u"{A8765BA9-456A-4DAB-B4F3-ACF838C121DE}")
            roots = &S.XlsxKept.X14Slicers, ns = X14Main, list = u"slicerList", item = u"slicer";
        else if (uri == u"{3A4CF648-6AED-40F4-86FF-DC5316D8AED3}")
            roots = &S.XlsxKept.X15Slicers, ns = X14Main, list = u"slicerList", item = u"slicer";
        else if (uri == u"{7E03D99C-DC04-49D9-9315-930204A7B6E9}")
            roots = &timelines, ns = X15Main, list = u"timelineRefs", item = u"timelineRef";
        if (!roots) {
            KeepExt(uriText);
            return;
        }
        WithDefaultNamespace(R, ns, [&] { ReadRelatedRoots(ns, list, item, *roots); });
        for (std::u16string &xml : timelines)
            S.Xlsx.Timelines.Add(std::make_unique<TTimeline>(std::move(xml)));
    });
}

// Consumes the current element and keeps its XML in the sheet's extension list together with its
// uri. An element that is not an ext is kept with an empty uri.
void TXlsxSheetReader::KeepExt(const std::u16string &uri) {
    TFutureStorage::AppendRecord(S.Xlsx.ExtList, std::make_unique<TWorkbookOrSheetExtLstRecord>(
                                                     R.ReadElementXml(), uri, std::vector<TXlsxAttribute>(), u"",
                                                     u"", u""));
}

// --- Part 2 elements -------------------------------------------------------------------------

double TXlsxSheetReader::DigitWidth() {
    // Without a screen to measure fonts on, the digit width of the standard font (Calibri 11 at
    // 96 dpi) stands in: the sheet still loads.
    try {
        return CharWidth(L.File(), true);
    } catch (const Exception &) {
        return 7;
    }
}

int TXlsxSheetReader::DefaultFontRowHeight() {
    // The standard height of the standard font (Calibri 11: 15 points) when fonts cannot be measured.
    try {
        return DefaultRowHeightOf(G.DefaultFont());
    } catch (const Exception &) {
        // In twentieths of a point, the unit of row heights in the model: 300 / 20 = 15 points.
        return 300;
    }
}

// Cuts the fraction off: 2158.08 becomes 2158. A value that no int can hold makes the file
// invalid, and the message quotes the attribute's own text, so the attribute passed in must be the
// one the value came from.
int TXlsxSheetReader::WholeAttr(double value, const std::u16string &attribute) {
    int whole = 0;
    if (!TryTruncate(value, whole))
        RaiseInvalidFile(attribute + u" " + R.GetAttrText(attribute) + u" in part \"" + R.CurrentPartName() + u"\"");
    return whole;
}

void TXlsxSheetReader::ReadSheetFormatPr() {
    double base = R.GetAttrDouble(u"baseColWidth", 8);
    // The negated test also replaces NaN by 8, not just zero and negative numbers.
    if (!(base > 0))
        base = 8;
    WholeAttr(RoundHalfEven(base), u"baseColWidth"); // a base no whole number holds is a damaged file
    // The width worked out from the base and the digit width is only the fallback: a
    // defaultColWidth in the file takes its place. Either is in characters and is stored times
    // 256.
    const double computed = DefaultColWidthOfBase(base, DigitWidth());
    const double width = R.GetAttrDouble(u"defaultColWidth", computed);
    S.Columns.SetDefaultWidth(WholeAttr(width * 256, u"defaultColWidth"));
    // Heights are in points here. The measured font height comes in twentieths, so it is divided
    // by 20.0 and multiplied back below: 300 gives 15.0 and again 300.
    const double height = R.HasAttribute(u"defaultRowHeight")
                              ? R.GetAttrDouble(u"defaultRowHeight", 15)
                              : DefaultFontRowHeight() / 20.0;
    S.SetDefaultRowHeightValue(WholeAttr(height * 20, u"defaultRowHeight"));
    int flags = 0;
    if (R.GetAttrBool(u"customHeight", false))
        flags |= 1;
    if (R.GetAttrBool(u"zeroHeight", false))
        flags |= 2;
    if (R.GetAttrBool(u"thickTop", false))
        flags |= 4;
    if (R.GetAttrBool(u"thickBottom", false))
        flags |= 8;
    S.SetDefaultRowHeightFlags(flags);
    R.FinishElement();
}

void TXlsxSheetReader::ReadSheetPr() {
    if (R.HasAttribute(u"syncRef")) {
        // A cell becomes the sheet's sync record, so a binary save keeps it; other text is kept as read.
        const TCellAddress sync = R.GetAttrCellRef(u"syncRef");
        // The reference counts from 1 and the record from 0, so B3 is stored as row 2, column 1.
        // Text that is no cell gives no positive row and column.
        if (sync.Row > 0 && sync.Col > 0)
            S.Place(ssSync, TSyncRecord::Create(sync.Row - 1, sync.Col - 1));
        else
            S.XlsxKept.SyncRef = R.GetAttrText(u"syncRef");
    }
    // Starts from the flags the sheet already has, not from 0: LoadSheet sets 0x0010 on a dialog
    // sheet before this runs, and that bit has to survive. For the same reason the summary bits
    // keep their value if there is no outlinePr.
    int flags = S.GetWsBoolFlags();
    auto setFlag = [&](int bit, bool value) { flags = value ? flags | bit : flags & ~bit; };
    // Outline symbols and automatic page breaks are shown unless outlinePr or pageSetUpPr says not.
    flags |= 0x0400 | 0x0001;
    setFlag(0x1000, R.GetAttrBool(u"syncHorizontal", false));
    setFlag(0x2000, R.GetAttrBool(u"syncVertical", false));
    setFlag(0x8000, R.GetAttrBool(u"transitionEntry", false));
    setFlag(0x4000, R.GetAttrBool(u"transitionEvaluation", false));
    S.XlsxKept.Published = R.GetAttrBool(u"published", true);
    S.XlsxKept.FormatConditionsCalculation = R.GetAttrBool(u"enableFormatConditionsCalculation", true);
    if (const std::u16string codeName = R.GetAttrText(u"codeName"); !codeName.empty())
        S.SetCodeName(codeName, false);
    S.XlsxKept.FilterMode = R.GetAttrBool(u"filterMode", false);
    R.ReadChildren([&] {
        const std::u16string name = R.QualifiedName();
        if (name == u"outlinePr") {
            setFlag(WsBoolApplyStyles, R.GetAttrBool(u"applyStyles", false));
            setFlag(WsBoolSummaryBelow, R.GetAttrBool(u"summaryBelow", true));
            setFlag(WsBoolSummaryRight, R.GetAttrBool(u"summaryRight", true));
            setFlag(0x0400, R.GetAttrBool(u"showOutlineSymbols", true));
        } else if (name == u"pageSetUpPr") {
            setFlag(0x0001, R.GetAttrBool(u"autoPageBreaks", true));
            setFlag(WsBoolFitToPage, R.GetAttrBool(u"fitToPage", false));
        } else if (name == u"tabColor") {
            TExcelColor color;
            ReadXlsxColor(R, -1, color);
            S.SetTabColor(color, L.File());
        }
        R.SkipElement();
    });
    // Placed only after the children are read, since outlinePr and pageSetUpPr still change the
    // flags. The record holds them low byte first: 0x0401 is written as 01, 04.
    S.Place(ssWsBool, std::make_unique<TxBaseRecord>(
                          WsBoolRecordId, TBytes{static_cast<std::uint8_t>(flags & 0xFF),
                                                 static_cast<std::uint8_t>((flags >> 8) & 0xFF)}));
}

// Returns null if the element carries no password, so that callers can leave an existing one
// alone. A verifier other than 0 takes precedence, and the hash attributes are then not looked at.
std::unique_ptr<TPasswordRecord> ReadPasswordAttributes(const TOpenXmlReader &R, const std::u16string &prefix) {
    auto name = [&](std::u16string_view attribute) {
        if (prefix.empty())
            return std::u16string(attribute);
        // With a prefix the attribute's first letter is made a capital: "workbook" and "password"
        // give "workbookPassword". The arithmetic expects a lower-case ASCII letter there.
        return prefix + static_cast<char16_t>(attribute[0] - u'a' + u'A') + std::u16string(attribute.substr(1));
    };
    const std::uint64_t verifier = R.GetAttrHex(name(u"password"), 0);
    if (verifier != 0) {
        auto password = std::make_unique<TPasswordRecord>();
        password->SetUInt16At(0, static_cast<std::uint16_t>(verifier));
        return password;
    }
    const std::u16string hash = R.GetAttrText(name(u"hashValue"));
    if (hash.empty())
        return nullptr;
    auto password = std::make_unique<TPasswordRecord>();
    password->AlgorithmName = R.GetAttrText(name(u"algorithmName"));
    password->SpinCount = R.GetAttrInt(name(u"spinCount"), 0);
    password->SaltValue = R.GetAttrText(name(u"saltValue"));
    password->HashValue = hash;
    return password;
}

void TXlsxSheetReader::ReadSheetProtection() {
    TSheetProtection &protection = S.Protection();
    if (std::unique_ptr<TPasswordRecord> password = ReadPasswordAttributes(R, u""))
        protection.Password = std::move(password);
    TSheetProtectionOptions options;
    // The position in this array ties each option to the attribute of the same index in
    // SheetProtectionAttributes. The two must keep the same order, and that table must not grow
    // past these sixteen entries.
    bool *flags[] = {&options.Contents,         &options.Objects,         &options.Scenarios,
                     &options.FormatCells,      &options.FormatColumns,   &options.FormatRows,
                     &options.InsertColumns,    &options.InsertRows,      &options.InsertHyperlinks,
                     &options.DeleteColumns,    &options.DeleteRows,      &options.SelectLockedCells,
                     &options.Sort,             &options.AutoFilter,      &options.PivotTables,
                     &options.SelectUnlockedCells};
    for (std::size_t i = 0; i < SheetProtectionAttributes.size(); ++i) {
        const TSheetProtectionAttribute &attribute = SheetProtectionAttributes[i];
        // The locked-by-default attributes name what is locked; the model holds what is allowed.
        const bool defaultValue = attribute.Inverted && i != 11 && i != 15;
        const bool value = R.GetAttrBool(attribute.Name, defaultValue);
        *flags[i] = attribute.Inverted ? !value : value;
    }
    protection.SetOptions(options);
    R.FinishElement();
}

void TXlsxSheetReader::ReadSheetViews() {
    // Views go into the sheet's own records; other children, such as an extension list, are kept
    // as XML.
    R.ReadChildren([&] {
        if (R.QualifiedName() == u"sheetView")
            ReadSheetView();
        else
            S.XlsxKept.WindowStorage.push_back(R.ReadElementXml());
    });
}

// Builds the window record from the attributes, places it, and only then reads the children,
// because ReadPane looks the record up in the sheet to set its frozen flags.
void TXlsxSheetReader::ReadSheetView() {
    auto window = std::make_unique<TWindow2Record>(S.IsChartKind());
    TWindow2Record &w = *window;
    // Palette numbers of the file count the eight fixed colours first; 64 is the system colour.
    if (const int colorId = R.GetAttrInt(u"colorId", 64); colorId != 64)
        w.SetHeaderColor(TExcelColor{ctIndexed, static_cast<std::uint32_t>(colorId - 7), 0});
    const std::u16string view = R.GetAttrText(u"view");
    int options = 0;
    auto bit = [&](int mask, bool value) {
        if (value)
            options |= mask;
    };
    // Defaults differ from bit to bit: grid lines, headers, zeros, outline symbols and the default
    // grid colour are on unless the file turns them off, the rest are off. They are set in one go
    // below.
    bit(TWindow2Record::ShowFormulasBit, R.GetAttrBool(u"showFormulas", false));
    bit(TWindow2Record::ShowGridLinesBit, R.GetAttrBool(u"showGridLines", true));
    bit(TWindow2Record::ShowHeadersBit, R.GetAttrBool(u"showRowColHeaders", true));
    bit(TWindow2Record::ShowZerosBit, R.GetAttrBool(u"showZeros", true));
    bit(TWindow2Record::DefaultHeaderColorBit, R.GetAttrBool(u"defaultGridColor", true));
    bit(TWindow2Record::RightToLeftBit, R.GetAttrBool(u"rightToLeft", false));
    bit(TWindow2Record::ShowOutlineBit, R.GetAttrBool(u"showOutlineSymbols", true));
    bit(TWindow2Record::SelectedBit, R.GetAttrBool(u"tabSelected", false));
    bit(TWindow2Record::PageBreakPreviewBit, view == u"pageBreakPreview");
    w.SetOptionFlags(options);
    const TCellAddress topLeft = R.GetAttrCellRef(u"topLeftCell");
    // A missing or unreadable cell leaves the window's first row and column as constructed. A
    // valid one is moved from counting at 1 to counting at 0.
    if (topLeft.Row > 0 && topLeft.Col > 0) {
        w.TopRow = topLeft.Row - 1;
        w.LeftCol = topLeft.Col - 1;
    }
    w.SetNormalZoom(R.GetAttrInt(u"zoomScaleNormal", 0));
    w.SetPageBreakZoom(R.GetAttrInt(u"zoomScaleSheetLayoutView", 0));
    // The page layout record is placed for every view, with defaults if need be, while the zoom
    // record below is placed only if the file gives zoomScale. White space is stored as hidden, so
    // the attribute, which says shown, is negated.
    S.Place(ssPlv, std::make_unique<TPlvRecord>(R.GetAttrInt(u"zoomScalePageLayoutView", 0), view == u"pageLayout",
                                                R.GetAttrBool(u"showRuler", true),
                                                !R.GetAttrBool(u"showWhiteSpace", true)));
    if (R.HasAttribute(u"zoomScale"))
        S.Place(ssScl, std::make_unique<TSCLRecord>(R.GetAttrInt(u"zoomScale", 100)));
    S.XlsxKept.ZoomToFit = R.GetAttrBool(u"zoomToFit", false);
    S.Place(ssWindow2, std::move(window));
    R.ReadChildren([&] {
        const std::u16string name = R.QualifiedName();
        if (name == u"pane")
            ReadPane();
        else if (name == u"selection")
            ReadSelection();
        else if (name == u"pivotSelection")
            R.SkipElement();
        else
            S.XlsxKept.WindowStorage.push_back(R.ReadElementXml());
    });
}

void TXlsxSheetReader::ReadPane() {
    auto pane = std::make_unique<TPaneRecord>();
    // Splits are read as doubles and lose their fraction. A missing split is 0, and one too large
    // for an int is reported as a damaged file.
    pane->HorizontalSplit = WholeAttr(R.GetAttrDouble(u"xSplit", 0), u"xSplit");
    pane->VerticalSplit = WholeAttr(R.GetAttrDouble(u"ySplit", 0), u"ySplit");
    const TCellAddress topLeft = R.GetAttrCellRef(u"topLeftCell");
    if (topLeft.Row > 0 && topLeft.Col > 0) {
        pane->TopRow = topLeft.Row - 1;
        pane->LeftCol = topLeft.Col - 1;
    }
    pane->ActivePane = PaneNumber(R.GetAttrText(u"activePane"));
    const std::u16string state = R.GetAttrText(u"state");
    // Finds the window that ReadSheetView has just placed; the cast gives null if there is none,
    // and the flags are then left out. The state frozen sets both flags, frozenSplit only the
    // first, and split or no state clears both.
    if (auto *window = dynamic_cast<TWindow2Record *>(S.SingleRecord(ssWindow2))) {
        window->SetFrozen(state == u"frozen" || state == u"frozenSplit");
        window->SetFrozenNoSplit(state == u"frozen");
    }
    S.Place(ssPane, std::move(pane));
    R.FinishElement();
}

void TXlsxSheetReader::ReadSelection() {
    const TCellAddress active = R.GetAttrCellRef(u"activeCell");
    const bool valid = active.Row > 0 && active.Col > 0;
    std::vector<TXlsCellRange> ranges = R.GetAttrRangeList(u"sqref", false);
    const int pane = PaneNumber(R.GetAttrText(u"pane"));
    // Without ranges, a valid active cell becomes a selection of one cell. An sqref that is
    // present but yields no range, with no valid active cell, leaves the list empty, and no
    // selection is placed.
    if (ranges.empty() && valid)
        ranges.push_back(TXlsCellRange::Create(active.Row - 1, active.Col - 1, active.Row - 1, active.Col - 1));
    // A selection that names no cells is the first cell, as the attribute's default says.
    else if (ranges.empty() && !R.HasAttribute(u"sqref"))
        ranges.push_back(TXlsCellRange::Create(0, 0, 0, 0));
    if (!ranges.empty()) {
        TPaneSelection selection;
        // If there is no valid active cell, the top left corner of the first range serves as one.
        selection.SetSelection(ranges, valid ? active.Row - 1 : ranges.front().Top, R.GetAttrInt(u"activeCellId", 0),
                               valid ? active.Col - 1 : ranges.front().Left);
        MemOle2 written;
        try {
            selection.WriteSelectionRecords(written, nullptr, pane);
        } catch (const EZoduVerXlsAdapterException &e) {
            // The sheet keeps its selection in records of the binary file's grid: one past row
            // 65,536 or column IV stays out, and the sheet opens with its first cell selected.
            if (e.ErrorCode() != 49 && e.ErrorCode() != 50)
                throw;
            // Nothing has been placed yet at this point, as the records were being written to
            // memory only. The element must still be finished, or the walk would not move on.
            R.FinishElement();
            return;
        }
        const TBytes bytes = written.GetBytes();
        // Splits the written bytes into records: two bytes of id, two of length with the low byte
        // first, then the body. Length bytes 0F 00 mean a body of 15, so the next record starts 19
        // bytes on. The loop places as many selection records as were written.
        for (std::size_t at = 0; at + 4 <= bytes.size();) {
            const std::size_t size = bytes[at + 2] | (bytes[at + 3] << 8);
            TBytes body(bytes.begin() + static_cast<std::ptrdiff_t>(at + 4),
                        bytes.begin() + static_cast<std::ptrdiff_t>(at + 4 + size));
            S.Place(ssSelection, std::make_unique<TBiff8SelectionRecord>(SelectionRecordId, std::move(body)));
            at += 4 + size;
        }
    }
    R.FinishElement();
}

void TXlsxSheetReader::ReadTableParts() {
    // Table formulas are given the sheet number counting from 1, and add to the same pending
    // references as the cell formulas.
    const TTableFormulaContext context{&L.File(), SheetIndex + 1, &L.PendingStructRefs()};
    R.ReadChildren([&] {
        if (R.QualifiedName() == u"tablePart")
            InRelatedPart(R, R.GetAttrRelId(u"id"), L.Namespaces().MainNamespace(), [&] {
                // Remembered while the table's part is current, since the query table is looked up
                // by the name of the part it belongs to.
                const std::u16string partName = R.CurrentPartName();
                ForEachRootElement(R, [&] {
                    if (R.QualifiedName() != u"table") {
                        R.SkipElement();
                        return;
                    }
                    std::unique_ptr<TXlsxTable> table = TXlsxTablePart::Read(R, context);
                    TXlsxTablePart::ReadQueryTable(R, partName, *table);
                    // Ties the table to its sheet by the sheet's identity, before the table is
                    // handed over to the sheet. From then on only the reference that Add returns
                    // may be used.
                    table->SheetIdentity = S.Guid;
                    // Names the file gives stay; the cache only makes a repeated display name unique.
                    const std::u16string name = table->Name, displayName = table->DisplayName;
                    TXlsxTable &added = S.Xlsx.Tables.Add(std::move(table));
                    G.Xlsx.TableCache.AddTable(added, [](const std::u16string &) { return false; });
                    // If the display name came through unchanged, the name from the file is put
                    // back over whatever the cache set. If the cache had to change the display
                    // name, the name stays as the cache left it.
                    if (added.DisplayName == displayName)
                        added.Name = name;
                });
            });
        // Needed for a tablePart as well: reading the related part leaves the reader on the
        // element that referred to it.
        R.SkipElement();
    });
}

} // namespace sheet
