/*
 * Turns control groups and group trees into XML text and back. Both writers build the text line by
 * line through Line and pass text attributes through BaXmlAttr. Both loaders stream the document
 * through QXmlStreamReader, keep a stack of open element names to know where they are, and collect
 * into a local result. The caller's data is replaced only after the parser has reported no error,
 * so an exception halfway through cannot leave a half-read list or tree.
 */
#include "building/viewer/model/GroupDocuments.h"

#include "platform/system/XmlText.h"

#include <QXmlStreamReader>

std::string BaXmlAttr(std::string_view value) {
    // General escaping comes first, so the ampersands of the character references added below do
    // not pass through it.
    std::string escaped = XmlEscaped(value);
    std::string out;
    for (char c : escaped)
        if (c == '\t')
            out += "&#9;";
        else if (c == '\n')
            out += "&#10;";
        else if (c == '\r')
            out += "&#13;";
        else
            out += c;
    return out;
}

namespace {

// Reads the digits at the start and ignores the rest: "12px" gives 12, while "", "x1" and "-1"
// give 0. Larger numbers are capped at 0x7FFFFFFF.
int LeadingNumber(const std::string &text) {
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            break;
        value = value * 10 + (c - '0');
        // Checked after each digit, so value is still far from the limit of long long when it is
        // multiplied again, however long the text is.
        if (value > 0x7FFFFFFF)
            return 0x7FFFFFFF;
    }
    return int(value);
}

void Line(std::string &out, std::string_view text) {
    out.append(text);
    out += "\r\n";
}

// Writes a node and, by recursion, its subtree, child groups before items. p is the indentation of
// the node's own tag; children get two tabs more because the Groups element lies between. With p
// of one tab, a child's Group tag has three.
void WriteNode(std::string &out, const TMGroupManager &node, const std::string &p) {
    Line(out, p + "<Group Name=\"" + BaXmlAttr(node.Name) + "\" ICON=\"" + std::to_string(node.Icon) + "\">");
    if (node.Children.empty()) {
        Line(out, p + "\t<Groups/>");
    } else {
        Line(out, p + "\t<Groups>");
        for (const auto &child : node.Children)
            WriteNode(out, *child, p + "\t\t");
        Line(out, p + "\t</Groups>");
    }
    if (node.Items.empty()) {
        Line(out, p + "\t<Items/>");
    } else {
        Line(out, p + "\t<Items>");
        for (const std::string &item : node.Items)
            Line(out, p + "\t\t<Item POINTID=\"" + BaXmlAttr(item) + "\"/>");
        Line(out, p + "\t</Items>");
    }
    Line(out, p + "</Group>");
}

// Tabs inside attribute values would turn into blanks; they travel as "@@" through the parser.
std::string ProtectTabs(std::string_view document) {
    std::string out;
    out.reserve(document.size());
    for (char c : document)
        if (c == '\t')
            out += "@@";
        else
            out += c;
    return out;
}

std::string Unprotect(std::string value) {
    // The search resumes behind the tab just inserted, so "a@@@@b" becomes a, two tabs, b.
    for (size_t at = value.find("@@"); at != std::string::npos; at = value.find("@@", at + 1))
        value.replace(at, 2, "\t");
    return value;
}

// Does not return: it puts the parser's own message and line number into an EBaDocument. Replacing
// tabs beforehand does not shift that line number.
[[noreturn]] void Damaged(const char *what, const QXmlStreamReader &xml) {
    throw EBaDocument(std::string("the ") + what + " document is not well-formed XML: " +
                      xml.errorString().toStdString() + " (line " + std::to_string(xml.lineNumber()) + ")");
}

} // namespace

std::string SaveControlGroups(const std::vector<std::unique_ptr<TCGroup1>> &groups) {
    std::string out;
    Line(out, "<?xml version=\"1.0\"?>");
    if (groups.empty()) {
        Line(out, "<ControlGroups/>");
        return out;
    }
    Line(out, "<ControlGroups>");
    for (const auto &g : groups) {
        Line(out, "\t<GROUP NAME=\"" + BaXmlAttr(g->Name) + "\" SNAME=\"" + BaXmlAttr(g->ShortName) + "\" POINT=\"" +
                      BaXmlAttr(g->GroupId) + "\" ICON=\"" + std::to_string(g->Icon) + "\" DELAY1=\"" +
                      std::to_string(g->Delay1) + "\" DELAY2=\"" + std::to_string(g->Delay2) + "\">");
        // A group without members still gets its POINTS element, in the short form.
        if (g->Members.empty()) {
            Line(out, "\t\t<POINTS/>");
        } else {
            Line(out, "\t\t<POINTS>");
            for (const std::string &m : g->Members)
                Line(out, "\t\t\t<POINT NAME=\"" + BaXmlAttr(m) + "\"/>");
            Line(out, "\t\t</POINTS>");
        }
        Line(out, "\t</GROUP>");
    }
    Line(out, "</ControlGroups>");
    return out;
}

