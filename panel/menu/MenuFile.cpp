// Reading of the panel's menu files into the tree and popup forms.
#include "panel/menu/MenuFile.h"

#include "platform/system/CodePage.h"

#include "shared/services/xml/DomHelpers.h"
#include "shared/services/xml/Encoding.h"
#include "shared/services/xml/XMLParser.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

namespace {

// Parses the menu; null with error set when the text is not well formed.
std::unique_ptr<TDomDocument> ParseMenu(const std::string &text, const std::string &label, std::string &error) {
    try {
        TXMLParser parser;
        // A text node between two elements would end the run that WalkElements follows, so the
        // white space used for indentation must not stay in the tree.
        parser.SetRemoveSpace(true);
        // Without a mark or declaration: UTF-8 when the bytes are UTF-8, else the ANSI code page.
        parser.SetText(DecodeFileText(text));
        return parser.CreateDocument();
    } catch (const std::exception &e) {
        // Decoding runs inside the same try, so a standard exception from it is reported in this
        // form as well.
        error = label + ": not a well-formed menu file: " + e.what();
        return nullptr;
    }
}

// An absent attribute and an empty one both come back as an empty string; code that must tell them
// apart calls ReadAttr itself.
std::string Attr(const TDomElement *element, const char *name) {
    std::string value;
    ReadAttr(element, name, value);
    return value;
}

// A decimal integer as atoi reads it: blanks, a sign, the digits; anything else gives 0 and an
// out-of-range number saturates.
int32_t DecimalAttr(const TDomElement *element, const char *name) {
    const std::string text = Attr(element, name);
    size_t i = text.find_first_not_of(" \t\r\n");
    if (i == std::string::npos)
        return 0;
    bool negative = false;
    // The sign is stepped over whether it is plus or minus, and only minus sets the flag. A sign
    // without digits leaves the value at 0.
    if (text[i] == '-' || text[i] == '+')
        negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Stopping at 2147483648, one above INT32_MAX, keeps the long long from overflowing on
        // long digit strings and still lets the lowest negative number through.
        if (value > static_cast<long long>(INT32_MAX) + 1)
            value = static_cast<long long>(INT32_MAX) + 1;
    }
    value = negative ? -value : value;
    // Only a positive value can be too large here: "2147483648" becomes 2147483647, while
    // "-2147483649" was already held at 2147483648 and gives exactly INT32_MIN.
    if (value > INT32_MAX)
        value = INT32_MAX;
    return static_cast<int32_t>(value);
}

uint8_t ByteAttr(const TDomElement *element, const char *name) {
    // Keeps the low eight bits and does not saturate: 300 gives 44 and -1 gives 255.
    return static_cast<uint8_t>(static_cast<uint32_t>(DecimalAttr(element, name)) & 0xFF);
}

// At most MaxFaceName UTF-16 characters (the platform's wide font record), never cutting a
// surrogate pair in two.
std::string FaceName(const std::string &face) {
    std::u16string wide = Utf8ToUtf16(face);
    if (wide.size() <= TMenuLogFont::MaxFaceName)
        return face;
    size_t cut = TMenuLogFont::MaxFaceName;
    // A high surrogate in the last kept place would lose its low half to the cut, so the name is
    // made one unit shorter.
    if (wide[cut - 1] >= 0xD800 && wide[cut - 1] <= 0xDBFF)
        --cut;
    wide.resize(cut);
    return Utf16ToUtf8(wide);
}

void ReadFont(const TDomElement *font, TMenuLogFont &record) {
    record.Height = DecimalAttr(font, "lfHeight");
    record.Width = DecimalAttr(font, "lfWidth");
    record.Escapement = DecimalAttr(font, "lfEscapement");
    record.Orientation = DecimalAttr(font, "lfOrientation");
    record.Italic = ByteAttr(font, "lfItalic");
    record.Underline = ByteAttr(font, "lfUnderline");
    record.StrikeOut = ByteAttr(font, "lfStrikeOut");
    record.CharSet = ByteAttr(font, "lfCharSet");
    record.OutPrecision = ByteAttr(font, "fOutPrecision");
    record.ClipPrecision = ByteAttr(font, "lfClipPrecision");
    record.Quality = ByteAttr(font, "lfQuality");
    record.PitchAndFamily = ByteAttr(font, "lfPitchAndFamily");
    record.FaceName = FaceName(Attr(font, "lfFaceName"));
}

