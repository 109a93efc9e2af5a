// The document node: it owns every node created for it, checks names at creation, keeps its
// live lists, and writes itself with the "<?xml0" declaration in its encoding.
#include "shared/services/xml/Dom.h"

#include "shared/services/xml/WideStrings.h"
#include "shared/services/xml/XmlChars.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <iterator>

namespace {
// Creates, stores and writes the nodes of one document. Names of elements and attributes pass
// through Intern, which keeps one string per name, so nodes hold pointers and equal names share an
// address. Each kind of node has its own slab of equal rooms; DisposeNode puts a freed room on the
// slab's free list, and the destructor sweeps whatever still lives. Text kept while reading is cut
// from text blocks. Changes in the tree arrive at NodeNotify, which keeps the node count and
// refreshes the live lists.
const std::string SDocumentName = "#document";
} // namespace

TDomDocument::TDomDocument() : TDomNode(nullptr, &SDocumentName, true) {}

// Answers the document's one string for Name, adding it on first sight. An unchecked name is
// stored with its flag false, so a later checked request still tests it; a checked name that fails
// throws code 5 and is not added. The result points into the map entry, so entries must keep their
// address while nodes use the name.
const std::string *TDomDocument::Intern(std::string_view Name, bool Checked) {
    // Two ways per set, so that two names of one tag seldom push each other out.
    unsigned hash = 2166136261u;
    // The cast keeps bytes above 0x7F from being sign-extended where char is signed.
    for (char c : Name)
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    // The mask clears the lowest bit, so slot is even and slot with slot + 1 forms one set. This
    // needs a table size that is a power of two: with 8 entries the mask would be 6 and the sets
    // would start at 0, 2, 4 and 6.
    const size_t slot = (hash ^ (hash >> 16)) & (std::size(FRecentNames) - 2);
    TNameEntry *entry = FRecentNames[slot];
    if (!entry || entry->first != Name) {
        entry = FRecentNames[slot + 1];
        if (!entry || entry->first != Name) {
            auto it = FNames.find(Name);
            if (it == FNames.end()) {
                if (Checked && XmlChars::CheckName(Name) != 0)
                    throw EDomException(5);
                it = FNames.emplace(Name, Checked).first;
            }
            entry = &*it;
        }
        // Reached only when the first place did not match. The former front moves to second place
        // and the entry just found goes first, so the one used longer ago is pushed out.
        FRecentNames[slot + 1] = FRecentNames[slot];
        FRecentNames[slot] = entry;
    }
    // An entry stored unchecked earlier is tested here once; the flag then spares later checked
    // requests the work.
    if (Checked && !entry->second) {
        if (XmlChars::CheckName(Name) != 0)
            throw EDomException(5);
        entry->second = true;
    }
    return &entry->first;
}

TDomDocument::~TDomDocument() {
    // Set before anything is torn down, so that NodeNotify returns at once for events reported
    // during the sweep.
    FDestroying = true;
    FLiveLists.reset();
    // Every node still held is destroyed exactly once, found in the blocks of its kind; node
    // destructors do not cascade.
    const std::less<const void *> before;
    for (TNodeSlab &slab : FSlabs) {
        // The sorted free list lets the sweep tell ended nodes from living ones by binary search;
        // without it a freed room would be destroyed twice. std::less is used because it orders
        // pointers into separate blocks, which the plain operator does not promise.
        std::sort(slab.Free.begin(), slab.Free.end(), before);
        for (TNodeBlock &block : slab.Blocks) {
            // Rooms from Used up to Capacity have not held a node yet, so the sweep stops at Used.
            for (size_t k = 0; k < block.Used; ++k) {
                char *room = block.Rooms.get() + k * slab.RoomSize;
                if (slab.Free.empty() || !std::binary_search(slab.Free.begin(), slab.Free.end(), room, before))
                    slab.Destroy(room);
            }
        }
    }
}

// Gives raw memory for one node of the slab's kind: the room freed last, or else the next unused
// room of the newest block. Constructing the node there is the caller's part.
void *TDomDocument::AllocateRoom(TNodeSlab &Slab) {
    if (!Slab.Free.empty()) {
        void *room = Slab.Free.back();
        Slab.Free.pop_back();
        return room;
    }
    if (Slab.Blocks.empty() || Slab.Blocks.back().Used == Slab.Blocks.back().Capacity) {
        // Blocks grow with the document: small documents stay small, big ones allocate rarely.
        const size_t rooms = std::clamp<size_t>(Slab.Total / Slab.RoomSize, 16, 1024 * 1024 / Slab.RoomSize);
        // Total counts the bytes of all blocks, so a new block has about as many rooms as the slab
        // already holds. With rooms of 100 bytes the blocks have 16, 16, 32, 64 rooms and so on,
        // up to 10485. The clamp needs a RoomSize of at most 65536 bytes, or its upper bound falls
        // below 16.
        Slab.Blocks.push_back(TNodeBlock{std::unique_ptr<char[]>(new char[rooms * Slab.RoomSize]), rooms, 0});
        Slab.Total += rooms * Slab.RoomSize;
    }
    TNodeBlock &block = Slab.Blocks.back();
    return block.Rooms.get() + block.Used++ * Slab.RoomSize;
}

