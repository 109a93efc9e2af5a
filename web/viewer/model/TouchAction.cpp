// Stored form of the touch action (item 17 of a screen object's body), the renumbering of the
// kinds and options of documents older than 106, and the command renames of a parameter load.
#include "web/viewer/model/TouchAction.h"

#include "web/viewer/model/ScreenArchive.h"
#include "web/viewer/model/ScreenCommands.h"
#include "web/viewer/model/ScreenText.h"

#include <cstdlib>

const char *const DefaultActionLabel = "入力してください";

// A new action has both parts, but after a load either pointer may be null.
TouchAction::TouchAction() : FData(std::make_unique<ActionData>()), FExtension(std::make_unique<ActionExtension>()) {}

// For these kinds the stored target text carries the entry list, three TAB-separated fields per
// entry.
static bool IsListKind(uint8_t kind) {
    return kind == 99 || kind == 102;
}

static void WriteExtra(CScreenArchive &ar, const std::string &text, int32_t isExpression) {
    ar.WriteString(isExpression ? "=" + text : text);
}

// The flag has no field of its own: "=A+1" is read as the text "A+1" with the flag set, and
// WriteExtra puts the sign back.
static void ReadExtra(CScreenArchive &ar, std::string &text, int32_t &isExpression) {
    text = ar.ReadString();
    isExpression = !text.empty() && text.front() == '=';
    if (isExpression)
        text.erase(0, 1);
}

// Changes the data it writes. The limit texts rule over the numbers, so a limit set only as a
// number is replaced by what its text yields, 0 for an empty one.
static void WriteData(CScreenArchive &ar, ActionData &d) {
    d.FMinimum = LeadingNumber(d.FMinimumText);
    d.FMaximum = LeadingNumber(d.FMaximumText);
    if (IsListKind(d.FKind)) {
        std::string target;
        for (const ActionEntry &e : d.FEntries) {
            if (!target.empty())
                target += '\t';
            // Both TABs are written even when the texts are empty, which keeps the fields in
            // threes for SplitEntries. The entries (1, a, b) and (2, c, empty) give 1, a, b, 2, c
            // and an empty last field.
            target += std::to_string(e.FNumber) + "\t" + e.FText1 + "\t" + e.FText2;
        }
        d.FTarget = target;
    }
    ar.WriteByte(d.FEnabled);
    ar.WriteByte(d.FKind);
    ar.WriteByte(d.FOptionA);
    ar.WriteByte(d.FUsesExtraValues);
    ar.WriteString(d.FText1);
    ar.WriteString(d.FText2);
    ar.WriteString(d.FText3);
    ar.WriteDouble(d.FMinimum);
    ar.WriteDouble(d.FMaximum);
    if (ar.GetObjectSchema() == 0 || ar.GetObjectSchema() > 100) {
        ar.WriteString(d.FTarget);
        ar.WriteString(d.FLabel);
        ar.WriteByte(d.FOptions[0]);
    }
    if (ar.VersionAtLeast(106)) {
        for (int i = 1; i < 4; ++i)
            ar.WriteByte(d.FOptions[i]);
        ar.WriteString(d.FEnableCondition);
        ar.WriteInt32(d.FReserved);
    }
}

static void WriteExtension(CScreenArchive &ar, const ActionExtension &x) {
    ar.WriteByte(x.FEnabled);
    ar.WriteString(x.FText1);
    ar.WriteString(x.FText2);
    ar.WriteString(x.FText3);
    if (ar.VersionAtLeast(106)) {
        ar.WriteByte(x.FFlag1);
        ar.WriteByte(x.FFlag2);
    }
}

// Kinds, options and enable conditions of documents older than 106, from the old kind d.
static void ConvertOldAction(ActionData &d, uint8_t legacy) {
    // Kept aside because the switch overwrites FKind, while the options and conditions below still
    // depend on the old number.
    const uint8_t old = d.FKind;
    switch (old) {
    case 1:
        d.FKind = 6;
        break;
    case 2:
        d.FKind = 7;
        break;
    case 3:
        d.FKind = 8;
        break;
    case 4:
        d.FKind = 9;
        break;
    case 6:
        d.FKind = 3;
        break;
    case 7:
        d.FKind = 2;
        break;
    case 8:
        d.FKind = 1;
        break;
    case 12:
        d.FKind = 10;
        break;
    // Takes 0, 5, 9, 10, 11, 13 and 14; the enable condition and options set below keep what set
    // some of these apart.
    default:
        d.FKind = 0;
        break;
    }
    // For old kinds 5 and 6 a set legacy byte gives options 0 and 1; otherwise option 1 tells
    // whether FText1 has content.
    if (old != 5 && old != 6) {
        d.FOptions[1] = d.FOptions[2] = 0;
    } else if (legacy) {
        d.FOptions[1] = 0;
        d.FOptions[2] = 1;
    } else {
        d.FOptions[1] = d.FText1.empty() ? 0 : 1;
        d.FOptions[2] = 0;
    }
    d.FOptions[3] = old >= 7 && old <= 14 ? 1 : 0;
    if (old == 9) {
        d.FEnableCondition = "1";
    } else if (old == 10) {
        d.FEnableCondition = "0";
    } else if (old == 11) {
        d.FEnableCondition = "Not " + d.FTarget + " ";
    } else if (old == 13 || old == 14) {
        // In these kinds the label field held the condition, so it is moved out before the default
        // label replaces it.
        d.FEnableCondition = d.FLabel;
        d.FLabel = DefaultActionLabel;
    } else {
        d.FEnableCondition.clear();
    }
    d.FReserved = 0;
}

