// The unit action, schedule entry, point selection and condition dialogs, driven as an operator
// would: loading, the rules between their controls, what OK refuses and what they give back.
#include "building/viewer/operation/ConditionDialog.h"
#include "building/viewer/operation/DialogLaunchers.h"
#include "building/viewer/operation/IdList.h"
#include "building/viewer/operation/OperationDialog.h"
#include "building/viewer/operation/OperationPanel.h"
#include "building/viewer/operation/PointSelectionDialog.h"
#include "building/viewer/operation/ScheduleDialog.h"
#include "building/viewer/operation/UnitInterlockDialog.h"
#include "platform/system/MessageBox.h"
#include "platform/ui/DialogDriver.h"
#include "platform/ui/Snapshot.h"
#include "schedule/scheduler/forms/InputClock.h"
#include "shared/services/widgets/SpinHexEdit.h"

#include "PanelTestSupport.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QTabWidget>
#include <QTextCursor>
#include <QTreeWidget>

#include <cstdlib>

#include <gtest/gtest.h>

namespace {

// Set-up and final check shared by the dialog tests. Declare it before any dialog: locals are
// destroyed in reverse order, so its destructor runs after the dialogs are gone and sees the
// driver failures of the whole test.
struct TDriven {
    TDriven() {
        // Qt widgets can't be built without an application object, so this comes before a test
        // constructs its first dialog.
        TApplication::Ensure();
        // The driver's state is static and outlives a test. Without this, expectations or failures
        // left by an earlier test would count against the current one.
        TDialogDriver::Clear();
    }
    // EXPECT rather than ASSERT, because a fatal assertion returns from the function and
    // GoogleTest doesn't allow that in a destructor.
    ~TDriven() { EXPECT_TRUE(TDialogDriver::Failures().empty()); }
};


} // namespace

// Load and save without showing the dialog. The output is normalised, not echoed: OFF; comes back
// as OFF_S;, a lone HEAT:-5 gains COOL:0; because the two shifts are written as a pair, and
// unknown or empty fields such as BOGUS;; are dropped while the OUT:0; after them is still read.
TEST(UnitInterlockDialog, TextsLoadAndAreWrittenInTheirOrder) {
    TDriven driven;
    const struct {
        const char *In, *Out;
    } cases[] = {
        {"OFF_L_WS;", "OFF_L_WS;"},
        {"OFF;", "OFF_S;"},
        {"OFF_S_WS;OUT:40;", "OFF_S_WS;OUT:40;"},
        {"RKK_ON;HEAT:-2;COOL:3;", "COOL:3;HEAT:-2;RKK_ON;"},
        {"HEAT:-5", "COOL:0;HEAT:-5;"},
        {"THERMOOFF;COOL:3;", "THERMOOFF;"},
        {"OUT:70;", "OUT:70;"},
        {"BOGUS;;OUT:0;", "OUT:0;"},
        {"OFF_L;COOL:3;", "OFF_L;"}, // stopping excludes the temperature actions
    };
    for (const auto &c : cases) {
        // A fresh dialog for each row, so boxes ticked by one text can't leak into the next.
        TUnitInterlockDialog d;
        d.LoadFromText(c.In);
        EXPECT_EQ(d.SaveToText(), c.Out) << c.In;
    }
}

