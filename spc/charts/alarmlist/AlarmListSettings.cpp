// The alarm list's kinds and its settings document through the shared property forms.
#include "spc/charts/alarmlist/AlarmListSettings.h"

#include "shared/services/secrets/PasswordProtection.h"
#include "shared/services/xml/Dom.h"
#include "shared/services/xml/DomHelpers.h"
#include "shared/services/xml/Encoding.h"
#include "shared/services/xml/SettingsProps.h"
#include "spc/controlchart/calc/RuleScriptText.h"

#include <set>
#include <vector>

// The position is the kind: entry k describes kind k + 1 and also belongs to Ttables[k], so
// reordering would attach stored settings to other lists. The prefix goes into the property names
// of the document, and changing one changes the names under which settings are written and looked
// up. The conditions expect the parameters :tfrom and :tto; the event list filters on ETIME, the
// alarm lists on E_DATE.
const std::array<TAlarmKind, AlarmKindCount> AlarmKinds = {{
    {"Xbar(X)管理図警報一覧", "Xbar(X) Alarmlist", "x", false,
     "where E_DATE >= :tfrom and E_DATE <= :tto and c_type = 'x' order by E_DATE desc"},
    {"R(Rs)/s管理図警報一覧", "R(Rs)/s Alarmlist", "rs", false,
     "where E_DATE >= :tfrom and E_DATE <= :tto and ( c_type = 'r' or c_type = 's' ) order by E_DATE desc"},
    {"工程管理図イベント一覧", "ControlChart Eventlist", "e", true,
     "where ETIME >= :tfrom and ETIME <= :tto order by ETIME desc"},
    {"p管理図警報一覧", "p Chart Alarmlist", "p", false,
     "where E_DATE >= :tfrom and E_DATE <= :tto and c_type = 'p' order by E_DATE desc"},
    {"np管理図警報一覧", "np Chart Alarmlist", "np", false,
     "where E_DATE >= :tfrom and E_DATE <= :tto and c_type = 'pn' order by E_DATE desc"},
}};

// Kinds count from 1 and the table from 0, hence the subtraction. A number outside 1 to 5,
// including the 0 that AlarmKindOf returns for no match, gives an empty string.
std::string AlarmKindName(int kind, bool japanese) {
    if (kind < 1 || kind > AlarmKindCount)
        return {};
    return japanese ? AlarmKinds[kind - 1].Japanese : AlarmKinds[kind - 1].English;
}

// The reverse of AlarmKindName: an exact comparison in the one language asked for, so "p Chart
// Alarmlist" gives 4 in English and 0 in Japanese. Empty text gives 0, as no kind has an empty
// name.
int AlarmKindOf(const std::string &text, bool japanese) {
    for (int k = 1; k <= AlarmKindCount; ++k)
        if (AlarmKindName(k, japanese) == text)
            return k;
    return 0;
}

// Only the conditions need setting; the other values come from the member initialisers. Reading a
// document starts from this record.
Todbc DefaultAlarmSettings() {
    Todbc s;
    for (int k = 0; k < AlarmKindCount; ++k)
        s.Ttables[k].Condition = AlarmKinds[k].DefaultCondition;
    return s;
}

