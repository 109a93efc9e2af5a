// The OpenXML reader.
#include "sheet/storage/package/OpenXmlReader.h"

#include <algorithm>
#include <cmath>

#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/core/Dictionary.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/FileNotices.h"
#include "sheet/model/core/FormatSettings.h"
#include "sheet/model/core/FormulaSymbols.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/model/core/XlsAdapterErrors.h"
#include "sheet/model/values/Trace.h"
#include "sheet/storage/crypto/EncryptionData.h"
#include "sheet/storage/package/PartNames.h"
#include "sheet/storage/packagecrypto/EncryptedPackage.h"

namespace sheet {

namespace {

constexpr std::u16string_view MarkupCompatibilityRest = u"markup-compatibility/2006";
// CreateOnPackage compares these with the first four bytes of a plain stream to tell a zip package
// from other data.
constexpr std::uint8_t ZipSignature[4] = {'P', 'K', 3, 4};

// Builds the string on each call, so IsMarkupElement compares the local name first and gets here
// only when that matches.
std::u16string MarkupCompatibilityUri() {
    return TransitionalUri(MarkupCompatibilityRest);
}

// Namespaces whose Choice branches a file-format level understands.
bool UnderstoodAt(TExcelFileFormat level, const std::u16string &uri) {
    // The levels add up: v2013 and above accept both lists, v2010 only the first. A Choice that
    // requires the 2012 slicer drawing namespace is entered at v2013 and passed over at v2010.
    static const std::u16string v2010[] = {OfficeUri(u"drawing/2010/main"), OfficeUri(u"spreadsheetml/2009/9/main"),
                                           OfficeUri(u"drawing/2007/8/2/chart")};
    static const std::u16string v2013[] = {
        OfficeUri(u"spreadsheetml/2010/11/main"), OfficeUri(u"drawing/2012/timeslicer"),
        OfficeUri(u"webextensions/webextension/2010/11"), OfficeUri(u"drawing/2012/slicer")};
    // Below v2010 no namespace is understood, so a Choice that names any prefix is refused and the
    // block falls through to its Fallback.
    if (level < TExcelFileFormat::v2010)
        return false;
    if (std::find(std::begin(v2010), std::end(v2010), uri) != std::end(v2010))
        return true;
    return level >= TExcelFileFormat::v2013 && std::find(std::begin(v2013), std::end(v2013), uri) != std::end(v2013);
}

// Cuts at runs of spaces, tabs and line breaks and yields no empty words: " a  b " gives "a" and
// "b", and blank text gives an empty list, which RequiresUnderstood takes as nothing required.
std::vector<std::u16string> SplitWhitespace(std::u16string_view text) {
    std::vector<std::u16string> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == u' ' || text[i] == u'\t' || text[i] == u'\r' || text[i] == u'\n'))
            ++i;
        std::size_t start = i;
        while (i < text.size() && !(text[i] == u' ' || text[i] == u'\t' || text[i] == u'\r' || text[i] == u'\n'))
            ++i;
        if (i > start)
            words.emplace_back(text.substr(start, i - start));
    }
    return words;
}

// The length test comes first because the subtraction is unsigned and would wrap for a text
// shorter than the tail.
bool EndsWith(std::u16string_view text, std::u16string_view tail) {
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// Shared by the element and attribute readers and by the percent and coordinate parsers, so that
// surrounding blanks are dropped in the same way everywhere.
double InvariantNumber(std::u16string_view text) {
    return TextToFloat(StrTrim(std::u16string(text)), 0);
}

// "A1" or "A1:B2", one-based as written.
TXlsCellRange ParseOneRange(std::u16string_view text, bool oneBased) {
    std::u16string item = StrTrim(std::u16string(text));
    // Without a colon, substr(0, npos) takes the whole text and the single cell serves as both
    // corners.
    std::size_t colon = item.find(u':');
    TCellAddress first = TCellAddress::CreateFromText(item.substr(0, colon));
    TCellAddress last = colon == std::u16string::npos ? first : TCellAddress::CreateFromText(item.substr(colon + 1));
    // The parsed addresses count from one. With oneBased false, "B3:C5" becomes rows 2 to 4 and
    // columns 1 to 2; with oneBased true it stays rows 3 to 5 and columns 2 to 3.
    const int shift = oneBased ? 0 : 1;
    return TXlsCellRange::Create(first.Row - shift, first.Col - shift, last.Row - shift, last.Col - shift);
}

} // namespace

TOpenXmlReader::TOpenXmlReader(const TOpenXmlNamespaces &namespaces) : TOpenXmlManager(namespaces) {}

// Tears down from the inside out: the XML reader and parts go before the package they came from,
// and the package goes before the decrypting stream it was built on. Keep this order when adding
// members.
TOpenXmlReader::~TOpenXmlReader() {
    FreeCurrentPart();
    while (!FPartStack.empty())
        FPartStack.pop_back();
    FPackage.reset();
    FDecryptingStream.reset();
}

