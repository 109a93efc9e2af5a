// The writer of every XLSX part: parts created in the package with unique names, relationships
// between them, and XML written through deferred start tags, so that an optional container that
// receives nothing vanishes together with its start tag. Typed attribute writers keep values at
// their schema default out of the file.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "sheet/model/core/Dictionary.h"
#include "sheet/model/core/Streams.h"
#include "sheet/model/values/CellAddress.h"
#include "sheet/model/core/ExcelFileFormat.h"
#include "sheet/storage/package/FutureStorage.h"
#include "sheet/storage/package/OpenXmlNamespaces.h"
#include "sheet/storage/package/PackageWriter.h"
#include "sheet/storage/package/PartsAndRelationships.h"
#include "sheet/storage/xml/XmlWriter.h"

namespace sheet {

// Drives one package from first part to last: a part is started, its XML writer is kept in FXml,
// and the element and attribute calls then write through that writer. Open elements form a stack
// in FElements, so each open call needs its own CloseElement, innermost first. FPart holds a
// single part, which is why bytes produced while another part is open can be parked in
// FPendingParts. Short forms of the element calls take their prefix from FDefaultPrefix at the
// moment of the call. Close comes last, when no part or relationship is left to add.
struct TTagDef {
    std::u16string Prefix;
    std::u16string LocalName;
    std::u16string Namespace;
};

// A finished part waiting for its turn. It owns its bytes, so the source they came from may be
// gone by the time Close writes them.
struct TPendingPart {
    std::u16string PartName;
    std::u16string ContentType;
    TBytes Bytes;
};

// What NewSheetPart hands back: everything needed to create the sheet's part, relate it to its
// source and start its root, so the four values should be used together.
struct TSheetRelationship {
    std::u16string PartName;
    std::u16string ContentType;
    std::u16string RelationshipType;
    std::u16string RootElement;
};

inline constexpr char16_t MarkupCompatibilityPrefix[] = u"mc";

// "A1:B2 C3" of the ranges, null ones left out.
std::u16string RangeListText(const std::vector<TXlsCellRange> &ranges, bool oneBased);

class TOpenXmlWriter : public TOpenXmlManager {
public:
    // Without a stream the writer has no package and only writes XML onto a caller's stream.
    TOpenXmlWriter(TStream *stream, const TOpenXmlNamespaces &namespaces, bool rIdPrefix);
    // Completes the package unless an exception is on its way; call Close to see a failure.
    ~TOpenXmlWriter() override;
    // A copy would share one output and complete the same package twice, once per destructor. The
    // unique_ptr members could not be copied either.
    TOpenXmlWriter(const TOpenXmlWriter &) = delete;
    TOpenXmlWriter &operator=(const TOpenXmlWriter &) = delete;
    std::u16string ClassName() const override { return u"TOpenXmlWriter"; }

    // Writes the pending parts and completes the package (relationships, content types, directory).
    void Close();

    // Parts and relationships.
    void CreateXmlPart(const std::u16string &partName, const std::u16string &contentType);
    // The stream is taken by reference and stays the caller's, so it has to live as long as XML is
    // written to it.
    void CreateXmlOnStream(TStream &stream, bool byteOrderMark);
    // The returned stream belongs to the writer and must not be deleted. Finish with it before
    // starting another part, as only one part is held open at a time.
    TStream &CreatePartStream(const std::u16string &partName, const std::u16string &contentType);
    void WritePartBytes(const std::u16string &partName, const std::u16string &contentType, const TBytes &bytes);
    // Takes its arguments by value so that a caller can move large byte buffers in instead of
    // copying them. Use it when another part is still open.
    void AddPendingPart(std::u16string partName, std::u16string contentType, TBytes bytes);
    // Not const, unlike UniquePartName: asking for a name may change the writer's state. Ask once,
    // keep the result and use it for both the part and its relationship.
    std::u16string NextPartName(const std::u16string &prefix);
    // A name not written yet, derived from the given one ("image1.png" -> "image2.png").
    std::u16string UniquePartName(const std::u16string &partName) const;
    TSheetRelationship NewSheetPart(int sheetKind, bool international);
    void AddRelationship(const std::u16string &sourcePartName, const std::u16string &type, int number);
    void AddRelationshipWithId(const std::u16string &sourcePartName, const std::u16string &type,
                               const std::u16string &id);
    void AddRelationshipFromCurrent(const std::u16string &target, int targetMode, const std::u16string &id,
                                    const std::u16string &type);
    // The order of arguments differs from AddRelationshipFromCurrent, where the target mode comes
    // second and the id and type follow it. The strings share one type, so the compiler does not
    // notice two that are swapped.
    void AddPartRelationship(const std::u16string &sourcePartName, const std::u16string &target,
                             const std::u16string &id, const std::u16string &type, int targetMode);
    // With a prefix of "rId", number 3 gives "rId3". An id written into XML must equal the one in
    // the relationship, so build both from the same number.
    std::u16string RelationshipId(int number) const { return FRelIdPrefix + IntToString(number); }
    void WritePartTree(const std::u16string &id, const std::u16string &sourcePartName,
                       const TPartsAndRelationships &tree);
    // Returned by reference: copy the name before starting another part if the old one is still
    // needed afterwards.
    const std::u16string &CurrentPartName() const;
    const TEncoding &Encoding() const { return FXml->Encoding(); }
    void Flush() { FXml->Flush(); }

