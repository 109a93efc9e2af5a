// Elements of the document tree: the attribute map, live tag-name lists, text merging and the
// element's XML text with its indentation rules.
#include "shared/services/xml/Dom.h"

#include <algorithm>

// Keeps the attributes of an element in a vector in order of arrival and finds them by a linear
// search over their names. An attribute's parent pointer names its element although it is not in
// the child list, so vector and pointer have to change together. Live lists made here follow
// events from the subtree, which NodeNotify then passes upwards. Writing recurses through the
// children and adds line breaks only where they are all elements.
TDomElement::TDomElement(TDomDocument *Owner, const std::string *Name)
    : TDomNode(Owner, Name, true), FAttributes(Owner, this, &Owner->FPool) {}

void TDomElement::FreeOwned() {
    // Freeing an attribute leads to TDomAttr::FreeOwned, which erases it from this vector, and so
    // the loop ends. Starting at the back saves moving the others.
    while (!FAttributes.FItems.empty())
        FAttributes.FItems.back()->Free();
    FLiveLists.reset();
}

TDomAttr *TDomElement::GetAttributeNode(std::string_view AttrName) const {
    for (TDomAttr *attr : FAttributes.FItems)
        if (attr->NodeName() == AttrName)
            return attr;
    return nullptr;
}

std::string TDomElement::GetAttribute(std::string_view AttrName) const {
    // A missing attribute and an empty one both read as an empty string; GetAttributeNode tells
    // them apart.
    TDomAttr *attr = GetAttributeNode(AttrName);
    return attr ? attr->GetNodeValue() : std::string();
}

bool TDomElement::HasAttribute(std::string_view AttrName) const {
    return !GetAttribute(AttrName).empty();
}

void TDomElement::SetAttribute(std::string_view AttrName, std::string_view Value) {
    if (FReadOnly)
        throw EDomException(7);
    if (TDomAttr *attr = GetAttributeNode(AttrName)) {
        attr->AssignValue(Value);
        return;
    }
    TDomAttr *attr = FOwnerDocument->CreateAttribute(std::string(AttrName));
    // The value is set while the attribute is still loose, so a value refused with code 5 leaves
    // the element as it was.
    attr->AssignValue(Value);
    SetAttributeNode(attr);
}

void TDomElement::SetReadAttribute(std::string_view AttrName, std::string_view Value) {
    if (FReadOnly)
        throw EDomException(7);
    // Names of one document are interned, so the same name is the same string.
    const std::string *name = FOwnerDocument->InternCheckedName(AttrName);
    for (TDomAttr *attr : FAttributes.FItems) {
        if (attr->FName == name) {
            attr->AssignValue(Value);
            return;
        }
    }
    // Joins the vector directly instead of through SetAttributeNode: the node is new, has the
    // right document and no parent, and the loop above has ruled out a duplicate name.
    TDomAttr *attr = FOwnerDocument->NewNode<TDomAttr>(FOwnerDocument, name);
    attr->AssignValue(Value);
    FAttributes.FItems.push_back(attr);
    attr->FParentNode = this;
}

TDomAttr *TDomElement::SetAttributeNode(TDomAttr *Attr) {
    if (FReadOnly)
        throw EDomException(7);
    if (!Attr || Attr->FOwnerDocument != FOwnerDocument)
        throw EDomException(4);
    // An attribute can sit in one element only; it has to be removed there before it is set here.
    if (Attr->FParentNode)
        throw EDomException(10);
    auto &items = FAttributes.FItems;
    auto it = std::find_if(items.begin(), items.end(), [&](TDomAttr *a) { return a->NodeName() == Attr->NodeName(); });
    if (it != items.end()) {
        TDomAttr *old = *it;
        *it = Attr;
        // The replacement already holds the old attribute's place. Clearing the parent first keeps
        // FreeOwned from searching this element for it.
        old->FParentNode = nullptr;
        old->Free();
    } else {
        items.push_back(Attr);
    }
    Attr->FParentNode = this;
    return Attr;
}

// Finds the attribute by name and returns it loose and alive, so it can be set elsewhere or freed.
// A null or unknown one gives code 8, whereas RemoveAttribute passes over a missing name silently.
TDomAttr *TDomElement::RemoveAttributeNode(TDomAttr *Attr) {
    if (FReadOnly)
        throw EDomException(7);
    auto &items = FAttributes.FItems;
    auto it =
        Attr ? std::find_if(items.begin(), items.end(), [&](TDomAttr *a) { return a->NodeName() == Attr->NodeName(); })
             : items.end();
    if (it == items.end())
        throw EDomException(8);
    TDomAttr *removed = *it;
    items.erase(it);
    removed->FParentNode = nullptr;
    return removed;
}

