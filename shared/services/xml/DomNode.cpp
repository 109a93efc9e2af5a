// The node base of the document tree (children, siblings, insertion rules, notifications,
// destruction), node lists, character data, attributes and the smaller node kinds.
#include "shared/services/xml/Dom.h"

#include "shared/services/xml/ParseAttr.h"
#include "shared/services/xml/XmlChars.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>
#include <stdexcept>

namespace {

// A plain loop: find_first_of calls memchr once per character.
bool HasEither(std::string_view text, char a, char b) {
    for (char c : text)
        if (c == a || c == b)
            return true;
    return false;
}

// The characters that decide how an attribute value is kept, found in one pass.
enum : unsigned { mkLess = 1, mkGreater = 2, mkAmpersand = 4, mkApostrophe = 8, mkQuote = 16 };

// Built at compile time. Bytes without a mark hold 0, so ValueMarks can OR the entries together
// without a branch.
constexpr auto MarkTable = [] {
    std::array<unsigned char, 256> table{};
    table['<'] = mkLess;
    table['>'] = mkGreater;
    table['&'] = mkAmpersand;
    table['\''] = mkApostrophe;
    table['"'] = mkQuote;
    return table;
}();

// The result tells which of the five characters occur, not where or how often: a>b"c gives
// mkGreater | mkQuote, which is 18.
unsigned ValueMarks(std::string_view text) {
    unsigned marks = 0;
    for (char c : text)
        marks |= MarkTable[static_cast<unsigned char>(c)];
    return marks;
}

[[noreturn]] void ListIndexError(int index) {
    throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
}

void AppendSpaces(std::string &out, int count) {
    if (count > 0)
        out.append(static_cast<size_t>(count), ' ');
}

// Stored text keeps "<" and ">" as references; a bare "&" (and, inside attribute values, the
// delimiting quote) is escaped so that the output always reads back as the same tree.
void AppendEscaped(std::string &out, std::string_view stored, char quote) {
    // Start of the stretch not yet copied; plain characters are appended in whole runs, not one at
    // a time.
    size_t from = 0;
    for (size_t i = 0; i < stored.size(); ++i) {
        char c = stored[i];
        const char *replacement = nullptr;
        if (c == '&') {
            // Only the two references that stored text uses for itself pass unchanged. Stored "a&b
            // &lt; c" is written as "a&amp;b &lt; c".
            std::string_view rest = stored.substr(i + 1);
            if (!rest.starts_with("lt;") && !rest.starts_with("gt;"))
                replacement = "&amp;";
        } else if (c == quote) {
            replacement = "&quot;";
        }
        if (replacement) {
            out.append(stored.substr(from, i - from));
            out += replacement;
            from = i + 1;
        }
    }
    out.append(stored.substr(from));
}

} // namespace

// ---- TDomNodeList ----

int TDomNodeList::Length() const {
    // An attribute may hold its value without a child node; the child has to be made first, or the
    // count would miss it.
    if (FParent->FPendingText)
        FParent->MaterializeChildren();
    return FLive ? static_cast<int>(FLive->Items.size()) : FParent->FChildCount;
}

const std::string &TDomNodeList::TagName() const {
    static const std::string none;
    return FLive ? FLive->TagName : none;
}

TDomNode *TDomNodeList::Item(int Index) const {
    if (FParent->FPendingText)
        FParent->MaterializeChildren();
    if (Index < 0 || Index >= Length())
        ListIndexError(Index);
    if (FLive)
        return FLive->Items[static_cast<size_t>(Index)];
    // Start from the nearest of the first child, the remembered one and the last child.
    TDomNode *node = FParent->FFirstChild;
    int at = 0;
    // With 100 children and the cursor at 50, Index 60 takes 10 steps from the cursor, while Index
    // 95 takes 4 steps back from the last child. A loop over rising indexes takes one step per
    // call.
    if (FCursor && std::abs(Index - FCursorIndex) < Index)
        node = FCursor, at = FCursorIndex;
    if (FParent->FChildCount - 1 - Index < std::abs(Index - at))
        node = FParent->FLastChild, at = FParent->FChildCount - 1;
    while (at < Index)
        node = node->FNextSibling, ++at;
    while (at > Index)
        node = node->FPrevSibling, --at;
    // The remembered place is good only while the child order stands, which is why LinkChild and
    // DetachChild reset the list.
    FCursor = node;
    FCursorIndex = at;
    return node;
}