// Only a run of element siblings counts: the first other node (a comment, text) ends it.
template <class F> void WalkElements(const TDomNode *first, F &&visit) {
    // A visitor ends the walk by returning false, as ReadMenuTree does at the first GROUP.
    for (const TDomNode *node = first; node; node = node->NextSibling()) {
        const TDomElement *element = AsElement(node);
        if (!element)
            return;
        if (!visit(element))
            return;
    }
}

// One level: the sub-groups in document order, then the entries of the last Items element.
template <class G, class I> void WalkLevel(const TDomNode *first, G &&group, I &&item) {
    const TDomElement *items = nullptr;
    WalkElements(first, [&](const TDomElement *element) {
        // A later Items element replaces an earlier one, whose entries are then not visited. The
        // entries wait until the walk is over, so sub-groups come first even when Items stands
        // before them in the file.
        if (element->NodeName() == "Items")
            items = element;
        else if (element->NodeName() == "GROUP")
            group(element);
        return true;
    });
    if (items)
        WalkElements(items->FirstChild(), [&](const TDomElement *element) {
            if (element->NodeName() == "ITEM")
                item(element);
            return true;
        });
}

// Groups nest as deep as the XML reader allows, so the recursion is bounded by it.
void InsertMenuLevel(std::vector<TMenuNode> &parent, const TDomNode *first, const std::string &folder, bool inBrowser) {
    WalkLevel(
        first,
        [&](const TDomElement *element) {
            TMenuNode node;
            node.IsGroup = true;
            node.Name = Attr(element, "NAME");
            // The children are complete before the node is moved into its parent, so no reference
            // into a growing vector is held across the recursion.
            InsertMenuLevel(node.Children, element->FirstChild(), folder, inBrowser);
            parent.push_back(std::move(node));
        },
        [&](const TDomElement *element) {
            TMenuNode node;
            node.Name = Attr(element, "NAME");
            // The entry's name is kept twice, in the node and in its Item; a group leaves Item at
            // its defaults.
            node.Item.m_strName = node.Name;
            node.Item.m_strPath = MenuEntryPath(Attr(element, "PATH"), folder, inBrowser);
            node.Item.m_nWindow = DecimalAttr(element, "WIN");
            node.Item.m_nIcon = DecimalAttr(element, "ICON");
            parent.push_back(std::move(node));
        });
}

// The names list is shared by all levels of the recursion, which makes the ids unique across the
// whole popup.
void BuildPopupLevel(std::vector<TMenuPopup> &parent, const TDomNode *first, std::vector<std::string> &names) {
    WalkLevel(
        first,
        [&](const TDomElement *element) {
            TMenuPopup sub;
            sub.Name = Attr(element, "NAME");
            BuildPopupLevel(sub.Children, element->FirstChild(), names);
            parent.push_back(std::move(sub));
        },
        [&](const TDomElement *element) {
            TMenuPopup entry;
            entry.Name = Attr(element, "NAME");
            // The id is the index the name is about to get in names, so the push must follow
            // directly. A group with a sub-group of two entries and one entry of its own numbers
            // the sub-group's 0 and 1 and its own 2.
            entry.Id = static_cast<int>(names.size());
            names.push_back(entry.Name);
            parent.push_back(std::move(entry));
        });
}

} // namespace

TMenuLocation ResolveMenuPath(const std::string &path, bool inBrowser, const std::string &folder) {
    TMenuLocation location;
    location.FullPath = inBrowser && !path.starts_with("http://") ? folder + path : path;
    const size_t slash = location.FullPath.find_last_of("\\/");
    location.Folder = slash == std::string::npos ? std::string() : location.FullPath.substr(0, slash + 1);
    return location;
}

std::string MenuEntryPath(const std::string &path, const std::string &menuFolder, bool inBrowser) {
    std::string result = path.starts_with('@') ? menuFolder + path.substr(1) : path;
    if (inBrowser)
        for (char &c : result)
            if (c == '\\')
                c = '/';
    return result;
}