// Destroys this one object and gives its room back for reuse. Links, owned parts and children must
// be gone already, which is what TDomNode::Free sees to before calling it.
void TDomDocument::DisposeNode(TDomNode *Node) {
    TSlabKind kind = skCount;
    switch (Node->NodeType()) {
    case ELEMENT_NODE:
        kind = skElement;
        break;
    case ATTRIBUTE_NODE:
        kind = skAttr;
        break;
    case TEXT_NODE:
        kind = skText;
        break;
    case CDATA_SECTION_NODE:
        kind = skCDATA;
        break;
    case COMMENT_NODE:
        kind = skComment;
        break;
    case PROCESSING_INSTRUCTION_NODE:
        kind = skPI;
        break;
    case ENTITY_REFERENCE_NODE:
        kind = skEntityRef;
        break;
    default:
        break;
    }
    // Kind and address are both taken before the destructor runs, since each needs a living
    // object. The cast to void pointer gives the start of the complete object, whatever its bases,
    // and that is the start of its room.
    void *room = dynamic_cast<void *>(Node);
    Node->~TDomNode();
    if (kind != skCount)
        FSlabs[kind].Free.push_back(room);
}

TDomDocumentType *TDomDocument::DocType() const {
    for (TDomNode *child = FFirstChild; child; child = child->FNextSibling)
        if (child->NodeType() == DOCUMENT_TYPE_NODE)
            return static_cast<TDomDocumentType *>(child);
    return nullptr;
}

TDomElement *TDomDocument::DocumentElement() const {
    for (TDomNode *child = FFirstChild; child; child = child->FNextSibling)
        if (child->NodeType() == ELEMENT_NODE)
            return static_cast<TDomElement *>(child);
    return nullptr;
}

// The new element belongs to the document but has no parent; if it is never inserted, it goes when
// the document does.
TDomElement *TDomDocument::CreateElement(const std::string &TagName) {
    return NewNode<TDomElement>(this, InternCheckedName(TagName));
}

TDomText *TDomDocument::CreateTextNode(std::string_view Data) {
    return NewNode<TDomText>(this, Data);
}

// Cuts Size bytes from the current text block or opens a new one. With nothing left and FTextTotal
// below 4096, a text of 1000 bytes opens a block of 4096 and leaves 3096, while one of 1025 bytes
// gets exactly its own size.
char *TDomDocument::StoreText(size_t Size) {
    if (Size > FTextLeft) {
        const size_t blockSize = std::clamp<size_t>(FTextTotal, 4096, 1024 * 1024);
        FTextTotal += std::max(blockSize, Size);
        // A text larger than a quarter block gets a block of its own; the current one goes on.
        if (Size > blockSize / 4) {
            FTextBlocks.emplace_back(new char[Size]);
            return FTextBlocks.back().get();
        }
        // The rest of the old block is given up here. It is smaller than Size, and so smaller than
        // a quarter of the new block.
        FTextBlocks.emplace_back(new char[blockSize]);
        FTextNext = FTextBlocks.back().get();
        FTextLeft = blockSize;
    }
    char *room = FTextNext;
    FTextNext += Size;
    FTextLeft -= Size;
    return room;
}

// For text that is already in stored form, with "<" and ">" as references: the node is made empty
// and then filled directly, which passes by the escape test of the character data constructor.
TDomText *TDomDocument::CreateStoredText(std::string_view Stored) {
    TDomText *text = NewNode<TDomText>(this, std::string_view());
    text->FNodeValue.Assign(Stored, FReading ? this : nullptr);
    return text;
}

TDomComment *TDomDocument::CreateComment(std::string_view Data) {
    return NewNode<TDomComment>(this, Data);
}

TDomCDATASection *TDomDocument::CreateCDATASection(std::string_view Data) {
    return NewNode<TDomCDATASection>(this, Data);
}

TDomProcessingInstruction *TDomDocument::CreateProcessingInstruction(const std::string &Target,
                                                                     const std::string &Data) {
    // A bad target throws before a node exists; Data is passed on without a check.
    if (XmlChars::CheckPITarget(Target) != 0)
        throw EDomException(5);
    return NewNode<TDomProcessingInstruction>(this, Target, Data);
}

