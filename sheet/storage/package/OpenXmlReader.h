// The reader of every XLSX part: selects the current part of the package (by relationship type,
// id or name, with a stack to come back to the part left), walks its elements while resolving
// markup-compatibility blocks on the fly, and hands out typed attributes, element contents, the
// XML of elements nobody here understands, and the bytes of related parts. Over a bare XML stream
// (no package) it reads XML fragments that the model stores.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sheet/model/core/ExcelFileFormat.h"
#include "sheet/model/core/Nullable.h"
#include "sheet/model/core/Streams.h"
#include "sheet/model/drawingml/DrawingText.h"
#include "sheet/model/values/CellAddress.h"
#include "sheet/model/values/CellValue.h"
#include "sheet/storage/crypto/EncryptionData.h"
#include "sheet/storage/package/FutureStorage.h"
#include "sheet/storage/package/OpenXmlNamespaces.h"
#include "sheet/storage/package/PackageReader.h"
#include "sheet/storage/package/PartsAndRelationships.h"
#include "sheet/storage/xml/XmlReader.h"

namespace sheet {

// Error actions of a load: this bit makes a missing part an error.
inline constexpr std::uint8_t ErrorActionMissingPart = 0x10;

struct TPartBytes {
    std::u16string ContentType;
    std::u16string Target; // as written in the relationship
    TBytes Bytes;
};

class TOpenXmlReader : public TOpenXmlManager {
public:
    // The stream stays the caller's and must outlive the reader; its position is restored unless
    // the package is encrypted (the decrypting stream reads it from then on).
    // Encrypted packages are read through encryptionData (owned from now on); with the signature
    // check a stream that is not a zip archive sets NotAPackage() instead of raising.
    static std::unique_ptr<TOpenXmlReader>
    CreateOnPackage(TStream &stream, bool &strict, bool workbookRequired, bool errorsOff, std::uint8_t errorActions,
                    std::u16string fileName, std::unique_ptr<TEncryptionData> encryptionData, bool checkSignature);
    // Transitional table, no package; the XML reader reads the stream (which stays the caller's).
    static std::unique_ptr<TOpenXmlReader> CreateOnXmlStream(TStream &stream);
    static std::unique_ptr<TOpenXmlReader> CreateOnXmlStream(TStream &stream, const TOpenXmlNamespaces &namespaces);
    ~TOpenXmlReader() override;
    TOpenXmlReader(const TOpenXmlReader &) = delete;
    TOpenXmlReader &operator=(const TOpenXmlReader &) = delete;
    std::u16string ClassName() const override { return u"TOpenXmlReader"; }

    bool NotAPackage() const { return FNotAPackage; }
    bool HasPackage() const { return FPackage != nullptr; }
    const std::u16string &WorkbookPart() const { return FWorkbookPart; }
    const std::u16string &DefaultNamespace() const { return FDefaultNamespace; }
    void SetDefaultNamespace(std::u16string uri) {
        FDefaultNamespace = std::move(uri);
        ++FDefaultNamespaceVersion;
    }
    TEncryptionData *EncryptionData() const { return FEncryptionData.get(); }

    // Part selection. Each frees the current part first; when nothing is found there is no
    // current part and reading gives nothing.
    void SelectWorkbookPart(bool &macroEnabled, bool &isTemplate);
    void SelectWorkbookRelatedPart(const std::u16string &relationshipType, const std::u16string &namespaceUri);
    bool HasWorkbookRelatedPart(const std::u16string &relationshipType);
    void SelectWorkbookPartById(const std::u16string &id) {
        SelectWorkbookPartByIdNs(id, Namespaces().MainNamespace());
    }
    void SelectWorkbookPartByIdNs(const std::u16string &id, const std::u16string &namespaceUri);
    void SelectPackageRelatedPart(const std::u16string &relationshipType, const std::u16string &namespaceUri);
    void SelectPart(const std::u16string &partName, const std::u16string &namespaceUri);
    void EnterRelatedPart(const std::u16string &id, const std::u16string &namespaceUri);
    void SavePartState();
    void RestorePartState();
    void SelectSharedStringsPart();
    void SelectStylesPart();
    void SelectConnectionsPart();
    void SelectSheetMetadataPart();
    void SelectXmlMapsPart();
    void SelectThemePart();
    bool HasThemePart();
    void SelectCorePropertiesPart();
    void SelectExtendedPropertiesPart();
    void SelectCustomPropertiesPart();
    void SelectShapeXmlPart();
    bool HasCurrentPart() const { return FCurrentPart != nullptr; }
    const std::u16string &CurrentPartName() const;
    // The file the package was opened from, as its errors name it.
    const std::u16string &FileName() const { return FFileName; }

