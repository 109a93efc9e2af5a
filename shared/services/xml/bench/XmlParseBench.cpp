// Parses one 20 MB settings-style document with this reader (tokens and tree) and with expat
// (Debian's libexpat, callbacks only, and callbacks that copy what they see); the contenders take
// turns run by run and each prints its median time with the spread, then the median ratios.
#include "shared/services/xml/XMLParser.h"
#include "testing/BenchMeasure.h"

#include <expat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

// Builds a settings document in memory and times four ways of parsing it: this reader with and
// without blank text, and expat with counting or tree-building callbacks. main runs all four in
// every round, starting one further along each time, and collects the times per contender and the
// ratios per round. The order of the work array is shared by the names and by the indexes used in
// the ratios, so they must change together.
std::string SettingsDocument(size_t targetBytes) {
    std::string s = "<?xml0 version=\"1.0\" encoding=\"UTF-8\"?>\r\n<KorvaneTrendDef version=\"1.0\">\r\n";
    s += "  <Settings>\r\n";
    for (int i = 0; i < 92; ++i)
        s += "    <Setting Name=\"Item" + std::to_string(i) + "\" Value=\"$00FF" + std::to_string(i) + "\"/>\r\n";
    s += "  </Settings>\r\n  <Pens>\r\n";
    // The size is tested before each pen, so the text ends past targetBytes by part of a pen and
    // the closing tags.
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

double Seconds(const std::function<void()> &work) {
    const auto start = std::chrono::steady_clock::now();
    // The callee's locals are destroyed before it returns, so freeing parsers and trees is part of
    // the time.
    work();
    return SecondsSince(start);
}

struct TExpatCount {
    size_t Elements = 0, Attributes = 0, Characters = 0;
};

// Children only refer to nodes; TExpatTree owns them.
struct TExpatNode {
    std::string Name;
    std::vector<std::pair<std::string, std::string>> Attributes;
    std::string Text;
    std::vector<TExpatNode *> Children;
};

// Owns the nodes through unique_ptr, so their addresses hold while the vector grows. Open is the
// stack of unfinished elements, with the parent of the next one at its back.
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
                // expat passes names and values alternately and ends the list with a null pointer,
                // hence the step of two.
                for (int i = 0; attrs[i]; i += 2)
                    node->Attributes.emplace_back(attrs[i], attrs[i + 1]);
                // The root finds the stack empty and is linked nowhere; it is simply the first
                // entry of Nodes.
                if (!t->Open.empty())
                    t->Open.back()->Children.push_back(node);
                t->Open.push_back(node);
            },
            [](void *data, const XML_Char *) { static_cast<TExpatTree *>(data)->Open.pop_back(); });
        XML_SetCharacterDataHandler(parser, [](void *data, const XML_Char *s, int len) {
            auto *t = static_cast<TExpatTree *>(data);
            // expat may deliver one run of text in several calls, so the pieces are appended. Text
            // outside the root is dropped.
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
    // The text must contain this tag, as SettingsDocument guarantees: with npos, remove_prefix
    // would run past the end.
    body.remove_prefix(body.find("<Korvane"));
    // The final 1 tells expat that this is the whole input. An error is only printed, and the run
    // is still timed.
    if (XML_Parse(parser, body.data(), static_cast<int>(body.size()), 1) == XML_STATUS_ERROR)
        std::fprintf(stderr, "expat: %s\n", XML_ErrorString(XML_GetErrorCode(parser)));
    XML_ParserFree(parser);
}

} // namespace

int main() {
    const std::string text = SettingsDocument(20 * 1024 * 1024);
    const int runs = 9;
    std::printf("document: %.1f MB\n", static_cast<double>(text.size()) / (1024 * 1024));

    // Each run starts with another contender, so that a busy machine slows every one alike.
    size_t nodes = 0;
    const std::function<void()> work[4] = {
        [&] {
            TXMLParser parser;
            // SetText takes its string by value, so copying the document is timed here, whereas
            // expat reads the shared text in place.
            parser.SetText(text);
            auto doc = parser.CreateDocument();
            nodes = static_cast<size_t>(doc->NodeCount());
        },
        [&] {
            TXMLParser parser;
            parser.SetRemoveSpace(true);
            parser.SetText(text);
            auto doc = parser.CreateDocument();
        },
        [&] { ParseWithExpat(text, false); },
        [&] { ParseWithExpat(text, true); },
    };
    std::vector<double> times[4], toCount, toTree;
    for (int run = 0; run < runs; ++run) {
        double t[4];
        for (int k = 0; k < 4; ++k) {
            // Run 1 goes 1, 2, 3, 0. Storing by which, not by k, keeps each time with its
            // contender.
            const int which = (run + k) % 4;
            t[which] = Seconds(work[which]);
        }
        for (int k = 0; k < 4; ++k)
            times[k].push_back(t[k] * 1e3);
        // Both times come from the same round, so a slow spell of the machine affects numerator
        // and denominator alike.
        toCount.push_back(t[0] / t[2]);
        toTree.push_back(t[0] / t[3]);
    }

    const char *names[4] = {"this reader, tokens + tree:", "this reader, RemoveSpace:", "expat, counting callbacks:",
                            "expat, callbacks building a tree:"};
    for (int k = 0; k < 4; ++k) {
        const TBenchSpread s = MedianSpread(times[k]);
        // The temporary string behind c_str() lives until the end of the full expression, thus
        // through the printf call.
        std::printf("%-40s median %8.1f ms (%.1f-%.1f)%s\n", names[k], s.Median, s.Low, s.High,
                    k == 0 ? (" " + std::to_string(nodes) + " nodes").c_str() : "");
    }
    const TBenchSpread c = MedianSpread(toCount), t = MedianSpread(toTree);
    std::printf("ratio this reader / expat (counting):    median %.2f (%.2f-%.2f) over %d runs\n", c.Median, c.Low,
                c.High, runs);
    std::printf("ratio this reader / expat (tree):        median %.2f (%.2f-%.2f) over %d runs\n", t.Median, t.Low,
                t.High, runs);
    return 0;
}
