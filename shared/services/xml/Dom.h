// The in-memory document tree of the suite's settings documents (DOM Level 1 core style): a
// document owns every node created for it, elements carry attribute maps, tag-name lists stay
// live while the tree changes, and every node writes itself as XML text. Built by TXMLParser,
// walked by the document readers of the controls. Failures raise EDomException.
#pragma once

#include "shared/services/xml/DomException.h"
#include "shared/services/xml/Encoding.h"

#include <cstdint>
#include <memory>
#include <memory_resource>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

enum TDomNodeType {
    ELEMENT_NODE = 1,
    ATTRIBUTE_NODE = 2,
    TEXT_NODE = 3,
    CDATA_SECTION_NODE = 4,
    ENTITY_REFERENCE_NODE = 5,
    PROCESSING_INSTRUCTION_NODE = 7,
    COMMENT_NODE = 8,
    DOCUMENT_NODE = 9,
    DOCUMENT_TYPE_NODE = 10,
};

// Notification actions that travel up the tree to the document.
enum TDomNotifyAction { naCreated = 0, naInserted = 1, naRemoved = 2, naDestroyed = 3 };

class TDomDocument;
class TDomElement;
class TDomAttr;
class TDomNode;
class TDomNodeList;
class TDomNamedNodeMap;

// A list of nodes it does not own: a node's children (read through the sibling links), or a
// live tag-name list.
class TDomNodeList {
public:
    int Length() const;
    int Count() const { return Length(); }
    // Throws std::out_of_range for an index outside the list.
    TDomNode *Item(int Index) const;
    const std::string &TagName() const;
    // Frees a live list handed out by GetElementsByTagName (it is unregistered from its node).
    void Free();

private:
    friend class TDomNode;
    friend class TLiveLists;
    struct TLive {
        std::vector<TDomNode *> Items;
        std::string TagName;
    };
    explicit TDomNodeList(TDomNode *parent) : FParent(parent) {}
    TDomNodeList(TDomNode *parent, std::string tagName) : FParent(parent), FLive(new TLive{{}, std::move(tagName)}) {}
    void Reset() const { FCursor = nullptr; }

    TDomNode *FParent;
    std::unique_ptr<TLive> FLive;
    // Child lists remember the last item reached, so that walking them in order is linear.
    mutable TDomNode *FCursor = nullptr;
    mutable int FCursorIndex = 0;
};

// The live tag-name lists a document or an element has handed out.
class TLiveLists {
public:
    ~TLiveLists();
    TDomNodeList *Create(TDomNode *root, const std::string &tagName);
    void Remove(TDomNodeList *list);
    void Refresh(TDomNode *root, const TDomNode *changed);
    bool Empty() const { return FLists.empty(); }

private:
    std::vector<TDomNodeList *> FLists;
};

class TDomNode {
public:
    TDomNode(const TDomNode &) = delete;
    TDomNode &operator=(const TDomNode &) = delete;

    // Destroys the node and its children; it leaves its parent first. A document is deleted.
    void Free();

    TDomDocument *OwnerDocument() const { return FOwnerDocument; }
    TDomNode *ParentNode() const { return GetParentNode(); }
    TDomNodeList *ChildNodes() const;
    virtual TDomNamedNodeMap *Attributes() const { return nullptr; }
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value) { FReadOnly = Value; }
    const std::string &NodeName() const { return *FName; }
    std::string NodeValue() const { return GetNodeValue(); }
    int NodeType() const { return GetNodeType(); }

    virtual void SetNodeValue(const std::string &Value);
    virtual std::string GetNodeValue() const { return {}; }
    virtual TDomNode *GetParentNode() const { return FParentNode; }
    virtual int GetNodeType() const = 0;
    // Copies the node into document Owner (unattached); Deep copies the children too.
    virtual TDomNode *CopyNode(bool Deep, TDomDocument *Owner) const = 0;
    virtual TDomNode *CloneNode(bool Deep) const;
    virtual TDomNode *InsertBefore(TDomNode *NewChild, TDomNode *RefChild);
    virtual TDomNode *RemoveChild(TDomNode *OldChild);
    virtual void NodeNotify(TDomNode *Node, int Action);

    TDomNode *FirstChild() const {
        if (FPendingText)
            MaterializeChildren();
        return FFirstChild;
    }
    TDomNode *LastChild() const {
        if (FPendingText)
            MaterializeChildren();
        return FLastChild;
    }
    TDomNode *PreviousSibling() const { return FPrevSibling; }
    TDomNode *NextSibling() const { return FNextSibling; }
    TDomNode *AppendChild(TDomNode *NewChild) { return InsertBefore(NewChild, nullptr); }
    TDomNode *ReplaceChild(TDomNode *NewChild, TDomNode *OldChild);
    bool HasChildNodes() const { return FFirstChild != nullptr || FPendingText; }
    bool HasAttributes() const;

    // XML text of the node; Indent spaces in front, children indented by Increment more.
    std::string GetText(int Indent, int Increment) const;
    std::string Text(int Indent = 0) const { return GetText(Indent, Indent); }
    virtual void WriteText(std::string &Out, int Indent, int Increment) const = 0;