    std::u16string GetPackageRelTarget(const std::u16string &relationshipType);
    std::vector<std::u16string> GetRelatedPartNames(const std::u16string &relationshipType) const;
    std::u16string GetRelationshipTarget(const std::u16string &id) const;
    std::u16string GetRelationshipType(const std::u16string &id) const;
    void PushFileFormat(TExcelFileFormat level);
    void PopFileFormat();
    TExcelFileFormat FileFormat() const { return FFileFormat; }
    static void ClearBytes(TBytes &bytes) { bytes.clear(); }

    // Walking elements.
    // The calling pattern of the part readers: read is called once per child of the current
    // element and must move past that child; the reader ends after the element.
    template <class F> void ReadChildren(F read) {
        const std::u16string name = ElementName();
        if (IsEmptyElement()) {
            ReadNextElement();
            return;
        }
        if (!ReadNextElement())
            return;
        while (!AtEndOfElement(name))
            read();
    }
    // read is called once per top-level element of the current part and must move past it.
    template <class F> void ReadTopLevelElements(F read) {
        if (!ReadNextElement())
            return;
        while (!AtEndOfPart()) {
            if (IsEndElement())
                ReadNextElement();
            else
                read();
        }
    }
    bool ReadNextElement();
    bool AtEndOfElement(const std::u16string &name);
    bool AtEndOfElementPopFormat(const std::u16string &name);
    // AtEndOfElement without the move: the reader stays on the end tag.
    bool OnEndOfElement(const std::u16string &name);
    void ReadEndElement(const std::u16string &name);
    void FinishElement();
    void SkipElement();
    bool IsEndElement() const;
    bool IsEmptyElement() const;
    bool AtEndOfPart();
    std::u16string ElementName() const;
    std::u16string LocalName() const;
    std::u16string CurrentLocalName() const { return LocalName(); }
    char16_t LocalNameChar() const;
    std::u16string NamespaceUri() const;
    // The local name in the part's default namespace, else namespace URI + ":" + local name.
    std::u16string QualifiedName() const;
    // Whether QualifiedName() is that name, without building it.
    bool IsElement(std::u16string_view localName) const;
    std::u16string CurrentRequires() const;
    // The decoded text after the current tag (see TXmlReader::Decoder); null without a part.
    TXmlStreamReader *PlainText() const { return FXml ? &FXml->Decoder() : nullptr; }
    int AlternateDepth() const { return FAlternateDepth; }
    // Told the local name of each element passed over in the branches after a chosen one, outer
    // elements first; it answers true when it read the element, the reader then after it. Empty:
    // the branches are skipped whole.
    using TSkippedElementHook = std::function<bool(const std::u16string &localName)>;
    void SetSkippedElementHook(TSkippedElementHook hook) { FSkippedElementHook = std::move(hook); }

    // Contents and XML.
    std::u16string ReadElementText();
    void ReadElementTextInto(std::u16string &text);
    int ReadElementInt();
    double ReadElementDouble();
    // EMU, or a number with a unit ("1.5cm", "12pt").
    TDrawingCoordinate ReadElementCoordinate();
    TCellValue ReadElementValue();
    std::u16string ReadElementXml();
    std::u16string ReadInnerXml();
    std::u16string ReadInnerXmlText() { return ReadInnerXml(); }

