// Reading and writing the .kgr document over the suite's DOM. Absent optional attributes keep
// the field's value; absent required ones stop the reading with an error that names them.
#include "events/list/grid/EvGridInfo.h"

#include "events/list/grid/GridText.h"
#include "platform/system/CodePage.h"
#include "shared/services/xml/DomHelpers.h"
#include "shared/services/xml/Encoding.h"
#include "shared/services/xml/XMLParser.h"

#include <memory>

namespace {

// No encoding is named here, so DocumentText takes a saved document down its last path, where the
// bytes must be valid UTF-8.
const char *const XmlDeclaration = "<?xml version=\"1.0\"?>";
// The position of a name is its index in fSecurity, for reading and writing alike. Reordering the
// names would attach each element's settings to another row.
const char *const SecurityRows[4] = {"Ack", "PrintPreview", "PrintSetting", "SaveCSV"};
// A document that does not parse exists: it is unreadable, not missing.
const char *const UnreadableDocument = "it cannot be read ";

// ---- reading ----

// The attributes of one element; Where names it in messages ("Column/COL3").
class TKgrAttrs {
public:
    // Keeps a bare pointer to the element, so the DOM document must outlive this object. Read
    // holds the document until every element has been handled.
    TKgrAttrs(const TDomElement *element, std::string where) : FElement(element), FWhere(std::move(where)) {}

    bool Read(const char *name, std::string &value) const { return ReadAttr(FElement, name, value); }
    std::string Required(const char *name) const {
        std::string value;
        if (!Read(name, value))
            Fail(name, "is missing");
        return value;
    }
    // Fail does not return, so the value handed back always comes from a successful conversion;
    // the 0 is never passed off as a reading.
    int RequiredInt(const char *name) const {
        int value = 0;
        if (!ToInt(Required(name), value))
            Fail(name, "is not an integer");
        return value;
    }
    // Both bounds are allowed values. A missing or non-numeric attribute is already refused by the
    // overload without bounds, so each of the three failures gets its own message.
    int RequiredInt(const char *name, int low, int high) const {
        const int value = RequiredInt(name);
        if (value < low || value > high)
            Fail(name, ("is not " + std::to_string(low) + " to " + std::to_string(high)).c_str());
        return value;
    }
    bool RequiredBool(const char *name) const {
        bool value = false;
        if (!ToBool(Required(name), value))
            Fail(name, "is not true or false");
        return value;
    }
    // Absent or unreadable: the value stays.
    void Text(const char *name, std::string &value) const { Read(name, value); }
    // Converts into a local first, so the field is assigned only after both steps succeed and a
    // failed conversion cannot disturb it.
    void Int(const char *name, int &value) const {
        std::string text;
        int read = 0;
        if (Read(name, text) && ToInt(text, read))
            value = read;
    }
    void Bool(const char *name, bool &value) const {
        std::string text;
        bool read = false;
        if (Read(name, text) && ToBool(text, read))
            value = read;
    }
    // A switch written "1"/"0": on for any text but "0".
    void Switch(const char *name, bool &value) const {
        // The comparison is exact: "0" is off, while "false", "00" or " 0" all switch on. Bool
        // reads "false" as off, so the two are not interchangeable.
        std::string text;
        if (Read(name, text))
            value = text != "0";
    }
    // Reduces the text to 1 or 0 for switches held as int: "5" is stored as 1.
    void Switch(const char *name, int &value) const {
        std::string text;
        if (Read(name, text))
            value = text != "0" ? 1 : 0;
    }