// Execute blocks until the dialog closes, so the callback that plays the operator has to be queued
// with Expect before each Execute call. The string result is shared by all the steps, which lets
// the first one show that cancelling leaves it alone.
TEST(UnitInterlockDialog, EmptyTextStopBoxesSteppersAndOk) {
    TDriven driven;
    std::string result = "kept";
    TDialogDriver::Expect<TUnitInterlockDialog>([](TUnitInterlockDialog &d) {
        EXPECT_FALSE(d.Find<QWidget>("btnOK")->isEnabled());
        EXPECT_FALSE(d.Find<TCheckBox>("ckTemp")->Checked());
        // OK is disabled while no action is ticked. Pressing it must have no effect, so the modal
        // result stays mrNone and Button2 is needed to close the dialog.
        d.Press("btnOK");
        EXPECT_EQ(d.ModalResult(), mrNone);
        d.Press("Button2");
    });
    TUnitInterlockDialog empty;
    EXPECT_FALSE(empty.Execute("デマンド設定ダイアログ", "", true, result));
    // A cancelled dialog returns false and doesn't write to result, so the caller's earlier text
    // survives.
    EXPECT_EQ(result, "kept");

    // OFF_L_WS with the no-return option hidden: the four stop boxes, temperature disabled.
    TDialogDriver::Expect<TUnitInterlockDialog>([](TUnitInterlockDialog &d) {
        for (const char *c : {"ckDemOff", "ckDemOff2", "CheckDemSL", "CheckDemWS"})
            EXPECT_TRUE(d.Find<TCheckBox>(c)->Checked()) << c;
        // CheckDemSL is hidden but was found checked just above. Its state must be kept while out
        // of sight, otherwise OK would return a different stop action from the OFF_L_WS; that was
        // loaded.
        EXPECT_TRUE(d.Find<QWidget>("CheckDemSL")->isHidden());
        EXPECT_FALSE(d.Find<QWidget>("ckTemp")->isEnabled());
        d.Press("btnOK");
    });
    TUnitInterlockDialog stop;
    EXPECT_TRUE(stop.Execute("省エネ設定ダイアログ", "OFF_L_WS;", false, result));
    EXPECT_EQ(result, "OFF_L_WS;");

    TDialogDriver::Expect<TUnitInterlockDialog>([](TUnitInterlockDialog &d) {
        d.Find<TCheckBox>("ckTemp")->SetChecked(true);
        EXPECT_TRUE(d.Find<QWidget>("btnOK")->isEnabled());
        // Cooling shifts run from 0 to 16 and heating shifts from -16 to 0, and the steppers treat
        // each range as a ring. Up from 16 gives 0 and down from 0 gives 16; for heating, up from
        // 0 gives -16, so two more upward steps from 0 end at -15.
        d.Find<TEdit>("edCShift")->SetText("16");
        d.Press("btnCShift1");
        EXPECT_EQ(d.Find<TEdit>("edCShift")->Text(), "0");
        d.Press("btnCShift2");
        EXPECT_EQ(d.Find<TEdit>("edCShift")->Text(), "16");
        d.Press("btnHShift1");
        EXPECT_EQ(d.Find<TEdit>("edHShift")->Text(), "-16");
        d.Press("btnHShift2");
        EXPECT_EQ(d.Find<TEdit>("edHShift")->Text(), "0");
        d.Press("btnHShift1");
        d.Press("btnHShift1");
        EXPECT_EQ(d.Find<TEdit>("edHShift")->Text(), "-15");
        d.Find<TCheckBox>("ckPower")->SetChecked(true);
        // The capacity moves through the fixed values 0, 40, 70 and 100, not by a constant amount.
        // The first upward press gives 0, the wrap from 100, and btnPower2 then goes back from 100
        // to 70.
        std::vector<std::string> ring;
        for (int i = 0; i < 4; ++i) {
            d.Press("btnPower1");
            ring.push_back(d.Find<TEdit>("edPower")->Text());
        }
        EXPECT_EQ(ring, (std::vector<std::string>{"0", "40", "70", "100"}));
        d.Press("btnPower2");
        EXPECT_EQ(d.Find<TEdit>("edPower")->Text(), "70");
        // The steppers wrap only past the ends of their ranges.
        const struct {
            const char *Edit, *Button, *From, *To;
        } steps[] = {{"edCShift", "btnCShift1", "15", "16"},
                     {"edCShift", "btnCShift2", "1", "0"},
                     {"edHShift", "btnHShift2", "-15", "-16"},
                     {"edHShift", "btnHShift1", "-1", "0"}};
        // Each row starts one step inside an end of the range. The step must land on the end
        // itself, for example 15 to 16, which a wrap made one step too early would miss.
        for (const auto &step : steps) {
            d.Find<TEdit>(step.Edit)->SetText(step.From);
            d.Press(step.Button);
            EXPECT_EQ(d.Find<TEdit>(step.Edit)->Text(), step.To) << step.Button << " from " << step.From;
        }
        // The last stepper row left heating at 0. A valid heating value is set here so that the
        // refusals below can only come from the cooling field.
        d.Find<TEdit>("edHShift")->SetText("-15");
        // A shift out of range or no number keeps the dialog open.
        for (const char *bad : {"17", "-1", "abc", "1e999"}) {
            // 17 and -1 lie just outside 0 to 16, abc is not a number, and 1e999 has the form of a
            // number but exceeds the range of a double.
            d.Find<TEdit>("edCShift")->SetText(bad);
            d.Press("btnOK");
            EXPECT_EQ(d.ModalResult(), mrNone) << bad;
        }
        // Cooling is made valid again before heating is tried, so 1 and -17, the neighbours of the
        // range -16 to 0, are what OK refuses.
        d.Find<TEdit>("edCShift")->SetText("0");
        for (const char *bad : {"1", "-17"}) {
            d.Find<TEdit>("edHShift")->SetText(bad);
            d.Press("btnOK");
            EXPECT_EQ(d.ModalResult(), mrNone) << bad;
        }
        d.Find<TEdit>("edHShift")->SetText("-15");
        d.Press("btnOK");
    });
    TUnitInterlockDialog temp;
    EXPECT_TRUE(temp.Execute("t", "", true, result));
    // OUT:70; comes from the btnPower2 press much earlier in the callback: ckPower stayed checked,
    // and the refused OK presses in between changed nothing.
    EXPECT_EQ(result, "COOL:0;HEAT:-15;OUT:70;");

    // The far ends of both shift ranges are accepted.
    TDialogDriver::Expect<TUnitInterlockDialog>([](TUnitInterlockDialog &d) {
        d.Find<TEdit>("edCShift")->SetText("16");
        d.Find<TEdit>("edHShift")->SetText("-16");
        d.Press("btnOK");
    });
    TUnitInterlockDialog ends;
    EXPECT_TRUE(ends.Execute("t", "COOL:1;", true, result));
    EXPECT_EQ(result, "COOL:16;HEAT:-16;");
}

