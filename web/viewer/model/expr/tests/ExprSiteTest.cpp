// The evaluator's site: the IP library loaded once by name, the rights check and user name
// through the real user-security library and its stand-in service, and the write-security file.
#include <gtest/gtest.h>

#include "outside/securityservice/SecurityService.h"
#include "outside/securityservice/SecurityStore.h"
#include "platform/registry/Registry.h"
#include "platform/system/DynamicLibrary.h"
#include "testing/TempFolder.h"
#include "web/security/KvGuard.h"
#include "web/viewer/model/expr/ExprEvaluator.h"
#include "web/viewer/model/expr/ExpressionCompiler.h"

namespace {

// KV_RQIP_DOUBLE names the test double, whose getIP returns the constant 1921680012. The second
// call checks that a repeat on the same object gives the same number.
TEST(RqIpLibrary, CallsGetIpOfTheLoadedLibrary) {
    TRqIpLibrary library(KV_RQIP_DOUBLE);
    EXPECT_EQ(library.LocalIpNumber(), 1921680012);
    EXPECT_EQ(library.LocalIpNumber(), 1921680012);
}

// Two different failures end in the same value: a library that cannot be found, and one that loads
// but exports no getIP. Neither throws, so a caller tells them from a real station number by
// comparing with kRqIpMissing.
TEST(RqIpLibrary, MissingLibraryGives999) {
    TRqIpLibrary library("RqIP2012-not-installed.dll");
    EXPECT_EQ(library.LocalIpNumber(), kRqIpMissing);
    TRqIpLibrary withoutExport(KV_BIN_DIR "/libKvGuard.so");
    EXPECT_EQ(withoutExport.LocalIpNumber(), kRqIpMissing);
}

TEST(WriteSecurityLevel, ReadsTheRqSection) {
    TTempFolder temp;
    // The 9 under [Other] is a decoy: the same key in an earlier section must not win. The blanks
    // around 4 and the CRLF line ends must not disturb the number either.
    temp.Write("ws.ini", "[Other]\r\nRq_WriteSec=9\r\n[Rq]\r\nRq_WriteSec= 4 \r\n");
    EXPECT_EQ(ReadWriteSecurityLevel(temp.File("ws.ini")), 4);
    // Leading digits count and the rest is dropped, so "2x" reads as 2. A missing file reads as
    // level 0.
    temp.Write("text.ini", "[Rq]\r\nRq_WriteSec=2x\r\n");
    EXPECT_EQ(ReadWriteSecurityLevel(temp.File("text.ini")), 2);
    EXPECT_EQ(ReadWriteSecurityLevel(temp.File("missing.ini")), 0);
}

// The names depend on the machine and account running the test, so the check stops at their not
// being empty.
TEST(SiteNames, ComputerAndUser) {
    EXPECT_FALSE(ComputerName().empty());
    EXPECT_FALSE(ProcessUserName().empty());
}

// AUTH and USER against libKvGuard.so logged in through the stand-in service.
class KvGuardSecurity : public testing::Test {
protected:
    // The order matters. The registry folder is redirected before TRegistry is used, so the
    // settings land in the temporary folder. The service starts before its settings are written,
    // because port 0 asks the system for a free port and FService->Port() is known after that. A
    // failed ASSERT here skips the test body, but TearDown still runs.
    void SetUp() override {
        setenv("KORVANE_REGISTRY_DIR", FTemp.File("registry").c_str(), 1);
        FStore.Open(FTemp.File("security.db"));
        // The rights 1 and 5 are what the AUTH checks rely on: AUTH(1) and AUTH(5) hold, AUTH(9)
        // does not.
        FStore.SetUser("oper", "Secr3t!x", {1, 5});
        FService = std::make_unique<TSecurityService>(FStore);
        ASSERT_TRUE(FService->Start("127.0.0.1", 0));
        TRegistry registry(THive::HKCU);
        ASSERT_TRUE(registry.OpenKey("\\Software\\Ryx\\Korvane\\ServerSideServer", true));
        registry.WriteString("DefaultHost", "127.0.0.1");
        registry.WriteInteger("SecurityPort", FService->Port());
        ASSERT_TRUE(FLibrary.Load("KvGuard.DLL")) << FLibrary.LastError();
    }
    // The handle is closed while the service is still running, then the service stops. A zero
    // handle means no session was opened, as in NobodyLoggedIn or after a failed SetUp, so there
    // is nothing to close.
    void TearDown() override {
        if (FHandle != 0)
            FLibrary.Bind<decltype(&KvSecClose)>("KvSecClose")(&FHandle);
        FService.reset();
        unsetenv("KORVANE_REGISTRY_DIR");
    }

    // Returns the kind of the result; the value arrives in result or number to match. The tables
    // are new and empty on each call, while FContext is shared, so a test must set its security
    // pointers before calling this.
    int32_t Evaluate(std::string text, std::string &result, double &number) {
        TagValueTable tags, variables;
        tags.Init();
        variables.Init();
        std::unique_ptr<CompiledExpression> compiled;
        CompileExpression(text, compiled, tags, variables, cmBind);
        return EvaluateExpression(result, number, compiled.get(), tags, variables, FContext, "");
    }

    // Members are destroyed in reverse order, so the store outlives the service built on it, and
    // the temporary folder outlives both.
    TTempFolder FTemp;
    TSecurityStore FStore;
    std::unique_ptr<TSecurityService> FService;
    TDynamicLibrary FLibrary;
    intptr_t FHandle = 0;
    TKvGuardUserSecurity FSecurity;
    ExprContext FContext;
};

// FHandle stays 0 but its address is still handed over. Having no session is no evaluation error:
// USER is an empty text and AUTH is the number 0.
TEST_F(KvGuardSecurity, NobodyLoggedIn) {
    FContext.FUserSecurity = &FSecurity;
    FContext.FSecurityHandle = &FHandle;
    std::string text;
    double number = 0;
    EXPECT_EQ(Evaluate("USER", text, number), kExprResultText);
    EXPECT_EQ(text, "");
    EXPECT_EQ(Evaluate("AUTH(1)", text, number), kExprResultNumber);
    EXPECT_EQ(number, 0);
}

TEST_F(KvGuardSecurity, LoggedInUserAndRights) {
    FHandle = FLibrary.Bind<decltype(&KvSecInitServer)>("KvSecInitServer")(nullptr, 0);
    ASSERT_NE(FHandle, 0);
    ASSERT_EQ(FLibrary.Bind<decltype(&KvSecLogin)>("KvSecLogin")(1, &FHandle, "oper", "Secr3t!x", 0, 0), 1);
    FContext.FUserSecurity = &FSecurity;
    FContext.FSecurityHandle = &FHandle;
    std::string text;
    double number = 0;
    EXPECT_EQ(Evaluate("USER", text, number), kExprResultText);
    EXPECT_EQ(text, "oper");
    EXPECT_EQ(Evaluate("AUTH(5)", text, number), kExprResultNumber);
    EXPECT_EQ(number, 1);
    EXPECT_EQ(Evaluate("AUTH(9)", text, number), kExprResultNumber);
    EXPECT_EQ(number, 0);
    // AUTH works as a condition, and the result takes the kind of the chosen branch, here the text
    // from USER.
    EXPECT_EQ(Evaluate("IIF(AUTH(1), USER, \"-\")", text, number), kExprResultText);
    EXPECT_EQ(text, "oper");
}

} // namespace
