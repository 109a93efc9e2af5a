/*
 * Keeps the grid's model between the settings document and the list that shows it. Load parses the
 * XML and fills colours, columns and rows in that order; property sources go to DynaList and tags
 * to TagCache. Once tags have their ids, PrepareSources drops unresolved ones and compiles
 * expressions. Value blocks then update TagCache, and EvaluateAll turns the sources into values
 * and CellText. Visibility, filters, events and CSV read those results, so new tag values show
 * only after an evaluation. The Store methods write view changes back into the document in memory.
 */
#include "grid/control/GridSheet.h"

#include "grid/control/ColumnFilter.h"
#include "platform/system/AnsiText.h"
#include "platform/system/CodePage.h"
#include "platform/system/CsvText.h"
#include "platform/system/NumberPattern.h"
#include "platform/ui/Color.h"
#include "schedule/scheduler/model/ColorText.h"
#include "shared/services/expr/ExpressionParser.h"
#include "shared/services/xml/AttrValues.h"
#include "shared/services/xml/DomHelpers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <stdexcept>

namespace kvgrid {

std::string TrimCell(const std::string &s) {
    // Text made up only of blanks has no first position and gives an empty string.
    size_t b = s.find_first_not_of(" \t\r\n"), e = s.find_last_not_of(" \t\r\n");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

namespace {

std::string Text(const TDomElement *e, const char *name) {
    return e ? AttrText(e, name).value_or("") : std::string();
}

// Whole numbers of the document: an invalid number reads as 0, a missing one as the default.
int Int(const TDomElement *e, const char *name, int def) {
    std::optional<std::string> text = AttrText(e, name);
    if (!text)
        return def;
    int value = 0;
    return TryWholeInt(TrimCell(*text), value) ? value : 0;
}

// A non-zero whole number is true. Text such as "true" is not a number, reads as 0 and so gives
// false even where the default is true.
bool Bool(const TDomElement *e, const char *name, bool def) {
    return Int(e, name, def ? 1 : 0) != 0;
}

std::int32_t Color(const TDomElement *e, const char *name, std::int32_t def) {
    std::optional<std::string> text = AttrText(e, name);
    std::int32_t color;
    // Unlike Int, an unreadable value falls back to the default here, just as a missing one does.
    // The variable is read only after a successful conversion.
    return text && scheduler::TryStringToColor(TrimCell(*text), color) ? color : def;
}

void ReadFont(const TDomElement *e, const char *prefix, TGridFont &font) {
    const std::string p = prefix;
    font.Name = AttrText(e, (p + "FontName").c_str()).value_or("Tahoma");
    font.Size = Int(e, (p + "FontSize").c_str(), 8);
    font.Color = Color(e, (p + "FontColor").c_str(), clWindowText);
    font.Bold = Bool(e, (p + "FontStyleBold").c_str(), false);
    font.Italic = Bool(e, (p + "FontStyleItalic").c_str(), false);
    font.UnderLine = Bool(e, (p + "FontStyleUnderLine").c_str(), false);
    font.StrikeOut = Bool(e, (p + "FontStyleStrikeOut").c_str(), false);
}

// The attribute of a caption, or the one named by its hexadecimal form.
std::string CaptionAttr(const TDomElement *e, const std::string &name) {
    // Captions may hold blanks or other characters that XML forbids in attribute names, hence the
    // second spelling. The suffix is part of the name that gets encoded, so "A_D" is looked up as
    // "_41005F004400".
    if (std::optional<std::string> plain = AttrText(e, name.c_str()))
        return *plain;
    return AttrText(e, HexAttributeName(name).c_str()).value_or("");
}

// "CL:" colour source and "EV:" event source, separated by "|".
void SplitCellProperties(const std::string &text, std::string &color, std::string &event) {
    // "CL:3|EV:open" gives the colour source "3" and the event source "open". Parts with neither
    // prefix are ignored, outputs without a part stay untouched, and a later part replaces an
    // earlier one of the same kind.
    size_t at = 0;
    while (at <= text.size()) {
        size_t end = text.find('|', at);
        if (end == std::string::npos)
            end = text.size();
        const std::string part = text.substr(at, end - at);
        if (part.rfind("CL:", 0) == 0)
            color = TrimCell(part.substr(3));
        else if (part.rfind("EV:", 0) == 0)
            event = part.substr(3);
        at = end + 1;
    }
}

// FilterList: values separated by commas or blanks, quoted when they hold either.
std::vector<std::string> ReadFilterList(const std::string &text) {
    // The text a,"b c","x""y" gives the three values a, b c and x"y. A run of separators counts as
    // one, so an empty value has to be written as a pair of quotes.
    std::vector<std::string> values;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ',' || text[i] == ' '))
            ++i;
        if (i >= text.size())
            break;
        std::string v;
        if (text[i] == '"') {
            for (++i; i < text.size(); ++i) {
                if (text[i] == '"') {
                    if (i + 1 < text.size() && text[i + 1] == '"') {
                        v += '"';
                        ++i;
                        continue;
                    }
                    ++i;
                    break;
                }
                v += text[i];
            }
        } else
            while (i < text.size() && text[i] != ',' && text[i] != ' ')
                v += text[i++];
        values.push_back(v);
    }
    return values;
}

