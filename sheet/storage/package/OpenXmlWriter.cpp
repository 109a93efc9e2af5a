// The OpenXML writer: part bookkeeping, deferred start tags and the typed value writers.
#include "sheet/storage/package/OpenXmlWriter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <exception>

#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/core/FormatSettings.h"
#include "sheet/storage/package/PartNames.h"
#include "sheet/model/core/XlsAdapterErrors.h"
#include "sheet/storage/package/XlsxCellRefs.h"
#include "sheet/storage/xml/XmlMessages.h"

namespace sheet {

namespace {

// Bound for the counter in UniquePartName. Passing it changes the extension and restarts the
// count, so the int never comes near overflow.
constexpr int MaxPartNumber = 1073741823;

// Builds uppercase hex from the lowest digit up. The digits argument is a minimum width, not a
// limit: 0x1F with 4 gives 001F, while a longer value keeps all its digits. The loop body runs
// before the test, so 0 still yields one digit.
std::u16string HexText(std::uint64_t value, int digits) {
    static constexpr char16_t Digits[] = u"0123456789ABCDEF";
    std::u16string text;
    do {
        text.insert(text.begin(), Digits[value & 0xF]);
        value >>= 4;
    } while (value != 0);
    if (static_cast<int>(text.size()) < digits)
        text.insert(0, static_cast<std::size_t>(digits) - text.size(), u'0');
    return text;
}

// XlsxCellRef counts rows and columns from zero, so one-based bounds are lowered by one first. A
// one-based range with top 1, left 1, bottom 3 and right 2 becomes A1:B3; a range of one cell
// collapses to a single reference such as A1.
std::u16string RangeText(const TXlsCellRange &range, bool oneBased) {
    const int less = oneBased ? 1 : 0;
    std::u16string first = XlsxCellRef(range.Top - less, range.Left - less);
    std::u16string last = XlsxCellRef(range.Bottom - less, range.Right - less);
    return first == last ? first : first + u":" + last;
}

// DrawingML angles are whole 60000ths of a degree, so 45 degrees gives 2700000.
std::int64_t AngleUnits(double degrees) {
    return RoundToInt64(degrees * 60000);
}

} // namespace

// Without a stream there is no package: XML can still be written through CreateXmlOnStream, but
// creating a part or adding a relationship raises. The count of exceptions in flight is kept for
// the destructor to compare with.
TOpenXmlWriter::TOpenXmlWriter(TStream *stream, const TOpenXmlNamespaces &namespaces, bool rIdPrefix)
    : TOpenXmlManager(namespaces), FRelIdPrefix(rIdPrefix ? u"rId" : u"flId"),
      FUncaughtAtStart(std::uncaught_exceptions()) {
    if (stream)
        FPackage = std::make_unique<TPackageWriter>(*stream);
}

TOpenXmlWriter::~TOpenXmlWriter() {
    // A failed save must not be completed into a package that looks whole.
    if (std::uncaught_exceptions() > FUncaughtAtStart)
        return;
    try {
        Close();
    } catch (const std::exception &) {
        // A destructor cannot report it; callers that must know call Close.
    }
}

// Pending parts have to go in while the package still accepts parts, so they come before the
// package's own Close. FinishPart is still needed after them, because with an empty queue nothing
// else has ended the current part.
void TOpenXmlWriter::Close() {
    WritePendingParts();
    FinishPart();
    if (FPackage)
        FPackage->Close();
}

// Access to the XML writer goes through here so that writing with no XML open raises instead of
// dereferencing null.
TXmlWriter &TOpenXmlWriter::Xml() {
    if (!FXml)
        RaiseCoreError(0);
    return *FXml;
}

// Ends the current part, if there is one. The XML writer writes into the part's stream, so it is
// flushed and destroyed before the part. Elements still open are forgotten without end tags; a
// caller that wants a complete document closes them and calls WriteEndRoot first.
void TOpenXmlWriter::FinishPart() {
    if (FXml)
        FXml->Flush();
    FXml.reset();
    FPart.reset();
    FElements.clear();
}

// A part name may be used once per package; a second registration raises. Names that can collide
// should come from UniquePartName.
void TOpenXmlWriter::RegisterPartName(const std::u16string &partName) {
    if (!FPartNames.insert(partName).second)
        RaiseCoreError(0);
}

void TOpenXmlWriter::WritePendingParts() {
    // The queue is emptied before the first write, so if one part raises, a later Close does not
    // try the same parts again. The clear is there because a moved-from vector has no guaranteed
    // content.
    std::vector<TPendingPart> pending = std::move(FPendingParts);
    FPendingParts.clear();
    for (const TPendingPart &p : pending)
        WritePartBytes(p.PartName, p.ContentType, p.Bytes);
}

// Only one part is open at a time, so the current one is finished and the queue written before the
// new one starts. The returned stream belongs to FPart and is valid until the next call that
// finishes the part.
TStream &TOpenXmlWriter::CreatePartStream(const std::u16string &partName, const std::u16string &contentType) {
    FinishPart();
    WritePendingParts();
    if (!FPackage)
        RaiseCoreError(0);
    RegisterPartName(partName);
    FPart = FPackage->CreatePart(partName, contentType);
    return FPart->Stream();
}

void TOpenXmlWriter::CreateXmlPart(const std::u16string &partName, const std::u16string &contentType) {
    TStream &stream = CreatePartStream(partName, contentType);
    FXml = std::make_unique<TXmlWriter>(stream, nullptr, true);
}

// Writes XML to a stream outside the package. No part becomes current, so CurrentPartName is empty
// meanwhile, and queued parts stay queued.
void TOpenXmlWriter::CreateXmlOnStream(TStream &stream, bool byteOrderMark) {
    FinishPart();
    FXml = std::make_unique<TXmlWriter>(stream, nullptr, byteOrderMark);
}

// Writes a whole part in one go. It ends the part in progress and leaves none current, so while
// another part is still being written AddPendingPart is the one to use.
void TOpenXmlWriter::WritePartBytes(const std::u16string &partName, const std::u16string &contentType,
                                    const TBytes &bytes) {
    FinishPart();
    if (!FPackage)
        RaiseCoreError(0);
    RegisterPartName(partName);
    std::unique_ptr<TPackagePartWriter> part = FPackage->CreatePart(partName, contentType);
    WriteFully(part->Stream(), bytes.data(), static_cast<std::int64_t>(bytes.size()));
}

// Only queues the part, which leaves the current one open. The bytes are written when the next
// part stream is created or at Close, and a name already taken is reported only then.
void TOpenXmlWriter::AddPendingPart(std::u16string partName, std::u16string contentType, TBytes bytes) {
    FPendingParts.push_back({std::move(partName), std::move(contentType), std::move(bytes)});
}

// Each prefix has its own counter starting at 1, so worksheets and chartsheets both begin with
// sheet1.xml. The name is not registered here; that happens when the part is created.
std::u16string TOpenXmlWriter::NextPartName(const std::u16string &prefix) {
    int counter = 0;
    FPartCounters.TryGetValue(prefix, counter);
    FPartCounters.SetItem(prefix, ++counter);
    return prefix + IntToString(counter) + u".xml";
}

// Returns the name unchanged while it is free, else counts up from the number at its end: if
// /xl/media/image7.png is taken, image8.png is tried next, and a taken theme.xml leads to
// theme1.xml. The result is not reserved, so the part must be created before another name is asked
// for.
std::u16string TOpenXmlWriter::UniquePartName(const std::u16string &partName) const {
    if (!FPartNames.count(partName))
        return partName;
    std::size_t dot = partName.rfind(u'.');
    std::u16string base = dot == std::u16string::npos ? partName : partName.substr(0, dot);
    std::u16string extension = dot == std::u16string::npos ? u"" : partName.substr(dot);
    std::size_t digits = 0;
    // At most five trailing digits are taken as the number, which keeps the conversion to int in
    // range. The rest stay in the base: image123456 splits into image1 and 23456, and the next
    // candidate is image123457.
    while (digits < 5 && digits < base.size() && base[base.size() - 1 - digits] >= u'0' &&
           base[base.size() - 1 - digits] <= u'9')
        ++digits;
    int number = digits == 0 ? 0 : TextToInt(std::u16string_view(base).substr(base.size() - digits));
    base.resize(base.size() - digits);
    for (;;) {
        // When the numbers run out, the extension gets a letter in front and counting restarts, so
        // image1a.png follows the last plain image name.
        if (number > MaxPartNumber) {
            extension.insert(0, u"a");
            number = 0;
        }
        ++number;
        std::u16string candidate = base + IntToString(number) + extension;
        if (!FPartNames.count(candidate))
            return candidate;
    }
}

// Chooses part name, content type, relationship type and element name for a sheet kind from 0 to
// 3; another kind raises. The international flag matters for kind 3 only. Each call uses up a
// number of the prefix's counter, though no part is created yet.
TSheetRelationship TOpenXmlWriter::NewSheetPart(int sheetKind, bool international) {
    const TOpenXmlNamespaces &ns = Namespaces();
    TSheetRelationship r;
    switch (sheetKind) {
    case 0:
        r = {NextPartName(u"/xl/worksheets/sheet"),
             u"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml", ns.WorksheetRel(),
             u"worksheet"};
        break;
    case 1:
        r = {NextPartName(u"/xl/chartsheets/sheet"),
             u"application/vnd.openxmlformats-officedocument.spreadsheetml.chartsheet+xml",
             ns.Uri(TOfficeNamespace::ChartsheetRel), u"chartsheet"};
        break;
    case 2:
        r = {NextPartName(u"/xl/dialogsheets/sheet"),
             u"application/vnd.openxmlformats-officedocument.spreadsheetml.dialogsheet+xml",
             ns.Uri(TOfficeNamespace::DialogsheetRel), u"dialogsheet"};
        break;
    case 3:
        if (international)
            r = {NextPartName(u"/xl/macrosheets/intlsheet"), u"application/vnd.ms-excel.intlmacrosheet+xml",
                 OfficeUri(u"2006/relationships/xlIntlMacrosheet"), u"macrosheet"};
        else
            r = {NextPartName(u"/xl/macrosheets/sheet"), u"application/vnd.ms-excel.macrosheet+xml",
                 OfficeUri(u"2006/relationships/xlMacrosheet"), u"macrosheet"};
        break;
    default:
        RaiseCoreError(0);
    }
    return r;
}

const std::u16string &TOpenXmlWriter::CurrentPartName() const {
    // A reference is returned, so the empty name for the case of no current part needs static
    // storage.
    static const std::u16string none;
    return FPart ? FPart->PartName() : none;
}

// Links sourcePartName to the current part, so it must be called while the target part is still
// open. The id made from the number matches the one WriteAttrRelId writes for the same number.
void TOpenXmlWriter::AddRelationship(const std::u16string &sourcePartName, const std::u16string &type, int number) {
    AddRelationshipWithId(sourcePartName, type, RelationshipId(number));
}

void TOpenXmlWriter::AddRelationshipWithId(const std::u16string &sourcePartName, const std::u16string &type,
                                           const std::u16string &id) {
    // The target is stored relative to the source part, and 0 marks it as internal to the package.
    AddPartRelationship(sourcePartName, MakeRelativePath(sourcePartName, CurrentPartName()), id, type, 0);
}

// The opposite direction to AddRelationship: the current part is the source, and the target is
// passed on as given, which allows for external addresses.
void TOpenXmlWriter::AddRelationshipFromCurrent(const std::u16string &target, int targetMode, const std::u16string &id,
                                                const std::u16string &type) {
    AddPartRelationship(CurrentPartName(), target, id, type, targetMode);
}

void TOpenXmlWriter::AddPartRelationship(const std::u16string &sourcePartName, const std::u16string &target,
                                         const std::u16string &id, const std::u16string &type, int targetMode) {
    if (!FPackage)
        RaiseCoreError(0);
    // A target mode of 1 means external; other values count as internal.
    FPackage->AddRelationship(sourcePartName, target, id, type, targetMode == 1);
}

// Writes a stored part with everything linked below it, parents first. A part may get a new name
// when its own is taken, so children are resolved against and linked from the new name.
// Relationship ids are kept as they were, because the stored bytes refer to their children by id.
// An empty tree leaves no relationship either.
void TOpenXmlWriter::WritePartTree(const std::u16string &id, const std::u16string &sourcePartName,
                                   const TPartsAndRelationships &tree) {
    if (tree.IsEmpty())
        return;
    const std::u16string partName = UniquePartName(ResolvePartName(sourcePartName, tree.Relationship.Target));
    AddPartRelationship(sourcePartName, partName, id, tree.Relationship.Type, tree.Relationship.External ? 1 : 0);
    // This registers the name before the children are visited, so a child with the same target
    // gets a different name. It also ends any XML part that is open.
    WritePartBytes(partName, tree.ContentType, tree.Bytes);
    for (const auto &child : tree.Children)
        WritePartTree(child->Relationship.Id, partName, *child);
}

// FElements holds a tag definition for each open element not yet written and null for each one
// already written. Writing is all or nothing, so unwritten entries can only sit on top of written
// ones, and a null last entry means there is nothing to do.
void TOpenXmlWriter::WriteDeferredTags() {
    if (FElements.empty() || !FElements.back())
        return;
    // Goes from the outermost element inwards, so parents start before their children; the null
    // entries are skipped because their start tags are already out.
    for (auto &tag : FElements) {
        if (!tag)
            continue;
        if (tag->Prefix.empty() && tag->Namespace.empty())
            Xml().WriteStartElement(tag->LocalName);
        else
            Xml().WriteStartElement(tag->Prefix, tag->LocalName, tag->Namespace);
        tag.reset();
    }
}

void TOpenXmlWriter::WriteXmlDeclaration(bool standalone) {
    Xml().WriteStartDocument(standalone, u"utf-8");
}

// The root goes straight to the XML writer and not onto FElements, so it is ended by WriteEndRoot
// and not by CloseElement. Declaring the r prefix here spares the elements below from declaring it
// for their relationship ids.
void TOpenXmlWriter::WriteStartRoot(const std::u16string &rootName, bool declareRelationships) {
    WriteXmlDeclaration(true);
    Xml().WriteStartElement(rootName, Namespaces().MainNamespace());
    if (declareRelationships)
        Xml().WriteAttributeString(u"xmlns", u"r", u"", Namespaces().RelationshipsNamespace());
}

void TOpenXmlWriter::WriteStartRootNs(const std::u16string &localName, const std::u16string &prefix,
                                      const std::u16string &namespaceURI) {
    WriteXmlDeclaration(true);
    Xml().WriteStartElement(prefix, localName, namespaceURI);
}

void TOpenXmlWriter::WriteEndRoot() {
    // The root is not on the stack, so an entry left here is a child whose CloseElement was
    // missed. Raising stops the end tag below from closing that child in place of the root.
    if (!FElements.empty())
        throw Exception(XmlMessages::WriterInternalError);
    Xml().WriteEndElement();
    Xml().WriteEndDocument();
}

// A deferred element is only remembered; its start tag appears with the first attribute, text or
// non-deferred child. If none comes, CloseElement drops it without trace, so callers can open
// containers before knowing whether they will hold anything.
void TOpenXmlWriter::OpenElementNs(const std::u16string &name, const std::u16string &prefix,
                                   const std::u16string &namespaceURI, bool deferred) {
    if (!deferred)
        WriteDeferredTags();
    FElements.push_back(std::make_unique<TTagDef>(TTagDef{prefix, name, namespaceURI}));
    if (!deferred)
        WriteDeferredTags();
}

void TOpenXmlWriter::CloseElement() {
    if (FElements.empty())
        throw Exception(XmlMessages::WriterInternalError);
    // A null entry means the start tag was written and needs an end tag. A definition still
    // present means the element stayed empty and deferred, so popping it is enough.
    bool written = !FElements.back();
    FElements.pop_back();
    if (written)
        Xml().WriteEndElement();
}

// Writes a complete element without using FElements, so no CloseElement follows. Enclosing
// deferred tags are written first, and empty text still produces the element.
void TOpenXmlWriter::WriteElementTextNs(const std::u16string &name, std::u16string_view text,
                                        const std::u16string &namespaceURI, const std::u16string &prefix,
                                        bool preserve) {
    WriteDeferredTags();
    Xml().WriteStartElement(prefix, name, namespaceURI);
    Xml().WriteString(text, preserve);
    Xml().WriteEndElement();
}

void TOpenXmlWriter::WriteElementInt(const std::u16string &name, std::int64_t value) {
    WriteElementTextEx(name, IntToString(value), false);
}

void TOpenXmlWriter::WriteElementUInt(const std::u16string &name, std::uint64_t value) {
    std::u16string text;
    // Digits come from the low end, and the body runs once even for 0, which gives the text 0.
    do {
        text.insert(text.begin(), static_cast<char16_t>(u'0' + value % 10));
        value /= 10;
    } while (value != 0);
    WriteElementTextEx(name, text, false);
}

void TOpenXmlWriter::WriteElementBool(const std::u16string &name, bool value) {
    WriteElementTextEx(name, value ? u"1" : u"0", false);
}

void TOpenXmlWriter::WriteElementDouble(const std::u16string &name, double value) {
    // Whole numbers inside the 32-bit range take the integer path, where negative zero becomes 0.
    // NaN and infinities fail these comparisons and those of the next branch, so they reach the
    // general formatter at the end.
    if (value == std::trunc(value) && value > -2147483648.0 && value < 2147483647.0) {
        WriteElementInt(name, static_cast<std::int64_t>(value));
        return;
    }
    // Cell values are written by the million: the round-trip text (15 significant digits when they
    // read back as the value, else 17) made without the general formatter in the range where that
    // writes no exponent.
    if (const double size = std::fabs(value); size > 0.001 && size < 1e14) {
        char buffer[40];
        // For 0.1 the 15-digit text is 0.1, reads back equal and is used. The sum of 0.1 and 0.2
        // gives 0.3 with 15 digits, which reads back as a different double, so the second round
        // writes 0.30000000000000004.
        for (const int digits : {15, 17}) {
            const auto [end, error] =
                std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, digits);
            // A text with an exponent is left to the general formatter below, so both routes agree
            // on the notation.
            if (error != std::errc() || std::find(buffer, end, 'e') != end)
                break;
            double back = 0;
            if (digits == 15 && (std::from_chars(buffer, end, back).ec != std::errc() || back != value))
                continue;
            WriteElementTextEx(name, std::u16string(buffer, end), false);
            return;
        }
    }
    WriteElementTextEx(name, FloatToTextRoundTrip(0, value), false);
}