    const std::u16string &DefaultPrefix() const { return FDefaultPrefix; }
    // DefaultPrefix returns a reference to this same field. To restore the prefix later, save it
    // in a string of its own: a saved reference would read the new prefix after this call.
    void SetDefaultPrefix(std::u16string prefix) { FDefaultPrefix = std::move(prefix); }

    // Documents and elements.
    void WriteStartRoot(const std::u16string &rootName, bool declareRelationships);
    void WriteStartRootNs(const std::u16string &localName, const std::u16string &prefix,
                          const std::u16string &namespaceURI);
    void WriteXmlDeclaration(bool standalone);
    void WriteEndRoot();
    // Always deferred, so an element that stays empty leaves no trace. Where the bare element
    // itself carries meaning, call OpenElementEx with deferred set to false.
    void OpenElement(const std::u16string &name) { OpenElementPrefixed(name, FDefaultPrefix, true); }
    void OpenElementEx(const std::u16string &name, bool deferred) {
        OpenElementPrefixed(name, FDefaultPrefix, deferred);
    }
    void OpenElementPrefixed(const std::u16string &name, const std::u16string &prefix, bool deferred) {
        OpenElementNs(name, prefix, u"", deferred);
    }
    void OpenElementNs(const std::u16string &name, const std::u16string &prefix, const std::u16string &namespaceURI,
                       bool deferred);
    void CloseElement();
    void WriteElementText(const std::u16string &name, std::u16string_view text) {
        WriteElementTextEx(name, text, true);
    }
    void WriteElementTextEx(const std::u16string &name, std::u16string_view text, bool preserve) {
        WriteElementTextNs(name, text, u"", FDefaultPrefix, preserve);
    }
    // Here the namespace comes before the prefix, while OpenElementNs takes the prefix first. Both
    // are strings, so a swapped pair compiles.
    void WriteElementTextNs(const std::u16string &name, std::u16string_view text, const std::u16string &namespaceURI,
                            const std::u16string &prefix, bool preserve);
    void WriteTElement(std::u16string_view text) { WriteElementText(u"t", text); }
    void WriteElementInt(const std::u16string &name, std::int64_t value);
    // Separate from the signed form because values above 9223372036854775807 do not fit in
    // std::int64_t.
    void WriteElementUInt(const std::u16string &name, std::uint64_t value);
    void WriteElementBool(const std::u16string &name, bool value);
    void WriteElementDouble(const std::u16string &name, double value);
    // The force flag comes before the value, and both are bool, so check the order at each call.
    void WriteBoolElement(const std::u16string &name, bool force, bool value);
    void WriteText(std::u16string_view text) { WriteTextEx(text, true); }
    void WriteTextEx(std::u16string_view text, bool preserve);
    // Kept XML written back: the fragments land inside the element the writer is in.
    void WriteRawXml(std::u16string_view xml);
    void WriteFutureStorage(const TFutureStorage *storage) { WriteFutureStorageFiltered(storage, u"", {}); }
    // With an only-tag at most that one record; excluded tags are compared ignoring case.
    void WriteFutureStorageFiltered(const TFutureStorage *storage, const std::u16string &onlyTag,
                                    const std::vector<std::u16string> &excludedTags);
    // By the markup compatibility rules, the choices stand inside the alternate content and before
    // its fallback. Each of these calls opens a level that has to be closed again.
    void OpenAlternateContent();
    void OpenChoiceOrFallback(TExcelFileFormat level, bool drawing);
    void OpenChoice(const std::u16string &prefix, const std::u16string &namespaceURI);

