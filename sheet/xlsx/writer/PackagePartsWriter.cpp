/*
 * Writes the package parts that belong to the workbook as a whole or hang beside a sheet:
 * pictures, external links, kept XML, the VBA project, document properties, and pivot, query and
 * single-cell tables. Most methods follow one order: create the part in the shared writer, add the
 * relationship that leads to it, then write the content. The relationship starts from the workbook
 * part, the package root or the sheet part named by the caller. The writer holds the current part,
 * so the content of one part has to be finished before the next is created. Numbers for names and
 * relationships come from list positions or from counters the caller passes in.
 */
#include "sheet/xlsx/writer/PackagePartsWriter.h"

#include "sheet/formula/workbook/ExcelFile.h"
#include "sheet/model/core/FormatSettings.h"
#include "sheet/model/core/FormulaSymbols.h"
#include "sheet/model/formats/records/XmlMaps.h"
#include "sheet/storage/package/PartNames.h"
#include "sheet/workbook/cells/ExternalSheetData.h"
#include "sheet/workbook/document/Workbook.h"
#include "sheet/workbook/drawing/XlsxDrawingWriter.h"
#include "sheet/workbook/escher/BlipStore.h"
#include "sheet/workbook/pivot/XlsxPivot.h"
#include "sheet/workbook/records/DocumentProperties.h"
#include "sheet/workbook/shapes/DrawingGroup.h"
#include "sheet/workbook/tables/TableSingleCells.h"