    static bool ToInt(const std::string &text, int &value) { return TryTextToInt(text, value); }
    // Accepts the words in any letter case and with spaces anywhere, then falls back to a number,
    // where everything but 0 is true: " True " and "2" both give true. On a false answer value is
    // untouched, which Bool and RequiredBool rely on.
    static bool ToBool(const std::string &text, bool &value) {
        std::string lower;
        // Only A to Z are shifted, by 32 ('T' 84 becomes 't' 116), so the result does not depend
        // on the locale. The stripped copy serves the word test alone; the number test gets the
        // original text.
        for (char c : text)
            if (c != ' ')
                lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
        if (lower == "true" || lower == "false") {
            value = lower == "true";
            return true;
        }
        int number = 0;
        if (!ToInt(text, number))
            return false;
        value = number != 0;
        return true;
    }

private:
    // Builds messages such as: Column/COL3: attribute "Width" is not an integer. The exception
    // leaves through Read and LoadEvGridInfo, and fields assigned before it keep their new values.
    [[noreturn]] void Fail(const char *name, const char *what) const {
        throw EEvGridError(FWhere + ": attribute \"" + name + "\" " + what);
    }
    const TDomElement *FElement;
    std::string FWhere;
};

// DSN, UID and PWD are the only required attributes and come first, so a document lacking one of
// them fails before any optional setting of DB is taken over.
void ReadDB(const TDomElement *element, TEvGridParam &p) {
    const TKgrAttrs a(element, "DB");
    p.fDBDsn = a.Required("DSN");
    p.FDBUid = a.Required("UID");
    p.FDbPwd = a.Required("PWD");
    a.Int("MaxRecord", p.fMaxRec);
    a.Text("ColorTable", p.fColorTable);
    a.Switch("UseJumpTable", p.fbJumpTable);
    a.Text("JumpTable", p.fJumpTable);
    a.Switch("UseAlarmSound", p.fbASTable);
    a.Text("AlarmSound", p.fASTable);
    a.Int("HeaderMode", p.fiHeaderMode);
    a.Int("AlarmSoundDBKey", p.fiASPID);
    a.Int("AlarmSoundDBSID", p.fiAsSID);
    a.Int("AlarmSoundDBLev", p.fiASLev);
    a.Text("SQL1", p.fSQL);
    a.Text("SQLUpdate", p.fSQLUp);
    a.Text("SQLUpdateALL", p.fSQLUpAll);
    a.Text("SQLColor", p.fSQLC);
    a.Text("SQLEdit", p.fSQLed);
    a.Switch("UseKvEvent", p.fiKvEvent);
    a.Switch("UseKvTag", p.fiKvTag);
    a.Switch("EnableEvent", p.fiEnableEvent);
    // Stricter than Switch: only exactly "1" turns it on, so "2" means off here but on for
    // UseKvEvent. Without the attribute the former value stays.
    std::string onAck;
    if (a.Read("EnableQueryOnACK", onAck))
        p.fiEnableQueryOnACK = onAck == "1" ? 1 : 0;
    a.Text("KvTag", p.fKvTag);
    a.Text("KvSoundTag", p.fKvSTag);
    a.Int("AlarmSoundSec", p.fiAsSec);
    a.Switch("bFont", p.fbFont);
    a.Text("FontInfo", p.fstrFont);
    a.Switch("WebUnicode", p.fbWebUnicode);
    a.Switch("ShowLineNo", p.fbShowLineNo);
    a.Switch("DataOneLine", p.fb1LineD);
    a.Switch("HeaderOneLine", p.fb1LineH);
    a.Switch("LowTitle", p.fbLowTitle);
    a.Switch("ColorPrint", p.fbColorPrint);
    a.Switch("AckCancel", p.fbAckCancel);
    a.Switch("DisableHint", p.fbDisableHint);

    // Older documents keep the acknowledgement right on DB.
    TSecurityRow &ack = p.fSecurity[skAck];
    // An absent CheckAckUser counts as off and clears the row, so this block overwrites Enable and
    // both IDs whenever a DB element is read. The Security element must therefore follow DB, as
    // Write places it, for its Ack row to prevail.
    std::string check;
    if (a.Read("CheckAckUser", check) && check != "0") {
        ack.Enable = 1;
        // Int leaves its target alone when the attribute is absent or unreadable; zeroing first
        // keeps IDs from an earlier load out of the row.
        ack.Auth01 = 0;
        ack.Auth02 = 0;
        a.Int("AckAuthID1", ack.Auth01);
        a.Int("AckAuthID2", ack.Auth02);
    } else {
        ack.Enable = 0;
        ack.Auth01 = 0;
        ack.Auth02 = 0;
    }
}

// A row without its element keeps what it held, which for Ack may be what ReadDB has just set.
// Nothing here is required, so this step raises no error over a missing attribute.
void ReadSecurity(const TDomElement *element, TEvGridParam &p) {
    for (size_t i = 0; i < 4; ++i) {
        const TDomElement *row = XMLFindChild(element, SecurityRows[i]);
        if (!row)
            continue;
        const TKgrAttrs a(row, std::string("Security/") + SecurityRows[i]);
        TSecurityRow &s = p.fSecurity[i];
        a.Int("CheckAckUser", s.Enable);
        a.Int("AuthSaveLog", s.SaveLog);
        a.Int("AckAuthID1", s.Auth01);
        a.Int("AckAuthID2", s.Auth02);
        a.Int("AuthDlgType", s.DlgType);
        a.Int("AuthReasonID", s.ReasonID);
        a.Text("AuthUserStr", s.UserStr);
        a.Int("AuthUserInt", s.UserInt);
    }
}

// ServerType is required as soon as a Server element exists. The child elements may be absent and
// then leave their fields alone, but one that is present must carry LOG.
void ReadServer(const TDomElement *element, TEvGridParam &p) {
    p.fServerType = TKgrAttrs(element, "Server").RequiredInt("ServerType");
    if (const TDomElement *e = XMLFindChild(element, "ALARM_LOG")) {
        const TKgrAttrs a(e, "Server/ALARM_LOG");
        p.fAlarmLog = a.Required("LOG");
        for (size_t i = 0; i < 4; ++i)
            p.fAlarmSet[i] = a.Required(("SET" + std::to_string(i)).c_str());
        p.fAlarmComment = a.Required("COMMENT");
        // Unlike most optional attributes, an absent CurrentOnly does not keep the former value:
        // the result is false unless the text is exactly "1".
        std::string current;
        p.fbAlarmCurrentOnly = a.Read("CurrentOnly", current) && current == "1";
    }
    if (const TDomElement *e = XMLFindChild(element, "EVLOG1")) {
        const TKgrAttrs a(e, "Server/EVLOG1");
        p.fEvLog1 = a.Required("LOG");
        // Reset before the optional read, so that an EVLOG1 element without DataType means 0 and
        // not the type of the settings loaded before.
        p.fiEvLog1DataType = 0;
        a.Int("DataType", p.fiEvLog1DataType);
    }
    // Pairs each element that has nothing but a LOG attribute with the field it fills. A new entry
    // needs its counterpart in WriteServer, or the value is lost on saving.
    const struct {
        const char *Name;
        std::string TEvGridParam::*Field;
    } Logs[] = {{"EVLOG2", &TEvGridParam::fEvLog2},
                {"Schedule", &TEvGridParam::fScheduleLog},
                {"Security", &TEvGridParam::fSecurityLog},
                {"PXEvent", &TEvGridParam::fPXEventLog},
                {"KvLOG", &TEvGridParam::fKvLogTable}};
    // The member access binds tighter than the pointer-to-member operator, so the assignment below
    // goes to p.*(log.Field).
    for (const auto &log : Logs)
        if (const TDomElement *e = XMLFindChild(element, log.Name))
            p.*log.Field = TKgrAttrs(e, std::string("Server/") + log.Name).Required("LOG");
}

// Fields are filled in order, and the first required attribute that fails ends the reading with
// the rest of d at its defaults.
void ReadColumn(const TKgrAttrs &a, TColDef1 &d) {
    d.fCaption = a.Required("Caption");
    d.fDBPos = a.RequiredInt("DBPos");
    d.fDBCaption = a.Required("DBCaption");
    d.fVisible = a.RequiredBool("Visible");
    d.fWidth = a.RequiredInt("Width");
    d.fbCheckBox = a.RequiredBool("CheckBox");
    d.fFloatFmt = a.Required("FloatFmt");
    a.Text("DateTimeFmt", d.fDateTimeFmt);
    // Covers an attribute written as empty text too, so a column never leaves here without a date
    // format unless the default itself is empty.
    if (d.fDateTimeFmt.empty())
        d.fDateTimeFmt = TColDef1::DefaultDateTimeFmt;
    d.fStrFmt = a.RequiredInt("StrFmt");
    // The range check comes before the cast, so no number outside dtString to dtDate becomes a
    // TDataType. A new type beyond either end would be refused until the bounds are moved.
    d.fDataType = static_cast<TDataType>(a.RequiredInt("DataType", dtString, dtDate));
    a.Text("StrOption", d.fStrOption);
    a.Bool("ColorCol", d.fbColor);
    a.Bool("JumpCol", d.fbJump);
    a.Text("CustomFilter", d.fstrCustom);
    a.Bool("Video", d.fbVideo);
    a.Bool("VDateTime", d.fbVideoDt);
}

// Columns are looked up by name, not by their place in the element, and the first gap ends the
// list: with COL0, COL1 and COL3 only two are read. An element without DBPos counts as a gap as
// well. COL999 is the last name tried.
void ReadColumns(const TDomElement *element, TColDefList &definitions) {
    for (int n = 0; n < 1000; ++n) {
        const std::string name = "COL" + std::to_string(n);
        const TDomElement *col = XMLFindChild(element, name);
        if (!col || !col->GetAttributeNode("DBPos"))
            return;
        // The definition joins the list before it is filled, so if ReadColumn raises, the
        // half-read one stays as the last entry, owned by the list.
        definitions.push_back(std::make_unique<TColDef1>());
        ReadColumn(TKgrAttrs(col, "Column/" + name), *definitions.back());
    }
}

// Parser messages may quote the document; a password there is masked.
std::string MaskPassword(std::string message) {
    // Masks the quoted value after each "PWD". In PWD = "ab" the scan starts at 3, skips to the
    // quote at 6, finds its partner at 9 and replaces the two characters from 7 on. An occurrence
    // with no quote after it is left as it is.
    for (size_t at = message.find("PWD"); at != std::string::npos; at = message.find("PWD", at + 3)) {
        size_t i = at + 3;
        while (i < message.size() && (message[i] == ' ' || message[i] == '='))
            ++i;
        if (i >= message.size() || (message[i] != '"' && message[i] != '\''))
            continue;
        // The value ends only at the same kind of quote that opened it. If the message breaks off
        // before that, everything to its end is replaced.
        const size_t end = message.find(message[i], i + 1);
        message.replace(i + 1, (end == std::string::npos ? message.size() : end) - i - 1, "***");
    }
    return message;
}

// The document's text in UTF-8: UTF-8 unless a byte-order mark or the declaration says otherwise.
std::string DocumentText(const std::string &bytes) {
    // A byte-order mark outranks the declaration and is cut off before decoding, so it does not
    // reach the parser as a character.
    for (TEncoding marked : {enUTF8, enUTF16, enUTF16BE})
        if (bytes.starts_with(ByteOrderMark(marked)))
            return DecodeText(std::string_view(bytes).substr(ByteOrderMark(marked).size()), marked);
    // Confines the search for "encoding" to the declaration, so that the word inside a caption or
    // an SQL text does not count. Without "?>" the head is the whole text.
    const std::string_view head = std::string_view(bytes).substr(0, bytes.find("?>"));
    if (head.starts_with("<?xml") && head.find("encoding") != std::string_view::npos)
        return DecodeText(bytes, DetectEncoding(bytes));
    if (!IsValidUtf8(bytes))
        throw EEvGridError(std::string(UnreadableDocument) + "(the document is not UTF-8 text)");
    return bytes;
}

// DocumentText runs outside the try block because its error already begins with
// UnreadableDocument; caught here, it would get the prefix twice.
std::unique_ptr<TDomDocument> Parse(const std::string &bytes) {
    const std::string text = DocumentText(bytes);
    try {
        TXMLParser parser;
        parser.SetText(text);
        return parser.CreateDocument();
    } catch (const std::exception &e) {
        throw EEvGridError(std::string(UnreadableDocument) + "(" + MaskPassword(e.what()) + ")");
    }
}

// Works directly on the caller's objects. A parse failure leaves the definitions alone but has
// already reset the options below; a missing root leaves the definitions empty. A caller that must
// keep its settings on failure has to pass copies.
bool Read(TEvGridParam &p, TColDefList &definitions, const std::string &stream) {
    // Absent attributes keep the field's value, so these options are reset first; otherwise they
    // would carry over from the settings loaded before. Fields not reset here, such as the SQL
    // texts, do carry over.
    p.fMaxRec = TEvGridParam::MaxRecord;
    p.fbWebUnicode = p.fbShowLineNo = p.fb1LineD = p.fb1LineH = false;
    p.fbLowTitle = p.fbColorPrint = p.fbAckCancel = p.fbDisableHint = false;
    const std::unique_ptr<TDomDocument> doc = Parse(stream);
    const TDomElement *root = XMLFindChild(doc.get(), "EvGridInfo");
    definitions.clear();
    if (!root)
        return false;
    // Cleared only once the root is found, so a document of another kind leaves the colour table's
    // name in place.
    p.fColorTable.clear();
    // Elements are handled in document order, which matters for DB and Security. Unknown names are
    // passed over, and a second Column element would append its columns to those of the first.
    for (const TDomNode *n = root->FirstChild(); n; n = n->NextSibling()) {
        const TDomElement *e = AsElement(n);
        if (!e)
            continue;
        if (e->NodeName() == "DB")
            ReadDB(e, p);
        else if (e->NodeName() == "Server")
            ReadServer(e, p);
        else if (e->NodeName() == "Column")
            ReadColumns(e, definitions);
        else if (e->NodeName() == "Security")
            ReadSecurity(e, p);
    }
    return true;
}

// ---- writing ----

class TKgrWriter {
public:
    // Each call returns the writer itself, so a temporary one can carry a whole chain; it lives
    // until the end of that statement. The element belongs to the document.
    explicit TKgrWriter(TDomElement *element) : FElement(element) {}
    TKgrWriter &Text(const char *name, std::string_view value) {
        WriteAttr(FElement, name, value);
        return *this;
    }
    TKgrWriter &Int(const char *name, int value) { return Text(name, std::to_string(value)); }
    // Each form has its own reader: what is written here must be read with Switch or an exact
    // test, and what Bool writes must be read with Bool, since Switch would take "false" as on.
    TKgrWriter &Switch(const char *name, bool value) { return Text(name, value ? "1" : "0"); }
    TKgrWriter &Bool(const char *name, bool value) { return Text(name, value ? "true" : "false"); }

private:
    TDomElement *FElement;
};

// Attribute names must match those in ReadDB. The int switches are written as numbers but read
// back as 1 or 0, so a 5 in fiKvEvent returns as 1. CheckAckUser is not written here; the
// acknowledgement right goes out with the Security rows.
void WriteDB(TDomElement *element, const TEvGridParam &p) {
    TKgrWriter(element)
        .Text("DSN", p.fDBDsn)
        .Text("UID", p.FDBUid)
        .Text("PWD", p.FDbPwd)
        .Int("MaxRecord", p.fMaxRec)
        .Text("ColorTable", p.fColorTable)
        .Switch("UseJumpTable", p.fbJumpTable)
        .Text("JumpTable", p.fJumpTable)
        .Switch("UseAlarmSound", p.fbASTable)
        .Text("AlarmSound", p.fASTable)
        .Int("HeaderMode", p.fiHeaderMode)
        .Int("AlarmSoundDBKey", p.fiASPID)
        .Int("AlarmSoundDBSID", p.fiAsSID)
        .Int("AlarmSoundDBLev", p.fiASLev)
        .Text("SQL1", p.fSQL)
        .Text("SQLUpdate", p.fSQLUp)
        .Text("SQLUpdateALL", p.fSQLUpAll)
        .Text("SQLColor", p.fSQLC)
        .Text("SQLEdit", p.fSQLed)
        .Int("UseKvEvent", p.fiKvEvent)
        .Int("UseKvTag", p.fiKvTag)
        .Int("EnableEvent", p.fiEnableEvent)
        .Int("EnableQueryOnACK", p.fiEnableQueryOnACK)
        .Text("KvTag", p.fKvTag)
        .Text("KvSoundTag", p.fKvSTag)
        .Int("AlarmSoundSec", p.fiAsSec)
        .Switch("bFont", p.fbFont)
        .Text("FontInfo", p.fstrFont)
        .Switch("WebUnicode", p.fbWebUnicode)
        .Switch("ShowLineNo", p.fbShowLineNo)
        .Switch("DataOneLine", p.fb1LineD)
        .Switch("HeaderOneLine", p.fb1LineH)
        .Switch("LowTitle", p.fbLowTitle)
        .Switch("ColorPrint", p.fbColorPrint)
        .Switch("AckCancel", p.fbAckCancel)
        .Switch("DisableHint", p.fbDisableHint);
}

// Writes all four rows, disabled ones included. The Ack row has to be there, because reading DB
// without CheckAckUser clears that right and only this element restores it.
void WriteSecurity(TDomElement *element, const TEvGridParam &p) {
    for (size_t i = 0; i < 4; ++i) {
        const TSecurityRow &s = p.fSecurity[i];
        TKgrWriter(AddChild(element, SecurityRows[i]))
            .Int("CheckAckUser", s.Enable)
            .Int("AuthSaveLog", s.SaveLog)
            .Int("AckAuthID1", s.Auth01)
            .Int("AckAuthID2", s.Auth02)
            .Int("AuthDlgType", s.DlgType)
            .Int("AuthReasonID", s.ReasonID)
            .Text("AuthUserStr", s.UserStr)
            .Int("AuthUserInt", s.UserInt);
    }
}

// Every child is written even when its table name is empty, and always with the attributes
// ReadServer requires of an element that is present.
void WriteServer(TDomElement *element, const TEvGridParam &p) {
    TKgrWriter(element).Int("ServerType", p.fServerType);
    TKgrWriter(AddChild(element, "ALARM_LOG"))
        .Text("LOG", p.fAlarmLog)
        .Text("SET0", p.fAlarmSet[0])
        .Text("SET1", p.fAlarmSet[1])
        .Text("SET2", p.fAlarmSet[2])
        .Text("SET3", p.fAlarmSet[3])
        .Text("COMMENT", p.fAlarmComment)
        .Switch("CurrentOnly", p.fbAlarmCurrentOnly);
    TKgrWriter(AddChild(element, "EVLOG1")).Text("LOG", p.fEvLog1).Int("DataType", p.fiEvLog1DataType);
    TKgrWriter(AddChild(element, "EVLOG2")).Text("LOG", p.fEvLog2);
    TKgrWriter(AddChild(element, "Schedule")).Text("LOG", p.fScheduleLog);
    TKgrWriter(AddChild(element, "Security")).Text("LOG", p.fSecurityLog);
    TKgrWriter(AddChild(element, "PXEvent")).Text("LOG", p.fPXEventLog);
    TKgrWriter(AddChild(element, "KvLOG")).Text("LOG", p.fKvLogTable);
}

// Numbers run from 0 without gaps, as ReadColumns stops at the first missing one. The position in
// the list is thus what restores the order on loading.
void WriteColumns(TDomElement *element, const TColDefList &definitions) {
    for (size_t n = 0; n < definitions.size(); ++n) {
        const TColDef1 &d = *definitions[n];
        TKgrWriter(AddChild(element, "COL" + std::to_string(n)))
            .Text("Caption", d.fCaption)
            .Int("DBPos", d.fDBPos)
            .Text("DBCaption", d.fDBCaption)
            .Bool("Visible", d.fVisible)
            .Int("Width", d.fWidth)
            .Bool("CheckBox", d.fbCheckBox)
            .Text("FloatFmt", d.fFloatFmt)
            .Text("DateTimeFmt", d.fDateTimeFmt)
            .Int("StrFmt", d.fStrFmt)
            .Int("DataType", d.fDataType)
            .Text("StrOption", d.fStrOption)
            .Bool("ColorCol", d.fbColor)
            .Bool("JumpCol", d.fbJump)
            .Text("CustomFilter", d.fstrCustom)
            .Bool("Video", d.fbVideo)
            .Bool("VDateTime", d.fbVideoDt);
    }
}

// DB goes before Security because ReadDB resets the acknowledgement right that ReadSecurity then
// fills. The returned string is complete before doc, and the elements with it, is destroyed.
std::string Write(const TEvGridParam &p, const TColDefList &definitions) {
    TDomDocument doc;
    TDomElement *root = doc.CreateElement("EvGridInfo");
    doc.AppendChild(root);
    WriteDB(AddChild(root, "DB"), p);
    WriteSecurity(AddChild(root, "Security"), p);
    WriteServer(AddChild(root, "Server"), p);
    WriteColumns(AddChild(root, "Column"), definitions);
    return std::string(XmlDeclaration) + "\r\n" + root->GetText(0, 2) + "\r\n";
}

} // namespace

// Writing always answers true; false comes only from a document without the root. An exception
// from Read skips the limit below, so fMaxRec may then still hold the unlimited number from the
// document.
bool LoadEvGridInfo(TEvGridParam &settings, TColDefList &definitions, bool write, std::string &stream) {
    bool result = true;
    if (write)
        stream = Write(settings, definitions);
    else
        result = Read(settings, definitions, stream);
    // Runs after Write, so a saved document carries fMaxRec as the caller passed it. On reading, a
    // MaxRecord of 50 becomes 100 and 20000 becomes 10000.
    settings.ClampMaxRec();
    return result;
}
