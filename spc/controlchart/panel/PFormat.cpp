// The settings document of the control chart: writing the object as Shift_JIS XML and reading
// it back through the suite's XML DOM, with the reading stages that a failure reports.
#include "spc/controlchart/panel/PFormat.h"

#include "platform/system/CodePage.h"
#include "platform/system/MessageBox.h"
#include "platform/system/NumberText.h"
#include "shared/services/xml/Dom.h"
#include "shared/services/xml/DomHelpers.h"
#include "shared/services/xml/XMLParser.h"
#include "shared/services/xml/XmlEscape.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <strings.h>

namespace {

constexpr const char *KRoot = "DIZODODAREVER";

std::string FloatText(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.15g", v);
    return buf;
}

std::string RightTrimmed(std::string s) {
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ')
        s.pop_back();
    return s;
}

std::string LeftTrimmed(const std::string &s) {
    size_t b = 0;
    while (b < s.size() && static_cast<unsigned char>(s[b]) <= ' ')
        ++b;
    return s.substr(b);
}

int32_t IntOf(const std::string &text) {
    std::string t = LeftTrimmed(RightTrimmed(text));
    if (t.empty())
        return 0;
    errno = 0;
    char *end = nullptr;
    long long v = std::strtoll(t.c_str(), &end, 10);
    if (*end != 0 || errno != 0 || v < INT32_MIN || v > INT32_MAX)
        return 0;
    return static_cast<int32_t>(v);
}

double FloatOf(const std::string &name, const std::string &text) {
    double v = 0;
    if (!TryTextToFloat(LeftTrimmed(RightTrimmed(text)), v))
        throw EPFormatError("'" + text + "' is not a valid floating point value (" + name + ")");
    return v;
}

// CR and the character after it (the LF of a line break) become the marker.
std::string EncodeText(const std::string &v) {
    std::string out;
    for (size_t i = 0; i < v.size(); ++i) {
        if (v[i] == '\r') {
            out += "#CRLF#";
            ++i;
        } else {
            out += v[i];
        }
    }
    return out;
}

std::string DecodeText(const std::string &v) {
    std::string lf;
    for (size_t i = 0; i < v.size(); ++i) {
        if (v[i] == '\n' && (i == 0 || v[i - 1] != '\r'))
            lf += "\r\n";
        else
            lf += v[i];
    }
    std::string out;
    for (size_t p = 0;;) {
        size_t m = lf.find("#CRLF#", p);
        out += lf.substr(p, m - p);
        if (m == std::string::npos)
            return out;
        out += "\r\n";
        p = m + 6;
    }
}

// Document writer: one element per line, a record's class name as its text.
class TWriter {
public:
    void Open(const std::string &name, const std::string &text = {}) {
        Indent();
        FOut += "<" + name + ">" + XmlEscaped(text) + "\r\n";
        FOpen.push_back(name);
    }
    void Close() {
        std::string name = FOpen.back();
        FOpen.pop_back();
        Indent();
        FOut += "</" + name + ">\r\n";
    }
    void Leaf(const std::string &name, const std::string &text) {
        Indent();
        FOut += "<" + name + ">" + XmlEscaped(text) + "</" + name + ">\r\n";
    }
    void Index(int i) { Leaf("Index", std::to_string(i)); }
    const std::string &Text() const { return FOut; }

private:
    void Indent() { FOut.append(FOpen.size() * 2, ' '); }
    std::string FOut = "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n";
    std::vector<std::string> FOpen;
};

std::string NodeText(const TDomNode *node) {
    std::string s = FirstText(node);
    // The DOM keeps '<' and '>' of text escaped.
    for (auto [from, to] : {std::pair{"&lt;", "<"}, std::pair{"&gt;", ">"}, std::pair{"&amp;", "&"}})
        for (size_t p = 0; (p = s.find(from, p)) != std::string::npos; p += 1)
            s.replace(p, std::string(from).size(), to);
    return RightTrimmed(s);
}

// The fields of an entry record, by name.
std::map<std::string, std::string> RecordFields(const TDomNode *node) {
    std::map<std::string, std::string> fields;
    for (TDomNode *c = node->FirstChild(); c; c = c->NextSibling())
        if (c->NodeType() == ELEMENT_NODE)
            fields[c->NodeName()] = NodeText(c);
    return fields;
}

// Visits the entries of a section: each "Index" element names the position of the record
// element after it. Positions outside first..last are skipped.
template <class F> void ForEntries(const TDomNode *section, const std::string &entry, int first, int last, F apply) {
    int index = first - 1;
    for (TDomNode *c = section->FirstChild(); c; c = c->NextSibling()) {
        if (c->NodeType() != ELEMENT_NODE)
            continue;
        if (c->NodeName() == "Index")
            index = IntOf(NodeText(c));
        else if (c->NodeName() == entry && index >= first && index <= last)
            apply(index, RecordFields(c));
    }
}

} // namespace

