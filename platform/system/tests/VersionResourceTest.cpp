// Queries of a version resource: the first translation, string paths in either case, and the
// answers for a missing resource, translation, name or malformed path.
#include "platform/system/VersionResource.h"

#include <gtest/gtest.h>

TEST(VersionResource, QueriesFollowThePlatformsPaths) {
    // The strings are keyed by translation block and name, and only the first of the two
    // translations has any.
    TVersionResource resource{{{0x0411, 0x03A4}, {0x0409, 0x04B0}},
                              {{"041103a4\\FileVersion", "2.1.0.7"}, {"041103a4\\ProductName", "Korvane"}}};
    uint16_t language = 0, codePage = 0;
    ASSERT_TRUE(QueryVersionTranslation(&resource, language, codePage));
    EXPECT_EQ(language, 0x0411);
    EXPECT_EQ(codePage, 0x03A4);

    // The second case differs from the stored key in the case of the name. The third asks for a
    // block that has a translation but no strings, the fourth for a name its block lacks.
    struct {
        const char *Path;
        const char *Text; // null: not found
    } cases[] = {
        {"\\StringFileInfo\\041103A4\\FileVersion", "2.1.0.7"},
        {"\\stringfileinfo\\041103a4\\productname", "Korvane"},
        {"\\StringFileInfo\\040904B0\\FileVersion", nullptr},
        {"\\StringFileInfo\\041103A4\\Comments", nullptr},
        {"\\StringFileInfo\\041103A4FileVersion", nullptr},
        {"StringFileInfo\\041103A4\\FileVersion", nullptr},
        {"\\StringFileInfo\\", nullptr},
    };
    for (const auto &c : cases) {
        // Set anew for each case, so that a failed query which still wrote to its output would
        // show.
        std::string text = "untouched";
        EXPECT_EQ(QueryVersionString(&resource, c.Path, text), c.Text != nullptr) << c.Path;
        EXPECT_EQ(text, c.Text ? c.Text : "untouched") << c.Path;
    }

    TVersionResource untranslated;
    // An empty translation list fails just as a null resource does.
    EXPECT_FALSE(QueryVersionTranslation(&untranslated, language, codePage));
    EXPECT_FALSE(QueryVersionTranslation(nullptr, language, codePage));
    std::string text;
    EXPECT_FALSE(QueryVersionString(nullptr, "\\StringFileInfo\\041103A4\\FileVersion", text));
}
