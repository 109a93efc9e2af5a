// Reading and writing the collector's settings document.
#include "collect/gatherer/GathererSettings.h"

#include "platform/system/CsvText.h"
#include "shared/services/secrets/PasswordProtection.h"
#include "shared/services/xml/AttrValues.h"
#include "shared/services/xml/DomHelpers.h"
#include "shared/services/xml/XmlEscape.h"

#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <regex>
#include <utility>

namespace {

const char *const RootName = "KorSPCFieldLogGatherer";

// Integers read leniently: text that is no integer keeps the default.
int IntOr(const TDomElement *element, const char *name, int fallback) {
    return AttrInt(element, name).value_or(fallback);
}

std::string TextOr(const TDomElement *element, const char *name, const std::string &fallback = {}) {
    return AttrText(element, name).value_or(fallback);
}

// An empty or missing type word takes the default.
void ReadWord(const TDomElement *etc, const char *name, std::string &word) {
    // The word passed in already holds its default, so leaving it alone is what applies the
    // default.
    std::string value = TextOr(etc, name);
    if (!value.empty())
        word = value;
}

const std::string &WordOrDefault(const std::string &word, const std::string &fallback) {
    return word.empty() ? fallback : word;
}

// Turns whatever the parser throws into EGathererSettings, so callers have one exception type to
// catch.
std::unique_ptr<TDomDocument> ParseDocument(const std::string &bytes) {
    try {
        return ParseSettingsBytes(bytes);
    } catch (const std::exception &e) {
        throw EGathererSettings(std::string("not XML: ") + e.what());
    }
}

// The element returned belongs to doc, so callers keep the document alive while they use it.
const TDomElement *RootNamed(const TDomDocument *doc, const std::string &name) {
    const TDomElement *root = RootOf(doc);
    if (!root || root->NodeName() != name)
        throw EGathererSettings("the root element is not " + name);
    return root;
}

} // namespace

std::string LastTimeText(TDateTime value) {
    // Whole seconds: the mark is compared to the second.
    TDateTime seconds = std::floor(value * 86400.0 + 1e-6) / 86400.0;
    // The small addition above keeps floor from losing a second: a day fraction cannot hold most
    // seconds exactly, so 12:00:01 may multiply back to just under 43201 and would otherwise
    // become 12:00:00.
    std::string text = DateTimeToText(seconds);
    if (text.size() > 9 && text.compare(text.size() - 9, 9, " 00:00:00") == 0)
        text.resize(text.size() - 9);
    return text;
}