// The window number becomes part of the command name: 2 gives ShowFile2 followed by six argument
// places, the first and last holding empty quotes and the four between them left blank.
std::string MenuEntryCommand(int32_t window) {
    return "ShowFile" + std::to_string(window) + " \"\",,,,,\"\"";
}

// Failures come back in Error with Complete not set here. Settings read before a failure stay in
// the tree, except the font, which is handed over only on success.
TMenuTree ReadMenuTree(const std::string &text, const std::string &label, const std::string &menuFolder,
                       bool inBrowser) {
    TMenuTree tree;
    std::unique_ptr<TDomDocument> doc = ParseMenu(text, label, tree.Error);
    if (!doc)
        return tree;
    const TDomElement *root = RootOf(doc.get());
    if (!root) {
        tree.Error = label + ": the menu file holds no element";
        return tree;
    }
    if (root->NodeName() != "KvMenu") {
        tree.Error = label + ": the document element is \"" + root->NodeName() + "\", not \"KvMenu\"";
        return tree;
    }
    std::optional<TMenuLogFont> font;
    const TDomElement *rootGroup = nullptr;
    bool stopped = false;
    WalkElements(root->FirstChild(), [&](const TDomElement *element) {
        const std::string &name = element->NodeName();
        if (name == "GROUP") {
            const std::string groupName = Attr(element, "NAME");
            if (groupName == "ROOT")
                rootGroup = element;
            else {
                stopped = true;
                tree.Error = label + ": the top-level group \"" + groupName + "\" stands before the group \"ROOT\"";
            }
            // The first GROUP ends the walk whatever its name, so Common and Font elements count
            // only when they stand before it.
            return false;
        }
        if (name == "Common") {
            // Each Common element sets this anew, so a later one without Expand="True" switches it
            // off again.
            tree.SingleExpand = Attr(element, "Expand") == "True";
            std::string value;
            // The two colours treat an empty attribute differently: an empty FontColor leaves
            // TextColor as it was, while BKColor has no such test and takes the 0 that DecimalAttr
            // gives for empty text.
            if (ReadAttr(element, "BKColor", value))
                tree.BackColor = static_cast<uint32_t>(DecimalAttr(element, "BKColor"));
            if (ReadAttr(element, "FontColor", value) && !value.empty())
                tree.TextColor = static_cast<uint32_t>(DecimalAttr(element, "FontColor"));
        } else if (name == "Font")
            ReadFont(element, font.emplace());
        return true;
    });
    if (stopped)
        return tree;
    if (!rootGroup) {
        // Nothing to show; the expand mode set by Common elements still applies.
        tree.Error = label + ": the menu has no group \"ROOT\"";
        return tree;
    }
    tree.Font = font;
    tree.Complete = true;
    InsertMenuLevel(tree.Nodes, rootGroup->FirstChild(), menuFolder, inBrowser);
    return tree;
}

// Less strict than ReadMenuTree: neither the name of the document element nor that of the group is
// tested. The group itself makes no popup; its contents form the top level.
TMenuPopupTree ReadMenuPopup(const std::string &text, const std::string &label) {
    TMenuPopupTree popup;
    std::unique_ptr<TDomDocument> doc = ParseMenu(text, label, popup.Error);
    if (!doc)
        return popup;
    const TDomElement *root = RootOf(doc.get());
    if (!root) {
        popup.Error = label + ": the menu file holds no element";
        return popup;
    }
    const TDomElement *group = XMLFindChild(root, "GROUP");
    if (!group) {
        popup.Error = label + ": the menu has no group";
        return popup;
    }
    BuildPopupLevel(popup.Nodes, group->FirstChild(), popup.Names);
    return popup;
}

bool ReadMenuFileBytes(const std::string &path, std::string &bytes, std::string &error) {
    // Binary mode leaves the bytes unchanged, so that the encoding can be judged from them later.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    std::ostringstream out;
    out << in.rdbuf();
    if (in.bad()) {
        error = path + ": the file cannot be read";
        return false;
    }
    // The caller's string is assigned only here, so a failure leaves it as it was. An empty file
    // succeeds and gives an empty string.
    bytes = out.str();
    return true;
}
