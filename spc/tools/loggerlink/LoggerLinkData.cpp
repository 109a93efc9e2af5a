/*
 * Converts the tool's settings to and from their XML document, and takes rule numbers and comments
 * over from a chart settings file. The path functions only move bytes; the byte functions hold the
 * format, so writer and reader must agree on element and attribute names. Loading starts from the
 * reset state and overwrites what the document holds. Its read, parse and content failures surface
 * as ELoggerLinkDocument, while ReadRulesFromChartFile answers false.
 */
#include "spc/tools/loggerlink/LoggerLinkData.h"

#include "shared/services/xml/AttrValues.h"
#include "shared/services/xml/DomHelpers.h"
#include "shared/services/xml/Encoding.h"

namespace meldl {

namespace {

std::string ChildText(const TDomNode *element, const std::string &name) {
    return XMLNodeText(XMLFindChild(element, name));
}

// The integer attributes are required: a missing one and a text such as "three" both throw. n
// serves only the message, as in: RULE3 has no integer RULENO: "three".
int IntAttr(const TDomElement *element, const char *name, int n) {
    std::string text;
    int value = 0;
    if (!ReadAttr(element, name, text) || !TryWholeInt(text, value))
        throw ELoggerLinkDocument("RULE" + std::to_string(n) + " has no integer " + name + ": \"" + text + "\"");
    return value;
}

// The answer of ReadAttr is left aside, so a missing text attribute is no error, unlike in
// IntAttr.
std::string TextAttr(const TDomElement *element, const char *name) {
    std::string value;
    ReadAttr(element, name, value);
    return value;
}

// The value of a node's first child, as the chart document keeps its texts.
std::string FirstChildValue(const TDomNode *node) {
    return XMLNodeText(node);
}

} // namespace

void TDataObject::ResetSettings() {
    XML.clear();
    FTPFile.clear();
    // Fields 0 and 1 hold the date and time, so 2 is the first field after them.
    DataCol = 2;
    for (TRuleParam &rule : Rules)
        rule = {.RULENO = 0, .SUB = {}, .COMMENT = {}, .LEVEL = 1, .EXEC = {}};
}

std::string LoggerLinkDocumentBytes(const TDataObject &data) {
    TDomDocument doc;
    TDomElement *root = doc.CreateElement("KORSPCMELFDL");
    doc.AppendChild(root);
    TDomElement *setting = XMLAddElement(doc, root, "SETTING1", {});
    XMLAddElement(doc, setting, "XML", data.XML);
    XMLAddElement(doc, setting, "FTPFile", data.FTPFile);
    XMLAddIntElement(doc, setting, "DataCol", data.DataCol);
    for (int n = 1; n <= RuleEntries; ++n) {
        // Element names count from 1, the array from 0: RULE1 is Rules[0], RULE100 is Rules[99].
        // Entries without a rule are written too.
        const TRuleParam &rule = data.Rules[static_cast<size_t>(n - 1)];
        TDomElement *e = XMLAddElement(doc, setting, "RULE" + std::to_string(n), {});
        WriteAttr(e, "RULENO", std::to_string(rule.RULENO));
        WriteAttr(e, "SUB", rule.SUB);
        WriteAttr(e, "COMMENT", rule.COMMENT);
        WriteAttr(e, "LEVEL", std::to_string(rule.LEVEL));
        WriteAttr(e, "EXEC", rule.EXEC);
    }
    return "<?xml version=\"1.0\"?>\r\n" + root->GetText(0, 2) + "\r\n";
}

TDataObject LoggerLinkDocumentFromBytes(const std::string &bytes) {
    std::unique_ptr<TDomDocument> doc;
    try {
        doc = ParseSettingsBytes(bytes);
    } catch (const std::exception &e) {
        throw ELoggerLinkDocument(std::string("not an XML document: ") + e.what());
    }
    const TDomElement *root = XMLFindChild(doc.get(), "KORSPCMELFDL");
    if (!root)
        throw ELoggerLinkDocument("no root element \"KORSPCMELFDL\"");
    TDataObject data;
    // Needed before the loop: an entry without its RULEn element keeps LEVEL 1, where a bare
    // TRuleParam has 0.
    data.ResetSettings();
    for (const TDomElement *setting : ChildElements(root)) {
        if (setting->NodeName() != "SETTING1")
            continue;
        data.XML = ChildText(setting, "XML");
        data.FTPFile = ChildText(setting, "FTPFile");
        // A SETTING1 without DataCol gives column 0, not the 2 of the reset state.
        data.DataCol = 0;
        if (XMLFindChild(setting, "DataCol")) {
            const std::string text = ChildText(setting, "DataCol");
            if (!TryWholeInt(text, data.DataCol))
                throw ELoggerLinkDocument("bad integer in DataCol: \"" + text + "\"");
        }
        for (int n = 1; n <= RuleEntries; ++n) {
            const TDomElement *e = XMLFindChild(setting, "RULE" + std::to_string(n));
            if (!e)
                continue;
            TRuleParam &rule = data.Rules[static_cast<size_t>(n - 1)];
            rule.RULENO = IntAttr(e, "RULENO", n);
            rule.SUB = TextAttr(e, "SUB");
            rule.COMMENT = TextAttr(e, "COMMENT");
            rule.LEVEL = IntAttr(e, "LEVEL", n);
            rule.EXEC = TextAttr(e, "EXEC");
        }
    }
    return data;
}

void WriteLoggerLinkDocument(const TDataObject &data, const std::string &path) {
    WriteFileBytes(path, LoggerLinkDocumentBytes(data));
}

TDataObject ReadLoggerLinkDocument(const std::string &path) {
    std::string bytes;
    try {
        bytes = ReadFileBytes(path);
    } catch (const std::exception &e) {
        throw ELoggerLinkDocument(e.what());
    }
    return LoggerLinkDocumentFromBytes(bytes);
}

bool ReadRulesFromChartFile(const std::string &path, std::array<TRuleParam, RuleEntries> &rules) {
    try {
        std::unique_ptr<TDomDocument> doc = ParseSettingsBytes(ReadFileBytes(path));
        const TDomElement *ruleProp = XMLFindChild(XMLFindChild(doc.get(), "DIZODODAREVER"), "RuleProp");
        if (!ruleProp)
            return false;
        // Filled as a copy, so that a bad number halfway returns false with the caller's entries
        // unchanged. Starting from rules also carries LEVEL and EXEC over.
        std::array<TRuleParam, RuleEntries> read = rules;
        for (const TDomElement *index : ChildElements(ruleProp)) {
            if (index->NodeName() != "Index")
                continue;
            int n = 0;
            // The range is checked before n - 1 becomes an array index; an index of 0 or 101
            // refuses the whole file.
            if (!TryWholeInt(FirstChildValue(index), n) || n < 1 || n > RuleEntries)
                return false;
            const TDomElement *rule = XMLFindChild(index, "Rule");
            if (!rule)
                return false;
            TRuleParam &entry = read[static_cast<size_t>(n - 1)];
            if (!TryWholeInt(ChildText(rule, "RuleNo"), entry.RULENO))
                return false;
            entry.SUB = ChildText(rule, "RuleSubCmt");
            entry.COMMENT = ChildText(rule, "RuleCmt");
        }
        rules = read;
        return true;
    } catch (const std::exception &) {
        // Exceptions from reading or parsing end here, so the caller sees one kind of failure,
        // without its cause.
        return false;
    }
}

} // namespace meldl