void TDomNodeList::Free() {
    // A live list is deleted by its holder here and must not be used afterwards. A list from
    // ChildNodes belongs to its node, so for it the call does nothing.
    if (FLive && FParent)
        FParent->ReleaseLiveList(this);
}

// ---- TLiveLists ----

namespace {

// Every element of the subtree of root in document order, root included, whose name matches.
void CollectElements(TDomNode *root, const std::string &tagName, std::vector<TDomNode *> &out) {
    const bool all = tagName == "*";
    TDomNode *node = root;
    while (node) {
        if (node->NodeType() == ELEMENT_NODE && (all || node->NodeName() == tagName))
            out.push_back(node);
        if (TDomNode *child = node->FirstChild()) {
            node = child;
            continue;
        }
        // Climbs from a childless node to the nearest ancestor with a next sibling. Stopping at
        // root keeps the walk from running on into the siblings of root. The walk needs no
        // recursion, so deep trees cost no stack.
        while (node && node != root && !node->NextSibling())
            node = node->ParentNode();
        node = (node && node != root) ? node->NextSibling() : nullptr;
    }
}

} // namespace

TLiveLists::~TLiveLists() {
    for (TDomNodeList *list : FLists)
        delete list;
}

TDomNodeList *TLiveLists::Create(TDomNode *root, const std::string &tagName) {
    auto *list = new TDomNodeList(root, tagName);
    // Filled at once; from then on Refresh keeps it current until Remove or the destructor deletes
    // it.
    CollectElements(root, tagName, list->FLive->Items);
    FLists.push_back(list);
    return list;
}

void TLiveLists::Remove(TDomNodeList *list) {
    auto it = std::find(FLists.begin(), FLists.end(), list);
    if (it != FLists.end()) {
        FLists.erase(it);
        delete list;
    }
}

void TLiveLists::Refresh(TDomNode *root, const TDomNode *changed) {
    for (TDomNodeList *list : FLists) {
        const std::string &tag = list->FLive->TagName;
        // A subtree moved in or out may hold elements of any name, not only its top.
        if (tag == "*" || tag == changed->NodeName() || changed->HasChildNodes()) {
            // The list object stays and only its items are gathered anew, so pointers to the list
            // that callers hold remain good.
            list->FLive->Items.clear();
            CollectElements(root, tag, list->FLive->Items);
        }
    }
}

// ---- TDomNode ----

TDomNode::TDomNode(TDomDocument *Owner, const std::string *Name, bool HasChildList)
    : FOwnerDocument(Owner), FName(Name), FHasChildList(HasChildList) {
    // The derived part is not built yet, so whoever handles naCreated must not ask the node for
    // its type; the document only counts it. The document node itself has no owner and reports
    // nothing.
    if (Owner)
        Owner->NodeNotify(this, naCreated);
}

TDomNode::~TDomNode() = default;

TDomNodeList *TDomNode::ChildNodes() const {
    if (!FHasChildList)
        return nullptr;
    if (FPendingText)
        MaterializeChildren();
    // Made on first request and kept, so later calls answer the same list with its remembered
    // place.
    if (!FChildNodes)
        FChildNodes.reset(new TDomNodeList(const_cast<TDomNode *>(this)));
    return FChildNodes.get();
}

// Ends a node and its subtree in a fixed order: detach it while it is still whole, free what it
// owns, free the children, report, and give back the room. The pointer is dead after the call.
void TDomNode::Free() {
    // A document has no owner to take its room back, so it is deleted directly.
    if (GetNodeType() == DOCUMENT_NODE) {
        delete this;
        return;
    }
    // DetachChild is used because RemoveChild would refuse under a read-only parent. Attributes
    // are left out, since DetachChild rejects them; FreeOwned takes them from their element.
    if (FParentNode && GetNodeType() != ATTRIBUTE_NODE)
        FParentNode->DetachChild(this);
    FreeOwned();
    DestroyChildren();
    TDomNode *target = FParentNode ? FParentNode : FOwnerDocument;
    if (target)
        target->NodeNotify(this, naDestroyed);
    FOwnerDocument->DisposeNode(this);
}