// Opens a package and finds its workbook part. The reference strict is written only when a
// workbook relationship is found, so otherwise the caller's value stands. Data that fails the
// signature check comes back as a reader with FNotAPackage set and no package, not as an
// exception, and workbookRequired is not applied to it.
std::unique_ptr<TOpenXmlReader> TOpenXmlReader::CreateOnPackage(TStream &stream, bool &strict, bool workbookRequired,
                                                                bool errorsOff, std::uint8_t errorActions,
                                                                std::u16string fileName,
                                                                std::unique_ptr<TEncryptionData> encryptionData,
                                                                bool checkSignature) {
    std::unique_ptr<TOpenXmlReader> reader(new TOpenXmlReader(OpenXmlNamespaceTable(false)));
    reader->FErrorActions = errorActions;
    reader->FErrorsOff = errorsOff;
    reader->FFileName = std::move(fileName);
    reader->FEncryptionData = std::move(encryptionData);

    TStream *input = &stream;
    // The package may begin anywhere in the stream, so rewinding goes back to this position and
    // not to zero.
    const std::int64_t start = stream.Position();
    // Encryption is tested before the signature: an encrypted package is wrapped in a compound
    // file, which does not begin with the zip bytes and would be turned away by the other branch.
    if (IsEncryptedPackage(stream)) {
        if (!reader->FEncryptionData)
            RaiseXlsAdapterError(52);
        // The compound file reads the stream from here on: its position is no longer the caller's.
        reader->FDecryptingStream = OpenEncryptedPackage(stream, *reader->FEncryptionData);
        input = reader->FDecryptingStream.get();
    } else if (checkSignature) {
        std::uint8_t head[4] = {};
        // Fewer than four bytes read counts as a mismatch. The position is restored before the
        // verdict, so the caller gets the stream back where it was on either outcome.
        std::int64_t got = stream.Read(head, 4);
        stream.Seek(start, 0);
        if (got != 4 || !std::equal(head, head + 4, ZipSignature)) {
            reader->FNotAPackage = true;
            return reader;
        }
    }
    reader->FPackage = std::make_unique<TPackageReader>(*input);
    // Only a plain stream is rewound; after decryption the compound file owns the position.
    if (input == &stream)
        stream.Seek(start, 0);

    // The reader starts with the transitional table, so that relationship type is tried first.
    // Only when it is absent is the strict type tried, and a hit there switches the whole table,
    // so that later calls to Namespaces() give strict URIs.
    const TOpenXmlNamespaces &strictTable = OpenXmlNamespaceTable(true);
    std::u16string target = reader->FPackage->GetPackageRelTarget(reader->Namespaces().OfficeDocumentRel());
    if (!target.empty()) {
        strict = false;
    } else {
        target = reader->FPackage->GetPackageRelTarget(strictTable.OfficeDocumentRel());
        if (!target.empty()) {
            strict = true;
            reader->SetNamespaces(strictTable);
        }
    }
    // Stays empty when no workbook was found and none was required; the methods that select
    // workbook-related parts then select nothing.
    reader->FWorkbookPart = target;
    if (target.empty() && workbookRequired)
        RaiseXlsAdapterError(4);
    return reader;
}

// Uses the transitional table; the other overload lets the caller choose.
std::unique_ptr<TOpenXmlReader> TOpenXmlReader::CreateOnXmlStream(TStream &stream) {
    return CreateOnXmlStream(stream, OpenXmlNamespaceTable(false));
}

// Makes a reader over bare XML, with neither package nor current part. Walking and attribute
// methods work on it, while relationship lookups raise key-not-found and part reads return empty
// results.
std::unique_ptr<TOpenXmlReader> TOpenXmlReader::CreateOnXmlStream(TStream &stream,
                                                                  const TOpenXmlNamespaces &namespaces) {
    std::unique_ptr<TOpenXmlReader> reader(new TOpenXmlReader(namespaces));
    reader->FXml = std::make_unique<TXmlReader>(stream);
    return reader;
}

// --- part selection -------------------------------------------------------------------------

void TOpenXmlReader::FreeCurrentPart() {
    // The XML reader goes first because it was built on the stream of the part released after it.
    FXml.reset();
    FCurrentPart.reset();
}

// Every selection ends here. The default namespace is set even when there is nothing to open, and
// FXml then stays null, which the walking methods treat as the end of the data. The new XML reader
// is not advanced, so the caller makes the first step.
void TOpenXmlReader::MakeCurrent(const std::u16string &partName, const std::u16string &namespaceUri) {
    FreeCurrentPart();
    SetDefaultNamespace(namespaceUri);
    if (!FPackage || partName.empty())
        return;
    FCurrentPart = FPackage->GetPart(partName);
    if (FCurrentPart)
        FXml = std::make_unique<TXmlReader>(FCurrentPart->Stream());
}

const std::u16string &TOpenXmlReader::CurrentPartName() const {
    static const std::u16string none;
    return FCurrentPart ? FCurrentPart->PartName() : none;
}

// The two flags are independent and come from the content type alone: the macro template type sets
// both, the plain template type only isTemplate, the macro sheet type only macroEnabled. Any other
// type, or no workbook part, clears both.
void TOpenXmlReader::SelectWorkbookPart(bool &macroEnabled, bool &isTemplate) {
    MakeCurrent(FWorkbookPart, Namespaces().MainNamespace());
    const std::u16string type = FCurrentPart ? FCurrentPart->ContentType() : std::u16string();
    const std::u16string macroTemplate = u"application/vnd.ms-excel.template.macroEnabled.main+xml";
    macroEnabled = type == u"application/vnd.ms-excel.sheet.macroEnabled.main+xml" || type == macroTemplate;
    isTemplate = type == u"application/vnd.openxmlformats-officedocument.spreadsheetml.template.main+xml" ||
                 type == macroTemplate;
}

void TOpenXmlReader::SelectWorkbookRelatedPart(const std::u16string &relationshipType,
                                               const std::u16string &namespaceUri) {
    // Released before the early return, so that a failed selection does not leave the previous
    // part looking current.
    FreeCurrentPart();
    if (!FPackage || FWorkbookPart.empty())
        return;
    // Only the first relationship of the type counts. Its target is written relative to the
    // workbook part, so it must be resolved before it can name a part.
    std::vector<TRelationship> found = FPackage->GetRelationshipsByType(FWorkbookPart, relationshipType);
    MakeCurrent(found.empty() ? std::u16string() : ResolvePartName(FWorkbookPart, found.front().Target), namespaceUri);
}

// Leaves the current part and its position alone, unlike the Select methods. A relationship whose
// target is not in the package counts as absent.
bool TOpenXmlReader::HasWorkbookRelatedPart(const std::u16string &relationshipType) {
    if (!FPackage || FWorkbookPart.empty())
        return false;
    std::vector<TRelationship> found = FPackage->GetRelationshipsByType(FWorkbookPart, relationshipType);
    return !found.empty() && FPackage->PartExists(ResolvePartName(FWorkbookPart, found.front().Target));
}

// The id is looked up among the workbook's relationships, whichever part was current before the
// call.
void TOpenXmlReader::SelectWorkbookPartByIdNs(const std::u16string &id, const std::u16string &namespaceUri) {
    FreeCurrentPart();
    if (!FPackage)
        return;
    const TRelationship &relationship = FPackage->GetRelationshipById(FWorkbookPart, id);
    MakeCurrent(ResolvePartName(FWorkbookPart, relationship.Target), namespaceUri);
}

// Package-level targets go to MakeCurrent as the package returns them, with no source part to
// resolve them against.
void TOpenXmlReader::SelectPackageRelatedPart(const std::u16string &relationshipType,
                                              const std::u16string &namespaceUri) {
    FreeCurrentPart();
    MakeCurrent(FPackage ? FPackage->GetPackageRelTarget(relationshipType) : std::u16string(), namespaceUri);
}

void TOpenXmlReader::SelectPart(const std::u16string &partName, const std::u16string &namespaceUri) {
    MakeCurrent(partName, namespaceUri);
}