void LoadControlGroups(std::vector<std::unique_ptr<TCGroup1>> &groups, std::string_view document) {
    if (document.empty())
        return;
    // The groups collect here, apart from the caller's list, until the whole document has been
    // parsed.
    std::vector<std::unique_ptr<TCGroup1>> read;
    std::vector<std::string> stack;
    TCGroup1 *current = nullptr;
    QXmlStreamReader xml(QByteArray(document.data(), qsizetype(document.size())));
    // atEnd also becomes true on a parse error, so leaving this loop does not mean success;
    // hasError decides that below.
    while (!xml.atEnd()) {
        QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::EndElement) {
            if (!stack.empty())
                stack.pop_back();
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        stack.push_back(xml.qualifiedName().toString().toStdString());
        const size_t d = stack.size();
        // The root must be ControlGroups and the second level GROUP. Anything else is passed over,
        // but its name stays on the stack until its end tag, which keeps the depth right.
        if (stack[0] != "ControlGroups" || (d > 1 && stack[1] != "GROUP"))
            continue;
        if (d == 2) {
            read.push_back(std::make_unique<TCGroup1>());
            // The pointer stays valid while the vector grows, since the group itself lives on the
            // heap.
            current = read.back().get();
            for (const QXmlStreamAttribute &a : xml.attributes()) {
                std::string name = a.qualifiedName().toString().toStdString();
                std::string value = a.value().toString().toStdString();
                if (name == "NAME")
                    current->Name = value;
                else if (name == "SNAME")
                    current->ShortName = value;
                else if (name == "POINT")
                    current->GroupId = value;
                else if (name == "ICON")
                    current->Icon = LeadingNumber(value);
                else if (name == "DELAY1")
                    current->Delay1 = LeadingNumber(value);
                else if (name == "DELAY2")
                    current->Delay2 = LeadingNumber(value);
            }
            continue;
        }
        // Members count only at depth 4, as ControlGroups, GROUP, POINTS, POINT. The POINTS
        // element itself (depth 3) carries nothing to read.
        if ((d > 2 && stack[2] != "POINTS") || d < 4)
            continue;
        if (stack[3] == "POINT" && d == 4 && current)
            for (const QXmlStreamAttribute &a : xml.attributes())
                if (a.qualifiedName() == QLatin1String("NAME"))
                    current->Members.push_back(a.value().toString().toStdString());
    }
    if (xml.hasError())
        Damaged("control-group", xml);
    // The former groups are freed here. Pointers to them, such as those in TMaster::GroupsById
    // when its ControlGroups are loaded, must be rebuilt afterwards.
    groups = std::move(read);
}

std::string SaveManagementGroups(const TMGroupManager &root) {
    std::string out;
    Line(out, "<?xml version=\"1.0\"?>");
    Line(out, "<ManagementGroups>");
    // The root is written as an ordinary Group, which is why the loader takes an outermost Group
    // as the root itself and not as a child.
    WriteNode(out, root, "\t");
    Line(out, "</ManagementGroups>");
    return out;
}

void LoadManagementGroups(TMGroupManager &root, std::string_view document) {
    TMGroupManager read;
    if (document.empty()) {
        root.Clear();
        root.Name = "ROOT";
        root.Icon = 1;
        return;
    }
    std::string protectedText = ProtectTabs(document);
    QXmlStreamReader xml(QByteArray(protectedText.data(), qsizetype(protectedText.size())));
    std::vector<std::string> elements;
    // The nodes whose elements are still open, innermost last. For an item in group B inside group
    // A it holds A, B, B, because an Item pushes its group a second time.
    std::vector<TMGroupManager *> open;
    while (!xml.atEnd()) {
        QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::EndElement) {
            QStringView name = xml.qualifiedName();
            // Only Group and Item push onto open, so only their end tags may pop it; Groups and
            // Items affect the element stack alone.
            if ((name == QLatin1String("Group") || name == QLatin1String("Item")) && !open.empty())
                open.pop_back();
            if (!elements.empty())
                elements.pop_back();
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        elements.push_back(xml.qualifiedName().toString().toStdString());
        if (elements.size() > 1 && elements[0] != "ManagementGroups")
            continue;
        if (elements.back() == "Group") {
            // With no group open the attributes go to the root; otherwise a new child is appended
            // to the innermost open group.
            TMGroupManager *node = &read;
            if (!open.empty()) {
                open.back()->Children.push_back(std::make_unique<TMGroupManager>());
                node = open.back()->Children.back().get();
            }
            for (const QXmlStreamAttribute &a : xml.attributes()) {
                if (a.qualifiedName() == QLatin1String("Name"))
                    node->Name = a.value().toString().toStdString();
                else if (a.qualifiedName() == QLatin1String("ICON"))
                    node->Icon = LeadingNumber(a.value().toString().toStdString());
            }
            open.push_back(node);
        } else if (elements.back() == "Item" && !open.empty()) {
            TMGroupManager *node = open.back();
            for (const QXmlStreamAttribute &a : xml.attributes())
                if (a.qualifiedName() == QLatin1String("POINTID"))
                    node->Items.push_back(Unprotect(a.value().toString().toStdString()));
            // Balances the pop at the Item's end tag. Without it, that end tag would close the
            // group, and the next item would land in the parent.
            open.push_back(node);
        }
    }
    if (xml.hasError())
        Damaged("group tree", xml);
    // The root object stays where it is and takes over the new contents; its former descendants
    // are freed, so pointers to them end here.
    root.Clear();
    root.Name = read.Name;
    root.Icon = read.Icon;
    root.Children = std::move(read.Children);
    root.Items = std::move(read.Items);
}
