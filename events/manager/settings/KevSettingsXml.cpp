// Reading and writing the settings elements of the .kev2 document: DB, Format, RowColor,
// ColumnDef, LevelDef, the two font elements and SecurityDef.
#include "events/manager/settings/KevSettingsXml.h"

#include "events/manager/settings/KevValues.h"
#include "events/manager/settings/KevXml.h"
#include "shared/services/xml/Dom.h"

#include <string_view>

namespace {

// Moves the settings objects to and from their elements, with a Save and a Load for each that must
// agree on attribute names. Saves turn numbers and flags into text, and settings made of several
// entries get one child element per entry. Loads wrap an element in TKevAttrs, whose accessors set
// the strictness: Required raises EKevError on absence, Int and Bool default only on absence,
// IntOr and BoolOr also on bad text. Fields are assigned one by one, so a Load that raises leaves
// the object partly filled.
const char *const SecurityNames[TSecurityDef::Count] = {"Ack", "ChangeAlarm", "MuteAlarm"};

// The number after Prefix in an element name ("COLUMN7" gives 7); false when the name has
// another prefix or the rest is not a number.
bool NumberedName(const std::string &name, std::string_view prefix, int &number) {
    // The prefix test comes first because substr throws when the prefix is longer than the name.
    // "COLUMN" alone leaves an empty text and fails, but "COLUMN-1" succeeds with -1, so callers
    // check the range themselves.
    return name.starts_with(prefix) && TryStrToInt(std::string_view(name).substr(prefix.size()), number);
}

// The first character (code point) of a UTF-8 text.
std::string FirstCharacter(const std::string &text) {
    if (text.empty())
        return {};
    size_t length = 1;
    // Bytes of the form 10xxxxxx continue a character. For the bytes C3 A9 31 the loop takes A9
    // and stops at 31, so two bytes are returned.
    while (length < text.size() && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
        ++length;
    return text.substr(0, length);
}

// Raises for numbers outside 0 to 255 instead of letting the cast wrap them: 256 would otherwise
// be stored as 0.
std::uint8_t ByteValue(const TKevAttrs &attrs, const char *name) {
    int value = attrs.RequiredInt(name);
    if (value < 0 || value > 255)
        throw EKevError(attrs.Where() + ": attribute \"" + name + "\" is not a byte value: " + IntText(value));
    return static_cast<std::uint8_t>(value);
}

} // namespace

// LoadDBDef looks these names up by the same spelling. Changing one side only, "DeletePriod" for
// instance, would make the load take its default without an error.
void SaveDBDef(const TDBDef &def, TDomElement *e) {
    WriteAttr(e, "DSN", def.FStrDB);
    WriteAttr(e, "UID", def.fStrUID);
    WriteAttr(e, "PWD", def.fStrPWD);
    WriteAttr(e, "LogTable", def.FStrLogTab);
    WriteAttr(e, "SumTable", def.fStrSumTab);
    WriteAttr(e, "LogTag", def.fLogInc);
    WriteAttr(e, "SumTag", def.fSumInc);
    WriteAttr(e, "UrlBase", def.fUrlBase);
    WriteAttr(e, "AllAckTag", def.fTagAllAck);
    WriteAttr(e, "SuspendSound", def.fTagSSound);
    WriteAttr(e, "ErrorTag", def.fTagError);
    WriteAttr(e, "NackTag", def.fTagNAK);
    WriteAttr(e, "DeletePriod", IntText(def.fDeletePeriod));
    WriteAttr(e, "ServerID", IntText(def.FiServerID));
    WriteAttr(e, "ScanInterval", IntText(def.fScanInterval));
    WriteAttr(e, "DelaySec", IntText(def.fDeleyLogSec));
    WriteAttr(e, "DelaySumSec", IntText(def.fDeleySumSec));
    // The flags of this element are stored as the numbers 1 and 0.
    WriteAttr(e, "UseKvLOG", IntText(def.fbJWLOG));
    WriteAttr(e, "DoHold", IntText(def.fbHold00));
    WriteAttr(e, "DoEvent", IntText(def.fbEventS));
    WriteAttr(e, "DoEventV", IntText(def.fbEventV));
    WriteAttr(e, "DoFilter", IntText(def.fbFilterS));
    WriteAttr(e, "DoFilterV", IntText(def.fbFilterV));
    WriteAttr(e, "ClientMode", IntText(def.fbClient));
    WriteAttr(e, "InitUpdateForce", IntText(def.fbRepForce));
    WriteAttr(e, "AppendRecover", IntText(def.fbAppendR));
}

// Every attribute is optional here, but a number or flag that is present and unreadable, even an
// empty one, raises EKevError.
void LoadDBDef(TDBDef &def, const TDomNode *element) {
    const TKevAttrs a(element, "DB");
    def.FStrDB = a.Text("DSN", true);
    def.fStrUID = a.Text("UID", true);
    def.fStrPWD = a.Text("PWD", true);
    def.FStrLogTab = a.Text("LogTable", true);
    def.fStrSumTab = a.Text("SumTable", true);
    def.fLogInc = a.Text("LogTag", true);
    def.fSumInc = a.Text("SumTag", true);
    def.fUrlBase = a.Text("UrlBase", true);
    def.fTagAllAck = a.Text("AllAckTag", true);
    def.fTagSSound = a.Text("SuspendSound", true);
    def.fTagError = a.Text("ErrorTag", true);
    def.fTagNAK = a.Text("NackTag", true);
    // A DB element without an age limit keeps 1000 days of log, unlike a cleared object (0, never).
    def.fDeletePeriod = a.Int("DeletePriod", 1000);
    def.FiServerID = a.Int("ServerID", 0);
    def.fScanInterval = a.Int("ScanInterval", 1000);
    def.fDeleyLogSec = a.Int("DelaySec", 0);
    def.fDeleySumSec = a.Int("DelaySumSec", 0);
    // Bool takes the 1 and 0 that SaveDBDef writes as well as "true" and "false".
    def.fbJWLOG = a.Bool("UseKvLOG", false);
    def.fbHold00 = a.Bool("DoHold", false);
    // Unlike the other flags, the two event flags are on when the element omits them.
    def.fbEventS = a.Bool("DoEvent", true);
    def.fbEventV = a.Bool("DoEventV", true);
    def.fbFilterS = a.Bool("DoFilter", false);
    def.fbFilterV = a.Bool("DoFilterV", false);
    def.fbClient = a.Bool("ClientMode", false);
    def.fbRepForce = a.Bool("InitUpdateForce", false);
    def.fbAppendR = a.Bool("AppendRecover", false);
}

void SaveColsFormat(const TColsFormat &f, TDomElement *e) {
    WriteAttr(e, "EDateFormat", f.fmtSDate);
    WriteAttr(e, "RDateFormat", f.fmtRDate);
    WriteAttr(e, "EString", f.EString);
    WriteAttr(e, "RString", f.RString);
    // The field CString pairs with the attribute "IString", here and in LoadColsFormat.
    WriteAttr(e, "IString", f.CString);
    WriteAttr(e, "PString", f.PString);
}

void LoadColsFormat(TColsFormat &f, const TDomNode *element) {
    const TKevAttrs a(element, "Format");
    f.fmtSDate = a.Required("EDateFormat");
    f.fmtRDate = a.Required("RDateFormat");
    f.EString = a.Required("EString");
    f.RString = a.Required("RString");
    f.CString = a.Required("IString");
    f.PString = a.Required("PString");
}

void SaveColorDef(const TColorDef &colors, TDomElement *e) {
    for (int i = 0; i < colors.Count(); ++i) {
        const TColorDef1 &item = *colors.ReadItem(i);
        // Skipped items still use up their number: with items 0 and 2 filled, the children are
        // COLUMN0 and COLUMN2. LoadColorDef closes the gap but keeps the order, which decides the
        // rule TRowColors::Find matches first.
        if (item.IsEmpty())
            continue;
        TDomElement *c = AddChild(e, "COLUMN" + IntText(i));
        WriteAttr(c, "Point", item.fPoint);
        WriteAttr(c, "CAPTION", item.fCaption);
        WriteAttr(c, "Ack", item.fAck);
        WriteAttr(c, "Level", IntText(item.fLevel));
        WriteAttr(c, "S1", BoolText(item.fbS1));
        WriteAttr(c, "S2", BoolText(item.fbS2));
        WriteAttr(c, "S3", BoolText(item.fbS3));
        WriteAttr(c, "S4", BoolText(item.fbS4));
        WriteAttr(c, "Color", item.fStrColor1);
        WriteAttr(c, "BkColor", item.fstrColor2);
        WriteAttr(c, "Blink", IntText(item.fiBlink));
    }
}

void LoadColorDef(TColorDef &colors, const TDomNode *element) {
    // The old rules go before anything is read, so an error part way does not bring them back.
    colors.Clear();
    for (const TDomElement *child : ChildElements(element)) {
        int number = 0;
        // The number only tells items from other children; the order is the document's.
        if (!NumberedName(child->NodeName(), "COLUMN", number) || number < 0)
            continue;
        const TKevAttrs a(child, "RowColor/" + child->NodeName());
        TColorDef1 *item = colors.Add();
        item->fPoint = a.Required("Point");
        item->fCaption = a.Required("CAPTION");
        item->fAck = a.Required("Ack");
        item->fLevel = a.RequiredInt("Level");
        item->fbS1 = a.RequiredBool("S1");
        item->fbS2 = a.RequiredBool("S2");
        item->fbS3 = a.RequiredBool("S3");
        item->fbS4 = a.RequiredBool("S4");
        item->fStrColor1 = a.Required("Color");
        item->fstrColor2 = a.Required("BkColor");
        item->fiBlink = a.Int("Blink", 0);
        // Runs last, once both colour texts are in the item; TRowColors::Find answers with fColor
        // and fBkColor, not with these texts.
        item->ConvertColors();
    }
}

void SaveColsDef(const TColsDef &cols, TDomElement *e) {
    for (int n = 1; n <= TColsDef::Count; ++n) {
        const TCol1Def &col = cols.Column(n);
        TDomElement *c = AddChild(e, "COLUMN" + IntText(n));
        WriteAttr(c, "NAME", col.fName);
        WriteAttr(c, "CAPTION", col.fCaption);
        WriteAttr(c, "WIDTH", IntText(col.fWidth));
        WriteAttr(c, "VISIBLE", col.fVisible);
        WriteAttr(c, "SORT", IntText(col.fSort));
    }
}

void LoadColsDef(TColsDef &cols, const TDomNode *element) {
    cols.Clear();
    // Documents that list their columns show the text column only when they say so.
    cols.Column(TColsDef::Count).fVisible = "0";
    for (const TDomElement *child : ChildElements(element)) {
        int n = 0;
        // Other numbers are skipped without an error, which also keeps Column within 1 to Count.
        // When two children give the same number, as COLUMN1 and COLUMN01 do, the later one wins.
        if (!NumberedName(child->NodeName(), "COLUMN", n) || n < 1 || n > TColsDef::Count)
            continue;
        const TKevAttrs a(child, "ColumnDef/" + child->NodeName());
        TCol1Def &col = cols.Column(n);
        col.fName = a.Required("NAME");
        col.fCaption = a.Required("CAPTION");
        col.fWidth = a.RequiredInt("WIDTH");
        // Only the first character is kept, so "10" loads as "1"; an empty value stays empty.
        col.fVisible = FirstCharacter(a.Required("VISIBLE"));
        col.fSort = a.Int("SORT", 0);
    }
}

void SaveLevelDef(const TLevelDef &levels, TDomElement *e) {
    for (int n = 0; n < TLevelDef::Count; ++n) {
        const TLevel &level = levels.data[n];
        TDomElement *c = AddChild(e, "LEVEL" + IntText(n));
        WriteAttr(c, "CAPTION", level.CAPTION);
        WriteAttr(c, "COLOR", IntText(level.COLOR));
        WriteAttr(c, "SOUND1", level.SOUND1);
        WriteAttr(c, "SOUND2", level.SOUND2);
        WriteAttr(c, "SOUND3", level.SOUND3);
        WriteAttr(c, "ErrorCount", level.ErrorCount);
        WriteAttr(c, "ErrorNACK", level.ErrorNACK);
    }
}

// Nothing is cleared first: a level without an element keeps what the object held, which for a new
// TLevelDef is the default caption and colour. A level with an element has all its fields
// replaced, absent texts becoming empty.
void LoadLevelDef(TLevelDef &levels, const TDomNode *element) {
    for (const TDomElement *child : ChildElements(element)) {
        int n = 0;
        // data[n] has no range check of its own, so this test keeps LEVEL10 from writing past the
        // ten levels.
        if (!NumberedName(child->NodeName(), "LEVEL", n) || n < 0 || n >= TLevelDef::Count)
            continue;
        const TKevAttrs a(child, "LevelDef/" + child->NodeName());
        TLevel &level = levels.data[n];
        level.CAPTION = a.Text("CAPTION", true);
        // LeadingInt does not raise, so a bad colour cannot stop the load: "255 red" gives 255,
        // and a missing text gives 0 rather than the level's default colour.
        level.COLOR = LeadingInt(a.Text("COLOR", true));
        level.SOUND1 = a.Text("SOUND1", true);
        level.SOUND2 = a.Text("SOUND2", true);
        level.SOUND3 = a.Text("SOUND3", true);
        level.ErrorCount = a.Text("ErrorCount", true);
        level.ErrorNACK = a.Text("ErrorNACK", true);
    }
}

void SaveFontDef(const TFontDef &font, TDomElement *e) {
    WriteAttr(e, "FONT_CHARSET", IntText(font.CharSet));
    WriteAttr(e, "FONT_COLOR", IntText(font.Color));
    WriteAttr(e, "FONT_NAME", font.Name);
    WriteAttr(e, "FONT_SIZE", IntText(font.size));
    WriteAttr(e, "FONT_PITCH", IntText(font.Pitch));
    WriteAttr(e, "FONT_STYLE", IntText(font.FONT_STYLE));
}

void LoadFontDef(TFontDef &font, const TDomNode *element, const std::string &where) {
    const TKevAttrs a(element, where);
    font.CharSet = a.RequiredInt("FONT_CHARSET");
    font.Color = a.RequiredInt("FONT_COLOR");
    font.Name = a.Required("FONT_NAME");
    font.size = a.RequiredInt("FONT_SIZE");
    // Pitch and style must fit in one byte; character set, colour and size take the full int
    // range.
    font.Pitch = ByteValue(a, "FONT_PITCH");
    font.FONT_STYLE = ByteValue(a, "FONT_STYLE");
}

void SaveSecurityDef(const TSecurityDef &security, TDomElement *e) {
    for (int op = 1; op <= TSecurityDef::Count; ++op) {
        const TSecurityEntry &entry = security.Entry(op);
        // Operations count from 1 and SecurityNames from 0, so ChangeAlarm is operation 2 at index
        // 1. The names must stay in the order of the TSecurityDef constants, or settings would
        // move to another operation.
        TDomElement *c = AddChild(e, SecurityNames[op - 1]);
        WriteAttr(c, "Enable", BoolText(entry.Enable));
        WriteAttr(c, "SaveLog", BoolText(entry.SaveLog));
        WriteAttr(c, "Auth1", IntText(entry.Auth1));
        WriteAttr(c, "Auth2", IntText(entry.Auth2));
        WriteAttr(c, "DlgType", IntText(entry.DlgType));
        WriteAttr(c, "ReasonID", IntText(entry.ReasonID));
        WriteAttr(c, "UserStr", entry.UserStr);
        WriteAttr(c, "UserInt", IntText(entry.UserInt));
    }
}

void LoadSecurityDef(TSecurityDef &security, const TDomNode *element) {
    security.Clear();
    // Looping over the known names instead of the children makes the order of the child elements
    // irrelevant and ignores unknown ones.
    for (int op = 1; op <= TSecurityDef::Count; ++op) {
        // A missing entry reads as an empty one.
        const TKevAttrs a(XMLFindChild(element, SecurityNames[op - 1]), SecurityNames[op - 1]);
        TSecurityEntry &entry = security.Entry(op);
        // Unreadable text counts as absent here: "abc" in Auth1 loads as 0 without an error.
        entry.Enable = a.BoolOr("Enable", false);
        entry.SaveLog = a.BoolOr("SaveLog", false);
        entry.Auth1 = a.IntOr("Auth1", 0);
        entry.Auth2 = a.IntOr("Auth2", 0);
        entry.DlgType = a.IntOr("DlgType", 0);
        entry.ReasonID = a.IntOr("ReasonID", 0);
        // Read untrimmed, so trailing blanks stay part of the value, unlike the texts of
        // LoadDBDef.
        entry.UserStr = a.Text("UserStr", false);
        entry.UserInt = a.IntOr("UserInt", 0);
    }
}
