/*
 * Turns the bytes of a setting document into a TRepSetting. ParseRepSetting builds the DOM, checks
 * the root element, resets the record to its defaults and then reads field after field by element
 * name. The small readers write their target only when they find a usable value, so a missing
 * element leaves the default standing. An element of the wrong shape is thrown as ENotText out of
 * whichever reader met it and caught in one place, where it becomes the cause text. Range
 * corrections come last, once the fields are in. SplitListText and SaveExtText stand apart from
 * the parsing and hold no state.
 */
#include "reporthelpers/recordeditor/RepSetting.h"

#include "shared/services/xml/AttrValues.h"
#include "shared/services/xml/DomHelpers.h"

#include <algorithm>
#include <memory>

namespace recordeditor {

namespace {

// A value element holding child elements is not a setting the reader can take.
struct ENotText {
    // The full element name with its table number, such as "TableCol3", so that the cause text
    // points at the exact element.
    std::string name;
};

// A null parent gives null, which lets the fields of an absent YearReport group be read without a
// check of their own.
const TDomElement *Child(const TDomElement *parent, const std::string &name) {
    return parent ? XMLFindChild(parent, name) : nullptr;
}

// False for an absent or an empty element, with value left as it was; callers rely on this to keep
// defaults. Child elements throw instead of counting as empty, so a malformed setting is refused
// as a whole.
bool Text(const TDomElement *parent, const std::string &name, std::string &value) {
    const TDomElement *e = Child(parent, name);
    if (!e)
        return false;
    if (!ChildElements(e).empty())
        throw ENotText{name};
    std::string text = XMLNodeText(e);
    if (text.empty())
        return false;
    value = text;
    return true;
}

void Str(const TDomElement *parent, const std::string &name, std::string &target) {
    Text(parent, name, target);
}

// The number is parsed into a local first: a text that is no whole number is ignored and target
// keeps its default.
void Int(const TDomElement *parent, const std::string &name, std::int32_t &target) {
    std::string text;
    int value;
    if (Text(parent, name, text) && TryWholeInt(text, value))
        target = value;
}

// Takes the words true and false in any letter case, or a whole number where everything but 0 is
// true: "TRUE" and "2" both set true, while "yes" leaves the default.
void Bool(const TDomElement *parent, const std::string &name, bool &target) {
    std::string text;
    if (!Text(parent, name, text))
        return;
    std::string lower = text;
    // The unsigned char parameter matters: tolower is undefined for the negative values that bytes
    // of non-ASCII text have where char is signed.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    int value;
    if (lower == "true")
        target = true;
    else if (lower == "false")
        target = false;
    else if (TryWholeInt(text, value))
        target = value != 0;
}

void ReadTable(const TDomElement *root, const std::string &s, TTableInfo &t) {
    Str(root, "TableName" + s, t.strTableName);
    Str(root, "TableDispName" + s, t.strTableDispName);
    Str(root, "TableCol" + s, t.strTableCol);
    Str(root, "ColDispName" + s, t.strColDispName);
    Str(root, "ColDateType" + s, t.strColDateType);
    Str(root, "DestSheet" + s, t.strDestSheet);
    Str(root, "DestCell" + s, t.strDestCell);
    Int(root, "SaveType" + s, t.SaveType);
    Str(root, "Filter" + s, t.strFilter);
    Bool(root, "ShowTime" + s, t.bShowTime);
    Int(root, "MAX_RECORD" + s, t.MaxRecord);
    // Derived, not read, so it has to follow the SaveType line: the limit is enabled only for
    // SaveType 0. MaxRecord is filled either way.
    t.bMaxEnabled = t.SaveType == 0;
}

} // namespace

bool ParseRepSetting(const std::string &bytes, TRepSetting &s) {
    std::string cause;
    return ParseRepSetting(bytes, s, cause);
}

// The failures before the reset leave s untouched; an ENotText failure leaves it with the fields
// read so far. The elements read here belong to doc, which therefore has to live until the last
// field is in.
bool ParseRepSetting(const std::string &bytes, TRepSetting &s, std::string &cause) {
    if (bytes.empty()) {
        cause = "the document is empty";
        return false;
    }
    std::unique_ptr<TDomDocument> doc;
    try {
        doc = ParseSettingsBytes(bytes);
    } catch (const std::exception &e) {
        cause = std::string("not an XML document: ") + e.what();
        return false;
    }
    const TDomElement *root = RootOf(doc.get());
    if (!root || root->NodeName() != "KorvaneReportAssistant") {
        cause = root ? "the document element is \"" + root->NodeName() + "\", not \"KorvaneReportAssistant\""
                     : std::string("the document has no element");
        return false;
    }
    // Without this reset a reused record would keep values of its earlier setting wherever the new
    // document has no element.
    s = TRepSetting();
    try {
        // Both kinds are read as full integers and checked before the cast, because the enums are
        // 8 bits wide: 258 cut to a byte would pass as rpYear. Out of range, the report type falls
        // back to rpDay; any collect type but 1 is ckCopy.
        std::int32_t reportType = 0, collectType = 0;
        Int(root, "ReportType", reportType);
        Int(root, "CollectType", collectType);
        s.ReportType = reportType >= 0 && reportType <= 2 ? TRepKind(reportType) : rpDay;
        s.CollectType = collectType == 1 ? ckAggregate : ckCopy;
        Str(root, "ODBCName", s.strODBCName);
        Str(root, "ODBCUid", s.strODBCUid);
        Str(root, "ODBCPwd", s.strODBCPwd);
        Int(root, "ReportDayOffs", s.ReportDayOffs);
        Int(root, "ReportHourOffs", s.ReportHourOffs);
        Int(root, "ReportMiniOffs", s.ReportMiniOffs);
        Int(root, "DefaultOffs", s.DefaultOffs);
        Int(root, "YearReportMonth", s.YearReportMonth);
        Int(root, "YearReportMonthOffs", s.YearReportMonthOffs);
        Int(root, "YearReportDayOffs", s.YearReportDayOffs);
        Int(root, "QueryLength", s.QueryLength);
        Int(root, "DailyAddHour", s.DailyAddHour);
        Int(root, "MonthAddLength", s.MonthAddLength);
        Int(root, "YearAddLength", s.YearAddLength);
        const TDomElement *year = Child(root, "YearReport");
        Int(year, "DayOff", s.YearDayOff);
        Int(year, "MonthOff", s.YearMonthOff);
        Int(year, "Month", s.YearMonth);
        Str(year, "LoadXLS", s.strYearLoadXLS);
        Str(year, "LoadSheet", s.strYearLoadSheet);
        Str(root, "ReadBook", s.strReadBook);
        Str(root, "PrintSheet", s.strPrintSheet);
        Str(root, "SavePath", s.strSavePath);
        Int(root, "SaveExt", s.SaveExt);
        Str(root, "RunMacro", s.strRunMacro);
        Bool(root, "ShowExcel", s.bShowExcel);
        Bool(root, "SaveExcel", s.bSaveExcel);
        Bool(root, "SavePDF", s.bSavePDF);
        Bool(root, "DoExit", s.bDoExit);
        Bool(root, "DoPrint", s.bDoPrint);
        Bool(root, "ShowPDF", s.bShowPDF);
        Bool(root, "UseCSV", s.bUseCSV);
        Str(root, "SaveCSVPath", s.strSaveCSVPath);
        Bool(root, "CSVNoParam", s.bCSVNoParam);
        Bool(root, "CSVNoTitle", s.bCSVNoTitle);
        Bool(root, "UseSerial", s.bUseSerial);
        Bool(root, "QueryDate", s.bQueryDate);
        Int(root, "QueryDateOffs", s.QueryDateOffs);
        // The first table's elements carry no number: "TableName", then "TableName1" to
        // "TableName19".
        for (int n = 0; n < 20; ++n)
            ReadTable(root, n == 0 ? std::string() : std::to_string(n), s.TableInfoArray[size_t(n)]);
        TTableInfo &a = s.TableInfoAggr;
        Str(root, "AggrTableName", a.strTableName);
        Str(root, "AggrTableDispName", a.strTableDispName);
        Str(root, "AggrTableColName", a.strTableCol);
        Str(root, "AggrTableColDisp", a.strColDispName);
        Str(root, "AggrTableColType", a.strColDateType);
        Str(root, "AggrDestSheet", a.strDestSheet);
        Str(root, "AggrDestCell", a.strDestCell);
        Str(root, "AggrFilter", a.strFilter);
        Bool(root, "AggrShowTime", a.bShowTime);
        // The aggregate table has no SaveType element; its code follows from ReportType, which
        // must be read before this. Its limit stays disabled even for a yearly report, where
        // SaveType is 0, unlike in ReadTable.
        a.SaveType = s.ReportType == rpDay ? 5 : s.ReportType == rpMonth ? 9 : 0;
        a.MaxRecord = 65000;
        a.bMaxEnabled = false;
        Str(root, "DialogCaption", s.strDialogCaption);
        Str(root, "PRINTBUTTON", s.strPrintButton);
        Str(root, "SelCondition", s.strSelCondition);
        Bool(root, "SecEnable", s.bSecEnable);
        Int(root, "SecAuth1", s.SecAuth1);
        Int(root, "SecAuth2", s.SecAuth2);
        Int(root, "SecDlgType", s.SecDlgType);
        Int(root, "SecReasonID", s.SecReasonID);
        Str(root, "HistTable", s.strHistTable);
        Int(root, "HistTablePeriod", s.HistTablePeriod);
        Str(root, "DateTimeFormat", s.strDateTimeFormat);
        Int(root, "DecimalDigits", s.DecimalDigits);
    } catch (const ENotText &e) {
        cause = "the element \"" + e.name + "\" holds elements where a value is expected";
        return false;
    }
    // The unsigned cast catches negatives with the same comparison: -1 becomes 4294967295 and
    // exceeds every max. A value out of range turns into 0, not into the nearest bound, so with
    // max 200 the value 200 stays and 201 gives 0.
    auto range = [](std::int32_t &v, std::uint32_t max) {
        if (std::uint32_t(v) > max)
            v = 0;
    };
    range(s.SecAuth1, 200);
    range(s.SecAuth2, 200);
    range(s.SecDlgType, 4);
    range(s.SecReasonID, 10);
    if (s.strDateTimeFormat.empty())
        s.strDateTimeFormat = "yyyy/mm/dd hh:nn:ss";
    // 0 is a valid digit count, so -1, the field's default, stands for an unusable one.
    if (s.DecimalDigits < 0 || s.DecimalDigits > 16)
        s.DecimalDigits = -1;
    return true;
}

// Works in two passes: separators are first unified to commas, then the text is cut at commas
// outside quotes. With columnNames, "A B",C gives the items A B and C, since the quoted blank does
// not split.
std::vector<std::string> SplitListText(const std::string &text, bool columnNames) {
    std::string joined;
    for (size_t i = 0; i < text.size(); ++i) {
        // Looks for two characters, a backslash and the letter, not a line break; a backslash at
        // the very end is kept as text.
        if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == 'n' || text[i + 1] == 'N')) {
            joined += ',';
            ++i;
        } else
            joined += text[i];
    }
    std::vector<std::string> items;
    std::string item;
    bool quoted = false;
    for (const char c : joined) {
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && c == ',') {
            items.push_back(item);
            item.clear();
        } else if (!quoted && columnNames && c == ' ') {
            if (!item.empty())
                items.push_back(item);
            item.clear();
        } else
            item += c;
    }
    // A trailing comma still yields its empty last item, so "a," gives two items, while an empty
    // text gives none.
    if (!item.empty() || !items.empty())
        items.push_back(item);
    // Empty column names are dropped, so "a,,b" gives two names; other lists keep the gap as an
    // empty item and give three.
    if (columnNames)
        items.erase(std::remove(items.begin(), items.end(), std::string()), items.end());
    return items;
}

// 0, the default of SaveExt, and unlisted codes fall to "xls".
std::string SaveExtText(std::int32_t saveExt) {
    switch (saveExt) {
    case 1:
        return "xlsx";
    case 2:
        return "xlsm";
    case 3:
        return "xlsb";
    default:
        return "xls";
    }
}

} // namespace recordeditor