    // Attributes of the current element.
    bool HasAttribute(const std::u16string &name) const;
    std::vector<TXlsxAttribute> GetAllAttributes() const;
    std::u16string GetAttrText(const std::u16string &name) const;
    // The attribute's text without a copy, valid until the next move; null when absent.
    const std::u16string *FindAttr(std::u16string_view name) const;
    std::u16string GetAttrTextNs(const std::u16string &name, const std::u16string &namespaceUri) const;
    std::u16string GetAttrRelId(const std::u16string &name) const;
    bool GetAttrBool(const std::u16string &name, bool defaultValue) const;
    NullableBoolean GetAttrNullableBool(const std::u16string &name) const;
    int GetAttrInt(const std::u16string &name, int defaultValue) const;
    std::int64_t GetAttrInt64(const std::u16string &name, std::int64_t defaultValue) const;
    NullableInt32 GetAttrNullableInt(const std::u16string &name) const;
    double GetAttrDouble(const std::u16string &name, double defaultValue) const;
    std::uint64_t GetAttrHex(const std::u16string &name, std::uint64_t defaultValue) const;
    double GetAttrAngle(const std::u16string &name, int defaultValue) const;
    double GetAttrPercent(const std::u16string &name, double defaultValue) const;
    NullableRealNumber GetAttrNullablePercent(const std::u16string &name) const;
    TDrawingCoordinate GetAttrCoordinate(const std::u16string &name, TDrawingCoordinate defaultValue) const;
    bool GetAttrNullableCoordinate(const std::u16string &name, TDrawingCoordinate &value) const;
    TCellAddress GetAttrCellRef(const std::u16string &name) const;
    TXlsCellRange GetAttrRange(const std::u16string &name, bool oneBased) const;
    std::vector<TXlsCellRange> GetAttrRangeList(const std::u16string &name, bool oneBased) const;
    static std::vector<TXlsCellRange> ParseRangeList(std::u16string_view text, bool oneBased);

    // Related parts: the result holds reserve + size bytes, the data copied at offset.
    TPartBytes ReadPartBytes(const std::u16string &partName, std::size_t reserve = 0, std::size_t offset = 0);
    TBytes ReadRelatedPartBytes(const std::u16string &relationshipType, std::size_t reserve = 0,
                                std::size_t offset = 0) {
        return ReadRelatedPartBytesFrom(relationshipType, FWorkbookPart, reserve, offset);
    }
    TBytes ReadRelatedPartBytesFrom(const std::u16string &relationshipType, const std::u16string &sourcePart,
                                    std::size_t reserve = 0, std::size_t offset = 0);
    TPartBytes ReadLinkedPartBytes(const std::u16string &attributeName, std::size_t reserve = 0,
                                   std::size_t offset = 0) {
        return ReadLinkedPartBytesNs(attributeName, Namespaces().RelationshipsNamespace(), reserve, offset);
    }
    TPartBytes ReadLinkedPartBytesNs(const std::u16string &attributeName, const std::u16string &attributeNamespace,
                                     std::size_t reserve = 0, std::size_t offset = 0);
    std::unique_ptr<TPartsAndRelationships> ReadLinkedPartTree(const std::u16string &id);
    std::vector<std::unique_ptr<TPartsAndRelationships>> ReadRelatedPartTrees(const std::u16string &sourcePart,
                                                                              const std::u16string &relationshipType);
    std::vector<std::unique_ptr<TPartsAndRelationships>>
    ReadOtherPartTrees(const std::u16string &sourcePart, const std::vector<std::u16string> &knownTypes);

    // The part trees stop at this depth; a deeper chain of links is not followed.
    static constexpr int MaxPartTreeDepth = 64;
    // Selected markup-compatibility branches that may be open when another block starts.
    static constexpr int MaxAlternateDepth = 100;

private:
    struct TXlState {
        std::unique_ptr<TXmlReader> Xml;
        std::unique_ptr<TPackagePartReader> Part;
        std::u16string DefaultNamespace;
    };