// True is written as an element without attributes, since a missing val means true in these
// elements. False is written as val 0 when forced and left out otherwise.
void TOpenXmlWriter::WriteBoolElement(const std::u16string &name, bool force, bool value) {
    if (!value && !force)
        return;
    OpenElement(name);
    if (!value)
        WriteAttrText(u"val", u"0");
    else
        WriteDeferredTags();
    CloseElement();
}

void TOpenXmlWriter::WriteTextEx(std::u16string_view text, bool preserve) {
    WriteDeferredTags();
    Xml().WriteString(text, preserve);
}

// Writes stored XML unparsed into the current element. The text must be well formed by itself, and
// prefixes it does not declare must already be in scope.
void TOpenXmlWriter::WriteRawXml(std::u16string_view xml) {
    WriteDeferredTags();
    std::u16string text(xml);
    if (!FDefaultPrefix.empty()) {
        // A fragment that declares the writer's own prefix for the namespace already in scope
        // (in either variant) would declare it twice on the way back.
        const std::u16string pattern = u" xmlns:" + FDefaultPrefix + u"=";
        // The search starts at 1 because a fragment begins with its tag, not with a declaration.
        // Only a match followed directly by a quote counts, and the first such match is the only
        // one examined.
        std::size_t at = text.find(pattern, 1), quote = std::u16string::npos;
        for (; at != std::u16string::npos; at = text.find(pattern, at + 1)) {
            quote = at + pattern.size();
            if (quote < text.size() && (text[quote] == u'"' || text[quote] == u'\''))
                break;
        }
        if (at != std::u16string::npos) {
            std::size_t close = text.find(text[quote], quote + 1);
            if (close != std::u16string::npos) {
                const std::u16string uri = text.substr(quote + 1, close - quote - 1);
                std::u16string prefix = Xml().LookupPrefix(uri);
                // The scope may hold the same namespace under its strict or transitional
                // counterpart, so that URI is looked up as well.
                if (prefix.empty()) {
                    const std::u16string other =
                        Namespaces().IsStrict() ? TransitionalToStrictUri(uri) : StrictToTransitionalUri(uri);
                    if (!other.empty())
                        prefix = Xml().LookupPrefix(other);
                }
                // The declaration is removed only if the scope already binds this prefix to that
                // namespace; with another URI the prefix would change its meaning. The cut runs
                // from the leading space through the closing quote, so the attributes around it
                // stay separated.
                if (prefix == FDefaultPrefix)
                    text.erase(at, close + 1 - at);
            }
        }
    }
    Xml().WriteRaw(text);
}