namespace sheet {

namespace {

// Source of the workbook-level relationships, and the base against which media names and the VBA
// project's target are resolved.
constexpr char16_t WorkbookPart[] = u"/xl/workbook.xml";
// Reaches app.xml through AppVersionText, which turns it into "07.0006"; the third piece is
// dropped.
constexpr char16_t PackVersion[] = u"7.6.4";
// Splits the link target of a DDE or OLE book in two: service and topic for DDE, program id and
// target for OLE.
constexpr char16_t LinkSeparator = u'\x0003';

// Option bits of an external name.
constexpr int NameAdvise = 0x0002, NamePreferPicture = 0x0004, NameOle = 0x0008, NameOleLink = 0x0010,
              NameIcon = 0x8000;

// Built from the transitional URI directly, not from the writer's namespace table, so it does not
// change with that table.
std::u16string CorePropertiesNs() {
    return TransitionalUri(u"package/2006/metadata/core-properties");
}

// Writes the attribute only when the bit is set; a cleared bit leaves it out instead of writing
// false.
void WriteFlag(TOpenXmlWriter &w, const std::u16string &name, int options, int bit) {
    if (options & bit)
        w.WriteAttrBool(name, true);
}

// Only the first separator counts. Text without one is returned whole, so a link with a single
// piece becomes the service or program id.
std::u16string BeforeSeparator(const std::u16string &text) {
    const std::size_t at = text.find(LinkSeparator);
    return at == std::u16string::npos ? text : text.substr(0, at);
}

// Counterpart of BeforeSeparator: without a separator the result is empty, and any further
// separators stay in the returned text.
std::u16string AfterSeparator(const std::u16string &text) {
    const std::size_t at = text.find(LinkSeparator);
    return at == std::u16string::npos ? std::u16string() : text.substr(at + 1);
}

// The cached value of an external cell: its type attribute and the text of "v".
bool ExternalCellText(const TCellValue &value, std::u16string &type, std::u16string &text) {
    // Numbers and dates leave type as the caller passed it, so the caller has to hand in an empty
    // string for each cell. False means the value has no written form here and the cell is to be
    // skipped.
    switch (value.Kind) {
    case cvNumber:
    case cvDateTime:
        // Round-trip text is used so that the cached number reads back as the same double; a date
        // is written as its plain number.
        text = FloatToTextRoundTrip(0, value.AsNumber());
        return true;
    case cvString:
        type = u"str";
        text = value.AsText();
        return true;
    case cvBoolean:
        type = u"b";
        text = value.AsNumber() != 0 ? u"1" : u"0";
        return true;
    case cvError:
        type = u"e";
        // The error code is held in the numeric field and converted to its text, such as "#REF!".
        text = FormulaErrorToText(static_cast<int>(value.Number));
        return true;
    default:
        return false;
    }
}

} // namespace

TXlsxPackagePartsWriter::TXlsxPackagePartsWriter(TOpenXmlWriter &writer, TWorkbook &workbook, TExcelFile &file,
                                                 TUtcClock clock)
    : FWriter(writer), FWorkbook(workbook), FFile(file), FClock(std::move(clock)) {}

// The function-local static lives until the program ends, so callers may keep the reference.
const std::u16string &TXlsxPackagePartsWriter::ProductName() {
    static const std::u16string name = u"Korvane Sheet";
    return name;
}

// Brings a dotted version into the XX.YYYY form of the AppVersion property. "7.6.4" gives
// "07.0006"; a text with fewer than two pieces, the empty one included, gives "00.0000".
std::u16string TXlsxPackagePartsWriter::AppVersionText(const std::u16string &version) {
    std::vector<std::u16string> parts;
    std::size_t start = 0;
    // Each pass takes the piece before the next dot. The piece after the last dot is added below
    // the loop, so there is always at least one.
    for (std::size_t at; (at = version.find(u'.', start)) != std::u16string::npos; start = at + 1)
        parts.push_back(version.substr(start, at - start));
    parts.push_back(version.substr(start));
    if (parts.size() < 2)
        return u"00.0000";
    // Fills with zeros on the left, then cuts on the right: with width 4, "6" becomes "0006" and
    // "12345" becomes "1234".
    auto pad = [](std::u16string text, std::size_t width) {
        if (text.size() < width)
            text.insert(0, width - text.size(), u'0');
        return text.substr(0, width);
    };
    return pad(parts[0], 2) + u"." + pad(parts[1], 4);
}

std::u16string TXlsxPackagePartsWriter::ExternalBookTarget(const std::u16string &path) {
    // A UNC path or a colon in second place (a drive letter) marks an absolute path. The length
    // test guards the access to path[1].
    const bool fileUrl = path.starts_with(u"\\\\") || (path.size() > 1 && path[1] == u':');
    std::u16string out = fileUrl ? u"file:///" : u"";
    static constexpr char16_t Hex[] = u"0123456789abcdef";
    for (char16_t c : path) {
        switch (c) {
        case u' ':
        case u'#':
        case u'%':
        case u'^':
        case u'`':
        case u'{':
        case u'}':
            // The characters listed are all ASCII, so two hex digits are enough: a space (0x20)
            // becomes "%20" and "{" (0x7B) becomes "%7b".
            out += u'%';
            out += Hex[(c >> 4) & 0xF];
            out += Hex[c & 0xF];
            break;
        case u'\\':
            out += fileUrl ? u'\\' : u'/';
            break;
        default:
            out += c;
        }
    }
    return out;
}

// The one test of whether a book gets a part. The count and the writing loop both use it, so a
// change here keeps them in step.
bool TXlsxPackagePartsWriter::IsWrittenExternalLink(const TSupBookRecord &book) {
    return !book.IsLocal() && (book.HasLink() || !book.BookFileName().empty());
}

// Counts the parts that WriteExternalLinkParts creates. It is not the highest number in use: names
// and relationships follow the position in the book list, and skipped books leave gaps.
int TXlsxPackagePartsWriter::WrittenExternalLinkCount() const {
    const TSupBookRecordList &books = FWorkbook.Globals().References.SupBooks();
    int count = 0;
    for (int i = 0; i < books.Count(); ++i)
        count += IsWrittenExternalLink(*books[i]) ? 1 : 0;
    return count;
}

// Writes the pictures of the sheet drawings and then those of the header drawings into one
// numbered series. With 3 entries in the first group, the header pictures start at image number 4.
void TXlsxPackagePartsWriter::WriteMediaParts() {
    TWorkbookGlobals &globals = FWorkbook.Globals();
    int base = 0;
    for (TDrawingGroup *group : {globals.SheetDrawingGroup(false), globals.HeaderDrawingGroup(false)}) {
        TEscherBStoreRecord *store = group ? group->BStore() : nullptr;
        // A group that is absent or has no store takes no numbers, so base stays as it is.
        if (!store)
            continue;
        // Pictures added since the load have no number yet; the drawings name them by position.
        group->NumberBlips();
        for (int i = 0; i < store->BlipCount(); ++i) {
            auto *entry = dynamic_cast<TEscherBSERecord *>(store->Children.ItemAt(i));
            // An entry that nothing refers to is not written but still uses up its number, because
            // the drawings find pictures by position.
            if (!entry || entry->BlipReferenceCount() == 0)
                continue;
            TMemoryStream bytes;
            int imageType = 0;
            // Must come before the content type is worked out: imageType is set by this call, and
            // the part's file name depends on it too.
            entry->SavePicture(&bytes, imageType);
            const std::u16string contentType = ImageContentType(imageType);
            const std::u16string name =
                ResolvePartName(WorkbookPart, u"media/" + ImageFileName(contentType, base + i + 1));
            FWriter.WritePartBytes(name, contentType, bytes.Data());
        }
        // Advances by the whole store, skipped entries included, to match the positions used
        // above.
        base += store->BlipCount();
    }
}

void TXlsxPackagePartsWriter::WriteChartParts(TXlsxDrawingWriter &drawing, IXlsxChartPartWriter &charts) {
    drawing.WriteChartParts(charts);
}

void TXlsxPackagePartsWriter::WriteWebExtensionParts(TXlsxDrawingWriter &drawing) {
    drawing.WriteWebExtensionParts();
}

// Passes on the position in the full book list, not a running count: when the second of three
// books is skipped, the parts are externalLink1 and externalLink3.
void TXlsxPackagePartsWriter::WriteExternalLinkParts(int sheetCount) {
    TReferences &references = FWorkbook.Globals().References;
    const int count = references.SupBooks().Count();
    for (int i = 0; i < count; ++i)
        if (IsWrittenExternalLink(references.SupBook(i)))
            WriteExternalLink(references.SupBook(i), i, sheetCount);
}

// Writes one of three forms. A book with a link target becomes a ddeLink or an oleLink, provided
// it has names; one without a link target becomes an externalBook with sheet names, defined names
// and cached cells.
void TXlsxPackagePartsWriter::WriteExternalLink(TSupBookRecord &book, int index, int sheetCount) {
    TOpenXmlWriter &w = FWriter;
    const TOpenXmlNamespaces &ns = w.Namespaces();
    w.CreateXmlPart(u"/xl/externalLinks/externalLink" + IntToString(index + 1) + u".xml",
                    u"application/vnd.openxmlformats-officedocument.spreadsheetml.externalLink+xml");
    // With 3 sheets, the book at position 0 gets relationship number 7 and the one at position 2
    // gets 9. Whatever refers to these links from the workbook part has to use the same sum.
    w.AddRelationship(WorkbookPart, ns.Uri(TOfficeNamespace::ExternalLinkRel), sheetCount + 4 + index);
    w.WriteStartRoot(u"externalLink", false);
    const TExternNameRecordList &names = book.ExternNames;
    if (const std::u16string link = book.LinkTarget(); !link.empty()) {
        if (names.Count() > 0) {
            // The options of the first name decide for the whole book: with the OLE link bit clear
            // it is treated as DDE. The count test above makes names[0] valid.
            const bool dde = !(names[0]->Options() & NameOleLink);
            if (dde) {
                w.OpenElementEx(u"ddeLink", false);
                w.WriteAttrText(u"ddeService", BeforeSeparator(link));
                w.WriteAttrText(u"ddeTopic", AfterSeparator(link));
                w.OpenElementEx(u"ddeItems", false);
                for (int i = 0; i < names.Count(); ++i) {
                    w.OpenElementEx(u"ddeItem", false);
                    w.WriteAttrText(u"name", names[i]->Name());
                    WriteFlag(w, u"advise", names[i]->Options(), NameAdvise);
                    WriteFlag(w, u"preferPic", names[i]->Options(), NamePreferPicture);
                    WriteFlag(w, u"ole", names[i]->Options(), NameOle);
                    w.CloseElement();
                }
            } else {
                w.OpenElementEx(u"oleLink", false);
                // The relationship starts from the part just created, and its id has to equal the
                // r:id attribute written next.
                w.AddRelationshipFromCurrent(AfterSeparator(link), 1, u"rId1", ns.Uri(TOfficeNamespace::OleObjectRel));
                w.WriteAttrQualified(u"r", ns.RelationshipsNamespace(), u"rId1", u"id");
                w.WriteAttrText(u"progId", BeforeSeparator(link));
                w.OpenElementEx(u"oleItems", false);
                for (int i = 0; i < names.Count(); ++i) {
                    w.OpenElementEx(u"oleItem", false);
                    w.WriteAttrText(u"name", names[i]->Name());
                    WriteFlag(w, u"advise", names[i]->Options(), NameAdvise);
                    WriteFlag(w, u"preferPic", names[i]->Options(), NamePreferPicture);
                    WriteFlag(w, u"icon", names[i]->Options(), NameIcon);
                    w.CloseElement();
                }
            }
            // Both branches leave two elements open, the item list and the link around it, and
            // these two calls close them.
            w.CloseElement();
            w.CloseElement();
        }
    } else {
        const std::u16string path = book.BookFileName();
        w.OpenElementEx(u"externalBook", false);
        // A book whose path is lost is stored as the error text. It goes out unescaped under the
        // "path missing" relationship type, since ExternalBookTarget would turn its "#" into
        // "%23".
        if (path == FormulaErrorToText(ErrRef))
            w.AddRelationshipFromCurrent(path, 1, u"rId1",
                                         OfficeUri(u"2006/relationships/xlExternalLinkPath/xlPathMissing"));
        else
            w.AddRelationshipFromCurrent(ExternalBookTarget(path), 1, u"rId1",
                                         ns.Uri(TOfficeNamespace::ExternalLinkPathRel));
        w.WriteAttrQualified(u"r", ns.RelationshipsNamespace(), u"rId1", u"id");
        // Add-in books get no sheet list, though their names are still written below.
        if (!book.IsAddIn()) {
            // The book is not a local one, as IsWrittenExternalLink has checked, so an empty list
            // of local sheets is enough for the name lookup.
            const TLocalSheets none;
            w.OpenElementEx(u"sheetNames", true);
            // A sheet's place in this list is the number that the sheetId attributes below refer
            // to, counted from 0, so no sheet may be left out or moved.
            for (int i = 0; i < book.SheetNameCount(); ++i) {
                w.OpenElementEx(u"sheetName", false);
                w.WriteAttrTextOrEmpty(u"val", book.SheetName(i, none), false);
                w.CloseElement();
            }
            w.CloseElement();
        }
        w.OpenElementEx(u"definedNames", true);
        for (int i = 0; i < names.Count(); ++i) {
            w.OpenElementEx(u"definedName", false);
            w.WriteAttrText(u"name", names[i]->Name());
            if (!names[i]->RefersTo.empty())
                w.WriteAttrText(u"refersTo", u"=" + names[i]->RefersTo);
            // SheetIndex is 1-based and 0 stands for a name of the whole book: index 1 is written
            // as sheetId 0, and index 0 writes no attribute.
            if (names[i]->SheetIndex() > 0)
                w.WriteAttrInt(u"sheetId", names[i]->SheetIndex() - 1);
            w.CloseElement();
        }
        w.CloseElement();
        // The schema wants sheetNames, definedNames and sheetDataSet in this order.
        WriteExternalSheetData(book);
        w.CloseElement();
    }
    // Stored extension content goes in last, just before the root closes, for all three forms.
    w.WriteFutureStorage(book.FutureStorage());
    w.WriteEndRoot();
}

// Writes the cached cell values of an external book, grouped into rows. A book without cached data
// gets no sheetDataSet at all.
void TXlsxPackagePartsWriter::WriteExternalSheetData(const TSupBookRecord &book) {
    const TSheetVozoFeeder *sheets = SupBookSheetDataSet(book);
    if (!sheets)
        return;
    TOpenXmlWriter &w = FWriter;
    w.OpenElementEx(u"sheetDataSet", true);
    for (int i = 0; i < sheets->Count(); ++i) {
        const TExternalSheetData *data = sheets->SheetAt(i);
        // Sheets without cells are passed over, but i keeps counting, so sheetId still matches the
        // place in sheetNames.
        if (!data || data->Count() == 0)
            continue;
        w.OpenElementEx(u"sheetData", false);
        w.WriteAttrInt(u"sheetId", i);
        // Row whose element is open, 0-based; -1 means none yet.
        int openRow = -1;
        // Relies on the cells coming grouped by row: a row that came back later would be opened a
        // second time.
        for (const auto &[position, cell] : data->Cells()) {
            std::u16string type, text;
            // Tested before any row is opened, so a row holding only unwritable values leaves no
            // empty row element.
            if (!cell || !ExternalCellText(cell->CellValue(), type, text))
                continue;
            if (position.first != openRow) {
                if (openRow >= 0)
                    w.CloseElement();
                openRow = position.first;
                w.OpenElementEx(u"row", false);
                w.WriteAttrInt(u"r", openRow + 1);
            }
            w.OpenElementEx(u"cell", false);
            // Positions are 0-based and references 1-based: position (4, 2) is written as cell C5
            // in row 5.
            w.WriteAttrCellRef(u"r", TCellAddress(position.first + 1, position.second + 1));
            w.WriteAttrText(u"t", type);
            w.WriteElementTextEx(u"v", text, true);
            w.CloseElement();
        }
        // The loop closes a row only when the next one starts, so the last is closed here, if
        // there was one.
        if (openRow >= 0)
            w.CloseElement();
        w.CloseElement();
    }
    w.CloseElement();
}

// Puts back the connections XML kept as text. Empty text creates neither part nor relationship, so
// the workbook is not left pointing at a missing part.
void TXlsxPackagePartsWriter::WriteConnectionsPart(const std::u16string &keptXml, int relationshipNumber) {
    if (keptXml.empty())
        return;
    FWriter.CreateXmlPart(u"/xl/connections.xml",
                          u"application/vnd.openxmlformats-officedocument.spreadsheetml.connections+xml");
    FWriter.AddRelationship(WorkbookPart, FWriter.Namespaces().Uri(TOfficeNamespace::ConnectionsRel),
                            relationshipNumber);
    // The declaration is written here, so the kept text must start at its root element; a second
    // declaration would make the XML ill-formed.
    FWriter.WriteXmlDeclaration(true);
    FWriter.WriteRawXml(keptXml);
}

// Works as WriteConnectionsPart does, with the same demand on the kept text.
void TXlsxPackagePartsWriter::WriteSheetMetadataPart(const std::u16string &keptXml, int relationshipNumber) {
    if (keptXml.empty())
        return;
    FWriter.CreateXmlPart(u"/xl/metadata.xml",
                          u"application/vnd.openxmlformats-officedocument.spreadsheetml.sheetMetadata+xml");
    FWriter.AddRelationship(WorkbookPart, FWriter.Namespaces().Uri(TOfficeNamespace::SheetMetadataRel),
                            relationshipNumber);
    FWriter.WriteXmlDeclaration(true);
    FWriter.WriteRawXml(keptXml);
}

void TXlsxPackagePartsWriter::WriteXmlMapsPart(const TXmlMap *map, int relationshipNumber) {
    if (!map || map->IsEmpty())
        return;
    TOpenXmlWriter &w = FWriter;
    w.CreateXmlPart(u"/xl/xmlMaps.xml", u"application/xml");
    w.AddRelationship(WorkbookPart, w.Namespaces().Uri(TOfficeNamespace::XmlMapsRel), relationshipNumber);
    // The namespace comes from a fixed table rather than the writer's own, so MapInfo has the same
    // one in every save.
    w.OpenElementNs(u"MapInfo", u"", OpenXmlNamespaceTable(false).MainNamespace(), false);
    w.WriteAttrTextOrEmpty(u"SelectionNamespaces", map->GetSelectionNamespaces(), false);
    // The flags of this part are spelled out as words, not written through WriteAttrBool.
    auto word = [](bool value) { return value ? u"true" : u"false"; };
    for (int i = 0; i < map->SchemaCount(); ++i) {
        const TXmlMapSchema &schema = *map->GetSchema(i);
        w.OpenElementEx(u"Schema", false);
        w.WriteAttrText(u"ID", schema.Id);
        w.WriteAttrText(u"SchemaRef", schema.SchemaRef);
        w.WriteAttrText(u"Namespace", schema.Namespace);
        w.WriteAttrText(u"SchemaLanguage", schema.SchemaLanguage);
        // The schema is held as markup and goes in unescaped. It has to follow the attributes,
        // since nothing can be added to the start tag once content has begun.
        if (!schema.Content.empty())
            w.WriteRawXml(schema.Content);
        w.CloseElement();
    }
    // Maps come after the schemas, which they name through SchemaID.
    for (int i = 0; i < map->MapCount(); ++i) {
        const TXmlMapMap &item = *map->GetMap(i);
        w.OpenElementEx(u"Map", false);
        w.WriteAttrInt64(u"ID", item.Id);
        w.WriteAttrText(u"Name", item.Name);
        w.WriteAttrText(u"RootElement", item.RootElement);
        w.WriteAttrText(u"SchemaID", item.SchemaId);
        w.WriteAttrText(u"ShowImportExportValidationErrors", word(item.ShowImportExportValidationErrors));
        w.WriteAttrText(u"AutoFit", word(item.AutoFit));
        w.WriteAttrText(u"Append", word(item.Append));
        w.WriteAttrText(u"PreserveSortAFLayout", word(item.PreserveSortAFLayout));
        w.WriteAttrText(u"PreserveFormat", word(item.PreserveFormat));
        // DataBinding must be set for every map in the list, as it is dereferenced here.
        const TXmlMapDataBinding &binding = *item.DataBinding;
        w.OpenElementEx(u"DataBinding", false);
        w.WriteAttrText(u"DataBindingName", binding.DataBindingName);
        w.WriteAttrText(u"FileBinding", word(binding.FileBinding));
        w.WriteAttrInt64(u"ConnectionID", binding.ConnectionId);
        w.WriteAttrText(u"FileBindingName", binding.FileBindingName);
        w.WriteAttrInt(u"DataBindingLoadMode", binding.LoadMode);
        if (!binding.Content.empty())
            w.WriteRawXml(binding.Content);
        w.CloseElement();
        w.CloseElement();
    }
    w.CloseElement();
}

// Stores the macro project as a binary part, followed by the parts that hang from it. A save to a
// macro-free format leaves all of them out even when project bytes are present.
void TXlsxPackagePartsWriter::WriteVbaProjectPart(
    const TBytes &project, const std::vector<std::unique_ptr<TPartsAndRelationships>> &projectParts,
    bool isMacroEnabled, int relationshipNumber) {
    if (!isMacroEnabled || project.empty())
        return;
    const std::u16string name = u"/xl/vbaProject.bin";
    FWriter.AddPendingPart(name, u"application/vnd.ms-office.vbaProject", project);
    // The target is relative to the workbook part: "/xl/vbaProject.bin" becomes "vbaProject.bin".
    FWriter.AddPartRelationship(WorkbookPart, MakeRelativePath(WorkbookPart, name),
                                FWriter.RelationshipId(relationshipNumber), OfficeUri(u"2006/relationships/vbaProject"),
                                0);
    // Each dependent part keeps its own relationship id and is attached to the project part, not
    // to the workbook.
    for (const auto &part : projectParts)
        if (part)
            FWriter.WritePartTree(part->Relationship.Id, name, *part);
}

// Always writes the part: without stored core properties an empty set stands in, and the two dates
// are still filled.
void TXlsxPackagePartsWriter::WriteCorePropertiesPart(const TFileProps &props) {
    TOpenXmlWriter &w = FWriter;
    static const TCoreFileProps none;
    const TCoreFileProps &core = props.Core ? *props.Core : none;
    w.CreateXmlPart(u"/docProps/core.xml", u"application/vnd.openxmlformats-package.core-properties+xml");
    // An empty source name means the package root. The three property parts use the fixed ids
    // rId2, rId3 and rId4 there, which must stay distinct.
    w.AddRelationshipWithId(u"", TransitionalUri(u"package/2006/relationships/metadata/core-properties"), u"rId2");
    const std::u16string cp = CorePropertiesNs();
    const std::u16string dc = u"http://purl.org/dc/elements/1.1/";
    const std::u16string dcterms = u"http://purl.org/dc/terms/";
    const std::u16string xsi = u"http://www.w3.org/2001/XMLSchema-instance";
    w.WriteStartRootNs(u"coreProperties", u"cp", cp);
    // The prefixes are declared on the root because the elements below use them without declaring
    // them again.
    w.WriteAttrPrefixed(u"xmlns", u"dc", dc, u"");
    w.WriteAttrPrefixed(u"xmlns", u"dcmitype", u"http://purl.org/dc/dcmitype/", u"");
    w.WriteAttrPrefixed(u"xmlns", u"dcterms", dcterms, u"");
    w.WriteAttrPrefixed(u"xmlns", u"xsi", xsi, u"");
    auto text = [&](const std::u16string &prefix, const std::u16string &name, const std::u16string &value) {
        if (!value.empty())
            w.WriteElementTextNs(name, value, u"", prefix, true);
    };
    text(u"dc", u"title", core.Title);
    text(u"dc", u"subject", core.Subject);
    text(u"dc", u"creator", core.Author);
    text(u"cp", u"keywords", core.Keywords);
    text(u"dc", u"description", core.Comments);
    // A name that was set wins even when it is empty, and then no element is written; the author
    // stands in only when none was set.
    text(u"cp", u"lastModifiedBy", core.LastSavedBySet ? core.LastSavedBy : core.Author);
    text(u"cp", u"revision", core.RevisionNumber);
    text(u"cp", u"lastPrinted", core.LastPrinted);
    // Read once, so created and modified are equal when neither has a stored value.
    const std::u16string now = UtcW3cdtfText(FClock());
    // Unlike the texts, a date is never left out: one that is unset or empty becomes the current
    // time. The xsi:type attribute is required on both elements.
    auto date = [&](const std::u16string &name, bool set, const std::u16string &stored) {
        w.OpenElementPrefixed(name, u"dcterms", false);
        w.WriteAttrQualified(u"xsi", xsi, u"dcterms:W3CDTF", u"type");
        w.WriteTextEx(set && !stored.empty() ? stored : now, false);
        w.CloseElement();
    };
    date(u"created", core.CreatedSet, core.Created);
    date(u"modified", core.LastSavedSet, core.LastSaved);
    text(u"cp", u"version", core.DocumentVersion);
    text(u"cp", u"category", core.Category);
    text(u"cp", u"contentStatus", core.ContentStatus);
    w.WriteEndRoot();
}

void TXlsxPackagePartsWriter::WriteExtendedPropertiesPart(const TFileProps &props) {
    TOpenXmlWriter &w = FWriter;
    const TOpenXmlNamespaces &ns = w.Namespaces();
    w.CreateXmlPart(u"/docProps/app.xml", u"application/vnd.openxmlformats-officedocument.extended-properties+xml");
    w.AddRelationshipWithId(u"", ns.Uri(TOfficeNamespace::ExtendedPropertiesRel), u"rId3");
    w.WriteStartRootNs(u"Properties", u"", ns.Uri(TOfficeNamespace::ExtendedProperties));
    const std::u16string vt = ns.Uri(TOfficeNamespace::VariantTypes);
    w.WriteAttrPrefixed(u"xmlns", u"vt", vt, u"");
    const TCoreFileProps *core = props.Core.get();
    w.WriteElementTextEx(u"Application",
                         core && core->ApplicationNameSet && !core->ApplicationName.empty() ? core->ApplicationName
                                                                                            : ProductName(),
                         true);
    w.WriteElementInt(u"DocSecurity", FFile.Protection().ProtectionFlags());
    TWorkbook &book = FWorkbook;
    // One list feeds both the count and the titles, so the two agree. Sheets that are not
    // worksheets are in neither.
    std::vector<std::u16string> worksheets;
    for (int i = 0; i < book.Sheets().Count(); ++i)
        if (book.IsWorksheet(i))
            worksheets.push_back(book.Globals().SheetName(i));
    w.OpenElementEx(u"HeadingPairs", false);
    w.OpenElementPrefixed(u"vector", u"vt", false);
    // The vector holds one pair, a heading and its count, hence size 2. Three worksheets give
    // "Worksheets" and 3 here, and three names under TitlesOfParts.
    w.WriteAttrText(u"size", u"2");
    w.WriteAttrText(u"baseType", u"variant");
    w.OpenElementPrefixed(u"variant", u"vt", false);
    w.WriteElementTextNs(u"lpstr", u"Worksheets", u"", u"vt", true);
    w.CloseElement();
    w.OpenElementPrefixed(u"variant", u"vt", false);
    w.WriteElementTextNs(u"i4", IntToString(static_cast<int>(worksheets.size())), u"", u"vt", false);
    w.CloseElement();
    w.CloseElement();
    w.CloseElement();
    w.OpenElementEx(u"TitlesOfParts", false);
    w.OpenElementPrefixed(u"vector", u"vt", false);
    w.WriteAttrInt(u"size", static_cast<int>(worksheets.size()));
    w.WriteAttrText(u"baseType", u"lpstr");
    for (const std::u16string &name : worksheets)
        w.WriteElementTextNs(u"lpstr", name, u"", u"vt", true);
    w.CloseElement();
    w.CloseElement();
    if (const TExtendedFileProps *extended = props.Extended.get()) {
        auto text = [&](const std::u16string &name, const std::u16string &value) {
            if (!value.empty())
                w.WriteElementText(name, value);
        };
        text(u"Manager", extended->Manager);
        text(u"Company", extended->Company);
        text(u"Template", extended->Template);
    }
    w.WriteElementTextEx(u"AppVersion", AppVersionText(PackVersion), false);
    w.WriteEndRoot();
}

void TXlsxPackagePartsWriter::WriteCustomPropertiesPart(const TFileProps &props) {
    if (!props.Custom || !props.Custom->HasProperties())
        return;
    TOpenXmlWriter &w = FWriter;
    const TOpenXmlNamespaces &ns = w.Namespaces();
    w.CreateXmlPart(u"/docProps/custom.xml", u"application/vnd.openxmlformats-officedocument.custom-properties+xml");
    w.AddRelationshipWithId(u"", ns.Uri(TOfficeNamespace::CustomPropertiesRel), u"rId4");
    w.WriteStartRootNs(u"Properties", u"", ns.Uri(TOfficeNamespace::CustomProperties));
    w.WriteAttrPrefixed(u"xmlns", u"vt", ns.Uri(TOfficeNamespace::VariantTypes), u"");
    // Property ids 0 and 1 are reserved; custom properties are numbered from 2.
    int next = 2;
    for (const TDocumentCustomProperty &property : props.Custom->SortedProperties()) {
        w.OpenElementEx(u"property", false);
        w.WriteAttrText(u"fmtid", property.FormatId.empty() ? TCustomFileProps::UserDefinedFmtId : property.FormatId);
        // A stored id of 2 or more is kept, a lower one is replaced by next, and next then moves
        // past the larger of the two. Stored ids 2, 7, 0 in that order give 2, 7, 8.
        w.WriteAttrInt(u"pid", property.PropertyId >= 2 ? property.PropertyId : next);
        next = std::max(next, property.PropertyId) + 1;
        w.WriteAttrText(u"name", property.Name);
        w.WriteAttrText(u"linkTarget", property.LinkTarget);
        std::u16string type;
        switch (property.ValueType) {
        case dptNumber:
            type = u"r8";
            break;
        case dptInteger:
            type = u"i4";
            break;
        case dptDateTime:
            type = u"filetime";
            break;
        case dptBoolean:
            type = u"bool";
            break;
        default:
            // Kinds without a case of their own keep the type name they were stored with; plain
            // text is the fallback.
            type = property.ValueTypeName.empty() ? u"lpwstr" : property.ValueTypeName;
        }
        w.WriteElementTextNs(type, property.Value, u"", u"vt", true);
        w.CloseElement();
    }
    w.WriteEndRoot();
}

// Creates one part per pivot table, linked from the sheet and linked on to its cache. The cache
// must already have its part name, since the second relationship points to it.
void TXlsxPackagePartsWriter::WritePivotTableParts(const TXlsxPivotTableList &pivots,
                                                   const std::u16string &sheetPartName,
                                                   TSheetPartCounters &fileCounters, int &counter) {
    TOpenXmlWriter &w = FWriter;
    const TOpenXmlNamespaces &ns = w.Namespaces();
    for (int i = 0; i < pivots.Count(); ++i) {
        const TXlsxPivotTable &pivot = pivots.Items(i);
        // Skipped before the counters move, so a table without a cache leaves no gap in either
        // series.
        if (!pivot.Cache)
            continue;
        // counter numbers the sheet's relationships, while fileCounters numbers part names and has
        // to carry on from sheet to sheet to keep them unique. After two pivot parts on earlier
        // sheets and with counter at 1, this table is pivotTable3.xml under relationship 2.
        ++counter;
        ++fileCounters.PivotTables;
        const std::u16string name = u"/xl/pivotTables/pivotTable" + IntToString(fileCounters.PivotTables) + u".xml";
        w.CreateXmlPart(name, u"application/vnd.openxmlformats-officedocument.spreadsheetml.pivotTable+xml");
        w.AddRelationship(sheetPartName, ns.Uri(TOfficeNamespace::PivotTableRel), counter);
        w.AddPartRelationship(name, MakeRelativePath(name, pivot.Cache->PartName), u"rId1",
                              ns.Uri(TOfficeNamespace::PivotCacheDefinitionRel), 0);
        pivot.WriteDefinition(w, u"pivotTableDefinition", false);
    }
}

// Writes each kept query table text as a part of its own, with the two counters used as for pivot
// tables.
void TXlsxPackagePartsWriter::WriteQueryTableParts(const std::vector<std::u16string> &queryTables,
                                                   TSheetPartCounters &fileCounters, int &counter,
                                                   const std::u16string &sheetPartName) {
    for (const std::u16string &xml : queryTables) {
        ++counter;
        ++fileCounters.QueryTables;
        FWriter.CreateXmlPart(u"/xl/queryTables/queryTable" + IntToString(fileCounters.QueryTables) + u".xml",
                              u"application/vnd.openxmlformats-officedocument.spreadsheetml.queryTable+xml");
        FWriter.AddRelationship(sheetPartName, FWriter.Namespaces().Uri(TOfficeNamespace::QueryTableRel), counter);
        FWriter.WriteXmlDeclaration(true);
        FWriter.WriteRawXml(xml);
    }
}

// All single-cell tables of a sheet share one part, so each counter moves by one at most, and not
// at all for an empty list.
void TXlsxPackagePartsWriter::WriteSingleCellTablePart(const TTableSingleCellList &cells,
                                                       const std::u16string &sheetPartName,
                                                       TSheetPartCounters &fileCounters, int &counter) {
    if (cells.Count() == 0)
        return;
    ++counter;
    ++fileCounters.SingleCellTables;
    FWriter.CreateXmlPart(u"/xl/tables/tableSingleCells" + IntToString(fileCounters.SingleCellTables) + u".xml",
                          TableSingleCellsContentType);
    FWriter.AddRelationship(sheetPartName, FWriter.Namespaces().Uri(TOfficeNamespace::TableSingleCellsRel), counter);
    // The list writes its own XML into the part created above, so that part must still be the
    // writer's current one.
    cells.Write(FWriter);
}

} // namespace sheet
