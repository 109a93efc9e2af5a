// The .kev2 document as a whole: the file form, the text encoding, the root flags, and the
// order of the elements. A load reads into a second object and takes its contents only when
// the whole document was read, so a damaged document changes nothing.
#include "events/manager/settings/DataObject.h"

#include "events/manager/settings/KevRecordsXml.h"
#include "events/manager/settings/KevSettingsXml.h"
#include "events/manager/settings/KevValues.h"
#include "platform/system/CodePage.h"
#include "platform/ui/Application.h"
#include "shared/services/xml/XMLParser.h"

#include <utility>

namespace {

// Converts between the settings objects and the XML text. Saving builds a DOM tree from the
// objects and turns it into text, which goes to a file, a string or both. Loading restores the
// first byte, decodes to UTF-8, parses, fills a temporary TDataObject and finally swaps contents
// with it. Each step that can reject the document comes before that swap.
const char *const XmlDeclaration = "<?xml version=\"1.0\"?>";

// Parser messages quote the text they stopped at; a database password there is masked.
std::string MaskSecrets(std::string message) {
    // The search resumes just behind each hit, so every occurrence in the message is handled: PWD
    // = "abc" becomes PWD = "***".
    for (size_t at = message.find("PWD"); at != std::string::npos; at = message.find("PWD", at + 3)) {
        size_t i = at + 3;
        while (i < message.size() && (message[i] == ' ' || message[i] == '='))
            ++i;
        if (i >= message.size() || (message[i] != '"' && message[i] != '\''))
            continue;
        // A quote that is never closed, as in a message cut short, masks everything up to the end.
        size_t end = message.find(message[i], i + 1);
        message.replace(i + 1, (end == std::string::npos ? message.size() : end) - i - 1, "***");
    }
    return message;
}

// The document's text in UTF-8: UTF-8 unless a byte-order mark or the declaration says otherwise.
std::string DocumentText(std::string bytes) {
    for (TEncoding marked : {enUTF8, enUTF16, enUTF16BE})
        if (bytes.starts_with(ByteOrderMark(marked)))
            return DecodeText(std::string_view(bytes).substr(ByteOrderMark(marked).size()), marked);
    // Without "?>" the find gives npos and the whole text serves as the head. Only a head that
    // names an encoding leads to detection.
    const std::string_view head = std::string_view(bytes).substr(0, bytes.find("?>"));
    if (head.starts_with("<?xml") && head.find("encoding") != std::string_view::npos)
        return DecodeText(bytes, DetectEncoding(bytes));
    // Text with neither a mark nor a declared encoding must already be valid UTF-8, since it is
    // returned unchanged.
    if (!IsValidUtf8(bytes))
        throw EKevError("The settings document is not UTF-8 text");
    return bytes;
}

// Turns any standard exception from the parser into EKevError, so callers have one error type for
// a bad document. The message passes through MaskSecrets because it may quote document text.
std::unique_ptr<TDomDocument> Parse(const std::string &text) {
    try {
        TXMLParser parser;
        parser.SetText(text);
        std::unique_ptr<TDomDocument> doc = parser.CreateDocument();
        // Thrown inside the try block, so a document without a root element is reported the same
        // way as a syntax error.
        if (!doc->DocumentElement())
            throw EXMLError("no root element");
        return doc;
    } catch (const std::exception &e) {
        throw EKevError(MaskSecrets(std::string("The settings document is not well-formed XML: ") + e.what()));
    }
}

// The top-level node named "root", else the last top-level node.
const TDomNode *RootNode(const TDomDocument &doc) {
    // The fallback accepts a root under another name: a document with the single top-level element
    // "settings" is still read.
    const TDomNode *last = nullptr;
    for (const TDomNode *n = doc.FirstChild(); n; n = n->NextSibling()) {
        if (n->NodeType() == ELEMENT_NODE && n->NodeName() == "root")
            return n;
        last = n;
    }
    return last;
}

} // namespace

TDataObject::TDataObject()
    : fColsDef(std::make_unique<TColsDef>()), fColsFmt(std::make_unique<TColsFormat>()),
      fColorDef(std::make_unique<TColorDef>()), fPointRec(std::make_unique<TPointRecords>()),
      fRuleRec(std::make_unique<TRuleRecords>()), fDbDef(std::make_unique<TDBDef>()),
      fLevelDef(std::make_unique<TLevelDef>()), fFontDef(std::make_unique<TFontDef>()),
      fHFontDef(std::make_unique<TFontDef>()), fSecurityDef(std::make_unique<TSecurityDef>()) {
    // Clearing gives the rule slots their "1" presets, so a new document starts from the same
    // state as one about to be read.
    fPointRec->Clear();
    fRuleRec->Clear();
}