// Moves into a part linked from the current one and keeps the current one on the stack. Each call
// that returns must be paired with one RestorePartState. With no current part it still pushes a
// state, so the pairing holds for callers that do not check.
void TOpenXmlReader::EnterRelatedPart(const std::u16string &id, const std::u16string &namespaceUri) {
    if (!FCurrentPart) {
        SavePartState();
        SetDefaultNamespace(namespaceUri);
        return;
    }
    // Both names are worked out before the state is saved, because saving moves FCurrentPart away.
    // A failing lookup also throws here before anything is pushed.
    const std::u16string source = FCurrentPart->PartName();
    const std::u16string target = ResolvePartName(source, FCurrentPart->GetRelationship(id).Target);
    SavePartState();
    // If the target cannot be opened, the parent is put back before the exception goes on, so a
    // caller that never got in has nothing to restore.
    try {
        MakeCurrent(target, namespaceUri);
    } catch (...) {
        RestorePartState();
        throw;
    }
}

// Moves the readers instead of reopening them later, so the parent resumes at the exact tag it was
// left on. FXml and FCurrentPart are null afterwards. The file format level and the stacks of
// entered branches are not part of the state and carry over into the next part.
void TOpenXmlReader::SavePartState() {
    FPartStack.push_back({std::move(FXml), std::move(FCurrentPart), FDefaultNamespace});
}

// Drops the inner part and brings back the last saved one. A call without a matching save raises
// index-out-of-bounds, after the current part has been released.
void TOpenXmlReader::RestorePartState() {
    FreeCurrentPart();
    if (FPartStack.empty())
        RaiseIndexOutOfBounds();
    TXlState state = std::move(FPartStack.back());
    FPartStack.pop_back();
    FXml = std::move(state.Xml);
    FCurrentPart = std::move(state.Part);
    SetDefaultNamespace(std::move(state.DefaultNamespace));
}

void TOpenXmlReader::SelectSharedStringsPart() {
    SelectWorkbookRelatedPart(Namespaces().SharedStringsRel(), Namespaces().MainNamespace());
}

void TOpenXmlReader::SelectStylesPart() {
    SelectWorkbookRelatedPart(Namespaces().StylesRel(), Namespaces().MainNamespace());
}

void TOpenXmlReader::SelectConnectionsPart() {
    SelectWorkbookRelatedPart(Namespaces().Uri(TOfficeNamespace::ConnectionsRel), Namespaces().MainNamespace());
}

void TOpenXmlReader::SelectSheetMetadataPart() {
    SelectWorkbookRelatedPart(Namespaces().Uri(TOfficeNamespace::SheetMetadataRel), Namespaces().MainNamespace());
}

void TOpenXmlReader::SelectXmlMapsPart() {
    SelectWorkbookRelatedPart(Namespaces().Uri(TOfficeNamespace::XmlMapsRel), Namespaces().MainNamespace());
}

// Theme markup lives in the drawing namespace, so that becomes the default here and not the
// spreadsheet one.
void TOpenXmlReader::SelectThemePart() {
    SelectWorkbookRelatedPart(Namespaces().ThemeRel(), Namespaces().DrawingMainNamespace());
}

bool TOpenXmlReader::HasThemePart() {
    return HasWorkbookRelatedPart(Namespaces().ThemeRel());
}

// Both URIs are the transitional ones even when the reader has switched to the strict table.
void TOpenXmlReader::SelectCorePropertiesPart() {
    SelectPackageRelatedPart(TransitionalUri(u"package/2006/relationships/metadata/core-properties"),
                             TransitionalUri(u"package/2006/metadata/core-properties"));
}

void TOpenXmlReader::SelectExtendedPropertiesPart() {
    SelectPackageRelatedPart(Namespaces().Uri(TOfficeNamespace::ExtendedPropertiesRel),
                             Namespaces().Uri(TOfficeNamespace::ExtendedProperties));
}

void TOpenXmlReader::SelectCustomPropertiesPart() {
    SelectPackageRelatedPart(Namespaces().Uri(TOfficeNamespace::CustomPropertiesRel),
                             Namespaces().Uri(TOfficeNamespace::CustomProperties));
}

// Tries the shape relationship first and the picture one only if that opened no part. If neither
// does, there is no current part, but the drawing namespace is still the default.
void TOpenXmlReader::SelectShapeXmlPart() {
    const std::u16string drawing = Namespaces().Uri(TOfficeNamespace::SpreadsheetDrawing);
    SelectPackageRelatedPart(OfficeUri(u"2006/relationships/shapeXml"), drawing);
    if (!FCurrentPart)
        SelectPackageRelatedPart(OfficeUri(u"2006/relationships/pictureXml"), drawing);
}

std::u16string TOpenXmlReader::GetPackageRelTarget(const std::u16string &relationshipType) {
    return FPackage ? FPackage->GetPackageRelTarget(relationshipType) : std::u16string();
}

// Returns resolved part names without checking that the parts exist. With no current part the list
// is empty.
std::vector<std::u16string> TOpenXmlReader::GetRelatedPartNames(const std::u16string &relationshipType) const {
    std::vector<std::u16string> names;
    if (!FCurrentPart)
        return names;
    for (const TRelationship &relationship : FCurrentPart->GetRelationshipsByType(relationshipType))
        names.push_back(ResolvePartName(FCurrentPart->PartName(), relationship.Target));
    return names;
}

// Gives the target as written in the relationship, not resolved; GetRelatedPartNames resolves it.
std::u16string TOpenXmlReader::GetRelationshipTarget(const std::u16string &id) const {
    if (!FCurrentPart)
        RaiseKeyNotFound();
    return FCurrentPart->GetRelationship(id).Target;
}

std::u16string TOpenXmlReader::GetRelationshipType(const std::u16string &id) const {
    if (!FCurrentPart)
        RaiseKeyNotFound();
    return FCurrentPart->GetRelationship(id).Type;
}

// Sets the level that decides which Choice branches Settle enters and keeps the old one. Pair it
// with PopFileFormat or AtEndOfElementPopFormat.
void TOpenXmlReader::PushFileFormat(TExcelFileFormat level) {
    FFormatStack.push_back(FFileFormat);
    FFileFormat = level;
}

void TOpenXmlReader::PopFileFormat() {
    if (FFormatStack.empty())
        RaiseIndexOutOfBounds();
    FFileFormat = FFormatStack.back();
    FFormatStack.pop_back();
}