protected:
    // Name points to a string that lives as long as the owner document (or for ever).
    TDomNode(TDomDocument *Owner, const std::string *Name, bool HasChildList);
    // Shallow: children and attributes are freed by Free() or by the document.
    virtual ~TDomNode();
    // Removes OldChild from the child list when it is there; code 8 otherwise.
    TDomNode *DetachChild(TDomNode *OldChild);
    void LinkChild(TDomNode *NewChild, TDomNode *RefChild);
    void DestroyChildren();
    virtual void FreeOwned() {}
    virtual void MaterializeChildren() const {}
    virtual void ReleaseLiveList(TDomNodeList *) {}
    void CopyChildrenInto(TDomNode *Target, TDomDocument *Owner) const;
    void WriteChildren(std::string &Out, int Indent, int Increment) const;

    TDomDocument *FOwnerDocument;
    TDomNode *FParentNode = nullptr;
    // Created when first asked for.
    mutable std::unique_ptr<TDomNodeList> FChildNodes;
    const std::string *FName;

private:
    friend class TDomDocument;
    friend class TDomElement;
    friend class TDomNamedNodeMap;
    friend class TDomAttr;
    friend class TDomNodeList;
    friend class TLiveLists;
    friend class TXMLParser;
    TDomNode *FPrevSibling = nullptr;
    TDomNode *FNextSibling = nullptr;
    TDomNode *FFirstChild = nullptr;
    TDomNode *FLastChild = nullptr;
    int FChildCount = 0;

protected:
    // The small fields last, so that those of the node kinds fill the room behind them.
    bool FHasChildList;
    bool FReadOnly = false;
    // An attribute whose single text child is kept as a string until someone looks at it.
    bool FPendingText = false;
};

// A node's stored text: in its document's text store when the reader made it, else in a buffer
// of the node's own, reused while the text fits and grown as text is appended.
class TNodeText {
public:
    TNodeText() = default;
    TNodeText(const TNodeText &) = delete;
    TNodeText &operator=(const TNodeText &) = delete;
    ~TNodeText() {
        if (FCapacity)
            delete[] FData;
    }
    std::string_view View() const { return {FData, FSize}; }
    size_t Size() const { return FSize; }
    // Reading, when given, is the document being read, whose store takes the text.
    void Assign(std::string_view Text, TDomDocument *Reading);
    void Append(std::string_view Text);
    void Clear() { FSize = 0; }

private:
    void Reserve(size_t Size, bool Keep);

    char *FData = nullptr;
    std::uint32_t FSize = 0;
    // 0 when the text lies in the document's store.
    std::uint32_t FCapacity = 0;
};

class TDomCharacterData : public TDomNode {
public:
    // The stored form: "<" and ">" kept as "&lt;" and "&gt;".
    std::string_view Data() const { return FNodeValue.View(); }
    void SetData(const std::string &Value) { SetNodeValue(Value); }
    int Length() const { return static_cast<int>(FNodeValue.Size()); }
    // Appends unescaped.
    void AppendData(std::string_view Arg);
    void SetNodeValue(const std::string &Value) override;
    // 1-based position of what the kind may not hold, or 0.
    virtual int CheckData(std::string_view Text) const = 0;

    std::string GetNodeValue() const override { return std::string(FNodeValue.View()); }
    static std::string Escape(std::string_view Text);

protected:
    TDomCharacterData(TDomDocument *Owner, const std::string *Name, std::string_view Data);

    TNodeText FNodeValue;
};

class TDomText : public TDomCharacterData {
public:
    int GetNodeType() const override { return TEXT_NODE; }
    TDomNode *CopyNode(bool Deep, TDomDocument *Owner) const override;
    TDomNode *InsertBefore(TDomNode *, TDomNode *) override { throw EDomException(3); }
    int CheckData(std::string_view Text) const override;
    void WriteText(std::string &Out, int Indent, int Increment) const override;

protected:
    friend class TDomDocument;
    TDomText(TDomDocument *Owner, std::string_view Data);
    TDomText(TDomDocument *Owner, const std::string *Name, std::string_view Data)
        : TDomCharacterData(Owner, Name, Data) {}
};