void TDomNode::DestroyChildren() {
    // Dropping the flag is enough to discard a pending value; its buffer can serve the next one.
    FPendingText = false;
    // Each Free detaches the child, which moves FLastChild one back until none is left.
    while (FLastChild)
        FLastChild->Free();
}

// Holds just the read-only test. Kinds that have a value call it first and then store; for a kind
// that does not override it, setting a value has no effect.
void TDomNode::SetNodeValue(const std::string &) {
    if (FReadOnly)
        throw EDomException(7);
}

TDomNode *TDomNode::CloneNode(bool Deep) const {
    return CopyNode(Deep, FOwnerDocument);
}

bool TDomNode::HasAttributes() const {
    TDomNamedNodeMap *map = Attributes();
    return map && map->Length() > 0;
}

// Checks come before changes, so a refused node keeps its old place. Otherwise the node is taken
// from its old parent, linked, and reported.
TDomNode *TDomNode::InsertBefore(TDomNode *NewChild, TDomNode *RefChild) {
    if (FReadOnly)
        throw EDomException(7);
    // A document has no owner and counts as its own document, so that its children can be compared
    // with it.
    const TDomNode *document = FOwnerDocument ? static_cast<TDomNode *>(FOwnerDocument) : this;
    if (!NewChild || NewChild->FOwnerDocument != document)
        throw EDomException(4);
    // Putting a node under itself or one of its descendants would close a ring cut off from the
    // tree.
    for (const TDomNode *n = this; n; n = n->GetParentNode())
        if (n == NewChild)
            throw EDomException(3);
    if ((RefChild && RefChild->GetParentNode() != this) || !FHasChildList)
        throw EDomException(8);
    // Inserted before itself, a node already stands where it should; unlinking it would take away
    // the reference for the new place.
    if (NewChild == RefChild)
        return NewChild;
    // When both share this parent, the removal may change the siblings of RefChild. LinkChild
    // reads them only afterwards.
    if (NewChild->FParentNode)
        NewChild->FParentNode->RemoveChild(NewChild);
    LinkChild(NewChild, RefChild);
    NodeNotify(NewChild, naInserted);
    return NewChild;
}

// Splices a loose node in before RefChild, or at the end when that is null. It checks nothing and
// reports nothing; callers who need either do it themselves, as InsertBefore does.
void TDomNode::LinkChild(TDomNode *NewChild, TDomNode *RefChild) {
    TDomNode *prev = RefChild ? RefChild->FPrevSibling : FLastChild;
    NewChild->FPrevSibling = prev;
    NewChild->FNextSibling = RefChild;
    if (prev)
        prev->FNextSibling = NewChild;
    else
        FFirstChild = NewChild;
    if (RefChild)
        RefChild->FPrevSibling = NewChild;
    else
        FLastChild = NewChild;
    ++FChildCount;
    if (FChildNodes)
        FChildNodes->Reset();
    NewChild->FParentNode = this;
}

TDomNode *TDomNode::RemoveChild(TDomNode *OldChild) {
    if (FReadOnly)
        throw EDomException(7);
    return DetachChild(OldChild);
}

// Unlinks without the read-only test, which RemoveChild adds in front. The node stays alive and
// without a parent.
TDomNode *TDomNode::DetachChild(TDomNode *OldChild) {
    if (!FHasChildList || !OldChild || OldChild->FParentNode != this || OldChild->NodeType() == ATTRIBUTE_NODE)
        throw EDomException(8);
    if (OldChild->FPrevSibling)
        OldChild->FPrevSibling->FNextSibling = OldChild->FNextSibling;
    else
        FFirstChild = OldChild->FNextSibling;
    if (OldChild->FNextSibling)
        OldChild->FNextSibling->FPrevSibling = OldChild->FPrevSibling;
    else
        FLastChild = OldChild->FPrevSibling;
    --FChildCount;
    if (FChildNodes)
        FChildNodes->Reset();
    OldChild->FPrevSibling = OldChild->FNextSibling = nullptr;
    OldChild->FParentNode = nullptr;
    // Sent from the old parent, so the event still climbs the ancestors the node has just left,
    // although its own parent pointer is already cleared.
    NodeNotify(OldChild, naRemoved);
    return OldChild;
}

TDomNode *TDomNode::ReplaceChild(TDomNode *NewChild, TDomNode *OldChild) {
    // Replacing a child by itself must stop here, or the removal below would take it out.
    if (NewChild == OldChild && OldChild && OldChild->GetParentNode() == this)
        return OldChild;
    // Inserting first marks the place, and a refused new child leaves the old one where it is.
    InsertBefore(NewChild, OldChild);
    return RemoveChild(OldChild);
}

