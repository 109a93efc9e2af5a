/*
 * Turns the tab-separated text of a model file into a TBaServerModel and looks points up in it by
 * ID. Loading a file and generating a test plant both end in the same parser, so both get the same
 * checks and ordering. The parser reads line by line under the section named last, throws EBaModel
 * at the first fault it meets, and at the end sorts the points and rejects repeated IDs. Lookups
 * depend on that sort, because they are binary searches.
 */
#include "outside/baserver/BaServerModel.h"

#include "building/viewer/model/BaCodec.h"
#include "platform/system/CodePage.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

// Empty parts are kept so that columns hold their positions: "a,,b" gives three parts, and an
// empty text gives one empty part, not none.
std::vector<std::string> Split(const std::string &text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return parts;
        start = end + 1;
    }
}

// Walks the path from the root and creates what is missing: "X/Y" makes X, then Y under it, so a
// parent needs no line of its own. Created nodes carry icon 1 until a line names them. A path
// given again returns the same node.
TMGroupManager &NodeAt(TMGroupManager &root, const std::string &path) {
    TMGroupManager *node = &root;
    for (const std::string &name : Split(path, '/')) {
        auto it = std::find_if(node->Children.begin(), node->Children.end(),
                               [&](const auto &c) { return c->Name == name; });
        if (it == node->Children.end()) {
            node->Children.push_back(std::make_unique<TMGroupManager>());
            node->Children.back()->Name = name;
            node->Children.back()->Icon = 1;
            // The push_back may have moved the vector's storage, so the iterator is taken afresh.
            // Node pointers stay valid because the children are held by unique_ptr.
            it = node->Children.end() - 1;
        }
        node = it->get();
    }
    return *node;
}

} // namespace

// Needs Points in ascending order of PointId. lower_bound stops at the first ID not less than the
// key, so the equality test tells a hit from a neighbour. A miss returns null; the model keeps
// ownership of the point.
TPointInfo1 *TBaServerModel::Find(std::string_view id) {
    auto it = std::lower_bound(Points.begin(), Points.end(), id,
                               [](const auto &p, std::string_view key) { return p->PointId < key; });
    return it != Points.end() && (*it)->PointId == id ? it->get() : nullptr;
}