std::string WriteFilterList(const std::vector<std::string> &values) {
    std::string out;
    for (const std::string &v : values) {
        if (!out.empty())
            out += ',';
        // Values holding a separator or a quote are quoted with inner quotes doubled, which is the
        // form ReadFilterList undoes: x"y is written as "x""y".
        if (v.find_first_of(" ,\"") != std::string::npos) {
            out += '"';
            for (char c : v)
                out += c == '"' ? std::string("\"\"") : std::string(1, c);
            out += '"';
        } else
            out += v;
    }
    return out;
}

const TDomElement *Section(const TDomElement *root, const char *name) {
    return root ? XMLFindChild(root, name) : nullptr;
}

// A null section gives an empty list, so callers need no test of their own. Document order is
// kept, which lets an item's position serve as its column or row number.
std::vector<const TDomElement *> Items(const TDomElement *section) {
    std::vector<const TDomElement *> items;
    if (section)
        for (const TDomElement *e : ChildElements(section))
            if (e->NodeName() == "Item")
                items.push_back(e);
    return items;
}

} // namespace

TGridBasic::TGridBasic() : Color(clWindow), GridLinesColor(clBtnFace) {
    Font.Color = HeaderFont.Color = clWindowText;
}

TGridSheet::TGridSheet() {
    // The index is the one DoSet wrote into the expression. The function holds a pointer to this
    // sheet, so the sheet must stay at its address as long as the engine can call it.
    FFormula.AddUserOFunction(
        u"_TAG", 1,
        [this](TFormulaCalc &c, TCalcItem &r) {
            const double index = c.ItemN(0);
            // Written as a negated range test so that NaN is refused as well; converting it to
            // size_t would be undefined.
            if (!(index >= 0 && index < double(TagCache.size()))) {
                r = TCalcItem::Text({});
                return;
            }
            const TTagCache &tag = TagCache[size_t(index)].second;
            if (tag.IsText())
                r = TCalcItem::Text(Utf8ToUtf16(tag.fStr));
            else if (NoValidValue(tag.fDbl))
                // Compared or tested, the no-value mark would pick a branch for a value never read.
                throw std::runtime_error("the tag " + TagCache[size_t(index)].first + " has no value");
            else
                r = TCalcItem::Number(tag.fDbl);
        },
        nullptr, false, false);
    // Item 2 is the condition, item 1 the result when it is non-zero and item 0 the result when it
    // is zero.
    FFormula.AddUserFunction(
        u"IIF", 3, [](TFormulaCalc &c, TCalcItem &r) { r = c.ItemN(2) != 0 ? c.Item(1) : c.Item(0); }, nullptr, false,
        false);
}

// Rows hold plain pointers into DynaList and sources hold indexes into TagCache, so these lists
// have to be emptied together. The parsed document is not touched.
void TGridSheet::Clear() {
    Colors.clear();
    AnyFlash = false;
    Columns.clear();
    Rows.clear();
    Groups.clear();
    TabIndex = 0;
    DynaList.clear();
    TagDictionary.clear();
    TagCache.clear();
    CellText.clear();
    Basic = TGridBasic();
}

