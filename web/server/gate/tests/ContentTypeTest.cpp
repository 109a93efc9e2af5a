// Content types of served files: the server's own six types as they stand, every other ending
// from the system's MIME table; and a standards-mode page whose stylesheet a browser applies.
#include "GateTestSupport.h"

#include "web/server/gate/FileService.h"
#include "web/server/gate/SystemMimeTypes.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// Checks which Content-Type line a file name gets, first by calling the lookup and the MIME table
// parser directly, then over HTTP. The cases compare the whole line, so the two spellings
// Content-type and Content-Type count. Endings match without regard to case, and a dot in a folder
// name or at the start of the name makes no ending. The last two tests serve the same Page and
// stylesheet: one reads the header with curl, the other lets Chromium lay the page out and looks
// for the width the stylesheet sets.
TEST(ContentTypes, OwnTypesStayAndOtherEndingsComeFromTheSystemTable) {
    struct {
        const char *Name;
        const char *Line;
    } cases[] = {
        {"a.kgr", "Content-Type: application/ryx-kgr"},
        {"A.KDA", "Content-Type: application/ryx-kda"},
        {"a.mht", "Content-type: Message/Rfc822"},
        {"Book.xls", "Content-type: application/vnd.ms-excel"},
        {"a.htm", "Content-type: text/html"},
        {"a.HTML", "Content-type: text/html"},
        {"style.css", "Content-Type: text/css"},
        {"app.js", "Content-Type: text/javascript"},
        {"Logo.PNG", "Content-Type: image/png"},
        {"icon.svg", "Content-Type: image/svg+xml"},
        {"data.json", "Content-Type: application/json"},
        {"export.csv", "Content-Type: text/csv"},
        {"Book.xlsx", "Content-Type: application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
        {"docs\\v1.0\\readme", "Content-Type: application/octet-stream"},
        {"noending", "Content-Type: application/octet-stream"},
        {"a.no-such-ending", "Content-Type: application/octet-stream"},
        {".css", "Content-Type: application/octet-stream"},
        {"a.", "Content-Type: application/octet-stream"},
    };
    for (const auto &c : cases)
        EXPECT_STREQ(ContentTypeLine(c.Name), c.Line) << c.Name;
}

TEST(ContentTypes, TableLinesGiveTypesToTheirEndings) {
    // Blanks or tabs separate the fields, # cuts off the rest of the line, endings become lower
    // case, and a line whose first word has no slash gives no type.
    auto types = ParseMimeTypes("# comment\ntext/css\t\tcss\n\nimage/x-a  A b # tail\nimage/x-b a\nnotype c\n");
    EXPECT_EQ(types["css"], "text/css");
    EXPECT_EQ(types["a"], "image/x-a"); // the first type keeps an ending
    EXPECT_EQ(types["b"], "image/x-a");
    // Asked with count because the index operator would itself add the missing entry.
    EXPECT_EQ(types.count("c"), 0u);
    EXPECT_EQ(types.count("tail"), 0u);
}

// In standards mode a browser ignores a stylesheet that is not sent as a CSS type. The script
// writes the box's computed width into the body tag, where a dump of the document can show it.
constexpr const char *Page = "<!DOCTYPE html>\n<html><head><link rel=\"stylesheet\" href=\"style.css\"></head>\n"
                             "<body><div id=\"box\">box</div><script>\n"
                             "document.body.setAttribute('data-width', getComputedStyle(document.getElementById('box')).width);\n"
                             "</script></body></html>\n";

TEST(ContentTypes, StylesheetReachesTheServerAsTextCss) {
    TGateFixture gate;
    gate.WriteFile("page.htm", Page);
    gate.WriteFile("style.css", "#box { width: 123px; }\n");
    ASSERT_TRUE(gate.Start());
    std::string head = gate.Curl({"-i"}, "/style.css");
    EXPECT_NE(head.find("HTTP/1.0 200 OK\r\nContent-Type: text/css\r\n"), std::string::npos) << head;
}

TEST(ContentTypes, BrowserAppliesTheStylesheetOfAStandardsModePage) {
    const std::string chromium = "/usr/bin/chromium";
    ASSERT_EQ(::access(chromium.c_str(), X_OK), 0) << "chromium is missing (scripts/install-deps)";
    TGateFixture gate;
    gate.WriteFile("page.htm", Page);
    gate.WriteFile("style.css", "#box { width: 123px; }\n");
    ASSERT_TRUE(gate.Start());
    // The profile folder inside the temporary one keeps this run apart from any other Chromium of
    // the same user.
    std::vector<std::string> argv = {chromium,
                                     "--headless",
                                     "--disable-gpu",
                                     "--no-first-run",
                                     "--disable-background-networking",
                                     "--disable-component-update",
                                     "--disable-sync",
                                     "--user-data-dir=" + gate.Folder.File("chromium"),
                                     "--dump-dom"};
    // Chromium refuses to start as root with its sandbox on.
    if (::geteuid() == 0)
        argv.push_back("--no-sandbox");
    argv.push_back("http://127.0.0.1:" + std::to_string(gate.Port()) + "/page.htm");
    std::string dom;
    ASSERT_EQ(RunProgram(argv, &dom), 0);
    // Unstyled, the box would be as wide as the body, so 123px shows that the stylesheet was
    // applied.
    EXPECT_NE(dom.find("data-width=\"123px\""), std::string::npos) << dom;
}

} // namespace