// Elements are read in the order Collect, DB, Datas, Etc. A password that cannot be opened throws
// in the DB part, so settings then hold the Collect values, DSN, UID and Table, while the rows and
// type words are still the defaults.
void ReadGathererSettings(const std::string &bytes, TGathererSettings &settings, TPasswordProtector &protector) {
    settings = TGathererSettings();
    const std::unique_ptr<TDomDocument> doc = ParseDocument(bytes);
    const TDomElement *root = RootNamed(doc.get(), RootName);

    const TDomElement *collect = XMLFindChild(root, "Collect");
    settings.DataDefinitionFile = TextOr(collect, "DataDefinitionFile");
    settings.MonitoringTarget = TextOr(collect, "MonitoringTarget");
    settings.MonitoringFolder = TextOr(collect, "MonitoringFolder");
    settings.TimePeriod = IntOr(collect, "TimePeriod", 1);
    if (settings.TimePeriod < 1)
        settings.TimePeriod = 1;
    TDateTime last = 0;
    settings.LastTime = TryTextToDateTime(TextOr(collect, "LastTime"), last) ? last : 0;
    for (const TDomElement *taken : ChildElements(collect)) {
        TTakenFile file;
        file.Name = TextOr(taken, "File");
        const std::string second = TextOr(taken, "Second");
        // The fallback of -1 lets the range check below reject an entry whose Nanosecond is
        // missing or no integer.
        const int nanosecond = IntOr(taken, "Nanosecond", -1);
        char *end = nullptr;
        // An empty text would convert to 0 with nothing left over, hence the separate check for it
        // below. Trailing characters as in "12x" show in *end, and a number too large for long
        // long comes back as the largest one, which the upper limit rejects.
        file.Second = std::strtoll(second.c_str(), &end, 10);
        // An entry that does not read is passed over: its file is then taken again. Seconds end
        // with the year 9999.
        if (taken->NodeName() != "Taken" || file.Name.empty() || second.empty() || *end || file.Second < 0 ||
            file.Second > 253402300799LL || nanosecond < 0 || nanosecond > 999999999)
            continue;
        file.Nanosecond = nanosecond;
        settings.LastTaken.push_back(file);
    }
    // Values outside 0 to 2 fall back to smAll, so 3 reads as 2.
    settings.StartMode = IntOr(collect, "StartMode", smAll);
    if (settings.StartMode < smAfterCollected || settings.StartMode > smAll)
        settings.StartMode = smAll;

    const TDomElement *db = XMLFindChild(root, "DB");
    settings.DSN = TextOr(db, "DSN");
    settings.UID = TextOr(db, "UID");
    settings.Table = TextOr(db, "Table");
    const std::string stored = TextOr(db, "PWD");
    try {
        settings.PWD = protector.Unprotect(stored);
    } catch (const EPasswordProtection &e) {
        throw EGathererSettings(std::string("DB PWD: ") + e.what());
    }
    // Only a text that was really protected is remembered. A password that stood in the document
    // in clear leaves StoredPWD empty, and so the next write passes it through Protect.
    if (TPasswordProtector::IsProtected(stored)) {
        settings.StoredPWD = stored;
        settings.StoredClearPWD = settings.PWD;
    }

    // Counts Item elements only; other children of Datas do not move it.
    size_t row = 0;
    for (const TDomElement *item : ChildElements(XMLFindChild(root, "Datas"))) {
        if (item->NodeName() != "Item")
            continue;
        // Rows starts with the time row, so the first Item fills that one and each later Item
        // appends its own.
        if (row >= settings.Rows.size())
            settings.Rows.push_back(TFieldRow());
        TFieldRow &field = settings.Rows[row];
        field.Field = TextOr(item, "Field");
        // The time row takes only its name from the document; its type and column stay as
        // TimeFieldRow set them, whatever the Item says.
        if (row > 0) {
            // A type outside 0 to 3 becomes integer, and that includes the -1 which
            // WriteGathererSettings stores for a row with none of the four types.
            field.Type = IntOr(item, "Type", fkInteger);
            if (field.Type < 0 || field.Type > 3)
                field.Type = fkInteger;
            field.Index = IntOr(item, "Index", -1);
        }
        ++row;
    }

    const TDomElement *etc = XMLFindChild(root, "Etc");
    ReadWord(etc, "TypeInteger", settings.Words.Integer);
    ReadWord(etc, "TypeFloat", settings.Words.Float);
    ReadWord(etc, "TypeDatetime", settings.Words.Datetime);
    ReadWord(etc, "TypeVarchar", settings.Words.Varchar);
}

// Builds the text by hand, with elements and attributes in a fixed order, so that equal settings
// give equal bytes. Values are escaped in the element helper; callers pass them raw.
std::string WriteGathererSettings(const TGathererSettings &settings, TPasswordProtector &protector) {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + std::string(RootName) + ">\n";
    // One element on one line, its attributes in order.
    auto element = [&out](int depth, const char *name,
                          std::initializer_list<std::pair<const char *, std::string>> attrs, const char *end = "/>") {
        out.append(static_cast<size_t>(depth) * 2, ' ');
        out += "<" + std::string(name);
        for (const auto &[key, value] : attrs)
            out += " " + std::string(key) + "=\"" + XmlAttrEscaped(value) + "\"";
        out += std::string(end) + "\n";
    };
    // With taken files, LastTime is written from the first file's second and not from
    // settings.LastTime, so the mark and the Taken list cannot disagree in the document. Collect
    // then stays open for its children and is closed after them; without files it closes itself.
    const bool taken = !settings.LastTaken.empty();
    element(1, "Collect",
            {{"DataDefinitionFile", settings.DataDefinitionFile},
             {"MonitoringTarget", settings.MonitoringTarget},
             {"MonitoringFolder", settings.MonitoringFolder},
             {"TimePeriod", std::to_string(settings.TimePeriod)},
             {"LastTime", LastTimeText(taken ? UnixToDateTime(settings.LastTaken.front().Second) : settings.LastTime)},
             {"StartMode", std::to_string(settings.StartMode)}},
            taken ? ">" : "/>");
    for (const TTakenFile &file : settings.LastTaken)
        element(2, "Taken",
                {{"File", file.Name},
                 {"Second", std::to_string(file.Second)},
                 {"Nanosecond", std::to_string(file.Nanosecond)}});
    if (taken)
        out += "  </Collect>\n";
    // The stored text is written back while the password equals the one it opened to, so an
    // unchanged password keeps its bytes without relying on Protect to give the same text twice. A
    // changed password, or one with no stored text, is protected anew.
    const bool unchanged = !settings.StoredPWD.empty() && settings.PWD == settings.StoredClearPWD;
    element(1, "DB",
            {{"DSN", settings.DSN},
             {"UID", settings.UID},
             {"PWD", unchanged ? settings.StoredPWD : protector.Protect(settings.PWD)},
             {"Table", settings.Table}});
    // Count is informative: ReadGathererSettings goes by the Item elements and does not look at
    // it.
    element(1, "Datas", {{"Count", std::to_string(settings.Rows.size())}}, ">");
    for (const TFieldRow &row : settings.Rows)
        element(2, "Item",
                {{"Field", row.Field},
                 {"Type", std::to_string(row.Type >= 0 && row.Type <= 3 ? row.Type : -1)},
                 {"Index", std::to_string(row.Index)}});
    out += "  </Datas>\n";
    // An emptied type word is written as its default, matching ReadWord, which ignores empty
    // words.
    const TSqlTypeWords defaults;
    element(1, "Etc",
            {{"TypeInteger", WordOrDefault(settings.Words.Integer, defaults.Integer)},
             {"TypeFloat", WordOrDefault(settings.Words.Float, defaults.Float)},
             {"TypeDatetime", WordOrDefault(settings.Words.Datetime, defaults.Datetime)},
             {"TypeVarchar", WordOrDefault(settings.Words.Varchar, defaults.Varchar)}});
    return out + "</" + RootName + ">\n";
}

