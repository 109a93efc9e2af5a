// The operation panel's design mode: reading and writing an operation text, ";"-ended tokens
// such as ON;COOL;TEMP:26;FS:HIGH;TL:28:20:24:16; that say what to do with a target.
#include "building/viewer/operation/FieldSplitter.h"
#include "building/viewer/operation/NumberEdits.h"
#include "building/viewer/operation/OperationPanel.h"
#include "shared/services/widgets/KNumEdit.h"

namespace {

// Turns an operation text into the panel's control states and back, so a host can store what to do
// with a target as plain text. Loading fills the state list, applies the tokens one by one, then
// settles which items are enabled once every token is in. Fan speed and air direction live in
// plain fields that the paint boxes draw; the other values live in the controls themselves. Saving
// reads those same controls and fields, and does no validation, so the number check has to run
// before it.
bool Starts(const std::string &field, const char *prefix) {
    return field.rfind(prefix, 0) == 0;
}

} // namespace

// Works from the mode buttons, not from ckRUNMODE. Fan and dry rule out both the set temperature
// and its limits; dry also rules out the fan volume. With no mode button chosen, everything stays
// available.
void TFormConfigSub::DesignRunModeRule() {
    const bool temp = !rbFan->Checked() && !rbDry->Checked();
    for (const TGroupItem *g : {&grSetTemp, &grTempLimit}) {
        g->Box->setEnabled(temp);
        g->Check->setEnabled(temp);
        // Unchecking matters as well as disabling, because SaveToText looks only at check marks:
        // FAN;TEMP:26; is loaded and then saved as FAN; alone.
        if (!temp)
            g->Check->SetChecked(false);
    }
    const bool fan = !rbDry->Checked();
    grWndVolume.Box->setEnabled(fan);
    ckWndVolume->setEnabled(fan);
    if (!fan)
        ckWndVolume->SetChecked(false);
}

void TFormConfigSub::ApplyItemsDesign() {
    for (const TGroupItem *g : {&grONOFF, &grRUNMODE, &grSetTemp, &grWndVolume, &grWndDirect, &grTempLimit,
                                &grVentMode, &grVentVolume, &grAnaOut, &grTenken, &grFilter, &grStopTimer,
                                &grStateVal, &grPreSet})
        Follow(*g, g->Check->Checked());
    // The remote item is absent from the list above; its seven buttons are switched directly by
    // cKRK.
    for (auto *b : {rbRKONOFF1, rbRKONOFF2, rbRKONOFF3, rbRKRUNMODE1, rbRKRUNMODE2, rbRKTemp1, rbRkTemp2})
        b->setEnabled(cKRK->Checked());
}

