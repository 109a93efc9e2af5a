// The controls' common base: the standard member sets with the dispatch ids of the type
// libraries, their checks, the form's visibility before and after the container places it, a
// client site handed over through a member, the posted load and the end of the stored state.
#include "platform/com/FormControl.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <string_view>

namespace {

// Declared ahead because the constructor below calls it, while its definition follows the classes.
void EnsureApplication();

// Records what the base class asks of a control, so that the tests can look at the order and the
// number of those calls.
class TFormTestControl : public TFormControl {
public:
    // Qt needs its application object before the first widget is made, so creating a control takes
    // care of that and the tests need not.
    explicit TFormTestControl(TFormInterface form = TFormInterface::Form) : TFormControl("Test"), FForm(form) {
        EnsureApplication();
    }

    const TMemberTable &Members() const override {
        // The form's own members end with SRC at 217, so the control's methods go on at 218. In
        // the extended set 218 is AlignDisabled and SRC is 229, so these numbers would clash
        // there.
        static const TMemberTable form = FormMembers("ITestForm", TFormInterface::Form)
                                             .Method("HandOver", 218, &TFormTestControl::HandOver, {"Site"})
                                             .Method("Load", 219, &TFormTestControl::Load);
        static const TMemberTable extended = FormMembers("ITestForm2", TFormInterface::ExtendedForm);
        return FForm == TFormInterface::Form ? form : extended;
    }

