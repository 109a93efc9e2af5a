// The UI language: the ENU setting, the locale and its per-user override, finding the English
// translation beside the module, and open forms taking its texts.
#include "shared/services/ui/UiLanguage.h"

#include "platform/registry/Registry.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/StdCtrls.h"
#include "testing/TempFolder.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLocale>
#include <QTranslator>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

// A form written once in Japanese; its texts come from tr() so the English edition is the same code.
class TSampleForm : public TForm {
    Q_OBJECT
public:
    TSampleForm() : fCancel(new TButton(this, "Cancel", "", mrCancel)) { RetranslateUi(); }
    TButton *fCancel;

protected:
    void changeEvent(QEvent *event) override {
        if (event->type() == QEvent::LanguageChange)
            RetranslateUi();
        TForm::changeEvent(event);
    }

private:
    void RetranslateUi() {
        setWindowTitle(tr("ペン設定"));
        fCancel->setText(tr("キャンセル"));
    }
};

class UiLanguage : public ::testing::Test {
protected:
    void SetUp() override {
        TApplication::Ensure();
        setenv("KORVANE_REGISTRY_DIR", fRegistry.Path().c_str(), 1);
        QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    }
    void TearDown() override {
        QLocale::setDefault(QLocale::c());
        unsetenv("KORVANE_REGISTRY_DIR");
    }
    void SetEnu(int value) {
        TRegistry reg(THive::HKLM);
        ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\Ryx\\Korvane", true));
        reg.WriteInteger("ENU", value);
    }
    void SetOverride(const std::string &value) {
        TRegistry reg(THive::HKCU);
        ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\Ryx\\Korvane\\Locales", true));
        reg.WriteString(ModuleFileName(), value);
    }
    // Compiles the sample translation to the given file.
    void MakeModule(const std::string &path) {
        std::string log;
        ASSERT_EQ(RunProgram({KV_LRELEASE, "-silent", KV_TEST_DATA "/Sample.ts", "-qm", path}, &log), 0) << log;
    }
    TTempFolder fRegistry;
    TTempFolder fFolder;
};

TEST_F(UiLanguage, JapaneseLocaleWithoutEnuIsJapanese) {
    EXPECT_TRUE(IsJapaneseLocale());
    EXPECT_TRUE(IsJapaneseUi());
    EXPECT_TRUE(LastJapaneseUi());
    for (int other : {0, 2, -1}) { // only 1 asks for English
        SetEnu(other);
        EXPECT_TRUE(IsJapaneseUi()) << other;
    }
}

TEST_F(UiLanguage, EnuOneOrForeignLocaleIsEnglish) {
    SetEnu(1);
    EXPECT_FALSE(IsJapaneseUi());
    EXPECT_FALSE(LastJapaneseUi());
    SetEnu(0);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_FALSE(IsJapaneseLocale());
    EXPECT_FALSE(IsJapaneseUi());
}

TEST_F(UiLanguage, DamagedHiveCountsAsAbsent) {
    fRegistry.Write(std::filesystem::path(HiveFileName(THive::HKLM)).filename().string(), "garbage [[[\n");
    EXPECT_TRUE(IsJapaneseUi());
}

TEST_F(UiLanguage, PerUserOverrideDecides) {
    struct {
        const char *locale;
        QLocale::Language system;
        bool japanese;
    } cases[] = {
        {"ja-JP", QLocale::English, true},   {"JPN", QLocale::German, true}, {"ENU", QLocale::Japanese, false},
        {"ja-jp", QLocale::Japanese, false}, {"", QLocale::Japanese, true},  {"", QLocale::English, false},
    };
    for (const auto &c : cases) {
        SetOverride(c.locale);
        QLocale::setDefault(QLocale(c.system));
        EXPECT_EQ(IsJapaneseLocale(), c.japanese) << "override \"" << c.locale << "\"";
    }
}

TEST_F(UiLanguage, OpenFormsTakeTheEnglishTexts) {
    TSampleForm form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("ペン設定"));
    MakeModule(fFolder.File("KvTrend.ENU"));
    QTranslator *module = LoadLanguageModuleFor(fFolder.File("KvTrend.so"), "ENU");
    ASSERT_NE(module, nullptr);
    ReloadAllForms();
    QCoreApplication::processEvents();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Pen settings"));
    EXPECT_EQ(form.fCancel->text(), QStringLiteral("Cancel"));
    // A form built afterwards comes up in English from the same code.
    TSampleForm later;
    EXPECT_EQ(later.fCancel->text(), QStringLiteral("Cancel"));
    QCoreApplication::removeTranslator(module);
    ReloadAllForms();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("ペン設定"));
}

TEST_F(UiLanguage, ModuleLookupReplacesTheOwnExtension) {
    // The two-letter file serves when there is no ENU file; the extension is matched without case.
    MakeModule(fFolder.File("Trend.Monitor.EN"));
    EXPECT_NE(LoadLanguageModuleFor(fFolder.File("Trend.Monitor.SO"), "ENU"), nullptr);
    // A program without an extension gets one.
    MakeModule(fFolder.File("KvHistView.ENU"));
    EXPECT_NE(LoadLanguageModuleFor(fFolder.File("KvHistView"), "ENU"), nullptr);
    // Nothing found: null, and the translation in use stays.
    TSampleForm form;
    MakeModule(fFolder.File("KvTrend.ENU"));
    ASSERT_NE(LoadLanguageModuleFor(fFolder.File("KvTrend.so"), "ENU"), nullptr);
    EXPECT_EQ(LoadLanguageModuleFor(fFolder.File("Missing.so"), "ENU"), nullptr);
    // Neither ENU nor EN: no other file of the module's name serves.
    for (const char *other : {"Other.qm", "Other", "Other.ENU.qm", "Other.EN.qm"}) {
        MakeModule(fFolder.File(other));
        EXPECT_EQ(LoadLanguageModuleFor(fFolder.File("Other.so"), "ENU"), nullptr) << other;
    }
    EXPECT_EQ(LoadLanguageModuleFor(fFolder.File("KvTrend.so"), ""), nullptr);
    TSampleForm other;
    EXPECT_EQ(other.windowTitle(), QStringLiteral("Pen settings"));
}

// The SPC chart controls name their English module "EN0"; the machine's English setting picks it
// whatever the locale says.
TEST_F(UiLanguage, StartUpLoadsTheNamedModule) {
    const std::string module = std::filesystem::read_symlink("/proc/self/exe").string() + ".EN0";
    MakeModule(module);
    SetOverride("JPN");
    SetEnu(0);
    EXPECT_FALSE(SwitchUiLanguage("EN0"));
    SetEnu(1);
    EXPECT_FALSE(SwitchUiLanguage()); // no ENU file
    EXPECT_TRUE(SwitchUiLanguage("EN0"));
    TSampleForm form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Pen settings"));
    QCoreApplication::removeTranslator(LoadLanguageModuleFor(module.substr(0, module.size() - 4), "EN0"));
    std::filesystem::remove(module);
    SetEnu(0);
}

TEST_F(UiLanguage, StartUpStaysJapaneseWithoutModule) {
    SetEnu(1);
    EXPECT_FALSE(SwitchUiLanguage()); // no ENU file beside the test program
    SetEnu(0);
    EXPECT_FALSE(SwitchUiLanguage());
}

} // namespace

#include "UiLanguageTest.moc"