void TDomNode::NodeNotify(TDomNode *Node, int Action) {
    // Events climb from parent to parent; a node without a parent hands them to the document, so
    // events in a detached subtree arrive there too.
    TDomNode *target = FParentNode ? FParentNode : FOwnerDocument;
    if (target)
        target->NodeNotify(Node, Action);
}

std::string TDomNode::GetText(int Indent, int Increment) const {
    std::string out;
    WriteText(out, Indent, Increment);
    return out;
}

// Owner creates the copies, so Target must belong to that document or be that document.
void TDomNode::CopyChildrenInto(TDomNode *Target, TDomDocument *Owner) const {
    for (const TDomNode *child = FFirstChild; child; child = child->FNextSibling)
        Target->AppendChild(child->CopyNode(true, Owner));
}

void TDomNode::WriteChildren(std::string &Out, int Indent, int Increment) const {
    for (const TDomNode *child = FFirstChild; child; child = child->FNextSibling)
        child->WriteText(Out, Indent, Increment);
}

// ---- character data ----

std::string TDomCharacterData::Escape(std::string_view Text) {
    std::string out;
    out.reserve(Text.size());
    size_t from = 0;
    for (size_t i = 0; i < Text.size(); ++i) {
        const char c = Text[i];
        // "&" stays as it is and is dealt with on writing: "a<b&c" is stored as "a&lt;b&c" and
        // written as "a&lt;b&amp;c".
        if (c == '<' || c == '>') {
            out.append(Text.substr(from, i - from));
            out += c == '<' ? "&lt;" : "&gt;";
            from = i + 1;
        }
    }
    out.append(Text.substr(from));
    return out;
}

namespace {
// Nodes keep a pointer to their name, so these fixed names are static strings that outlast the
// nodes and need no interning.
const std::string STextName = "#text";
const std::string SCommentName = "#comment";
const std::string SCDATAName = "#cdata-section";
} // namespace

TDomText::TDomText(TDomDocument *Owner, std::string_view Data) : TDomCharacterData(Owner, &STextName, Data) {}

TDomCDATASection::TDomCDATASection(TDomDocument *Owner, std::string_view Data) : TDomText(Owner, &SCDATAName, Data) {}

TDomComment::TDomComment(TDomDocument *Owner, std::string_view Data) : TDomCharacterData(Owner, &SCommentName, Data) {}

TDomAttr::TDomAttr(TDomDocument *Owner, const std::string *Name) : TDomNode(Owner, Name, true) {}

TDomEntityReference::TDomEntityReference(TDomDocument *Owner, std::string_view Name)
    : TDomNode(Owner, Owner->InternName(Name), false) {}

TDomCharacterData::TDomCharacterData(TDomDocument *Owner, const std::string *Name, std::string_view Data)
    : TDomNode(Owner, Name, false) {
    // While the document is being read, the text goes into its shared text blocks; otherwise the
    // node gets a buffer of its own.
    TDomDocument *reading = Owner->FReading ? Owner : nullptr;
    if (!HasEither(Data, '<', '>'))
        FNodeValue.Assign(Data, reading);
    else
        FNodeValue.Assign(Escape(Data), reading);
}

void TDomCharacterData::SetNodeValue(const std::string &Value) {
    TDomNode::SetNodeValue(Value);
    // Value is taken as plain text, so its "<" and ">" become references. It goes to a buffer of
    // the node's own.
    FNodeValue.Assign(Escape(Value), nullptr);
}

void TDomCharacterData::AppendData(std::string_view Arg) {
    if (FReadOnly)
        throw EDomException(7);
    // Arg is added as it stands, without Escape; joining two stored texts in MergeTextChildren
    // relies on this.
    FNodeValue.Append(Arg);
}

// ---- TNodeText ----