    // Attributes; "skip" writes nothing at all, not even the deferred start tags.
    void WriteAttrText(const std::u16string &name, std::u16string_view text);
    void WriteAttrTextOrEmpty(const std::u16string &name, std::u16string_view text, bool omit);
    void WriteAttrEmpty(const std::u16string &name);
    void WriteAttrTextNs(const std::u16string &name, const std::u16string &namespaceURI, std::u16string_view text);
    void WriteAttrPrefixed(const std::u16string &prefix, const std::u16string &name, std::u16string_view text,
                           const std::u16string &namespaceURI);
    // Takes namespace, value, name after the prefix, whereas WriteAttrPrefixed takes name, text,
    // namespace.
    void WriteAttrQualified(const std::u16string &prefix, const std::u16string &namespaceURI, std::u16string_view value,
                            const std::u16string &name);
    void WriteAttrBool(const std::u16string &name, bool value);
    void WriteAttrBoolWord(const std::u16string &name, bool value);
    void WriteAttrBoolIfNotDefault(const std::u16string &name, bool value, bool defaultValue);
    void WriteAttrBoolIfNotDefaultOrForced(const std::u16string &name, bool value, bool force, bool defaultValue);
    // Widening to 64 bits loses nothing, so negative values keep their sign. Unsigned values go to
    // WriteAttrUInt, since 4294967295 squeezed into std::int32_t would become -1.
    void WriteAttrInt(const std::u16string &name, std::int32_t value) { WriteAttrInt64(name, value); }
    void WriteAttrUInt(const std::u16string &name, std::uint32_t value);
    void WriteAttrInt64(const std::u16string &name, std::int64_t value);
    void WriteAttrIntIfNotDefault(const std::u16string &name, std::int32_t value, std::int32_t defaultValue);
    void WriteAttrInt64IfNotDefault(const std::u16string &name, std::int64_t value, std::int64_t defaultValue);
    void WriteAttrDouble(const std::u16string &name, double value);
    void WriteAttrHex(const std::u16string &name, int digits, std::uint64_t value);
    void WriteAttrArgb(const std::u16string &name, bool alpha, std::uint32_t value);
    void WriteAttrPercent(const std::u16string &name, double fraction);
    // The default comes before the value here and in the angle writers, the reverse of the integer
    // writers. The value is a fraction, so 50% is passed as 0.5.
    void WriteAttrPercentIfNotDefault(const std::u16string &name, double defaultValue, double fraction);
    void WriteAttrAngle(const std::u16string &name, double degrees);
    // The default is an integer and the angle a double. Swapped arguments still convert silently,
    // and an angle of 22.5 would be cut to 22.
    void WriteAttrAngleIfNotDefault(const std::u16string &name, std::int64_t defaultValue, double degrees);
    void WriteAttrAngleNormalized(const std::u16string &name, std::int64_t defaultValue, double degrees);
    void WriteAttrAngleClamped360(const std::u16string &name, std::int64_t defaultValue, double degrees);
    void WriteAttrAngleClamped90(const std::u16string &name, std::int64_t defaultValue, double degrees);
    void WriteAttrCellRef(const std::u16string &name, const TCellAddress &address);
    void WriteAttrRange(const std::u16string &name, const TXlsCellRange &range, bool oneBased);
    void WriteAttrRangeList(const std::u16string &name, const std::vector<TXlsCellRange> &ranges, bool oneBased);
    void WriteAttrRelId(const std::u16string &name, int number);

private:
    void RegisterPartName(const std::u16string &partName);
    void FinishPart();
    void WritePendingParts();
    // Has to run before anything is written inside a deferred element, and from the outermost tag
    // inwards, or the nesting would be wrong.
    void WriteDeferredTags();
    // XML allows attributes only in a start tag, so they must be written before the element's text
    // or children.
    void WriteAttribute(const std::u16string &name, std::u16string_view value);
    TXmlWriter &Xml();

    std::unique_ptr<TXmlWriter> FXml;
    std::unique_ptr<TPackageWriter> FPackage;
    // Members are destroyed in reverse order of declaration, so an open part goes before the
    // package it belongs to. Keep it below FPackage.
    std::unique_ptr<TPackagePartWriter> FPart;
    // A written element keeps its null entry, so the size still equals the depth. With a written
    // and b deferred the stack is {null, b}: closing b now drops it without output, while content
    // inside b turns it into {null, null}.
    std::vector<std::unique_ptr<TTagDef>> FElements; // null once the start tag is written
    std::vector<TPendingPart> FPendingParts;
    std::unordered_set<std::u16string> FPartNames;
    TuDictionary<std::u16string, int> FPartCounters;
    std::u16string FRelIdPrefix;
    std::u16string FDefaultPrefix;
    // A count and not a flag, because a writer may be created while an exception is already
    // unwinding. If it starts at 1, only a higher count means a new exception.
    int FUncaughtAtStart;
};

} // namespace sheet
