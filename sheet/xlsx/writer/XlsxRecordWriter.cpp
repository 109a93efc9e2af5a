// The save order of the XLSX writer and the workbook-level parts it writes itself: the workbook
// part with its fixed relationship arithmetic, the shared strings and the theme. Styles and sheet
// parts have files of their own beside this one.
#include "sheet/xlsx/writer/XlsxRecordWriter.h"

#include <cmath>
#include <optional>

#include "sheet/biff/ExcelString.h"
#include "sheet/formula/convert/FormulaToText.h"
#include "sheet/formula/names/NamedRange.h"
#include "sheet/formula/workbook/ExcelFile.h"
#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/core/XlsAdapterErrors.h"
#include "sheet/model/formats/numfmt/NumberFormat.h"
#include "sheet/workbook/cells/NameRecord.h"
#include "sheet/workbook/cells/NameRecordList.h"
#include "sheet/workbook/document/Workbook.h"
#include "sheet/workbook/drawing/XlsxDrawingWriter.h"
#include "sheet/workbook/records/DocumentProperties.h"
#include "sheet/workbook/records/SupBookRecord.h"
#include "sheet/workbook/shapes/FontListFonts.h"
#include "sheet/workbook/shapes/NoteList.h"
#include "sheet/workbook/shapes/NoteRecord.h"
#include "sheet/workbook/shapes/ShapeRecords.h"
#include "sheet/workbook/styles/ThemeRecord.h"
#include "sheet/workbook/xlsxstyles/XlsxRichText.h"
#include "sheet/xlsx/writer/ChartPartWriter.h"
#include "sheet/xlsx/writer/ConditionalFormatWriter.h"
#include "sheet/xlsx/writer/XlsxPhonetic.h"