class TDomCDATASection : public TDomText {
public:
    int GetNodeType() const override { return CDATA_SECTION_NODE; }
    TDomNode *CopyNode(bool Deep, TDomDocument *Owner) const override;
    int CheckData(std::string_view Text) const override;
    void WriteText(std::string &Out, int Indent, int Increment) const override;

private:
    friend class TDomDocument;
    TDomCDATASection(TDomDocument *Owner, std::string_view Data);
};

class TDomComment : public TDomCharacterData {
public:
    int GetNodeType() const override { return COMMENT_NODE; }
    TDomNode *CopyNode(bool Deep, TDomDocument *Owner) const override;
    TDomNode *InsertBefore(TDomNode *, TDomNode *) override { throw EDomException(3); }
    int CheckData(std::string_view Text) const override;
    void WriteText(std::string &Out, int Indent, int Increment) const override;

private:
    friend class TDomDocument;
    TDomComment(TDomDocument *Owner, std::string_view Data);
};

class TDomAttr : public TDomNode {
public:
    const std::string &Name() const { return *FName; }
    std::string Value() const { return GetNodeValue(); }
    void SetValue(const std::string &Value) { SetNodeValue(Value); }
    bool Specified() const { return FSpecified; }
    TDomElement *OwnerElement() const;

    int GetNodeType() const override { return ATTRIBUTE_NODE; }
    TDomNode *GetParentNode() const override { return nullptr; }
    std::string GetNodeValue() const override;
    // Splits the value into text and references; code 5 when it is malformed.
    void SetNodeValue(const std::string &Value) override;
    TDomNode *CopyNode(bool Deep, TDomDocument *Owner) const override;
    TDomNode *InsertBefore(TDomNode *NewChild, TDomNode *RefChild) override;
    void WriteText(std::string &Out, int Indent, int Increment) const override;

private:
    friend class TDomDocument;
    friend class TDomElement;
    friend class TDomNode;
    TDomAttr(TDomDocument *Owner, const std::string *Name);
    void FreeOwned() override;
    void MaterializeChildren() const override;
    void AssignValue(std::string_view Value);
    std::string_view PendingValue() const { return FPendingValue.View(); }

    bool FSpecified = false;
    // The value of the text child not made yet.
    TNodeText FPendingValue;
};

class TDomNamedNodeMap {
public:
    int Length() const { return static_cast<int>(FItems.size()); }
    int Count() const { return Length(); }
    // Throws std::out_of_range for an index outside the map.
    TDomNode *Item(int Index) const;
    TDomNode *GetNamedItem(std::string_view Name) const;
    TDomNode *SetNamedItem(TDomNode *Node);
    TDomNode *RemoveNamedItem(std::string_view NodeName);

private:
    friend class TDomElement;
    friend class TDomAttr;
    TDomNamedNodeMap(TDomDocument *owner, TDomElement *element, std::pmr::memory_resource *memory)
        : FOwnerDocument(owner), FElement(element), FItems(memory) {}

    TDomDocument *FOwnerDocument;
    TDomElement *FElement;
    std::pmr::vector<TDomAttr *> FItems;
};

class TDomElement : public TDomNode {
public:
    const std::string &TagName() const { return *FName; }
    TDomNamedNodeMap *Attributes() const override { return &FAttributes; }

    std::string GetAttribute(std::string_view AttrName) const;
    void SetAttribute(std::string_view AttrName, std::string_view Value);
    void RemoveAttribute(std::string_view AttrName);
    TDomAttr *GetAttributeNode(std::string_view AttrName) const;
    TDomAttr *SetAttributeNode(TDomAttr *Attr);
    TDomAttr *RemoveAttributeNode(TDomAttr *Attr);
    // True when the attribute exists and its value is not empty.
    bool HasAttribute(std::string_view AttrName) const;
    // A live list of the elements of that name ("*" for all) in this subtree, this element included.
    TDomNodeList *GetElementsByTagName(const std::string &TagName);
    void Normalize();

