// The screen-saver calls against a stand-in desktop service on a private session bus.
#include "platform/ui/ScreenSaver.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QObject>
#include <QDir>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

// The class info sets the interface name under which the slots are exported; without it Qt would
// derive one from the class name. The two fields are not slots, so the tests read and set them
// directly, past the bus.
class TFakeScreenSaver : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")

public:
    bool fActive = false;
    int fActivity = 0;

public slots:
    bool GetActive() { return fActive; }
    bool SetActive(bool active) {
        fActive = active;
        return true;
    }
    void SimulateUserActivity() { ++fActivity; }
};

class ScreenSaverTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        gDaemon = new QProcess;
        // Its socket in the run's own temporary folder, which goes with the run (the session
        // configuration would leave it in /tmp).
        gDaemon->start("dbus-daemon", {"--session", "--nofork", "--print-address=1",
                                       "--address=unix:tmpdir=" + QDir::tempPath()});
        // Either timeout leaves gPrivateBus false, which makes SetUp skip the tests.
        if (!gDaemon->waitForStarted(10000) || !gDaemon->waitForReadyRead(10000))
            return;
        QByteArray address = gDaemon->readLine().trimmed();
        // The address goes into the process environment, where sessionBus() finds it. That has to
        // happen before the first sessionBus() call, because Qt opens the session connection once
        // and keeps it.
        gPrivateBus = !address.isEmpty();
        if (gPrivateBus)
            qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    }
    static void TearDownTestSuite() {
        gDaemon->kill();
        gDaemon->waitForFinished();
        delete gDaemon;
        gDaemon = nullptr;
    }

    void SetUp() override {
        // Never stand in for the desktop's own service on a real session.
        if (!gPrivateBus)
            GTEST_SKIP() << "dbus-daemon did not start";
        bus = QDBusConnection::sessionBus();
        if (!bus.isConnected())
            GTEST_SKIP() << "no private session bus: " << bus.lastError().message().toStdString();
        // A bus name has one owner at a time, so TearDown gives it back for the next test's own
        // saver object.
        ASSERT_TRUE(bus.registerService("org.freedesktop.ScreenSaver"));
        ASSERT_TRUE(bus.registerObject("/org/freedesktop/ScreenSaver", &saver, QDBusConnection::ExportAllSlots));
    }
    void TearDown() override {
        bus.unregisterObject("/org/freedesktop/ScreenSaver");
        bus.unregisterService("org.freedesktop.ScreenSaver");
    }

    static inline QProcess *gDaemon = nullptr;
    static inline bool gPrivateBus = false;
    // QDBusConnection has no default constructor; this placeholder is replaced in SetUp.
    QDBusConnection bus{QString()};
    TFakeScreenSaver saver;
};

} // namespace

TEST_F(ScreenSaverTest, WakingEndsARunningSaverAndCountsAsActivity) {
    EXPECT_FALSE(ScreenSaverRunning());
    saver.fActive = true;
    EXPECT_TRUE(ScreenSaverRunning());

    // One wake call must both switch the saver off and report activity once.
    WakeFromScreenSaver();
    EXPECT_FALSE(saver.fActive);
    EXPECT_EQ(saver.fActivity, 1);
    EXPECT_FALSE(ScreenSaverRunning());

    KeepDisplayAwake();
    EXPECT_EQ(saver.fActivity, 2);
}

TEST_F(ScreenSaverTest, WithoutTheServiceNothingRunsAndNothingFails) {
    // The object goes as well as the name, while saver itself lives on, so its counter can show
    // that no call arrived.
    bus.unregisterObject("/org/freedesktop/ScreenSaver");
    bus.unregisterService("org.freedesktop.ScreenSaver");
    EXPECT_FALSE(ScreenSaverRunning());
    KeepDisplayAwake();
    WakeFromScreenSaver();
    EXPECT_EQ(saver.fActivity, 0);
}

#include "ScreenSaverTest.moc"