void TGridSheet::Load(const std::string &bytes) {
    std::unique_ptr<TDomDocument> doc;
    try {
        // Parsing goes into a local pointer before Clear, so a malformed document throws while the
        // current sheet is still whole.
        doc = ParseSettingsBytes(bytes);
    } catch (const std::exception &e) {
        throw EGridDocumentError(std::string("the document is not well-formed XML: ") + e.what());
    }
    Clear();
    FDoc = std::move(doc);
    const TDomElement *root = RootOf(FDoc.get());
    ReadBasic(Section(root, "Basic"));
    // Colour rules take their defaults from Basic, and rows look up their attributes by column
    // caption, so these calls cannot be reordered.
    ReadColors(Section(root, "Color"));
    ReadColumns(Section(root, "Columns"));
    ReadRows(Section(root, "Data"));
    TabIndex = std::max(0, Int(Section(root, "Group"), "TabIndex", 0));
    // The dictionary is complete only after the rows are read. Slots are filled by index, not by
    // map order: if [b] was met before [a], the map lists [a] first, yet [b] belongs in slot 0,
    // where _TAG(0) looks for it.
    TagCache.assign(TagDictionary.size(), {});
    for (const auto &[key, index] : TagDictionary)
        TagCache[size_t(index)].first = key;
}

void TGridSheet::ReadBasic(const TDomElement *e) {
    ReadFont(e, "", Basic.Font);
    ReadFont(e, "Header", Basic.HeaderFont);
    Basic.RowHeight = Int(e, "RowHeight", 17);
    Basic.Color = Color(e, "Color", clWindow);
    // The attribute is spelled this way in the document; another spelling here would make stored
    // settings read as the default.
    Basic.GridLines = Bool(e, "GlidLines", true);
    Basic.GridLinesColor = Color(e, "GlidLinesColor", clBtnFace);
    Basic.HeaderView = Bool(e, "HeaderView", true);
    Basic.HeaderRowHeight = Int(e, "HeaderRowHeight", 21);
}

void TGridSheet::ReadColors(const TDomElement *section) {
    for (const TDomElement *e : Items(section)) {
        const std::string no = AttrText(e, "No").value_or("0");
        // The first rule with a given number wins. The key stays text, and CellColor searches with
        // plain decimal digits, so the value 3 finds the rule numbered "3".
        if (Colors.count(no))
            continue;
        TColorDef1 c;
        c.fFGColor = Color(e, "FontColor", Basic.Font.Color);
        c.fBKColor = Color(e, "Color", Basic.Color);
        // Without explicit second colours, a rule gets its first pair swapped: black on white
        // becomes white on black. Both first colours must therefore be set before these two lines.
        c.fFGColor2 = Color(e, "FontColorA", c.fBKColor);
        c.fBKColor2 = Color(e, "ColorA", c.fFGColor);
        c.fbFlash = Bool(e, "Flash", false);
        AnyFlash = AnyFlash || c.fbFlash;
        Colors.emplace(no, c);
    }
}