// Writes back the stored unknown elements that pass the filters. With onlyTag set, output stops
// after the first record that matches and is not excluded; with it empty, all records not excluded
// are written.
void TOpenXmlWriter::WriteFutureStorageFiltered(const TFutureStorage *storage, const std::u16string &onlyTag,
                                                const std::vector<std::u16string> &excludedTags) {
    if (!storage)
        return;
    // This happens before any record is tested, so a storage that exists brings out the enclosing
    // deferred tags even if no record passes.
    WriteDeferredTags();
    for (int i = 0; i < storage->Count(); ++i) {
        const TFutureStorageRecord &record = storage->Item(i);
        const std::u16string tag = record.GetTagName();
        if (!onlyTag.empty() && !StrEqualsByMode(tag, onlyTag, 5))
            continue;
        bool excluded = false;
        for (const std::u16string &e : excludedTags)
            excluded = excluded || StrEqualsByMode(tag, e, 5);
        if (excluded)
            continue;
        const TParentTag parent = record.GetParentTag();
        // A record may have been read inside a wrapper element. The wrapper is rebuilt with its
        // attributes around that one record, so two records from the same wrapper each get their
        // own.
        if (!parent.Name.empty()) {
            OpenElementNs(parent.Name, parent.Prefix, parent.Namespace, false);
            for (const TXlsxAttribute &att : parent.Attributes)
                WriteAttrQualified(att.Prefix, att.Namespace, att.Value, att.LocalName);
        }
        WriteRawXml(record.Xml());
        if (!parent.Name.empty())
            CloseElement();
        if (!onlyTag.empty())
            break;
    }
}