TDataObject::~TDataObject() = default;

// Element names and attribute names here must match those in ReadRoot and ReadFlags, or a saved
// value is not found again on loading.
std::string TDataObject::XMLText() const {
    TDomDocument doc;
    TDomElement *root = doc.CreateElement("root");
    doc.AppendChild(root);
    SaveDBDef(*fDbDef, AddChild(root, "DB"));
    SaveColsFormat(*fColsFmt, AddChild(root, "Format"));
    SaveColorDef(*fColorDef, AddChild(root, "RowColor"));
    SaveRuleRecordsXML(*fRuleRec, AddChild(root, "Rules"));
    SavePointRecordsXML(*fPointRec, AddChild(root, "CheckList"));
    SaveColsDef(*fColsDef, AddChild(root, "ColumnDef"));
    SaveLevelDef(*fLevelDef, AddChild(root, "LevelDef"));
    SaveFontDef(*fFontDef, AddChild(root, "FontDef"));
    SaveFontDef(*fHFontDef, AddChild(root, "HeaderFontDef"));
    SaveSecurityDef(*fSecurityDef, AddChild(root, "SecurityDef"));
    WriteAttr(root, "ShowHeader", BoolText(fbShowHeaderS));
    WriteAttr(root, "ShowHeaderV", BoolText(fbShowHeaderV));
    WriteAttr(root, "ShowGridV", BoolText(fbShowGridV));
    WriteAttr(root, "ScreenSaver", BoolText(fbSSSV_S));
    WriteAttr(root, "ScreenSaverV", BoolText(fbSSSV_V));
    WriteAttr(root, "SoundS", BoolText(fbSoundS));
    WriteAttr(root, "SoundV", BoolText(fbSoundV));
    WriteAttr(root, "GridIndicator", BoolText(fbIndicator));
    WriteAttr(root, "GridHeader", BoolText(fbHeader));
    WriteAttr(root, "LuaExpMode", BoolText(fbLuaMode));
    WriteAttr(root, "SilentButton", IntText(fiSilent));
    WriteAttr(root, "DblClickWindow", IntText(fiDblClick));
    return std::string(XmlDeclaration) + "\r\n" + root->GetText(0, 2) + "\r\n";
}

void TDataObject::SaveToXML(const std::string &Path, std::string *Stream) const {
    std::string text = XMLText();
    // The file is written before *Stream is touched, so a write error leaves the string as it was.
    if (!Path.empty()) {
        std::string file = text;
        // The text begins with the XML declaration, so index 0 exists and holds "<"; the file then
        // starts with "@?xml".
        file[0] = '@';
        WriteFileBytes(Path, file);
    }
    if (Stream)
        *Stream = std::move(text);
}

void TDataObject::LoadFromXML(const std::string &Path, std::string *Stream) {
    LoadFromStream(ReadFileBytes(Path), Stream);
}

void TDataObject::LoadFromStream(const std::string &Src, std::string *Stream) {
    TWaitCursor wait;
    std::string bytes = Src;
    // Undoes the file form on a copy, because Src itself is still needed for *Stream.
    if (!bytes.empty() && bytes[0] == '@')
        bytes[0] = '<';
    // The document owns the nodes that ReadRoot walks through, so it has to stay alive until that
    // call is done.
    const std::unique_ptr<TDomDocument> doc = Parse(DocumentText(bytes));

    // Levels and fonts that the document leaves out stay, and so do the DB texts that clearing
    // keeps; everything else is read afresh.
    TDataObject next;
    *next.fDbDef = *fDbDef;
    *next.fLevelDef = *fLevelDef;
    *next.fFontDef = *fFontDef;
    *next.fHFontDef = *fHFontDef;
    next.ReadRoot(RootNode(*doc));
    // Nothing in this object has changed up to here, so an exception from decoding, parsing or
    // reading leaves it intact. Afterwards the old contents sit in next and go away with it.
    Swap(next);

    // Filled last, so a failed load leaves the string alone too.
    if (Stream) {
        *Stream = Src;
        if (!Stream->empty() && (*Stream)[0] == '<')
            (*Stream)[0] = '@';
    }
}