void TGridSheet::ReadColumns(const TDomElement *section) {
    for (const TDomElement *e : Items(section)) {
        TGridColumn col;
        col.Caption = Text(e, "Caption");
        col.Width = Int(e, "Width", DefaultColumnWidth);
        col.Sort = Int(e, "Sort", 0);
        TColumnDef1 &d = col.Def;
        d.fIndex = int(Columns.size());
        const int align = Int(e, "Align", 0);
        d.ftypAlign = align == 1 ? gaRight : align == 2 ? gaCenter : gaLeft;
        // A missing attribute stores an empty format in place of the struct's "%.0f", and
        // FormatCell then uses the general number text.
        d.fNumFormat = Text(e, "NumFormat");
        d.fbButton = Bool(e, "Button", false);
        const std::string attribute = Text(e, "Attribute");
        // "0=Off;1=On" maps the shown text 0 to Off and 1 to On. An item without exactly one
        // equals sign is skipped, and a repeated key takes its last value.
        for (size_t at = 0; at <= attribute.size();) {
            size_t end = attribute.find(';', at);
            if (end == std::string::npos)
                end = attribute.size();
            const std::string item = attribute.substr(at, end - at);
            const size_t eq = item.find('=');
            if (eq != std::string::npos && item.find('=', eq + 1) == std::string::npos)
                d.fLookup[item.substr(0, eq)] = item.substr(eq + 1);
            at = end + 1;
        }
        d.fbCSV = Bool(e, "CSV", true);
        const int filter = Int(e, "FilterType", 0);
        d.ftypFilter = filter == 1 ? tyFilter : filter == 2 ? tySearch : tyFilterNon;
        d.fslFilterList = ReadFilterList(Text(e, "FilterList"));
        // The document may list the values in a different order from the one the filter list is
        // kept in.
        SortFilterList(d.fslFilterList);
        d.ftypNull = TNullType(std::clamp(Int(e, "FilterNull", 0), 0, 2));
        d.fsPattern1 = Text(e, "SearchPattern1");
        // The bounds are the first and last enumerators, 0 for tyOpeNon and 12 for tyNotContain,
        // so the cast cannot give an operator outside the enum. A missing first operator reads as
        // 1, tyEqual.
        d.ftypOpe1 = TOpeType(std::clamp(Int(e, "SearchOption1", 1), 0, 12));
        d.fsPattern2 = Text(e, "SearchPattern2");
        d.ftypOpe2 = TOpeType(std::clamp(Int(e, "SearchOption2", 0), 0, 12));
        d.fbAnd = Bool(e, "SearchAnd", true);
        Columns.push_back(std::move(col));
    }
}

// DynaList owns the source. Because it stores pointers to separate objects, the returned address
// stays valid while the list grows, until Clear.
TDynaDat *TGridSheet::AddSource(const std::string &text, TDynaType type, int y, int x) {
    auto dyna = std::make_unique<TDynaDat>();
    dyna->DoSet(text, TagDictionary);
    dyna->fDType = type;
    dyna->fY = y;
    dyna->fX = x;
    DynaList.push_back(std::move(dyna));
    return DynaList.back().get();
}

// Needs the columns to be loaded. The cell vectors get one entry per column, so a column number
// indexes them directly.
void TGridSheet::ReadRows(const TDomElement *section) {
    std::set<std::string> groups;
    for (const TDomElement *e : Items(section)) {
        const int y = int(Rows.size());
        TLineDef1 line;
        line.fIndex = y;
        if (std::string s = TrimCell(Text(e, "Enable")); !s.empty())
            line.fEnable = AddSource(s, tyDynaEnable, y, 0);
        if (std::string s = TrimCell(Text(e, "Color")); !s.empty())
            line.fLineColor = AddSource(s, tyDynaLineColor, y, 0);
        // A missing event becomes "-1", which DoSet stores as a number. CellEvent accepts only
        // text, so such a row has no event.
        line.fLineEvent = AddSource(AttrText(e, "Event").value_or("-1"), tyDynaLineEvent, y, 0);
        line.fGroup = Text(e, "Group");
        if (!line.fGroup.empty())
            groups.insert(line.fGroup);
        for (size_t x = 0; x < Columns.size(); ++x) {
            const std::string &caption = Columns[x].Caption;
            line.fCellData.push_back(AddSource(CaptionAttr(e, caption + "_D"), tyDynaCell, y, int(x)));
            std::string color, event;
            SplitCellProperties(CaptionAttr(e, caption + "_A"), color, event);
            // A null pointer fills the place of a missing colour or event and keeps the vector in
            // step with the columns.
            line.fCellColor.push_back(color.empty() ? nullptr : AddSource(color, tyDynaCellColor, y, int(x)));
            line.fCellEvent.push_back(event.empty() ? nullptr : AddSource(event, tyDynaCellEvent, y, int(x)));
        }
        Rows.push_back(std::move(line));
    }
    // The set has removed duplicates and sorted the names, which fixes the order of the tabs.
    Groups.assign(groups.begin(), groups.end());
    CellText.assign(Rows.size(), std::vector<std::string>(Columns.size()));
}