// Opens the markup-compatibility block; each branch opened inside needs its own CloseElement, and
// so does the block. The transitional URI is used in strict files too.
void TOpenXmlWriter::OpenAlternateContent() {
    OpenElementNs(u"AlternateContent", MarkupCompatibilityPrefix, TransitionalUri(u"markup-compatibility/2006"), false);
}

// Levels up to 2007 open the Fallback, which must come after the choices in a block. Level 2010
// opens a Choice requiring the drawing or spreadsheet extension, and a later level raises.
void TOpenXmlWriter::OpenChoiceOrFallback(TExcelFileFormat level, bool drawing) {
    const std::u16string mc = TransitionalUri(u"markup-compatibility/2006");
    switch (level) {
    case TExcelFileFormat::v2003:
    case TExcelFileFormat::v2007:
        OpenElementNs(u"Fallback", MarkupCompatibilityPrefix, mc, false);
        break;
    case TExcelFileFormat::v2010:
        if (drawing)
            OpenChoice(u"a14", OfficeUri(u"drawing/2010/main"));
        else
            OpenChoice(u"x14", OfficeUri(u"spreadsheetml/2009/9/main"));
        break;
    default:
        RaiseXlsAdapterError(0);
    }
}

void TOpenXmlWriter::OpenChoice(const std::u16string &prefix, const std::u16string &namespaceURI) {
    OpenElementNs(u"Choice", MarkupCompatibilityPrefix, TransitionalUri(u"markup-compatibility/2006"), false);
    // Requires lists prefixes, not URIs, so the prefix is bound on the same element. The direct
    // calls work because OpenElementNs was told not to defer and the start tag is already out.
    Xml().WriteAttributeString(u"xmlns", prefix, u"", namespaceURI);
    Xml().WriteAttributeString(u"Requires", prefix);
}