// --- walking --------------------------------------------------------------------------------

TXmlReader &TOpenXmlReader::Xml() const {
    return *FXml;
}

void TOpenXmlReader::RaiseBadFile() const {
    RaiseXlsAdapterError(4);
}

// Moves one tag without looking at alternate content. Public methods that use it call Settle
// before they return to the caller.
bool TOpenXmlReader::AdvanceRaw() {
    return FXml && FXml->NextTag();
}

bool TOpenXmlReader::IsMarkupElement(std::u16string_view localName) const {
    return FXml->LocalName() == localName && FXml->NamespaceURI() == MarkupCompatibilityUri();
}

// All listed prefixes must be understood, and an empty list passes. Prefixes are looked up in the
// bindings in force at the current tag, so call this while still on the Choice.
bool TOpenXmlReader::RequiresUnderstood(const std::u16string &requiredPrefixes) const {
    for (const std::u16string &prefix : SplitWhitespace(requiredPrefixes))
        if (!UnderstoodAt(FFileFormat, FXml->LookupNamespace(prefix)))
            return false;
    return true;
}

// Brings the reader onto a tag the caller sees: blocks are entered, finished branches left.
bool TOpenXmlReader::Settle() {
    // Loops because one move can expose another: the first tag of a chosen branch may open a
    // nested block, and leaving a branch may land on the end of an outer one. False means that no
    // XML is open or the data has ended.
    for (;;) {
        if (!FXml || FXml->AtEnd())
            return false;
        static const std::u16string AlternateContent = u"AlternateContent";
        // Lengths are compared first, so most other element names are rejected without comparing
        // characters.
        if (!FXml->IsEndElement() && FXml->LocalName().size() == AlternateContent.size() &&
            FXml->LocalName() == AlternateContent) {
            // Bounds how many branches can be open inside one another, and with that the growth of
            // the two branch stacks; beyond it, error 4.
            if (FAlternateDepth > MaxAlternateDepth)
                RaiseBadFile();
            EnterAlternateContent();
            continue;
        }
        // Such an end tag can only close the chosen branch, since branches not taken are passed
        // over whole. Hiding it lets callers see the branch's children as if they stood directly
        // in the parent.
        if (FAlternateDepth > 0 && FXml->IsEndElement() &&
            (IsMarkupElement(u"Fallback") || IsMarkupElement(u"Choice"))) {
            LeaveBranch();
            continue;
        }
        return true;
    }
}

// On the block's start tag; ends on the first tag of the chosen branch, or after the block.
void TOpenXmlReader::EnterAlternateContent() {
    if (FXml->IsEmptyElement()) {
        AdvanceRaw();
        return;
    }
    // The prefixed name is copied before moving on, because it is what later identifies the
    // block's own end tag.
    const std::u16string blockName = FXml->Name();
    if (!AdvanceRaw())
        RaiseBadFile();
    // Takes the first Choice whose requirements are met, or the Fallback as soon as it is reached.
    // What comes before the chosen branch is skipped without being offered to the hook. If nothing
    // matches, PassedBlockEnd moves past the end tag and the block vanishes.
    while (!PassedBlockEnd(blockName)) {
        if (IsMarkupElement(u"Choice")) {
            const std::u16string required = FXml->GetAttribute(u"Requires");
            if (RequiresUnderstood(required)) {
                std::vector<std::u16string> prefixes = SplitWhitespace(required);
                // The first required namespace is kept for CurrentRequires, and has to be looked
                // up while the Choice is the current tag.
                EnterBranch(blockName, prefixes.empty() ? std::u16string() : FXml->LookupNamespace(prefixes[0]));
                return;
            }
        } else if (IsMarkupElement(u"Fallback")) {
            EnterBranch(blockName, std::u16string());
            return;
        }
        FXml->SkipElement();
    }
}

// On the start tag of the chosen branch; ends on its first child.
void TOpenXmlReader::EnterBranch(const std::u16string &blockName, std::u16string requiresUri) {
    // An empty branch has no end tag to trigger LeaveBranch later, so nothing is pushed and the
    // rest of the block is passed at once.
    if (FXml->IsEmptyElement()) {
        AdvanceRaw();
        LeaveRemainingBranches(blockName);
        return;
    }
    // The counter and the two stacks grow together here and shrink together in LeaveBranch; they
    // must keep the same size.
    ++FAlternateDepth;
    FRequiresStack.push_back(std::move(requiresUri));
    FBlockNames.push_back(blockName);
    AdvanceRaw();
}

// After a chosen branch: passes over the block's other children and its end tag.
void TOpenXmlReader::LeaveRemainingBranches(const std::u16string &blockName) {
    while (!PassedBlockEnd(blockName)) {
        // With a hook set, the elements of branches not taken are offered to it one by one;
        // without one they are skipped whole, which is cheaper.
        if (FSkippedElementHook)
            PassOverElement(0);
        else
            FXml->SkipElement();
    }
}

// On a start tag in a branch not taken: the element and what it holds offered to the hook, then
// passed over. Deep inside, what is left is skipped whole.
void TOpenXmlReader::PassOverElement(int depth) {
    // Limits the recursion: depths 0 to 32 are offered to the hook, and an element at depth 33 is
    // skipped with all it holds.
    constexpr int MaxOfferedDepth = 32;
    if (depth > MaxOfferedDepth) {
        FXml->SkipElement();
        return;
    }
    // True means the hook has dealt with the element and moved past it. A hook that answers true
    // without moving would be offered the same tag again and again by the loops that call this.
    if (FSkippedElementHook(FXml->LocalName()))
        return;
    if (FXml->IsEmptyElement()) {
        AdvanceRaw();
        return;
    }
    if (!AdvanceRaw())
        RaiseBadFile();
    // Each child is passed by the recursive call, which leaves the reader on the next sibling or
    // on this element's end tag. Data that ends first is error 4.
    while (!FXml->IsEndElement()) {
        if (FXml->AtEnd())
            RaiseBadFile();
        PassOverElement(depth + 1);
    }
    // Passes this element's own end tag, so the caller's loop sees what follows.
    AdvanceRaw();
}

// At the block's end tag: advances past it. Error 4 when the data ends first or another element
// ends there.
bool TOpenXmlReader::PassedBlockEnd(const std::u16string &blockName) {
    if (FXml->AtEnd())
        RaiseBadFile();
    // False means the reader is on a start tag, that is, on another child of the block for the
    // loop to handle.
    if (!FXml->IsEndElement())
        return false;
    if (FXml->Name() != blockName)
        RaiseBadFile();
    AdvanceRaw();
    return true;
}