// Tab 0 is "ALL" and tab n stands for Groups[n - 1], the numbering RowInTab relies on. Rows
// without groups give no tabs.
std::vector<std::string> TGridSheet::Tabs() const {
    if (Groups.empty())
        return {};
    std::vector<std::string> tabs{"ALL"};
    tabs.insert(tabs.end(), Groups.begin(), Groups.end());
    return tabs;
}

// Run this after the tag ids are filled in and before the first evaluation. A tag still at id -1
// is turned into an empty source for good, and setting its id later does not revive it. Compiling
// replaces the source text in fExp, so a second pass would hand Test the instruction string
// instead.
void TGridSheet::PrepareSources() {
    for (auto &dyna : DynaList) {
        if (dyna->fType0 == ty0Tag &&
            (size_t(dyna->fID) >= TagCache.size() || TagCache[size_t(dyna->fID)].second.fId == -1)) {
            dyna->fType0 = ty0NULL;
            dyna->fType = tyNULL;
        } else if (dyna->fType0 == ty0Exp) {
            if (FFormula.Test(dyna->fExp))
                dyna->fExp = FFormula.Compile(dyna->fExp);
            else {
                dyna->fType0 = ty0NULL;
                dyna->fType = tyNULL;
                dyna->fExp.clear();
            }
        }
    }
}

// The lookup works on the formatted text, not on the raw number: with "%.0f" and "1=On", the value
// 1 becomes "1" and then On. A source without a value arrives as empty text, which an entry with
// an empty key can still translate.
std::string TGridSheet::FormatCell(int column, const TDynaDat &dyna) const {
    std::string text;
    if (dyna.fType == tyNum) {
        const std::string &format = Columns[size_t(column)].Def.fNumFormat;
        if (format.empty() || !TryFormatNumber(format, dyna.fDbl, false, text))
            text = Utf16ToUtf8(FormulaFloatToText(dyna.fDbl));
    } else if (dyna.fType == tyStr)
        text = dyna.fStr;
    const auto &lookup = Columns[size_t(column)].Def.fLookup;
    if (auto it = lookup.find(text); it != lookup.end())
        return it->second;
    return text;
}

void TGridSheet::SetCell(TDynaDat &dyna, bool all) {
    switch (dyna.fType0) {
    case ty0Num:
    case ty0Str:
        // Constants do not change after loading, so a pass for new tag values leaves them alone.
        if (!all)
            return;
        break;
    case ty0Tag: {
        const TTagCache &tag = TagCache[size_t(dyna.fID)].second;
        if (tag.IsText()) {
            dyna.fType = tyStr;
            dyna.fStr = tag.fStr;
        } else if (NoValidValue(tag.fDbl))
            dyna.fType = tyError;
        else {
            dyna.fType = tyNum;
            dyna.fDbl = tag.fDbl;
        }
        break;
    }
    case ty0Exp:
        try {
            // The instruction string is lent to the engine as its main code for the run.
            struct TLend {
                std::u16string &a, &b;
                TLend(std::u16string &x, std::u16string &y) : a(x), b(y) { a.swap(b); }
                // Swapping back in the destructor also covers an exception from Compute; otherwise
                // the expression would lose its instruction string and could not run again.
                ~TLend() { a.swap(b); }
            } lend(FFormula.Global().fcompiled, dyna.fExp);
            const std::u16string text = FFormula.Compute();
            double v;
            // The engine returns text, so a result that reads as a number is stored as one. Number
            // formats, colour numbers and the enable test depend on that.
            if (FormulaTextToFloat(text, char16_t(UserDecimalSeparator()), v)) {
                dyna.fType = NoValidValue(v) ? tyError : tyNum;
                dyna.fDbl = v;
            } else {
                dyna.fType = tyStr;
                dyna.fStr = Utf16ToUtf8(text);
            }
        } catch (const std::exception &) {
            // _TAG throws for a tag without a value, so such an expression ends with no value
            // instead of keeping its previous result.
            dyna.fType = tyNULL;
        }
        break;
    case ty0NULL:
        return;
    }
    // Row sources are stored with column 0 and cell colours and events with their cell's position,
    // so without the type test they would overwrite the text shown there.
    if (dyna.fDType == tyDynaCell && size_t(dyna.fY) < CellText.size())
        CellText[size_t(dyna.fY)][size_t(dyna.fX)] = FormatCell(dyna.fX, dyna);
}