void TOpenXmlWriter::WriteAttribute(const std::u16string &name, std::u16string_view value) {
    // The attribute belongs to the innermost open element, so its start tag must be out first.
    // Writing any attribute therefore also brings out the deferred parents.
    WriteDeferredTags();
    Xml().WriteAttributeString(name, value);
}

// Empty text writes nothing at all, so an element that is still deferred stays so and may vanish
// on closing.
void TOpenXmlWriter::WriteAttrText(const std::u16string &name, std::u16string_view text) {
    if (!text.empty())
        WriteAttribute(name, text);
}

void TOpenXmlWriter::WriteAttrTextOrEmpty(const std::u16string &name, std::u16string_view text, bool omit) {
    if (!text.empty() || !omit)
        WriteAttribute(name, text);
}

void TOpenXmlWriter::WriteAttrEmpty(const std::u16string &name) {
    WriteAttribute(name, u"");
}

void TOpenXmlWriter::WriteAttrTextNs(const std::u16string &name, const std::u16string &namespaceURI,
                                     std::u16string_view text) {
    if (text.empty())
        return;
    WriteDeferredTags();
    Xml().WriteAttributeString(name, namespaceURI, text);
}

void TOpenXmlWriter::WriteAttrPrefixed(const std::u16string &prefix, const std::u16string &name,
                                       std::u16string_view text, const std::u16string &namespaceURI) {
    if (text.empty())
        return;
    WriteDeferredTags();
    // A namespace declaration is passed without a URI of its own; the declared URI is the text.
    Xml().WriteAttributeString(prefix, name, prefix == u"xmlns" ? u"" : namespaceURI, text);
}

