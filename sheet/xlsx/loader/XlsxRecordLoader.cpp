// The loader object, the workbook-wide parts read after the workbook part (shared strings,
// connections, XML maps), the defined-name formulas and the callbacks of the base class.
#include "sheet/xlsx/loader/XlsxRecordLoader.h"

#include "sheet/workbook/document/WorkbookGlobals.h"
#include "sheet/xlsx/loader/XlsxPartWalk.h"

#include "sheet/formula/convert/FormulaConvertTextToInternal.h"
#include "sheet/formula/tokens/DataTokens.h"
#include "sheet/formula/tokens/ParsedToken.h"
#include "sheet/formula/workbook/ExcelFile.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/FileNotices.h"
#include "sheet/model/core/XlsAdapterErrors.h"
#include "sheet/model/values/Trace.h"
#include "sheet/storage/package/OpenXmlReader.h"
#include "sheet/workbook/document/SharedStrings.h"
#include "sheet/workbook/document/WorkbookGlobals.h"
#include "sheet/workbook/records/PageSetup.h"
#include "sheet/workbook/tables/XlsxTableStyles.h"
#include "sheet/workbook/virtual/VirtualReader.h"
#include "sheet/workbook/xlsxstyles/XlsxRichText.h"
#include "sheet/xlsx/loader/XlsxDrawingLoader.h"
#include "sheet/xlsx/loader/XlsxSheetReader.h"
#include "sheet/xlsx/loader/XlsxStylesLoader.h"
#include "sheet/xlsx/reader/XlsxThemeReader.h"

