// The settings document of the control chart: writing the object as Shift_JIS XML and reading
// it back through the suite's XML DOM, with the reading stages that a failure reports.
#include "spc/controlchart/panel/PFormat.h"

#include "platform/system/AnsiText.h"
#include "platform/system/CodePage.h"
#include "platform/system/MessageBox.h"
#include "platform/system/NumberText.h"
#include "shared/services/xml/Dom.h"
#include "shared/services/xml/DomHelpers.h"
#include "shared/services/xml/Encoding.h"
#include "shared/services/xml/SettingsProps.h"
#include "shared/services/xml/StringListWS.h"
#include "shared/services/xml/XMLParser.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <strings.h>
#include <system_error>

namespace {

constexpr const char *KRoot = "DIZODODAREVER";

using TDocument = TSettingsProps<TPFormat, EPFormatError, XMLFloatText>;

// Every byte up to the space goes, so tabs, line breaks and control characters as well. The
// unsigned cast matters: UTF-8 bytes from 0x80 up would be negative in a signed char and be
// trimmed away.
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

// Forgiving by design of its results: blank text, trailing characters and numbers outside 32 bits
// all give 0. " 12 " gives 12, while "12px" and "3000000000" give 0.
int32_t IntOf(const std::string &text) {
    std::string t = LeftTrimmed(RightTrimmed(text));
    if (t.empty())
        return 0;
    // strtoll sets errno on overflow but does not clear it on success, so an old value would make
    // a good number fail the test below.
    errno = 0;
    char *end = nullptr;
    long long v = std::strtoll(t.c_str(), &end, 10);
    if (*end != 0 || errno != 0 || v < INT32_MIN || v > INT32_MAX)
        return 0;
    return static_cast<int32_t>(v);
}

// Unlike IntOf, a text that is no number throws. The field name goes into the message because the
// caller sees nothing else of the position.
double FloatOf(const std::string &name, const std::string &text) {
    double v = 0;
    if (!TryTextToFloat(LeftTrimmed(RightTrimmed(text)), v))
        throw EPFormatError("'" + text + "' is not a valid floating point value (" + name + ")");
    return v;
}

// CR and the character after it (the LF of a line break) become the marker.
std::string EncodeText(const std::string &v) {
    // XML parsing turns CR LF into a plain LF, so the break is stored as a marker that survives
    // it: "a\r\nb" becomes "a#CRLF#b". A lone LF passes through, and DecodeText returns it as CR
    // LF.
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

// Works in two passes: a bare LF first becomes CR LF, then each marker does. "a\nb#CRLF#c" gives
// "a\r\nb\r\nc", and an existing CR LF is not doubled.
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
        // After the last marker m is npos, and m - p is still larger than what remains, so substr
        // takes the rest of the text. The 6 below is the marker's length.
        out += lf.substr(p, m - p);
        if (m == std::string::npos)
            return out;
        out += "\r\n";
        p = m + 6;
    }
}

// The fields of an entry record, by name.
std::map<std::string, std::string> RecordFields(const TDomNode *node) {
    // Child elements are keyed by name; when one repeats, the last wins. A field that is absent
    // reads as empty text through operator[], which the callers rely on.
    std::map<std::string, std::string> fields;
    for (TDomNode *c = node->FirstChild(); c; c = c->NextSibling())
        if (c->NodeType() == ELEMENT_NODE)
            fields[c->NodeName()] = XMLNodeText(c);
    return fields;
}

// The number of an Index element: its first child's text as a decimal integer.
int IndexNumber(const TDomNode *index) {
    // Only the first child is read because the Index element also holds the item element, whose
    // text is not part of the number.
    const TDomNode *first = index->FirstChild();
    const std::string text = first ? RightTrimmed(LeftTrimmed(first->NodeValue())) : std::string();
    int n = 0;
    if (!TryWholeInt(text, n))
        throw EPFormatError("'" + text + "' is not a valid integer value (Index)");
    return n;
}

