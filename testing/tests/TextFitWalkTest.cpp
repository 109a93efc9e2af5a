// Every form and dialog of the suite, and every control with its toolbars, made headless and
// shown as a user would see it: no label, button, check box, combo item, tab or tool button may
// show less than its whole text. The forms are made by the walker programs (walkers/), one per
// family of the suite; a form of the sources that no walker makes fails the walk too, so a new
// form cannot slip past it. The controls come from their modules, as a container loads them.
#include "testing/TempFolder.h"
#include "testing/tests/WalkerPrograms.h"

#include "platform/com/Control.h"
#include "platform/com/ControlModule.h"
#include "platform/com/ObjectLoader.h"
#include "platform/system/DynamicLibrary.h"
#include "platform/ui/Application.h"
#include "platform/ui/TextFit.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QWidget>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>

namespace {

// The control modules and the class each serves, with a document where the control's texts
// come from one.
struct TControlCase {
    const char *Module;
    const char *ProgId;
    const char *Document = nullptr;
};

// Long pen names in a large grid font: the legend's caption column has to give them room.
const char *const LongCaptionTrend =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<KorvaneTrendDef>\r\n<FontSize2>20</FontSize2>\r\n"
    "<Line>1\r\n<Caption>Boiler 2 drum pressure</Caption>\r\n</Line>\r\n"
    "<Line>2\r\n<Caption>ボイラー2 給水流量</Caption>\r\n</Line>\r\n</KorvaneTrendDef>\r\n";
const TControlCase Controls[] = {
    {"KspcMultiChartControl", "KspcMultiChartControl.KSPCMCChartX"},
    {"KspcShewhartControl", "KspcShewhartControl.KSPCCChartX"},
    {"KspcPnpControl", "KspcPnpControl.KSPCPnPChartX"},
    {"KspcParetoControl", "KspcParetoControl.KSPaChartX"},
    {"KspcScatterControl", "KspcScatterControl.KorSPCScatterChartX"},
    {"KspcAlarmRoll", "KspcAlarmRoll.KorSPCAlarmListX"},
    {"KvEnergyBoard", "KvEnergyBoard.KvEmsControl"},
    {"KvDemandMeter", "KvDemandMeter.KvDemand"},
    {"KvPlotControl", "KvPlotControl.KvTrend"},
    {"KvPlotControl", "KvPlotControl.KvTrend", LongCaptionTrend},
    {"KvWebScreen", "KVWEBSCREEN.KvWebScreenCtrl.1"},
    {"KvBuildingView", "KvBuildingView.KvBaViewer"},
    {"KvAlarmBoard", "KvAlarmBoard.KvEvGrid"},
    {"KvEventDesk", "KvEventDesk.KvEvMan"},
    {"KvTimeline", "KvTimeline.KvGantt"},
    {"KvPlanner", "KvPlanner.KvScheduler"},
    {"KvSheetGrid", "KvSheetGrid.KvGrid"},
};

std::string Report(const std::string &what, const std::vector<std::string> &overflows) {
    std::ostringstream out;
    out << what << ":";
    for (const std::string &line : overflows)
        out << "\n  " << line;
    return out.str();
}

// The classes of the source tree that derive, directly or not, from the bases of forms.
std::map<std::string, std::set<std::string>> FormClassesInSources() {
    const std::regex declaration(R"(class\s+(\w+)\s*(?:final\s*)?:\s*([^{;]*)\{)");
    const std::regex base(R"((?:public|protected|private)\s+(\w+))");
    std::map<std::string, std::set<std::string>> bases; // class -> its bases
    // The folders the build adds, walked with error codes: a file that comes or goes meanwhile
    // (a build, a checkout being moved) is passed over rather than ending the walk.
    std::istringstream roots(KV_SOURCE_FOLDERS);
    for (std::string root; std::getline(roots, root, ':');) {
        std::error_code code;
        std::filesystem::recursive_directory_iterator entry(std::filesystem::path(KV_SOURCE_DIR) / root,
                                                            std::filesystem::directory_options::skip_permission_denied,
                                                            code);
        for (; !code && entry != std::filesystem::recursive_directory_iterator(); entry.increment(code)) {
            const std::string path = entry->path().string();
            const auto extension = entry->path().extension();
            if ((extension != ".h" && extension != ".cpp") || path.find("/tests/") != std::string::npos)
                continue;
            std::ifstream in(entry->path());
            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            for (std::sregex_iterator m(text.begin(), text.end(), declaration), end; m != end; ++m) {
                const std::string list = (*m)[2];
                for (std::sregex_iterator b(list.begin(), list.end(), base); b != end; ++b)
                    bases[(*m)[1]].insert((*b)[1]);
            }
        }
    }
    std::set<std::string> forms = {"TForm", "QDialog", "QMainWindow"};
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto &[name, of] : bases)
            for (const std::string &b : of)
                if (forms.count(b) && forms.insert(name).second)
                    grew = true;
    }
    std::map<std::string, std::set<std::string>> result;
    for (const auto &[name, of] : bases)
        if (forms.count(name))
            result[name] = of;
    return result;
}

} // namespace