// On the end tag of a chosen branch.
void TOpenXmlReader::LeaveBranch() {
    --FAlternateDepth;
    FRequiresStack.pop_back();
    // Taken out before the pop destroys it. The innermost block is on top, so nested blocks close
    // in the right order.
    const std::u16string blockName = std::move(FBlockNames.back());
    FBlockNames.pop_back();
    // The block's own end tag must still follow, so running out of data here is an error and not a
    // normal end.
    if (!AdvanceRaw())
        RaiseBadFile();
    LeaveRemainingBranches(blockName);
}

// The normal step for callers: one raw move, then alternate content resolved. False means the end
// of the data.
bool TOpenXmlReader::ReadNextElement() {
    if (!AdvanceRaw())
        return false;
    return Settle();
}

// Serves as the condition of a child loop: false while children remain; at the end tag it steps
// past it and returns true. With no XML open it is true at once, so a loop over a part that was
// not found does not run.
bool TOpenXmlReader::EndOfElement(const std::u16string &name, bool popFormat) {
    if (!FXml)
        return true;
    if (!OnEndOfElement(name))
        return false;
    // The level is restored before the next step, because that step may meet an alternate content
    // block after this element, whose branch must be chosen at the outer level.
    if (popFormat)
        PopFileFormat();
    ReadNextElement();
    return true;
}

// The test without the step: the reader stays on the end tag. The name is compared with its
// prefix, as ElementName returns it, and a different end tag or the end of the data is error 4.
bool TOpenXmlReader::OnEndOfElement(const std::u16string &name) {
    if (!FXml)
        return true;
    // Settles first, since the reader may stand on the end of a chosen branch that lies just
    // before the element's own end tag.
    if (!Settle())
        RaiseBadFile();
    if (!FXml->IsEndElement())
        return false;
    if (FXml->Name() != name)
        RaiseBadFile();
    return true;
}

bool TOpenXmlReader::AtEndOfElement(const std::u16string &name) {
    return EndOfElement(name, false);
}

bool TOpenXmlReader::AtEndOfElementPopFormat(const std::u16string &name) {
    return EndOfElement(name, true);
}

// Unlike AtEndOfElement, this treats missing XML as an error, not as a finished element.
void TOpenXmlReader::ReadEndElement(const std::u16string &name) {
    if (!FXml || FXml->Name() != name)
        RaiseBadFile();
    ReadNextElement();
}

// Passes an element expected to hold no children. Both <a/> and <a></a> leave the reader after the
// element; if there are children, it stops on the first one.
void TOpenXmlReader::FinishElement() {
    if (!FXml)
        return;
    // Both are read before the move because they describe the tag being left.
    const bool empty = FXml->IsEmptyElement();
    const std::u16string name = FXml->Name();
    if (!AdvanceRaw())
        RaiseBadFile();
    if (!empty && FXml->IsEndElement() && FXml->Name() == name)
        AdvanceRaw();
    Settle();
}

void TOpenXmlReader::SkipElement() {
    if (!FXml)
        return;
    if (FXml->AtEnd())
        RaiseBadFile();
    // On an end tag there is no content to skip, so this is a single step. On a start tag the
    // element goes with everything inside it.
    if (FXml->IsEndElement()) {
        ReadNextElement();
        return;
    }
    FXml->SkipElement();
    Settle();
}

// Without XML this is true, IsEmptyElement is false and AtEndOfPart is true, so loops over an
// absent part stop at once.
bool TOpenXmlReader::IsEndElement() const {
    return !FXml || FXml->IsEndElement();
}

bool TOpenXmlReader::IsEmptyElement() const {
    return FXml && FXml->IsEmptyElement();
}

bool TOpenXmlReader::AtEndOfPart() {
    return !FXml || FXml->AtEnd();
}

std::u16string TOpenXmlReader::ElementName() const {
    return FXml ? FXml->Name() : std::u16string();
}

std::u16string TOpenXmlReader::LocalName() const {
    return FXml ? FXml->LocalName() : std::u16string();
}

char16_t TOpenXmlReader::LocalNameChar() const {
    return FXml ? FXml->LocalNameChar() : u'\0';
}

std::u16string TOpenXmlReader::NamespaceUri() const {
    return FXml ? FXml->NamespaceURI() : std::u16string();
}

// Needs open XML, which its callers check first. The last answer is kept and reused while the
// prefix, the XML reader's bindings and the default namespace are unchanged, which saves a
// namespace lookup on runs of sibling elements.
bool TOpenXmlReader::InDefaultNamespace() const {
    TNamespaceAnswer &kept = FNamespaceAnswer;
    if (kept.BindingVersion == FXml->NamespaceVersion() && kept.DefaultVersion == FDefaultNamespaceVersion &&
        kept.Prefix == FXml->Prefix())
        return kept.InDefault;
    // The kept answer is updated only after the lookup has returned, so a lookup that throws
    // leaves the earlier entry whole.
    const bool in = FXml->InNamespace(FDefaultNamespace);
    kept.BindingVersion = FXml->NamespaceVersion();
    kept.DefaultVersion = FDefaultNamespaceVersion;
    kept.Prefix = FXml->Prefix();
    kept.InDefault = in;
    return in;
}

bool TOpenXmlReader::IsElement(std::u16string_view localName) const {
    // The namespace first: an unbound prefix fails here as it does there.
    return FXml && InDefaultNamespace() && FXml->LocalName() == localName;
}

// An element of the default namespace gives just its local name; others get the namespace URI and
// a colon in front, so a caller can match on one string.
std::u16string TOpenXmlReader::QualifiedName() const {
    if (!FXml)
        return {};
    if (InDefaultNamespace())
        return FXml->LocalName();
    return FXml->NamespaceURI() + u":" + FXml->LocalName();
}

// Empty outside alternate content, in a Fallback, and in a Choice that names no prefix. In nested
// blocks the innermost branch answers.
std::u16string TOpenXmlReader::CurrentRequires() const {
    return FRequiresStack.empty() ? std::u16string() : FRequiresStack.back();
}

// --- contents -------------------------------------------------------------------------------

std::u16string TOpenXmlReader::ReadElementText() {
    std::u16string text;
    ReadElementTextInto(text);
    return text;
}