// Pass true for the first evaluation after loading, or constant cells keep the empty text ReadRows
// gave them. Later passes for changed tags can pass false.
void TGridSheet::EvaluateAll(bool all) {
    for (auto &dyna : DynaList)
        SetCell(*dyna, all);
}

bool TGridSheet::RowEnabled(int row) const {
    const TDynaDat *enable = Rows[size_t(row)].fEnable;
    // No Enable source means enabled. Where there is one it must yield the number 1; text, an
    // error or a missing value disables the row.
    return !enable || (enable->fType == tyNum && enable->fDbl == 1);
}

bool TGridSheet::RowInTab(int row, int tab) const {
    // Tab 0, a negative tab and a tab beyond the last group accept every row, so a stored tab
    // number that no longer exists shows the full list.
    return tab <= 0 || size_t(tab) > Groups.size() || Rows[size_t(row)].fGroup == Groups[size_t(tab) - 1];
}

bool TGridSheet::RowVisible(int row, int tab) const {
    if (!RowEnabled(row) || !RowInTab(row, tab))
        return false;
    // Filters see the text as shown, after format and lookup and without outer blanks, so a cell
    // that maps 1 to On is filtered by On.
    for (size_t x = 0; x < Columns.size(); ++x)
        if (!CellPassesFilter(Columns[x].Def, TrimCell(CellText[size_t(row)][x])))
            return false;
    return true;
}

const TColorDef1 *TGridSheet::CellColor(int row, int column) const {
    const TLineDef1 &line = Rows[size_t(row)];
    const TDynaDat *source = line.fCellColor[size_t(column)];
    // A cell colour that is not a number gives way to the row colour. A cell number without a
    // matching rule does not: it ends with no rule.
    if (!source || source->fType != tyNum)
        source = line.fLineColor && line.fLineColor->fType == tyNum ? line.fLineColor : nullptr;
    // The negated comparisons also refuse NaN, and the limit keeps the value well inside the
    // integer conversion. Fractions are cut, so 3.7 looks up rule "3". The returned pointer is
    // valid until the colours are cleared.
    if (!source || !(source->fDbl < NoValueLimit) || !(std::fabs(source->fDbl) < 2e9))
        return nullptr;
    auto it = Colors.find(std::to_string(std::int64_t(std::trunc(source->fDbl))));
    return it == Colors.end() ? nullptr : &it->second;
}

// The cell's own event comes before the row's. Only text counts, and an empty result means there
// is no event.
std::string TGridSheet::CellEvent(int row, int column) const {
    const TLineDef1 &line = Rows[size_t(row)];
    const TDynaDat *source = line.fCellEvent[size_t(column)];
    if (source && source->fType == tyStr)
        return source->fStr;
    if (line.fLineEvent && line.fLineEvent->fType == tyStr)
        return line.fLineEvent->fStr;
    return {};
}

// Flashing rules start with fbColor false and are flipped together, so they blink in step.
void TGridSheet::ToggleBlink() {
    for (auto &[no, rule] : Colors)
        if (rule.fbFlash)
            rule.fbColor = !rule.fbColor;
}

// Writes a caption line and then the rows in the order given. Disabled rows and rows of other tabs
// are left out, but column filters are not consulted, so a filtered row passed in order is still
// written.
std::string TGridSheet::CsvBytes(const std::vector<int> &order, int tab) const {
    std::string out;
    auto line = [&](const std::vector<std::string> &fields) {
        std::string text;
        for (size_t i = 0; i < fields.size(); ++i)
            text += (i ? "," : "") + CsvField(fields[i]);
        // A lone empty field would leave a blank line, which CSV readers may skip; the quotes keep
        // it as a record.
        if (fields.size() == 1 && fields[0].empty())
            text = "\"\"";
        out += Utf8ToAnsiStrict(text) + "\r\n";
    };
    std::vector<std::string> fields;
    for (const TGridColumn &c : Columns)
        if (c.Def.fbCSV)
            fields.push_back(c.Caption);
    line(fields);
    for (int row : order) {
        if (!RowEnabled(row) || !RowInTab(row, tab))
            continue;
        fields.clear();
        for (size_t x = 0; x < Columns.size(); ++x)
            if (Columns[x].Def.fbCSV)
                fields.push_back(CellText[size_t(row)][x]);
        line(fields);
    }
    return out;
}