void TDomElement::RemoveAttribute(std::string_view AttrName) {
    if (FReadOnly)
        throw EDomException(7);
    auto &items = FAttributes.FItems;
    for (size_t i = items.size(); i-- > 0;) {
        if (items[i]->NodeName() == AttrName) {
            // Free erases the item from the vector being walked, so the loop must not go on after
            // it.
            items[i]->Free();
            return;
        }
    }
}

TDomNodeList *TDomElement::GetElementsByTagName(const std::string &TagName) {
    if (!FLiveLists)
        FLiveLists = std::make_unique<TLiveLists>();
    return FLiveLists->Create(this, TagName);
}

void TDomElement::ReleaseLiveList(TDomNodeList *List) {
    if (!FLiveLists)
        return;
    FLiveLists->Remove(List);
    if (FLiveLists->Empty())
        FLiveLists.reset();
}

void TDomElement::NodeNotify(TDomNode *Node, int Action) {
    // This element's own lists are refreshed first; the base call then carries the event to the
    // ancestors and the document, whose lists may cover the same change.
    if ((Action == naInserted || Action == naRemoved) && FLiveLists && Node->NodeType() == ELEMENT_NODE)
        FLiveLists->Refresh(this, Node);
    TDomNode::NodeNotify(Node, Action);
}

// Joins runs of neighbouring text nodes into the first of each run. Texts a, b, c become a, bc and
// then abc. A CDATA section or any other node between two texts keeps them apart.
void TDomElement::MergeTextChildren() {
    // From the second-to-last child back to the first.
    for (TDomNode *child = FLastChild ? FLastChild->FPrevSibling : nullptr; child;) {
        TDomNode *next = child->FNextSibling;
        TDomNode *prev = child->FPrevSibling;
        if (child->NodeType() == TEXT_NODE && next && next->NodeType() == TEXT_NODE) {
            // Both texts are in stored form, so they are joined without escaping again, and before
            // the second one is freed.
            static_cast<TDomText *>(child)->AppendData(static_cast<TDomText *>(next)->Data());
            next->Free();
        }
        child = prev;
    }
}

void TDomElement::Normalize() {
    MergeTextChildren();
    TDomNodeList *all = GetElementsByTagName("*");
    // The pointers outlast the list because merging frees text nodes only. The list includes this
    // element itself, whose second merge finds nothing left to join.
    std::vector<TDomNode *> elements;
    for (int i = 0; i < all->Length(); ++i)
        elements.push_back(all->Item(i));
    all->Free();
    for (TDomNode *element : elements)
        static_cast<TDomElement *>(element)->MergeTextChildren();
}

// Attributes are copied even when Deep is false. Each copy is created by Owner, as
// SetAttributeNode demands that element and attribute share a document.
TDomNode *TDomElement::CopyNode(bool Deep, TDomDocument *Owner) const {
    TDomElement *copy = Owner->CreateElement((*FName));
    for (TDomAttr *attr : FAttributes.FItems)
        copy->SetAttributeNode(static_cast<TDomAttr *>(attr->CopyNode(false, Owner)));
    if (Deep)
        CopyChildrenInto(copy, Owner);
    return copy;
}

TDomNode *TDomElement::InsertBefore(TDomNode *NewChild, TDomNode *RefChild) {
    // Attributes, documents, document types and null are refused with code 3 before the base
    // method changes anything.
    switch (NewChild ? NewChild->NodeType() : 0) {
    case ELEMENT_NODE:
    case TEXT_NODE:
    case CDATA_SECTION_NODE:
    case ENTITY_REFERENCE_NODE:
    case PROCESSING_INSTRUCTION_NODE:
    case COMMENT_NODE:
        return TDomNode::InsertBefore(NewChild, RefChild);
    default:
        throw EDomException(3);
    }
}

void TDomElement::WriteText(std::string &Out, int Indent, int Increment) const {
    if (Indent > 0)
        Out.append(static_cast<size_t>(Indent), ' ');
    Out += '<';
    Out += (*FName);
    for (TDomAttr *attr : FAttributes.FItems)
        attr->WriteText(Out, 0, 0);
    if (!FFirstChild) {
        Out += "/>";
        return;
    }
    Out += '>';
    // White space added beside text would become part of the content, so a single child that is
    // not an element makes the whole content go out on one line, with an Increment of 0 for
    // everything below.
    bool allElements = true;
    for (const TDomNode *child = FFirstChild; child && allElements; child = child->FNextSibling)
        allElements = child->NodeType() == ELEMENT_NODE;
    // With Indent 2 and Increment 2 the children start at column 4 and the end tag returns to
    // column 2.
    if (allElements && Increment != 0) {
        for (const TDomNode *child = FFirstChild; child; child = child->FNextSibling) {
            Out += "\r\n";
            child->WriteText(Out, Indent + Increment, Increment);
        }
        Out += "\r\n";
        if (Indent > 0)
            Out.append(static_cast<size_t>(Indent), ' ');
    } else {
        WriteChildren(Out, 0, 0);
    }
    Out += "</";
    Out += (*FName);
    Out += '>';
}