// Fills the caller's string, so one buffer can serve many cells. It is cleared first, so without
// XML the result is empty and not the previous text.
void TOpenXmlReader::ReadElementTextInto(std::u16string &text) {
    text.clear();
    if (!FXml)
        return;
    FXml->ReadValueInto(text);
    Settle();
}

int TOpenXmlReader::ReadElementInt() {
    return TextToInt(StrTrim(ReadElementText()));
}

double TOpenXmlReader::ReadElementDouble() {
    return InvariantNumber(ReadElementText());
}

TCellValue TOpenXmlReader::ReadElementValue() {
    const std::u16string text = ReadElementText();
    double number;
    // Numbers are tried first, with invariant settings so that the system's decimal separator has
    // no effect: "12.5" becomes a number, while "#N/A" does not parse and goes on to the error
    // lookup.
    if (TryTextToFloat(StrTrim(text), number, InvariantFormatSettings().Settings()))
        return TCellValue::FromNumber(number);
    return TCellValue::FromError(TextToFormulaError(text, true));
}

// Needs a start tag and raises error 4 otherwise, where ReadInnerXml returns an empty string when
// there is nothing to read.
std::u16string TOpenXmlReader::ReadElementXml() {
    if (!FXml || FXml->AtEnd() || FXml->IsEndElement())
        RaiseBadFile();
    std::u16string xml = FXml->GetOuterXml();
    if (xml.empty())
        RaiseBadFile();
    // Only settles: GetOuterXml has already taken the whole element, and a full step would lose
    // the tag after it.
    Settle();
    return xml;
}

std::u16string TOpenXmlReader::ReadInnerXml() {
    if (!FXml || FXml->AtEnd())
        return {};
    std::u16string xml = FXml->GetInnerXml();
    ReadNextElement();
    return xml;
}

// --- attributes -----------------------------------------------------------------------------

bool TOpenXmlReader::HasAttribute(const std::u16string &name) const {
    // An attribute with an empty value counts as absent, in line with the typed getters, which
    // then return their default.
    const std::u16string *text = FindAttr(name);
    return text && !text->empty();
}

std::vector<TXlsxAttribute> TOpenXmlReader::GetAllAttributes() const {
    std::vector<TXlsxAttribute> result;
    if (!FXml)
        return result;
    for (const TXmlAtt &att : FXml->GetAttributes()) {
        // Drops namespace declarations, both xmlns:p="..." and plain xmlns="...". Each remaining
        // attribute carries its resolved URI as well as its prefix.
        if (att.Prefix == u"xmlns" || (att.Prefix.empty() && att.LocalName == u"xmlns"))
            continue;
        result.push_back({FXml->LookupNamespace(att.Prefix), att.LocalName, att.Value, att.Prefix});
    }
    return result;
}

std::u16string TOpenXmlReader::GetAttrText(const std::u16string &name) const {
    return FXml ? FXml->GetAttribute(name) : std::u16string();
}

const std::u16string *TOpenXmlReader::FindAttr(std::u16string_view name) const {
    return FXml ? FXml->FindAttribute(name) : nullptr;
}

std::u16string TOpenXmlReader::GetAttrTextNs(const std::u16string &name, const std::u16string &namespaceUri) const {
    return FXml ? FXml->GetAttributeNS(name, namespaceUri) : std::u16string();
}

// The namespace comes from the table in use, so the same call finds the id in transitional and
// strict files.
std::u16string TOpenXmlReader::GetAttrRelId(const std::u16string &name) const {
    return GetAttrTextNs(name, Namespaces().RelationshipsNamespace());
}

namespace {

// 1 true, 0 false, -1 absent; core error 1 for any other word.
int BoolWord(const std::u16string *text) {
    // Absent is kept apart from false so that callers can apply their own default. The words must
    // match exactly: "True" or " 1" raises the error.
    if (!text || text->empty())
        return -1;
    const std::u16string_view word = *text;
    if (word == u"1" || word == u"true" || word == u"on")
        return 1;
    if (word == u"0" || word == u"false" || word == u"off")
        return 0;
    RaiseCoreError(1, {*text});
}

} // namespace

bool TOpenXmlReader::GetAttrBool(const std::u16string &name, bool defaultValue) const {
    const int value = BoolWord(FindAttr(name));
    return value < 0 ? defaultValue : value == 1;
}

NullableBoolean TOpenXmlReader::GetAttrNullableBool(const std::u16string &name) const {
    const int value = BoolWord(FindAttr(name));
    return value < 0 ? NullableBoolean() : NullableBoolean(value == 1);
}

int TOpenXmlReader::GetAttrInt(const std::u16string &name, int defaultValue) const {
    const std::u16string text = GetAttrText(name);
    // An empty value gives the default. Text that is present goes to the parser untrimmed, unlike
    // in ReadElementInt.
    return text.empty() ? defaultValue : TextToInt(text);
}

std::int64_t TOpenXmlReader::GetAttrInt64(const std::u16string &name, std::int64_t defaultValue) const {
    const std::u16string text = GetAttrText(name);
    return text.empty() ? defaultValue : TextToInt64(text);
}

NullableInt32 TOpenXmlReader::GetAttrNullableInt(const std::u16string &name) const {
    const std::u16string text = GetAttrText(name);
    return text.empty() ? NullableInt32() : NullableInt32(TextToInt(text));
}

double TOpenXmlReader::GetAttrDouble(const std::u16string &name, double defaultValue) const {
    const std::u16string text = GetAttrText(name);
    return text.empty() ? defaultValue : InvariantNumber(text);
}

std::uint64_t TOpenXmlReader::GetAttrHex(const std::u16string &name, std::uint64_t defaultValue) const {
    const std::u16string text = GetAttrText(name);
    // The "$" prefix makes the parser read hexadecimal: "FF" becomes "$FF" and gives 255.
    return text.empty() ? defaultValue : static_cast<std::uint64_t>(TextToInt64(u"$" + text));
}

double TOpenXmlReader::GetAttrAngle(const std::u16string &name, int defaultValue) const {
    // Angles are stored in 60000ths of a degree, so 5400000 gives 90.0. The default is divided too
    // and must be passed in the stored unit, not in degrees.
    return GetAttrInt(name, defaultValue) / 60000.0;
}