std::vector<std::string> TGridSheet::FilterValues(int column, int tab, bool &blanks) const {
    blanks = false;
    std::vector<std::string> values;
    for (size_t row = 0; row < Rows.size(); ++row) {
        if (!RowEnabled(int(row)) || !RowInTab(int(row), tab))
            continue;
        bool others = true;
        // The column's own filter is left out, so the list also offers values that this filter
        // currently hides, while the other columns still narrow it.
        for (size_t x = 0; x < Columns.size() && others; ++x)
            others = int(x) == column || CellPassesFilter(Columns[x].Def, TrimCell(CellText[row][x]));
        if (!others)
            continue;
        const std::string text = TrimCell(CellText[row][size_t(column)]);
        if (text.empty())
            blanks = true;
        else if (!InFilterList(values, text)) {
            values.push_back(text);
            // Sorting after each insertion keeps the list in filter order for the next
            // InFilterList call.
            SortFilterList(values);
        }
    }
    return values;
}

void TGridSheet::StoreColumnWidth(int column, int width) {
    Columns[size_t(column)].Width = width;
    TDomElement *root = FDoc ? FDoc->DocumentElement() : nullptr;
    const TDomElement *section = Section(root, "Columns");
    // ReadColumns made one column per item in the same order, so the column number also finds its
    // element. The helpers return const pointers into a document this sheet owns, hence the cast.
    std::vector<const TDomElement *> items = Items(section);
    if (size_t(column) < items.size())
        const_cast<TDomElement *>(items[size_t(column)])->SetAttribute("Width", std::to_string(width));
}

// Does nothing before a document is loaded and adds the Group element when it is missing. Only the
// document changes; writing it out is left to the caller.
void TGridSheet::StoreViewState(int tab) {
    TDomElement *root = FDoc ? FDoc->DocumentElement() : nullptr;
    if (!root)
        return;
    TDomElement *group = const_cast<TDomElement *>(XMLFindChild(root, "Group"));
    if (!group)
        group = AddChild(root, "Group");
    group->SetAttribute("TabIndex", std::to_string(tab));
    std::vector<const TDomElement *> items = Items(Section(root, "Columns"));
    for (size_t i = 0; i < items.size() && i < Columns.size(); ++i) {
        auto *e = const_cast<TDomElement *>(items[i]);
        const TColumnDef1 &d = Columns[i].Def;
        e->SetAttribute("Sort", std::to_string(Columns[i].Sort));
        // Enumerators are stored by their numeric value, the same codes ReadColumns reads, so
        // reordering an enum would change the meaning of saved documents.
        e->SetAttribute("FilterType", std::to_string(int(d.ftypFilter)));
        e->SetAttribute("FilterList", WriteFilterList(d.fslFilterList));
        e->SetAttribute("FilterNull", std::to_string(int(d.ftypNull)));
        e->SetAttribute("SearchPattern1", d.fsPattern1);
        e->SetAttribute("SearchOption1", std::to_string(int(d.ftypOpe1)));
        e->SetAttribute("SearchPattern2", d.fsPattern2);
        e->SetAttribute("SearchOption2", std::to_string(int(d.ftypOpe2)));
        e->SetAttribute("SearchAnd", d.fbAnd ? "1" : "0");
    }
}

