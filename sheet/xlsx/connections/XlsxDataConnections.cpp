// The connections part and the connection model.
#include "sheet/xlsx/connections/XlsxDataConnections.h"

#include <span>

#include "sheet/model/core/StrUtils.h"
#include "sheet/xlsx/package/OpenXmlWriter.h"
#include "sheet/xlsx/reader/OpenXmlReader.h"

namespace sheet {

using namespace connections;

namespace {

// An enumeration as its words; index = value, an empty word is the unnamed absent value.
int FromWord(const std::u16string &text, std::span<const std::u16string_view> words, int absent) {
    if (text.empty())
        return absent;
    for (std::size_t i = 0; i < words.size(); ++i)
        if (!words[i].empty() && words[i] == text)
            return static_cast<int>(i);
    return absent;
}

constexpr std::u16string_view CredentialWords[] = {u"", u"none", u"stored", u"prompt"};
constexpr std::u16string_view HtmlFormatWords[] = {u"", u"rtf", u"all"};
constexpr std::u16string_view FileTypeWords[] = {u"mac", u"", u"dos", u"lin", u"other"};
constexpr std::u16string_view QualifierWords[] = {u"", u"singleQuote", u"none"};
constexpr std::u16string_view TextFieldWords[] = {u"",    u"text", u"MDY", u"DMY",  u"YMD",
                                                  u"MYD", u"DYM",  u"YDM", u"skip", u"EMD"};
constexpr std::u16string_view ParameterTypeWords[] = {u"", u"value", u"cell"};

// --- reading --------------------------------------------------------------------------------

void ReadDbPr(TOpenXmlReader &r, TDataConnection &c) {
    auto p = std::make_unique<TDataConnectionDbProperties>();
    p->Connection = r.GetAttrText(u"connection");
    p->Command = r.GetAttrText(u"command");
    p->ServerCommand = r.GetAttrText(u"serverCommand");
    p->CommandType = r.GetAttrInt(u"commandType", 2);
    c.DbProperties = std::move(p);
    r.SkipElement();
}

void ReadOlapPr(TOpenXmlReader &r, TDataConnection &c) {
    auto p = std::make_unique<TDataConnectionOlapProperties>();
    p->Local = r.GetAttrBool(u"local", false);
    p->LocalConnection = r.GetAttrText(u"localConnection");
    p->LocalRefresh = r.GetAttrBool(u"localRefresh", true);
    p->SendLocale = r.GetAttrBool(u"sendLocale", false);
    p->RowDrillCount = r.GetAttrInt(u"rowDrillCount", 0);
    p->ServerFill = r.GetAttrBool(u"serverFill", true);
    p->ServerNumberFormat = r.GetAttrBool(u"serverNumberFormat", true);
    p->ServerFont = r.GetAttrBool(u"serverFont", true);
    p->ServerFontColor = r.GetAttrBool(u"serverFontColor", true);
    c.OlapProperties = std::move(p);
    r.SkipElement();
}

void ReadWebPr(TOpenXmlReader &r, TDataConnection &c) {
    auto p = std::make_unique<TDataConnectionWebQueryProperties>();
    p->Xml = r.GetAttrBool(u"xml", false);
    p->SourceData = r.GetAttrBool(u"sourceData", false);
    p->ParsePre = r.GetAttrBool(u"parsePre", false);
    p->Consecutive = r.GetAttrBool(u"consecutive", false);
    p->FirstRow = r.GetAttrBool(u"firstRow", false);
    p->Xl97 = r.GetAttrBool(u"xl97", false);
    p->TextDates = r.GetAttrBool(u"textDates", false);
    p->Xl2000 = r.GetAttrBool(u"xl2000", false);
    p->Url = r.GetAttrText(u"url");
    p->Post = r.GetAttrText(u"post");
    p->HtmlTables = r.GetAttrBool(u"htmlTables", false);
    p->HtmlFormat = FromWord(r.GetAttrText(u"htmlFormat"), HtmlFormatWords, dchNone);
    p->EditPage = r.GetAttrText(u"editPage");
    r.ReadChildren([&] {
        if (r.LocalName() != u"tables") {
            r.SkipElement();
            return;
        }
        r.ReadChildren([&] {
            const std::u16string item = r.LocalName();
            if (item == u"m")
                p->Tables.push_back({});
            else if (item == u"s")
                p->Tables.push_back({std::nullopt, r.GetAttrText(u"v")});
            else if (item == u"x")
                p->Tables.push_back({r.GetAttrInt(u"v", 0), u""});
            r.SkipElement();
        });
    });
    c.WebQueryProperties = std::move(p);
}

void ReadTextPr(TOpenXmlReader &r, TDataConnection &c) {
    auto p = std::make_unique<TDataConnectionTextImportProperties>();
    p->Prompt = r.GetAttrBool(u"prompt", true);
    p->FileType = FromWord(r.GetAttrText(u"fileType"), FileTypeWords, dcfWin);
    p->CharacterSet = r.GetAttrText(u"characterSet");
    p->FirstRow = r.GetAttrInt(u"firstRow", 1);
    p->SourceFile = r.GetAttrText(u"sourceFile");
    p->Delimited = r.GetAttrBool(u"delimited", true);
    p->Decimal = r.GetAttrText(u"decimal");
    if (p->Decimal.empty())
        p->Decimal = u".";
    p->Thousands = r.GetAttrText(u"thousands");
    if (p->Thousands.empty())
        p->Thousands = u",";
    p->Tab = r.GetAttrBool(u"tab", true);
    p->Space = r.GetAttrBool(u"space", false);
    p->Comma = r.GetAttrBool(u"comma", false);
    p->Semicolon = r.GetAttrBool(u"semicolon", false);
    p->Consecutive = r.GetAttrBool(u"consecutive", false);
    p->Qualifier = FromWord(r.GetAttrText(u"qualifier"), QualifierWords, dcqDoubleQuote);
    p->Delimiter = r.GetAttrText(u"delimiter");
    r.ReadChildren([&] {
        if (r.LocalName() != u"textFields") {
            r.SkipElement();
            return;
        }
        r.ReadChildren([&] {
            if (r.LocalName() == u"textField")
                p->Fields.push_back(
                    {FromWord(r.GetAttrText(u"type"), TextFieldWords, 0), r.GetAttrInt(u"position", 0)});
            r.SkipElement();
        });
    });
    c.TextImportProperties = std::move(p);
}

void ReadParameters(TOpenXmlReader &r, TDataConnection &c) {
    c.Parameters.clear();
    r.ReadChildren([&] {
        if (r.LocalName() == u"parameter") {
            TDataConnectionParameter p;
            p.Name = r.GetAttrText(u"name");
            p.SqlType = r.GetAttrInt(u"sqlType", 0);
            p.ParameterType = FromWord(r.GetAttrText(u"parameterType"), ParameterTypeWords, dcpPrompt);
            p.RefreshOnChange = r.GetAttrBool(u"refreshOnChange", false);
            p.Prompt = r.GetAttrText(u"prompt");
            if (r.HasAttribute(u"boolean"))
                p.Boolean = r.GetAttrBool(u"boolean", false);
            if (r.HasAttribute(u"double"))
                p.Double = r.GetAttrDouble(u"double", 0);
            if (r.HasAttribute(u"integer"))
                p.Integer = r.GetAttrInt(u"integer", 0);
            p.String = r.GetAttrText(u"string");
            p.Cell = r.GetAttrText(u"cell");
            c.Parameters.push_back(std::move(p));
        }
        r.SkipElement();
    });
}

TDataConnection ReadConnection(TOpenXmlReader &r) {
    TDataConnection c;
    c.Id = r.GetAttrInt64(u"id", 0);
    c.SourceFile = r.GetAttrText(u"sourceFile");
    c.OdcFile = r.GetAttrText(u"odcFile");
    c.KeepAlive = r.GetAttrBool(u"keepAlive", false);
    c.Interval = r.GetAttrInt64(u"interval", 0);
    c.Name = r.GetAttrText(u"name");
    c.Description = r.GetAttrText(u"description");
    c.Type = r.GetAttrInt(u"type", 0);
    c.ReconnectionMethod = r.GetAttrInt(u"reconnectionMethod", 1);
    c.RefreshedVersion = static_cast<std::uint8_t>(r.GetAttrInt(u"refreshedVersion", 0));
    c.MinRefreshableVersion = static_cast<std::uint8_t>(r.GetAttrInt(u"minRefreshableVersion", 0));
    c.SavePassword = r.GetAttrBool(u"savePassword", false);
    c.New = r.GetAttrBool(u"new", false);
    c.Deleted = r.GetAttrBool(u"deleted", false);
    c.OnlyUseConnectionFile = r.GetAttrBool(u"onlyUseConnectionFile", false);
    c.Background = r.GetAttrBool(u"background", false);
    c.RefreshOnLoad = r.GetAttrBool(u"refreshOnLoad", false);
    c.SaveData = r.GetAttrBool(u"saveData", false);
    c.Credentials = FromWord(r.GetAttrText(u"credentials"), CredentialWords, dccIntegrated);
    c.SingleSignOnId = r.GetAttrText(u"singleSignOnId");
    r.ReadChildren([&] {
        const std::u16string child = r.LocalName();
        if (child == u"dbPr")
            ReadDbPr(r, c);
        else if (child == u"olapPr")
            ReadOlapPr(r, c);
        else if (child == u"webPr")
            ReadWebPr(r, c);
        else if (child == u"textPr")
            ReadTextPr(r, c);
        else if (child == u"parameters")
            ReadParameters(r, c);
        else
            r.SkipElement();
    });
    return c;
}

// --- writing --------------------------------------------------------------------------------

void Word(TOpenXmlWriter &w, const std::u16string &name, int value, std::span<const std::u16string_view> words) {
    if (value >= 0 && static_cast<std::size_t>(value) < words.size() && !words[value].empty())
        w.WriteAttrText(name, words[value]);
}

void WriteDbPr(TOpenXmlWriter &w, const TDataConnectionDbProperties &p) {
    w.OpenElement(u"dbPr");
    w.WriteAttrTextOrEmpty(u"connection", p.Connection, false);
    w.WriteAttrTextOrEmpty(u"command", p.Command, false);
    w.WriteAttrText(u"serverCommand", p.ServerCommand);
    w.WriteAttrIntIfNotDefault(u"commandType", p.CommandType, 2);
    w.CloseElement();
}

void WriteOlapPr(TOpenXmlWriter &w, const TDataConnectionOlapProperties &p) {
    w.OpenElementEx(u"olapPr", false);
    w.WriteAttrBoolIfNotDefault(u"local", p.Local, false);
    w.WriteAttrText(u"localConnection", p.LocalConnection);
    w.WriteAttrBoolIfNotDefault(u"localRefresh", p.LocalRefresh, true);
    w.WriteAttrBoolIfNotDefault(u"sendLocale", p.SendLocale, false);
    w.WriteAttrIntIfNotDefault(u"rowDrillCount", p.RowDrillCount, 0);
    w.WriteAttrBoolIfNotDefault(u"serverFill", p.ServerFill, true);
    w.WriteAttrBoolIfNotDefault(u"serverNumberFormat", p.ServerNumberFormat, true);
    w.WriteAttrBoolIfNotDefault(u"serverFont", p.ServerFont, true);
    w.WriteAttrBoolIfNotDefault(u"serverFontColor", p.ServerFontColor, true);
    w.CloseElement();
}

void WriteWebPr(TOpenXmlWriter &w, const TDataConnectionWebQueryProperties &p) {
    w.OpenElementEx(u"webPr", false);
    w.WriteAttrBoolIfNotDefault(u"xml", p.Xml, false);
    w.WriteAttrBoolIfNotDefault(u"sourceData", p.SourceData, false);
    w.WriteAttrBoolIfNotDefault(u"parsePre", p.ParsePre, false);
    w.WriteAttrBoolIfNotDefault(u"consecutive", p.Consecutive, false);
    w.WriteAttrBoolIfNotDefault(u"firstRow", p.FirstRow, false);
    w.WriteAttrBoolIfNotDefault(u"xl97", p.Xl97, false);
    w.WriteAttrBoolIfNotDefault(u"textDates", p.TextDates, false);
    w.WriteAttrBoolIfNotDefault(u"xl2000", p.Xl2000, false);
    w.WriteAttrText(u"url", p.Url);
    w.WriteAttrText(u"post", p.Post);
    w.WriteAttrBoolIfNotDefault(u"htmlTables", p.HtmlTables, false);
    Word(w, u"htmlFormat", p.HtmlFormat, HtmlFormatWords);
    w.WriteAttrText(u"editPage", p.EditPage);
    if (!p.Tables.empty()) {
        w.OpenElement(u"tables");
        w.WriteAttrInt(u"count", static_cast<int>(p.Tables.size()));
        for (const TDataConnectionTable &t : p.Tables) {
            if (t.Index) {
                w.OpenElement(u"x");
                w.WriteAttrInt(u"v", *t.Index);
            } else if (!t.Name.empty()) {
                w.OpenElement(u"s");
                w.WriteAttrText(u"v", t.Name);
            } else {
                w.OpenElementEx(u"m", false);
            }
            w.CloseElement();
        }
        w.CloseElement();
    }
    w.CloseElement();
}

void WriteTextPr(TOpenXmlWriter &w, const TDataConnectionTextImportProperties &p) {
    w.OpenElementEx(u"textPr", false);
    w.WriteAttrBoolIfNotDefault(u"prompt", p.Prompt, true);
    Word(w, u"fileType", p.FileType, FileTypeWords);
    w.WriteAttrText(u"characterSet", p.CharacterSet);
    w.WriteAttrIntIfNotDefault(u"firstRow", p.FirstRow, 1);
    w.WriteAttrText(u"sourceFile", p.SourceFile);
    w.WriteAttrBoolIfNotDefault(u"delimited", p.Delimited, true);
    if (p.Decimal != u".")
        w.WriteAttrText(u"decimal", p.Decimal);
    if (p.Thousands != u",")
        w.WriteAttrText(u"thousands", p.Thousands);
    w.WriteAttrBoolIfNotDefault(u"tab", p.Tab, true);
    w.WriteAttrBoolIfNotDefault(u"space", p.Space, false);
    w.WriteAttrBoolIfNotDefault(u"comma", p.Comma, false);
    w.WriteAttrBoolIfNotDefault(u"semicolon", p.Semicolon, false);
    w.WriteAttrBoolIfNotDefault(u"consecutive", p.Consecutive, false);
    Word(w, u"qualifier", p.Qualifier, QualifierWords);
    w.WriteAttrText(u"delimiter", p.Delimiter);
    if (!p.Fields.empty()) {
        w.OpenElement(u"textFields");
        w.WriteAttrInt(u"count", static_cast<int>(p.Fields.size()));
        for (const TDataConnectionTextField &f : p.Fields) {
            w.OpenElementEx(u"textField", false);
            Word(w, u"type", f.Type, TextFieldWords);
            w.WriteAttrIntIfNotDefault(u"position", f.Position, 0);
            w.CloseElement();
        }
        w.CloseElement();
    }
    w.CloseElement();
}

void WriteParameters(TOpenXmlWriter &w, const std::vector<TDataConnectionParameter> &parameters) {
    if (parameters.empty())
        return;
    w.OpenElement(u"parameters");
    w.WriteAttrInt(u"count", static_cast<int>(parameters.size()));
    for (const TDataConnectionParameter &p : parameters) {
        w.OpenElementEx(u"parameter", false);
        w.WriteAttrText(u"name", p.Name);
        w.WriteAttrIntIfNotDefault(u"sqlType", p.SqlType, 0);
        Word(w, u"parameterType", p.ParameterType, ParameterTypeWords);
        w.WriteAttrBoolIfNotDefault(u"refreshOnChange", p.RefreshOnChange, false);
        w.WriteAttrText(u"prompt", p.Prompt);
        if (p.Boolean)
            w.WriteAttrBool(u"boolean", *p.Boolean);
        if (p.Double)
            w.WriteAttrDouble(u"double", *p.Double);
        if (p.Integer)
            w.WriteAttrInt(u"integer", *p.Integer);
        w.WriteAttrText(u"string", p.String);
        w.WriteAttrText(u"cell", p.Cell);
        w.CloseElement();
    }
    w.CloseElement();
}

void WriteConnection(TOpenXmlWriter &w, const TDataConnection &c) {
    w.OpenElementEx(u"connection", false);
    w.WriteAttrInt64IfNotDefault(u"id", c.Id, 0);
    w.WriteAttrText(u"sourceFile", c.SourceFile);
    w.WriteAttrText(u"odcFile", c.OdcFile);
    w.WriteAttrBoolIfNotDefault(u"keepAlive", c.KeepAlive, false);
    w.WriteAttrInt64IfNotDefault(u"interval", c.Interval, 0);
    w.WriteAttrText(u"name", c.Name);
    w.WriteAttrText(u"description", c.Description);
    w.WriteAttrIntIfNotDefault(u"type", c.Type, 0);
    w.WriteAttrIntIfNotDefault(u"reconnectionMethod", c.ReconnectionMethod, 1);
    w.WriteAttrInt(u"refreshedVersion", c.RefreshedVersion);
    w.WriteAttrIntIfNotDefault(u"minRefreshableVersion", c.MinRefreshableVersion, 0);
    w.WriteAttrBoolIfNotDefault(u"savePassword", c.SavePassword, false);
    w.WriteAttrBoolIfNotDefault(u"new", c.New, false);
    w.WriteAttrBoolIfNotDefault(u"deleted", c.Deleted, false);
    w.WriteAttrBoolIfNotDefault(u"onlyUseConnectionFile", c.OnlyUseConnectionFile, false);
    w.WriteAttrBoolIfNotDefault(u"background", c.Background, false);
    w.WriteAttrBoolIfNotDefault(u"refreshOnLoad", c.RefreshOnLoad, false);
    w.WriteAttrBoolIfNotDefault(u"saveData", c.SaveData, false);
    Word(w, u"credentials", c.Credentials, CredentialWords);
    w.WriteAttrText(u"singleSignOnId", c.SingleSignOnId);
    if (c.DbProperties)
        WriteDbPr(w, *c.DbProperties);
    else if ((c.Type == 5 || c.Type == 6) && !c.WebQueryProperties && !c.TextImportProperties)
        WriteDbPr(w, TDataConnectionDbProperties());
    if (c.OlapProperties)
        WriteOlapPr(w, *c.OlapProperties);
    if (c.WebQueryProperties)
        WriteWebPr(w, *c.WebQueryProperties);
    if (c.TextImportProperties)
        WriteTextPr(w, *c.TextImportProperties);
    WriteParameters(w, c.Parameters);
    w.CloseElement();
}

} // namespace

std::unique_ptr<TDataConnections> TXlsxDataConnectionLoader::Load(const std::u16string &partText,
                                                                  bool strictNamespaces) {
    if (partText.empty())
        return nullptr;
    TMemoryStream stream(TUTF8Encoding().GetBytes(partText));
    auto reader = TOpenXmlReader::CreateOnXmlStream(stream, OpenXmlNamespaceTable(strictNamespaces));
    reader->SetDefaultNamespace(reader->Namespaces().MainNamespace());
    auto result = std::make_unique<TDataConnections>();
    if (!reader->ReadNextElement())
        return result;
    while (!reader->AtEndOfPart()) {
        if (reader->IsEndElement() || reader->QualifiedName() != u"connections") {
            if (!reader->IsEndElement())
                reader->SkipElement();
            else
                reader->ReadNextElement();
            continue;
        }
        reader->ReadChildren([&] {
            if (reader->QualifiedName() == u"connection")
                result->Items.push_back(ReadConnection(*reader));
            else
                reader->SkipElement();
        });
    }
    return result;
}

std::u16string TXlsxDataConnectionWriter::Save(const TDataConnections *connections, bool strictNamespaces) {
    if (!connections)
        return {};
    TMemoryStream stream;
    {
        TOpenXmlWriter writer(nullptr, OpenXmlNamespaceTable(strictNamespaces), true);
        writer.CreateXmlOnStream(stream, false);
        writer.WriteStartRoot(u"connections", false);
        for (const TDataConnection &c : connections->Items)
            WriteConnection(writer, c);
        writer.WriteEndRoot();
        writer.Flush();
    }
    return TUTF8Encoding().GetString(stream.Data());
}

} // namespace sheet