// Unlike WriteAttrPrefixed this also writes empty values, so attributes of stored parent tags come
// back complete.
void TOpenXmlWriter::WriteAttrQualified(const std::u16string &prefix, const std::u16string &namespaceURI,
                                        std::u16string_view value, const std::u16string &name) {
    WriteDeferredTags();
    Xml().WriteAttributeString(prefix, name, namespaceURI, value);
}

void TOpenXmlWriter::WriteAttrBool(const std::u16string &name, bool value) {
    WriteAttribute(name, value ? u"1" : u"0");
}

void TOpenXmlWriter::WriteAttrBoolWord(const std::u16string &name, bool value) {
    WriteAttribute(name, value ? u"true" : u"false");
}

// The default given must be the value a reader assumes when the attribute is absent, or leaving it
// out changes the meaning.
void TOpenXmlWriter::WriteAttrBoolIfNotDefault(const std::u16string &name, bool value, bool defaultValue) {
    if (value != defaultValue)
        WriteAttrBool(name, value);
}

void TOpenXmlWriter::WriteAttrBoolIfNotDefaultOrForced(const std::u16string &name, bool value, bool force,
                                                       bool defaultValue) {
    if (force || value != defaultValue)
        WriteAttrBool(name, value);
}

void TOpenXmlWriter::WriteAttrUInt(const std::u16string &name, std::uint32_t value) {
    WriteAttribute(name, IntToString(value));
}