// Visits the entries of a section: each "Index" element holds its number and the item element.
// Documents of earlier builds of the suite put the item right after its Index instead.
template <class F> void ForEntries(const TDomNode *section, const std::string &item, F apply) {
    for (const TDomNode *c = section->FirstChild(); c; c = c->NextSibling()) {
        // Passing over everything but Index also skips items that stand beside their Index; those
        // are reached from the Index itself.
        if (c->NodeType() != ELEMENT_NODE || c->NodeName() != "Index")
            continue;
        const int number = IndexNumber(c);
        // The nested item takes precedence. Otherwise the next element is used, text nodes between
        // being skipped, but only if it has the item's name; an Index followed by another Index
        // has no item and is dropped. Numbers are not range-checked here, so each callback must do
        // it.
        const TDomNode *e = XMLFindChild(c, item);
        if (!e) {
            const TDomNode *next = c->NextSibling();
            while (next && next->NodeType() != ELEMENT_NODE)
                next = next->NextSibling();
            if (next && next->NodeName() == item)
                e = next;
        }
        if (e)
            apply(number, RecordFields(e));
    }
}

// An entry of a section: "Index" with its number, holding the item typed by its class name.
TDomElement *AddEntry(TDomDocument &doc, TDomElement *section, int number, const char *item, const char *type) {
    // The item goes inside the Index element, after its number, which is the layout ForEntries
    // looks for first.
    TDomElement *index = XMLAddIntElement(doc, section, "Index", number);
    return XMLAddElement(doc, index, item, type);
}

// The chart writes its documents in Shift_JIS: one that says it is UTF-8 but whose bytes are not
// is read in that code page, so that its texts are not lost on the next save.
void LoadDocument(TXMLParser &parser, const std::string &path) {
    const std::string bytes = ReadFileBytes(path);
    // body is a view into bytes, so bytes must stay alive and unchanged while it is used.
    std::string_view body = bytes;
    if (DetectEncoding(body) == enUTF8) {
        // The byte order mark is removed before the test so that it does not end up in the
        // converted text.
        if (body.starts_with(ByteOrderMark(enUTF8)))
            body.remove_prefix(ByteOrderMark(enUTF8).size());
        if (!IsValidUtf8(body)) {
            TStringListWS lines;
            lines.SetText(AnsiToUtf8(body));
            parser.SetText(lines.GetText());
            return;
        }
    }
    // Reached by every other encoding and by valid UTF-8; the parser then opens the file itself.
    parser.LoadFromFile(path);
}

// U+FFFD stands for bytes of the document that read as no character: saved, they would become "?".
void RequireReadText(const std::string &text) {
    // Searches for the three UTF-8 bytes of U+FFFD. The first hit is enough to refuse the save.
    const size_t at = text.find("\xEF\xBF\xBD");
    if (at == std::string::npos)
        return;
    // Cuts out the line around the hit so that the message shows where the text is damaged. On the
    // first line rfind finds nothing and the line starts at 0; on the last one the length runs
    // past the end and substr limits it.
    size_t from = text.rfind('\n', at);
    from = from == std::string::npos ? 0 : from + 1;
    const std::string line = text.substr(from, text.find_first_of("\r\n", at) - from);
    throw EAnsiTextError("the text holds bytes that read as no character and would be lost: \"" +
                         Utf8Prefix(line, 80) + "\"");
}

} // namespace

TPFormat::TPFormat() = default;

// Values are kept as they stand in the document: setters encode before calling, Load passes raw
// text, and the getters decode. A repeated name replaces the value but keeps its first position,
// so FOrder has no duplicates and every name in it has a value.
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
    Put(name, XMLFloatText(v));
}
void TPFormat::SetText(const std::string &name, const std::string &v) {
    Put(name, EncodeText(v));
}

// A missing name and an unreadable number both give 0. For VerNo that means the oldest version, so
// Apply runs all its adaptations.
int32_t TPFormat::Int(const std::string &name) const {
    auto it = FValues.find(name);
    return it == FValues.end() ? 0 : IntOf(it->second);
}

// A missing name is false, but a value that is present and not understood throws, where Int would
// quietly return 0. Upper and lower case are equal.
bool TPFormat::Bool(const std::string &name) const {
    auto it = FValues.find(name);
    if (it == FValues.end())
        return false;
    std::string t = LeftTrimmed(RightTrimmed(it->second));
    if (strcasecmp(t.c_str(), "True") == 0)
        return true;
    if (strcasecmp(t.c_str(), "False") == 0)
        return false;
    // Documents written here before kept two of the switches as 0 and 1.
    if (t == "0" || t == "1")
        return t == "1";
    throw EPFormatError("Invalid enumeration name '" + t + "' (" + name + ")");
}

