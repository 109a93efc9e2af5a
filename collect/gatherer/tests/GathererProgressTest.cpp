// The collector's progress kept for the user beside a settings document: one file per document
// whatever the path it was named by, the mark read back as written, a damaged file said with its
// name, and the file gone once the document holds the mark again.
#include "collect/gatherer/GathererProgress.h"

#include "platform/system/KnownFolders.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;

// The path is worked out from the document's resolved location, and the document itself need not
// exist: none is written here. The base name stays readable in front of the dash, and what follows
// must tell apart two documents of the same name in different folders.
TEST(GathererProgress, OneFilePerDocumentInTheUsersFolder) {
    TTempFolder temp;
    fs::create_directories(temp.File("a/b"));
    const std::string document = temp.File("a/LineHistory.xml");
    const std::string path = GathererProgressPath(document);
    EXPECT_EQ(path.rfind(UserAppDataFolder() + "/FieldLogGatherer/LineHistory-", 0), 0u) << path;
    EXPECT_EQ(GathererProgressPath(temp.File("a/b/../LineHistory.xml")), path);
    // The working directory belongs to the whole process, so it is put back before the test goes
    // on; otherwise later tests would run from inside this temporary folder.
    const std::string cwd = fs::current_path();
    fs::current_path(temp.File("a/b"));
    EXPECT_EQ(GathererProgressPath("../LineHistory.xml"), path) << "a relative name is the same document";
    fs::current_path(cwd);
    EXPECT_NE(GathererProgressPath(temp.File("a/b/LineHistory.xml")), path) << "a document of the same name elsewhere";
}

// Writing, reading and removing are run in turn on one document, starting from the state in which
// no file exists. That first read returns false, just as the read after the removal does.
TEST(GathererProgress, TheMarkReadsBackAsWrittenAndNothingElse) {
    TTempFolder temp;
    const std::string document = temp.File("plant.xml");
    TGathererSettings settings;
    EXPECT_FALSE(ReadGathererProgress(document, settings)) << "none stored yet";
    settings.LastTime = EncodeDate(2026, 7, 14) + EncodeTime(9, 0, 0);
    // The two entries share their second value and differ in name and in the third, so a reader
    // that dropped or mixed up a part would fail the comparison of the whole list below.
    settings.LastTaken = {{"LINE1_00000001.csv", 1784019600, 5}, {"LINE1_00000002.csv", 1784019600, 999999999}};
    settings.StartMode = smAfterCollected;
    settings.DSN = "plant";
    settings.PWD = "secret";
    std::string why;
    ASSERT_TRUE(WriteGathererProgress(document, settings, why)) << why;
    // The raw bytes are searched, because reading through ReadGathererProgress could not show that
    // extra settings had been stored. "plant" is the DSN and also the document's base name, so
    // neither may appear in the content.
    std::ifstream in(GathererProgressPath(document), std::ios::binary);
    const std::string stored((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(stored.find("plant"), std::string::npos) << "only the mark is kept: " << stored;
    EXPECT_EQ(stored.find("secret"), std::string::npos);

    TGathererSettings read;
    // A value set beforehand shows that reading fills in the mark and leaves the other settings of
    // the target alone.
    read.DSN = "other";
    ASSERT_TRUE(ReadGathererProgress(document, read));
    EXPECT_DOUBLE_EQ(read.LastTime, settings.LastTime);
    EXPECT_EQ(read.LastTaken, settings.LastTaken);
    EXPECT_EQ(read.StartMode, smAfterCollected);
    EXPECT_EQ(read.DSN, "other") << "the document's settings stay";
    // The folder is shared by the progress files of different documents, so the whole of it is
    // searched for a temporary file left behind by the write.
    for (const auto &entry : fs::directory_iterator(fs::path(GathererProgressPath(document)).parent_path()))
        EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << entry.path();

    RemoveGathererProgress(document);
    EXPECT_FALSE(fs::exists(GathererProgressPath(document)));
    EXPECT_FALSE(ReadGathererProgress(document, read));
}

// Two kinds of damage are tried: XML cut off in the middle, and well-formed XML with the wrong
// root element. Both must return false, as a missing file does, so the problem text is what tells
// damage from absence.
TEST(GathererProgress, ADamagedFileIsSaidWithItsName) {
    TTempFolder temp;
    const std::string document = temp.File("plant.xml");
    const std::string path = GathererProgressPath(document);
    fs::create_directories(fs::path(path).parent_path());
    for (const std::string &bytes : {std::string("<KorSPCFieldLogGatherer><Coll"), std::string("<Other/>")}) {
        // The stream is a temporary that closes at the end of this statement, so the bytes are in
        // the file before it is read.
        std::ofstream(path, std::ios::binary) << bytes;
        TGathererSettings settings;
        // A value other than the default 0 is needed here, or a reader that reset the settings
        // before failing would go unnoticed.
        settings.LastTime = 7;
        std::string problem;
        EXPECT_FALSE(ReadGathererProgress(document, settings, &problem));
        EXPECT_NE(problem.find(path), std::string::npos) << problem;
        EXPECT_DOUBLE_EQ(settings.LastTime, 7) << "left as it was";
    }
    // The progress file lies in the user's folder and not under temp, so the test has to remove it
    // itself.
    RemoveGathererProgress(document);
}

} // namespace