TBaServerModel ParseBaServerModel(const std::string &text, const std::string &name) {
    TBaServerModel model;
    model.ManagementRoot.Name = "ROOT";
    model.UserTreeRoot.Name = "ROOT";
    model.ManagementRoot.Icon = model.UserTreeRoot.Icon = 1;
    std::istringstream in(text);
    std::string line, section;
    int lineNo = 0;
    auto fail = [&](const std::string &why) {
        throw EBaModel(name + ":" + std::to_string(lineNo) + ": " + why);
    };
    // Takes the whole field or nothing: "12" and "-1" read, while an empty field, "+1", "1x" and a
    // value outside int all end in fail(), which throws.
    auto number = [&](const std::string &field, const char *what) {
        int value = 0;
        auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
        if (ec != std::errc() || end != field.data() + field.size())
            fail(std::string(what) + " \"" + field + "\" is not a whole number");
        return value;
    };
    while (std::getline(in, line)) {
        ++lineNo;
        // The file is read in binary, so a CRLF ending leaves its CR here, where it would stick to
        // the last field.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        if (line.front() == '[' && line.back() == ']') {
            static const std::string sections[] = {"points", "groups", "mgroups", "usertree", "screens", "settings"};
            std::string name = line.substr(1, line.size() - 2);
            if (std::find(std::begin(sections), std::end(sections), name) != std::end(sections)) {
                section = name;
                continue;
            }
            // Any other bracketed line belongs to the settings text ("[SERVER]").
        }
        std::vector<std::string> f = Split(line, '\t');
        // The limit counts bytes after conversion to the ANSI code page, not the UTF-8 length in
        // the file.
        if (section != "screens" && section != "settings")
            for (const std::string &field : f)
                if (Utf8ToAnsi(field).size() > BaStringLimit)
                    fail("a text of " + std::to_string(Utf8ToAnsi(field).size()) + " bytes is longer than the " +
                         std::to_string(BaStringLimit) + " bytes a BA message carries");
        if (section == "points") {
            if (f.size() < 6)
                fail("a point needs ID, name, short name, place, kind and icon");
            auto p = std::make_unique<TPointInfo1>();
            p->PointId = f[0];
            p->Name = f[1];
            p->ShortName = f[2];
            p->Place = f[3];
            p->Kind = uint8_t(number(f[4], "the kind"));
            p->IconNo = number(f[5], "the icon");
            // Optional columns can only be left off the end: a run state left empty between two
            // tabs reaches number() and is refused.
            p->RunState = f.size() > 6 ? number(f[6], "the run state") : 0;
            p->OperationRight = f.size() > 7 ? number(f[7], "the operation right") : 0;
            p->OnCaption = f.size() > 8 ? f[8] : "運転";
            p->OffCaption = f.size() > 9 ? f[9] : "停止";
            model.Points.push_back(std::move(p));
        } else if (section == "groups") {
            if (f.size() < 7)
                fail("a group needs ID, name, short name, icon, two delays and its members");
            auto g = std::make_unique<TCGroup1>();
            g->GroupId = f[0];
            g->Name = f[1];
            g->ShortName = f[2];
            g->Icon = number(f[3], "the icon");
            g->Delay1 = number(f[4], "the first delay");
            g->Delay2 = number(f[5], "the second delay");
            // Split would turn an empty list into one member with an empty ID.
            if (!f[6].empty())
                g->Members = Split(f[6], ',');
            model.Groups.push_back(std::move(g));
        } else if (section == "mgroups" || section == "usertree") {
            if (f.size() < 2)
                fail("a tree node needs its path and icon");
            TMGroupManager &node = NodeAt(section == "mgroups" ? model.ManagementRoot : model.UserTreeRoot, f[0]);
            node.Icon = number(f[1], "the icon");
            if (f.size() > 2 && !f[2].empty())
                for (std::string item : Split(f[2], section == "mgroups" ? ',' : '|')) {
                    // Tabs already separate the columns, so an item that contains tabs has them
                    // written as backslashes in the file.
                    std::replace(item.begin(), item.end(), '\\', '\t');
                    node.Items.push_back(item);
                }
        } else if (section == "screens") {
            model.ScreenLines += line + "\r\n";
        } else if (section == "settings") {
            model.SettingsText += line + "\r\n";
        } else {
            fail("a line outside the sections points, groups, mgroups, usertree, screens and settings");
        }
    }
    // Sorting puts equal IDs side by side, so comparing neighbours finds every repeat. The file
    // order is gone by then, which is why the message names the ID and no line.
    SortPointList(model.Points);
    for (size_t i = 1; i < model.Points.size(); ++i)
        if (model.Points[i]->PointId == model.Points[i - 1]->PointId)
            throw EBaModel(name + ": the point ID \"" + model.Points[i]->PointId + "\" is given twice");
    return model;
}

TBaServerModel LoadBaServerModel(const std::string &path) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw EBaModel(path + ": cannot be read");
    std::stringstream text;
    text << file.rdbuf();
    return ParseBaServerModel(text.str(), path);
}

// Writes model text and parses it like a file. Point 57 becomes P00057 on floor 0 with kind 2,
// icon 8 and run state 1.
TBaServerModel GeneratedBaServerModel(int count) {
    std::string text = "[points]\n";
    char line[160];
    for (int i = 0; i < count; ++i) {
        std::snprintf(line, sizeof line, "P%05d\tPoint %d\tP%d\tFloor %d\t%d\t%d\t%d\n", i, i, i, i / 100, i % 11,
                      1 + i % 10, i % 2);
        text += line;
    }
    text += "[groups]\n";
    // A count of 25 gives groups starting at points 0, 10 and 20, the last with five members; a
    // count of 0 gives none.
    for (int g = 0; g * 10 < count; ++g) {
        std::string members;
        for (int i = g * 10; i < std::min(count, g * 10 + 10); ++i) {
            std::snprintf(line, sizeof line, "%sP%05d", members.empty() ? "" : ",", i);
            members += line;
        }
        std::snprintf(line, sizeof line, "G%04d\tGroup %d\tG%d\t1\t0\t0\t", g, g, g);
        text += line + members + "\n";
    }
    return ParseBaServerModel(text, "generated");
}
