// The mail control as containers see it: registered from its module, Execute of the batch
// mailer answering the run's status, start errors, the button's members and events, and the
// control shown by KvControlHost.
#include "mail/control/KvMailSender.h"

#include "mail/common/Autodial.h"
#include "mail/common/MailJob.h"
#include "mail/common/tests/MailTestServers.h"
#include "platform/com/ClassFactory.h"
#include "platform/com/ComRegistration.h"
#include "platform/com/ControlModule.h"
#include "platform/ui/Application.h"
#include "shared/services/secrets/PasswordProtection.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>

namespace {

const std::string Module = KV_BIN_DIR "/libKvMailSender.so";
const std::string Host = KV_BIN_DIR "/KvControlHost";

class TEnvironment : public ::testing::Environment {
public:
    void SetUp() override { TApplication::Ensure(); }
    void TearDown() override { TApplication::Release(); }
};
::testing::Environment *const gEnvironment = ::testing::AddGlobalTestEnvironment(new TEnvironment);

class KvMailSenderTest : public testing::Test {
protected:
    void SetUp() override {
        setenv("KORVANE_REGISTRY_DIR", Folder.File("registry").c_str(), 1);
        setenv("XDG_CONFIG_HOME", Folder.File("config").c_str(), 1);
    }
    void TearDown() override {
        Control = nullptr;
        QApplication::processEvents();
        SetAutodial({});
        unsetenv("KORVANE_REGISTRY_DIR");
        unsetenv("XDG_CONFIG_HOME");
    }
    std::int32_t Execute(const std::string &commandLine) {
        std::vector<TVariant> args{TVariant(commandLine)};
        TInvokeResult result = Control->Invoke(35, DISPATCH_METHOD, args);
        EXPECT_EQ(result.Code, S_OK) << result.Description;
        return result.Value.AsInt32();
    }