// Only a missing name gives 0; text that is present goes through FloatOf and throws when it is no
// number.
double TPFormat::Float(const std::string &name) const {
    auto it = FValues.find(name);
    return it == FValues.end() ? 0 : FloatOf(name, it->second);
}

std::string TPFormat::Text(const std::string &name) const {
    auto it = FValues.find(name);
    return it == FValues.end() ? std::string() : DecodeText(it->second);
}

// Builds the whole tree first and touches the file last. The section names and entry numbers must
// match what Load looks for. Sections are written even when they hold no entries, because Load
// refuses a document that lacks one of the first nine.
void TPFormat::Save(const std::string &path) const {
    TDomDocument doc;
    TDomElement *root = doc.CreateElement(KRoot);
    doc.AppendChild(root);
    TDomElement *props = XMLAddElement(doc, root, "Props", "TPFormat");
    // Writes the properties in the order they were first set; at() relies on Put having stored a
    // value for each name.
    for (const std::string &name : FOrder)
        XMLAddElement(doc, props, name, FValues.at(name));

    TDomElement *section = XMLAddElement(doc, root, "DateName", {});
    // The list ends at the first slot with neither name nor time; a slot with just one of them is
    // still written.
    for (int i = 1; i <= KTimeScaleCount && !(DateNames[i].PName.empty() && DateNames[i].STime == 0); ++i) {
        TDomElement *e = AddEntry(doc, section, i, "Date", "TDateStruct");
        XMLAddElement(doc, e, "DateName", EncodeText(DateNames[i].PName));
        XMLAddIntElement(doc, e, "Date", DateNames[i].STime);
    }
    section = XMLAddElement(doc, root, "DataName", {});
    // The count comes from MaxRow and the "accCnt" property, so both must be set before saving: 5
    // and 2 write names 1 to 7. The clamp keeps the index within the array.
    const int names = std::clamp(MaxRow + Int("accCnt"), 0, KDataNameCount);
    for (int i = 1; i <= names; ++i)
        XMLAddElement(doc, AddEntry(doc, section, i, "Data", "TDataStruct"), "DataName", EncodeText(DataNames[i]));
    section = XMLAddElement(doc, root, "DBTableNames", {});
    // Table entries are numbered from 0, unlike the other lists of names. Load ignores these
    // numbers and appends in document order.
    for (size_t i = 0; i < TableNames.size(); ++i)
        XMLAddElement(doc, AddEntry(doc, section, static_cast<int>(i), "Table", "TTableStruct"), "TableName",
                      EncodeText(TableNames[i]));
    section = XMLAddElement(doc, root, "HistoSectionVal", {});
    // The last index is included, since n sections have n + 1 borders: a count of 3 writes four
    // values. A negative count writes none.
    const int borders = std::min(Int("HistoSectionCnt"), KHistoSectionMax);
    for (int i = 0; i <= borders; ++i)
        XMLAddFloatElement(doc, AddEntry(doc, section, i, "BorderVal", "THistoStruct"), "BorderVal",
                           SectionVals[static_cast<size_t>(i)]);
    section = XMLAddElement(doc, root, "RuleProp", {});
    // The first slot with number 0 and no colour text ends the list.
    for (int i = 1; i <= KRuleCount && !(Rules[i].No == 0 && Rules[i].cl.empty()); ++i) {
        TDomElement *e = AddEntry(doc, section, i, "Rule", "TRuleStruct");
        XMLAddIntElement(doc, e, "RuleNo", Rules[i].No);
        XMLAddElement(doc, e, "RuleEnable", EncodeText(Rules[i].Ena));
        XMLAddElement(doc, e, "RuleColor", EncodeText(Rules[i].cl));
        XMLAddElement(doc, e, "RuleSubCmt", EncodeText(Rules[i].SubCm));
        XMLAddElement(doc, e, "RuleCmt", EncodeText(Rules[i].Cm));
    }
    for (auto [name, list] :
         {std::pair{"XbarControlValProp", &XbarControlVals}, std::pair{"RControlValProp", &RControlVals},
          std::pair{"SControlValProp", &SControlVals}}) {
        section = XMLAddElement(doc, root, name, {});
        // Every saved slot is written: the history dialog may fill a later slot before an earlier one.
        for (size_t i = 0; i < list->size() && i < KControlValEntries; ++i) {
            // A time of 0 marks an unused slot. The entry keeps its slot number, so with slots 1
            // and 3 in use the document holds entries 1 and 3, and Load restores the gap.
            if ((*list)[i].time == 0)
                continue;
            TDomElement *e = AddEntry(doc, section, static_cast<int>(i) + 1, "ControlVal", "TControlValStruct");
            XMLAddFloatElement(doc, e, "cl", (*list)[i].cl);
            XMLAddFloatElement(doc, e, "ucl", (*list)[i].ucl);
            XMLAddFloatElement(doc, e, "lcl", (*list)[i].lcl);
            XMLAddFloatElement(doc, e, "time", (*list)[i].time);
        }
    }
    section = XMLAddElement(doc, root, "KorvaneTagProp", {});
    // The first slot without a name ends the list.
    for (int i = 1; i <= KKvTagCount && !KvTags[i].Name.empty(); ++i) {
        TDomElement *e = AddEntry(doc, section, i, "KvTags", "TKvTagStruct");
        XMLAddElement(doc, e, "Name", EncodeText(KvTags[i].Name));
        XMLAddElement(doc, e, "ID", "0"); // resolved again when the chart connects
    }
    section = XMLAddElement(doc, root, "AlarmSoundProp", {});
    // A rule_id of 0 or less ends the list.
    for (int i = 1; i <= KAlarmSoundCount && AlarmSounds[i].rule_id > 0; ++i) {
        TDomElement *e = AddEntry(doc, section, i, "AlarmSounds", "TAlarmSoundStruct");
        XMLAddIntElement(doc, e, "rule_id", AlarmSounds[i].rule_id);
        XMLAddIntElement(doc, e, "sound_Cnt", AlarmSounds[i].sound_Cnt);
        XMLAddIntElement(doc, e, "delay", AlarmSounds[i].delay);
        XMLAddElement(doc, e, "path", EncodeText(AlarmSounds[i].path));
    }
    try {
        // Checked before the file is written, so a refused text leaves the document on disk as it
        // was.
        RequireReadText(root->GetText(0, 2));
        WriteFileBytes(path, TDocument::DocumentBytes(root));
    } catch (const std::system_error &e) {
        throw std::runtime_error("Cannot create file \"" + path + "\": " + e.code().message());
    } catch (const EAnsiTextError &e) {
        throw std::runtime_error("Cannot create file \"" + path + "\": " + e.what());
    }
}