// Forcing the thermostat off sets the shifts aside: their controls are disabled and, whatever
// they hold, OK takes the action; a capacity of 0 is one of the four capacities.
TEST(UnitInterlockDialog, ThermostatOffSetsTheShiftsAsideAndZeroIsACapacity) {
    TDriven driven;
    std::string result;
    TDialogDriver::Expect<TUnitInterlockDialog>([](TUnitInterlockDialog &d) {
        EXPECT_TRUE(d.Find<QWidget>("ckThermoOff")->isEnabled());
        for (const char *shift : {"edCShift", "btnCShift1", "edHShift", "btnHShift2", "ckRKKNotBan", "lbCShift"})
            EXPECT_FALSE(d.Find<QWidget>(shift)->isEnabled()) << shift;
        // SetText works on a disabled edit, so this plants a cooling value far outside 0 to 16. OK
        // must still close the dialog, which shows that the shifts are not validated while the
        // thermostat is forced off.
        d.Find<TEdit>("edCShift")->SetText("99");
        d.Find<TCheckBox>("ckPower")->SetChecked(true);
        // Three downward steps lead from the initial 100 through 70 and 40 to 0.
        d.Press("btnPower2");
        d.Press("btnPower2");
        d.Press("btnPower2");
        EXPECT_EQ(d.Find<TEdit>("edPower")->Text(), "0");
        d.Press("btnOK");
        EXPECT_EQ(d.ModalResult(), mrOk);
    });
    TUnitInterlockDialog thermo;
    EXPECT_TRUE(thermo.Execute("t", "THERMOOFF;", true, result));
    // The 99 is gone from the text because the shifts are not written with THERMOOFF, while OUT:0;
    // is written: a capacity of zero is a real value, not the absence of one.
    EXPECT_EQ(result, "THERMOOFF;OUT:0;");

    // Taking the thermostat back gives the shifts their controls again.
    TDialogDriver::Expect<TUnitInterlockDialog>([](TUnitInterlockDialog &d) {
        d.Find<TCheckBox>("ckThermoOff")->SetChecked(false);
        for (const char *shift : {"edCShift", "btnCShift1", "edHShift", "btnHShift2", "ckRKKNotBan"})
            EXPECT_TRUE(d.Find<QWidget>(shift)->isEnabled()) << shift;
        d.Press("btnOK");
    });
    TUnitInterlockDialog shifts;
    // The COOL:4 after THERMOOFF is loaded into its edit although the shifts are disabled. Once
    // the box is unticked it reappears in the result, with HEAT:0 as the other half of the pair.
    EXPECT_TRUE(shifts.Execute("t", "THERMOOFF;COOL:4;", true, result));
    EXPECT_EQ(result, "COOL:4;HEAT:0;");
}

// Times are minutes since midnight, passed in and out through the same variable. Execute returns 1
// after btnOK, 2 after Button2 and 6 after btnDelete, and an empty setting marks a new entry.
TEST(ScheduleDialog, NewEntriesTimesAndTheOkRule) {
    TDriven driven;
    // CalendarMode is a global that decides between spin edits and lists, so each schedule test
    // that opens the dialog sets it explicitly instead of relying on the test order.
    CalendarMode = false;
    int time = 61;
    std::string setting;
    TDialogDriver::Expect<TFormTime>([](TFormTime &d) {
        // 61 minutes is 1:01, hence 1 in both spins.
        EXPECT_EQ(d.Find<TSpinHexEdit>("SpinEdit1")->Text(), "1");
        EXPECT_EQ(d.Find<TSpinHexEdit>("SpinEdit2")->Text(), "1");
        EXPECT_FALSE(d.Find<QWidget>("btnDelete")->isEnabled());
        EXPECT_FALSE(d.Find<QWidget>("btnOK")->isEnabled());
        d.Find<TSpinHexEdit>("SpinEdit1")->SetText("7");
        // Typing in a spin moves the clock at once: hour 7 with the minute still at 1 gives 421,
        // the value returned after OK.
        EXPECT_EQ(d.Find<TInputClock>("InputClock1")->Time(), 7 * 60 + 1);
        EXPECT_FALSE(d.Find<QWidget>("btnOK")->isEnabled()) << "a new entry needs a setting";
        d.Panel()->Find<TCheckBox>("ckOnOff")->SetChecked(true);
        d.Panel()->Find<TRadioButton>("RadioButton1")->SetChecked(true);
        EXPECT_TRUE(d.Find<QWidget>("btnOK")->isEnabled());
        d.Press("btnOK");
    });
    TFormTime entry;
    EXPECT_EQ(entry.Execute("c", time, setting, nullptr, "", ""), 1);
    EXPECT_EQ(time, 421);
    EXPECT_EQ(setting, "ON;");

    // An existing entry changed back to how it came is not confirmable; the clock stops at 23:59.
    time = 1439;
    setting = "ON;";
    TDialogDriver::Expect<TFormTime>([](TFormTime &d) {
        EXPECT_EQ(d.Find<TSpinHexEdit>("SpinEdit1")->Text(), "23");
        EXPECT_EQ(d.Find<TSpinHexEdit>("SpinEdit2")->Text(), "59");
        EXPECT_TRUE(d.Find<QWidget>("btnDelete")->isEnabled());
        EXPECT_FALSE(d.Find<QWidget>("btnOK")->isEnabled());
        // OK depends on comparing the present values with those loaded, not on whether something
        // was touched. Going to 58 enables it and returning to 59 disables it again.
        d.Find<TSpinHexEdit>("SpinEdit2")->SetText("58");
        EXPECT_TRUE(d.Find<QWidget>("btnOK")->isEnabled());
        d.Find<TSpinHexEdit>("SpinEdit2")->SetText("59");
        EXPECT_FALSE(d.Find<QWidget>("btnOK")->isEnabled());
        auto *clock = d.Find<TInputClock>("InputClock1");
        // 1440 would be 24:00. After TimeChange the clock holds 1439, the last minute of the day.
        clock->SetTime(1440);
        clock->TimeChange();
        EXPECT_EQ(clock->Time(), 1439);
        d.Panel()->Find<TCheckBox>("ckOnOff")->SetChecked(false);
        EXPECT_FALSE(d.Find<QWidget>("btnOK")->isEnabled()) << "no setting left";
        d.Panel()->Find<TCheckBox>("ckOnOff")->SetChecked(true);
        // The second radio button makes the setting differ from the loaded ON;, which enables OK.
        // The presses below therefore reach the check of the hour text, as the two recorded
        // messages confirm.
        d.Panel()->Find<TRadioButton>("RadioButton2")->SetChecked(true);
        // Hour text outside the range or no number: the clock clamps, OK refuses.
        ClearRecordedMessages();
        for (const char *bad : {"24", "ab"}) {
            d.Find<TSpinHexEdit>("SpinEdit1")->SetText(bad);
            // 24 is clamped to hour 23 and text that is no number reads as hour 0. The division by
            // 60 drops the minutes, which are still 59.
            EXPECT_EQ(d.Find<TInputClock>("InputClock1")->Time() / 60, std::string(bad) == "24" ? 23 : 0);
            d.Press("btnOK");
            EXPECT_EQ(d.ModalResult(), mrNone) << bad;
        }
        // Deleting doesn't depend on a valid time: the hour field still holds ab here. Neither the
        // time nor the changed setting is handed back, so the caller keeps 1439 and ON;.
        d.Press("btnDelete");
    });
    TFormTime existing;
    EXPECT_EQ(existing.Execute("c", time, setting, nullptr, "入", "切"), 6);
    EXPECT_EQ(time, 1439);
    EXPECT_EQ(setting, "ON;");
    const std::vector<TRecordedMessage> messages = RecordedMessages();
    // Fatal on purpose, since the next lines index the first two messages.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].Text, "時刻の設定が無効です");
    EXPECT_EQ(messages[1].Flags & MB_ICONERROR, unsigned(MB_ICONERROR));

    // The largest hour and minute a spin holds are accepted.
    time = 60;
    setting = "ON;";
    TDialogDriver::Expect<TFormTime>([](TFormTime &d) {
        d.Find<TSpinHexEdit>("SpinEdit1")->SetText("23");
        d.Find<TSpinHexEdit>("SpinEdit2")->SetText("59");
        d.Press("btnOK");
        // Were OK to refuse these values, the dialog would stay open and Execute would not return.
        // Closing it with Button2 turns that case into a failed expectation on the result instead
        // of a hang.
        if (d.ModalResult() == mrNone)
            d.Press("Button2");
    });
    TFormTime largest;
    EXPECT_EQ(largest.Execute("c", time, setting, nullptr, "", ""), 1);
    EXPECT_EQ(time, 1439);

    // An entry handed in at 24:00 opens at 23:59.
    time = 1440;
    TDialogDriver::Expect<TFormTime>([](TFormTime &d) {
        EXPECT_EQ(d.Find<TInputClock>("InputClock1")->Time(), 1439);
        d.Press("Button2");
    });
    TFormTime late;
    EXPECT_EQ(late.Execute("c", time, setting, nullptr, "", ""), 2);
}

