#include "testing/OdbcFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

const TTempFolder &OdbcSystemFolder() {
    static const TTempFolder folder;
    static const bool named = [] {
        std::ifstream drivers("/etc/odbcinst.ini", std::ios::binary);
        folder.Write("odbcinst.ini", std::string(std::istreambuf_iterator<char>(drivers), {}));
        folder.Write("odbc.ini", "");
        return setenv("ODBCSYSINI", folder.Path().c_str(), 1) == 0;
    }();
    (void)named;
    return folder;
}

std::string SqliteOdbcSource(const std::string &name, const std::string &database) {
    return "[" + name + "]\nDriver=SQLite3\nDatabase=" + database + "\n";
}

namespace {

class TOdbcFolderEnvironment : public ::testing::Environment {
public:
    void SetUp() override { OdbcSystemFolder(); }
};

::testing::Environment *const gOdbcFolder = ::testing::AddGlobalTestEnvironment(new TOdbcFolderEnvironment);

} // namespace