// Expects a freshly made object, as ReadParam gives it: table names are appended, and values not
// in the document keep what they had. The nine required sections are read first, and any failure
// there throws. step stays -1 until the first section, so "= -1" in the message means that the
// file could not be read or parsed, or has no root.
void TPFormat::Load(const std::string &path, bool reportOptional) {
    int step = -1;
    // Declared outside the try because root points into it and the optional sections are read
    // after the block.
    std::unique_ptr<TDomDocument> doc;
    const TDomElement *root = nullptr;
    try {
        TXMLParser parser;
        LoadDocument(parser, path);
        doc = parser.CreateDocument();
        // The root is taken whatever its name.
        root = doc->DocumentElement();
        if (!root)
            throw EPFormatError("the document has no root element");
        auto section = [&](int number, const char *name) {
            // Set before the search, so a missing section is reported under its own number, and
            // errors in its entries carry the same one.
            step = number;
            const TDomNode *s = XMLFindChild(root, name);
            if (!s)
                throw EPFormatError(std::string("section ") + name + " is missing");
            return s;
        };
        for (const TDomNode *c = section(1, "Props")->FirstChild(); c; c = c->NextSibling())
            if (c->NodeType() == ELEMENT_NODE)
                Put(c->NodeName(), XMLNodeText(c));
        // The record is taken by value because operator[] may insert a missing field. Numbers
        // outside the slots are ignored, not refused.
        ForEntries(section(2, "DateName"), "Date", [&](int i, auto f) {
            if (i >= 1 && i <= KTimeScaleCount)
                DateNames[i] = {DecodeText(f["DateName"]), IntOf(f["Date"])};
        });
        ForEntries(section(3, "DataName"), "Data", [&](int i, auto f) {
            if (i >= 1 && i <= KDataNameCount)
                DataNames[i] = DecodeText(f["DataName"]);
        });
        ForEntries(section(4, "DBTableNames"), "Table",
                   [&](int, auto f) { TableNames.push_back(DecodeText(f["TableName"])); });
        ForEntries(section(5, "HistoSectionVal"), "BorderVal", [&](int i, auto f) {
            // Converted before the range test, so a border that is no number fails the load even
            // when its slot would be ignored.
            const double v = FloatOf("BorderVal", f["BorderVal"]);
            if (i >= 0 && i <= KHistoSectionMax)
                SectionVals[static_cast<size_t>(i)] = v;
        });
        ForEntries(section(6, "RuleProp"), "Rule", [&](int i, auto f) {
            // The values follow the members' order, with the comment before the sub-comment; Save
            // writes those two the other way round, which does not matter as they are found by
            // name.
            if (i >= 1 && i <= KRuleCount)
                Rules[i] = {IntOf(f["RuleNo"]), DecodeText(f["RuleEnable"]), DecodeText(f["RuleColor"]),
                            DecodeText(f["RuleCmt"]), DecodeText(f["RuleSubCmt"])};
        });
        const std::pair<const char *, TControlValHistory *> histories[] = {{"XbarControlValProp", &XbarControlVals},
                                                                           {"RControlValProp", &RControlVals},
                                                                           {"SControlValProp", &SControlVals}};
        // The three histories take steps 7, 8 and 9.
        for (int h = 0; h < 3; ++h) {
            TControlValHistory &list = *histories[h].second;
            list.clear();
            ForEntries(section(7 + h, histories[h].first), "ControlVal", [&](int i, auto f) {
                const TControlValRec rec{FloatOf("cl", f["cl"]), FloatOf("ucl", f["ucl"]), FloatOf("lcl", f["lcl"]),
                                         FloatOf("time", f["time"])};
                if (i < 1 || i > KControlValEntries)
                    return;
                // Grows the list to the highest number seen, so entries may come in any order with
                // gaps: entry 3 alone gives three slots, the first two default. A repeated number
                // overwrites.
                if (list.size() < static_cast<size_t>(i))
                    list.resize(static_cast<size_t>(i));
                list[static_cast<size_t>(i - 1)] = rec;
            });
        }
    } catch (const std::exception &error) {
        // The caller names the file in one message; the step tells where the reading stopped.
        throw EPFormatError("XML Read Error = " + std::to_string(step) + ": " + error.what());
    }
    // Older documents may lack the last sections: what was read stands, the user is told.
    const TDomNode *tags = XMLFindChild(root, "KorvaneTagProp");
    const TDomNode *sounds = XMLFindChild(root, "AlarmSoundProp");
    // Without the tag section the sounds are not read either, even if they are there.
    // reportOptional only decides whether the user sees a message.
    if (!tags) {
        if (reportOptional)
            KvMessageBox("XML Read Error = 10", "Error", MB_OK | MB_ICONERROR);
        return;
    }
    ForEntries(tags, "KvTags", [&](int i, auto f) {
        // The ID in the document is not used; -1 takes its place.
        if (i >= 1 && i <= KKvTagCount)
            KvTags[i] = {DecodeText(f["Name"]), -1};
    });
    // Documents up to version 200 are not expected to have sounds, so nothing is read or reported:
    // 200 stops here, 201 goes on. A missing VerNo counts as 0 and stops too.
    if (Int("VerNo") <= 200)
        return;
    if (!sounds) {
        if (reportOptional)
            KvMessageBox("XML Read Error = 11", "Error", MB_OK | MB_ICONERROR);
        return;
    }
    // Fields are matched by name, and a missing or unreadable number becomes 0. Entries numbered
    // outside the slots are ignored.
    ForEntries(sounds, "AlarmSounds", [&](int i, auto f) {
        if (i >= 1 && i <= KAlarmSoundCount)
            AlarmSounds[i] = {IntOf(f["rule_id"]), IntOf(f["sound_Cnt"]), IntOf(f["delay"]), DecodeText(f["path"])};
    });
}