// With CalendarMode set, the hour and minute are picked from two lists and the spin edits are
// hidden. The lists drive the same clock, so 7 and 30 give 450.
TEST(ScheduleDialog, CalendarModeShowsListsThatMoveTheClock) {
    TDriven driven;
    CalendarMode = true;
    int time = 0;
    std::string setting = "OFF;";
    TDialogDriver::Expect<TFormTime>([](TFormTime &d) {
        auto *hours = d.Find<QComboBox>("cbxHour");
        auto *minutes = d.Find<QComboBox>("cbxMinute");
        ASSERT_TRUE(hours && minutes);
        EXPECT_EQ(hours->count(), 24);
        // The entries are plain numbers without a leading zero, so the row index equals the value
        // it stands for.
        EXPECT_EQ(hours->itemText(0).toStdString(), "0");
        EXPECT_EQ(minutes->count(), 60);
        EXPECT_EQ(minutes->itemText(59).toStdString(), "59");
        EXPECT_TRUE(d.Find<QWidget>("SpinEdit1")->isHidden());
        minutes->setCurrentIndex(30);
        hours->setCurrentIndex(7);
        EXPECT_EQ(d.Find<TInputClock>("InputClock1")->Time(), 7 * 60 + 30);
        d.Press("btnOK");
    });
    TFormTime entry;
    EXPECT_EQ(entry.Execute("c", time, setting, nullptr, "", ""), 1);
    EXPECT_EQ(time, 450);
    // Put back because the flag is global and would change the schedule dialog for tests that run
    // later in the same process.
    CalendarMode = false;
}

namespace {

// A small plant for the selection tests: six points of kinds 0, 4, 6 and 7 and one control group.
// The IDs A01, A02, AC01, AI01 and AO01 share their first letter so that masks have something to
// tell apart.
struct TPlant {
    TStatusMaster Master;
    TPlant() {
        auto add = [&](const char *id, const char *name, int kind) {
            auto p = std::make_unique<TPointInfo1>();
            p->PointId = id;
            p->Name = name;
            p->ShortName = id;
            p->Kind = uint8_t(kind);
            p->Place = "1F";
            Master.Points.push_back(std::move(p));
        };
        add("A01", "空調1", 0);
        add("A02", "空調2", 0);
        add("AC01", "空調3", 0);
        add("AI01", "温度", 6);
        add("AO01", "弁開度", 7);
        add("DI01", "警報", 4);
        auto g = std::make_unique<TCGroup1>();
        g->GroupId = "C_0001";
        g->Name = "1F空調";
        g->Members = {"A01", "A02"};
        Master.ControlGroups.push_back(std::move(g));
        Master.SortGroupsById();
    }
};

// IDs of the visible rows, in list order. Filters hide rows rather than remove them, so
// topLevelItemCount alone would also count what the operator can't see.
std::vector<std::string> Shown(QTreeWidget *list) {
    std::vector<std::string> ids;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (!list->topLevelItem(i)->isHidden())
            ids.push_back(list->topLevelItem(i)->text(0).toStdString());
    return ids;
}

} // namespace