void TNodeText::Reserve(size_t Size, bool Keep) {
    // Size and capacity are kept in 32 bits, so a longer text has to be refused before it is cut
    // down.
    if (Size > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("node text too long");
    if (Size <= FCapacity)
        return;
    auto *buffer = new char[Size];
    if (Keep)
        View().copy(buffer, FSize);
    // Capacity 0 means that FData is not a buffer of this object's own, for example room in the
    // document's text blocks, which must not be deleted here.
    if (FCapacity)
        delete[] FData;
    FData = buffer;
    FCapacity = static_cast<std::uint32_t>(Size);
}

// Replaces the text. Text must not lie in the object's own buffer when it exceeds the capacity,
// because Reserve then frees the old buffer before the copy.
void TNodeText::Assign(std::string_view Text, TDomDocument *Reading) {
    // Once there is a buffer of its own, it is used even while reading; pointing FData at a text
    // block would lose it.
    if (Reading && !FCapacity) {
        FData = Reading->StoreText(Text.size());
    } else {
        Reserve(Text.size(), false);
    }
    Text.copy(FData, Text.size());
    FSize = static_cast<std::uint32_t>(Text.size());
}

void TNodeText::Append(std::string_view Text) {
    const size_t size = FSize + Text.size();
    if (size > FCapacity) {
        // The text appended may lie in the old buffer; it goes only once both are copied.
        if (size > std::numeric_limits<std::uint32_t>::max())
            throw std::length_error("node text too long");
        // Doubling keeps repeated appends cheap: with capacity 10 and 8 bytes held, adding 5 needs
        // 13 and reserves 20. Text in a document block has capacity 0 and gets exactly the size
        // needed.
        const size_t capacity = std::max<size_t>(size, std::min<size_t>(2 * size_t{FCapacity}, UINT32_MAX));
        auto *buffer = new char[capacity];
        View().copy(buffer, FSize);
        Text.copy(buffer + FSize, Text.size());
        if (FCapacity)
            delete[] FData;
        FData = buffer;
        FCapacity = static_cast<std::uint32_t>(capacity);
    } else {
        Text.copy(FData + FSize, Text.size());
    }
    FSize = static_cast<std::uint32_t>(size);
}

// Stored text can go through the normal creation call: its "<" and ">" are references already, and
// Escape leaves "&" alone, so nothing is escaped twice.
TDomNode *TDomText::CopyNode(bool, TDomDocument *Owner) const {
    return Owner->CreateTextNode(FNodeValue.View());
}

int TDomText::CheckData(std::string_view Text) const {
    return XmlChars::CheckCharData(Text);
}

void TDomText::WriteText(std::string &Out, int, int) const {
    // The zero character stands for no delimiter: quotes in element text are written as they are.
    AppendEscaped(Out, FNodeValue.View(), '\0');
}

TDomNode *TDomCDATASection::CopyNode(bool, TDomDocument *Owner) const {
    return Owner->CreateCDATASection(FNodeValue.View());
}

int TDomCDATASection::CheckData(std::string_view Text) const {
    return XmlChars::CheckCDATA(Text);
}

void TDomCDATASection::WriteText(std::string &Out, int, int) const {
    Out += "<![CDATA[";
    Out += FNodeValue.View();
    Out += "]]>";
}

TDomNode *TDomComment::CopyNode(bool, TDomDocument *Owner) const {
    return Owner->CreateComment(FNodeValue.View());
}

int TDomComment::CheckData(std::string_view Text) const {
    return XmlChars::CheckComment(Text);
}

void TDomComment::WriteText(std::string &Out, int Indent, int) const {
    AppendSpaces(Out, Indent);
    Out += "<!--";
    Out += FNodeValue.View();
    Out += "-->";
}

// ---- TDomAttr ----

TDomElement *TDomAttr::OwnerElement() const {
    // The parent of an attribute is set by the element methods that take it in, so the cast holds;
    // it is null while the attribute is loose.
    return static_cast<TDomElement *>(FParentNode);
}

// Turns a pending value into a real text child once someone looks at the children. The value reads
// the same before and after, which is why a const method may do it.
void TDomAttr::MaterializeChildren() const {
    auto *self = const_cast<TDomAttr *>(this);
    self->FPendingText = false;
    TDomNode *text = FOwnerDocument->CreateTextNode(PendingValue());
    // Cleared only after the new text node has taken its copy.
    self->FPendingValue.Clear();
    self->LinkChild(text, nullptr);
    self->NodeNotify(text, naInserted);
}

// Joins the children back into one string: text a, a reference named amp and text b give
// "a&amp;b". The cast in the other branch holds because InsertBefore admits text and references
// only.
std::string TDomAttr::GetNodeValue() const {
    if (FPendingText)
        return std::string(PendingValue());
    std::string value;
    for (TDomNode *child = FFirstChild; child; child = child->FNextSibling) {
        if (child->NodeType() == ENTITY_REFERENCE_NODE) {
            value += '&';
            value += child->NodeName();
            value += ';';
        } else {
            value += static_cast<const TDomCharacterData *>(child)->Data();
        }
    }
    return value;
}

void TDomAttr::SetNodeValue(const std::string &Value) {
    AssignValue(Value);
}

void TDomAttr::AssignValue(std::string_view Value) {
    if (FReadOnly)
        throw EDomException(7);
    // The value sits in one of three forms: pending text, children, or nothing. Assigning the
    // value already there returns early and keeps the existing nodes.
    if (FPendingText ? Value == PendingValue() : FFirstChild ? Value == GetNodeValue() : Value.empty())
        return;
    if (Value.empty()) {
        DestroyChildren();
        FSpecified = true;
        return;
    }
    // Most values are plain text: one text child, made when someone asks for it.
    const unsigned marks = ValueMarks(Value);
    // A "<", a "&" or both kinds of quote together need the parser. Everything else stays pending:
    // "a>b" is kept as "a&gt;b", while "a&b" goes on to TParseAttr.
    if (!(marks & (mkLess | mkAmpersand)) && (marks & (mkApostrophe | mkQuote)) != (mkApostrophe | mkQuote)) {
        // Value must not be a view into this attribute's children, since they are freed before it
        // is copied.
        DestroyChildren();
        TDomDocument *reading = FOwnerDocument->FReading ? FOwnerDocument : nullptr;
        if (!(marks & mkGreater))
            FPendingValue.Assign(Value, reading);
        else
            FPendingValue.Assign(TDomCharacterData::Escape(Value), reading);
        FPendingText = true;
        FSpecified = true;
        return;
    }
    TParseAttr parsed(Value);
    // Tested before the old children go, so a refused value leaves the attribute unchanged.
    if (parsed.ErrorChar() != 0)
        throw EDomException(5);
    DestroyChildren();
    // New text and references are always allowed here, and only elements are ever watched.
    for (int i = 0; i < parsed.Count(); ++i) {
        const TAttValue &token = parsed.Values(i);
        if (token.TokenType == atReference)
            LinkChild(FOwnerDocument->CreateEntityReference(token.ReferenceName()), nullptr);
        else
            LinkChild(FOwnerDocument->CreateTextNode(token.Value), nullptr);
    }
    FSpecified = true;
}

// Ignores Deep: an attribute is copied with its whole value. The value is taken apart again in the
// new document, which makes the text and reference nodes itself.
TDomNode *TDomAttr::CopyNode(bool, TDomDocument *Owner) const {
    TDomAttr *copy = Owner->CreateAttribute((*FName));
    copy->SetNodeValue(GetNodeValue());
    return copy;
}

TDomNode *TDomAttr::InsertBefore(TDomNode *NewChild, TDomNode *RefChild) {
    // A pending value must become a child first, so that the new node takes its place beside it.
    if (FPendingText)
        MaterializeChildren();
    int type = NewChild ? NewChild->NodeType() : 0;
    if (type != TEXT_NODE && type != ENTITY_REFERENCE_NODE)
        throw EDomException(3);
    return TDomNode::InsertBefore(NewChild, RefChild);
}

void TDomAttr::WriteText(std::string &Out, int, int) const {
    // Values holding double quotes are delimited by apostrophes, so they read back unchanged.
    if (FPendingText) {
        // AssignValue does not leave a value with both kinds of quote pending, so one delimiter
        // fits without escaping: say "hi" goes between apostrophes.
        const char quote = PendingValue().find('"') != std::string_view::npos ? '\'' : '"';
        Out += ' ';
        Out += (*FName);
        Out += '=';
        Out += quote;
        AppendEscaped(Out, PendingValue(), quote);
        Out += quote;
        return;
    }
    bool hasDouble = false, hasSingle = false;
    for (TDomNode *child = FFirstChild; child; child = child->FNextSibling) {
        if (child->NodeType() == TEXT_NODE) {
            hasDouble =
                hasDouble || static_cast<const TDomCharacterData *>(child)->Data().find('"') != std::string_view::npos;
            hasSingle =
                hasSingle || static_cast<const TDomCharacterData *>(child)->Data().find('\'') != std::string_view::npos;
        }
    }
    // One delimiter serves all children, so every text is looked through first. If both kinds
    // occur, double quotes delimit, and AppendEscaped writes the inner ones as "&quot;".
    const char quote = (hasDouble && !hasSingle) ? '\'' : '"';
    Out += ' ';
    Out += (*FName);
    Out += '=';
    Out += quote;
    for (TDomNode *child = FFirstChild; child; child = child->FNextSibling) {
        // A reference writes its own "&" and ";"; sent through AppendEscaped, its "&" would be
        // escaped.
        if (child->NodeType() == ENTITY_REFERENCE_NODE)
            child->WriteText(Out, 0, 0);
        else
            AppendEscaped(Out, static_cast<const TDomCharacterData *>(child)->Data(), quote);
    }
    Out += quote;
}

// Takes the attribute out of its element. With the parent cleared, the last notice in Free goes
// straight to the document. An attribute already loose, such as one just replaced, needs nothing.
void TDomAttr::FreeOwned() {
    if (TDomElement *element = OwnerElement()) {
        auto &items = element->FAttributes.FItems;
        auto it = std::find(items.begin(), items.end(), this);
        if (it != items.end())
            items.erase(it);
        FParentNode = nullptr;
    }
}

// ---- TDomNamedNodeMap ----

TDomNode *TDomNamedNodeMap::Item(int Index) const {
    if (Index < 0 || Index >= Length())
        ListIndexError(Index);
    return FItems[static_cast<size_t>(Index)];
}

TDomNode *TDomNamedNodeMap::GetNamedItem(std::string_view Name) const {
    for (TDomAttr *attr : FItems)
        if (attr->NodeName() == Name)
            return attr;
    return nullptr;
}

TDomNode *TDomNamedNodeMap::SetNamedItem(TDomNode *Node) {
    if (FElement && FElement->ReadOnly())
        throw EDomException(7);
    if (!Node || Node->OwnerDocument() != FOwnerDocument)
        throw EDomException(4);
    // Another kind of node, or a map without an element, takes nothing in and answers nullptr.
    if (Node->NodeType() == ATTRIBUTE_NODE && FElement)
        return FElement->SetAttributeNode(static_cast<TDomAttr *>(Node));
    return nullptr;
}

// The attribute comes back loose and alive, still owned by the document; a name that is not there
// gives code 8.
TDomNode *TDomNamedNodeMap::RemoveNamedItem(std::string_view NodeName) {
    TDomNode *item = GetNamedItem(NodeName);
    if (!item)
        throw EDomException(8);
    if (FElement)
        return FElement->RemoveAttributeNode(static_cast<TDomAttr *>(item));
    return nullptr;
}

// ---- processing instructions, entity references, document types ----

TDomProcessingInstruction::TDomProcessingInstruction(TDomDocument *Owner, std::string_view Target, std::string Data)
    : TDomNode(Owner, Owner->InternName(Target), false), FNodeValue(std::move(Data)) {}

void TDomProcessingInstruction::SetNodeValue(const std::string &Value) {
    // Called for its read-only test, which throws before the old data is overwritten. The data is
    // then kept and written as given, with no escaping.
    TDomNode::SetNodeValue(Value);
    FNodeValue = Value;
}

TDomNode *TDomProcessingInstruction::CopyNode(bool, TDomDocument *Owner) const {
    // The creation call checks the target again and ties the copy to Owner.
    return Owner->CreateProcessingInstruction((*FName), FNodeValue);
}

void TDomProcessingInstruction::WriteText(std::string &Out, int Indent, int) const {
    AppendSpaces(Out, Indent);
    Out += "<?";
    Out += (*FName);
    Out += ' ';
    Out += FNodeValue;
    Out += "?>";
}

TDomNode *TDomEntityReference::CopyNode(bool, TDomDocument *Owner) const {
    return Owner->CreateEntityReference((*FName));
}

void TDomEntityReference::WriteText(std::string &Out, int, int) const {
    Out += '&';
    Out += (*FName);
    Out += ';';
}

TDomNode *TDomDocumentType::CopyNode(bool, TDomDocument *) const {
    // A document type cannot be copied, so a deep copy of a document that has one fails here with
    // code 9.
    throw EDomException(9);
}