    std::string Src, Shown, Loaded;
    int StateReads = 0;
    using TFormControl::Site;
    static TEventTable Events(TFormInterface form) { return FormEvents("ITestFormEvents", form); }

protected:
    QWidget *CreateControlWidget() override { return new QWidget(); }
    std::string GetSRC() override { return Src; }
    // Outside the reading of stored state a load is posted, not run at once. The lambda reads Src
    // when it runs, so it loads the value that is current then. While state is being read nothing
    // is posted.
    void SetSRC(const std::string &value) override {
        Src = value;
        if (!InReadState())
            PostLoad([this] { Loaded = Src; });
    }
    void CaptionChanged() override { Shown = Caption(); }
    void StateRead() override { ++StateReads; }

private:
    // The member's name is passed along because it opens the error text when the object is no
    // client site.
    void HandOver(TAutoPtr<TAutoObject> site) { HandOverClientSite(site, "HandOver"); }
    void Load() {}
    TFormInterface FForm;
};

class TPanelTestControl : public TFormControl {
public:
    const TMemberTable &Members() const override {
        // A lambda builds the table because AddPanelMembers changes t in place and the chain goes
        // on from its result. The standard panel members take 214 to 225, so Before sits right
        // below them and After right above.
        static const TMemberTable table = [] {
            TMemberTable t("ITestPanel");
            t.Method("Before", 213, &TPanelTestControl::Before);
            AddPanelMembers(t, 214).Method("After", 226, &TPanelTestControl::Before);
            return t;
        }();
        return table;
    }

protected:
    QWidget *CreateControlWidget() override { return new QWidget(); }
    std::string GetSRC() override { return {}; }
    void SetSRC(const std::string &) override {}

private:
    void Before() {}
};

// Widgets need the application object: the one an earlier test made, else one of our own.
void EnsureApplication() {
    // Qt allows one application object per process, so an existing one is reused.
    if (QApplication::instance())
        return;
    // QApplication keeps a reference to argc and uses argv for its whole life, so these must be
    // static and not locals.
    static int argc = 1;
    static char name[] = "platform_com_tests";
    static char *argv[] = {name, nullptr};
    // Never deleted: it serves the widgets of later tests until the process ends.
    new QApplication(argc, argv);
}

// A missing member gives DISPID_UNKNOWN instead of a null pointer, so a test can compare for
// absence too.
TDispId IdOf(TAutoObject &control, std::string_view name) {
    const TMember *member = control.Members().Find(name);
    return member ? member->Id : DISPID_UNKNOWN;
}

TEST(FormControl, NumbersTheFormMembersAsTheTypeLibrariesDo) {
    auto form = MakeAuto<TFormTestControl>();
    // The stock members with negative ids take no number from the running count: KeyPreview is
    // 205, right after AxBorderStyle at 204, although Caption, Color and Font stand between them.
    const std::pair<const char *, TDispId> classic[] = {
        {"Visible", 201},         {"AutoScroll", 202},   {"AutoSize", 203},       {"AxBorderStyle", 204},
        {"Caption", -518},        {"Color", -501},       {"Font", -512},          {"KeyPreview", 205},
        {"PixelsPerInch", 206},   {"PrintScale", 207},   {"Scaled", 208},         {"Active", 209},
        {"DropTarget", 210},      {"HelpFile", 211},     {"ScreenSnap", 212},     {"SnapBuffer", 213},
        {"DoubleBuffered", 214},  {"AlignDisabled", 215}, {"VisibleDockClientCount", 216},
        {"Enabled", -514},        {"SRC", 217},          {"HandOver", 218}};
    for (auto [name, id] : classic)
        EXPECT_EQ(IdOf(*form, name), id) << name;
    EXPECT_EQ(IdOf(*form, "BorderWidth"), DISPID_UNKNOWN);

    auto extended = MakeAuto<TFormTestControl>(TFormInterface::ExtendedForm);
    // Inserted members push the later ones up: BorderWidth takes 205, so KeyPreview moves from 205
    // to 206, and PopupMode at 213 moves ScreenSnap from 212 to 214. Callers bound to ids
    // therefore depend on which set a control uses.
    const std::pair<const char *, TDispId> later[] = {
        {"AxBorderStyle", 204},  {"BorderWidth", 205},       {"KeyPreview", 206},     {"HelpFile", 212},
        {"PopupMode", 213},      {"ScreenSnap", 214},        {"DockSite", 216},       {"DoubleBuffered", 217},
        {"AlignDisabled", 218},  {"MouseInClient", 219},     {"VisibleDockClientCount", 220},
        {"UseDockManager", 222}, {"ExplicitLeft", 223},      {"ExplicitHeight", 226}, {"ParentCustomHint", 228},
        {"SRC", 229}};
    for (auto [name, id] : later)
        EXPECT_EQ(IdOf(*extended, name), id) << name;

    auto panel = MakeAuto<TPanelTestControl>();
    // The panel's numbers start from the base handed to AddPanelMembers, with Before and After
    // checking that the block neither overlaps its neighbours nor leaves a gap.
    const std::pair<const char *, TDispId> panelIds[] = {
        {"Before", 213},        {"Visible", 214},       {"SRC", 215},           {"ParentBackground", 216},
        {"DoubleBuffered", 217}, {"AlignDisabled", 218}, {"VisibleDockClientCount", 219},
        {"DrawTextBiDiModeFlagsReadingOnly", 220},      {"Enabled", -514},      {"InitiateAction", 221},
        {"UseRightToLeftScrollBar", 224},               {"SetSubComponent", 225}, {"After", 226}};
    for (auto [name, id] : panelIds)
        EXPECT_EQ(IdOf(*panel, name), id) << name;
}

TEST(FormControl, NumbersTheFormEvents) {
    // Kept in locals because Find returns pointers into the table, which must live as long as they
    // are used.
    const TEventTable classic = TFormTestControl::Events(TFormInterface::Form);
    const TEventTable later = TFormTestControl::Events(TFormInterface::ExtendedForm);
    EXPECT_EQ(classic.Find("OnActivate")->Id, 201);
    EXPECT_EQ(classic.Find("OnKeyPress")->Id, 207);
    EXPECT_TRUE(classic.Find("OnKeyPress")->Params[0].ByRef);
    EXPECT_EQ(classic.Find("OnPaint")->Id, 208);
    EXPECT_EQ(classic.Find("OnMouseEnter"), nullptr);
    // The two mouse events are inserted at 208 and 209, which moves OnPaint from 208 to 210.
    EXPECT_EQ(later.Find("OnMouseEnter")->Id, 208);
    EXPECT_EQ(later.Find("OnMouseLeave")->Id, 209);
    EXPECT_EQ(later.Find("OnPaint")->Id, 210);
}

TEST(FormControl, ChecksTheEnumerationsAndKeepsTheValues) {
    auto form = MakeAuto<TFormTestControl>(TFormInterface::ExtendedForm);
    // The extended form is used because the classic one has no BorderWidth. Invoke returns the
    // refusal as a result, so the test can check that the text names the member.
    for (const auto &[member, bad] : {std::pair{"AxBorderStyle", 4}, {"AxBorderStyle", -1}, {"PrintScale", 3},
                                      {"PopupMode", 3}, {"PixelsPerInch", 0}, {"BorderWidth", -1}}) {
        std::vector<TVariant> value{TVariant(bad)};
        TInvokeResult result = form->Invoke(member, DISPATCH_PROPERTYPUT, value);
        EXPECT_FALSE(result.Ok()) << member;
        EXPECT_NE(result.Description.find(member), std::string::npos) << result.Description;
    }
    form->Put("AxBorderStyle", TVariant(afbSunken));
    form->Put("PrintScale", TVariant(poPrintToFit));
    form->Put("HelpFile", TVariant(std::string("help.chm")));
    form->Put("SnapBuffer", TVariant(4));
    EXPECT_EQ(form->Get("AxBorderStyle").AsInt32(), afbSunken);
    EXPECT_EQ(form->Get("PrintScale").AsInt32(), poPrintToFit);
    EXPECT_EQ(form->Get("HelpFile").AsText(), "help.chm");
    EXPECT_EQ(form->Get("SnapBuffer").AsInt32(), 4);
    EXPECT_EQ(form->Get("PixelsPerInch").AsInt32(), 96);
    // -16777201 is 0xFF00000F read as a signed 32-bit number.
    EXPECT_EQ(form->Get("Color").AsInt32(), -16777201); // clBtnFace
    EXPECT_FALSE(form->Get("AlignDisabled").AsBoolean());
}

TEST(FormControl, CaptionShowsWhereTheControlSaysAndTheFormIsVisibleOncePlaced) {
    auto form = MakeAuto<TFormTestControl>();
    // Until it is set, the caption is the name the control passed to its base class.
    EXPECT_EQ(form->Get("Caption").AsText(), "Test");
    form->Put("Caption", TVariant(std::string("Alarms")));
    EXPECT_EQ(form->Shown, "Alarms");
    // Before the container places it the form is visible but not shown as a window of its own.
    EXPECT_TRUE(form->Get("Visible").AsBoolean());
    form->Put("Visible", TVariant(true));
    // A parentless Qt widget that is shown opens as a window of its own, so the wish to be visible
    // is kept and applied once there is a parent.
    EXPECT_TRUE(form->Widget()->isHidden());
    QWidget container;
    form->PlaceWidget(&container);
    // isHidden looks at the widget's own flag. The container itself is never shown, so isVisible
    // would be false here even for a form placed correctly.
    EXPECT_FALSE(form->Widget()->isHidden());
    form->Put("Visible", TVariant(false));
    EXPECT_FALSE(form->Get("Visible").AsBoolean());
    EXPECT_TRUE(form->Widget()->isHidden());
    form->Put("Enabled", TVariant(false));
    EXPECT_FALSE(form->Widget()->isEnabled());
}

TEST(FormControl, TakesAHandedOverSiteInPlaceOfTheContainers) {
    auto form = MakeAuto<TFormTestControl>();
    auto container = std::make_shared<TFixedClientSite>("/screens/main.kda");
    form->SetClientSite(container);
    EXPECT_EQ(form->Site(), container);
    auto handed = std::make_shared<TFixedClientSite>("http://server/page.html");
    // The handed-over site takes precedence over the container's, which is kept for later.
    form->Call("HandOver", TAutoPtr<TAutoObject>(MakeAuto<TClientSiteObject>(handed)));
    EXPECT_EQ(form->Site(), handed);
    // Another control is a valid automation object but not a client site, so the check has to look
    // at the kind of object. A refusal leaves the current site in place.
    std::vector<TVariant> notASite{TVariant(TAutoPtr<TAutoObject>(MakeAuto<TFormTestControl>()))};
    TInvokeResult refused = form->Invoke("HandOver", DISPATCH_METHOD, notASite);
    EXPECT_FALSE(refused.Ok());
    EXPECT_NE(refused.Description.find("HandOver: the object is not a client site"), std::string::npos);
    EXPECT_EQ(form->Site(), handed);
    // An empty object withdraws the handed-over site, and the container's takes effect again
    // without being set anew.
    form->Call("HandOver", TAutoPtr<TAutoObject>());
    EXPECT_EQ(form->Site(), container);
}

TEST(FormControl, LoadsOncePostedAndAfterTheStoredStateIsRead) {
    auto form = MakeAuto<TFormTestControl>();
    // Two changes before the event loop runs: nothing is loaded yet, and once it runs the later
    // value is the one in place.
    form->Put("SRC", TVariant(std::string("a.kev2")));
    form->Put("SRC", TVariant(std::string("b.kev2")));
    EXPECT_EQ(form->Loaded, "");
    QCoreApplication::processEvents();
    EXPECT_EQ(form->Loaded, "b.kev2");

    // Between Begin and End the value is stored but no load is posted, so processing events leaves
    // Loaded at "b.kev2".
    form->BeginReadState();
    form->Put("SRC", TVariant(std::string("c.kev2")));
    QCoreApplication::processEvents();
    EXPECT_EQ(form->Loaded, "b.kev2");
    // Calls StateRead once. This control only counts there, so SRC reads "c.kev2" while nothing
    // new has been loaded.
    form->EndReadState();
    EXPECT_EQ(form->StateReads, 1);
    EXPECT_EQ(form->Get("SRC").AsText(), "c.kev2");
}

} // namespace