TPFormat::TPFormat() = default;

void TPFormat::Put(const std::string &name, std::string text) {
    if (!FValues.count(name))
        FOrder.push_back(name);
    FValues[name] = std::move(text);
}

void TPFormat::SetInt(const std::string &name, int32_t v) {
    Put(name, std::to_string(v));
}
void TPFormat::SetBool(const std::string &name, bool v) {
    Put(name, v ? "True" : "False");
}
void TPFormat::SetFloat(const std::string &name, double v) {
    Put(name, FloatText(v));
}
void TPFormat::SetText(const std::string &name, const std::string &v) {
    Put(name, EncodeText(v));
}

int32_t TPFormat::Int(const std::string &name) const {
    auto it = FValues.find(name);
    return it == FValues.end() ? 0 : IntOf(it->second);
}

bool TPFormat::Bool(const std::string &name) const {
    auto it = FValues.find(name);
    if (it == FValues.end())
        return false;
    std::string t = LeftTrimmed(RightTrimmed(it->second));
    if (strcasecmp(t.c_str(), "True") == 0)
        return true;
    if (strcasecmp(t.c_str(), "False") == 0)
        return false;
    throw EPFormatError("Invalid enumeration name '" + t + "' (" + name + ")");
}

double TPFormat::Float(const std::string &name) const {
    auto it = FValues.find(name);
    return it == FValues.end() ? 0 : FloatOf(name, it->second);
}

std::string TPFormat::Text(const std::string &name) const {
    auto it = FValues.find(name);
    return it == FValues.end() ? std::string() : DecodeText(it->second);
}

void TPFormat::Save(const std::string &path) const {
    TWriter w;
    w.Open(KRoot);
    w.Open("Props", "TPFormat");
    for (const std::string &name : FOrder)
        w.Leaf(name, FValues.at(name));
    w.Close();

    w.Open("DateName");
    for (int i = 1; i <= KTimeScaleCount; ++i) {
        w.Index(i);
        w.Open("Date", "TDateStruct");
        w.Leaf("DateName", EncodeText(DateNames[i].PName));
        w.Leaf("Date", std::to_string(DateNames[i].STime));
        w.Close();
    }
    w.Close();
    w.Open("DataName");
    for (int i = 1; i <= KDataNameCount; ++i) {
        w.Index(i);
        w.Open("Data", "TDataStruct");
        w.Leaf("DataName", EncodeText(DataNames[i]));
        w.Close();
    }
    w.Close();
    w.Open("DBTableNames");
    for (size_t i = 0; i < TableNames.size(); ++i) {
        w.Index(static_cast<int>(i));
        w.Open("Table", "TTableStruct");
        w.Leaf("TableName", EncodeText(TableNames[i]));
        w.Close();
    }
    w.Close();
    w.Open("HistoSectionVal");
    for (int i = 0; i <= KHistoSectionMax; ++i) {
        w.Index(i);
        w.Open("BorderVal", "THistoStruct");
        w.Leaf("BorderVal", FloatText(SectionVals[i]));
        w.Close();
    }
    w.Close();
    w.Open("RuleProp");
    for (int i = 1; i <= KRuleCount; ++i) {
        w.Index(i);
        w.Open("Rule", "TRuleStruct");
        w.Leaf("RuleNo", std::to_string(Rules[i].No));
        w.Leaf("RuleEnable", EncodeText(Rules[i].Ena));
        w.Leaf("RuleColor", EncodeText(Rules[i].cl));
        w.Leaf("RuleSubCmt", EncodeText(Rules[i].SubCm));
        w.Leaf("RuleCmt", EncodeText(Rules[i].Cm));
        w.Close();
    }
    w.Close();
    for (auto [section, list] :
         {std::pair{"XbarControlValProp", &XbarControlVals}, std::pair{"RControlValProp", &RControlVals},
          std::pair{"SControlValProp", &SControlVals}}) {
        w.Open(section);
        for (size_t i = 0; i < list->size(); ++i) {
            w.Index(static_cast<int>(i));
            w.Open("ControlVal", "TControlValStruct");
            w.Leaf("cl", FloatText((*list)[i].cl));
            w.Leaf("ucl", FloatText((*list)[i].ucl));
            w.Leaf("lcl", FloatText((*list)[i].lcl));
            w.Leaf("time", FloatText((*list)[i].time));
            w.Close();
        }
        w.Close();
    }
    w.Open("KorvaneTagProp");
    for (int i = 1; i <= KKvTagCount; ++i) {
        w.Index(i);
        w.Open("KvTags", "TKvTagStruct");
        w.Leaf("Name", EncodeText(KvTags[i].Name));
        w.Leaf("ID", std::to_string(KvTags[i].ID));
        w.Close();
    }
    w.Close();
    w.Open("AlarmSoundProp");
    for (int i = 1; i <= KAlarmSoundCount; ++i) {
        w.Index(i);
        w.Open("AlarmSounds", "TAlarmSoundStruct");
        w.Leaf("rule_id", std::to_string(AlarmSounds[i].rule_id));
        w.Leaf("sound_Cnt", std::to_string(AlarmSounds[i].sound_Cnt));
        w.Leaf("delay", std::to_string(AlarmSounds[i].delay));
        w.Leaf("path", EncodeText(AlarmSounds[i].path));
        w.Close();
    }
    w.Close();
    w.Close();

    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    std::string bytes = Utf8ToAnsi(w.Text());
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out)
        throw std::runtime_error("Cannot create file \"" + path + "\"");
}