namespace sheet {

// Fills the workbook globals from single package parts and hands styles, shapes and themes to
// loaders of their own. The part readers share one pattern: select the part in the common reader,
// return if there is none, then walk its roots with ForEachRootElement. That walk does not advance
// by itself, so every branch of a callback has to read or skip its element. ConvertNameFormulas
// also collects structured references in FPendingStructRefs, which ResolvePendingStructRefs binds
// and empties once the tables are loaded. Shared strings take their base font from the globals and
// add to its font list.
TXlsxRecordLoader::TXlsxRecordLoader(TOpenXmlReader &reader, TVirtualReader *virtualReader, TSST *sharedStrings,
                                     TExcelFile &file)
    : FReader(reader), FFile(file), FSharedStrings(sharedStrings), FVirtualReader(virtualReader) {}

TXlsxRecordLoader::~TXlsxRecordLoader() = default;

const TOpenXmlNamespaces &TXlsxRecordLoader::Namespaces() const {
    return FReader.Namespaces();
}

// --- Defined names -------------------------------------------------------------------------

void TXlsxRecordLoader::ConvertNameFormulas(TWorkbookGlobals &globals,
                                            const std::vector<std::u16string> &nameFormulas) {
    // Names and texts pair by index, and the shorter list ends the loop. A name beyond the last
    // text keeps the formula it had.
    for (int i = 0; i < globals.Names.Count() && i < static_cast<int>(nameFormulas.size()); ++i) {
        TNameRecord &name = *globals.Names.ItemAt(i);
        // The name's sheet is 0-based and negative for a workbook-wide name, while the parser
        // wants a 1-based sheet: 2 becomes 3, and -1 becomes 1, so a workbook name is parsed as if
        // on the first sheet.
        const int sheet = name.Sheet >= 0 ? name.Sheet + 1 : 1;
        try {
            // A name's relative references are stored as seen from A1 and follow the cell that uses the name.
            TFormulaConvertTextToInternal parser(&FFile, sheet, u"=" + nameFormulas[i], true, true);
            parser.SetBaseCell(0, 0);
            // Names are converted before the sheets bring their tables, so a structured reference
            // is put on this list instead of being bound now.
            parser.UseFileTextMode(&FPendingStructRefs);
            if (name.Sheet < 0)
                parser.UseWorkbookNames();
            else
                parser.KeepOwnSheetQualifiers();
            parser.Parse();
            name.Formula = parser.DetachResult();
        } catch (const EZoduVerException &e) {
            // Reported before the choice below, so a listener hears of the bad name whether the
            // load goes on or fails. The message is built only when someone listens.
            if (TZoduVerTrace::HasListeners())
                TZoduVerTrace::Write(std::make_unique<TXlsxInvalidNameError>(
                    FormatXlsAdapterMessage(9, {name.Text}), FFile.CurrentFileName(), name.Text, nameFormulas[i]));
            // With this bit set the first bad name ends the load; names before it are already
            // converted, later ones are not. Exceptions of other types pass through whatever the
            // bit says.
            if (FFile.OptionSet & ErrorActionInvalidName)
                throw;
            // The name stays in the list with a single #REF! token (0x17), so the positions of the
            // names after it do not shift.
            name.Formula = std::make_unique<TParsedTokenList>(std::vector<TBaseParsedToken *>{new TErrDataToken(0x17)});
        }
    }
}

// --- Styles ----------------------------------------------------------------------------------

void TXlsxRecordLoader::LoadStylesPart(TWorkbookGlobals &globals) {
    // The styles loader lives for this call only; what it reads stays in the globals, where the
    // two callbacks below find it through StylesGlobals.
    TXlsxStylesLoader(FReader, globals, FFile.ReaderOption).LoadStylesPart();
}

void TXlsxRecordLoader::LoadDifferentialFormats(TDXFRecordList &formats) {
    TXlsxStylesLoader(FReader, StylesGlobals(), FFile.ReaderOption).LoadDifferentialFormats(formats);
}

void TXlsxRecordLoader::LoadTableStyles(TXlsxTableStyleRecordList &styles, int dxfOffset) {
    TXlsxStylesLoader(FReader, StylesGlobals(), FFile.ReaderOption).LoadTableStyles(styles, dxfOffset);
}

TWorkbookGlobals &TXlsxRecordLoader::StylesGlobals() {
    // The two style callbacks read into the lists they are given; the globals are only the
    // context of the styles loader, and a loader made without a workbook load has its own.
    if (!FCallbackGlobals)
        FCallbackGlobals = std::make_unique<TWorkbookGlobals>();
    // The globals of a running load come first. The fallback is made once and kept with this
    // loader, so repeated callbacks work on the same object.
    return FGlobals ? *FGlobals : *FCallbackGlobals;
}

// --- Shared strings, connections, XML maps ---------------------------------------------------

void TXlsxRecordLoader::LoadSharedStrings(TWorkbookGlobals &globals) {
    FReader.SelectSharedStringsPart();
    // A loader from the factory has no string table and leaves here without reading a string.
    if (!FReader.HasCurrentPart() || !FSharedStrings)
        return;
    bool read = false;
    // Taken once before the walk, so every string is read against the same base although the loop
    // adds fonts to the globals. The default font has to be in place by now.
    const TZvFont runBase = XlsxRunBaseFont(globals.DefaultFont());
    ForEachRootElement(FReader, [&] {
        // Only the first sst counts. Strings of a second one would be appended to the same table
        // as if they belonged to it.
        if (read || FReader.LocalName() != u"sst") {
            FReader.SkipElement();
            return;
        }
        read = true;
        FReader.ReadChildren([&] {
            if (FReader.QualifiedName() == u"si") {
                const TRichString text = ReadXlsxRichString(FReader, runBase);
                std::vector<TSSTRun> runs;
                runs.reserve(text.Runs.size());
                for (const TRTFRun &run : text.Runs)
                    runs.push_back({static_cast<std::uint16_t>(run.FirstChar),
                                    static_cast<std::uint16_t>(globals.Fonts.AddOrFindFont(run.Font))});
                // One call for each si in document order, even for an empty text: cells name a
                // string by its 0-based position, so the third si must be number 2, and leaving
                // one out would shift all that follow.
                FSharedStrings->AddLoadedString(text.Text, runs);
            } else {
                // Children other than si are kept as raw XML in the order they appear.
                globals.XlsxKept.SharedStringsStorage.push_back(FReader.ReadElementXml());
            }
        });
    });
}

void TXlsxRecordLoader::LoadConnectionsPart(TWorkbookGlobals &globals) {
    FReader.SelectConnectionsPart();
    if (!FReader.HasCurrentPart())
        return;
    ForEachRootElement(FReader, [&] {
        // The empty text doubles as the "not read yet" mark: the first root is kept verbatim and
        // further ones are skipped, as is every root when the globals already hold a text.
        if (globals.XlsxKept.ConnectionsText.empty())
            globals.XlsxKept.ConnectionsText = FReader.ReadElementXml();
        else
            FReader.SkipElement();
    });
}

void TXlsxRecordLoader::LoadSheetMetadataPart(TWorkbookGlobals &globals) {
    FReader.SelectSheetMetadataPart();
    if (!FReader.HasCurrentPart())
        return;
    ForEachRootElement(FReader, [&] {
        if (globals.XlsxKept.SheetMetadataText.empty())
            globals.XlsxKept.SheetMetadataText = FReader.ReadElementXml();
        else
            FReader.SkipElement();
    });
}

namespace {

// The outer XML of the element's first child element; the reader ends after the element.
std::u16string FirstChildXml(TOpenXmlReader &reader) {
    std::u16string xml;
    reader.ReadChildren([&] {
        // An empty result means no child element was found. Later children are still consumed, so
        // the reader ends behind the parent.
        if (xml.empty())
            xml = reader.ReadElementXml();
        else
            reader.SkipElement();
    });
    return xml;
}

void ReadXmlMapMap(TOpenXmlReader &reader, TXmlMapMap &map) {
    // Attributes are read before ReadChildren moves the reader off the start tag. A missing ID
    // gives 0.
    map.Id = reader.GetAttrInt64(u"ID", 0);
    map.Name = reader.GetAttrText(u"Name");
    map.RootElement = reader.GetAttrText(u"RootElement");
    map.SchemaId = reader.GetAttrText(u"SchemaID");
    map.ShowImportExportValidationErrors = reader.GetAttrBool(u"ShowImportExportValidationErrors", false);
    map.AutoFit = reader.GetAttrBool(u"AutoFit", false);
    map.Append = reader.GetAttrBool(u"Append", false);
    map.PreserveSortAFLayout = reader.GetAttrBool(u"PreserveSortAFLayout", false);
    map.PreserveFormat = reader.GetAttrBool(u"PreserveFormat", false);
    reader.ReadChildren([&] {
        if (reader.LocalName() != u"DataBinding") {
            reader.SkipElement();
            return;
        }
        // Filled in place, so the map must already own a binding object. Every field read here is
        // assigned each time, so of several DataBinding elements the last one wins as a whole.
        TXmlMapDataBinding &binding = *map.DataBinding;
        binding.DataBindingName = reader.GetAttrText(u"DataBindingName");
        binding.FileBinding = reader.GetAttrBool(u"FileBinding", false);
        binding.ConnectionId = reader.GetAttrInt64(u"ConnectionID", 0);
        binding.FileBindingName = reader.GetAttrText(u"FileBindingName");
        binding.LoadMode = static_cast<std::int32_t>(reader.GetAttrInt64(u"DataBindingLoadMode", 0));
        // Has to stay last, because it reads past the element whose attributes are taken above.
        binding.Content = FirstChildXml(reader);
    });
}

} // namespace

void TXlsxRecordLoader::LoadXmlMaps(TWorkbookGlobals &globals) {
    FReader.SelectXmlMapsPart();
    if (!FReader.HasCurrentPart())
        return;
    ForEachRootElement(FReader, [&] {
        if (FReader.LocalName() != u"MapInfo") {
            FReader.SkipElement();
            return;
        }
        // Created only when a MapInfo root turns up, so a part without one leaves the pointer as
        // it was. A second MapInfo adds to the same object and replaces its selection namespaces.
        if (!globals.XlsxKept.XmlMaps)
            globals.XlsxKept.XmlMaps = NewXmlMap();
        TXmlMap &maps = *globals.XlsxKept.XmlMaps;
        maps.SetSelectionNamespaces(FReader.GetAttrText(u"SelectionNamespaces"));
        FReader.ReadChildren([&] {
            const std::u16string name = FReader.LocalName();
            if (name == u"Schema") {
                TXmlMapSchema &schema = *maps.AddSchema();
                // A Map refers to this ID through its SchemaID. Both are stored as text and not
                // matched here, so either may come first.
                schema.Id = FReader.GetAttrText(u"ID");
                schema.SchemaRef = FReader.GetAttrText(u"SchemaRef");
                schema.Namespace = FReader.GetAttrText(u"Namespace");
                schema.SchemaLanguage = FReader.GetAttrText(u"SchemaLanguage");
                schema.Content = FirstChildXml(FReader);
            } else if (name == u"Map") {
                ReadXmlMapMap(FReader, *maps.AddMap());
            } else {
                FReader.SkipElement();
            }
        });
    });
}

// --- After the load --------------------------------------------------------------------------

void TXlsxRecordLoader::ResolvePendingStructRefs() {
    for (const TPendingStructRef &pending : FPendingStructRefs)
        ResolvePendingStructRef(*pending.Token, &FFile, pending);
    // Emptied only after the whole list is resolved, so a second call has nothing to do. If one
    // reference throws, the list stays complete.
    FPendingStructRefs.clear();
}

void TXlsxRecordLoader::ClearVirtualSheetState() {
    if (FVirtualReader)
        FVirtualReader->ClearSheetLists();
}

TEncryptionData *TXlsxRecordLoader::GetEncryptionData() const {
    return FReader.EncryptionData();
}

// --- Callbacks of the drawing and chart code --------------------------------------------------

void TXlsxRecordLoader::LoadShapeXml(TObjectProperties &properties) {
    TXlsxDrawingLoader(FReader, FFile).ReadShapeXml(properties);
}

void TXlsxRecordLoader::LoadThemePart(TThemeRecord &theme, bool fromWorkbook) {
    // Here the caller has already placed the reader in the theme part, and no part is selected or
    // restored.
    if (!fromWorkbook) {
        ReadXlsxTheme(FReader, theme);
        return;
    }
    // Without a theme part the record keeps what it held.
    if (!FReader.HasThemePart())
        return;
    // The caller may be in the middle of another part, so its position is saved first and restored
    // on success and on error alike.
    FReader.SavePartState();
    try {
        FReader.SelectThemePart();
        ReadXlsxTheme(FReader, theme);
    } catch (...) {
        FReader.RestorePartState();
        throw;
    }
    FReader.RestorePartState();
}

void TXlsxRecordLoader::LoadChartDrawing(TSheet &, int, TChartShapePropsList &, const std::u16string &) {
    // Chart drawings belong to the chart reader; the part stays unread.
}

// --- Factory ---------------------------------------------------------------------------------

std::unique_ptr<TBaseXlsxRecordLoader> TXlsxRecordLoaderFactory::CreateLoader(TOpenXmlReader &reader,
                                                                              TExcelFile &workbook) {
    return std::make_unique<TXlsxRecordLoader>(reader, nullptr, nullptr, workbook);
}

TXlsxRecordLoaderFactory &XlsxRecordLoaderFactory() {
    // Built on the first call and kept until the process ends; callers share it and must not
    // delete it.
    static TXlsxRecordLoaderFactory factory;
    return factory;
}

} // namespace sheet