// Every flag is assigned, with the given default when its attribute is absent, so no value from an
// earlier document remains.
void TDataObject::ReadFlags(const TDomNode *root) {
    const TKevAttrs a(root, "root");
    fbShowHeaderS = a.BoolOr("ShowHeader", true);
    fbShowHeaderV = a.BoolOr("ShowHeaderV", true);
    fbShowGridV = a.BoolOr("ShowGridV", true);
    fbSSSV_S = a.BoolOr("ScreenSaver", false);
    fbSSSV_V = a.BoolOr("ScreenSaverV", false);
    fbSoundS = a.BoolOr("SoundS", true);
    fbSoundV = a.BoolOr("SoundV", true);
    fbIndicator = a.BoolOr("GridIndicator", true);
    fbHeader = a.BoolOr("GridHeader", true);
    fbLuaMode = a.BoolOr("LuaExpMode", false);
    // Documents from before the silence button hide it.
    fiSilent = a.IntOr("SilentButton", -1);
    fiDblClick = a.IntOr("DblClickWindow", 0);
}

// Clears first, so an element the document lacks leaves defaults behind. Levels and both fonts are
// deliberately not cleared here, since LoadFromStream has already copied in the current ones.
void TDataObject::ReadRoot(const TDomNode *root) {
    fDbDef->Clear();
    fPointRec->Clear();
    fRuleRec->Clear();
    fColsDef->Clear();
    fColorDef->Clear();
    fColsFmt->Clear();
    fSecurityDef->Clear();
    ReadFlags(root);
    // Elements are chosen by name, so their order does not matter and unknown ones are skipped. A
    // second "CheckList" or "Rules" replaces the first, because those loaders clear their records.
    for (const TDomElement *e : ChildElements(root)) {
        const std::string &name = e->NodeName();
        if (name == "DB")
            LoadDBDef(*fDbDef, e);
        else if (name == "RowColor")
            LoadColorDef(*fColorDef, e);
        else if (name == "CheckList")
            LoadPointRecordsXML(*fPointRec, e);
        else if (name == "Rules")
            LoadRuleRecordsXML(*fRuleRec, e);
        else if (name == "ColumnDef")
            LoadColsDef(*fColsDef, e);
        else if (name == "Format")
            LoadColsFormat(*fColsFmt, e);
        else if (name == "LevelDef")
            LoadLevelDef(*fLevelDef, e);
        else if (name == "FontDef")
            LoadFontDef(*fFontDef, e, "FontDef");
        else if (name == "HeaderFontDef")
            LoadFontDef(*fHFontDef, e, "HeaderFontDef");
        else if (name == "SecurityDef")
            LoadSecurityDef(*fSecurityDef, e);
    }
}

// Exchanges the contents and not the pointers, which are const, so pointers to the settings
// objects held elsewhere stay valid after a load. A member added to the class must be added here
// as well, or its loaded value is lost with the temporary object.
void TDataObject::Swap(TDataObject &other) {
    using std::swap;
    swap(*fColsDef, *other.fColsDef);
    swap(*fColsFmt, *other.fColsFmt);
    swap(*fColorDef, *other.fColorDef);
    swap(*fPointRec, *other.fPointRec);
    swap(*fRuleRec, *other.fRuleRec);
    swap(*fDbDef, *other.fDbDef);
    swap(*fLevelDef, *other.fLevelDef);
    swap(*fFontDef, *other.fFontDef);
    swap(*fHFontDef, *other.fHFontDef);
    swap(*fSecurityDef, *other.fSecurityDef);
    swap(fbShowHeaderS, other.fbShowHeaderS);
    swap(fbShowHeaderV, other.fbShowHeaderV);
    swap(fbShowGridV, other.fbShowGridV);
    swap(fbSSSV_S, other.fbSSSV_S);
    swap(fbSSSV_V, other.fbSSSV_V);
    swap(fbSoundS, other.fbSoundS);
    swap(fbSoundV, other.fbSoundV);
    swap(fbIndicator, other.fbIndicator);
    swap(fbHeader, other.fbHeader);
    swap(fbLuaMode, other.fbLuaMode);
    swap(fiSilent, other.fiSilent);
    swap(fiDblClick, other.fiDblClick);
}
