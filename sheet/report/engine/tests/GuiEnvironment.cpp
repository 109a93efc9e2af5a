// Font measuring (the autofit after a sheet) needs a GUI application: every test of the report
// engine runs with one, whatever order they run in.
#include <QGuiApplication>

#include <gtest/gtest.h>

namespace {

class TGuiEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "sheet_report_engine_tests";
        static char *argv[] = {name, nullptr};
        static QGuiApplication app(argc, argv);
    }
};

::testing::Environment *const gEnvironment = ::testing::AddGlobalTestEnvironment(new TGuiEnvironment);

} // namespace