// A comma with a following space is one separator, and a space alone separates too. Quotes keep a
// space inside an entry, and a leading or trailing comma produces an empty entry, so "A01," has
// two entries while an empty text has none.
TEST(PointSelection, IdListsAreSplitLikeCommaText) {
    const struct {
        const char *Text;
        std::vector<std::string> Entries;
    } cases[] = {{"", {}},
                 {"A01, A02", {"A01", "A02"}},
                 {"A01 A02", {"A01", "A02"}},
                 {"A01,", {"A01", ""}},
                 {"\"A 1\",B", {"A 1", "B"}},
                 {",A", {"", "A"}}};
    for (const auto &c : cases)
        EXPECT_EQ(SplitIdList(c.Text), c.Entries) << c.Text;
}

// The list handed in is "A01, a02,": one ID in the wrong case and a trailing comma that adds an
// empty entry. Six points and one group make seven candidates, and the two chosen IDs leave five.
TEST(PointSelection, ChoosingFilteringAndUnknownIds) {
    TDriven driven;
    TPlant plant;
    std::string out = "kept";
    TDialogDriver::Expect<TPointSelDialog>([](TPointSelDialog &d) {
        auto *chosen = d.Find<QTreeWidget>("EasyListview1");
        auto *candidates = d.Find<QTreeWidget>("ELKouho");
        EXPECT_EQ(Shown(chosen), (std::vector<std::string>{"", "A01", "a02"}));
        EXPECT_EQ(Shown(candidates), (std::vector<std::string>{"AC01", "AI01", "AO01", "C_0001", "DI01"}))
            << "chosen IDs never show, whatever their case";
        d.Find<TComboBox>("cbxTypeFilter")->SetText("制御グループ");
        EXPECT_EQ(Shown(candidates), (std::vector<std::string>{"C_0001"}));
        d.Find<TComboBox>("cbxTypeFilter")->SetText("室内機");
        EXPECT_EQ(Shown(candidates), (std::vector<std::string>{"AC01"}));
        d.Find<TComboBox>("cbxTypeFilter")->SetItemIndex(0);
        // The mask text has to be set before the box is ticked, because an edit unticks it again.
        // Matching ignores case: a[io]* finds AI01 and AO01 but not AC01.
        d.Find<TEdit>("edtPointMask")->SetText("a[io]*");
        d.Find<TCheckBox>("chkPointMask")->SetChecked(true);
        EXPECT_EQ(Shown(candidates), (std::vector<std::string>{"AI01", "AO01"}));
        d.Find<TEdit>("edtPointMask")->SetText("x*");
        EXPECT_FALSE(d.Find<TCheckBox>("chkPointMask")->Checked()) << "editing the mask unchecks it";
        // No ID matches x*, yet all five candidates show, because the unticked box means the mask
        // is no longer applied.
        EXPECT_EQ(Shown(candidates).size(), 5u);
        // The trailing comma's empty entry blocks OK and is shown selected.
        d.Press("Button4");
        EXPECT_EQ(d.ModalResult(), mrNone);
        ASSERT_EQ(chosen->selectedItems().size(), 1);
        EXPECT_EQ(chosen->selectedItems()[0]->text(0).toStdString(), "");
        // The refused OK left only the empty entry selected, so the remove button takes out
        // exactly that one and the two real IDs stay.
        d.Press("Button2");
        EXPECT_EQ(Shown(chosen).size(), 2u);
        // Adding a candidate hides it; removing a chosen point shows it again.
        for (int i = 0; i < candidates->topLevelItemCount(); ++i)
            candidates->topLevelItem(i)->setSelected(candidates->topLevelItem(i)->text(0) == "AI01");
        d.Press("Button1");
        EXPECT_EQ(Shown(candidates), (std::vector<std::string>{"AC01", "AO01", "C_0001", "DI01"}));
        // Removal acts on whatever is selected, so older selections are cleared to make sure that
        // only A01 goes.
        chosen->clearSelection();
        for (int i = 0; i < chosen->topLevelItemCount(); ++i)
            chosen->topLevelItem(i)->setSelected(chosen->topLevelItem(i)->text(0) == "A01");
        d.Press("Button2");
        EXPECT_EQ(Shown(candidates).front(), "A01");
        d.Press("Button4");
    });
    EXPECT_EQ(ShowPointSelDialog(plant.Master, nullptr, true, "", "A01, a02,", out), -1);
    // IDs are joined by a comma without a space. a02 keeps the spelling it was handed in with,
    // although it was matched to A02 without regard to case.
    EXPECT_EQ(out, "AI01,a02");

    TDialogDriver::Expect<TPointSelDialog>([](TPointSelDialog &d) {
        EXPECT_EQ(d.Caption(), "対象管理点設定ダイアログ");
        // An empty caption falls back to the default title, and with nothing chosen all seven
        // candidates are offered.
        EXPECT_EQ(Shown(d.Find<QTreeWidget>("ELKouho")).size(), 7u);
        d.Press("Button4");
    });
    EXPECT_EQ(ShowPointSelDialog(plant.Master, nullptr, false, "", "", out), -1);
    // Confirming an empty choice is allowed and overwrites the output with an empty text.
    // Cancelling with Button3, checked next, returns 0 and leaves the output as it was.
    EXPECT_EQ(out, "");
    TDialogDriver::Expect<TPointSelDialog>([](TPointSelDialog &d) { d.Press("Button3"); });
    out = "kept";
    EXPECT_EQ(ShowPointSelDialog(plant.Master, nullptr, false, "t", "A01", out), 0);
    EXPECT_EQ(out, "kept");
}