    TTempFolder Folder;
    TAutoPtr<TAutoObject> Control;
};

TEST_F(KvMailSenderTest, RegistersAndExecutesTheBatchMailer) {
    void *handle = dlopen(Module.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    ASSERT_EQ(reinterpret_cast<TDllRegisterServer>(dlsym(handle, "DllRegisterServer"))(), S_OK);
    std::string classId;
    ASSERT_TRUE(TryClassIdOfProgId("KvMailSenderXControl1.KvMailSender", classId));
    EXPECT_EQ(classId, KvMailSenderClassId);
    TClassFactory *factory = nullptr;
    ASSERT_EQ(reinterpret_cast<TDllGetClassObject>(dlsym(handle, "DllGetClassObject"))(KvMailSenderClassId, &factory),
              S_OK);
    std::string error;
    ASSERT_EQ(factory->CreateInstance(Control, error), S_OK) << error;
    for (auto [name, id] : {std::pair{"Click", 1},
                            {"Caption", -518},
                            {"Enabled", -514},
                            {"Font", -512},
                            {"Cursor", 17},
                            {"Hangup", 33},
                            {"Execute", 35},
                            {"Dialup", 36}})
        EXPECT_EQ(Control->GetIDOfName(name), id) << name;

    TMailServer smtp("smtp", Folder.File("smtp"));
    TMailJob job;
    job.FromAddr = "plant@example.com";
    job.SmtpServer = "127.0.0.1";
    job.SmtpPort = std::to_string(smtp.Port());
    job.To = {"op@example.com"};
    job.Body = {"ﾀﾝｸ <%1>"};
    TPasswordProtector protector(Folder.File("config/korvane/settings.key"));
    Folder.Write("Tank Alarm.KIM", WriteMailJob(job, protector, TMailJobFormat::Batch));
    EXPECT_EQ(Execute("\"" KV_BIN_DIR "/KvBatchMailer\" /r \"" + Folder.File("Tank Alarm.KIM") + "\" /p1 Tank"), 180);
    ASSERT_EQ(smtp.Messages().size(), 1u);
    EXPECT_EQ(ParseStoredMail(smtp.Messages()[0])[5], "text=text/plain;iso-2022-jp;タンク Tank\\n");
    Folder.Write("Other.KIM", "not a job\r\n");
    EXPECT_EQ(Execute(KV_BIN_DIR "/KvBatchMailer /r " + Folder.File("Other.KIM")), 1) << "not a job: nothing sent";
}

TEST_F(KvMailSenderTest, StartErrorsAndExitCodes) {
    auto control = MakeAuto<TKvMailSender>();
    Control = control;
    // A program that does not start is no exit code: the call fails and says why.
    Folder.Write("plain.txt", "x");
    struct {
        std::string CommandLine;
        const char *Reason;
    } unstarted[] = {{"no-such-program-of-korvane /r x", "no such program (system error 2)"},
                     {Folder.File("missing"), "no such program (system error 2)"},
                     {"", "no such program (system error 2)"},
                     {Folder.File("plain.txt"), "not allowed to run it (system error 5)"}};
    for (const auto &c : unstarted) {
        std::vector<TVariant> args{TVariant(c.CommandLine)};
        TInvokeResult result = Control->Invoke(35, DISPATCH_METHOD, args);
        EXPECT_FALSE(result.Ok()) << c.CommandLine;
        EXPECT_NE(result.Description.find(c.Reason), std::string::npos) << result.Description;
    }
    // One that does not end is stopped at the time-out, and the call fails.
    control->ExecuteTimeoutMs = 300;
    const std::string pidFile = Folder.File("pid");
    std::vector<TVariant> args{TVariant("sh -c \"echo $$ > " + pidFile + "; exec sleep 600\"")};
    TInvokeResult result = Control->Invoke(35, DISPATCH_METHOD, args);
    EXPECT_FALSE(result.Ok());
    EXPECT_NE(result.Description.find("did not end within 300 ms and was stopped"), std::string::npos)
        << result.Description;
    const std::string pid = Folder.Read("pid").substr(0, Folder.Read("pid").find('\n'));
    EXPECT_FALSE(std::filesystem::exists("/proc/" + pid)) << "the program was stopped";
    control->ExecuteTimeoutMs = 60000;
    EXPECT_EQ(Execute("sh -c \"exit 7\""), 7);
    EXPECT_EQ(Execute("true"), 0);
    EXPECT_EQ(Execute("sh -c \"kill -9 $$\""), 128 + 9) << "a program killed answers as a shell would";
    // The words reach the program as they were quoted; no shell sees them.
    EXPECT_EQ(Execute("sh -c \"test \\\"$0\\\" = 'a;b c'\" \"a;b c\""), 0);
    const std::string marker = Folder.File("ran");
    const std::string word = "$(touch " + marker + ")";
    EXPECT_EQ(Execute("sh -c \"test \\\"$0\\\" = '" + word + "'\" \"" + word + "\""), 0);
    EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST_F(KvMailSenderTest, SplitsCommandLinesAsTheSystemDoes) {
    using V = std::vector<std::string>;
    EXPECT_EQ(TKvMailSender::SplitCommandLine(""), V{});
    EXPECT_EQ(TKvMailSender::SplitCommandLine("  a  b\t\"c d\"e \"\" "), (V{"a", "b", "c de", ""}));
    EXPECT_EQ(TKvMailSender::SplitCommandLine("a\\\"b c\\\\\"d e\""), (V{"a\"b", "c\\d e"}));
    EXPECT_EQ(TKvMailSender::SplitCommandLine("C:\\dir\\ x"), (V{"C:\\dir\\", "x"}));
}

TEST_F(KvMailSenderTest, ButtonMembersEventsAndDialling) {
    auto control = MakeAuto<TKvMailSender>();
    Control = control;
    Control->Put("Caption", TVariant(std::string("メール送信")));
    EXPECT_EQ(Control->Get("Caption").AsText(), "メール送信");
    Control->Put("Enabled", TVariant(false));
    EXPECT_FALSE(Control->Get("Enabled").AsBoolean());
    Control->Put("Enabled", TVariant(true));
    std::vector<TVariant> badMode{TVariant(std::int32_t(3))};
    EXPECT_NE(Control->Invoke("DragMode", DISPATCH_PROPERTYPUT, badMode).Code, S_OK);
    std::vector<std::string> fired;
    control->Advise([&](const std::string &name, TDispId, std::span<TVariant>) { fired.push_back(name); });
    EXPECT_EQ(Control->Invoke(1, DISPATCH_METHOD).Code, S_OK);
    EXPECT_EQ(fired, std::vector<std::string>{"OnClick"});
    // A character key goes to the container, which may swallow it by leaving 0; other keys do not.
    std::vector<std::int16_t> keys;
    bool swallow = false;
    control->Advise([&](const std::string &name, TDispId, std::span<TVariant> args) {
        if (name != "OnKeyPress")
            return;
        keys.push_back(args[0].AsInt16());
        if (swallow)
            args[0] = TVariant(std::int16_t(0));
    });
    auto press = [&](int key, const QString &text) {
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text), up(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(control->Widget(), &down);
        QApplication::sendEvent(control->Widget(), &up);
    };
    fired.clear();
    press(Qt::Key_Space, " ");
    press(Qt::Key_F1, "");
    EXPECT_EQ(std::count(fired.begin(), fired.end(), "OnClick"), 1) << "a space left as it is clicks";
    swallow = true;
    press(Qt::Key_Space, " ");
    EXPECT_EQ(keys, (std::vector<std::int16_t>{32, 32}));
    EXPECT_EQ(std::count(fired.begin(), fired.end(), "OnClick"), 1) << "a swallowed space clicks nothing";
    EXPECT_EQ(Control->Invoke(36, DISPATCH_METHOD).Value.AsInt32(), 1) << "this platform is always connected";
    int hangups = 0;
    SetAutodial({[] { return false; }, [&] { ++hangups; }});
    EXPECT_EQ(Control->Invoke(36, DISPATCH_METHOD).Value.AsInt32(), 0);
    EXPECT_EQ(Control->Invoke(33, DISPATCH_METHOD).Code, S_OK);
    EXPECT_EQ(hangups, 1);
}

TEST_F(KvMailSenderTest, KvControlHostShowsTheButton) {
    const std::string png = Folder.File("button.png");
    std::string output;
    ASSERT_EQ(RunProgram({Host, "--register", Module}, &output), 0) << output;
    ASSERT_EQ(RunProgram({"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>&1", Host, "KvMailSenderXControl1.KvMailSender",
                          "--invoke", "Dialup", "--size", "120x32", "--snapshot", png},
                         &output),
              0)
        << output;
    EXPECT_NE(output.find("Dialup() = 1"), std::string::npos) << output;
    QImage image(QString::fromStdString(png));
    EXPECT_EQ(image.size(), QSize(120, 32));
}

} // namespace