// Check boxes and radio buttons are not cleared here, so the result is right only on a freshly
// built panel. Tokens that match no branch are skipped silently, and when a value token such as
// TEMP: is repeated the last one wins.
void TFormConfigSub::LoadFromText(const std::string &text, const std::vector<std::string> *stateNames) {
    PageControl1->setCurrentWidget(TabSheet1);
    FDesignMode = true;
    FOnOffCaps = 7;
    FInhibit = 0;
    FFanSpeed = 0;
    FFanSteps = 2;
    FAirDir = 0;
    FAirDirAvail = 1;
    lbAO_Range->SetCaption("");
    lbAO_Unit->SetCaption("");
    lbPVAL_Range->SetCaption("");
    ckStateVal->setEnabled(false);
    cbxStateVal->setEnabled(false);
    SetTabShown(TabSheet5, false);
    // A null pointer leaves the list entries as they are, while an empty vector clears them.
    // Either way the tab stays hidden and the item disabled; only a list with names brings them
    // back.
    if (stateNames) {
        cbxStateVal->clear();
        if (!stateNames->empty()) {
            SetTabShown(TabSheet5, true);
            ckStateVal->setEnabled(true);
            for (const std::string &name : *stateNames)
                cbxStateVal->AddItem(name);
        }
        cbxStateVal->SetItemIndex(-1);
    }

    auto check = [](TCheckBox *c, TRadioButton *b) {
        c->SetChecked(true);
        if (b)
            b->SetChecked(true);
    };
    for (const std::string &field : SplitFields(text, ';')) {
        // Text after a three-character prefix such as FS: or TL:, empty when nothing follows it.
        // TEMP: is longer and cuts its own value below.
        const std::string value3 = field.size() > 3 ? field.substr(3) : std::string();
        if (field == "ON")
            check(ckOnOff, RadioButton1);
        else if (field == "OFF")
            check(ckOnOff, RadioButton2);
        else if (field == "AUTO")
            check(ckRUNMODE, rbAuto);
        else if (field == "FAN")
            check(ckRUNMODE, rbFan);
        else if (field == "HEAT")
            check(ckRUNMODE, rbheat);
        else if (field == "COOL")
            check(ckRUNMODE, rbCool);
        else if (field == "AIR")
            check(ckRUNMODE, rbAir);
        else if (field == "DRY")
            check(ckRUNMODE, rbDry);
        else if (Starts(field, "FS:")) {
            ckWndVolume->SetChecked(true);
            // An unknown word still checks the item but leaves the speed alone, so with no earlier
            // FS: token it stays 0, which is saved as LOW.
            if (value3 == "LOW")
                FFanSpeed = 0;
            else if (value3 == "MED")
                FFanSpeed = 1;
            else if (value3 == "HIGH")
                FFanSpeed = 2;
        } else if (Starts(field, "AD:")) {
            ckWndDirect->SetChecked(true);
            FAirDir = LeadingWhole(value3);
        } else if (Starts(field, "TL:")) {
            ckTempLimit->SetChecked(true);
            // The order of the edits fixes the format: TL:28:20:24:16 puts 28 in edCUP, 20 in
            // edCLow, 24 in edHUp and 16 in edHLow. Missing parts blank their edits and extra
            // parts are ignored.
            std::vector<std::string> parts = SplitFields(value3, ':');
            TKNumEdit *edits[4] = {edCUP, edCLow, edHUp, edHLow};
            for (size_t i = 0; i < 4; ++i)
                edits[i]->SetText(i < parts.size() ? TrimBlanks(parts[i]) : std::string());
        } else if (Starts(field, "VM:")) {
            ckVentMode->SetChecked(true);
            // The codes are 1, 2 and 4, so the third button answers to 4 and a 3 selects nothing.
            // SaveToText writes the same codes.
            if (value3 == "1")
                rdVentMode1->SetChecked(true);
            else if (value3 == "2")
                rdVentMode2->SetChecked(true);
            else if (value3 == "4")
                rdVentMode3->SetChecked(true);
        } else if (Starts(field, "VV:")) {
            ckVentVolume->SetChecked(true);
            // Words and buttons pair up by index, so both arrays must keep the same order and
            // agree with the pairs in SaveToText.
            const char *words[6] = {"VAUTO", "VLOW", "VHIGH", "VFAUTO", "VFLOW", "VFHIGH"};
            TRadioButton *buttons[6] = {rdVentV1, rdVentV2, rdVentV3, rdVentV1f, rdVentV2f, rdVentV3f};
            for (int i = 0; i < 6; ++i)
                if (value3 == words[i])
                    buttons[i]->SetChecked(true);
        } else if (Starts(field, "AO:")) {
            ckAnaOut->SetChecked(true);
            EdAo->SetText(value3);
        } else if (Starts(field, "RK:")) {
            cKRK->SetChecked(true);
            std::vector<std::string> parts = SplitFields(value3, ':');
            // Pads a short value with empty strings so that parts[1] and parts[2] can be read. An
            // empty part matches no code and leaves its buttons untouched: RK:1 sets only
            // rbRKONOFF1.
            parts.resize(3);
            if (parts[0] == "1")
                rbRKONOFF1->SetChecked(true);
            else if (parts[0] == "2")
                rbRKONOFF2->SetChecked(true);
            else if (parts[0] == "0")
                rbRKONOFF3->SetChecked(true);
            if (parts[1] == "1")
                rbRKRUNMODE1->SetChecked(true);
            else if (parts[1] == "0")
                rbRKRUNMODE2->SetChecked(true);
            if (parts[2] == "1")
                rbRKTemp1->SetChecked(true);
            else if (parts[2] == "0")
                rbRkTemp2->SetChecked(true);
        } else if (Starts(field, "OC:")) {
            ckTenken->SetChecked(true);
            if (value3 == "1")
                rdTenken1->SetChecked(true);
            else if (value3 == "0")
                rdTenken0->SetChecked(true);
        } else if (field == "CLEARFS") {
            // Both boxes are needed, since SaveToText writes CLEARFS only when the two are
            // checked.
            ckFilter->SetChecked(true);
            ckFilter2->SetChecked(true);
        } else if (Starts(field, "ST:")) {
            ckStopTimer->SetChecked(true);
            if (value3 == "1")
                rbON->SetChecked(true);
            else if (value3 == "0")
                rbOFF->SetChecked(true);
        } else if (Starts(field, "SV:")) {
            ckStateVal->SetChecked(true);
            const int n = LeadingWhole(value3);
            // States count from 1 in the text and from 0 in the list, so SV:3 selects index 2. A
            // number outside the list selects nothing, and saving then drops the token. The list
            // must therefore be filled before the tokens are read.
            cbxStateVal->SetItemIndex(n >= 1 && n <= cbxStateVal->count() ? n - 1 : -1);
        } else if (Starts(field, "PR:")) {
            ckPreSet->SetChecked(true);
            edPreSet->SetText(value3);
        } else if (Starts(field, "TEMP:")) {
            ckSetTemp->SetChecked(true);
            edSetTemp->SetText(std::to_string(LeadingWhole(field.substr(5))));
        }
    }
    // Inspection leaves the on/off item out wherever the tokens stand, as checking it by hand does.
    if (ckTenken->Checked())
        ckOnOff->SetChecked(false);
    // Running these passes after the loop makes token order irrelevant: TEMP:26;FAN; ends up like
    // FAN;TEMP:26;, with the temperature unchecked.
    ApplyItemsDesign();
    DesignRunModeRule();
    paintWndVolume->Invalidate();
    paintWndDirect->Invalidate();
}