void TOpenXmlWriter::WriteAttrInt64(const std::u16string &name, std::int64_t value) {
    WriteAttribute(name, IntToString(value));
}

void TOpenXmlWriter::WriteAttrIntIfNotDefault(const std::u16string &name, std::int32_t value,
                                              std::int32_t defaultValue) {
    if (value != defaultValue)
        WriteAttrInt(name, value);
}

void TOpenXmlWriter::WriteAttrInt64IfNotDefault(const std::u16string &name, std::int64_t value,
                                                std::int64_t defaultValue) {
    if (value != defaultValue)
        WriteAttrInt64(name, value);
}

void TOpenXmlWriter::WriteAttrDouble(const std::u16string &name, double value) {
    WriteAttribute(name, FloatToText(0, value));
}

void TOpenXmlWriter::WriteAttrHex(const std::u16string &name, int digits, std::uint64_t value) {
    WriteAttribute(name, HexText(value, digits));
}

void TOpenXmlWriter::WriteAttrArgb(const std::u16string &name, bool alpha, std::uint32_t value) {
    std::u16string text = HexText(value, 6);
    // Six digits mean the alpha byte is zero, and the colour is then written as opaque: 0x112233
    // becomes FF112233. Seven digits only lack a leading zero, so 0x1112233 becomes 01112233.
    if (alpha && text.size() == 6)
        text.insert(0, u"FF");
    else if (alpha && text.size() == 7)
        text.insert(0, u"0");
    WriteAttribute(name, text);
}