namespace {

// Walks change records: the index (its highest bit cleared), then a text (16-bit length with the
// terminating zero, the ANSI bytes) or a double. Every length is checked against the block.
template <class IsText, class Store>
bool WalkBlock(int count, const void *block, size_t size, IsText isText, Store store) {
    // A number record takes 4 + 8 = 12 bytes, and the text "AB" takes 4 + 2 + 3 = 9. Records are
    // packed without alignment, so fields are copied out with memcpy. When a later record fails,
    // those already stored stay applied.
    const char *p = static_cast<const char *>(block);
    size_t at = 0;
    for (int i = 0; i < count; ++i) {
        if (at + 4 > size)
            return false;
        std::uint32_t raw;
        std::memcpy(&raw, p + at, 4);
        const std::uint32_t index = raw & 0x7FFFFFFFu;
        if (isText(raw, index)) {
            if (at + 6 > size)
                return false;
            std::int16_t length;
            std::memcpy(&length, p + at + 4, 2);
            // The sign is tested first, since a negative length would turn into a huge size_t.
            // Lengths 0 and 1 both mean empty text.
            if (length < 0 || at + 6 + size_t(length) > size)
                return false;
            std::string text = length > 1 ? std::string(p + at + 6, size_t(length) - 1) : std::string();
            if (const size_t nul = text.find('\0'); nul != std::string::npos)
                text.resize(nul);
            if (!store(index, true, AnsiToUtf8(text), 0))
                return false;
            at += 6 + size_t(length);
        } else {
            if (at + 12 > size)
                return false;
            double v;
            std::memcpy(&v, p + at + 4, 8);
            if (!store(index, false, std::string(), v))
                return false;
            at += 12;
        }
    }
    return true;
}

} // namespace

// These records do not state their own type; the cached tag type decides how many bytes each one
// takes. Types must therefore be set before the first block arrives, or the walk would lose its
// place.
bool TGridSheet::ApplyCoreBlock(int count, const void *block, size_t size) {
    return WalkBlock(
        count, block, size,
        [&](std::uint32_t, std::uint32_t index) { return index < TagCache.size() && TagCache[index].second.IsText(); },
        [&](std::uint32_t index, bool text, const std::string &s, double v) {
            // The size of a record for an unknown tag cannot be trusted, so the walk stops here.
            if (index >= TagCache.size())
                return false;
            TTagCache &tag = TagCache[index].second;
            if (text)
                tag.fStr = s;
            else
                tag.fDbl = v;
            return true;
        });
}

// Here the highest bit of the index marks text, so the size of a record is known even for an
// unknown tag. That record can be skipped and the walk goes on.
bool TGridSheet::ApplyWebBlock(int count, const void *block, size_t size) {
    return WalkBlock(
        count, block, size, [](std::uint32_t raw, std::uint32_t) { return (raw & 0x80000000u) != 0; },
        [&](std::uint32_t index, bool text, const std::string &s, double v) {
            if (index >= TagCache.size())
                return true;
            TTagCache &tag = TagCache[index].second;
            if (tag.fId == -1)
                return true;
            if (text) {
                // IsText accepts 5 and not 0, so a tag may switch between text and number from one
                // record to the next.
                tag.fType = 5;
                tag.fStr = s;
            } else {
                tag.fType = 0;
                tag.fDbl = v;
            }
            return true;
        });
}

std::vector<char> TagRequestRecords(const std::vector<std::pair<std::string, TTagCache>> &tags) {
    // The zero fill leaves byte 4 at zero and pads the name field after shorter names.
    std::vector<char> records(tags.size() * TagRecordSize, 0);
    for (size_t i = 0; i < tags.size(); ++i) {
        char *r = records.data() + i * TagRecordSize;
        const std::int32_t none = -1;
        // A record starts with id -1, the same mark TTagCache uses for a tag without an id. The
        // name follows from byte 5 without its brackets, so "[Pump]" is stored as Pump.
        std::memcpy(r, &none, 4);
        const std::string &ref = tags[i].first;
        // A name longer than the field is cut before the character that would not fit whole.
        const std::string name =
            AnsiCutBytes(Utf8ToAnsi(ref.size() >= 2 ? ref.substr(1, ref.size() - 2) : std::string()), 255);
        std::memcpy(r + 5, name.data(), name.size());
    }
    return records;
}

} // namespace kvgrid