// The chosen class decides both which points are listed and what a double-click inserts. The
// expected memo text at the end records every insertion in order, each followed by a space and
// placed after the text already there.
TEST(ConditionDialog, ClassesFunctionsOperatorsAndTheMemo) {
    TDriven driven;
    TPlant plant;
    std::string out;
    TDialogDriver::Expect<TInterlockSelDialog>([](TInterlockSelDialog &d) {
        auto *classes = d.Find<QTreeWidget>("elClassListView");
        auto *points = d.Find<QTreeWidget>("elPointListView");
        EXPECT_EQ(classes->topLevelItemCount(), 11);
        EXPECT_EQ(Shown(points), (std::vector<std::string>{"A01", "A02", "AC01", "DI01"})) << "class 01";
        auto select = [&](const char *no) {
            for (int i = 0; i < classes->topLevelItemCount(); ++i)
                if (classes->topLevelItem(i)->text(0) == no)
                    classes->setCurrentItem(classes->topLevelItem(i));
        };
        select("05");
        // Finds a point row by ID, or gives null when there is none. The cast is needed because a
        // lambda without a declared return type must return the same type from each return
        // statement, and a bare nullptr has its own type.
        auto row = [&](const char *id) {
            for (int i = 0; i < points->topLevelItemCount(); ++i)
                if (points->topLevelItem(i)->text(0) == id)
                    return points->topLevelItem(i);
            return static_cast<QTreeWidgetItem *>(nullptr);
        };
        // Under class 05 the point goes in as a bracketed reference with the class's function,
        // [[AC01:E_UNMATCH]]. The clock words of class 99 go in bare, as WDay does.
        d.PointDoubleClick(row("AC01"));
        select("99");
        EXPECT_EQ(Shown(points), (std::vector<std::string>{"Day", "Hour", "Minute", "Month", "WDay", "Year"}));
        d.PointDoubleClick(row("WDay"));
        // A double-click that hits no row arrives as null and must insert nothing.
        d.PointDoubleClick(nullptr);
        d.Press(">=");
        d.Press("And");
        select("04");
        d.Find<TComboBox>("cbxTypeFilter")->SetText("AI");
        EXPECT_EQ(Shown(points), (std::vector<std::string>{"AI01"}));
        d.Press("btnOK");
    });
    EXPECT_EQ(ShowInterlockSelDialog(plant.Master, nullptr, "条件設定ダイアログ", "x\n", out, false), -1);
    EXPECT_EQ(out, "x\n[[AC01:E_UNMATCH]] WDay >= And ");

    // With the last argument true the dialog offers the single class 02, already selected, lists
    // only the points of kinds 6 and 7, and hides Panel5.
    TDialogDriver::Expect<TInterlockSelDialog>([](TInterlockSelDialog &d) {
        auto *classes = d.Find<QTreeWidget>("elClassListView");
        ASSERT_EQ(classes->topLevelItemCount(), 1);
        EXPECT_EQ(classes->topLevelItem(0)->text(0).toStdString(), "02");
        EXPECT_TRUE(classes->topLevelItem(0)->isSelected());
        EXPECT_EQ(Shown(d.Find<QTreeWidget>("elPointListView")), (std::vector<std::string>{"AI01", "AO01"}));
        EXPECT_TRUE(d.Find<QWidget>("Panel5")->isHidden());
        d.Press("btnClearAll");
        d.Press("btnOK");
    });
    EXPECT_EQ(ShowInterlockSelDialog(plant.Master, nullptr, "t", "old", out, true), -1);
    // Clearing the memo and confirming returns -1 with an empty text, which the caller can tell
    // from a cancel by the return value.
    EXPECT_EQ(out, "");
}