namespace {

double PercentValue(const std::u16string &text) {
    // Two notations for the same fraction: "50%" is divided by 100 and "50000" by 100000, and both
    // give 0.5.
    if (EndsWith(text, u"%"))
        return InvariantNumber(std::u16string_view(text).substr(0, text.size() - 1)) / 100;
    return InvariantNumber(text) / 100000;
}

TDrawingCoordinate CoordinateValue(const std::u16string &text) {
    struct TUnit {
        std::u16string_view Name;
        double Emu;
    };
    // Factors to EMU, 914400 to the inch: "2.54cm" and "1in" both give 914400. "pc" and "pi" are
    // both picas, 12 points each.
    static constexpr TUnit units[] = {{u"cm", 360000}, {u"mm", 36000},  {u"in", 914400},
                                      {u"pt", 12700},  {u"pc", 152400}, {u"pi", 152400}};
    // Leaves room for at least one character before a two-letter unit. Text without a known unit
    // is read as a whole number of EMU.
    if (text.size() >= 3)
        for (const TUnit &unit : units)
            if (EndsWith(text, unit.Name))
                return TDrawingCoordinate::Create(
                    RoundToInt64(InvariantNumber(std::u16string_view(text).substr(0, text.size() - 2)) * unit.Emu));
    return TDrawingCoordinate::Create(TextToInt64(text));
}

} // namespace

TDrawingCoordinate TOpenXmlReader::ReadElementCoordinate() {
    return CoordinateValue(StrTrim(ReadElementText()));
}

double TOpenXmlReader::GetAttrPercent(const std::u16string &name, double defaultValue) const {
    const std::u16string text = GetAttrText(name);
    // The default is returned as it is, so it must already be a fraction such as 0.5, not 50000.
    return text.empty() ? defaultValue : PercentValue(text);
}

NullableRealNumber TOpenXmlReader::GetAttrNullablePercent(const std::u16string &name) const {
    const std::u16string text = GetAttrText(name);
    return text.empty() ? NullableRealNumber() : NullableRealNumber(PercentValue(text));
}

TDrawingCoordinate TOpenXmlReader::GetAttrCoordinate(const std::u16string &name,
                                                     TDrawingCoordinate defaultValue) const {
    const std::u16string text = GetAttrText(name);
    return text.empty() ? defaultValue : CoordinateValue(text);
}

bool TOpenXmlReader::GetAttrNullableCoordinate(const std::u16string &name, TDrawingCoordinate &value) const {
    const std::u16string text = GetAttrText(name);
    // On false, value is left as the caller set it.
    if (text.empty())
        return false;
    value = CoordinateValue(text);
    return true;
}

TCellAddress TOpenXmlReader::GetAttrCellRef(const std::u16string &name) const {
    const std::u16string text = GetAttrText(name);
    return text.empty() ? TCellAddress() : TCellAddress::CreateFromText(text);
}

TXlsCellRange TOpenXmlReader::GetAttrRange(const std::u16string &name, bool oneBased) const {
    const std::u16string text = GetAttrText(name);
    // A missing attribute gives a cleared range; oneBased has no effect on it.
    if (text.empty()) {
        TXlsCellRange range;
        range.Clear();
        return range;
    }
    return ParseOneRange(text, oneBased);
}

std::vector<TXlsCellRange> TOpenXmlReader::GetAttrRangeList(const std::u16string &name, bool oneBased) const {
    return ParseRangeList(GetAttrText(name), oneBased);
}

std::vector<TXlsCellRange> TOpenXmlReader::ParseRangeList(std::u16string_view text, bool oneBased) {
    std::vector<TXlsCellRange> ranges;
    std::size_t start = 0;
    // The bound includes the size because start lands there after a trailing space; substr is
    // valid at that point and gives an empty item, which is dropped. With oneBased true, "A1:B2
    // C3" gives rows 1 to 2, columns 1 to 2, and then the cell at row 3, column 3; the double
    // space adds nothing.
    while (start <= text.size()) {
        std::size_t space = text.find(u' ', start);
        // With no further space, the length is still huge after the subtraction and substr cuts it
        // at the end of the text.
        std::u16string item = StrTrim(std::u16string(text.substr(start, space - start)));
        if (!item.empty())
            ranges.push_back(ParseOneRange(item, oneBased));
        if (space == std::u16string_view::npos)
            break;
        start = space + 1;
    }
    return ranges;
}

// --- related parts --------------------------------------------------------------------------

void TOpenXmlReader::ReportMissingPart(const std::u16string &partName) const {
    // Raises only when errors are on and the action bit is set. Otherwise the loss goes to the
    // trace listeners, if there are any, and control returns, so callers must be ready to go on
    // without the part.
    if (!FErrorsOff && (FErrorActions & ErrorActionMissingPart))
        RaiseXlsAdapterError(88, {FFileName, partName});
    if (TZoduVerTrace::HasListeners())
        TZoduVerTrace::Write(std::make_unique<TXlsxMissingPartError>(FormatXlsAdapterMessage(88, {FFileName, partName}),
                                                                     FFileName, partName));
}

TBytes TOpenXmlReader::ReadWholePart(TPackagePartReader &part, std::size_t reserve, std::size_t offset) const {
    TStream &stream = part.Stream();
    TBytes data;
    std::uint8_t block[65536];
    // Reads until the stream returns nothing, since a block may come back shorter than asked
    // before the end.
    for (;;) {
        std::int64_t got = stream.Read(block, sizeof block);
        if (got <= 0)
            break;
        data.insert(data.end(), block, block + got);
    }
    if (reserve == 0 && offset == 0)
        return data;
    // The buffer is reserve bytes longer than the part, and the data starts at offset. For a part
    // of 100 bytes, reserve 8 and offset 8 give 108 bytes with eight free in front; offset 3
    // leaves three in front and five behind.
    TBytes result(reserve + data.size());
    // An offset beyond the reserve would push the data past the end of the buffer, so it is a
    // range error.
    if (offset > reserve || offset + data.size() > result.size())
        throw ERangeError();
    std::copy(data.begin(), data.end(), result.begin() + static_cast<std::ptrdiff_t>(offset));
    return result;
}

TPartBytes TOpenXmlReader::ReadPartBytes(const std::u16string &partName, std::size_t reserve, std::size_t offset) {
    TPartBytes result;
    if (!FPackage)
        return result;
    // Opens a reader of its own, so the current part and its position are not disturbed. A missing
    // part is reported and, if that does not raise, the result is empty.
    std::unique_ptr<TPackagePartReader> part = FPackage->GetPart(partName);
    if (!part) {
        ReportMissingPart(partName);
        return result;
    }
    result.ContentType = part->ContentType();
    result.Bytes = ReadWholePart(*part, reserve, offset);
    return result;
}

