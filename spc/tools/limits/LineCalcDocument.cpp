#include "spc/tools/limits/LineCalcDocument.h"

#include "platform/system/CodePage.h"
#include "shared/services/secrets/PasswordProtection.h"
#include "shared/services/xml/AttrValues.h"
#include "shared/services/xml/DomHelpers.h"
#include "shared/services/xml/Encoding.h"

#include <cmath>

namespace {

std::string TrimRight(std::string text) {
    while (!text.empty() && (text.back() == ' ' || static_cast<unsigned char>(text.back()) < ' '))
        text.pop_back();
    return text;
}

// The child's text without its trailing blanks; empty when there is none.
std::string ReadChildText(const TDomNode *element, const std::string &name) {
    return TrimRight(XMLNodeText(XMLFindChild(element, name)));
}

int ReadChildInt(const TDomNode *element, const std::string &name, int fallback) {
    const TDomElement *child = XMLFindChild(element, name);
    if (!child)
        return fallback;
    const std::string text = ReadChildText(element, name);
    int value = 0;
    if (!TryWholeInt(text, value))
        throw ELineCalcDocument("bad integer in " + name + ": \"" + text + "\"");
    return value;
}

TDateTime ReadChildDate(const TDomNode *element, const std::string &name) {
    const std::string text = ReadChildText(element, name);
    TDateTime value = 0;
    if (!TryTextToDateTime(text, value))
        throw ELineCalcDocument("bad date in " + name + ": \"" + text + "\"");
    return std::floor(value);
}

const char *const RowAttributes[] = {"NAME", "SQL", "CMT", "XUCL", "XLCL", "XCL", "RSUCL", "RSLCL", "RSCL", "P1",
                                     "P2",   "P3",  "P4",  "P5",   "P6",   "P7",  "P8",    "P9",    "P10"};
const int RowAttributeKinds[] = {lckName, lckSql, lckCmt, lckXUCL, lckXLCL, lckXCL, lckRSUCL, lckRSLCL, lckRSCL, 11,
                                 12,      13,     14,     15,      16,      17,     18,       19,       20};

std::string Attr(const TDomElement *element, const char *name) {
    std::string value;
    ReadAttr(element, name, value);
    return value;
}

} // namespace

std::string DocumentDateText(TDateTime value) {
    return DateTimeToText(std::floor(value)).substr(0, 10);
}

std::string LineCalcDocumentBytes(const TDataObject &data) {
    TDomDocument doc;
    TDomElement *root = doc.CreateElement("root");
    doc.AppendChild(root);
    TDomElement *common = XMLAddElement(doc, root, "COMMON", {});
    XMLAddElement(doc, common, "XML", data.XmlFile);
    XMLAddIntElement(doc, common, "CALCTYPE", data.CalcType);
    TDomElement *db = XMLAddElement(doc, root, "DB", {});
    XMLAddElement(doc, db, "DSN", data.DB.DSN);
    XMLAddElement(doc, db, "USER", data.DB.USER);
    XMLAddElement(doc, db, "PWD", UserPasswordProtector().Protect(data.DB.PWD));
    XMLAddElement(doc, db, "TABLE", data.DB.TABLE);
    XMLAddIntElement(doc, db, "DATAPERIOD", data.DB.DATAPERIOD);
    TDomElement *disp = XMLAddElement(doc, root, "DISP", {});
    XMLAddIntElement(doc, disp, "DECPLACE", data.DecPlace);
    for (int n = 1; n <= LineColumnKinds; ++n) {
        const TColDef &c = data.Cols[static_cast<size_t>(n - 1)];
        TDomElement *e = XMLAddElement(doc, disp, "DATA" + std::to_string(n), {});
        WriteAttr(e, "DEFAULTNO", std::to_string(c.Kind));
        WriteAttr(e, "POS", std::to_string(c.Position));
        WriteAttr(e, "VISIBLE", std::string(1, c.Visible));
        WriteAttr(e, "CAPTION", c.Caption);
        WriteAttr(e, "WIDTH", std::to_string(c.Width));
    }
    TDomElement *date = XMLAddElement(doc, root, "DATE", {});
    XMLAddIntElement(doc, date, "PERIODTYPE", data.PeriodType);
    XMLAddIntElement(doc, date, "FPERIODDAY", data.PeriodDay);
    XMLAddElement(doc, date, "FPERIODFROMDATE", DocumentDateText(data.PeriodFrom));
    XMLAddElement(doc, date, "FPERIODTODATE", DocumentDateText(data.PeriodTo));
    TDomElement *grid = XMLAddElement(doc, root, "GRID", {});
    for (int n = 1; n < data.Rows.Count(); ++n) {
        const TColData1 &row = data.Rows.Items(n);
        TDomElement *e = XMLAddElement(doc, grid, "DATA" + std::to_string(n), {});
        WriteAttr(e, "ENABLE", std::string(1, row.Enable));
        for (size_t a = 0; a < std::size(RowAttributes); ++a)
            WriteAttr(e, RowAttributes[a], row.Field(RowAttributeKinds[a]));
    }
    return "<?xml version=\"1.0\"?>\r\n" + root->GetText(0, 2) + "\r\n";
}