// The thirteen operator buttons in order, an insertion replacing the selection, the ID mask
// (its edit unchecks it), no class chosen: every point and no insertion; Cancel gives nothing.
TEST(ConditionDialog, OperatorsSelectionMaskAndNoClass) {
    TDriven driven;
    TPlant plant;
    std::string out = "kept";
    TDialogDriver::Expect<TInterlockSelDialog>([](TInterlockSelDialog &d) {
        auto *classes = d.Find<QTreeWidget>("elClassListView");
        auto *points = d.Find<QTreeWidget>("elPointListView");
        auto *memo = d.Find<TMemo>("mSelectedList");
        EXPECT_EQ(d.Find<TComboBox>("cbxTypeFilter")->Items().front(), "全種別");
        memo->SetText("");
        // Button1 to Button13 insert their operators in this order, each with a trailing space, so
        // the expected text also fixes which number belongs to which operator.
        for (int n = 1; n <= 13; ++n)
            d.Press("Button" + std::to_string(n));
        EXPECT_EQ(memo->toPlainText().toStdString(), "+ - * / = < > <> >= <= And Or Not ");
        memo->SetText("a < b");
        QTextCursor cursor = memo->textCursor();
        // Positions 2 to 3 select the < in "a < b". The inserted operator replaces it and brings
        // its own trailing space, which together with the space already there gives two before the
        // b.
        cursor.setPosition(2);
        cursor.setPosition(3, QTextCursor::KeepAnchor);
        memo->setTextCursor(cursor);
        d.Press(">=");
        EXPECT_EQ(memo->toPlainText().toStdString(), "a >=  b");

        for (int i = 0; i < classes->topLevelItemCount(); ++i)
            if (classes->topLevelItem(i)->text(0) == "04")
                classes->setCurrentItem(classes->topLevelItem(i));
        // Taken before the mask is applied, as the list to which unticking the mask and dropping
        // the class must both return.
        const std::vector<std::string> all = Shown(points);
        d.Find<TEdit>("edtPointMask")->SetText("A0?");
        d.Find<TCheckBox>("chkPointMask")->click();
        EXPECT_EQ(Shown(points), (std::vector<std::string>{"A01", "A02"}));
        d.Find<TEdit>("edtPointMask")->SetText("A0");
        EXPECT_FALSE(d.Find<TCheckBox>("chkPointMask")->Checked());
        EXPECT_EQ(Shown(points), all);

        classes->clearSelection();
        EXPECT_EQ(Shown(points), all) << "every kind without a class";
        memo->SetText("z");
        // Without a class there is no function to insert, so the double-click leaves the memo at
        // z.
        d.PointDoubleClick(points->topLevelItem(0));
        EXPECT_EQ(memo->toPlainText().toStdString(), "z");
        d.Press("btnCancel");
    });
    EXPECT_EQ(ShowInterlockSelDialog(plant.Master, nullptr, "t", "old", out, false), 0);
    EXPECT_EQ(out, "kept");
}

// Works on the status data alone, so no dialog driver is needed. The unknown ID NONE does not
// spoil the names shared by A01 and A02, while a state set of -1 or an empty target list leaves no
// names.
TEST(OperationDialogLauncher, SharedStateNamesAndCaptionsOfTheTargets) {
    TPlant plant;
    plant.Master.Status = FullUnit();
    TOperationChoices c = OperationChoices(plant.Master, "A01,A02,NONE");
    EXPECT_EQ(c.StateNames, (std::vector<std::string>{"停止", "低速", "高速"}));
    EXPECT_EQ(c.RunCaption, "運転");
    TControlStatus none = FullUnit();
    none.StateSetId = -1;
    plant.Master.Status = none;
    EXPECT_TRUE(OperationChoices(plant.Master, "A01").StateNames.empty());
    EXPECT_TRUE(OperationChoices(plant.Master, "").StateNames.empty());
}

// The targets' own run and stop words replace the server's only when both agree over every target.
TEST(OperationDialogLauncher, TheTargetsWordsReplaceTheDefaultsOnlyWhenBothAgree) {
    TPlant plant;
    struct TCase {
        std::pair<std::string, std::string> First, Second;
        std::string Run, Stop;
    };
    // The second row differs only in the stop word and the third only in the run word, yet both
    // defaults return each time: the pair is replaced as a whole or not at all. The last row shows
    // that an empty word counts as no agreement even when both targets share it.
    const TCase cases[] = {{{"入", "切"}, {"入", "切"}, "入", "切"},
                           {{"入", "切"}, {"入", "止"}, "運転", "停止"},
                           {{"入", "切"}, {"開", "切"}, "運転", "停止"},
                           {{"入", ""}, {"入", ""}, "運転", "停止"}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Second.first + "/" + c.Second.second);
        plant.Master.PointCaptions = {{"A01", c.First}, {"A02", c.Second}};
        TOperationChoices choices = OperationChoices(plant.Master, "A01,A02");
        EXPECT_EQ(choices.RunCaption, c.Run);
        EXPECT_EQ(choices.StopCaption, c.Stop);
    }
}

