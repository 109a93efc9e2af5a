// Font measuring (autofit, and boxes placed on sheets whose default font is not Arial 10) needs a
// GUI application: every test of the file object runs with one, whatever order they run in.
#include <QGuiApplication>

#include <gtest/gtest.h>

namespace {

class TGuiEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "sheet_file_tests";
        static char *argv[] = {name, nullptr};
        static QGuiApplication app(argc, argv);
    }
};

::testing::Environment *const gEnvironment = ::testing::AddGlobalTestEnvironment(new TGuiEnvironment);

} // namespace
