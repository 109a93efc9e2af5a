// The main part of a package, workbook.xml: views, calculation settings, defined names, external
// references, sheets, workbook settings and protection, pivot caches and the extension list.
#include "sheet/formula/names/NamedRange.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/storage/package/ExtensionRecord.h"
#include "sheet/storage/package/OpenXmlReader.h"
#include "sheet/workbook/document/WorkbookGlobals.h"
#include "sheet/workbook/records/GlobalsRecords.h"
#include "sheet/workbook/sheetdata/SettingsRecords.h"
#include "sheet/workbook/styles/ThemeRecord.h"
#include "sheet/xlsx/loader/XlsxPartWalk.h"
#include "sheet/xlsx/loader/XlsxRecordLoader.h"
#include "sheet/xlsx/loader/XlsxSheetReader.h"

namespace sheet {

namespace {

// QualifiedName gives an element outside the default namespace as namespace, colon and local name,
// so these are compared as prefixes. X14Main also selects the target list in ReadCacheRefs.
const std::u16string X14Main = u"http://schemas.microsoft.com/office/spreadsheetml/2009/9/main";
const std::u16string X15Main = u"http://schemas.microsoft.com/office/spreadsheetml/2010/11/main";

// Low byte first: 600, which is 0x0258, is stored as 58 02. Bits above the sixteenth are lost, and
// the body must reach at least to offset + 1.
void PutWord(TBytes &body, std::size_t offset, int value) {
    body[offset] = static_cast<std::uint8_t>(value & 0xFF);
    body[offset + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

// Reads the children of the workbook element into the globals. One instance serves the whole part,
// since its two flags remember across elements whether the settings and the first window have been
// read.
class TWorkbookPartReader {
public:
    // Both vectors belong to the caller and are only appended to: the link ids and name formulas
    // need parts that are read later.
    TWorkbookPartReader(TXlsxRecordLoader &loader, TWorkbookGlobals &globals, std::vector<std::u16string> &externalRefIds,
                        std::vector<std::u16string> &nameFormulas)
        : L(loader), R(loader.Reader()), G(globals), ExternalRefIds(externalRefIds), NameFormulas(nameFormulas) {}

    void ReadWorkbook() {
        // Each branch must finish the element it is given, or the walk would go on from inside it.
        R.ReadChildren([&] {
            const std::u16string name = R.QualifiedName();
            // The settings stand before what follows them in the part, as they would with the element.
            if (!SawWorkbookPr && name != u"fileVersion" && name != u"fileSharing" && name != u"workbookPr")
                ReadWorkbookPr(false);
            // From here on the settings are in place, if only as defaults. A workbookPr that comes
            // late is still read and overwrites them.
            if (name == u"bookViews")
                EachChild(u"workbookView", [&] { ReadWorkbookView(); });
            else if (name == u"calcPr")
                ReadCalcPr();
            else if (name == u"definedNames")
                EachChild(u"definedName", [&] { ReadDefinedName(); });
            else if (name == u"externalReferences")
                EachChild(u"externalReference", [&] {
                    // Only the id is collected; LoadXlsxWorkbook resolves the ids to parts and
                    // reads them after this part.
                    ExternalRefIds.push_back(R.GetAttrRelId(u"id"));
                    R.FinishElement();
                });
            else if (name == u"extLst")
                ReadExtList();
            else if (name == u"fileSharing")
                ReadFileSharing();
            else if (name == u"fileVersion")
                ReadFileVersion();
            else if (name == u"workbookPr")
                ReadWorkbookPr();
            else if (name == u"workbookProtection")
                ReadWorkbookProtection();
            else if (name == u"sheets")
                EachChild(u"sheet", [&] { ReadSheetEntry(); });
            else if (name == u"pivotCaches")
                EachChild(u"pivotCache", [&] { G.XlsxKept.PivotCaches.AddFromWorkbook(R, false); });
            else
                R.SkipElement();
        });
        // Covers a workbook element that is empty or holds nothing beyond fileVersion and
        // fileSharing.
        if (!SawWorkbookPr)
            ReadWorkbookPr(false);
    }

private:
    // The children of the current element named child go to read, the others are dropped.
    template <class F> void EachChild(const char16_t *child, F read) {
        // The callback has to move past the child itself; only children with other names are
        // skipped here.
        R.ReadChildren([&] {
            if (R.QualifiedName() == child)
                read();
            else
                R.SkipElement();
        });
    }

    void ReadWorkbookView() {
        // The body is nine words, zeroed first and written at even offsets from 0 to 16.
        TBytes body(18, 0);
        PutWord(body, 0, R.GetAttrInt(u"xWindow", 0));
        PutWord(body, 2, R.GetAttrInt(u"yWindow", 0));
        PutWord(body, 4, R.GetAttrInt(u"windowWidth", 0));
        PutWord(body, 6, R.GetAttrInt(u"windowHeight", 0));
        // A view without attributes gets 0x08, 0x10 and 0x20, together 0x38; a veryHidden one gets
        // 0x3C. The date grouping bit is inverted: it is set when the attribute is false.
        int options = 0;
        const std::u16string visibility = R.GetAttrText(u"visibility");
        if (visibility == u"hidden")
            options |= 0x01;
        else if (visibility == u"veryHidden")
            options |= 0x04;
        if (R.GetAttrBool(u"minimized", false))
            options |= 0x02;
        if (R.GetAttrBool(u"showHorizontalScroll", true))
            options |= 0x08;
        if (R.GetAttrBool(u"showVerticalScroll", true))
            options |= 0x10;
        if (R.GetAttrBool(u"showSheetTabs", true))
            options |= 0x20;
        if (!R.GetAttrBool(u"autoFilterDateGrouping", true))
            options |= 0x40;
        PutWord(body, 8, options);
        PutWord(body, 10, R.GetAttrInt(u"activeTab", 0));
        PutWord(body, 12, R.GetAttrInt(u"firstSheet", 0));
        PutWord(body, 14, 1);
        PutWord(body, 16, R.GetAttrInt(u"tabRatio", 600));
        // Only the first view clears the slot, dropping what stood there before the load; clearing
        // it again would lose the record of an earlier view.
        if (!WindowsRead)
            G.EditSlot(gsWindow1).ClearRecords();
        WindowsRead = true;
        G.Place(gsWindow1, std::make_unique<TxBaseRecord>(Window1RecordId, body));
        // A view without children still adds an empty list, so the lists stay in step with the
        // views.
        std::vector<std::u16string> children;
        R.ReadChildren([&] { children.push_back(R.ReadElementXml()); });
        G.XlsxKept.WindowChildren.push_back(std::move(children));
    }

    void ReadCalcPr() {
        // A missing calcId reads as 0, and then no record is placed.
        if (const std::int64_t calcId = R.GetAttrInt64(u"calcId", 0); calcId != 0)
            G.Place(gsRecalcId, TRecalcIdRecord::CreateForBuild(static_cast<std::uint32_t>(calcId)));
        // Any other mode, or none, leaves the calculation mode the globals already have.
        const std::u16string mode = R.GetAttrText(u"calcMode");
        if (mode == u"autoNoTable")
            G.CalcOptions.CalcMode = -1;
        else if (mode == u"manual")
            G.CalcOptions.CalcMode = 0;
        G.XlsxKept.FullCalcOnLoad = R.GetAttrBool(u"fullCalcOnLoad", false);
        // Only the exact text R1C1 turns A1 references off; a missing or unknown refMode means A1.
        G.CalcOptions.A1 = R.GetAttrText(u"refMode") != u"R1C1";
        G.CalcOptions.Iteration = R.GetAttrBool(u"iterate", false);
        G.CalcOptions.CalcCount = R.GetAttrInt(u"iterateCount", 100);
        G.CalcOptions.Delta = R.GetAttrDouble(u"iterateDelta", 0.001);
        G.CalcOptions.SaveRecalc = R.GetAttrBool(u"calcOnSave", true);
        G.PrecisionAsDisplayed = !R.GetAttrBool(u"fullPrecision", true);
        // With concurrentCalc off the count is 0; with it on, concurrentManualCount="4" gives 4,
        // and no such attribute gives -1.
        G.SetCalcThreadCount(R.GetAttrBool(u"concurrentCalc", true) ? R.GetAttrInt(u"concurrentManualCount", -1) : 0);
        G.SetForceFullCalculation(R.GetAttrBool(u"forceFullCalc", false));
        R.FinishElement();
    }

    void ReadDefinedName() {
        bool builtIn = false;
        // BuiltInNameCode may replace the name by its code and reports that in builtIn, which
        // becomes an option bit below.
        std::u16string text = BuiltInNameCode(R.GetAttrText(u"name"), builtIn);
        int options = 0;
        if (R.GetAttrBool(u"hidden", false))
            options |= TNameRecord::HiddenOption;
        if (R.GetAttrBool(u"function", false))
            options |= TNameRecord::FunctionOption;
        if (R.GetAttrBool(u"vbProcedure", false))
            options |= TNameRecord::CommandOption;
        if (R.GetAttrBool(u"xlm", false))
            options |= TNameRecord::MacroOption;
        if (builtIn)
            options |= TNameRecord::BuiltInOption;
        // The group takes bits 6 to 11: group 14 gives 0x0380. The mask keeps it off the
        // neighbouring bits, so 64 ends as 0.
        options |= (R.GetAttrInt(u"functionGroupId", 0) << 6) & 0x0FC0;
        if (R.GetAttrBool(u"publishToServer", false))
            options |= 0x2000;
        if (R.GetAttrBool(u"workbookParameter", false))
            options |= 0x4000;
        // The record is made without a formula, because its text may refer to external books not
        // read yet. A name without localSheetId gets -1, since 0 is the first sheet.
        auto name = TNameRecord::CreateFull(&G.Names, std::move(text), R.GetAttrText(u"comment"),
                                            R.GetAttrText(u"customMenu"), R.GetAttrText(u"description"),
                                            R.GetAttrText(u"help"), R.GetAttrText(u"statusBar"),
                                            R.GetAttrInt(u"localSheetId", -1), R.GetAttrText(u"shortcutKey"),
                                            static_cast<std::uint16_t>(options), nullptr);
        // Reading the text consumes the element, so it comes after the attributes. One text is
        // pushed per name, even an empty one, to keep the texts in step with the names for
        // ConvertNameFormulas.
        NameFormulas.push_back(R.ReadElementText());
        G.Names.AddRecord(std::move(name));
    }

    void ReadFileSharing() {
        // The presence of the attribute counts, not its content: an empty reservationPassword
        // still adds the write protection record.
        const bool hasPassword = R.HasAttribute(u"reservationPassword");
        G.FileEncryption().SetFileSharing(TFileSharingRecord::Create(
            R.GetAttrBool(u"readOnlyRecommended", false), true, R.GetAttrText(u"userName"),
            R.GetAttrText(u"reservationPassword")));
        if (hasPassword)
            G.FileEncryption().SetWriteProt(std::make_unique<TWriteProtRecord>());
        R.FinishElement();
    }

    void ReadFileVersion() {
        // Without the attribute the code name held so far stays, where reading it anyway would
        // give an empty text.
        if (R.HasAttribute(u"codeName"))
            G.XlsxKept.ApplicationCodeName = R.GetAttrText(u"codeName");
        G.SetBof(CreateGlobalsBof(R.GetAttrInt(u"lastEdited", 4), R.GetAttrInt(u"rupBuild", -1)));
        R.FinishElement();
    }

    void ReadSheetEntry() {
        const std::u16string state = R.GetAttrText(u"state");
        // An unknown or missing state counts as visible, 0.
        const int visibility = state == u"hidden" ? 1 : state == u"veryHidden" ? 2 : 0;
        const std::u16string sheetId = R.GetAttrText(u"sheetId");
        const int id = TextToInt(StrTrim(sheetId));
        // The bound sheet and its tab id are added together, once per element, so both lists share
        // their positions. LoadSheet later finds the part by the relationship id stored here.
        G.BoundSheets.AddLoadedSheet(
            TBoundSheetRecord::CreateWithRelationship(visibility, R.GetAttrRelId(u"id"), R.GetAttrText(u"name")));
        G.BoundSheets.AddTabId(static_cast<std::uint32_t>(id));
        R.FinishElement();
    }

    // Without the element every setting takes the default an empty one gives, the theme part included.
    void ReadWorkbookPr(bool present = true) {
        // Keeps ReadWorkbook from applying the defaults a second time, over the values of the
        // element.
        SawWorkbookPr = true;
        // When present is false the reader stands on some other element or behind the last one, so
        // its attributes must not be taken for settings.
        const auto attrBool = [&](const char16_t *name, bool def) { return present ? R.GetAttrBool(name, def) : def; };
        const auto attrText = [&](const char16_t *name) { return present ? R.GetAttrText(name) : std::u16string(); };
        const int themeVersion = present ? R.GetAttrInt(u"defaultThemeVersion", 0) : 0;
        // The package's own theme part wins: a theme of a known version may still differ from the
        // built-in one (a script font less, another colour).
        if (std::unique_ptr<TThemeRecord> builtIn = R.HasThemePart() ? nullptr : FindBuiltInTheme(themeVersion)) {
            // Reached only when the package has no theme part and the version is one of the
            // built-in themes.
            G.Place(gsTheme, std::move(builtIn));
        } else {
            // Also the way for a package without a theme part whose version has no built-in theme;
            // a theme record is placed in either case.
            auto theme = std::make_unique<TThemeRecord>();
            L.LoadThemePart(*theme, true);
            G.Place(gsTheme, std::move(theme));
        }
        G.XlsxKept.DefaultThemeVersion = themeVersion;
        G.SetAutoCompressPictures(attrBool(u"autoCompressPictures", true));
        G.Backup = attrBool(u"backupFile", false);
        G.SetCheckCompatibility(attrBool(u"checkCompatibility", false));
        // Only ever switched on here: a workbook without the check leaves the write flag alone.
        if (G.CheckCompatibility())
            G.WriteCheckCompatibility = true;
        G.Date1904 = attrBool(u"date1904", false);
        G.RefreshAll = attrBool(u"refreshAllConnections", false);
        G.SetSaveExternalLinkValues(attrBool(u"saveExternalLinkValues", true));
        G.SetShowUnselectedTableBorders(attrBool(u"showBorderUnselectedTables", true));
        G.SetCodeName(attrText(u"codeName"), false);
        TXlsxBookExt ext;
        ext.FilterPrivacy = attrBool(u"filterPrivacy", false);
        ext.HidePivotFieldList = attrBool(u"hidePivotFieldList", false);
        ext.PromptedSolutions = attrBool(u"promptedSolutions", false);
        ext.PublishItems = attrBool(u"publishItems", false);
        ext.ShowPivotChartFilter = attrBool(u"showPivotChartFilter", false);
        ext.ShowInkAnnotation = attrBool(u"showInkAnnotation", true);
        G.SetBookExtFlags(ext);
        const std::u16string objects = attrText(u"showObjects");
        // Unknown texts fall to 0, as does a missing attribute; the same holds for the update mode
        // below, where "always" is 2 and "never" is 1.
        G.HideObj = objects == u"none" ? 2 : objects == u"placeholders" ? 1 : 0;
        const std::u16string links = attrText(u"updateLinks");
        G.SetUpdateLinksMode(links == u"always" ? 2 : links == u"never" ? 1 : 0);
        // Without the element there is nothing to finish: the reader still stands on the child
        // that ReadWorkbook is about to dispatch, and finishing it would lose that child.
        if (present)
            R.FinishElement();
    }

    void ReadWorkbookProtection() {
        TWorkbookProtection &protection = G.Protection();
        // The options are copied, changed and set back as a whole, so those the element does not
        // carry keep their values.
        TWorkbookProtectionOptions options = protection.Options();
        options.StructureLocked = R.GetAttrBool(u"lockStructure", false);
        options.WindowsLocked = R.GetAttrBool(u"lockWindows", false);
        protection.SetOptions(options);
        // A false or missing lockRevision changes nothing; it does not switch the sharing off.
        if (R.GetAttrBool(u"lockRevision", false))
            protection.SetSharingWithTrackChanges(true);
        // A null result means the element holds no password, and the one in the globals then
        // stays.
        if (std::unique_ptr<TPasswordRecord> password = ReadPasswordAttributes(R, u"workbook"))
            protection.Password = std::move(password);
        R.FinishElement();
    }

    // --- The extension list.

    void ReadExtList() {
        // An empty list has no ext that could stand for it, so the element itself is kept as XML.
        if (R.IsEmptyElement()) {
            G.XlsxKept.FutureStorage.push_back(R.ReadElementXml());
            return;
        }
        R.ReadChildren([&] {
            // Children that are not an ext have no uri to go by and are kept with an empty one.
            if (R.LocalName() != u"ext") {
                KeepExt(G.XlsxKept.ExtListA, u"");
                return;
            }
            const std::u16string uri = R.GetAttrText(u"uri");
            // The uri picks the reader by exact text, letter case included. One that matches none
            // is kept whole in ExtListA, so unknown extensions are not lost.
            if (uri == u"{BBE1A952-AA13-448e-AADC-164F8A28A991}" || uri == u"{46BE6895-7355-4a93-B00E-2C351335B9C9}")
                ReadCacheRefs(X14Main, u"slicerCaches", u"slicerCache");
            else if (uri == u"{D0CA8CA8-9F24-4464-BF8E-62219DCF47F9}")
                ReadCacheRefs(X15Main, u"timelineCacheRefs", u"timelineCacheRef");
            else if (uri == u"{79F54976-1DA5-4618-B147-4CDE4B953A38}")
                KeepExt(G.XlsxKept.ExtListB, uri);
            else if (uri == u"{983426D0-5260-488c-9760-48F4B6AC55F4}")
                KeepExt(G.XlsxKept.ExtListC, uri);
            else if (uri == u"{876F7934-8845-4945-9796-88D515C7AA90}")
                ReadExtPivotCaches(G.XlsxKept.X14PivotCaches);
            else if (uri == u"{841E416B-1EF1-43b6-AB56-02D37102CBD5}")
                ReadExtPivotCaches(G.XlsxKept.X15PivotCaches);
            else if (uri == u"{A2CB5862-8E78-49c6-8D9D-AF26E26ADB89}")
                ReadTimelinePivotCaches();
            else
                KeepExt(G.XlsxKept.ExtListA, uri);
        });
    }

    // The ext's pivotCaches children, by local name.
    void ReadExtPivotCaches(std::unique_ptr<TXlsxPivotCacheList> &list) {
        R.ReadChildren([&] {
            if (R.LocalName() != u"pivotCaches") {
                R.SkipElement();
                return;
            }
            R.ReadChildren([&] {
                if (R.LocalName() != u"pivotCache") {
                    R.SkipElement();
                    return;
                }
                // Created with the first cache only: a null list means that the extension named
                // none.
                if (!list)
                    list = std::make_unique<TXlsxPivotCacheList>();
                list->AddFromWorkbook(R, false);
            });
        });
    }

    // The caches only timelines use: in the main list, marked as listed in the extension list.
    void ReadTimelinePivotCaches() {
        R.ReadChildren([&] {
            // The namespace is part of the comparison here, unlike in ReadExtPivotCaches, which
            // accepts the list in any namespace.
            if (R.QualifiedName() != X15Main + u":timelineCachePivotCaches") {
                R.SkipElement();
                return;
            }
            R.ReadChildren([&] {
                if (R.LocalName() == u"pivotCache")
                    G.XlsxKept.PivotCaches.AddFromWorkbook(R, true);
                else
                    R.SkipElement();
            });
        });
    }

    void KeepExt(std::unique_ptr<TFutureStorage> &list, const std::u16string &uri) {
        // ReadElementXml also moves past the element, so callers must not skip it again.
        TFutureStorage::AppendRecord(list, std::make_unique<TWorkbookOrSheetExtLstRecord>(
                                               R.ReadElementXml(), uri, std::vector<TXlsxAttribute>(), u"", u"", u""));
    }

    // The ext's list of cache references: the root XML of each referenced part. The list's name
    // in the 2009 namespace goes to the x14 list, in the 2010 namespace to the x15 or timeline list.
    void ReadCacheRefs(const std::u16string &defaultNamespace, const char16_t *listName, const char16_t *itemName) {
        // With this default namespace, names within it come back bare, so listName and itemName
        // are compared without a prefix.
        WithDefaultNamespace(R, defaultNamespace, [&] {
            R.ReadChildren([&] {
                const std::u16string name = R.QualifiedName();
                // A bare slicerCaches under X14Main goes to X14SlicerCaches, and a bare
                // timelineCacheRefs under X15Main to TimelineCaches. The same list name prefixed
                // with X15Main goes to X15SlicerCaches; anything else leaves the pointer null and
                // is skipped.
                std::vector<std::u16string> *list = nullptr;
                if (name == listName)
                    list = defaultNamespace == X14Main ? &G.XlsxKept.X14SlicerCaches : &G.XlsxKept.TimelineCaches;
                else if (name == X15Main + u":" + listName)
                    list = &G.XlsxKept.X15SlicerCaches;
                if (!list) {
                    R.SkipElement();
                    return;
                }
                R.ReadChildren([&] {
                    if (R.QualifiedName() != itemName) {
                        R.SkipElement();
                        return;
                    }
                    // The reader visits the referenced part and comes back to this element, which
                    // is why it can be finished afterwards. An entry is added even when that part
                    // has no root, as an empty text.
                    list->push_back(RelatedPartRootXml(R, R.GetAttrRelId(u"id"), R.DefaultNamespace()));
                    R.FinishElement();
                });
            });
        });
    }

    TXlsxRecordLoader &L;
    TOpenXmlReader &R;
    TWorkbookGlobals &G;
    std::vector<std::u16string> &ExternalRefIds;
    std::vector<std::u16string> &NameFormulas;
    // Set by ReadWorkbookPr in both its forms, with the element and without.
    bool SawWorkbookPr = false;
    bool WindowsRead = false;
};

} // namespace

bool TXlsxRecordLoader::LoadWorkbookPart(TWorkbookGlobals &globals, std::vector<std::u16string> &externalRefIds,
                                         std::vector<std::u16string> &nameFormulas) {
    FGlobals = &globals;
    bool macroEnabled = false, isTemplate = false;
    FReader.SelectWorkbookPart(macroEnabled, isTemplate);
    globals.IsTemplate = isTemplate;
    // Made once, outside the walk over the root elements, so its flags hold for the whole part.
    TWorkbookPartReader reader(*this, globals, externalRefIds, nameFormulas);
    ForEachRootElement(FReader, [&] {
        if (FReader.QualifiedName() == u"workbook")
            reader.ReadWorkbook();
        else
            FReader.SkipElement();
    });
    // The flag comes from the selection of the part, not from its content; LoadXlsxWorkbook passes
    // it on as its own result.
    return macroEnabled;
}

} // namespace sheet
