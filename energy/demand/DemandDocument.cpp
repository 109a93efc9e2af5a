#include "energy/demand/DemandDocument.h"

#include "platform/system/NumberText.h"
#include "shared/services/xml/Dom.h"
#include "shared/services/xml/DomHelpers.h"
#include "shared/services/xml/Encoding.h"
#include "shared/services/xml/XMLParser.h"
#include "shared/services/xml/XmlEscape.h"

#include <charconv>
#include <memory>
#include <optional>

namespace Demand {

namespace {

std::optional<std::string> Text(const TDomElement *e, const char *name) {
    std::string value;
    if (!ReadAttr(e, name, value))
        return std::nullopt;
    return value;
}

std::optional<int> Int(const TDomElement *e, const char *name) {
    std::optional<std::string> text = Text(e, name);
    int value = 0;
    if (!text || !TryWholeInt(*text, value))
        return std::nullopt;
    return value;
}

std::optional<double> Float(const TDomElement *e, const char *name) {
    std::optional<std::string> text = Text(e, name);
    double value = 0;
    if (!text || !TryTextToFloat(*text, value))
        return std::nullopt;
    return value;
}

std::optional<bool> Bool(const TDomElement *e, const char *name) {
    std::optional<std::string> text = Text(e, name);
    if (!text)
        return std::nullopt;
    std::string lower;
    for (char c : *text)
        lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    if (lower == "true")
        return true;
    if (lower == "false")
        return false;
    double number = 0;
    if (TryTextToFloat(lower, number))
        return number != 0;
    return std::nullopt;
}

template <class T, class V> bool Take(std::optional<V> value, T &target) {
    if (!value)
        return false;
    target = static_cast<T>(*value);
    return true;
}

template <class T, class V> void Required(std::optional<V> value, T &target, const char *element, const char *name) {
    if (!Take(value, target))
        throw EDemandDocumentError(std::string("the element ") + element + " has no usable attribute " + name);
}

std::string FloatText(double value) {
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// One element of the written document: its attributes on one line.
class TElementText {
public:
    TElementText(std::string &out, const std::string &name, int depth) : FOut(out) {
        FOut.append(depth * 2, ' ');
        FOut += "<" + name;
    }
    void Set(const char *name, const std::string &value) {
        FOut += std::string(" ") + name + "=\"" + XmlAttrEscaped(value) + "\"";
    }
    void Set(const char *name, int value) { Set(name, std::to_string(value)); }
    void Set(const char *name, bool value) { Set(name, std::string(value ? "True" : "False")); }
    void Set(const char *name, double value) { Set(name, FloatText(value)); }
    // Ends the start tag: empty, or open for children.
    void Close() { FOut += "/>\r\n"; }
    void Open() { FOut += ">\r\n"; }

private:
    std::string &FOut;
};

const char *const CheckNames[3] = {"Setting", "Admin", "Timeofset"};

template <class S> auto &Check(S &s, int i) {
    return i == 0 ? s.Setting : i == 1 ? s.Admin : s.Timeofset;
}

} // namespace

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
    if (withDocument) {
        s.DrawSec = fresh.DrawSec;
        s.ShowPower = fresh.ShowPower;
        s.DeltaT = fresh.DeltaT;
        s.DeltaSec = fresh.DeltaSec;
        s.Restration = fresh.Restration;
    }
    return s;
}

TDemandSettings ReadDemandDocument(const std::string &bytes, const TDemandSettings &previous, bool full) {
    std::unique_ptr<TDomDocument> doc;
    try {
        TXMLParser parser;
        parser.SetText(DecodeText(bytes, DetectEncoding(bytes)));
        doc = parser.CreateDocument();
    } catch (const std::exception &e) {
        throw EDemandDocumentError(std::string("the document is not well-formed XML: ") + e.what());
    }
    const TDomElement *root = RootOf(doc.get());
    if (!root || root->NodeName() != "KorvaneDemand")
        throw EDemandDocumentError("the root element is " + (root ? root->NodeName() : std::string("missing")) +
                                   ", not KorvaneDemand");
    TDemandSettings s = DemandDefaults(previous, true);

    const TDomElement *common = FindChild(root, "Common");
    Required(Text(common, "Name"), s.Name, "Common", "Name");
    Required(Text(common, "Comment"), s.Comment, "Common", "Comment");
    Required(Text(common, "User"), s.User, "Common", "User");
    Required(Text(common, "Pwd"), s.Pwd, "Common", "Pwd");
    Required(Text(common, "Caption"), s.Caption, "Common", "Caption");
    Take(Int(common, "BackColor"), s.BackColor);
    Take(Int(common, "AxisColor"), s.AxisColor);
    Take(Int(common, "LineColorD"), s.LineColorD);
    Take(Int(common, "LineColorR"), s.LineColorR);
    Take(Int(common, "LineColorE"), s.LineColorE);
    Take(Int(common, "LineColorB"), s.LineColorB);

    const TDomElement *security = FindChild(root, "Security");
    for (int i = 0; i < 3; ++i) {
        const TDomElement *e = FindChild(security, CheckNames[i]);
        TDemandUserCheck &c = Check(s, i);
        c = {};
        Take(Bool(e, "Enable"), c.Enable);
        Take(Bool(e, "SaveLog"), c.SaveLog);
        Take(Int(e, "Auth1"), c.Auth1);
        Take(Int(e, "Auth2"), c.Auth2);
        Take(Int(e, "DlgType"), c.DlgType);
        Take(Int(e, "ReasonID"), c.ReasonID);
        Take(Text(e, "UserStr"), c.UserStr);
        Take(Int(e, "UserInt"), c.UserInt);
    }

    const TDomElement *velnor = FindChild(root, "VELNOR");
    Take(Bool(velnor, "VelnorMode"), s.VelnorMode) && Take(Int(velnor, "DrawSec"), s.DrawSec) &&
        Take(Bool(velnor, "ShowPower"), s.ShowPower) && Take(Bool(velnor, "DeltaT"), s.DeltaT) &&
        Take(Int(velnor, "DeltaSec"), s.DeltaSec) && Take(Int(velnor, "Restration"), s.Restration);

    const TDomElement *basic = FindChild(root, "BASIC");
    Required(Float(basic, "DemandValue"), s.DemandValue, "BASIC", "DemandValue");
    s.YUnit = Text(basic, "YUnit").value_or("");
    Take(Int(basic, "AveCount"), s.AveCount);
    Take(Bool(basic, "FPGraphVisible"), s.FPGraphVisible);
    if (full) {
        s.ResetValue = Float(basic, "ResetValue").value_or(0);
        s.LogKey = Text(basic, "LogKey").value_or("");
    }
    Take(Int(basic, "TimeRange"), s.TimeRange);
    Take(Bool(basic, "CurrentX2"), s.CurrentX2);
    Take(Bool(basic, "FixYScale"), s.FixYScale);
    Take(Text(basic, "YoyuTag"), s.YoyuTag);
    Take(Bool(basic, "AlertCount"), s.AlertCount);
    Required(Bool(basic, "bPeriDemand"), s.bPeriDemand, "BASIC", "bPeriDemand");
    Required(Int(basic, "PeriDemand0"), s.PeriDemand0, "BASIC", "PeriDemand0");
    Required(Int(basic, "PeriDemand1"), s.PeriDemand1, "BASIC", "PeriDemand1");
    Required(Int(basic, "PeriDemand2"), s.PeriDemand2, "BASIC", "PeriDemand2");
    Required(Int(basic, "PeriDemand3"), s.PeriDemand3, "BASIC", "PeriDemand3");
    if (!s.VelnorMode)
        s.YoyuTag.clear();
    else
        s.FPGraphVisible = false;
    s.Pattern.clear();
    for (int i = 0; i < MaxPatternEntries; ++i) {
        std::string value = Text(basic, ("PeriDemPat" + std::to_string(i)).c_str()).value_or("");
        if (!value.empty())
            s.Pattern.push_back(value);
    }

    const TDomElement *alarms = FindChild(root, "Alarms");
    for (int n = 1; n <= AlarmCount; ++n) {
        const TDomElement *e = FindChild(alarms, "Alarm" + std::to_string(n));
        TDemandAlarm &a = s.Alarms[n - 1];
        Take(Bool(e, "Enable"), a.Enable) && Take(Text(e, "Caption"), a.Caption) && Take(Float(e, "Start"), a.Start) &&
            Take(Float(e, "Finish"), a.Finish) && Take(Int(e, "PosStart"), a.PosStart) &&
            Take(Int(e, "PosFinish"), a.PosFinish) && Take(Int(e, "Color"), a.Color);
    }

    if (full) {
        const TDomElement *tags = FindChild(root, "TagList");
        for (int k = 0; k < SlotCount; ++k)
            s.Tags[k] = Text(tags, ("TAG" + std::to_string(k)).c_str()).value_or("");
    }
    return s;
}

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
    if (s.VelnorMode)
        basic.Set("YoyuTag", s.YoyuTag);
    basic.Set("AlertCount", s.AlertCount);
    basic.Set("bPeriDemand", s.bPeriDemand);
    basic.Set("PeriDemand0", s.PeriDemand0);
    basic.Set("PeriDemand1", s.PeriDemand1);
    basic.Set("PeriDemand2", s.PeriDemand2);
    basic.Set("PeriDemand3", s.PeriDemand3);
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
    for (int k = 0; k < SlotCount; ++k)
        tags.Set(("TAG" + std::to_string(k)).c_str(), s.Tags[k]);
    tags.Close();
    out += "</KorvaneDemand>\r\n";
    return out;
}

} // namespace Demand