// Works in two steps: the database values come straight from children of Props, then the field
// names are cut out of the SQL text. A password that cannot be opened ends the whole import with
// an exception.
TSpcImport ReadSpcImport(const std::string &bytes, TPasswordProtector &protector) {
    const std::unique_ptr<TDomDocument> doc = ParseDocument(bytes);
    const TDomElement *root = RootNamed(doc.get(), "DIZODODAREVER");
    const TDomElement *props = XMLFindChild(root, "Props");
    if (!props)
        throw EGathererSettings("no Props element");
    auto text = [props](const char *name) { return XmlAttrUnescaped(XMLNodeText(XMLFindChild(props, name))); };
    TSpcImport import;
    import.DSN = text("DBDataSource");
    import.UID = text("DBName");
    try {
        import.PWD = protector.Unprotect(text("DBPW"));
    } catch (const EPasswordProtection &e) {
        throw EGathererSettings(std::string("DBPW: ") + e.what());
    }
    import.Table = text("DBTable");
    import.Fields.push_back(text("DBPTime"));

    // The select list: comments, line ends and everything outside SELECT ... FROM removed.
    std::string sql = text("DBSQL");
    // The patterns run in order, each on the result of the one before. "SELECT T, A, B\r\nFROM X"
    // loses its line end, then everything through the last SELECT, then everything from FROM on,
    // which leaves " T, A, B". They use [\s\S] because "." does not match line ends.
    const auto icase = std::regex::ECMAScript | std::regex::icase;
    for (const char *pattern : {"---[\\s\\S]*", "\\r\\n", "#CRLF#", "[\\s\\S]*SELECT", "FROM[\\s\\S]*"})
        sql = std::regex_replace(sql, std::regex(pattern, icase), "");
    std::vector<std::string> entries = SplitCsvLine(sql);
    // With accCnt 2 the entries T, A, B, C become T, A. A count beyond the list empties it, and a
    // negative one drops nothing.
    int dropped = 0;
    TryWholeInt(text("accCnt"), dropped);
    for (int i = 0; i < dropped && !entries.empty(); ++i)
        entries.pop_back();
    // Fields already holds the DBPTime name in slot 0, and the first named entry of the select
    // list replaces it. DBPTime "P" with the list "T, A" gives T, A; with no named entries P
    // remains.
    size_t row = 0;
    for (const std::string &entry : entries) {
        const std::string name = TrimBlanks(entry);
        // Blank entries do not advance row, so "T,,A" gives two names without a gap.
        if (name.empty())
            continue;
        if (row < import.Fields.size())
            import.Fields[row] = name;
        else
            import.Fields.push_back(name);
        ++row;
    }
    return import;
}
