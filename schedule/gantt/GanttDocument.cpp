// The settings document (root "KorvaneGanttChart" with DB, View, Items and Range): reading
// every attribute with its default and fallback, and writing them all back in order.
#include "schedule/gantt/GanttChart.h"
#include "schedule/gantt/GanttColors.h"

#include "platform/system/CodePage.h"
#include "platform/ui/Application.h"
#include "shared/remote/sql/SqlText.h"
#include "shared/services/xml/Dom.h"
#include "shared/services/xml/DomHelpers.h"
#include "shared/services/xml/Encoding.h"
#include "shared/services/xml/XMLParser.h"

#include <QFontDatabase>
#include <QStringList>

#include <stdexcept>

namespace {

// Loading runs from bytes to UTF-8 text, to a DOM tree, to the chart's fields, with TAttrs turning
// attribute texts into checked values or defaults. Saving walks the same fields into a new tree
// under the same names, so an attribute renamed on one side must be renamed on the other. Both
// sides index this table together with fbWeek, where 0 is Sunday. A load ends by calling
// SettingsLoaded, the hook through which the form picks up the new settings.
const char *const WeekNames[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

// The attributes of one element; a missing element reads as one without attributes.
class TAttrs {
public:
    // Holds a bare pointer and owns nothing, so the document has to outlive the reader. Null is a
    // legal argument: Child returns it for an element that is not there.
    explicit TAttrs(const TDomElement *e) : FElement(e) {}

    // The text, or "" when missing.
    std::string Text(const char *name) const {
        std::string value;
        ReadAttr(FElement, name, value);
        return value;
    }
    // Separates an empty attribute from a missing one, which Text cannot do. Verbatim depends on
    // it to let an empty value win over the default.
    bool Has(const char *name) const { return FElement && FElement->HasAttribute(name); }
    // Names, SQL pieces and the data source: taken verbatim, empty included.
    std::string Verbatim(const char *name, const std::string &def) const { return Has(name) ? Text(name) : def; }
    // Formats and font names: an empty text keeps the default.
    std::string NonEmpty(const char *name, const std::string &def) const {
        std::string t = Text(name);
        return t.empty() ? def : t;
    }
    // A value outside the limits gives the default, not the nearest limit: DayStart="25" with
    // limits 0 to 23 and default 0 reads as 0, not 23. The comparison is made in long long, before
    // the cast, so a number too large for int is caught as well.
    int Int(const char *name, int def, int lo = INT32_MIN, int hi = INT32_MAX) const {
        long long v;
        if (!TryGanttTextToInt(Text(name), v) || v < lo || v > hi)
            return def;
        return static_cast<int>(v);
    }
    double Float(const char *name, double def) const {
        double v;
        return TryTextToFloat(Text(name), v) ? v : def;
    }
    // Any number but zero counts as true, so the "-1" written by Flag and the "1" written by
    // WriteFont read alike. Text that does not read as a number gives the default.
    bool Bool(const char *name, bool def) const {
        std::string t = Text(name);
        double v;
        if (TryTextToFloat(t, v))
            return v != 0;
        return def;
    }
    // The result of the conversion is not tested: c starts as the default, and that value stands
    // as long as a failed conversion does not touch it.
    TColor Color(const char *name, TColor def) const {
        TColor c = def;
        TryGanttTextToColor(Text(name), c);
        return c;
    }

private:
    const TDomElement *FElement;
};

// Finds the first element of that name among the direct children; deeper levels and later
// namesakes are not looked at. The node type is tested before the cast because text and comment
// nodes are siblings in the same list.
const TDomElement *Child(const TDomNode *parent, const char *name) {
    if (!parent)
        return nullptr;
    for (const TDomNode *n = parent->FirstChild(); n; n = n->NextSibling())
        if (n->NodeType() == ELEMENT_NODE && n->NodeName() == name)
            return static_cast<const TDomElement *>(n);
    return nullptr;
}

bool FontInstalled(const std::string &name) {
    TApplication::Ensure(); // the font list needs the application
    const QString wanted = QString::fromStdString(name);
    for (const QString &family : QFontDatabase::families())
        if (family.compare(wanted, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Name, size and colour fall back to what the font already holds, so it must be filled before the
// call; the three styles fall back to false instead. A font that is not installed keeps the old
// name, while the size, styles and colour still apply.
void ReadFont(const TAttrs &a, const std::string &prefix, TGanttFont &font) {
    // Joins prefix and suffix: "Header" and "FontSize" give "HeaderFontSize". The temporary string
    // lives until the end of the full expression, so c_str() stays valid during the call it is
    // passed to.
    auto n = [&](const char *suffix) { return prefix + suffix; };
    std::string name = a.NonEmpty(n("FontName").c_str(), font.Name);
    if (FontInstalled(name))
        font.Name = name;
    font.Size = a.Int(n("FontSize").c_str(), font.Size);
    font.Bold = a.Bool(n("FontStyleBold").c_str(), false);
    font.Italic = a.Bool(n("FontStyleItalic").c_str(), false);
    font.Underline = a.Bool(n("FontStyleUnderline").c_str(), false);
    font.Color = a.Color(n("FontColor").c_str(), font.Color);
}

void Set(TDomElement *e, const std::string &name, const std::string &value) {
    WriteAttr(e, name.c_str(), value);
}

void WriteFont(TDomElement *e, const std::string &prefix, const TGanttFont &font) {
    Set(e, prefix + "FontName", font.Name);
    Set(e, prefix + "FontSize", std::to_string(font.Size));
    Set(e, prefix + "FontStyleBold", font.Bold ? "1" : "0");
    Set(e, prefix + "FontStyleItalic", font.Italic ? "1" : "0");
    Set(e, prefix + "FontStyleUnderline", font.Underline ? "1" : "0");
    Set(e, prefix + "FontColor", GanttColorToText(font.Color));
}

// Range flags are written as -1 and 0, the font styles as 1 and 0; TAttrs::Bool accepts both
// forms.
const char *Flag(bool value) {
    return value ? "-1" : "0";
}

// The document's text in UTF-8: UTF-8 unless a byte-order mark or the declaration says otherwise.
std::string DocumentText(const std::string &bytes) {
    for (TEncoding marked : {enUTF8, enUTF16, enUTF16BE})
        if (bytes.starts_with(ByteOrderMark(marked)))
            return DecodeText(std::string_view(bytes).substr(ByteOrderMark(marked).size()), marked);
    // Limits the search to the declaration, so the word "encoding" in the content does not count.
    // Without "?>" the whole text is searched, but it still has to begin with "<?xml".
    const std::string_view head = std::string_view(bytes).substr(0, bytes.find("?>"));
    if (head.starts_with("<?xml") && head.find("encoding") != std::string_view::npos)
        return DecodeText(bytes, DetectEncoding(bytes));
    // Bytes with no mark and no declared encoding are checked before they reach the parser.
    // LoadFromText calls this inside its try block, so the exception turns into a refusal with a
    // message.
    if (!IsValidUtf8(bytes))
        throw std::runtime_error("the document is not UTF-8 text");
    return bytes;
}

} // namespace

// A document that does not read leaves the defaults: an empty chart of today.
bool TGanttChart::LoadFromText(const std::string &bytes, std::string *error) {
    // Has to come before every return and before ReadFont, which takes its fallbacks from the
    // fields as they stand.
    Init();
    // Lets each failure be a single return statement: it stores the reason if the caller passed a
    // place for it, and yields false.
    auto refuse = [error](const std::string &why) {
        if (error)
            *error = why;
        return false;
    };
    if (bytes.empty())
        return refuse("the document is empty");
    std::unique_ptr<TDomDocument> doc;
    try {
        TXMLParser parser;
        parser.SetText(DocumentText(bytes));
        doc = parser.CreateDocument();
    } catch (const std::exception &e) {
        return refuse(std::string("the document is not well-formed XML: ") + e.what());
    }
    const TDomElement *root = Child(doc.get(), "KorvaneGanttChart");
    if (!root) {
        const TDomElement *other = RootOf(doc.get());
        return refuse("the root element is " + (other ? other->NodeName() : std::string("missing")) +
                      ", not KorvaneGanttChart");
    }

    TAttrs db(Child(root, "DB"));
    fstrHost = db.Verbatim("DSN", "");
    fstrUID = db.Verbatim("UID", "");
    fstrPwd = db.Verbatim("PWD", "");

    TAttrs view(Child(root, "View"));
    ReadFont(view, "Header", fHeaderFont);
    fHeaderHeight = view.Int("HeaderHeight", 24);
    fFormatDay = view.NonEmpty("FormatDay", "hh");
    fFormatWeek = view.NonEmpty("FormatWeek", "mm/dd (ddd)");
    fFormatMonth = view.NonEmpty("FormatMonth", "dd");
    ReadFont(view, "Group", fGroupFont);
    ReadFont(view, "Item", fItemFont);
    fTitleWidth = view.Int("TitleWidth", 120);
    fTitleColor = view.Color("TitleColor", clWhite);
    fGanttHeight = view.Int("GanttHeight", 24);
    fLineHeight = view.Int("LineHeight", 96);
    fBarHeight = view.Int("BarHeight", 96);
    fChartColor = view.Color("ChartColor", clWhite);

    if (const TDomElement *items = Child(root, "Items"))
        for (const TDomNode *n = items->FirstChild(); n; n = n->NextSibling()) {
            if (n->NodeType() != ELEMENT_NODE || n->NodeName() != "Item")
                continue;
            TAttrs a(static_cast<const TDomElement *>(n));
            // An item with either a name or a table is kept; it is skipped when both are missing
            // or empty.
            if (a.Text("Name").empty() && a.Text("Table").empty())
                continue;
            auto item = std::make_unique<TItemInfo>();
            item->fGroup = a.Verbatim("Group", "");
            item->fName = a.Verbatim("Name", "");
            item->fTable = a.Verbatim("Table", "");
            item->fDateTime = a.Verbatim("DateTime", "");
            item->fColumn = a.Verbatim("Column", "");
            item->fFilter = a.Verbatim("Filter", "");
            int type = a.Int("ChartType", 0);
            // An unknown type turns into ctGantt and the item stays. This must be settled before
            // the limits are read, since their defaults depend on it: 0 and 100 for lines and
            // bars, 1 and -1 for the others.
            item->fChartType = type >= ctGantt && type <= ctOverlay ? static_cast<TChartType>(type) : ctGantt;
            item->fColor = a.Color("Color", clRed);
            bool graph = item->fChartType == ctLine || item->fChartType == ctBar;
            item->fLow = a.Float("Low", graph ? 0 : 1);
            item->fHigh = a.Float("High", graph ? 100 : -1);
            // Hands over ownership and leaves item null, so the fields have to be filled before
            // this call.
            AddItem(std::move(item));
        }

    TAttrs range(Child(root, "Range"));
    // The limits are applied before the cast, so a text such as "7" gives mode 0 and not an enum
    // value out of range.
    fDefaultMode = static_cast<TPeriodMode>(range.Int("DefaultMode", 0, 0, 2));
    fOffsetDay = range.Int("OffsetDay", 0);
    fOffsetMonth = range.Int("OffsetMonth", 0);
    fDayRange = range.Int("DayRange", 24, 1, 24);
    fDayStart = range.Int("DayStart", 0, 0, 23);
    for (size_t i = 0; i < 7; ++i)
        fbWeek[i] = range.Bool(WeekNames[i], true);
    fbWeekFix = range.Bool("WeekFix", true);
    fWeekStart = range.Int("WeekStart", 0, 0, 6);
    fbMonthFix = range.Bool("MonthFix", true);
    fMonthStart = range.Int("MonthStart", 1, 1, 31);
    fbMonthWeek = range.Bool("MonthWeek", false);
    fbAuto = range.Bool("Auto", false);
    // Counted in minutes: the form multiplies it by 60000 for its timer. The upper limit of 1440,
    // one day, keeps that product at 86,400,000, well inside an int.
    fInterval = range.Int("Interval", 1, 1, 1440);

    // The order matters here. Mode and date are set first, and SettingsLoaded comes last because
    // the form's override reads the mode, the automatic flag and the interval, then lays out and
    // refreshes the chart.
    fMode = fDefaultMode;
    fDate = CurrentDate();
    BuildColumns();
    SettingsLoaded();
    return true;
}

// Builds the whole tree before touching the result: if SaveToBytes throws, text keeps its former
// content and the method returns false.
bool TGanttChart::SaveToText(std::string &text) const {
    TDomDocument doc;
    doc.SetVersion("1.0");
    doc.SetEncoding(enUTF8);
    TDomElement *root = doc.CreateElement("KorvaneGanttChart");
    doc.AppendChild(root);

    TDomElement *db = doc.CreateElement("DB");
    root->AppendChild(db);
    Set(db, "DSN", fstrHost);
    Set(db, "UID", fstrUID);
    Set(db, "PWD", fstrPwd);

    TDomElement *view = doc.CreateElement("View");
    root->AppendChild(view);
    WriteFont(view, "Header", fHeaderFont);
    Set(view, "HeaderHeight", std::to_string(fHeaderHeight));
    Set(view, "FormatDay", fFormatDay);
    Set(view, "FormatWeek", fFormatWeek);
    Set(view, "FormatMonth", fFormatMonth);
    WriteFont(view, "Group", fGroupFont);
    WriteFont(view, "Item", fItemFont);
    Set(view, "TitleWidth", std::to_string(fTitleWidth));
    Set(view, "TitleColor", GanttColorToText(fTitleColor));
    Set(view, "GanttHeight", std::to_string(fGanttHeight));
    Set(view, "LineHeight", std::to_string(fLineHeight));
    Set(view, "BarHeight", std::to_string(fBarHeight));
    Set(view, "ChartColor", GanttColorToText(fChartColor));

    TDomElement *items = doc.CreateElement("Items");
    root->AppendChild(items);
    for (const auto &item : fItemList) {
        TDomElement *e = doc.CreateElement("Item");
        items->AppendChild(e);
        Set(e, "Group", item->fGroup);
        Set(e, "Name", item->fName);
        Set(e, "Table", item->fTable);
        Set(e, "DateTime", item->fDateTime);
        Set(e, "Column", item->fColumn);
        Set(e, "Filter", item->fFilter);
        // A type outside ctLine to ctOverlay is written as 0, the same value that loading assumes
        // for a missing ChartType.
        Set(e, "ChartType",
            std::to_string(
                item->fChartType >= ctLine && item->fChartType <= ctOverlay ? static_cast<int>(item->fChartType) : 0));
        Set(e, "Color", GanttColorToText(item->fColor));
        Set(e, "Low", FloatToText(item->fLow));
        Set(e, "High", FloatToText(item->fHigh));
    }

    TDomElement *range = doc.CreateElement("Range");
    root->AppendChild(range);
    Set(range, "DefaultMode", std::to_string(static_cast<int>(fDefaultMode)));
    Set(range, "OffsetDay", std::to_string(fOffsetDay));
    Set(range, "OffsetMonth", std::to_string(fOffsetMonth));
    Set(range, "DayRange", std::to_string(fDayRange));
    Set(range, "DayStart", std::to_string(fDayStart));
    for (size_t i = 0; i < 7; ++i)
        Set(range, WeekNames[i], Flag(fbWeek[i]));
    Set(range, "WeekFix", Flag(fbWeekFix));
    Set(range, "WeekStart", std::to_string(fWeekStart));
    Set(range, "MonthFix", Flag(fbMonthFix));
    Set(range, "MonthStart", std::to_string(fMonthStart));
    Set(range, "MonthWeek", Flag(fbMonthWeek));
    Set(range, "Auto", Flag(fbAuto));
    Set(range, "Interval", std::to_string(fInterval));
    try {
        text = doc.SaveToBytes(2);
    } catch (const std::exception &) {
        return false;
    }
    return true;
}