TEST(TextFitWalk, EveryFormOfTheSourcesIsWalked) {
    const auto classes = FormClassesInSources();
    ASSERT_GT(classes.size(), 50u);
    // A base is walked through the forms made from it.
    std::set<std::string> covered;
    for (const char *walker : Walkers) {
        std::string out;
        ASSERT_EQ(RunProgram({Walker(walker), "--list"}, &out), 0) << walker;
        for (const std::string &name : Lines(out))
            covered.insert(name.substr(0, name.find(' ')));
    }
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto &[name, of] : classes)
            if (covered.count(name))
                for (const std::string &b : of)
                    if (covered.insert(b).second)
                        grew = true;
    }
    for (const auto &[name, of] : classes)
        EXPECT_TRUE(covered.count(name)) << name << " is a form no walker makes";
}

TEST(TextFitWalk, EveryTextOfEveryFormFits) {
    for (const char *walker : Walkers) {
        std::string out;
        ASSERT_EQ(RunProgram({Walker(walker)}, &out), 0) << walker << "\n" << out;
        std::string form;
        std::vector<std::string> overflows;
        auto report = [&] {
            EXPECT_TRUE(overflows.empty()) << Report(form, overflows);
            overflows.clear();
        };
        for (const std::string &line : Lines(out)) {
            if (line.rfind("form ", 0) == 0) {
                report();
                form = line.substr(5);
            } else if (line.rfind("  ", 0) == 0) {
                overflows.push_back(line.substr(2));
            }
        }
        report();
        EXPECT_NE(form, "") << walker << " walked no form";
    }
}

TEST(TextFitWalk, EveryTextOfEveryControlFits) {
    TApplication::Ensure();
    TTempFolder temp;
    for (const TControlCase &c : Controls) {
        TDynamicLibrary module;
        ASSERT_TRUE(module.Load(std::string(KV_BIN_DIR) + "/lib" + c.Module + ".so")) << module.LastError();
        auto registration = module.Bind<TDllRegisterServer>("DllRegisterServer");
        ASSERT_TRUE(registration) << c.Module;
        ASSERT_EQ(registration(), S_OK) << c.Module;
        TAutoPtr<TAutoObject> object;
        std::string error;
        ASSERT_EQ(TryCreateObject(c.ProgId, object, error), S_OK) << error;
        TControl *control = object->AsControl();
        ASSERT_NE(control, nullptr) << c.ProgId;
        if (c.Document) {
            temp.Write("document.kdt", c.Document);
            object->Put("SRC", TVariant(temp.File("document.kdt")));
        }
        // At the size a container gives it when the page says none, as KvControlHost shows it.
        QWidget window;
        window.resize(control->Size());
        control->PlaceWidget(&window);
        window.show();
        QCoreApplication::processEvents();
        const std::vector<std::string> overflows = TextOverflows(control->Widget());
        EXPECT_TRUE(overflows.empty()) << Report(std::string(c.ProgId) + (c.Document ? " with its document" : ""),
                                                 overflows);
        window.hide();
        object.Reset();
    }
}
