// The operation panel in design mode: reading and writing operation texts, and the operation
// design dialog around it.
#include "building/viewer/operation/OperationDialog.h"
#include "building/viewer/operation/OperationPanel.h"
#include "platform/ui/Application.h"
#include "platform/ui/DialogDriver.h"

#include <QTabWidget>

#include <gtest/gtest.h>

namespace {

// Feeds operation texts, fields of the form NAME:value ended by ";", into a panel without any
// control status and checks what it writes back. LoadFromText sets the widgets and SaveToText
// reads them again, so a round trip covers both directions, and RoundTrip takes a new panel for
// each text so that no earlier value shines through. The dialog tests wrap the same panel: a
// handler is queued with TDialogDriver before Execute, because Execute returns only when the
// dialog has closed, and the driver's failures are checked at the end.
std::string RoundTrip(const std::string &text, const std::vector<std::string> *names = nullptr) {
    TApplication::Ensure();
    TFormConfigSub panel;
    panel.LoadFromText(text, names);
    return panel.SaveToText();
}

} // namespace

TEST(OperationText, WrittenTextsComeBackUnchanged) {
    // The names are needed for SV:3, which picks the third entry of this list.
    const std::vector<std::string> names{"停止", "低速", "高速"};
    // An unchanged result requires each text to be in writing order already, with every field
    // ended by ";". TEMP:-3 is kept because no limits are applied here.
    for (const char *text : {"", "ON;COOL;TEMP:26;FS:HIGH;TL:28:20:24:16;", "OFF;", "AUTO;TEMP:-3;FS:LOW;AD:7;",
                             "VM:2;VV:VFLOW;AO:12.5;RK:2:0:1;", "OC:1;", "OC:0;", "CLEARFS;ST:1;SV:3;PR:4;", "SV:1;",
                             "HEAT;FS:MED;AD:0;TL:30:18:26:14;VM:4;VV:VAUTO;AO:-0.25;RK:0:1:0;ST:0;PR:0.5;"})
        EXPECT_EQ(RoundTrip(text, &names), text) << text;
}