namespace {

using P = TSettingsProps<Todbc, EAlarmListDocument, RuleFloatText>;
using TProp = P::TProp;

// The one list of properties used for both writing and reading, so the two directions cannot drift
// apart. It is built on the first call and holds 31 entries: five for the connection, five for
// each of the five kinds, and the event comment table.
const std::vector<TProp> &Props() {
    static const std::vector<TProp> props = [] {
        std::vector<TProp> p = {P::Int("VerNo", &Todbc::VerNo), P::Str("DSN", &Todbc::DSN), P::Str("UID", &Todbc::UID),
                                P::Protected("PWD", &Todbc::PWD, UserPasswordProtector()),
                                P::Int("DefaultDays", &Todbc::DefaultDays)};
        static std::set<std::string> names; // the property names outlive the table
        for (int k = 0; k < AlarmKindCount; ++k) {
            // For kind 1 the names are xlistVisible, xAlarmTable, xTableKey, xAlarmSQLCom and
            // xColorTable. The event kind uses EventTable and EventSQLCom without its prefix, but
            // keeps it in elistVisible, eTableKey and eColorTable.
            const std::string prefix = AlarmKinds[k].Prefix;
            const bool event = AlarmKinds[k].Event;
            // Properties hold bare character pointers. A set never moves its elements when more
            // are inserted, so each pointer stays valid; strings in a growing vector could move
            // and leave it dangling.
            auto name = [&](const std::string &n) { return names.insert(n).first->c_str(); };
            const char *visible = name(prefix + "listVisible");
            const char *table = name(event ? "EventTable" : prefix + "AlarmTable");
            const char *key = name(prefix + "TableKey");
            const char *sql = name(event ? "EventSQLCom" : prefix + "AlarmSQLCom");
            const char *color = name(prefix + "ColorTable");
            // The index k and the name are captured by value, since the accessors run long after
            // the loop has ended. Getter and setter apply opposite conversions of line breaks, and
            // must stay a pair for multi-line SQL to come back unchanged.
            auto text = [k](const char *n, std::string Ttable::*field) {
                return TProp{n, [=](const Todbc &s) { return CrlfToMark(s.Ttables[k].*field); },
                             [=](Todbc &s, const std::string &t) { s.Ttables[k].*field = MarkToCrlf(t); }};
            };
            p.push_back({visible, [=](const Todbc &s) { return std::string(s.Ttables[k].Visible ? "True" : "False"); },
                         [=](Todbc &s, const std::string &t) {
                             // Only these two spellings are accepted, with this case: "true" or
                             // "1" raises an error that names the property.
                             if (t != "True" && t != "False")
                                 throw EAlarmListDocument(std::string("bad Boolean in ") + visible + ": \"" + t + "\"");
                             s.Ttables[k].Visible = t == "True";
                         }});
            p.push_back(text(table, &Ttable::LogTable));
            p.push_back({key, [=](const Todbc &s) { return std::to_string(s.Ttables[k].Key); },
                         [=](Todbc &s, const std::string &t) { s.Ttables[k].Key = P::IntOf(key, t); }});
            p.push_back(text(sql, &Ttable::Condition));
            p.push_back(text(color, &Ttable::ColorTable));
        }
        p.push_back(P::Str("EventCmtTable", &Todbc::EventCmtTable));
        return p;
    }();
    return props;
}

} // namespace

std::string AlarmListDocumentBytes(const Todbc &settings) {
    // Works on a copy, so the caller's record keeps its own VerNo: settings that carry 440 are
    // written as 450 and still hold 440 afterwards.
    Todbc s = settings;
    s.VerNo = AlarmVerNo;
    TDomDocument doc;
    TDomElement *root = doc.CreateElement(AlarmListRootName);
    doc.AppendChild(root);
    P::XMLStreamObject(doc, root, s, "Props", "TFormat", Props());
    return P::DocumentBytes(root);
}

void WriteAlarmListDocument(const Todbc &settings, const std::string &path) {
    // The bytes are complete before the file is touched, so an error while building the document
    // leaves an existing file as it was.
    WriteFileBytes(path, AlarmListDocumentBytes(settings));
}

Todbc AlarmListDocumentFromText(const std::string &text) {
    const std::unique_ptr<TDomDocument> doc = P::ParseDocument(text);
    // The element belongs to doc, which therefore has to live until the properties have been read.
    const TDomElement *props = XMLFindChild(RootOf(doc.get()), "Props");
    if (!props)
        throw EAlarmListDocument("Props is missing");
    Todbc s = DefaultAlarmSettings();
    P::XMLStreamObject(props, s, Props());
    return s;
}

Todbc ReadAlarmListDocument(const std::string &path) {
    std::string bytes;
    try {
        bytes = ReadFileBytes(path);
    } catch (const std::exception &e) {
        // Turns a failure to read the file into the document's own exception and keeps the
        // message, so callers handle an unreadable file like a malformed one.
        throw EAlarmListDocument(e.what());
    }
    return AlarmListDocumentFromText(DecodeFileText(bytes));
}