static void SplitEntries(ActionData &d) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t tab; (tab = d.FTarget.find('\t', start)) != std::string::npos; start = tab + 1)
        parts.push_back(d.FTarget.substr(start, tab - start));
    parts.push_back(d.FTarget.substr(start));
    d.FEntries.clear();
    // An empty target still yields one empty part, which would otherwise become an entry with
    // number 0.
    if (!d.FTarget.empty())
        for (size_t i = 0; i < parts.size(); i += 3) {
            ActionEntry e;
            // Text that is no number gives 0. A list cut short is accepted: five parts make two
            // entries, the second with an empty FText2.
            e.FNumber = static_cast<int32_t>(std::strtol(parts[i].c_str(), nullptr, 10));
            if (i + 1 < parts.size())
                e.FText1 = parts[i + 1];
            if (i + 2 < parts.size())
                e.FText2 = parts[i + 2];
            d.FEntries.push_back(std::move(e));
        }
    // From here FEntries holds the list; WriteData builds the target text from it again.
    d.FTarget.clear();
}

void TouchAction::Serialize(CScreenArchive &ar) {
    const int v = ar.GetObjectSchema();
    if (ar.IsStoring()) {
        // Stands in for deleted data. It is a variable, not a temporary, because WriteData takes a
        // reference it can modify.
        ActionData defaultData;
        WriteData(ar, FData ? *FData : defaultData);
        WriteExtension(ar, FExtension ? *FExtension : ActionExtension{});
        if (ar.VersionAtLeast(107)) {
            const ActionData &d = FData ? *FData : defaultData;
            WriteExtra(ar, d.FExtra1, d.FExtra1IsExpression);
            WriteExtra(ar, d.FExtra2, d.FExtra2IsExpression);
        }
        if (ar.VersionAtLeast(500)) {
            const ActionData &d = FData ? *FData : defaultData;
            ar.WriteString(d.FMinimumText);
            ar.WriteString(d.FMaximumText);
        }
        return;
    }
    const bool old = ar.VersionBelow(106);
    auto d = std::make_unique<ActionData>();
    d->FEnabled = ar.ReadByte();
    d->FKind = ar.ReadByte();
    // Sits between the kind and FOptionA in old documents, so it must be read here although it is
    // used only in the conversion further down.
    const uint8_t legacy = old ? ar.ReadByte() : 0;
    d->FOptionA = ar.ReadByte();
    d->FUsesExtraValues = ar.ReadByte();
    d->FText1 = ar.ReadString();
    d->FText2 = ar.ReadString();
    d->FText3 = ar.ReadString();
    d->FMinimum = ar.ReadDouble();
    d->FMaximum = ar.ReadDouble();
    if (v == 0 || v > 100) {
        d->FTarget = ar.ReadString();
        d->FLabel = ar.ReadString();
        d->FOptions[0] = ar.ReadByte();
    }
    if (!old) {
        for (int i = 1; i < 4; ++i)
            d->FOptions[i] = ar.ReadByte();
        d->FEnableCondition = ar.ReadString();
        d->FReserved = ar.ReadInt32();
    }
    auto x = std::make_unique<ActionExtension>();
    x->FEnabled = ar.ReadByte();
    const uint8_t extensionLegacy = old ? ar.ReadByte() : 0;
    x->FText1 = ar.ReadString();
    x->FText2 = ar.ReadString();
    x->FText3 = ar.ReadString();
    if (!old) {
        x->FFlag1 = ar.ReadByte();
        x->FFlag2 = ar.ReadByte();
    } else if (extensionLegacy) {
        x->FFlag1 = 0;
        x->FFlag2 = 1;
    } else {
        x->FFlag1 = x->FText1.empty() ? 0 : 1;
        x->FFlag2 = 0;
    }
    if (ar.VersionAtLeast(107)) {
        ReadExtra(ar, d->FExtra1, d->FExtra1IsExpression);
        ReadExtra(ar, d->FExtra2, d->FExtra2IsExpression);
    }
    // Documents below 500 carry just the numbers, so the texts are made from them: 100 becomes
    // "100.000000". Stored texts then replace these.
    d->FMinimumText = FormatFixed(d->FMinimum);
    d->FMaximumText = FormatFixed(d->FMaximum);
    if (ar.VersionAtLeast(500)) {
        d->FMinimumText = ar.ReadString();
        d->FMaximumText = ar.ReadString();
    }
    // Runs after the target, label and FText1 are read, since the conversion draws on them. Kinds
    // above 14 keep their number, so 99 and 102 still reach SplitEntries.
    if (old && d->FKind <= 14)
        ConvertOldAction(*d, legacy);
    if (IsListKind(d->FKind))
        SplitEntries(*d);
    // The screens and files the commands open get the renames of the screen being loaded.
    if (const LoadParameterSet *parameters = CurrentLoadParameters(); parameters && !d->FText2.empty())
        RewriteScreenCommands(d->FText2, parameters->FPairs);
    // Dropped only now, because the fields of a disabled part still have to be read to keep the
    // archive in step. Storing such an action later writes defaults, not the texts read here.
    FExtension.Ptr() = x->FEnabled ? std::move(x) : nullptr;
    FData.Ptr() = d->FEnabled ? std::move(d) : nullptr;
}

std::string ConfirmationText(std::string text, const char *fallback) {
    if (text.empty())
        text = fallback;
    // Two characters replace two, and the search resumes behind them. The fallback text goes
    // through the same replacement.
    for (size_t i = text.find("\\n"); i != std::string::npos; i = text.find("\\n", i + 2))
        text.replace(i, 2, "\r\n");
    return text;
}