    int GetNodeType() const override { return ELEMENT_NODE; }
    void SetNodeValue(const std::string &) override { throw EDomException(7); }
    TDomNode *CopyNode(bool Deep, TDomDocument *Owner) const override;
    TDomNode *InsertBefore(TDomNode *NewChild, TDomNode *RefChild) override;
    void NodeNotify(TDomNode *Node, int Action) override;
    void WriteText(std::string &Out, int Indent, int Increment) const override;

private:
    friend class TDomDocument;
    friend class TDomNodeList;
    friend class TDomAttr;
    friend void ParseAttributes(TDomElement *Element, std::string_view TagText);
    TDomElement(TDomDocument *Owner, const std::string *Name);
    // SetAttribute for the reader: the name is checked once per document, not once per use.
    void SetReadAttribute(std::string_view AttrName, std::string_view Value);
    void ReserveAttributes(size_t Count) { FAttributes.FItems.reserve(FAttributes.FItems.size() + Count); }
    void FreeOwned() override;
    void ReleaseLiveList(TDomNodeList *List) override;
    void MergeTextChildren();

    mutable TDomNamedNodeMap FAttributes;
    std::unique_ptr<TLiveLists> FLiveLists;
};

class TDomProcessingInstruction : public TDomNode {
public:
    const std::string &Target() const { return *FName; }
    const std::string &Data() const { return FNodeValue; }
    std::string GetNodeValue() const override { return FNodeValue; }
    void SetNodeValue(const std::string &Value) override;
    int GetNodeType() const override { return PROCESSING_INSTRUCTION_NODE; }
    TDomNode *CopyNode(bool Deep, TDomDocument *Owner) const override;
    TDomNode *InsertBefore(TDomNode *, TDomNode *) override { throw EDomException(3); }
    void WriteText(std::string &Out, int Indent, int Increment) const override;

private:
    friend class TDomDocument;
    TDomProcessingInstruction(TDomDocument *Owner, std::string_view Target, std::string Data);

    std::string FNodeValue;
};

class TDomEntityReference : public TDomNode {
public:
    int GetNodeType() const override { return ENTITY_REFERENCE_NODE; }
    void SetNodeValue(const std::string &) override { throw EDomException(7); }
    TDomNode *CopyNode(bool Deep, TDomDocument *Owner) const override;
    TDomNode *InsertBefore(TDomNode *, TDomNode *) override { throw EDomException(3); }
    TDomNode *RemoveChild(TDomNode *) override { throw EDomException(3); }
    void WriteText(std::string &Out, int Indent, int Increment) const override;

private:
    friend class TDomDocument;
    TDomEntityReference(TDomDocument *Owner, std::string_view Name);
};

// No operation creates one (document type declarations are skipped); only its kind is kept.
class TDomDocumentType : public TDomNode {
public:
    const std::string &Name() const { return *FName; }
    int GetNodeType() const override { return DOCUMENT_TYPE_NODE; }
    TDomNode *CopyNode(bool Deep, TDomDocument *Owner) const override;
    void WriteText(std::string &, int, int) const override {}
};

class TDomDocument : public TDomNode {
public:
    TDomDocument();
    ~TDomDocument() override;

    TDomDocumentType *DocType() const;
    TDomElement *DocumentElement() const;

    // Code 5 for a bad name; the new node is unattached and owned by the document.
    TDomElement *CreateElement(const std::string &TagName);
    TDomText *CreateTextNode(std::string_view Data);
    TDomComment *CreateComment(std::string_view Data);
    TDomCDATASection *CreateCDATASection(std::string_view Data);
    TDomProcessingInstruction *CreateProcessingInstruction(const std::string &Target, const std::string &Data);
    TDomAttr *CreateAttribute(const std::string &AttrName);
    TDomEntityReference *CreateEntityReference(const std::string &Name);
    TDomNodeList *GetElementsByTagName(const std::string &TagName);
    // Copies a node of another document into this one (unattached); code 9 for documents.
    TDomNode *ImportNode(TDomNode *Node, bool Deep);

    void SaveToFile(const std::string &FileName) const { SaveToFileIndent(FileName, 0); }
    void SaveToFileIndent(const std::string &FileName, int Indent) const;
    // The bytes SaveToFileIndent writes.
    std::string SaveToBytes(int Indent) const;

    const std::string &Version() const { return FVersion; }
    void SetVersion(const std::string &Value) { FVersion = Value; }
    TEncoding Encoding() const { return FEncoding; }
    void SetEncoding(TEncoding Value) { FEncoding = Value; }
    // Every node created for this document and not yet destroyed, the document excluded.
    int NodeCount() const { return FNodeCount; }

