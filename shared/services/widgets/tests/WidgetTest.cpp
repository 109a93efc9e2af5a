// The widget tests' application, windows and typing.
#include "WidgetTest.h"

#include "testing/TempFolder.h"

#include <QLocale>
#include <cstdlib>

namespace {

class TWidgetEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        TApplication::Ensure();
        QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    }
};

::testing::Environment *const gEnvironment = ::testing::AddGlobalTestEnvironment(new TWidgetEnvironment);

} // namespace

TTestWindow::TTestWindow(int width, int height) : fWindow(std::make_unique<QWidget>()) {
    fWindow->resize(width, height);
    fWindow->setWindowTitle(QStringLiteral("試験"));
}

TTestWindow::~TTestWindow() = default;

void TTestWindow::Activate() {
    fWindow->show();
    QApplication::setActiveWindow(fWindow.get());
    EXPECT_TRUE(QTest::qWaitForWindowActive(fWindow.get()));
}

void TypeText(const QString &text) {
    for (QChar c : text) {
        QWidget *target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, c.toLatin1());
    }
}

void PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QWidget *target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr);
    QTest::keyClick(target, key, modifiers);
}

std::string SnapshotFile(const std::string &name) {
    static TTempFolder folder;
    const char *kept = std::getenv("KV_UI_SNAPSHOTS");
    return (kept && *kept ? std::string(kept) : folder.Path()) + "/" + name;
}