TDataObject LineCalcDocumentFromBytes(const std::string &bytes, int decimals) {
    std::unique_ptr<TDomDocument> doc;
    try {
        doc = ParseSettingsBytes(bytes);
    } catch (const std::exception &e) {
        throw ELineCalcDocument(std::string("not an XML document: ") + e.what());
    }
    const TDomElement *root = XMLFindChild(doc.get(), "root");
    if (!root)
        throw ELineCalcDocument("no root element \"root\"");
    TDataObject data;
    data.DecPlace = decimals;
    data.Rows.SetCount(2);
    for (const TDomElement *part : ChildElements(root)) {
        const std::string &name = part->NodeName();
        if (name == "COMMON") {
            data.XmlFile = ReadChildText(part, "XML");
            data.CalcType = ReadChildInt(part, "CALCTYPE", 0);
        } else if (name == "DB") {
            data.DB.DSN = XMLNodeText(XMLFindChild(part, "DSN"));
            data.DB.USER = ReadChildText(part, "USER");
            try {
                data.DB.PWD = UserPasswordProtector().Unprotect(ReadChildText(part, "PWD"));
            } catch (const std::exception &e) {
                throw ELineCalcDocument(std::string("the password cannot be read: ") + e.what());
            }
            data.DB.TABLE = ReadChildText(part, "TABLE");
            data.DB.DATAPERIOD = ReadChildInt(part, "DATAPERIOD", 0);
        } else if (name == "DISP") {
            data.DecPlace = ReadChildInt(part, "DECPLACE", 0);
            if (data.DecPlace < 0 || data.DecPlace > 18)
                throw ELineCalcDocument("DECPLACE out of 0 to 18: " + std::to_string(data.DecPlace));
            for (int n = 1; n <= LineColumnKinds; ++n) {
                const TDomElement *e = XMLFindChild(part, "DATA" + std::to_string(n));
                TColDef &c = data.Cols[static_cast<size_t>(n - 1)];
                c.Kind = AttrInt(e, "DEFAULTNO").value_or(n);
                if (c.Kind < 1 || c.Kind > LineColumnKinds)
                    throw ELineCalcDocument("DATA" + std::to_string(n) + " has no column kind 1 to 21");
                c.Position = AttrInt(e, "POS").value_or(n);
                std::string visible = Attr(e, "VISIBLE");
                c.Visible = visible.empty() ? '0' : visible[0];
                c.Caption = Utf8Prefix(AttrText(e, "CAPTION").value_or(DefaultColumnCaption(n)), LineTextLimit);
                c.Width = AttrInt(e, "WIDTH").value_or(DefaultColumnWidth(n));
            }
        } else if (name == "DATE") {
            data.PeriodType = ReadChildInt(part, "PERIODTYPE", 0);
            data.PeriodDay = ReadChildInt(part, "FPERIODDAY", 0);
            data.PeriodFrom = ReadChildDate(part, "FPERIODFROMDATE");
            data.PeriodTo = ReadChildDate(part, "FPERIODTODATE");
        } else if (name == "GRID") {
            const std::vector<const TDomElement *> rows = ChildElements(part);
            data.Rows.SetCount(static_cast<int>(rows.size()) + 1);
            for (int n = 1; n <= static_cast<int>(rows.size()); ++n) {
                const TDomElement *e = XMLFindChild(part, "DATA" + std::to_string(n));
                TColData1 &row = data.Rows.Items(n);
                std::string enable = Attr(e, "ENABLE");
                row.Enable = enable.empty() ? '0' : enable[0];
                for (size_t a = 0; a < std::size(RowAttributes); ++a)
                    row.SetField(RowAttributeKinds[a], Attr(e, RowAttributes[a]));
            }
        }
    }
    return data;
}

void WriteLineCalcDocument(const TDataObject &data, const std::string &path) {
    WriteFileBytes(path, LineCalcDocumentBytes(data));
}

TDataObject ReadLineCalcDocument(const std::string &path, int decimals) {
    std::string bytes;
    try {
        bytes = ReadFileBytes(path);
    } catch (const std::exception &e) {
        throw ELineCalcDocument(e.what());
    }
    return LineCalcDocumentFromBytes(bytes, decimals);
}