// Stops at the first bad edit, in the order tested here. Unchecked items are not tested, so
// leftover text in them cannot block the host.
bool TFormConfigSub::CheckTextValues() {
    auto whole = [](const TEdit *e) {
        int v = 0;
        return ReadWholeNumber(e->Text(), v);
    };
    auto real = [](const TEdit *e) {
        double v = 0;
        return ReadRealNumber(e->Text(), v);
    };
    if (ckSetTemp->Checked() && !whole(edSetTemp))
        return Fail(TabSheet1, edSetTemp);
    if (ckTempLimit->Checked())
        for (TKNumEdit *e : {edCUP, edCLow, edHUp, edHLow})
            if (!whole(e))
                return Fail(TabSheet1, e);
    if (ckAnaOut->Checked() && !real(EdAo))
        return Fail(TabSheet3, EdAo);
    if (ckPreSet->Checked() && !real(edPreSet))
        return Fail(TabSheet7, edPreSet);
    return true;
}

// Tokens come out in a fixed order, whatever order was loaded, and each ends with a semicolon.
// With nothing checked the result is empty. Most two- or three-way choices fall through to their
// last code when no button is chosen, so a checked on/off item with neither button set gives OFF.
std::string TFormConfigSub::SaveToText() const {
    std::string t;
    if (ckOnOff->Checked())
        t += RadioButton1->Checked() ? "ON;" : "OFF;";
    if (ckRUNMODE->Checked()) {
        const std::pair<TRadioButton *, const char *> modes[6] = {{rbAuto, "AUTO;"}, {rbFan, "FAN;"},
                                                                  {rbheat, "HEAT;"}, {rbCool, "COOL;"},
                                                                  {rbAir, "AIR;"},   {rbDry, "DRY;"}};
        // No fallback here: a checked run mode without a chosen button writes no token.
        for (const auto &m : modes)
            if (m.first->Checked())
                t += m.second;
    }
    if (ckSetTemp->Checked())
        t += "TEMP:" + std::to_string(LeadingWhole(edSetTemp->Text())) + ";";
    if (ckWndVolume->Checked())
        t += std::string("FS:") + (FFanSpeed == 0 ? "LOW;" : FFanSpeed == 1 ? "MED;" : "HIGH;");
    if (ckWndDirect->Checked())
        t += "AD:" + std::to_string(FAirDir) + ";";
    if (ckTempLimit->Checked())
        t += "TL:" + std::to_string(LeadingWhole(edCUP->Text())) + ":" + std::to_string(LeadingWhole(edCLow->Text())) +
             ":" + std::to_string(LeadingWhole(edHUp->Text())) + ":" + std::to_string(LeadingWhole(edHLow->Text())) +
             ";";
    if (ckVentMode->Checked())
        t += std::string("VM:") + (rdVentMode1->Checked() ? "1;" : rdVentMode2->Checked() ? "2;" : "4;");
    if (ckVentVolume->Checked()) {
        const std::pair<TRadioButton *, const char *> volumes[6] = {
            {rdVentV1, "VAUTO;"}, {rdVentV2, "VLOW;"},  {rdVentV3, "VHIGH;"},
            {rdVentV1f, "VFAUTO;"}, {rdVentV2f, "VFLOW;"}, {rdVentV3f, "VFHIGH;"}};
        t += "VV:";
        for (const auto &v : volumes)
            if (v.first->Checked()) {
                t += v.second;
                break;
            }
        // If no button matched, the text still ends with the colon of VV:, so this closes the
        // token with a default word.
        if (t.back() != ';')
            t += "VFHIGH;";
    }
    // The trimmed text is kept as typed, so decimals survive, whereas temperatures and limits are
    // rewritten as whole numbers.
    if (ckAnaOut->Checked())
        t += "AO:" + TrimBlanks(EdAo->Text()) + ";";
    if (cKRK->Checked()) {
        t += "RK:";
        // All three parts are written every time, with 0 standing for the last button of a set as
        // well as for no choice.
        t += rbRKONOFF1->Checked() ? "1:" : rbRKONOFF2->Checked() ? "2:" : "0:";
        t += rbRKRUNMODE1->Checked() ? "1:" : "0:";
        t += rbRKTemp1->Checked() ? "1;" : "0;";
    }
    if (ckTenken->Checked())
        t += rdTenken1->Checked() ? "OC:1;" : "OC:0;";
    if (ckFilter->Checked() && ckFilter2->Checked())
        t += "CLEARFS;";
    if (ckStopTimer->Checked())
        t += rbON->Checked() ? "ST:1;" : "ST:0;";
    if (ckStateVal->Checked() && cbxStateVal->ItemIndex() >= 0)
        t += "SV:" + std::to_string(cbxStateVal->ItemIndex() + 1) + ";";
    if (ckPreSet->Checked())
        t += "PR:" + TrimBlanks(edPreSet->Text()) + ";";
    return t;
}
