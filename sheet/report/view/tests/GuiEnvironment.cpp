// Fonts and widgets need a GUI application: every test here runs with one, whatever order they run in.
#include <QApplication>

#include <gtest/gtest.h>

namespace {

class TGuiEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "sheet_report_view_tests";
        static char *argv[] = {name, nullptr};
        static QApplication app(argc, argv);
    }
};

::testing::Environment *const gEnvironment = ::testing::AddGlobalTestEnvironment(new TGuiEnvironment);

} // namespace