void TPFormat::Load(const std::string &path) {
    int stage = 1;
    try {
        TXMLParser parser;
        parser.LoadFromFile(path);
        std::unique_ptr<TDomDocument> doc = parser.CreateDocument();
        stage = 2;
        TDomElement *root = doc->DocumentElement();
        if (!root || root->NodeName() != KRoot)
            throw EPFormatError("the document is no chart settings document");
        auto section = [&](const char *name) {
            ++stage;
            const TDomNode *s = FindChild(root, name);
            if (!s)
                throw EPFormatError(std::string("section ") + name + " is missing");
            return s;
        };
        const TDomNode *props = section("Props");
        for (const TDomNode *c = props->FirstChild(); c; c = c->NextSibling())
            if (c->NodeType() == ELEMENT_NODE)
                Put(c->NodeName(), NodeText(c));
        ForEntries(section("DateName"), "Date", 1, KTimeScaleCount, [&](int i, auto f) {
            DateNames[i] = {DecodeText(f["DateName"]), IntOf(f["Date"])};
        });
        ForEntries(section("DataName"), "Data", 1, KDataNameCount,
                   [&](int i, auto f) { DataNames[i] = DecodeText(f["DataName"]); });
        ForEntries(section("DBTableNames"), "Table", 0, 9999, [&](int i, auto f) {
            if (static_cast<size_t>(i) >= TableNames.size())
                TableNames.resize(static_cast<size_t>(i) + 1);
            TableNames[static_cast<size_t>(i)] = DecodeText(f["TableName"]);
        });
        ForEntries(section("HistoSectionVal"), "BorderVal", 0, KHistoSectionMax,
                   [&](int i, auto f) { SectionVals[i] = FloatOf("BorderVal", f["BorderVal"]); });
        ForEntries(section("RuleProp"), "Rule", 1, KRuleCount, [&](int i, auto f) {
            Rules[i] = {IntOf(f["RuleNo"]), DecodeText(f["RuleEnable"]), DecodeText(f["RuleColor"]),
                        DecodeText(f["RuleCmt"]), DecodeText(f["RuleSubCmt"])};
        });
        for (auto [name, list] :
             {std::pair{"XbarControlValProp", &XbarControlVals}, std::pair{"RControlValProp", &RControlVals},
              std::pair{"SControlValProp", &SControlVals}}) {
            list->clear();
            ForEntries(section(name), "ControlVal", 0, KControlValEntries - 1, [&](int, auto f) {
                list->push_back({FloatOf("cl", f["cl"]), FloatOf("ucl", f["ucl"]), FloatOf("lcl", f["lcl"]),
                                 FloatOf("time", f["time"])});
            });
        }
        ForEntries(section("KorvaneTagProp"), "KvTags", 1, KKvTagCount, [&](int i, auto f) {
            KvTags[i] = {DecodeText(f["Name"]), IntOf(f["ID"])};
        });
        ForEntries(section("AlarmSoundProp"), "AlarmSounds", 1, KAlarmSoundCount, [&](int i, auto f) {
            AlarmSounds[i] = {IntOf(f["rule_id"]), IntOf(f["sound_Cnt"]), IntOf(f["delay"]), DecodeText(f["path"])};
        });
    } catch (const std::exception &error) {
        // The caller names the file in one message; the stage tells where the reading stopped.
        throw EPFormatError("XML Read Error = " + std::to_string(stage) + ": " + error.what());
    }
}