TDomAttr *TDomDocument::CreateAttribute(const std::string &AttrName) {
    return NewNode<TDomAttr>(this, InternCheckedName(AttrName));
}

TDomEntityReference *TDomDocument::CreateEntityReference(const std::string &Name) {
    if (XmlChars::CheckEntityName(Name) != 0)
        throw EDomException(5);
    return NewNode<TDomEntityReference>(this, Name);
}

TDomNodeList *TDomDocument::GetElementsByTagName(const std::string &TagName) {
    if (!FLiveLists)
        FLiveLists = std::make_unique<TLiveLists>();
    return FLiveLists->Create(this, TagName);
}

void TDomDocument::ReleaseLiveList(TDomNodeList *List) {
    // List is deleted by the call when it is one of this document's; dropping the empty holder
    // brings NodeNotify back to a mere null test.
    if (!FLiveLists)
        return;
    FLiveLists->Remove(List);
    if (FLiveLists->Empty())
        FLiveLists.reset();
}

TDomNode *TDomDocument::ImportNode(TDomNode *Node, bool Deep) {
    // The source stays where it is: the copy is a new node owned by this document and without a
    // parent.
    if (!Node || Node->NodeType() == DOCUMENT_NODE || Node->NodeType() == DOCUMENT_TYPE_NODE)
        throw EDomException(9);
    return Node->CopyNode(Deep, this);
}

// Fills Owner with copies of the children and makes no document node of its own; CloneNode is the
// call that creates one.
TDomNode *TDomDocument::CopyNode(bool Deep, TDomDocument *Owner) const {
    if (Deep)
        CopyChildrenInto(Owner, Owner);
    return Owner;
}

TDomNode *TDomDocument::CloneNode(bool Deep) const {
    auto *copy = new TDomDocument();
    if (Deep) {
        // Copying can fail halfway, for instance with code 9 at a document type child, and the
        // unfinished copy has no other holder yet.
        try {
            CopyChildrenInto(copy, copy);
        } catch (...) {
            delete copy;
            throw;
        }
    }
    return copy;
}

TDomNode *TDomDocument::InsertBefore(TDomNode *NewChild, TDomNode *RefChild) {
    // A null child takes type 0 and falls to the default with text, CDATA and attributes: code 3.
    // The second element or document type is refused the same way.
    switch (NewChild ? NewChild->NodeType() : 0) {
    case ELEMENT_NODE:
        if (DocumentElement())
            throw EDomException(3);
        break;
    case DOCUMENT_TYPE_NODE:
        if (DocType())
            throw EDomException(3);
        break;
    case PROCESSING_INSTRUCTION_NODE:
    case COMMENT_NODE:
        break;
    default:
        throw EDomException(3);
    }
    return TDomNode::InsertBefore(NewChild, RefChild);
}

void TDomDocument::NodeNotify(TDomNode *Node, int Action) {
    if (FDestroying)
        return;
    switch (Action) {
    case naCreated:
        // The node's room in the blocks of its kind is its place in the all-nodes list.
        ++FNodeCount;
        break;
    case naInserted:
    case naRemoved:
        // Sent after the links have changed, so a refresh gathers the new state. Lists hold
        // elements only, so other kinds need none.
        if (FLiveLists && Node->NodeType() == ELEMENT_NODE)
            FLiveLists->Refresh(this, Node);
        break;
    case naDestroyed:
        --FNodeCount;
        break;
    default:
        break;
    }
}

// The document's Indent is handed to the children as their Increment, while they start at column
// 0. With 2, the root stands flush left and its children 2 spaces in, as long as the root holds
// only elements.
void TDomDocument::WriteText(std::string &Out, int Indent, int) const {
    Out += "<?";
    Out += FXMLHeader.empty() ? "xml0" : FXMLHeader;
    Out += " version=\"";
    Out += FVersion;
    Out += "\" encoding=\"";
    Out += EncodingNames[FEncoding];
    Out += "\"?>";
    for (const TDomNode *child = FFirstChild; child; child = child->FNextSibling) {
        Out += "\r\n";
        child->WriteText(Out, 0, Indent);
    }
}

std::string TDomDocument::SaveToBytes(int Indent) const {
    TWideStringList lines;
    lines.SetText(Text(Indent));
    return std::string(ByteOrderMark(FEncoding)) + EncodeText(lines.GetText(), FEncoding);
}

void TDomDocument::SaveToFileIndent(const std::string &FileName, int Indent) const {
    WriteFileBytes(FileName, SaveToBytes(Indent));
}