TBytes TOpenXmlReader::ReadRelatedPartBytesFrom(const std::u16string &relationshipType,
                                                const std::u16string &sourcePart, std::size_t reserve,
                                                std::size_t offset) {
    // Closes the current part even when nothing is found afterwards, so save its state first if it
    // is still needed.
    FreeCurrentPart();
    if (!FPackage)
        return {};
    std::vector<TRelationship> found = FPackage->GetRelationshipsByType(sourcePart, relationshipType);
    if (found.empty())
        return {};
    // An empty source stands for the package itself, whose targets are used as they are; targets
    // of a part are relative to that part.
    const std::u16string target =
        sourcePart.empty() ? found.front().Target : ResolvePartName(sourcePart, found.front().Target);
    return ReadPartBytes(target, reserve, offset).Bytes;
}

TPartBytes TOpenXmlReader::ReadLinkedPartBytesNs(const std::u16string &attributeName,
                                                 const std::u16string &attributeNamespace, std::size_t reserve,
                                                 std::size_t offset) {
    TPartBytes result;
    if (!FCurrentPart || !FXml)
        return result;
    const std::u16string id = GetAttrTextNs(attributeName, attributeNamespace);
    TRelationship relationship;
    // An absent attribute, an unknown id, and an empty or "NULL" target just below all mean that
    // nothing is linked: the result is empty and no missing part is reported.
    if (id.empty() || !FCurrentPart->TryGetRelationship(id, relationship))
        return result;
    if (relationship.Target.empty() || relationship.Target == u"NULL")
        return result;
    const std::u16string target = ResolvePartName(FCurrentPart->PartName(), relationship.Target);
    result = ReadPartBytes(target, reserve, offset);
    // Set last because the assignment above replaces the whole result. It keeps the target as
    // written, even when the part itself was missing.
    result.Target = relationship.Target;
    return result;
}

// Captures a part and, depth first, the parts it links to. The path holds the names from the root
// down to the current node. The result is never null: a missing part gives a node without
// relationship, bytes or children. FPackage must be set.
std::unique_ptr<TPartsAndRelationships> TOpenXmlReader::ReadTree(const TRelationship &relationship,
                                                                 const std::u16string &source, bool reportMissing,
                                                                 std::vector<std::u16string> &path) {
    auto node = std::make_unique<TPartsAndRelationships>();
    const std::u16string target = ResolvePartName(source, relationship.Target);
    std::unique_ptr<TPackagePartReader> part = FPackage->GetPart(target);
    if (!part) {
        if (reportMissing)
            ReportMissingPart(target);
        return node;
    }
    node->Relationship = relationship;
    node->ContentType = part->ContentType();
    node->Bytes = ReadWholePart(*part, 0, 0);
    // A part already on the way down would repeat forever; so would a chain without end.
    if (path.size() >= MaxPartTreeDepth)
        return node;
    // Pushed for the children and popped after them, so the path holds ancestors only. A part
    // shared by two siblings is therefore captured under each, while a link back up, such as a
    // drawing pointing to its own sheet, is dropped.
    path.push_back(target);
    for (const TRelationship &child : part->GetAllRelationships()) {
        // External targets lie outside the package, so there is no part to capture.
        if (child.External)
            continue;
        const std::u16string childTarget = ResolvePartName(target, child.Target);
        if (std::find(path.begin(), path.end(), childTarget) != path.end() || !FPackage->PartExists(childTarget)) {
            // The condition above covers two cases, and only an absent part is reported; a link
            // back to an ancestor is dropped silently.
            if (reportMissing && !FPackage->PartExists(childTarget))
                ReportMissingPart(childTarget);
            continue;
        }
        node->Children.push_back(ReadTree(child, target, reportMissing, path));
    }
    path.pop_back();
    return node;
}

std::unique_ptr<TPartsAndRelationships> TOpenXmlReader::ReadLinkedPartTree(const std::u16string &id) {
    if (!FPackage || !FCurrentPart)
        return std::make_unique<TPartsAndRelationships>();
    // Starting the path with the current part keeps a linked part from capturing its own source
    // again. Missing parts are reported here, unlike in the two methods for whole sets of trees.
    std::vector<std::u16string> path{FCurrentPart->PartName()};
    return ReadTree(FCurrentPart->GetRelationship(id), FCurrentPart->PartName(), true, path);
}

namespace {

// Captured trees come in the order of their relationship ids, as their children do.
std::vector<TRelationship> InIdOrder(std::vector<TRelationship> relationships) {
    // The sort is stable, so relationships that compare equal keep the order in which the package
    // listed them.
    std::stable_sort(relationships.begin(), relationships.end(), [](const TRelationship &a, const TRelationship &b) {
        return TRelationshipComparer::Compare(a, b) < 0;
    });
    return relationships;
}

} // namespace

std::vector<std::unique_ptr<TPartsAndRelationships>>
TOpenXmlReader::ReadRelatedPartTrees(const std::u16string &sourcePart, const std::u16string &relationshipType) {
    std::vector<std::unique_ptr<TPartsAndRelationships>> trees;
    if (!FPackage)
        return trees;
    const std::vector<TRelationship> wanted = InIdOrder(FPackage->GetRelationshipsByType(sourcePart, relationshipType));
    for (const TRelationship &relationship : wanted) {
        // A fresh path for each tree, holding just the source. A relationship whose part is
        // missing still adds an empty node to the list.
        std::vector<std::u16string> path{sourcePart};
        trees.push_back(ReadTree(relationship, sourcePart, false, path));
    }
    return trees;
}

std::vector<std::unique_ptr<TPartsAndRelationships>>
TOpenXmlReader::ReadOtherPartTrees(const std::u16string &sourcePart, const std::vector<std::u16string> &knownTypes) {
    std::vector<std::unique_ptr<TPartsAndRelationships>> trees;
    if (!FPackage)
        return trees;
    std::vector<TRelationship> others;
    // Selects by exclusion: whatever has a type not in knownTypes is captured, so a type the
    // caller handles itself must be listed or it will be captured here as well.
    for (const auto &entry : FPackage->GetRelationships(sourcePart))
        if (std::find(knownTypes.begin(), knownTypes.end(), entry.value.Type) == knownTypes.end())
            others.push_back(entry.value);
    for (const TRelationship &relationship : InIdOrder(std::move(others))) {
        std::vector<std::u16string> path{sourcePart};
        trees.push_back(ReadTree(relationship, sourcePart, false, path));
    }
    return trees;
}

} // namespace sheet
