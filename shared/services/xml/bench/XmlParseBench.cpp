// Parses one 20 MB settings-style document with this reader (tokens and tree) and with expat
// (Debian's libexpat, callbacks only, and callbacks that copy what they see) and prints the ratios.
#include "shared/services/xml/XMLParser.h"

#include <expat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

std::string SettingsDocument(size_t targetBytes) {
    std::string s = "<?xml0 version=\"1.0\" encoding=\"UTF-8\"?>\r\n<KorvaneTrendDef version=\"1.0\">\r\n";
    s += "  <Settings>\r\n";
    for (int i = 0; i < 92; ++i)
        s += "    <Setting Name=\"Item" + std::to_string(i) + "\" Value=\"$00FF" + std::to_string(i) + "\"/>\r\n";
    s += "  </Settings>\r\n  <Pens>\r\n";
    for (int pen = 1; s.size() < targetBytes; ++pen) {
        std::string no = std::to_string(pen);
        s += "    <Pen No=\"" + no + "\" TagName=\"PLANT.AREA" + no + ".TEMP\" Color=\"$000000FF\" Width=\"2\">\r\n";
        s += "      <Expr>tag(" + no + ") * 1.5 + 3 &gt; 2</Expr>\r\n";
        s += "      <Comment>\xE6\xB8\xA9\xE5\xBA\xA6 &amp; \xE5\x9C\xA7\xE5\x8A\x9B " + no + "</Comment>\r\n";
        s += "      <Scale Min=\"0\" Max=\"100\" Auto=\"1\" Unit=\"&#x2103;\"/>\r\n";
        s += "      <Note><![CDATA[raw <text>]]></Note>\r\n";
        s += "    </Pen>\r\n";
    }
    s += "  </Pens>\r\n</KorvaneTrendDef>\r\n";
    return s;
}

double BestSeconds(int runs, const std::function<void()> &work) {
    double best = 1e9;
    for (int i = 0; i < runs; ++i) {
        auto start = std::chrono::steady_clock::now();
        work();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

struct TExpatCount {
    size_t Elements = 0, Attributes = 0, Characters = 0;
};

struct TExpatNode {
    std::string Name;
    std::vector<std::pair<std::string, std::string>> Attributes;
    std::string Text;
    std::vector<TExpatNode *> Children;
};

struct TExpatTree {
    std::vector<std::unique_ptr<TExpatNode>> Nodes;
    std::vector<TExpatNode *> Open;
};

void ParseWithExpat(const std::string &text, bool buildTree) {
    XML_Parser parser = XML_ParserCreate("UTF-8");
    TExpatCount count;
    TExpatTree tree;
    if (buildTree) {
        XML_SetUserData(parser, &tree);
        XML_SetElementHandler(
            parser,
            [](void *data, const XML_Char *name, const XML_Char **attrs) {
                auto *t = static_cast<TExpatTree *>(data);
                t->Nodes.push_back(std::make_unique<TExpatNode>());
                TExpatNode *node = t->Nodes.back().get();
                node->Name = name;
                for (int i = 0; attrs[i]; i += 2)
                    node->Attributes.emplace_back(attrs[i], attrs[i + 1]);
                if (!t->Open.empty())
                    t->Open.back()->Children.push_back(node);
                t->Open.push_back(node);
            },
            [](void *data, const XML_Char *) { static_cast<TExpatTree *>(data)->Open.pop_back(); });
        XML_SetCharacterDataHandler(parser, [](void *data, const XML_Char *s, int len) {
            auto *t = static_cast<TExpatTree *>(data);
            if (!t->Open.empty())
                t->Open.back()->Text.append(s, static_cast<size_t>(len));
        });
    } else {
        XML_SetUserData(parser, &count);
        XML_SetElementHandler(
            parser,
            [](void *data, const XML_Char *, const XML_Char **attrs) {
                auto *c = static_cast<TExpatCount *>(data);
                ++c->Elements;
                for (int i = 0; attrs[i]; i += 2)
                    ++c->Attributes;
            },
            [](void *, const XML_Char *) {});
        XML_SetCharacterDataHandler(parser, [](void *data, const XML_Char *, int len) {
            static_cast<TExpatCount *>(data)->Characters += static_cast<size_t>(len);
        });
    }
    // The writer's "xml0" head is a processing instruction to expat; give it the body only.
    std::string_view body(text);
    body.remove_prefix(body.find("<Korvane"));
    if (XML_Parse(parser, body.data(), static_cast<int>(body.size()), 1) == XML_STATUS_ERROR)
        std::fprintf(stderr, "expat: %s\n", XML_ErrorString(XML_GetErrorCode(parser)));
    XML_ParserFree(parser);
}

} // namespace

int main() {
    const std::string text = SettingsDocument(20 * 1024 * 1024);
    const int runs = 9;
    std::printf("document: %.1f MB\n", static_cast<double>(text.size()) / (1024 * 1024));

    // The runs alternate so that a busy machine slows every contender alike; the best run counts.
    size_t nodes = 0;
    double ours = 1e9, oursNoSpace = 1e9, expatCount = 1e9, expatTree = 1e9;
    for (int run = 0; run < runs; ++run) {
        ours = std::min(ours, BestSeconds(1, [&] {
                            TXMLParser parser;
                            parser.SetText(text);
                            auto doc = parser.CreateDocument();
                            nodes = static_cast<size_t>(doc->NodeCount());
                        }));
        oursNoSpace = std::min(oursNoSpace, BestSeconds(1, [&] {
                                   TXMLParser parser;
                                   parser.SetRemoveSpace(true);
                                   parser.SetText(text);
                                   auto doc = parser.CreateDocument();
                               }));
        expatCount = std::min(expatCount, BestSeconds(1, [&] { ParseWithExpat(text, false); }));
        expatTree = std::min(expatTree, BestSeconds(1, [&] { ParseWithExpat(text, true); }));
    }

    std::printf("this reader, tokens + tree:            %8.1f ms (%zu nodes)\n", ours * 1e3, nodes);
    std::printf("this reader, RemoveSpace:               %8.1f ms\n", oursNoSpace * 1e3);
    std::printf("expat, counting callbacks:              %8.1f ms\n", expatCount * 1e3);
    std::printf("expat, callbacks building a tree:       %8.1f ms\n", expatTree * 1e3);
    std::printf("ratio this reader / expat (counting):   %8.2f\n", ours / expatCount);
    std::printf("ratio this reader / expat (tree):       %8.2f\n", ours / expatTree);
    return 0;
}