// The schedule dialog's offer for the control groups of an entry: the names of one state set
// shared by all groups with a state value; none once a group has no status, no set or another
// set; the groups' common words, the server's when they differ or one is empty.
TEST(ScheduleDialogChoices, SharedStateSetAndWordsOfTheGroups) {
    TPlant plant;
    for (const char *id : {"C_0002", "C_0003", "C_0004"}) {
        auto g = std::make_unique<TCGroup1>();
        g->GroupId = id;
        g->Members = {"A01"};
        plant.Master.ControlGroups.push_back(std::move(g));
    }
    plant.Master.SortGroupsById();
    // Four variants of one full status. noState carries a foreign set number, 9, together with
    // MultiStateAvail 0, to show that the set is not looked at when the group has no state value.
    TControlStatus threeSpeeds = FullUnit(), otherSet = FullUnit(), noSet = FullUnit(), noState = FullUnit();
    otherSet.StateSetId = 4;
    noSet.StateSetId = -1;
    noState.MultiStateAvail = 0;
    noState.StateSetId = 9;
    const std::vector<std::string> speeds{"停止", "低速", "高速"}, none;
    const struct {
        const char *Groups;
        // Entry i belongs to group C_000(i+1). An empty {} is an empty optional, the same as
        // nullopt, so it stands for a group without a status.
        std::vector<std::optional<TControlStatus>> Statuses; // of C_0001 .. C_0004
        std::vector<std::string> Names;
    } cases[] = {
        {"C_0001;C_0002", {threeSpeeds, threeSpeeds, {}, {}}, speeds},
        {"C_0001;C_0002", {threeSpeeds, otherSet, {}, {}}, none},
        {"C_0001;C_0002", {noState, threeSpeeds, {}, {}}, speeds}, // a group without a state value is passed
        {"C_0001;C_0002", {threeSpeeds, noSet, {}, {}}, none},
        {"C_0001", {noSet, {}, {}, {}}, none},
        {"C_0001;C_0003", {threeSpeeds, {}, std::nullopt, {}}, none},            // no status at all drops the names
        {"C_0001;GONE;A01;;C_0004", {threeSpeeds, {}, {}, threeSpeeds}, speeds}, // only groups count
        {"", {threeSpeeds, {}, {}, {}}, none},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Groups);
        // The points keep a full status with a usable state set in every row, so names appearing
        // where none are expected would reveal that points were consulted instead of groups.
        plant.Master.Status = FullUnit();
        plant.Master.GroupStatus.clear();
        for (size_t i = 0; i < c.Statuses.size(); ++i)
            plant.Master.GroupStatus["C_000" + std::to_string(i + 1)] = c.Statuses[i];
        EXPECT_EQ(ScheduleChoices(plant.Master, c.Groups).StateNames, c.Names);
    }

    const struct {
        std::pair<std::string, std::string> First, Second;
        std::string Run, Stop;
    } words[] = {{{"開", "閉"}, {"開", "閉"}, "開", "閉"},
                 {{"開", "閉"}, {"開", "止"}, "運転", "停止"},
                 {{"開", "閉"}, {"入", "閉"}, "運転", "停止"},
                 {{"", "閉"}, {"", "閉"}, "運転", "停止"}};
    for (const auto &w : words) {
        SCOPED_TRACE(w.Second.first + "/" + w.Second.second);
        // Assigning the whole map drops the words of the row before, so each row sees only its own
        // pair.
        plant.Master.GroupCaptions = {{"C_0001", w.First}, {"C_0002", w.Second}};
        TOperationChoices choices = ScheduleChoices(plant.Master, "C_0001;C_0002");
        EXPECT_EQ(choices.RunCaption + "/" + choices.StopCaption, w.Run + "/" + w.Stop);
    }
    // A single group with both words set is enough to replace the defaults.
    plant.Master.GroupCaptions = {{"C_0002", {"入", "切"}}};
    EXPECT_EQ(ScheduleChoices(plant.Master, "C_0002").RunCaption, "入");
}

// Each dialog as an operator sees it, written as a picture when KV_DIALOG_SNAPSHOTS names a folder.
TEST(OperationDialogs, EachRendersWithItsControls) {
    TDriven driven;
    TPlant plant;
    plant.Master.Status = FullUnit();
    const char *folder = std::getenv("KV_DIALOG_SNAPSHOTS");
    // Shows a widget, optionally turns its tab control to one page, and hides it again. Events are
    // processed before measuring and drawing so that the pending layout and paint work is done;
    // the width check runs even when no picture is wanted.
    auto snap = [&](QWidget &w, const std::string &name, QWidget *page = nullptr) {
        w.show();
        if (page)
            if (auto *tabs = w.findChild<QTabWidget *>("PageControl1"))
                tabs->setCurrentWidget(page);
        QCoreApplication::processEvents();
        EXPECT_GT(w.width(), 200) << name;
        // getenv gives null when the variable is unset, and then no picture is written.
        if (folder)
            TryRenderWidgetToPng(&w, std::string(folder) + "/" + name + ".png");
        w.hide();
    };
    TFormConfigSub live;
    TPointInfo1 point;
    live.LoadFromStatus({&point, nullptr, nullptr}, plant.Master);
    // Ticked so that the pictures of the pages show these sections switched on.
    live.Find<TCheckBox>("ckRUNMODE")->SetChecked(true);
    live.Find<TCheckBox>("ckWndVolume")->SetChecked(true);
    live.Find<TCheckBox>("ckWndDirect")->SetChecked(true);
    for (const char *tab : {"TabSheet1", "TabSheet2", "TabSheet3", "TabSheet4", "TabSheet5", "TabSheet7", "TabSheet6"})
        snap(live, std::string("ba-panel-") + tab, live.Find<QWidget>(tab));
    TDialogOpe ope;
    ope.Panel()->LoadFromText("ON;COOL;TEMP:26;FS:HIGH;AD:7;TL:28:20:24:16;", nullptr);
    ope.SetCaption("運転設定");
    snap(ope, "ba-operation-dialog");
    TUnitInterlockDialog unit;
    unit.SetCaption("デマンド設定ダイアログ");
    unit.LoadFromText("COOL:3;HEAT:-2;RKK_ON;OUT:70;");
    snap(unit, "ba-unit-action");
    TFormTime time;
    time.Panel()->LoadFromText("OFF;", nullptr);
    snap(time, "ba-schedule-entry");
    TPointSelDialog sel;
    std::string out;
    // This dialog fills its lists in Execute, so its picture is taken from the callback while it
    // is open. The expectation must therefore be queued before Execute below.
    TDialogDriver::Expect<TPointSelDialog>([&](TPointSelDialog &d) {
        snap(d, "ba-point-selection");
        d.Press("Button3");
    });
    // GONE is no point or group of the plant, so the picture also shows how a chosen but unknown
    // ID appears.
    sel.Execute(true, "", plant.Master.ControlGroups, plant.Master.Points, out, "A01,GONE");
    TInterlockSelDialog cond;
    TDialogDriver::Expect<TInterlockSelDialog>([&](TInterlockSelDialog &d) {
        snap(d, "ba-condition");
        d.Press("btnCancel");
    });
    cond.Execute("条件設定ダイアログ", "[[A01:ONOFF]] = 1 And Hour >= 8", false, plant.Master.Points, out);
}