    int GetNodeType() const override { return DOCUMENT_NODE; }
    void SetNodeValue(const std::string &) override { throw EDomException(7); }
    TDomNode *CopyNode(bool Deep, TDomDocument *Owner) const override;
    TDomNode *CloneNode(bool Deep) const override;
    TDomNode *InsertBefore(TDomNode *NewChild, TDomNode *RefChild) override;
    void NodeNotify(TDomNode *Node, int Action) override;
    void WriteText(std::string &Out, int Indent, int Increment) const override;

private:
    friend class TDomNode;
    friend class TXMLParser;
    friend void ParseAttributes(TDomElement *Element, std::string_view TagText);
    void ReleaseLiveList(TDomNodeList *List) override;
    // Nodes live in blocks owned by the document, one run of blocks per kind, so that the
    // document reaches every node it holds by walking its blocks; freed nodes leave their room
    // for the next node of their kind.
    struct TNodeBlock {
        std::unique_ptr<char[]> Rooms;
        size_t Capacity;
        size_t Used;
    };
    struct TNodeSlab {
        size_t RoomSize = 0;
        void (*Destroy)(void *Room) = nullptr;
        std::vector<TNodeBlock> Blocks;
        size_t Total = 0;
        std::vector<void *> Free;
    };
    enum TSlabKind { skElement, skAttr, skText, skCDATA, skComment, skPI, skEntityRef, skCount };
    template <class T> static constexpr TSlabKind SlabOf() {
        if constexpr (std::is_same_v<T, TDomElement>)
            return skElement;
        else if constexpr (std::is_same_v<T, TDomAttr>)
            return skAttr;
        else if constexpr (std::is_same_v<T, TDomText>)
            return skText;
        else if constexpr (std::is_same_v<T, TDomCDATASection>)
            return skCDATA;
        else if constexpr (std::is_same_v<T, TDomComment>)
            return skComment;
        else if constexpr (std::is_same_v<T, TDomProcessingInstruction>)
            return skPI;
        else
            return skEntityRef;
    }
    static void *AllocateRoom(TNodeSlab &Slab);
    template <class T, class... TArgs> T *NewNode(TArgs &&...Args) {
        static_assert(std::is_same_v<T, TDomEntityReference> || SlabOf<T>() != skEntityRef);
        TNodeSlab &slab = FSlabs[SlabOf<T>()];
        if (!slab.Destroy) {
            slab.RoomSize = sizeof(T);
            slab.Destroy = [](void *room) { std::launder(static_cast<T *>(room))->~T(); };
        }
        void *room = AllocateRoom(slab);
        try {
            return new (room) T(std::forward<TArgs>(Args)...);
        } catch (...) {
            // The node was counted when its base part was made; that part is gone again.
            --FNodeCount;
            slab.Free.push_back(room);
            throw;
        }
    }
    void DisposeNode(TDomNode *Node);
    // Names of elements, attributes and references are kept once per document.
    const std::string *InternName(std::string_view Name) { return Intern(Name, false); }
    // The same, code 5 when Name is not an XML name; each name is checked once.
    const std::string *InternCheckedName(std::string_view Name) { return Intern(Name, true); }
    const std::string *Intern(std::string_view Name, bool Checked);
    // The reader's text node, Stored already in the stored form.
    TDomText *CreateStoredText(std::string_view Stored);
    friend class TNodeText;
    friend class TDomCharacterData;
    // Room for Size characters that lives as long as the document.
    char *StoreText(size_t Size);
    // Names map to whether they are known to be XML names.
    using TNameEntry = std::pair<const std::string, bool>;
    struct TNameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, bool, TNameHash, std::equal_to<>> FNames;
    // The same few names come again and again; a small cache spares most of the hashing.
    TNameEntry *FRecentNames[64] = {};

    friend class TDomElement;
    friend class TDomAttr;
    friend class TDomText;
    friend class TDomComment;
    friend class TDomCDATASection;
    friend class TDomProcessingInstruction;
    friend class TDomEntityReference;
    // Small containers of the nodes (attribute lists) come from here.
    std::pmr::unsynchronized_pool_resource FPool;
    TNodeSlab FSlabs[skCount];
    std::vector<std::unique_ptr<char[]>> FTextBlocks;
    char *FTextNext = nullptr;
    size_t FTextLeft = 0;
    size_t FTextTotal = 0;
    // While the reader builds the document, the text it reads goes to the text store.
    bool FReading = false;
    std::unique_ptr<TLiveLists> FLiveLists;
    int FNodeCount = 0;
    bool FDestroying = false;
    std::string FXMLHeader;
    std::string FVersion = "1.0";
    TEncoding FEncoding = enShiftJIS;
};
