/*
 * Turns demand settings into an XML document and back. Reading lays the document over defaults
 * that are themselves laid over the previous settings, so a value may come from any of the three;
 * a required attribute that is missing ends the reading with an exception. Writing builds the text
 * directly, element by element, in one string. The two directions name their attributes
 * separately, so a new setting has to be added to both, and to DemandDefaults if it must not carry
 * over from the settings before.
 */
#include "energy/demand/DemandDocument.h"

#include "platform/system/NumberText.h"
#include "shared/services/xml/AttrValues.h"
#include "shared/services/xml/DomHelpers.h"
#include "shared/services/xml/XmlEscape.h"

#include <charconv>
#include <memory>
#include <optional>

namespace Demand {

namespace {

// Stores the value or throws, naming element and attribute. Plain TakeAttr calls are for optional
// attributes: with no value they leave the target as it is.
template <class T, class V> void Required(std::optional<V> value, T &target, const char *element, const char *name) {
    if (!TakeAttr(value, target))
        throw EDemandDocumentError(std::string("the element ") + element + " has no usable attribute " + name);
}

// to_chars gives the shortest text that reads back as the same double, with a point whatever the
// locale: 0.1 becomes "0.1". That form takes at most 24 characters, so the buffer suffices. No
// terminating zero is written, which is why the string is built from the end pointer.
std::string FloatText(double value) {
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// One element of the written document: its attributes on one line.
class TElementText {
public:
    // The start tag goes into the shared string at once, indented by two blanks per level. An
    // element must therefore be ended with Close or Open before the next one is constructed, or
    // their texts would run into each other. Only a reference to the string is held, so it has to
    // outlive the element.
    TElementText(std::string &out, const std::string &name, int depth) : FOut(out) {
        FOut.append(depth * 2, ' ');
        FOut += "<" + name;
    }
    // The value is escaped, the name is written as given. Pass text as a std::string: a bare
    // literal would choose the bool overload, because a pointer converts to bool ahead of a class
    // type. The True/False version wraps its literals for the same reason.
    void Set(const char *name, const std::string &value) {
        FOut += std::string(" ") + name + "=\"" + XmlAttrEscaped(value) + "\"";
    }
    void Set(const char *name, int value) { Set(name, std::to_string(value)); }
    void Set(const char *name, bool value) { Set(name, std::string(value ? "True" : "False")); }
    void Set(const char *name, double value) { Set(name, FloatText(value)); }
    // Ends the start tag: empty, or open for children.
    void Close() { FOut += "/>\r\n"; }
    // Leaves the element open, and nothing here remembers that: the caller appends the end tag
    // itself after the children.
    void Open() { FOut += ">\r\n"; }

private:
    std::string &FOut;
};

// The order must match Check below, since the same index picks the element name and the settings
// member.
const char *const CheckNames[3] = {"Setting", "Admin", "Timeofset"};

// Being a template, it serves the reader with changeable settings and the writer with const ones.
// An index other than 0 or 1 gives Timeofset, so callers stay within 0 to 2.
template <class S> auto &Check(S &s, int i) {
    return i == 0 ? s.Setting : i == 1 ? s.Admin : s.Timeofset;
}

} // namespace

// Starts from a copy of previous and resets chosen fields. What isn't listed carries over, among
// it Name, User, DemandValue, ResetValue, LogKey, the tags and the three user checks. A field
// added to the settings therefore survives from one document to the next unless it is reset here.
TDemandSettings DemandDefaults(const TDemandSettings &previous, bool withDocument) {
    TDemandSettings s = previous;
    const TDemandSettings fresh;
    s.Caption.clear();
    s.BackColor = fresh.BackColor;
    s.AxisColor = fresh.AxisColor;
    s.LineColorD = fresh.LineColorD;
    s.LineColorR = fresh.LineColorR;
    s.LineColorE = fresh.LineColorE;
    s.LineColorB = fresh.LineColorB;
    s.Alarms = fresh.Alarms;
    s.Pattern = fresh.Pattern;
    s.YUnit = fresh.YUnit;
    s.AveCount = fresh.AveCount;
    s.FPGraphVisible = fresh.FPGraphVisible;
    s.TimeRange = fresh.TimeRange;
    s.CurrentX2 = fresh.CurrentX2;
    s.FixYScale = fresh.FixYScale;
    s.YoyuTag.clear();
    s.PeriDemand0 = fresh.PeriDemand0;
    s.PeriDemand1 = fresh.PeriDemand1;
    s.PeriDemand2 = fresh.PeriDemand2;
    s.PeriDemand3 = fresh.PeriDemand3;
    s.VelnorMode = false;
    s.AlertCount = false;
    // These five are the values the VELNOR element can supply; without a document they keep what
    // they were before.
    if (withDocument) {
        s.DrawSec = fresh.DrawSec;
        s.ShowPower = fresh.ShowPower;
        s.DeltaT = fresh.DeltaT;
        s.DeltaSec = fresh.DeltaSec;
        s.Restration = fresh.Restration;
    }
    return s;
}

// Works on its own copy and returns it only at the end, so an exception leaves the caller's
// previous settings untouched. With full false, ResetValue, LogKey and the tags are not read and
// stay as they were in previous.
TDemandSettings ReadDemandDocument(const std::string &bytes, const TDemandSettings &previous, bool full) {
    std::unique_ptr<TDomDocument> doc;
    try {
        doc = ParseSettingsBytes(bytes);
    } catch (const std::exception &e) {
        // Parser errors are rethrown as the document's own type, so bad XML and a missing
        // attribute reach the caller as the same kind of exception.
        throw EDemandDocumentError(std::string("the document is not well-formed XML: ") + e.what());
    }
    const TDomElement *root = RootOf(doc.get());
    if (!root || root->NodeName() != "KorvaneDemand")
        throw EDemandDocumentError("the root element is " + (root ? root->NodeName() : std::string("missing")) +
                                   ", not KorvaneDemand");
    TDemandSettings s = DemandDefaults(previous, true);

    const TDomElement *common = XMLFindChild(root, "Common");
    Required(AttrText(common, "Name"), s.Name, "Common", "Name");
    Required(AttrText(common, "Comment"), s.Comment, "Common", "Comment");
    Required(AttrText(common, "User"), s.User, "Common", "User");
    Required(AttrText(common, "Pwd"), s.Pwd, "Common", "Pwd");
    Required(AttrText(common, "Caption"), s.Caption, "Common", "Caption");
    TakeAttr(AttrInt(common, "BackColor"), s.BackColor);
    TakeAttr(AttrInt(common, "AxisColor"), s.AxisColor);
    TakeAttr(AttrInt(common, "LineColorD"), s.LineColorD);
    TakeAttr(AttrInt(common, "LineColorR"), s.LineColorR);
    TakeAttr(AttrInt(common, "LineColorE"), s.LineColorE);
    TakeAttr(AttrInt(common, "LineColorB"), s.LineColorB);

    const TDomElement *security = XMLFindChild(root, "Security");
    for (int i = 0; i < 3; ++i) {
        const TDomElement *e = XMLFindChild(security, CheckNames[i]);
        TDemandUserCheck &c = Check(s, i);
        // DemandDefaults does not reset the checks, so they are cleared here; otherwise an
        // attribute missing from this document would keep the value of the one loaded before.
        c = {};
        TakeAttr(AttrBool(e, "Enable", true), c.Enable);
        TakeAttr(AttrBool(e, "SaveLog", true), c.SaveLog);
        TakeAttr(AttrInt(e, "Auth1"), c.Auth1);
        TakeAttr(AttrInt(e, "Auth2"), c.Auth2);
        TakeAttr(AttrInt(e, "DlgType"), c.DlgType);
        TakeAttr(AttrInt(e, "ReasonID"), c.ReasonID);
        TakeAttr(AttrText(e, "UserStr"), c.UserStr);
        TakeAttr(AttrInt(e, "UserInt"), c.UserInt);
    }

    const TDomElement *velnor = XMLFindChild(root, "VELNOR");
    // The chain stops at the first attribute that gives no value, so the order matters: without
    // DrawSec, a DeltaSec further on is ignored and keeps its default. What counts is whether a
    // value was taken, not what it is, so VelnorMode="False" still lets the rest be read.
    TakeAttr(AttrBool(velnor, "VelnorMode", true), s.VelnorMode) && TakeAttr(AttrInt(velnor, "DrawSec"), s.DrawSec) &&
        TakeAttr(AttrBool(velnor, "ShowPower", true), s.ShowPower) &&
        TakeAttr(AttrBool(velnor, "DeltaT", true), s.DeltaT) && TakeAttr(AttrInt(velnor, "DeltaSec"), s.DeltaSec) &&
        TakeAttr(AttrInt(velnor, "Restration"), s.Restration);

    const TDomElement *basic = XMLFindChild(root, "BASIC");
    Required(AttrFloat(basic, "DemandValue"), s.DemandValue, "BASIC", "DemandValue");
    // A missing unit becomes empty text here, not the default that DemandDefaults had set.
    s.YUnit = AttrText(basic, "YUnit").value_or("");
    TakeAttr(AttrInt(basic, "AveCount"), s.AveCount);
    TakeAttr(AttrBool(basic, "FPGraphVisible", true), s.FPGraphVisible);
    if (full) {
        // Within a full read, a missing value becomes 0 or empty and does not fall back to the
        // previous settings.
        s.ResetValue = AttrFloat(basic, "ResetValue").value_or(0);
        s.LogKey = AttrText(basic, "LogKey").value_or("");
    }
    TakeAttr(AttrInt(basic, "TimeRange"), s.TimeRange);
    TakeAttr(AttrBool(basic, "CurrentX2", true), s.CurrentX2);
    TakeAttr(AttrBool(basic, "FixYScale", true), s.FixYScale);
    TakeAttr(AttrText(basic, "YoyuTag"), s.YoyuTag);
    TakeAttr(AttrBool(basic, "AlertCount", true), s.AlertCount);
    Required(AttrBool(basic, "bPeriDemand", true), s.bPeriDemand, "BASIC", "bPeriDemand");
    Required(AttrInt(basic, "PeriDemand0"), s.PeriDemand0, "BASIC", "PeriDemand0");
    Required(AttrInt(basic, "PeriDemand1"), s.PeriDemand1, "BASIC", "PeriDemand1");
    Required(AttrInt(basic, "PeriDemand2"), s.PeriDemand2, "BASIC", "PeriDemand2");
    Required(AttrInt(basic, "PeriDemand3"), s.PeriDemand3, "BASIC", "PeriDemand3");
    // Has to come after YoyuTag and FPGraphVisible are read, because it overrules them: the tag is
    // kept only in VelnorMode, and the graph is switched off in that mode whatever the document
    // says.
    if (!s.VelnorMode)
        s.YoyuTag.clear();
    else
        s.FPGraphVisible = false;
    // The default pattern is dropped even if the document has no entry. Blank entries are skipped
    // and the later ones move up: with only PeriDemPat0 and PeriDemPat2 filled, the list has two
    // entries and is written back as 0 and 1.
    s.Pattern.clear();
    for (int i = 0; i < MaxPatternEntries; ++i) {
        std::string value = AttrText(basic, ("PeriDemPat" + std::to_string(i)).c_str()).value_or("");
        if (!value.empty())
            s.Pattern.push_back(value);
    }

    const TDomElement *alarms = XMLFindChild(root, "Alarms");
    // Elements are numbered from 1, the array from 0. The chain below stops at the first missing
    // attribute as for VELNOR: an alarm without Start keeps its default Start, Finish, positions
    // and colour even if those others are present.
    for (int n = 1; n <= AlarmCount; ++n) {
        const TDomElement *e = XMLFindChild(alarms, "Alarm" + std::to_string(n));
        TDemandAlarm &a = s.Alarms[n - 1];
        TakeAttr(AttrBool(e, "Enable", true), a.Enable) && TakeAttr(AttrText(e, "Caption"), a.Caption) &&
            TakeAttr(AttrFloat(e, "Start"), a.Start) && TakeAttr(AttrFloat(e, "Finish"), a.Finish) &&
            TakeAttr(AttrInt(e, "PosStart"), a.PosStart) && TakeAttr(AttrInt(e, "PosFinish"), a.PosFinish) &&
            TakeAttr(AttrInt(e, "Color"), a.Color);
    }

    if (full) {
        const TDomElement *tags = XMLFindChild(root, "TagList");
        // In a full read a slot missing from the document is emptied, so no tag of the previous
        // settings remains.
        for (int k = 0; k < SlotCount; ++k)
            s.Tags[k] = AttrText(tags, ("TAG" + std::to_string(k)).c_str()).value_or("");
    }
    return s;
}

// Writes the complete settings whatever the reader was asked for: after a read with full false,
// the ResetValue, LogKey and tags stored are those carried over from the previous settings. Lines
// end in CR LF throughout.
std::string WriteDemandDocument(const TDemandSettings &s) {
    std::string out = "<?xml version=\"1.0\"?>\r\n<KorvaneDemand>\r\n";

    TElementText common(out, "Common", 1);
    common.Set("Name", s.Name);
    common.Set("Comment", s.Comment);
    common.Set("User", s.User);
    common.Set("Pwd", s.Pwd);
    common.Set("Caption", s.Caption);
    common.Set("BackColor", s.BackColor);
    common.Set("AxisColor", s.AxisColor);
    common.Set("LineColorD", s.LineColorD);
    common.Set("LineColorR", s.LineColorR);
    common.Set("LineColorE", s.LineColorE);
    common.Set("LineColorB", s.LineColorB);
    common.Close();

    // The temporary only writes the opening line; the children follow at depth 2, and the end tag
    // is added by hand after the loop with the two blanks of depth 1.
    TElementText(out, "Security", 1).Open();
    for (int i = 0; i < 3; ++i) {
        const TDemandUserCheck &c = Check(s, i);
        TElementText e(out, CheckNames[i], 2);
        e.Set("Enable", c.Enable);
        e.Set("SaveLog", c.SaveLog);
        e.Set("Auth1", c.Auth1);
        e.Set("Auth2", c.Auth2);
        e.Set("DlgType", c.DlgType);
        e.Set("ReasonID", c.ReasonID);
        e.Set("UserStr", c.UserStr);
        e.Set("UserInt", c.UserInt);
        e.Close();
    }
    out += "  </Security>\r\n";

    TElementText velnor(out, "VELNOR", 1);
    velnor.Set("VelnorMode", s.VelnorMode);
    velnor.Set("DrawSec", s.DrawSec);
    velnor.Set("ShowPower", s.ShowPower);
    velnor.Set("DeltaT", s.DeltaT);
    velnor.Set("DeltaSec", s.DeltaSec);
    velnor.Set("Restration", s.Restration);
    velnor.Close();

    TElementText basic(out, "BASIC", 1);
    basic.Set("DemandValue", s.DemandValue);
    basic.Set("YUnit", s.YUnit);
    basic.Set("AveCount", s.AveCount);
    basic.Set("FPGraphVisible", s.FPGraphVisible);
    basic.Set("ResetValue", s.ResetValue);
    basic.Set("LogKey", s.LogKey);
    basic.Set("TimeRange", s.TimeRange);
    basic.Set("CurrentX2", s.CurrentX2);
    basic.Set("FixYScale", s.FixYScale);
    // Mirrors the reader, which discards the tag outside VelnorMode.
    if (s.VelnorMode)
        basic.Set("YoyuTag", s.YoyuTag);
    basic.Set("AlertCount", s.AlertCount);
    basic.Set("bPeriDemand", s.bPeriDemand);
    basic.Set("PeriDemand0", s.PeriDemand0);
    basic.Set("PeriDemand1", s.PeriDemand1);
    basic.Set("PeriDemand2", s.PeriDemand2);
    basic.Set("PeriDemand3", s.PeriDemand3);
    // The reader looks at no more than MaxPatternEntries names, so entries beyond that number are
    // not written.
    for (size_t i = 0; i < s.Pattern.size() && i < MaxPatternEntries; ++i)
        basic.Set(("PeriDemPat" + std::to_string(i)).c_str(), s.Pattern[i]);
    basic.Close();

    TElementText(out, "Alarms", 1).Open();
    for (int n = 1; n <= AlarmCount; ++n) {
        const TDemandAlarm &a = s.Alarms[n - 1];
        TElementText e(out, "Alarm" + std::to_string(n), 2);
        e.Set("Enable", a.Enable);
        e.Set("Caption", a.Caption);
        e.Set("Start", a.Start);
        e.Set("Finish", a.Finish);
        e.Set("PosStart", a.PosStart);
        e.Set("PosFinish", a.PosFinish);
        e.Set("Color", a.Color);
        e.Close();
    }
    out += "  </Alarms>\r\n";

    TElementText tags(out, "TagList", 1);
    // Empty slots are written too, so the element has one attribute for each slot.
    for (int k = 0; k < SlotCount; ++k)
        tags.Set(("TAG" + std::to_string(k)).c_str(), s.Tags[k]);
    tags.Close();
    out += "</KorvaneDemand>\r\n";
    return out;
}

} // namespace Demand
