/*
 * Inflates the embedded document, parses it into a dictionary and answers lookups by name.
 * Styles() does the loading on its first call and hands out the same dictionary afterwards.
 * Loading is one forward pass: ReadStyle starts on a style's element and must leave the reader
 * behind it, because the loop in LoadBuiltinTableStyles does not advance by itself. Loading and
 * lookup change names to upper case with the same function, which is what makes the keys match. A
 * style of unexpected shape throws out of the loader, so no partly filled dictionary is returned.
 */
#include "sheet/workbook/tables/BuiltinTableStyles.h"

#include "sheet/model/core/StrUtils.h"
#include "sheet/workbook/escher/Compressor.h"
#include "sheet/storage/package/OpenXmlNamespaces.h"
#include "sheet/storage/package/OpenXmlReader.h"
#include "sheet/workbook/xlsxstyles/XlsxDifferentialFormats.h"

namespace sheet {

extern const std::uint8_t PresetTableStylesXml[];
extern const std::size_t PresetTableStylesXmlSize;

namespace {

// The document is far smaller; a stream that inflates past this is not it.
constexpr std::int64_t MaxDocumentBytes = 64 * 1024 * 1024;

[[noreturn]] void RaiseBadDocument(const std::u16string &what) {
    throw Exception(u"Assertion failed: " + what + u" (_UXlsxTables.BuiltinTableStyles)");
}

// The end-element test comes first because a closing tag can carry the expected name as well.
void ExpectElement(TOpenXmlReader &reader, const std::u16string &styleName, const std::u16string &element) {
    if (reader.IsEndElement() || reader.LocalName() != element)
        RaiseBadDocument(u"the style \"" + styleName + u"\" has no " + element + u" where it is expected");
}

std::unique_ptr<TBuiltinTableStyle> ReadStyle(TOpenXmlReader &reader, const std::u16string &name) {
    auto style = std::make_unique<TBuiltinTableStyle>();
    // Taken before the reader moves on, since the closing check at the end needs it.
    const std::u16string element = reader.ElementName();
    if (reader.IsEmptyElement() || !reader.ReadNextElement())
        RaiseBadDocument(u"the style \"" + name + u"\" is empty");
    ExpectElement(reader, name, u"dxfs");
    ReadXlsxDifferentialFormats(reader, style->Dxfs);
    ExpectElement(reader, name, u"tableStyles");
    // The elements' dxfIds count from 1 here.
    ReadXlsxTableStyles(reader, style->Styles, -1);
    // TBuiltinTableStyle::Style() takes item 0 without asking, so the count is settled here.
    if (style->Styles.Count() != 1)
        RaiseBadDocument(u"the style \"" + name + u"\" holds " + IntToString(style->Styles.Count()) +
                         u" table styles, not one");
    if (!reader.AtEndOfElement(element))
        RaiseBadDocument(u"the style \"" + name + u"\" holds more than dxfs and tableStyles");
    return style;
}

} // namespace

std::unique_ptr<TBuiltinTableStyleDictionary> LoadBuiltinTableStyles(const TBytes &compressed) {
    TMemoryStream xml;
    TCompressor::InflateFrom(compressed, 0, xml, MaxDocumentBytes);
    // Inflating leaves the stream at its end; the reader has to start from the beginning.
    xml.Seek(0, 0);
    auto reader = TOpenXmlReader::CreateOnXmlStream(xml, OpenXmlNamespaceTable(false));
    reader->SetDefaultNamespace(u"");
    if (!reader->ReadNextElement() || reader->LocalName() != u"presetTableStyles")
        RaiseBadDocument(u"the root element is not presetTableStyles");
    auto styles = std::make_unique<TBuiltinTableStyleDictionary>();
    const std::u16string root = reader->ElementName();
    // A root without children gives an empty dictionary, not an error.
    if (reader->IsEmptyElement() || !reader->ReadNextElement())
        return styles;
    while (!reader->AtEndOfElement(root)) {
        // Copied before ReadStyle moves the reader off the element. Two names that differ only in
        // case share a key, and the later style replaces the earlier.
        const std::u16string name = reader->LocalName();
        (*styles)[StrToUpperInvariant(name)] = ReadStyle(*reader, name);
    }
    return styles;
}

// The result belongs to the dictionary and is valid only as long as its entry.
const TBuiltinTableStyle *FindBuiltinTableStyle(const TBuiltinTableStyleDictionary &styles, const std::u16string &name) {
    auto found = styles.find(StrToUpperInvariant(name));
    return found == styles.end() ? nullptr : found->second.get();
}

const TBuiltinTableStyleDictionary &BuiltinTableStyles::Styles() {
    // A local static is initialized once even when several threads arrive together. If loading
    // throws, it stays uninitialized and the next call tries again.
    static const std::unique_ptr<TBuiltinTableStyleDictionary> styles =
        LoadBuiltinTableStyles(TBytes(PresetTableStylesXml, PresetTableStylesXml + PresetTableStylesXmlSize));
    return *styles;
}

bool TryGetBuiltinTableStyle(const std::u16string &name, const TXlsxTableStyleRecord *&style,
                             const TDXFRecordList *&dxfList) {
    // Both results point into the process-wide dictionary, so callers must not free them.
    const TBuiltinTableStyle *found = FindBuiltinTableStyle(BuiltinTableStyles::Styles(), name);
    style = found ? &found->Style() : nullptr;
    dxfList = found ? &found->Dxfs : nullptr;
    return found != nullptr;
}

} // namespace sheet