    explicit TOpenXmlReader(const TOpenXmlNamespaces &namespaces);
    void FreeCurrentPart();
    void MakeCurrent(const std::u16string &partName, const std::u16string &namespaceUri);
    TXmlReader &Xml() const;
    bool AdvanceRaw();
    bool Settle();
    void EnterAlternateContent();
    void EnterBranch(const std::u16string &blockName, std::u16string requiresUri);
    void LeaveRemainingBranches(const std::u16string &blockName);
    void PassOverElement(int depth);
    bool PassedBlockEnd(const std::u16string &blockName);
    void LeaveBranch();
    bool EndOfElement(const std::u16string &name, bool popFormat);
    bool IsMarkupElement(std::u16string_view localName) const;
    // Whether the tag is in the default namespace; the answer is kept while the tag's prefix, its
    // binding and the default namespace stay the same, as they do over a sheet's cells.
    bool InDefaultNamespace() const;
    bool RequiresUnderstood(const std::u16string &requiredPrefixes) const;
    [[noreturn]] void RaiseBadFile() const;
    void ReportMissingPart(const std::u16string &partName) const;
    TBytes ReadWholePart(TPackagePartReader &part, std::size_t reserve, std::size_t offset) const;
    std::unique_ptr<TPartsAndRelationships> ReadTree(const TRelationship &relationship, const std::u16string &source,
                                                     bool reportMissing, std::vector<std::u16string> &path);

    std::unique_ptr<TPackagePartReader> FCurrentPart;
    std::unique_ptr<TPackageReader> FPackage;
    std::u16string FFileName;
    std::uint8_t FErrorActions = 0;
    bool FErrorsOff = false;
    std::u16string FWorkbookPart;
    std::unique_ptr<TXmlReader> FXml;
    std::vector<TXlState> FPartStack;
    std::unique_ptr<TStream> FDecryptingStream;
    std::vector<TExcelFileFormat> FFormatStack;
    TExcelFileFormat FFileFormat = TExcelFileFormat::v2007;
    int FAlternateDepth = 0;
    TSkippedElementHook FSkippedElementHook;
    std::vector<std::u16string> FRequiresStack;
    std::vector<std::u16string> FBlockNames; // as written, one per open branch
    bool FNotAPackage = false;
    std::u16string FDefaultNamespace;
    std::uint64_t FDefaultNamespaceVersion = 0;
    struct TNamespaceAnswer {
        std::uint64_t BindingVersion = 0, DefaultVersion = 0;
        std::u16string Prefix;
        bool InDefault = false;
    };
    mutable TNamespaceAnswer FNamespaceAnswer;
    std::unique_ptr<TEncryptionData> FEncryptionData;
};

// Goes back to the part saved last (SavePartState, EnterRelatedPart) when it ends, also on error.
class TPartStateRestorer {
public:
    explicit TPartStateRestorer(TOpenXmlReader &reader) : FReader(reader) {}
    ~TPartStateRestorer() { FReader.RestorePartState(); }
    TPartStateRestorer(const TPartStateRestorer &) = delete;
    TPartStateRestorer &operator=(const TPartStateRestorer &) = delete;

private:
    TOpenXmlReader &FReader;
};

// The reader's default namespace set for the life of the object, and restored also on error.
class TDefaultNamespaceScope {
public:
    TDefaultNamespaceScope(TOpenXmlReader &reader, std::u16string uri)
        : FReader(reader), FSaved(reader.DefaultNamespace()) {
        reader.SetDefaultNamespace(std::move(uri));
    }
    ~TDefaultNamespaceScope() { FReader.SetDefaultNamespace(FSaved); }
    TDefaultNamespaceScope(const TDefaultNamespaceScope &) = delete;
    TDefaultNamespaceScope &operator=(const TDefaultNamespaceScope &) = delete;

private:
    TOpenXmlReader &FReader;
    std::u16string FSaved;
};

} // namespace sheet
