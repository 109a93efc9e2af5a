/*
 * Fills the workbook model from the package parts around the sheets: document properties, custom
 * XML and custom data, ribbon, task panes, the VBA project, external links, and the package parts
 * no other reader claims. The methods share one reader with a single current part, so a typical
 * method selects a part, walks its elements through nested callbacks and stores what it finds in
 * the properties, list or globals it was given. A callback must consume the element it stands on,
 * by reading its text, XML or children or by skipping it, and attributes are read before that.
 * ReadExternalLink drives the three helpers at the end, which go on from the element it has
 * reached and select no part themselves.
 */
#include "sheet/xlsx/loader/XlsxPackagePartsLoader.h"

#include <algorithm>

#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/core/FormatSettings.h"
#include "sheet/model/core/FormulaSymbols.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/model/values/CellAddress.h"
#include "sheet/model/values/NumberText.h"
#include "sheet/formula/tokens/Wildcards.h"
#include "sheet/workbook/cells/CellValueRecords.h"
#include "sheet/workbook/cells/ExternalSheetData.h"
#include "sheet/workbook/records/DocumentProperties.h"
#include "sheet/workbook/sheetdata/BlankRecord.h"
#include "sheet/workbook/sheetdata/ExternalCachedCells.h"
#include "sheet/workbook/sheetdata/RkNumber.h"
#include "sheet/workbook/document/WorkbookGlobals.h"
#include "sheet/model/core/XlsAdapterErrors.h"
#include "sheet/storage/package/OpenXmlReader.h"

