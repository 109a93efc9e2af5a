// The web save body: the path as UTF-16 LE with backslashes and a TAB, then the document.
#include "trend/control/document/KvWebSave.h"

#include <gtest/gtest.h>

TEST(WebSave, BodyLayout) {
    std::string body = BuildWebSaveBody("http://host:8080/trend/a.kdt", "<x/>");
    std::string want;
    for (char c : std::string("\\trend\\a.kdt\t")) {
        want += c;
        want += '\0';
    }
    EXPECT_EQ(body, want + "<x/>");
    body = BuildWebSaveBody("d/b.kdt", "");
    EXPECT_EQ(body.substr(0, 4), std::string("d\0\\\0", 4));
}