TEST(OperationText, HandMadeTextsAreWrittenInTheWritingOrder) {
    // Temperatures lose their fraction (25.7 becomes 25) and text that is no number becomes 0,
    // whereas analog output and preset keep their digits as typed, so "1.50" does not turn into
    // "1.5". A token with an unknown value still ticks its item: FS:TURBO is written with the
    // speed the panel had before.
    const struct {
        const char *In, *Out;
    } cases[] = {
        {"OFF", "OFF;"},                                     // the last token needs no ";"
        {"TEMP:26;COOL;ON;", "ON;COOL;TEMP:26;"},            // writing order
        {"TEMP:25.7;TL:28.2: 20 :x:16;", "TEMP:25;TL:28:20:0:16;"}, // whole numbers
        {"AO: 1.50 ;PR: 3 ;", "AO:1.50;PR:3;"},              // real values trimmed
        {"TL:28:20;", "TL:28:20:0:0;"},                      // missing limits read as empty
        {"HEAT;COOL;", "COOL;"},                             // the later button wins
        {"FAN;TEMP:20;TL:28:20:24:16;FS:HIGH;", "FAN;FS:HIGH;"},
        {"TEMP:20;FS:LOW;DRY;", "DRY;"},                     // wherever the tokens stand
        {"FS:TURBO;", "FS:LOW;"},                            // an unknown speed keeps the speed
        {"RK:1:9:0;", "RK:1:0:0;"},                          // an unknown value keeps the group
        {"XYZ;;ON;", "ON;"},                                 // unknown and empty fields skipped
        {"SV:0;SV:99;", ""},                                 // no state chosen, none written
        {"ON;ON;OFF;", "OFF;"},
        {"ON;OC:1;", "OC:1;"},                               // inspection leaves on/off out
        {"OC:0;OFF;", "OC:0;"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RoundTrip(c.In), c.Out) << c.In;
}

// The edits show the token values as loaded: limits trimmed, analog output and preset as they
// stand; the filter reset needs both of its boxes.
TEST(OperationText, LoadedValuesInTheEditsAndTheFilterResetsBoxes) {
    TApplication::Ensure();
    TFormConfigSub panel;
    panel.LoadFromText("TL:28: 20 :24 :16;AO: 1.50 ;PR: 3 ;CLEARFS;", nullptr);
    EXPECT_EQ(panel.Find<TEdit>("edCLow")->Text(), "20");
    EXPECT_EQ(panel.Find<TEdit>("edHUp")->Text(), "24");
    EXPECT_EQ(panel.Find<TEdit>("EdAo")->Text(), " 1.50 ");
    EXPECT_EQ(panel.Find<TEdit>("edPreSet")->Text(), " 3 ");
    EXPECT_TRUE(panel.Find<TCheckBox>("ckFilter2")->Checked());
    // One of the two boxes is enough to drop CLEARFS from the text. Saving also trims the spaces
    // that the two edits still show.
    panel.Find<TCheckBox>("ckFilter2")->SetChecked(false);
    EXPECT_EQ(panel.SaveToText(), "TL:28:20:24:16;AO:1.50;PR:3;");
}

TEST(OperationText, StateValueWithoutNamesUsesTheFormsOwnList) {
    TApplication::Ensure();
    TFormConfigSub panel;
    // A null name list selects the form's own entries, where the state number is one more than the
    // index: SV:3 is index 2.
    panel.LoadFromText("SV:3;", nullptr);
    EXPECT_TRUE(panel.Find<TCheckBox>("ckStateVal")->Checked());
    EXPECT_EQ(panel.Find<TComboBox>("cbxStateVal")->ItemIndex(), 2);
    EXPECT_EQ(panel.Find<TComboBox>("cbxStateVal")->Text(), "3");
    auto *pages = panel.Find<QTabWidget>("PageControl1");
    // The tab is hidden without given names, yet the item stays ticked and is written back, so
    // such a text is not lost by opening and saving it.
    EXPECT_FALSE(pages->isTabVisible(pages->indexOf(panel.Find<QWidget>("TabSheet5"))));
    EXPECT_EQ(panel.SaveToText(), "SV:3;");

    // An empty list is not the same as a null one: it replaces the form's entries with nothing, so
    // SV:1 finds no state and is left out.
    const std::vector<std::string> none;
    TFormConfigSub named;
    named.LoadFromText("SV:1;", &none);
    EXPECT_EQ(named.SaveToText(), "") << "an empty name list leaves nothing to choose";
}

TEST(OperationText, DesignModeOffersEverythingAndChecksNoLimit) {
    TApplication::Ensure();
    TFormConfigSub panel;
    panel.LoadFromText("", nullptr);
    EXPECT_EQ(panel.SaveToText(), "");
    for (const char *c : {"ckOnOff", "ckRUNMODE", "ckSetTemp", "ckWndVolume", "ckWndDirect", "ckTempLimit",
                          "ckVentMode", "ckVentVolume", "ckAnaOut", "cKRK", "ckFilter", "ckStopTimer", "ckPreSet",
                          "ckTenken"})
        EXPECT_TRUE(panel.Find<QWidget>(c)->isEnabled()) << c;
    panel.Find<TCheckBox>("ckSetTemp")->SetChecked(true);
    // Thirty steps up from 20 reach 50, which shows that no upper limit stops the stepper in this
    // mode.
    for (int i = 0; i < 30; ++i)
        panel.Find<TButton>("btnSetTemp1")->click();
    EXPECT_EQ(panel.SaveToText(), "TEMP:50;");
    // Unticked so that the texts below contain the preset alone.
    panel.Find<TCheckBox>("ckSetTemp")->SetChecked(false);
    panel.Find<TCheckBox>("ckPreSet")->SetChecked(true);
    panel.Find<TButton>("btnPreSet2")->click();
    EXPECT_EQ(panel.SaveToText(), "PR:0;") << "never below 0";
    panel.Find<TButton>("btnPreSet1")->click();
    panel.Find<TButton>("btnPreSet1")->click();
    EXPECT_EQ(panel.SaveToText(), "PR:2;");
    // Inspection hides the other tabs and takes run/stop; leaving it shows them again.
    panel.Find<TCheckBox>("ckOnOff")->SetChecked(true);
    panel.Find<TCheckBox>("ckTenken")->SetChecked(true);
    EXPECT_FALSE(panel.Find<TCheckBox>("ckOnOff")->Checked());
    auto *pages = panel.Find<QTabWidget>("PageControl1");
    EXPECT_FALSE(pages->isTabVisible(pages->indexOf(panel.Find<QWidget>("TabSheet1"))));
    panel.Find<TCheckBox>("ckTenken")->SetChecked(false);
    EXPECT_TRUE(pages->isTabVisible(pages->indexOf(panel.Find<QWidget>("TabSheet1"))));
    // Leaving inspection must not simply show every tab: this one was hidden before, as no state
    // names were given.
    EXPECT_FALSE(pages->isTabVisible(pages->indexOf(panel.Find<QWidget>("TabSheet5"))));
}

TEST(OperationDialog, ReturnsTheTextOnOkAndCaptionsNeedBoth) {
    TApplication::Ensure();
    // The driver is used through static calls, so expectations or failures left by an earlier test
    // are cleared first.
    TDialogDriver::Clear();
    const std::string on = "入", off = "切";
    std::string result = "unchanged";
    TDialogDriver::Expect<TDialogOpe>([](TDialogOpe &d) {
        EXPECT_EQ(d.Caption(), "運転設定");
        // RadioButton1 shows the "on" word although Execute takes the "off" word first. Both
        // arguments have the same type, so the compiler would not notice an exchange.
        EXPECT_EQ(d.Find<QWidget>("RadioButton1")->property("text").toString().toStdString(), "入");
        EXPECT_EQ(d.Find<QWidget>("RadioButton2")->property("text").toString().toStdString(), "切");
        d.Find<TRadioButton>("RadioButton2")->SetChecked(true);
        d.Press("btnOK");
    });
    TDialogOpe dialog;
    EXPECT_TRUE(dialog.Execute("運転設定", "ON;", &off, &on, nullptr, result));
    EXPECT_EQ(result, "OFF;");

    // Only the "on" word is passed this time, and both buttons keep their default captions instead
    // of mixing one given and one default word.
    TDialogDriver::Expect<TDialogOpe>([](TDialogOpe &d) {
        EXPECT_EQ(d.Find<QWidget>("RadioButton1")->property("text").toString().toStdString(), "運転");
        EXPECT_EQ(d.Find<QWidget>("RadioButton2")->property("text").toString().toStdString(), "停止");
        d.Find<TCheckBox>("ckOnOff")->SetChecked(false);
        d.Press("btnOK");
    });
    TDialogOpe onlyOne;
    EXPECT_TRUE(onlyOne.Execute("t", "ON;", nullptr, &on, nullptr, result));
    // Because the empty text is valid, a caller has to tell OK from cancel by the return value and
    // not by the text.
    EXPECT_EQ(result, "") << "an empty text is a valid result";

    result = "kept";
    // Cancelling must leave the caller's string untouched, hence the marker value set before.
    TDialogDriver::Expect<TDialogOpe>([](TDialogOpe &d) { d.Press("Button2"); });
    TDialogOpe cancelled;
    EXPECT_FALSE(cancelled.Execute("t", "ON;", nullptr, nullptr, nullptr, result));
    EXPECT_EQ(result, "kept");
    EXPECT_TRUE(TDialogDriver::Failures().empty());
}

TEST(OperationDialog, ChosenNumbersThatAreNoNumbersKeepTheDialogOpen) {
    TApplication::Ensure();
    TDialogDriver::Clear();
    std::string result = "kept";
    // One handler covers all attempts, since the dialog stays open after each refused OK; mrNone
    // is the sign that it has not closed. Only the last press lets Execute return.
    TDialogDriver::Expect<TDialogOpe>([](TDialogOpe &d) {
        for (const char *bad : {"abc", "1e999", "2.5"}) {
            d.Panel()->Find<TEdit>("edSetTemp")->SetText(bad);
            d.Press("btnOK");
            EXPECT_EQ(d.ModalResult(), mrNone) << bad;
            EXPECT_EQ(d.Panel()->Find<QTabWidget>("PageControl1")->currentWidget()->objectName(), "TabSheet1");
        }
        // An empty temperature passes as 0, so the next refusal can only come from the analog
        // output.
        d.Panel()->Find<TEdit>("edSetTemp")->SetText("");
        d.Panel()->Find<TEdit>("EdAo")->SetText("1e999");
        d.Press("btnOK");
        EXPECT_EQ(d.ModalResult(), mrNone);
        // A fraction is fine here, unlike in the temperature, and the surrounding spaces are
        // trimmed in the result.
        d.Panel()->Find<TEdit>("EdAo")->SetText(" 2.5 ");
        d.Press("btnOK");
    });
    TDialogOpe dialog;
    EXPECT_TRUE(dialog.Execute("t", "TEMP:20;AO:1;", nullptr, nullptr, nullptr, result));
    EXPECT_EQ(result, "TEMP:0;AO:2.5;") << "an empty edit reads as 0";
    EXPECT_TRUE(TDialogDriver::Failures().empty());
}