namespace sheet {

namespace {

// Two steps of one chain: this type leads from the workbook to an item, and CustomDataRel leads
// from that item to its binary data.
const std::u16string CustomDataPropsRel = OfficeUri(u"2007/relationships/customDataProps");
const std::u16string CustomDataRel = OfficeUri(u"2007/relationships/customData");
const std::u16string RibbonRel = OfficeUri(u"2006/relationships/ui/userCustomization");
const std::u16string TaskPanesRel = OfficeUri(u"2011/relationships/webextensiontaskpanes");
const std::u16string VbaProjectRel = OfficeUri(u"2006/relationships/vbaProject");
const std::u16string CorePropertiesRel = TransitionalUri(u"package/2006/relationships/metadata/core-properties");
const std::u16string CorePropertiesNs = TransitionalUri(u"package/2006/metadata/core-properties");
const std::u16string DublinCoreNs = u"http://purl.org/dc/elements/1.1/";
const std::u16string DublinCoreTermsNs = u"http://purl.org/dc/terms/";
// Custom property values may come in the transitional or the strict namespace, and CustomValueKind
// takes both.
const std::u16string VariantTypesNs = TransitionalUri(u"officeDocument/2006/docPropsVTypes");
const std::u16string StrictVariantTypesNs = StrictUri(u"officeDocument/docPropsVTypes");

// Judges the element the reader stands on, so it must be called before the element's text is read.
// The namespace is tested first: an r8 from a foreign namespace is dptOther, not a number. An
// element such as lpstr also ends as dptOther, and the caller then keeps its local name.
int CustomValueKind(const TOpenXmlReader &reader) {
    const std::u16string ns = reader.NamespaceUri();
    if (ns != VariantTypesNs && ns != StrictVariantTypesNs)
        return dptOther;
    const std::u16string local = reader.LocalName();
    if (local == u"lpwstr")
        return dptText;
    if (local == u"r8")
        return dptNumber;
    if (local == u"i4")
        return dptInteger;
    if (local == u"bool")
        return dptBoolean;
    if (local == u"filetime")
        return dptDateTime;
    return dptOther;
}

// The path of a link target as the model keeps it: no "file:///" and every %XX decoded.
std::u16string LinkPath(std::u16string target) {
    constexpr std::u16string_view FilePrefix = u"file:///";
    if (target.size() >= FilePrefix.size() && StrToLowerInvariant(target.substr(0, FilePrefix.size())) == FilePrefix)
        target.erase(0, FilePrefix.size());
    std::u16string path;
    path.reserve(target.size());
    for (std::size_t i = 0; i < target.size(); ++i) {
        // Two characters must follow the percent sign. One nearer to the end, or one not followed
        // by two hex digits, is copied as it stands.
        if (target[i] == u'%' && i + 2 < target.size()) {
            const int high = HexDigitValue(target[i + 1]), low = HexDigitValue(target[i + 2]);
            if (high >= 0 && low >= 0) {
                // For %20 this is 2 * 16 + 0 = 32, a space.
                path.push_back(static_cast<char16_t>(high * 16 + low));
                // Together with the loop's own step this passes the whole escape. The decoded
                // character is not looked at again, so %2541 becomes %41 and not A.
                i += 2;
                continue;
            }
        }
        path.push_back(target[i]);
    }
    return path;
}

// The file writes numbers in invariant form whatever the user's locale, hence the fixed settings.
// Text that is no number, after trimming, makes the file invalid instead of counting as zero.
double InvariantNumber(const std::u16string &text) {
    double value;
    if (!TryTextToFloat(StrTrim(text), value, InvariantFormatSettings().Settings()))
        RaiseInvalidFile(u"cached value " + text + u" of an external link");
    return value;
}

// A cached value from the text of v and the cell's t; none for the types not cached. The cached
// sheet owns its cells, so a blank is a record of its own.
std::unique_ptr<TCellRecord> CachedValueRecord(const std::u16string &text, const std::u16string &type,
                                               bool dates1904) {
    // Tested before the types, so an empty v never reaches the number parser, which would reject
    // the file; even an empty str becomes a blank. An empty inlineStr falls through to the null at
    // the end.
    if (text.empty() && type != u"inlineStr")
        return std::make_unique<TBlankRecord>();
    if (type.empty() || type == u"n")
        return CachedNumberCell(InvariantNumber(text));
    if (type == u"str")
        return CachedTextCell(text);
    if (type == u"b")
        return TBoolErrRecord::FromBoolean(ParseBooleanWord(text));
    // The text of a date becomes a serial number, and the serial for one day differs between the
    // 1900 and 1904 date systems.
    if (type == u"d")
        return CachedNumberCell(TextToSerial(text, dates1904));
    if (type == u"e")
        return TBoolErrRecord::FromError(TextToFormulaError(text, false));
    // For a type with no case above, such as s, the caller adds no cell at all.
    return nullptr;
}

} // namespace

TXlsxPackagePartsLoader::TXlsxPackagePartsLoader(TOpenXmlReader &reader) : FReader(reader) {}

// Starts from a new Core object, so whatever Core held before is lost. It therefore has to run
// before ReadExtendedProperties, which puts the application name into the same object.
void TXlsxPackagePartsLoader::ReadCoreProperties(TFileProps &props) {
    props.Core = std::make_unique<TCoreFileProps>();
    TCoreFileProps &core = *props.Core;
    FReader.SelectPackageRelatedPart(CorePropertiesRel, CorePropertiesNs);
    FReader.ReadTopLevelElements([&] {
        if (FReader.QualifiedName() != u"coreProperties") {
            FReader.SkipElement();
            return;
        }
        FReader.ReadChildren([&] {
            const std::u16string ns = FReader.NamespaceUri(), local = FReader.LocalName();
            // The place for the element's text; it stays null for an element that is not kept.
            // Where a Set flag is raised beside it, the flag records that the element was present,
            // even if its text is empty.
            std::u16string *field = nullptr;
            if (ns == CorePropertiesNs) {
                if (local == u"category")
                    field = &core.Category;
                else if (local == u"contentStatus")
                    field = &core.ContentStatus;
                else if (local == u"keywords")
                    field = &core.Keywords;
                else if (local == u"lastModifiedBy")
                    field = &core.LastSavedBy, core.LastSavedBySet = true;
                else if (local == u"lastPrinted")
                    field = &core.LastPrinted;
                else if (local == u"revision")
                    field = &core.RevisionNumber;
                else if (local == u"version")
                    field = &core.DocumentVersion;
            } else if (ns == DublinCoreNs) {
                // Here the model's names differ from the file's: creator becomes Author and
                // description becomes Comments.
                if (local == u"creator")
                    field = &core.Author;
                else if (local == u"description")
                    field = &core.Comments;
                else if (local == u"subject")
                    field = &core.Subject;
                else if (local == u"title")
                    field = &core.Title;
            } else if (ns == DublinCoreTermsNs) {
                // The time stamps are stored as the text of the file; nothing is parsed here.
                if (local == u"created")
                    field = &core.Created, core.CreatedSet = true;
                else if (local == u"modified")
                    field = &core.LastSaved, core.LastSavedSet = true;
            }
            if (field)
                *field = FReader.ReadElementText();
            else
                FReader.SkipElement();
        });
    });
}

void TXlsxPackagePartsLoader::ReadExtendedProperties(TFileProps &props) {
    props.Extended = std::make_unique<TExtendedFileProps>();
    // The application name is kept in Core, not in Extended, so Core must exist even when no core
    // properties were read. An existing one is kept with its values.
    if (!props.Core)
        props.Core = std::make_unique<TCoreFileProps>();
    FReader.SelectExtendedPropertiesPart();
    FReader.ReadTopLevelElements([&] {
        if (FReader.QualifiedName() != u"Properties") {
            FReader.SkipElement();
            return;
        }
        FReader.ReadChildren([&] {
            const std::u16string name = FReader.QualifiedName();
            if (name == u"Application") {
                props.Core->ApplicationName = FReader.ReadElementText();
                props.Core->ApplicationNameSet = true;
            } else if (name == u"Company")
                props.Extended->Company = FReader.ReadElementText();
            else if (name == u"Manager")
                props.Extended->Manager = FReader.ReadElementText();
            else if (name == u"Template")
                props.Extended->Template = FReader.ReadElementText();
            else
                FReader.SkipElement();
        });
    });
}

void TXlsxPackagePartsLoader::ReadCustomProperties(TFileProps &props) {
    props.Custom = std::make_unique<TCustomFileProps>();
    FReader.SelectCustomPropertiesPart();
    FReader.ReadTopLevelElements([&] {
        if (FReader.QualifiedName() != u"Properties") {
            FReader.SkipElement();
            return;
        }
        FReader.ReadChildren([&] {
            if (FReader.QualifiedName() != u"property") {
                FReader.SkipElement();
                return;
            }
            // These belong to the property element and are read now, because ReadChildren moves
            // the reader on to the value inside it.
            const std::u16string name = FReader.GetAttrText(u"name"), fmtId = FReader.GetAttrText(u"fmtid");
            const std::u16string linkTarget = FReader.GetAttrText(u"linkTarget");
            const int pid = FReader.GetAttrInt(u"pid", 0);
            // The value is the child element, and its name gives the type. A property without a
            // child adds nothing.
            FReader.ReadChildren([&] {
                const int kind = CustomValueKind(FReader);
                // Kind and type name are fixed before the AddProperty call: reading the text moves
                // the reader off the element, and C++ does not set the order in which arguments
                // are evaluated.
                const std::u16string typeName = kind == dptOther ? FReader.LocalName() : std::u16string();
                props.Custom->AddProperty(name, fmtId, FReader.ReadElementText(), kind, linkTarget, pid, typeName);
            });
        });
    });
}

// Follows two levels of relationships: from the workbook to each item, whose bytes are kept whole,
// and from the item to its properties parts, kept as XML.
void TXlsxPackagePartsLoader::ReadCustomXmlParts(TCustomDataStorageList &list) {
    list.Clear();
    const TOpenXmlNamespaces &ns = FReader.Namespaces();
    // Related parts are looked up from the current part, so the workbook part must be selected
    // before its items are asked for.
    FReader.SelectPart(FReader.WorkbookPart(), ns.MainNamespace());
    for (const std::u16string &itemName : FReader.GetRelatedPartNames(ns.Uri(TOfficeNamespace::CustomXmlRel))) {
        TCustomDataStorage &item =
            list.Add(TCustomDataStorage::CreateLoaded(itemName, FReader.ReadPartBytes(itemName).Bytes));
        // The item becomes the current part so that the next lookup uses its relationships and not
        // the workbook's.
        FReader.SelectPart(itemName, ns.MainNamespace());
        for (const std::u16string &propsName :
             FReader.GetRelatedPartNames(ns.Uri(TOfficeNamespace::CustomXmlPropsRel))) {
            FReader.SelectPart(propsName, ns.Uri(TOfficeNamespace::CustomXmlDataProps));
            // A properties part without a root element adds no entry. Otherwise the root is kept
            // with everything under it.
            if (FReader.ReadNextElement() && !FReader.AtEndOfPart())
                item.Props.push_back(TCustomDataStorageProp::CreateXml(propsName, FReader.ReadElementXml()));
            // Reading the properties made their part current; this returns to the item, as the
            // line after the inner loop returns to the workbook.
            FReader.SelectPart(itemName, ns.MainNamespace());
        }
        FReader.SelectPart(FReader.WorkbookPart(), ns.MainNamespace());
    }
    // An empty name deselects the workbook part, so the next method does not start out standing on
    // it.
    FReader.SelectPart(std::u16string(), std::u16string());
}

// Same walk as ReadCustomXmlParts, but the second level is binary and is kept with its content
// type.
void TXlsxPackagePartsLoader::ReadCustomDataParts(TCustomDataStorageList &list) {
    list.Clear();
    const std::u16string &main = FReader.Namespaces().MainNamespace();
    FReader.SelectPart(FReader.WorkbookPart(), main);
    for (const std::u16string &itemName : FReader.GetRelatedPartNames(CustomDataPropsRel)) {
        TCustomDataStorage &item =
            list.Add(TCustomDataStorage::CreateLoaded(itemName, FReader.ReadPartBytes(itemName).Bytes));
        FReader.SelectPart(itemName, main);
        for (const std::u16string &dataName : FReader.GetRelatedPartNames(CustomDataRel)) {
            // The data part is read by name without being selected, so the item stays current
            // through the inner loop and needs no reselecting there.
            TPartBytes data = FReader.ReadPartBytes(dataName);
            item.Props.push_back(
                TCustomDataStorageProp::CreateBinary(dataName, std::move(data.ContentType), std::move(data.Bytes)));
        }
        FReader.SelectPart(FReader.WorkbookPart(), main);
    }
    FReader.SelectPart(std::u16string(), std::u16string());
}

void TXlsxPackagePartsLoader::ReadRibbonCustomization(TWorkbookGlobals &globals) {
    // The empty part name stands for the package itself, so the relationship is looked up at the
    // root and not from the workbook. The task panes and the other package parts are found the
    // same way.
    globals.Xlsx.RibbonCustomization = FReader.ReadRelatedPartBytesFrom(RibbonRel, std::u16string());
}

void TXlsxPackagePartsLoader::ReadWebExtensionTaskPanes(TWorkbookGlobals &globals) {
    globals.Xlsx.TaskPanes = FReader.ReadRelatedPartTrees(std::u16string(), TaskPanesRel);
}

void TXlsxPackagePartsLoader::ReadOtherPackageParts(TWorkbookGlobals &globals) {
    const TOpenXmlNamespaces &ns = FReader.Namespaces();
    // Relationship types that must not be taken up as other parts. A type that gets a reader of
    // its own has to be added here, or its parts would be held a second time in OtherPackageParts.
    const std::vector<std::u16string> known{ns.OfficeDocumentRel(),
                                            CorePropertiesRel,
                                            ns.Uri(TOfficeNamespace::ExtendedPropertiesRel),
                                            ns.Uri(TOfficeNamespace::CustomPropertiesRel),
                                            CustomDataPropsRel,
                                            VbaProjectRel,
                                            RibbonRel,
                                            ns.Uri(TOfficeNamespace::ThumbnailRel),
                                            ns.Uri(TOfficeNamespace::CustomXmlRel),
                                            TaskPanesRel};
    globals.Xlsx.OtherPackageParts = FReader.ReadOtherPartTrees(std::u16string(), known);
}

// Keeps the project's bytes and, apart from them, the parts that hang below it, then returns a
// copy of the bytes. An empty result means that no project bytes were found.
TBytes TXlsxPackagePartsLoader::ReadVbaProject(TWorkbookGlobals &globals) {
    globals.Xlsx.VbaProject = FReader.ReadRelatedPartBytes(VbaProjectRel);
    // Cleared first, so that parts from an earlier load do not remain when no tree is found.
    globals.Xlsx.VbaProjectParts.clear();
    // Only the children of the first tree are moved out, since the bytes of its root are already
    // held in VbaProject.
    if (auto trees = FReader.ReadRelatedPartTrees(FReader.WorkbookPart(), VbaProjectRel); !trees.empty() && trees[0])
        globals.Xlsx.VbaProjectParts = std::move(trees[0]->Children);
    // The flag is only ever raised here; without a project it keeps the value it had.
    if (!globals.Xlsx.VbaProject.empty())
        globals.SetHasMacros(true);
    return globals.Xlsx.VbaProject;
}

void TXlsxPackagePartsLoader::ReadExternalLink(TWorkbookGlobals &globals, const std::u16string &partName) {
    FReader.SelectPart(partName, FReader.Namespaces().MainNamespace());
    FReader.ReadTopLevelElements([&] {
        if (FReader.QualifiedName() != u"externalLink") {
            FReader.SkipElement();
            return;
        }
        // Points to the record added last and does not own it. It is null until a link element has
        // been met.
        TSupBookRecord *link = nullptr;
        auto addLink = [&](std::unique_ptr<TSupBookRecord> record) {
            // The address is taken before the move, because the unique_ptr is empty afterwards.
            link = record.get();
            globals.References.AddSupBook(std::move(record));
        };
        // The record is added to the references first and filled afterwards through link. An
        // unknown element after a link is kept with that link as XML; one before any link has no
        // record to belong to and is skipped.
        FReader.ReadChildren([&] {
            const std::u16string name = FReader.QualifiedName();
            if (name == u"externalBook") {
                // The relationship id is resolved against the current part, so the link's own part
                // must still be selected here.
                addLink(TSupBookRecord::CreateExternalBook(
                    LinkPath(FReader.GetRelationshipTarget(FReader.GetAttrRelId(u"id"))), std::u16string()));
                ReadExternalBook(globals, *link);
            } else if (name == u"ddeLink") {
                addLink(TSupBookRecord::CreateLink(FReader.GetAttrText(u"ddeService"), FReader.GetAttrText(u"ddeTopic")));
                ReadLinkItems(*link, true);
            } else if (name == u"oleLink") {
                addLink(TSupBookRecord::CreateLink(FReader.GetAttrText(u"progId"),
                                                   LinkPath(FReader.GetRelationshipTarget(FReader.GetAttrRelId(u"id")))));
                ReadLinkItems(*link, false);
            } else if (link)
                link->KeepFutureRecord(std::make_unique<TFutureStorageRecord>(FReader.ReadElementXml()));
            else
                FReader.SkipElement();
        });
    });
    FReader.SelectPart(std::u16string(), std::u16string());
}

void TXlsxPackagePartsLoader::ReadExternalBook(TWorkbookGlobals &globals, TSupBookRecord &link) {
    FReader.ReadChildren([&] {
        const std::u16string name = FReader.QualifiedName();
        if (name == u"definedNames") {
            FReader.ReadChildren([&] {
                if (FReader.QualifiedName() == u"definedName") {
                    std::u16string refersTo = FReader.GetAttrText(u"refersTo");
                    // The formula is stored without its leading equals sign: =Sheet1!$A$1 becomes
                    // Sheet1!$A$1.
                    if (refersTo.starts_with(u'='))
                        refersTo.erase(0, 1);
                    // The file counts sheets from 0 and the record from 1, with 0 for a name tied
                    // to no sheet. So sheetId 0 gives 1, and a missing sheetId gives -1 + 1 = 0.
                    link.ExternNames.AddRecord(TExternNameRecord::CreateDefinedName(
                        FReader.GetAttrInt(u"sheetId", -1) + 1, FReader.GetAttrText(u"name"), refersTo));
                }
                // Reading attributes does not consume the element, so it is passed here whether or
                // not it was a definedName.
                FReader.SkipElement();
            });
        } else if (name == u"sheetNames") {
            std::vector<std::u16string> names;
            FReader.ReadChildren([&] {
                if (FReader.QualifiedName() == u"sheetName")
                    names.push_back(FReader.GetAttrText(u"val"));
                FReader.SkipElement();
            });
            link.AppendSheetNames(names);
        } else if (name == u"sheetDataSet") {
            FReader.ReadChildren([&] {
                if (FReader.QualifiedName() != u"sheetData") {
                    FReader.SkipElement();
                    return;
                }
                // A missing sheetId is handed on as -1. When no sheet data comes back for the id,
                // the cached rows are skipped and the rest of the book is still read.
                TExternalSheetData *sheet = SupBookSheetData(link, FReader.GetAttrInt(u"sheetId", -1));
                if (!sheet) {
                    FReader.SkipElement();
                    return;
                }
                ReadCachedSheet(*sheet, globals.Date1904);
            });
        } else
            FReader.SkipElement();
    });
}

// Adds the cached cells of one external sheet, with 0-based rows and columns. A cell without a v
// element adds nothing.
void TXlsxPackagePartsLoader::ReadCachedSheet(TExternalSheetData &sheet, bool dates1904) {
    FReader.ReadChildren([&] {
        if (FReader.QualifiedName() != u"row") {
            FReader.SkipElement();
            return;
        }
        // A row without a number has no place: its cells are not kept.
        const int row = FReader.GetAttrInt(u"r", 0) - 1;
        // One before the first column, so that a leading cell without an address lands in column
        // 0.
        int col = -1;
        FReader.ReadChildren([&] {
            if (FReader.QualifiedName() != u"cell") {
                FReader.SkipElement();
                return;
            }
            // Only the column is taken from the address; the row is that of the row element. After
            // C5, which gives 3 - 1 = 2, a cell without an address goes to column 3.
            if (const std::u16string r = FReader.GetAttrText(u"r"); !r.empty())
                col = TCellAddress::CreateFromText(r).Col - 1;
            else
                ++col;
            const std::u16string type = FReader.GetAttrText(u"t");
            FReader.ReadChildren([&] {
                if (FReader.QualifiedName() != u"v") {
                    FReader.SkipElement();
                    return;
                }
                // The text is read before the row is tested, because the element must be consumed
                // even when its value is dropped.
                const std::u16string text = FReader.ReadElementText();
                if (row < 0)
                    return;
                // The sheet takes over the record; a null one, from a type that is not cached,
                // leaves the cell out.
                if (auto value = CachedValueRecord(text, type, dates1904))
                    sheet.AddCell(row, col, std::move(value));
            });
        });
    });
}

// DDE and OLE links have the same list shape, so one walk serves both and dde picks the element
// names and the kind of record.
void TXlsxPackagePartsLoader::ReadLinkItems(TSupBookRecord &link, bool dde) {
    const std::u16string listName = dde ? u"ddeItems" : u"oleItems", itemName = dde ? u"ddeItem" : u"oleItem";
    FReader.ReadChildren([&] {
        if (FReader.QualifiedName() != listName) {
            FReader.SkipElement();
            return;
        }
        FReader.ReadChildren([&] {
            if (FReader.QualifiedName() == itemName) {
                const std::u16string name = FReader.GetAttrText(u"name");
                const bool advise = FReader.GetAttrBool(u"advise", false);
                const bool preferPic = FReader.GetAttrBool(u"preferPic", false);
                // Both kinds share advise and preferPic. The remaining flag depends on the kind:
                // ole for a DDE item, icon for an OLE item.
                link.ExternNames.AddRecord(dde ? TExternNameRecord::CreateDdeItem(name, FReader.GetAttrBool(u"ole", false),
                                                                                  advise, preferPic)
                                               : TExternNameRecord::CreateOleItem(name, FReader.GetAttrBool(u"icon", false),
                                                                                  advise, preferPic));
            }
            // Only the attributes of an item are used; whatever is nested in it is passed over
            // here.
            FReader.SkipElement();
        });
    });
}

} // namespace sheet