namespace sheet {

namespace {

// An ordinary name spelled as a built-in one ("_xlnm.Print_Area", as LibreOffice's .xls files
// carry beside the built-in name) of a scope that has that built-in name: the package spells both
// alike, and a name twice in a scope makes the file damaged.
bool ShadowsABuiltInName(const TNameRecordList &names, const TNameRecord &name) {
    // A real built-in name is never the shadow; it is the one that gets written.
    if (name.IsBuiltIn())
        return false;
    bool spelledBuiltIn = false;
    const std::u16string code = BuiltInNameCode(name.Text, spelledBuiltIn);
    if (!spelledBuiltIn)
        return false;
    for (int i = 0; i < names.Count(); ++i) {
        const TNameRecord &other = *names.ItemAt(i);
        // A built-in name without a formula does not count, because WriteDefinedNames leaves it
        // out and the ordinary name then has no double. The scope must match too: the same name on
        // another sheet is no clash.
        if (other.IsBuiltIn() && other.Sheet == name.Sheet && other.Text == code && other.HasFormula())
            return true;
    }
    return false;
}

std::u16string WorkbookContentType(bool macroEnabled, bool isTemplate) {
    if (macroEnabled)
        return isTemplate ? u"application/vnd.ms-excel.template.macroEnabled.main+xml"
                          : u"application/vnd.ms-excel.sheet.macroEnabled.main+xml";
    return isTemplate ? u"application/vnd.openxmlformats-officedocument.spreadsheetml.template.main+xml"
                      : u"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml";
}

// A record too short for the word reads as 0, so the word at offset 16 needs 18 bytes of data.
// Where 0 would be taken for a real value, the caller has to test the length itself.
int Window1Word(const TxBaseRecord &record, std::size_t offset) {
    return record.DataLength() >= static_cast<int>(offset + 2) ? record.UInt16At(offset) : 0;
}

// A note whose shape a damaged drawing left without its properties: an .xlsx file finds a note's
// cell and box in them, so the note would not read back. The cell, 0-based; none when every note
// has its shape.
std::optional<TCellAddress> NoteWithoutShape(const TSheet &sheet) {
    std::optional<TCellAddress> first;
    sheet.Notes().ForEachNote([&](int row, int column, const TNoteRecord &note) {
        const TEscherSpContainerRecord *shape = note.Container();
        // ForEachNote runs through all notes, so the test on first keeps the earliest hit. Row and
        // column are raised by one for the address that the error message in Save prints.
        if (!first && !(shape && shape->Opt))
            first = TCellAddress(row + 1, column + 1);
    });
    return first;
}

} // namespace

// FIds is fixed here from the workbook's present lists, before Save has prepared anything. The
// drawing writer made here starts with a picture count of 0 and is replaced in Save once the
// stored pictures can be counted.
TXlsxRecordWriter::TXlsxRecordWriter(TOpenXmlWriter &writer, bool indexedColorsAsRgb, TWorkbook &workbook,
                                     TExcelFile &file, const TFileProps &properties, TGuidSource guids, TUtcClock clock)
    : FWriter(writer), FWorkbook(workbook), FFile(file), FProperties(properties),
      FDrawing(std::make_unique<TXlsxDrawingWriter>(writer, 0)), FGuids(std::move(guids)), FClock(std::move(clock)),
      FIndexedColorsAsRgb(indexedColorsAsRgb),
      FIds(std::make_unique<TWorkbookRelationshipIds>(RelationshipCounts(workbook))) {}

TXlsxRecordWriter::~TXlsxRecordWriter() = default;

TWorkbookGlobals &TXlsxRecordWriter::Globals() const {
    return FWorkbook.Globals();
}

// The checks come first and throw before any part is created, so a workbook that cannot be held
// leaves no half-written package behind from this method. After them the workbook is prepared, and
// only then are the parts written.
void TXlsxRecordWriter::Save(bool isMacroEnabled, bool isTemplate) {
    // The workbook part lists the bound sheets, the sheet parts come from the sheets.
    FWorkbook.CheckSheetCounts();
    // A sheet left out would change the sheet count and every sheet index after it.
    for (int i = 0; i < FWorkbook.Sheets().Count(); ++i) {
        const int kind = FWorkbook.SheetKindAt(i);
        if (kind == skUnsupported)
            throw EZoduVerException(u"Sheet \"" + Globals().SheetName(i) +
                                    u"\" is of a kind an .xlsx file cannot hold; save the workbook as .xls");
        // A dialog sheet's part has no sheet data.
        if (kind == skDialog && FWorkbook.Sheets().Item(i).Cells().HoldsEntries())
            throw EZoduVerException(u"Sheet \"" + Globals().SheetName(i) +
                                    u"\" is a dialog sheet with cells, which an .xlsx file cannot hold; save the "
                                    u"workbook as .xls");
        // Runs for each sheet that passed the kind checks; the first note found without its shape
        // stops the save.
        if (const auto cell = NoteWithoutShape(FWorkbook.Sheets().Item(i)))
            throw EZoduVerException(u"The note of cell " + cell->ToString() + u" on sheet \"" + Globals().SheetName(i) +
                                    u"\" has lost its shape in a damaged drawing, which an .xlsx file cannot "
                                    u"hold; save the workbook as .xls");
    }
    FWorkbook.PrepareForSave();
    // Has to come before the shared strings part, or strings no longer in use would be written and
    // numbered with the others.
    Globals().SST.RemoveUnusedStrings();
    // Pictures carried as bytes take media numbers after those of the stores' pictures.
    FDrawing = std::make_unique<TXlsxDrawingWriter>(FWriter, StoredPictureCount());
    // The order of these calls carries data. WriteSharedStringsPart assigns the string indexes
    // before WriteSheetParts, since cells in a sheet part refer to shared strings by index.
    // FDrawing is one object through the whole sequence: the theme is written through it, and the
    // chart and web extension parts are written from it after the sheets, so it must not be
    // replaced past this point.
    WriteWorkbookPart(isMacroEnabled, isTemplate);
    WriteCustomXmlParts();
    WriteCustomDataParts();
    WriteSharedStringsPart();
    WriteThemePart();
    WritePivotCacheDefinitionParts();
    WriteStylesPart();
    WriteSheetParts();
    WritePackageParts(isMacroEnabled);
    WriteSlicerCacheParts();
    WriteTimelineCacheParts();
    WriteUserCustomization();
    TXlsxPackagePartsWriter(FWriter, FWorkbook, FFile, FClock).WriteWebExtensionParts(*FDrawing);
    WritePreservedPackageParts();
}

// The parts that hang on the workbook part get their relationship number from FIds, the same
// source the ids inside the workbook part come from. The chart writer is handed
// WriteChartPageSettings as a callback.
void TXlsxRecordWriter::WritePackageParts(bool isMacroEnabled) {
    TXlsxPackagePartsWriter parts(FWriter, FWorkbook, FFile, FClock);
    parts.WriteMediaParts();
    TXlsxChartPartWriter charts(FFile, &TXlsxRecordWriter::WriteChartPageSettings);
    parts.WriteChartParts(*FDrawing, charts);
    parts.WriteExternalLinkParts(Globals().SheetCount());
    parts.WriteConnectionsPart(Globals().XlsxKept.ConnectionsText, FIds->Connections());
    parts.WriteSheetMetadataPart(Globals().XlsxKept.SheetMetadataText, FIds->SheetMetadata());
    parts.WriteXmlMapsPart(Globals().XlsxKept.XmlMaps.get(), FIds->XmlMaps());
    parts.WriteVbaProjectPart(Globals().Xlsx.VbaProject, Globals().Xlsx.VbaProjectParts, isMacroEnabled,
                              FIds->VbaProject());
    parts.WriteCorePropertiesPart(FProperties);
    parts.WriteExtendedPropertiesPart(FProperties);
    parts.WriteCustomPropertiesPart(FProperties);
}

// --- Workbook part.

void TXlsxRecordWriter::WriteWorkbookPart(bool isMacroEnabled, bool isTemplate) {
    TOpenXmlWriter &w = FWriter;
    w.CreateXmlPart(u"/xl/workbook.xml", WorkbookContentType(isMacroEnabled, isTemplate));
    // The empty source name stands for the package, where this is relationship number 1; the other
    // root relationships must use different numbers.
    w.AddRelationship(u"", w.Namespaces().OfficeDocumentRel(), 1);
    w.WriteStartRoot(u"workbook", true);
    // Attributes can be added only while the root's start tag is still open, so this precedes the
    // child elements.
    if (Strict())
        w.WriteAttrText(u"conformance", u"strict");
    // The schema defines the root's children as a sequence, so these calls cannot be reordered
    // freely: bookViews before sheets, externalReferences before definedNames, calcPr after both.
    WriteFileVersion();
    WriteFileSharing();
    WriteWorkbookProperties();
    WriteWorkbookProtection();
    WriteBookViews();
    WriteSheetEntries();
    WriteExternalReferences();
    WriteDefinedNames();
    WriteCalcProperties();
    WriteKeptWorkbookElements();
    w.WriteEndRoot();
}

void TXlsxRecordWriter::WriteFileVersion() {
    TOpenXmlWriter &w = FWriter;
    w.OpenElement(u"fileVersion");
    w.WriteAttrText(u"appName", u"xl");
    w.WriteAttrText(u"lastEdited", u"4");
    w.WriteAttrText(u"lowestEdited", u"4");
    w.WriteAttrText(u"rupBuild", u"4506");
    w.WriteAttrText(u"codeName", Globals().XlsxKept.ApplicationCodeName);
    w.CloseElement();
}

void TXlsxRecordWriter::WriteFileSharing() {
    const TFileEncryption &encryption = Globals().FileEncryption();
    // No sharing record means no element, whatever else the encryption settings hold.
    const TFileSharingRecord *sharing = encryption.FileSharing.get();
    if (!sharing)
        return;
    TOpenXmlWriter &w = FWriter;
    w.OpenElement(u"fileSharing");
    w.WriteAttrBoolIfNotDefault(u"readOnlyRecommended", sharing->ReadOnlyRecommended(), false);
    std::u16string user = sharing->UserName();
    // The password verifier is written only with a write-protection record present. In that case
    // an empty user name becomes a single space, so the reservation has a userName that is not
    // empty.
    if (encryption.WriteProt) {
        w.WriteAttrHex(u"reservationPassword", 4, sharing->Verifier());
        if (user.empty())
            user.assign(1, u' ');
    }
    w.WriteAttrText(u"userName", user);
    w.CloseElement();
}

void TXlsxRecordWriter::WriteWorkbookProperties() {
    TOpenXmlWriter &w = FWriter;
    TWorkbookGlobals &g = Globals();
    w.OpenElement(u"workbookPr");
    w.WriteAttrBoolIfNotDefault(u"autoCompressPictures", g.AutoCompressPictures(), true);
    w.WriteAttrBoolIfNotDefault(u"backupFile", g.Backup, false);
    // Needs both flags: a set CheckCompatibility stays unwritten while WriteCheckCompatibility is
    // off.
    w.WriteAttrBoolIfNotDefault(u"checkCompatibility", g.WriteCheckCompatibility && g.CheckCompatibility(), false);
    w.WriteAttrText(u"codeName", g.CodeName());
    w.WriteAttrBoolIfNotDefault(u"date1904", g.Date1904, false);
    w.WriteAttrIntIfNotDefault(u"defaultThemeVersion", g.XlsxKept.DefaultThemeVersion, 0);
    // Without a BOOKEXT record its settings are the defaults the attributes leave out.
    const TXlsxBookExt ext = g.BookExtFlags();
    w.WriteAttrBoolIfNotDefault(u"filterPrivacy", ext.FilterPrivacy, false);
    w.WriteAttrBoolIfNotDefault(u"hidePivotFieldList", ext.HidePivotFieldList, false);
    w.WriteAttrBoolIfNotDefault(u"promptedSolutions", ext.PromptedSolutions, false);
    w.WriteAttrBoolIfNotDefault(u"publishItems", ext.PublishItems, false);
    w.WriteAttrBoolIfNotDefault(u"refreshAllConnections", g.RefreshAll, false);
    w.WriteAttrBoolIfNotDefault(u"saveExternalLinkValues", g.SaveExternalLinkValues(), true);
    // The model holds the opposite sense, hence the negation: hiding the borders writes false, and
    // showing them is the default that is left out.
    w.WriteAttrBoolIfNotDefault(u"showBorderUnselectedTables", !g.HideUnselectedTableBorders(), true);
    w.WriteAttrBoolIfNotDefault(u"showInkAnnotation", ext.ShowInkAnnotation, true);
    // Other values, 0 among them, write nothing and so mean the schema's default, where objects
    // are shown.
    if (g.HideObj == 1)
        w.WriteAttrText(u"showObjects", u"placeholders");
    else if (g.HideObj == 2)
        w.WriteAttrText(u"showObjects", u"none");
    w.WriteAttrBoolIfNotDefault(u"showPivotChartFilter", ext.ShowPivotChartFilter, false);
    if (g.UpdateLinksMode() == 1)
        w.WriteAttrText(u"updateLinks", u"never");
    else if (g.UpdateLinksMode() == 2)
        w.WriteAttrText(u"updateLinks", u"always");
    w.CloseElement();
}

void TXlsxRecordWriter::WriteWorkbookProtection() {
    const TWorkbookProtection &protection = Globals().Protection();
    // One of the four records is enough for the element to be written, even if its flag turns out
    // to be unset and no attribute follows.
    if (!protection.WindowProtect && !protection.Protect && !protection.Prot4Rev && !protection.Password)
        return;
    TOpenXmlWriter &w = FWriter;
    w.OpenElement(u"workbookProtection");
    if (const TPasswordRecord *password = protection.Password.get()) {
        // The short verifier wins over the hash. Algorithm, hash, salt and spin count are written
        // as a group, and only when there is no verifier; a password record with neither adds no
        // attribute.
        if (password->HasVerifier()) {
            w.WriteAttrHex(u"workbookPassword", 1, password->Verifier());
        } else if (!password->HashValue.empty()) {
            w.WriteAttrText(u"workbookAlgorithmName", password->AlgorithmName);
            w.WriteAttrText(u"workbookHashValue", password->HashValue);
            w.WriteAttrText(u"workbookSaltValue", password->SaltValue);
            w.WriteAttrInt(u"workbookSpinCount", password->SpinCount);
        }
    }
    // A record can be present with its flag off, so both its presence and its value are tested.
    w.WriteAttrBoolIfNotDefault(u"lockStructure", protection.Protect && protection.Protect->IsSet(), false);
    w.WriteAttrBoolIfNotDefault(u"lockWindows", protection.WindowProtect && protection.WindowProtect->IsSet(), false);
    w.WriteAttrBoolIfNotDefault(u"lockRevision", protection.SharingWithTrackChanges(), false);
    w.CloseElement();
}

void TXlsxRecordWriter::WriteBookViews() {
    TOpenXmlWriter &w = FWriter;
    const TMiscRecordList &windows = Globals().Slot(gsWindow1);
    w.OpenElementEx(u"bookViews", true);
    for (int i = 0; i < windows.Count(); ++i) {
        const auto *window = dynamic_cast<const TxBaseRecord *>(windows[i]);
        if (!window)
            continue;
        // Words 0 to 6 are position and size, 8 the option bits, 10 and 12 the active and the
        // first visible tab, 16 the tab ratio. Options 0x38 mean both scroll bars and the sheet
        // tabs are shown, which are defaults, so none of the option attributes is written.
        const int options = Window1Word(*window, 8);
        w.OpenElementEx(u"workbookView", false);
        w.WriteAttrIntIfNotDefault(u"activeTab", Window1Word(*window, 10), 0);
        w.WriteAttrIntIfNotDefault(u"firstSheet", Window1Word(*window, 12), 0);
        // Positions are signed, as a window can start left of or above the screen: 0xFFF0 must
        // come out as -16 and not 65520. Width and height stay unsigned.
        w.WriteAttrInt(u"xWindow", static_cast<std::int16_t>(Window1Word(*window, 0)));
        w.WriteAttrInt(u"yWindow", static_cast<std::int16_t>(Window1Word(*window, 2)));
        w.WriteAttrInt(u"windowWidth", Window1Word(*window, 4));
        w.WriteAttrInt(u"windowHeight", Window1Word(*window, 6));
        // The length test tells a missing word from a stored 0. Without it a record shorter than
        // 18 bytes would be written with a tab ratio of 0 instead of the default 600.
        if (const int tabRatio = Window1Word(*window, 16); tabRatio != 600 && window->DataLength() >= 18)
            w.WriteAttrInt(u"tabRatio", tabRatio);
        w.WriteAttrBoolIfNotDefault(u"minimized", (options & 0x02) != 0, false);
        w.WriteAttrBoolIfNotDefault(u"showHorizontalScroll", (options & 0x08) != 0, true);
        w.WriteAttrBoolIfNotDefault(u"showVerticalScroll", (options & 0x10) != 0, true);
        w.WriteAttrBoolIfNotDefault(u"showSheetTabs", (options & 0x20) != 0, true);
        // This bit has the opposite sense of the attribute: when it is set, date grouping is off.
        w.WriteAttrBoolIfNotDefault(u"autoFilterDateGrouping", !(options & 0x40), true);
        // Bit 0x04 is tested first, so a window with both hiding bits comes out as veryHidden.
        if (options & 0x04)
            w.WriteAttrText(u"visibility", u"veryHidden");
        else if (options & 0x01)
            w.WriteAttrText(u"visibility", u"hidden");
        // Matched by the window's position in the slot, which also counts entries skipped above.
        // The child elements must come after the last attribute, while workbookView is still open.
        if (const auto &kept = Globals().XlsxKept.WindowChildren; i < static_cast<int>(kept.size()))
            for (const std::u16string &xml : kept[i])
                w.WriteRawXml(xml);
        w.CloseElement();
    }
    w.CloseElement();
}

void TXlsxRecordWriter::WriteSheetEntries() {
    TOpenXmlWriter &w = FWriter;
    TWorkbookGlobals &g = Globals();
    w.OpenElement(u"sheets");
    for (int i = 0; i < g.SheetCount(); ++i) {
        w.OpenElement(u"sheet");
        w.WriteAttrText(u"name", g.SheetName(i));
        w.WriteAttrUInt(u"sheetId", g.BoundSheets.TabIdAt(i));
        // The sheet's position picks the relationship, so the sheet parts must be attached under
        // the same positions. The sheetId beside it is the stored tab id and need not follow the
        // order.
        w.WriteAttrRelId(u"id", FIds->Sheet(i));
        const int options = g.SheetOptions(i);
        // The stronger state wins: options 3 give veryHidden, 1 gives hidden, and 0 writes no
        // state, which means visible.
        if (options & 2)
            w.WriteAttrText(u"state", u"veryHidden");
        else if (options & 1)
            w.WriteAttrText(u"state", u"hidden");
        w.CloseElement();
    }
    w.CloseElement();
}

void TXlsxRecordWriter::WriteExternalReferences() {
    TOpenXmlWriter &w = FWriter;
    TReferences &references = Globals().References;
    const int count = references.SupBooks().Count();
    bool open = false;
    for (int i = 0; i < count; ++i) {
        // A book passed over still uses up its position: if book 0 is not written, book 1 keeps
        // ExternalLink(1). Closing the gap would shift the references onto other links.
        if (!TXlsxPackagePartsWriter::IsWrittenExternalLink(references.SupBook(i)))
            continue;
        // Opened at the first link that is written, so a workbook without such links gets no empty
        // externalReferences element.
        if (!open)
            w.OpenElement(u"externalReferences");
        open = true;
        w.OpenElement(u"externalReference");
        w.WriteAttrRelId(u"id", FIds->ExternalLink(i));
        w.CloseElement();
    }
    if (open)
        w.CloseElement();
}

void TXlsxRecordWriter::WriteDefinedNames() {
    TOpenXmlWriter &w = FWriter;
    TWorkbookGlobals &g = Globals();
    w.OpenElementEx(u"definedNames", true);
    for (int i = 0; i < g.Names.Count(); ++i) {
        const TNameRecord &name = *g.Names.ItemAt(i);
        // Names without a formula have no text to write, and a shadow of a built-in name would
        // repeat that name in its scope.
        if (name.IsMacroFunction() || !name.HasFormula() || ShadowsABuiltInName(g.Names, name))
            continue;
        // The built-in name with code 13 is kept only for a sheet that has an autofilter. The
        // range test guards the access to the sheet list, and it also drops a workbook-level name
        // of this code, whose Sheet is negative.
        if (name.IsBuiltIn() && name.Text[0] == 13 &&
            !(name.Sheet >= 0 && name.Sheet < FWorkbook.Sheets().Count() &&
              FWorkbook.Sheets().Item(name.Sheet).HasAutoFilter()))
            continue;
        TFormulaTextOptions options;
        // A workbook name's text sees no sheet's names: every local one it uses keeps its sheet.
        options.Sheet = name.Sheet + 1;
        // The text goes out as element content in the file's form, which has no leading equals
        // sign.
        options.FileText = true;
        options.NoEqualsPrefix = true;
        options.Workbook = &FFile;
        const std::u16string text = FormulaToText(*name.Formula, options);
        // Decided before definedName is opened, so a formula that yields no text leaves no empty
        // element.
        if (text.empty())
            continue;
        w.OpenElement(u"definedName");
        w.WriteAttrText(u"name", name.IsBuiltIn() ? BuiltInNameText(name.Text) : name.Text);
        w.WriteAttrBoolIfNotDefault(u"hidden", (name.Options & 0x0001) != 0, false);
        w.WriteAttrBoolIfNotDefault(u"function", (name.Options & 0x0002) != 0, false);
        w.WriteAttrBoolIfNotDefault(u"vbProcedure", (name.Options & 0x0004) != 0, false);
        w.WriteAttrBoolIfNotDefault(u"xlm", (name.Options & 0x0008) != 0, false);
        // The group sits in bits 6 to 11: options 0x0380 give 14. Group 0 is left out.
        if (const int group = (name.Options >> 6) & 0x3F; group != 0)
            w.WriteAttrInt(u"functionGroupId", group);
        w.WriteAttrBoolIfNotDefault(u"publishToServer", (name.Options & 0x2000) != 0, false);
        w.WriteAttrBoolIfNotDefault(u"workbookParameter", (name.Options & 0x4000) != 0, false);
        w.WriteAttrText(u"shortcutKey", name.Shortcut);
        // Sheet positions start at 0 here, so 0 is a real sheet and must be written; a negative
        // value means the whole workbook.
        if (name.Sheet >= 0)
            w.WriteAttrInt(u"localSheetId", name.Sheet);
        w.WriteAttrText(u"customMenu", name.MenuText);
        w.WriteAttrText(u"description", name.DescriptionText);
        w.WriteAttrText(u"help", name.HelpText);
        w.WriteAttrText(u"statusBar", name.StatusText);
        w.WriteAttrText(u"comment", name.Comment);
        w.WriteTextEx(text, false);
        w.CloseElement();
    }
    w.CloseElement();
}

void TXlsxRecordWriter::WriteCalcProperties() {
    TOpenXmlWriter &w = FWriter;
    TWorkbookGlobals &g = Globals();
    w.OpenElement(u"calcPr");
    // Stays 0 when there is no id to give, and the attribute is then left out.
    int calcId = 0;
    switch (g.RecalcVersion) {
    case 0:
        break;
    case 1:
        // Takes the id from the stored record. A missing record, or one under 8 bytes, leaves it
        // at 0.
        if (const auto *record = dynamic_cast<const TxBaseRecord *>(g.SingleRecord(gsRecalcId));
            record && record->DataLength() >= 8)
            calcId = static_cast<int>(record->UInt32At(4));
        break;
    case 2:
    case 8:
        calcId = 179021;
        break;
    case 3:
        calcId = 114210;
        break;
    case 4:
        calcId = 125725;
        break;
    case 5:
        calcId = 145621;
        break;
    case 6:
        calcId = 152511;
        break;
    case 7:
        calcId = 171027;
        break;
    default:
        // Values outside 0 to 8 stop the save here. The workbook part is already partly written by
        // then, so a new version value needs its own case above.
        RaiseCoreError(0);
    }
    if (calcId != 0)
        w.WriteAttrInt(u"calcId", calcId);
    // Of the modes, 0 is manual and -1 automatic except for tables; anything else writes nothing,
    // which means automatic.
    if (g.CalcOptions.CalcMode == 0)
        w.WriteAttrText(u"calcMode", u"manual");
    else if (g.CalcOptions.CalcMode == -1)
        w.WriteAttrText(u"calcMode", u"autoNoTable");
    // Policy 1 forces a full calculation on load, 0 passes on the flag kept from the loaded file,
    // and other values write nothing.
    if (g.FullCalcOnLoadPolicy == 1)
        w.WriteAttrBoolIfNotDefault(u"fullCalcOnLoad", true, false);
    else if (g.FullCalcOnLoadPolicy == 0)
        w.WriteAttrBoolIfNotDefault(u"fullCalcOnLoad", g.XlsxKept.FullCalcOnLoad, false);
    if (!g.CalcOptions.A1)
        w.WriteAttrText(u"refMode", u"R1C1");
    w.WriteAttrBoolIfNotDefault(u"iterate", g.CalcOptions.Iteration, false);
    w.WriteAttrIntIfNotDefault(u"iterateCount", g.CalcOptions.CalcCount, 100);
    // Doubles next to 0.001 lie about 2e-19 from it, so the tolerance lets just 0.001 itself count
    // as the default. A NaN fails the comparison and is not written either.
    if (std::fabs(g.CalcOptions.Delta - 0.001) > 1e-19)
        w.WriteAttrDouble(u"iterateDelta", g.CalcOptions.Delta);
    w.WriteAttrBoolIfNotDefault(u"fullPrecision", !g.PrecisionAsDisplayed, true);
    w.WriteAttrBoolIfNotDefault(u"calcOnSave", g.CalcOptions.SaveRecalc, true);
    // Zero threads turns concurrent calculation off, a positive number sets the thread count, and
    // a negative one leaves both attributes to their defaults.
    const int threads = g.CalcThreadCount();
    if (threads == 0)
        w.WriteAttrText(u"concurrentCalc", u"0");
    else if (threads > 0)
        w.WriteAttrInt(u"concurrentManualCount", threads);
    w.WriteAttrBoolIfNotDefault(u"forceFullCalc", g.ForceFullCalculation(), false);
    w.CloseElement();
}

// --- Shared strings and theme.

void TXlsxRecordWriter::WriteSharedStringsPart() {
    TSST &sst = Globals().SST;
    // An empty table gets neither a part nor a relationship.
    if (sst.Count() == 0)
        return;
    std::vector<TSSTEntry *> order;
    // Fills order with the entries in the sequence they are written in; an entry's place there is
    // the index cells refer to, so nothing may reorder or drop entries afterwards. The returned
    // total counts uses: one string used three times and another used once give count 4 and
    // uniqueCount 2.
    const std::int32_t total = sst.AssignSaveIndexes(false, order);
    // Lengths are checked for the whole list before the part is created, so an overlong string
    // stops the save with no shared strings part begun.
    for (const TSSTEntry *entry : order)
        if (entry->Text().size() > MaxSSTText)
            RaiseXlsAdapterError(62, {std::u16string(entry->Text()), MaxSSTText});
    TOpenXmlWriter &w = FWriter;
    w.CreateXmlPart(u"/xl/sharedStrings.xml",
                    u"application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml");
    w.AddRelationship(u"/xl/workbook.xml", w.Namespaces().SharedStringsRel(), FIds->SharedStrings());
    w.WriteStartRoot(u"sst", false);
    w.WriteAttrUInt(u"count", static_cast<std::uint32_t>(total));
    w.WriteAttrInt(u"uniqueCount", static_cast<int>(order.size()));
    TFontListFonts fonts(Globals().Fonts);
    for (const TSSTEntry *entry : order) {
        w.OpenElementEx(u"si", false);
        // A string without formatting runs becomes a plain text element. Otherwise text, options
        // and runs are gathered into a TExcelString, the form WriteXlsxRichString takes, with
        // RunsSize set to match the runs.
        if (entry->Runs().empty()) {
            w.WriteTElement(entry->Text());
        } else {
            TExcelString text;
            text.Text = entry->Text();
            text.Options = entry->Options;
            text.Runs = entry->Runs();
            text.RunsSize = static_cast<int>(entry->Runs().size());
            WriteXlsxRichString(w, text, fonts, &FFile, FIndexedColorsAsRgb);
        }
        // Phonetic runs belong inside the string item and after its text, so this must stay
        // between the text and the closing of si.
        if (!entry->Phonetic().empty())
            WriteXlsxPhonetic(w, entry->Phonetic());
        w.CloseElement();
    }
    // The kept XML goes behind the last string item, since the schema puts the extension list at
    // the end of sst.
    for (const std::u16string &xml : Globals().XlsxKept.SharedStringsStorage)
        w.WriteRawXml(xml);
    w.WriteEndRoot();
}

void TXlsxRecordWriter::WriteThemePart() {
    // Owns the default theme when the workbook has none. It is declared outside the branch because
    // theme points into it until the drawing writer is done.
    std::unique_ptr<TThemeRecord> fresh;
    const auto *theme = dynamic_cast<const TThemeRecord *>(Globals().SingleRecord(gsTheme));
    if (!theme) {
        fresh = NewWorkbookThemeRecord();
        theme = fresh.get();
    }
    // Holds plain pointers into the theme record, null where a piece was not kept, so the record
    // must outlive the call below.
    const TThemeKeptXml kept{theme->ColorSchemeElements.get(),   theme->MajorFontElements.get(),
                             theme->MinorFontElements.get(),     theme->FontSchemeElements.get(),
                             theme->ThemeElementsElements.get(), theme->ThemeElements.get()};
    FDrawing->WriteThemePart(false, *theme->Theme, kept, Globals().SheetCount());
}

} // namespace sheet
