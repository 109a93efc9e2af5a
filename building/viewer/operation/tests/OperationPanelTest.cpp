// The operation panel in live mode: enabling from the control status, the rules between items,
// the limit-checking steppers and the bytes of the operation block.
#include "building/viewer/operation/OperationPanel.h"

#include "PanelTestSupport.h"

#include <QImage>
#include <QPushButton>
#include <QTabWidget>

#include <cstring>
#include <tuple>

#include <gtest/gtest.h>

namespace {

// Loads a control status into the operation panel through a fake master, works the panel's widgets
// by object name as a user would, and compares the resulting state and operation block. TLivePanel
// owns the master, the point and the panel for one scenario, so a test that needs a different
// status builds another instance. A status has to be changed before the instance is built, because
// the constructor loads it at once. Most scenarios start from FullUnit(), whose values (cooling at
// 26, limits 20..28 and 16..24) are the source of the numbers expected below.
struct TLivePanel {
    TStatusMaster Master;
    std::unique_ptr<TFormConfigSub> Panel;
    TPointInfo1 Point;
    int Changes = 0;

    // Passing std::nullopt makes the master answer a null status. Ensure() comes first because Qt
    // needs its application object before any widget is constructed, and OnChange is set before
    // loading, so a call made during the load would be counted as well.
    explicit TLivePanel(std::optional<TControlStatus> status = FullUnit()) {
        TApplication::Ensure();
        Master.Status = status;
        Point.PointId = "AHU-01";
        Panel = std::make_unique<TFormConfigSub>();
        Panel->OnChange = [this](QObject *) { ++Changes; };
        Panel->LoadFromStatus({&Point, nullptr, nullptr}, Master);
    }
    // The expectation names the widget that was not found; the pointer is returned either way.
    template <class W = QWidget> W *Get(const char *name) {
        W *w = Panel->Find<W>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    void Check(const char *name, bool on = true) { Get<TCheckBox>(name)->SetChecked(on); }
    void Choose(const char *name) { Get<TRadioButton>(name)->SetChecked(true); }
    // Qt's click() does nothing on a disabled button, so an item that enables its buttons has to
    // be ticked before they are clicked.
    void Click(const char *name) { Get<QPushButton>(name)->click(); }
    std::string Text(const char *name) { return Get<TEdit>(name)->Text(); }
    // isEnabled() is also false when a parent widget is disabled, so this tells whether the user
    // could reach the widget.
    bool Enabled(const char *name) { return Get(name)->isEnabled(); }
    // Asks for the tab's own visible flag. QWidget::isVisible() would be false throughout, since
    // the panel is never shown on screen.
    bool TabShown(const char *name) {
        auto *pages = Get<QTabWidget>("PageControl1");
        return pages->isTabVisible(pages->indexOf(Get(name)));
    }
    std::string CurrentTab() { return Get<QTabWidget>("PageControl1")->currentWidget()->objectName().toStdString(); }
    // A refused block comes back as an empty vector, which differs from each block expected in
    // these tests.
    std::vector<int32_t> Block() {
        std::optional<std::string> b = Panel->BuildOperationBlock();
        return b ? Words(*b) : std::vector<int32_t>{};
    }
};

} // namespace

// A block starts with its own length in bytes and the number of items; each item is a code
// followed by its value. {16, 1, 4097, 1} is therefore four words of 4 bytes holding one item,
// 4097, with value 1.
TEST(OperationPanel, BlocksOfSingleItemsAreByteExact) {
    {
        TLivePanel p;
        // Loading alone is no change; an item has to be ticked before there is something to send.
        EXPECT_FALSE(p.Panel->HasChanges());
        EXPECT_EQ(p.Get<TRadioButton>("RadioButton1")->text().toStdString(), "運転");
        p.Check("ckOnOff");
        p.Choose("RadioButton1");
        EXPECT_TRUE(p.Panel->HasChanges());
        EXPECT_GT(p.Changes, 0);
        EXPECT_EQ(p.Block(), (std::vector<int32_t>{16, 1, 4097, 1}));
    }
    {
        TLivePanel p;
        p.Check("ckTempLimit");
        // One item can carry several values: cooling upper and lower, then heating upper and
        // lower. The first 28 is the length (7 words of 4 bytes), the later one the cooling upper
        // limit.
        EXPECT_EQ(p.Block(), (std::vector<int32_t>{28, 1, 4103, 28, 20, 24, 16}));
    }
    {
        TLivePanel p;
        EXPECT_EQ(p.Text("EdAo"), "12.5");
        EXPECT_EQ(p.Get<TLabel>("lbAO_Range")->Caption(), "0.0 - 100.0");
        p.Check("ckAnaOut");
        std::optional<std::string> b = p.Panel->BuildOperationBlock();
        // These two must stop the test on failure, since the lines after them dereference the
        // block and read up to byte 20.
        ASSERT_TRUE(b);
        ASSERT_EQ(b->size(), 20u);
        EXPECT_EQ(Words(b->substr(0, 12)), (std::vector<int32_t>{20, 1, 4112}));
        double v = 0;
        // The analog value is an 8-byte double straight after the 12 bytes of length, count and
        // code. Offset 12 is not a multiple of 8, so it is copied out rather than read through a
        // cast pointer. 12.5 has an exact binary form, which allows the plain comparison.
        std::memcpy(&v, b->data() + 12, 8);
        EXPECT_EQ(v, 12.5);
    }
    {
        // The first state in the list is sent as 1; the current state was the second.
        TLivePanel p;
        EXPECT_EQ(p.Get<TComboBox>("cbxStateVal")->ItemIndex(), 1);
        p.Check("ckStateVal");
        p.Get<TComboBox>("cbxStateVal")->SetItemIndex(0);
        EXPECT_EQ(p.Block(), (std::vector<int32_t>{16, 1, 4118, 1}));
    }
}

// Three ordinary items are ticked first so that ticking inspection has something to displace.
TEST(OperationPanel, InspectionIsTheOnlyItemOnceChosen) {
    TLivePanel p;
    p.Check("ckRUNMODE");
    p.Check("ckAnaOut");
    p.Check("ckOnOff");
    p.Check("ckTenken");
    EXPECT_FALSE(p.Get<TCheckBox>("ckOnOff")->Checked()) << "inspection takes the run/stop item away";
    EXPECT_FALSE(p.Enabled("ckOnOff"));
    EXPECT_EQ(p.CurrentTab(), "TabSheet6");
    EXPECT_FALSE(p.TabShown("TabSheet1"));
    p.Choose("rdTenken1");
    // The count is 1 although run mode and analog output were ticked earlier: inspection keeps
    // them out of the block.
    EXPECT_EQ(p.Block(), (std::vector<int32_t>{16, 1, 4096, 1}));
    // Leaving inspection gives the tabs and the run/stop item back.
    p.Check("ckTenken", false);
    EXPECT_TRUE(p.Enabled("ckOnOff"));
    EXPECT_TRUE(p.TabShown("TabSheet1"));
    EXPECT_TRUE(p.TabShown("TabSheet7"));
}

// A target already in inspection loads with the item ticked and locked. It therefore has something
// to send before the user touches anything, and only the choice between the two radio buttons is
// left: 1 keeps inspection, 0 releases it.
TEST(OperationPanel, TargetInInspectionCanOnlyKeepOrReleaseIt) {
    TControlStatus s = FullUnit();
    s.InspectionOn = 1;
    TLivePanel p(s);
    EXPECT_TRUE(p.Get<TCheckBox>("ckTenken")->Checked());
    EXPECT_FALSE(p.Enabled("ckTenken"));
    EXPECT_TRUE(p.Panel->HasChanges());
    EXPECT_EQ(p.Block(), (std::vector<int32_t>{16, 1, 4096, 1}));
    p.Choose("rdTenken0");
    EXPECT_EQ(p.Block(), (std::vector<int32_t>{16, 1, 4096, 0}));
}

// An inhibited target keeps its run/stop item out of reach and offers the inspection item alone.
TEST(OperationPanel, AnInhibitedTargetCannotBeSwitched) {
    TControlStatus s = FullUnit();
    s.Inhibit = 1;
    TLivePanel p(s);
    EXPECT_FALSE(p.Enabled("ckOnOff"));
    EXPECT_EQ(p.CurrentTab(), "TabSheet6");
    EXPECT_FALSE(p.TabShown("TabSheet1"));
}

TEST(OperationPanel, ReportedRunModesAndTheRulesBetweenItems) {
    {
        TControlStatus s = FullUnit();
        // 512 is not among the modes in FullUnit's RunModeCaps, yet it has to select the automatic
        // button and leave the set temperature available.
        s.RunMode = 512;
        TLivePanel p(s);
        EXPECT_TRUE(p.Get<TRadioButton>("rbAuto")->Checked());
        EXPECT_TRUE(p.Enabled("ckSetTemp"));
    }
    {
        TControlStatus s = FullUnit();
        // With no reported mode no button may be preselected, and without a mode there are no
        // limits to choose by, so both temperature items are locked.
        s.RunMode = 0;
        TLivePanel p(s);
        for (const char *b : {"rbAuto", "rbFan", "rbheat", "rbCool", "rbAir", "rbDry"})
            EXPECT_FALSE(p.Get<TRadioButton>(b)->Checked()) << b;
        EXPECT_FALSE(p.Enabled("ckSetTemp"));
        EXPECT_FALSE(p.Enabled("ckTempLimit"));
    }
    // Dry mode takes fan speed, set temperature and limits away; fan mode gives back the fan speed
    // only; cooling gives back the set temperature too. The items are ticked first to show that a
    // mode change also removes existing ticks.
    TLivePanel p;
    p.Check("ckWndVolume");
    p.Check("ckSetTemp");
    p.Check("ckTempLimit");
    p.Check("ckRUNMODE");
    p.Choose("rbDry");
    EXPECT_FALSE(p.Get<TCheckBox>("ckWndVolume")->Checked());
    EXPECT_FALSE(p.Enabled("ckWndVolume"));
    EXPECT_FALSE(p.Get<TCheckBox>("ckSetTemp")->Checked());
    EXPECT_FALSE(p.Enabled("ckTempLimit"));
    p.Choose("rbFan");
    EXPECT_TRUE(p.Enabled("ckWndVolume"));
    EXPECT_FALSE(p.Enabled("ckSetTemp"));
    p.Choose("rbCool");
    EXPECT_TRUE(p.Enabled("ckSetTemp"));
    // Items that become available again stay unticked: the block holds the run mode alone, with 4
    // for cooling.
    EXPECT_EQ(p.Block(), (std::vector<int32_t>{16, 1, 4099, 4}));
}

// In automatic mode the range spans both kinds of limits: the larger upper, max(28, 24) = 28, and
// the smaller lower, min(20, 16) = 16. A step that would leave the range is dropped and the text
// stays as it was.
TEST(OperationPanel, SteppersKeepTheSetTemperatureInsideTheLimits) {
    TControlStatus s = FullUnit();
    s.RunMode = 256;
    s.SetTemp = 28;
    TLivePanel p(s);
    p.Check("ckSetTemp");
    p.Click("btnSetTemp1");
    EXPECT_EQ(p.Text("edSetTemp"), "28") << "auto: the larger upper is 28";
    p.Click("btnSetTemp2");
    EXPECT_EQ(p.Text("edSetTemp"), "27");
    p.Get<TEdit>("edSetTemp")->SetText("16");
    p.Click("btnSetTemp2");
    EXPECT_EQ(p.Text("edSetTemp"), "16") << "auto: the smaller lower is 16";
    // Outside its bounds a value can always move back.
    p.Get<TEdit>("edSetTemp")->SetText("40");
    // 39 is still above 28, but a step towards the range is allowed; otherwise a value that starts
    // outside could not be brought back with the buttons.
    p.Click("btnSetTemp2");
    EXPECT_EQ(p.Text("edSetTemp"), "39");

    // Cooling: the cooling upper may not be stepped below the set temperature.
    TLivePanel c;
    c.Check("ckTempLimit");
    // The set temperature is 26 and counts as a bound although its own item is not ticked.
    // Stepping the upper limit from 26 to 25 would leave 26 outside, so it is refused, while 27 is
    // fine.
    c.Get<TEdit>("edCUP")->SetText("26");
    c.Click("btnCUP2");
    EXPECT_EQ(c.Text("edCUP"), "26");
    c.Click("btnCUP1");
    EXPECT_EQ(c.Text("edCUP"), "27");
    // The mirror case: a cooling lower limit of 27 would lie above the set temperature 26.
    c.Get<TEdit>("edCLow")->SetText("26");
    c.Click("btnCLow1");
    EXPECT_EQ(c.Text("edCLow"), "26");
    // The heating limits do not bind the set temperature in cooling.
    c.Get<TEdit>("edHUp")->SetText("20");
    c.Click("btnHUP2");
    EXPECT_EQ(c.Text("edHUp"), "19");
}

// The bounds themselves may be reached; "温調" takes its limits from the reported mode; with both
// limits a limit may not pass the other kind's limit of the same side.
TEST(OperationPanel, SteppersReachTheirBoundsAndTemperatureControlFollowsTheReportedMode) {
    TLivePanel c;
    c.Check("ckSetTemp");
    // Starting one step inside each bound shows that the bound itself is a permitted value.
    c.Get<TEdit>("edSetTemp")->SetText("27");
    c.Click("btnSetTemp1");
    EXPECT_EQ(c.Text("edSetTemp"), "28") << "cooling: up to its upper 28";
    c.Get<TEdit>("edSetTemp")->SetText("21");
    c.Click("btnSetTemp2");
    EXPECT_EQ(c.Text("edSetTemp"), "20") << "cooling: down to its lower 20";

    // Each start value sits on the bound that the reported mode should give, so the click must
    // change nothing. Reported 4 stops at the cooling lower 20, where the heating lower 16 would
    // have let 19 through; reported 2 stops at the heating upper 24, where the cooling upper 28
    // would have let 25 through.
    for (const auto &[reported, from, to] : {std::tuple{4, "20", "20"}, std::tuple{2, "24", "24"},
                                             std::tuple{16, "16", "16"}}) {
        TControlStatus s = FullUnit();
        s.RunMode = reported;
        TLivePanel a(s);
        // Choosing this button does not replace the reported mode as the source of the limits.
        a.Choose("rbAir");
        a.Check("ckSetTemp");
        a.Get<TEdit>("edSetTemp")->SetText(from);
        a.Click(reported == 2 ? "btnSetTemp1" : "btnSetTemp2");
        EXPECT_EQ(a.Text("edSetTemp"), to) << "reported " << reported;
    }

    TControlStatus s = FullUnit();
    s.RunMode = 256;
    TLivePanel b(s);
    b.Check("ckTempLimit");
    b.Get<TEdit>("edCUP")->SetText("26");
    b.Get<TEdit>("edHUp")->SetText("25");
    b.Click("btnCUP2");
    EXPECT_EQ(b.Text("edCUP"), "26") << "the new cooling upper 25 is not below the heating upper 25";
    // With the heating upper at 26 the same step passes: afterwards the larger upper is 26, which
    // still covers the set temperature 26.
    b.Get<TEdit>("edHUp")->SetText("26");
    b.Click("btnCUP2");
    EXPECT_EQ(b.Text("edCUP"), "25");
    // The set temperature goes down to 20 first, so that it lies on the edge for the lower limits.
    // Once the heating lower is 20, the cooling lower may rise to 21, because the smaller lower
    // still admits 20.
    b.Get<TEdit>("edSetTemp")->SetText("20");
    b.Get<TEdit>("edHLow")->SetText("21");
    b.Click("btnCLow1");
    EXPECT_EQ(b.Text("edCLow"), "20") << "the heating lower 21 is not below the new cooling lower 21";
    b.Get<TEdit>("edHLow")->SetText("20");
    b.Click("btnCLow1");
    EXPECT_EQ(b.Text("edCLow"), "21");

    // The analog output steps inside 0..100, the preset inside 0..10: onto a bound, never past it.
    const struct {
        const char *Check, *Edit, *Button, *From, *To;
    } steps[] = {
        {"ckAnaOut", "EdAo", "btnAO1", "99", "100"},       {"ckAnaOut", "EdAo", "btnAO1", "99.5", "99.5"},
        {"ckAnaOut", "EdAo", "btnAO2", "1", "0"},          {"ckAnaOut", "EdAo", "btnAO2", "0.5", "0.5"},
        {"ckPreSet", "edPreSet", "btnPreSet1", "9", "10"}, {"ckPreSet", "edPreSet", "btnPreSet1", "9.5", "9.5"},
        {"ckPreSet", "edPreSet", "btnPreSet2", "1", "0"},  {"ckPreSet", "edPreSet", "btnPreSet2", "0.5", "0.5"},
        {"ckPreSet", "edPreSet", "btnPreSet1", "", "1"},
    };
    for (const auto &step : steps) {
        // A new panel for each row keeps one row's text and ticks out of the next.
        TLivePanel p;
        p.Check(step.Check);
        p.Get<TEdit>(step.Edit)->SetText(step.From);
        p.Click(step.Button);
        EXPECT_EQ(p.Text(step.Edit), step.To) << step.Button << " from " << step.From;
    }
}

// Two fan speeds at the higher one light levels 0 and 1.
TEST(OperationPanel, FanPictureLightsTheLevelsOfTheSpeed) {
    TControlStatus s = FullUnit();
    s.FanSteps = 1;
    s.FanSpeed = 2;
    TLivePanel p(s);
    // grab() renders the widget although it is never shown. The fixed pixel positions hold for a
    // scale factor of 1, and qRgb() gives opaque colours, so the comparison includes full alpha.
    const QImage image = p.Get("paintWndVolume")->grab().toImage();
    const QRgb navy = qRgb(0, 0, 128), silver = qRgb(192, 192, 192);
    EXPECT_EQ(image.pixel(40, 29), navy);
    EXPECT_EQ(image.pixel(24, 29), navy);
    EXPECT_EQ(image.pixel(6, 29), silver);
}

TEST(OperationPanel, FanAndAirDirectionRings) {
    // Both start at 0, so one full turn of each ring must end at 0 again.
    TControlStatus s = FullUnit();
    s.FanSpeed = 0;
    s.AirDir = 0;
    TLivePanel p(s);
    p.Check("ckWndVolume");
    std::vector<int> speeds;
    for (int i = 0; i < 3; ++i) {
        p.Click("btnWndVolume1");
        speeds.push_back(p.Panel->FanSpeed());
    }
    EXPECT_EQ(speeds, (std::vector<int>{1, 2, 0}));
    p.Check("ckWndDirect");
    std::vector<int> up, down;
    for (int i = 0; i < 6; ++i) {
        p.Click("btnWndDirect1");
        up.push_back(p.Panel->AirDirection());
    }
    // The air direction ring is 0, 7, 4, 3, 2, 1 and back to 0; 5 and 6 are not part of it. The
    // second button runs through the same ring backwards.
    EXPECT_EQ(up, (std::vector<int>{7, 4, 3, 2, 1, 0}));
    for (int i = 0; i < 6; ++i) {
        p.Click("btnWndDirect2");
        down.push_back(p.Panel->AirDirection());
    }
    EXPECT_EQ(down, (std::vector<int>{1, 2, 3, 4, 7, 0}));

    TControlStatus two = FullUnit();
    // With FanSteps 1 the ring has only the speeds 0 and 2. The reported 1 is not in it, and the
    // first click leads to 0.
    two.FanSteps = 1;
    two.FanSpeed = 1;
    TLivePanel t(two);
    t.Check("ckWndVolume");
    t.Click("btnWndVolume1");
    EXPECT_EQ(t.Panel->FanSpeed(), 0);
    t.Click("btnWndVolume1");
    EXPECT_EQ(t.Panel->FanSpeed(), 2);
    t.Click("btnWndVolume2");
    EXPECT_EQ(t.Panel->FanSpeed(), 0);
    // Speed 0 is a real value and is sent like the others.
    EXPECT_EQ(t.Block(), (std::vector<int32_t>{16, 1, 4101, 0}));
}

TEST(OperationPanel, RemotePermissionsAreSentOnlyWhereOffered) {
    TControlStatus s = FullUnit();
    // With these capabilities only the run/stop permission is offered, and only two of its three
    // buttons. The single tick on cKRK then yields one item carrying the reported value 2.
    s.RemoteCaps = 2;
    s.RemoteOnOff = 2;
    TLivePanel p(s);
    p.Check("cKRK");
    EXPECT_FALSE(p.Enabled("rbRKONOFF1"));
    EXPECT_TRUE(p.Enabled("rbRKONOFF2"));
    EXPECT_TRUE(p.Enabled("rbRKONOFF3"));
    EXPECT_FALSE(p.Enabled("rbRKRUNMODE1"));
    EXPECT_EQ(p.Block(), (std::vector<int32_t>{16, 1, 4113, 2}));
    TLivePanel all;
    all.Check("cKRK");
    // With everything offered, the same tick yields three items: 8 bytes of length and count plus
    // 3 times 8 bytes make 32. The values 1, 1 and 0 are the reported permissions.
    EXPECT_EQ(all.Block(), (std::vector<int32_t>{32, 3, 4113, 1, 4114, 1, 4115, 0}));
}

TEST(OperationPanel, TargetsWithoutExtendedItemsShowOnlyInspection) {
    // The unary plus turns each lambda into a plain function pointer; without it the two have
    // different types and cannot share one initializer list.
    for (auto change : {+[](TControlStatus &s) { s.OnOffCaps = 3; }, +[](TControlStatus &s) { s.Inhibit = 1; }}) {
        TControlStatus s = FullUnit();
        change(s);
        TLivePanel p(s);
        EXPECT_EQ(p.CurrentTab(), "TabSheet6");
        for (const char *t : {"TabSheet1", "TabSheet2", "TabSheet3", "TabSheet4", "TabSheet5", "TabSheet7"})
            EXPECT_FALSE(p.TabShown(t)) << t;
        EXPECT_TRUE(p.Enabled("ckTenken"));
    }
    TControlStatus s = FullUnit();
    // Each of these three values controls one tab of its own, so clearing them must leave the
    // first tab visible and current.
    s.AnalogOutPresent = 0;
    s.PresetAvail = 0;
    s.MultiStateAvail = 0;
    TLivePanel p(s);
    EXPECT_FALSE(p.TabShown("TabSheet3"));
    EXPECT_FALSE(p.TabShown("TabSheet5"));
    EXPECT_FALSE(p.TabShown("TabSheet7"));
    EXPECT_TRUE(p.TabShown("TabSheet1"));
    EXPECT_EQ(p.CurrentTab(), "TabSheet1");
}

TEST(OperationPanel, ValuesOutsideTheirBoundsOrNotNumbersBuildNothing) {
    // The bounds come from FullUnit in cooling: set temperature 20..28, analog output 0..100,
    // preset 0..10. A cooling lower of 27 is below its upper 28 but above the set temperature 26.
    // "25.5" fails because temperatures are whole numbers, and "1e999" because it overflows a
    // double.
    const struct {
        const char *Check, *Edit, *Text, *Tab;
    } cases[] = {
        {"ckSetTemp", "edSetTemp", "29", "TabSheet1"},  {"ckSetTemp", "edSetTemp", "19", "TabSheet1"},
        {"ckSetTemp", "edSetTemp", "abc", "TabSheet1"}, {"ckSetTemp", "edSetTemp", "25.5", "TabSheet1"},
        {"ckTempLimit", "edCUP", "19", "TabSheet1"},    {"ckTempLimit", "edHUp", "15", "TabSheet1"},
        {"ckTempLimit", "edCLow", "27", "TabSheet1"},   {"ckTempLimit", "edCUP", "x", "TabSheet1"},
        {"ckAnaOut", "EdAo", "100.5", "TabSheet3"},     {"ckAnaOut", "EdAo", "-1", "TabSheet3"},
        {"ckAnaOut", "EdAo", "1e999", "TabSheet3"},     {"ckPreSet", "edPreSet", "11", "TabSheet7"},
        {"ckPreSet", "edPreSet", "-0.5", "TabSheet7"},  {"ckPreSet", "edPreSet", "abc", "TabSheet7"},
    };
    for (const auto &c : cases) {
        TLivePanel p;
        p.Check(c.Check);
        p.Get<TEdit>(c.Edit)->SetText(c.Text);
        // Moves to another tab first, so that the check below proves the refusal itself brought
        // the tab with the bad edit to the front.
        p.Get<QTabWidget>("PageControl1")->setCurrentIndex(p.Get<QTabWidget>("PageControl1")->indexOf(p.Get("TabSheet6")));
        EXPECT_FALSE(p.Panel->BuildOperationBlock()) << c.Edit << " " << c.Text;
        EXPECT_EQ(p.CurrentTab(), c.Tab) << c.Edit;
    }
    // The limits themselves at their edges pass.
    TLivePanel p;
    p.Check("ckSetTemp");
    p.Get<TEdit>("edSetTemp")->SetText("28");
    p.Check("ckPreSet");
    p.Get<TEdit>("edPreSet")->SetText("10");
    // 2 words of length and count, 2 for the set temperature (code and integer), 3 for the preset
    // (code and an 8-byte value).
    EXPECT_EQ(p.Block().size(), 2u + 2 + 3);
}

TEST(OperationPanel, MissingOrOversizedStatusIsNeverReadPastItsEnd) {
    // The master returns a null status here; the panel must still load, with nothing to operate.
    TLivePanel none(std::nullopt);
    EXPECT_FALSE(none.Panel->HasChanges());
    EXPECT_FALSE(none.Enabled("ckOnOff"));
    EXPECT_FALSE(none.Enabled("ckTenken"));
    EXPECT_EQ(none.CurrentTab(), "TabSheet6");

    TControlStatus s = FullUnit();
    // The list stops at 16 entries whatever count is reported. State 18 would be index 17, beyond
    // the list, so nothing is selected.
    s.StateCount = 20;
    s.MultiState = 18;
    TLivePanel p(s);
    EXPECT_EQ(p.Get<TComboBox>("cbxStateVal")->count(), 16);
    EXPECT_EQ(p.Get<TComboBox>("cbxStateVal")->ItemIndex(), -1);
}