void TOpenXmlWriter::WriteAttrPercent(const std::u16string &name, double fraction) {
    // Both variants start from the same rounded thousandths of a percent: 0.5 gives 50000, written
    // as 50000 in transitional files and as 50% in strict ones.
    const std::int64_t units = RoundToInt64(fraction * 100000);
    if (Namespaces().IsStrict())
        WriteAttribute(name, FloatToText(0, static_cast<double>(units) / 1000) + u"%");
    else
        WriteAttribute(name, IntToString(units));
}

void TOpenXmlWriter::WriteAttrPercentIfNotDefault(const std::u16string &name, double defaultValue, double fraction) {
    if (fraction != defaultValue)
        WriteAttrPercent(name, fraction);
}

void TOpenXmlWriter::WriteAttrAngle(const std::u16string &name, double degrees) {
    WriteAttribute(name, IntToString(AngleUnits(degrees)));
}

// The default is in 60000ths of a degree, not in degrees, and is compared after rounding, so an
// angle that differs from it by less than the file can express is left out.
void TOpenXmlWriter::WriteAttrAngleIfNotDefault(const std::u16string &name, std::int64_t defaultValue, double degrees) {
    const std::int64_t units = AngleUnits(degrees);
    if (units != defaultValue)
        WriteAttribute(name, IntToString(units));
}

void TOpenXmlWriter::WriteAttrAngleNormalized(const std::u16string &name, std::int64_t defaultValue, double degrees) {
    // fmod keeps the sign of its argument, so negative angles need a full turn added: -90 becomes
    // 270 and is written as 16200000. A full 360 becomes 0.
    double wrapped = std::fmod(degrees, 360.0);
    if (wrapped < 0)
        wrapped += 360;
    WriteAttrAngleIfNotDefault(name, defaultValue, wrapped);
}

// Limits the angle instead of wrapping it, so 360 stays a full turn of 21600000 and -90 becomes 0.
void TOpenXmlWriter::WriteAttrAngleClamped360(const std::u16string &name, std::int64_t defaultValue, double degrees) {
    WriteAttrAngleIfNotDefault(name, defaultValue, degrees < 0 ? 0 : (degrees > 360 ? 360 : degrees));
}

void TOpenXmlWriter::WriteAttrAngleClamped90(const std::u16string &name, std::int64_t defaultValue, double degrees) {
    // NaN is tested explicitly because it fails both comparisons and would otherwise pass through;
    // it becomes -90.
    double clamped = std::isnan(degrees) || degrees < -90 ? -90 : (degrees > 90 ? 90 : degrees);
    WriteAttrAngleIfNotDefault(name, defaultValue, clamped);
}

void TOpenXmlWriter::WriteAttrCellRef(const std::u16string &name, const TCellAddress &address) {
    if (!address.IsNull())
        WriteAttribute(name, address.ToString());
}

void TOpenXmlWriter::WriteAttrRange(const std::u16string &name, const TXlsCellRange &range, bool oneBased) {
    if (!range.IsNull())
        WriteAttribute(name, RangeText(range, oneBased));
}

void TOpenXmlWriter::WriteAttrRangeList(const std::u16string &name, const std::vector<TXlsCellRange> &ranges,
                                        bool oneBased) {
    // If the list is empty or holds only null ranges, the text is empty and WriteAttrText leaves
    // the attribute out.
    WriteAttrText(name, RangeListText(ranges, oneBased));
}

std::u16string RangeListText(const std::vector<TXlsCellRange> &ranges, bool oneBased) {
    std::u16string text;
    for (const TXlsCellRange &range : ranges)
        if (!range.IsNull())
            text += (text.empty() ? u"" : u" ") + RangeText(range, oneBased);
    return text;
}

// The number must be the one given to AddRelationship for the target part, as both turn it into an
// id through RelationshipId.
void TOpenXmlWriter::WriteAttrRelId(const std::u16string &name, int number) {
    WriteDeferredTags();
    Xml().WriteAttributeString(u"r", name, Namespaces().RelationshipsNamespace(), RelationshipId(number));
}

} // namespace sheet
