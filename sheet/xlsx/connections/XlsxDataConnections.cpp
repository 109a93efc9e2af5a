// The connections part and the connection model.
#include "sheet/xlsx/connections/XlsxDataConnections.h"

#include "sheet/model/core/StrUtils.h"
#include "sheet/storage/package/OpenXmlWriter.h"
#include "sheet/storage/package/OpenXmlReader.h"

namespace sheet {

namespace {

// --- reading --------------------------------------------------------------------------------

void ReadDbPr(TOpenXmlReader &r, TDataConnection &c) {
    // Starts from the file defaults and passes the current CommandType as the fallback, so an
    // absent commandType leaves the default standing. The olapPr, textPr and connection readers
    // use the same pattern.
    auto p = TDataConnectionDbProperties::FileDefaults();
    p->ConnectionString = r.GetAttrText(u"connection");
    p->Command = r.GetAttrText(u"command");
    p->ServerCommand = r.GetAttrText(u"serverCommand");
    p->CommandType = r.GetAttrInt(u"commandType", p->CommandType);
    c.SetDbProperties(std::move(p));
    // Attributes have to be read before this call, which moves the reader past the element. It
    // also drops any children, since this element is read for its attributes alone.
    r.SkipElement();
}

void ReadOlapPr(TOpenXmlReader &r, TDataConnection &c) {
    // The fallbacks matter most for the flags whose absent value is true, such as localRefresh and
    // serverFill: WriteOlapPr leaves those out when true, so reading them back with a false
    // fallback would flip them.
    auto p = TDataConnectionOlapProperties::FileDefaults();
    p->Local = r.GetAttrBool(u"local", p->Local);
    p->LocalConnection = r.GetAttrText(u"localConnection");
    p->LocalRefresh = r.GetAttrBool(u"localRefresh", p->LocalRefresh);
    p->SendLocale = r.GetAttrBool(u"sendLocale", p->SendLocale);
    p->RowDrillCount = r.GetAttrInt(u"rowDrillCount", p->RowDrillCount);
    p->ServerFill = r.GetAttrBool(u"serverFill", p->ServerFill);
    p->ServerNumberFormat = r.GetAttrBool(u"serverNumberFormat", p->ServerNumberFormat);
    p->ServerFont = r.GetAttrBool(u"serverFont", p->ServerFont);
    p->ServerFontColor = r.GetAttrBool(u"serverFontColor", p->ServerFontColor);
    c.SetOlapProperties(std::move(p));
    r.SkipElement();
}

void ReadWebPr(TOpenXmlReader &r, TDataConnection &c) {
    // The fallbacks are spelled out as false here instead of coming from a defaults object. They
    // have to agree with the false that WriteWebPr passes for the same attributes.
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
    p->HtmlFormat = DataConnectionHtmlFormatFromText(r.GetAttrText(u"htmlFormat"));
    p->EditPage = r.GetAttrText(u"editPage");
    // The callback gets one child at a time and must consume it, through SkipElement or a nested
    // ReadChildren, before it returns. Only tables is looked into; other children are passed over.
    r.ReadChildren([&] {
        if (r.LocalName() != u"tables") {
            r.SkipElement();
            return;
        }
        r.ReadChildren([&] {
            const std::u16string item = r.LocalName();
            // The element name tells how the table is identified: s by a name in v, x by an index
            // in v, m by neither. An m still adds an entry, so the list keeps the file's order and
            // number of tables.
            if (item == u"m" || item == u"s" || item == u"x") {
                auto t = std::make_unique<TDataConnectionTable>();
                if (item == u"s")
                    t->Name = r.GetAttrText(u"v");
                else if (item == u"x")
                    t->SetIndex(r.GetAttrInt(u"v", 0));
                p->Tables->Add(std::move(t));
            }
            // Runs for known and unknown items alike, after v has been read, so the reader stands
            // at the next sibling when the callback is called again.
            r.SkipElement();
        });
    });
    // Handing over comes last because the move empties p, and the callbacks above fill its Tables
    // through that pointer.
    c.SetWebQueryProperties(std::move(p));
}

void ReadTextPr(TOpenXmlReader &r, TDataConnection &c) {
    auto p = TDataConnectionTextImportProperties::FileDefaults();
    p->Prompt = r.GetAttrBool(u"prompt", p->Prompt);
    p->FileType = DataConnectionFileTypeFromText(r.GetAttrText(u"fileType"));
    p->CharacterSet = r.GetAttrText(u"characterSet");
    p->FirstRow = r.GetAttrInt(u"firstRow", p->FirstRow);
    p->SourceFile = r.GetAttrText(u"sourceFile");
    p->Delimited = r.GetAttrBool(u"delimited", p->Delimited);
    // Both separators are handed over in one call, whereas the writer decides on each by itself: a
    // decimal of \",\" with thousands of \".\" gives two attributes, \".\" with \",\" gives none.
    p->SetSeparators(r.GetAttrText(u"decimal"), r.GetAttrText(u"thousands"));
    p->Tab = r.GetAttrBool(u"tab", p->Tab);
    p->Space = r.GetAttrBool(u"space", p->Space);
    p->Comma = r.GetAttrBool(u"comma", p->Comma);
    p->Semicolon = r.GetAttrBool(u"semicolon", p->Semicolon);
    p->Consecutive = r.GetAttrBool(u"consecutive", p->Consecutive);
    p->Qualifier = DataConnectionQualifierFromText(r.GetAttrText(u"qualifier"));
    p->Delimiter = r.GetAttrText(u"delimiter");
    r.ReadChildren([&] {
        if (r.LocalName() != u"textFields") {
            r.SkipElement();
            return;
        }
        // Fields are added in document order, and WriteTextPr writes them back in that order.
        // Children other than textField add nothing but are still skipped past.
        r.ReadChildren([&] {
            if (r.LocalName() == u"textField") {
                auto f = std::make_unique<TDataConnectionTextField>();
                f->FieldType = DataConnectionFieldTypeFromText(r.GetAttrText(u"type"));
                f->Position = r.GetAttrInt(u"position", 0);
                p->Fields->Add(std::move(f));
            }
            r.SkipElement();
        });
    });
    c.SetTextImportProperties(std::move(p));
}

void ReadParameters(TOpenXmlReader &r, TDataConnection &c) {
    // The list is attached even if no parameter is found. WriteParameters treats an empty list
    // like a missing one, so an empty parameters element is not written back.
    auto list = std::make_unique<TDataConnectionParameters>();
    r.ReadChildren([&] {
        if (r.LocalName() == u"parameter") {
            auto p = std::make_unique<TDataConnectionParameter>();
            p->Name = r.GetAttrText(u"name");
            p->SqlType = r.GetAttrInt(u"sqlType", 0);
            p->ParameterType = DataConnectionParameterTypeFromText(r.GetAttrText(u"parameterType"));
            p->RefreshOnChange = r.GetAttrBool(u"refreshOnChange", false);
            p->Prompt = r.GetAttrText(u"prompt");
            // Presence is tested apart from the value, so that a given false or 0 differs from no
            // value at all. For example, integer 0 in the file calls SetIntegerValue(0), while an
            // absent attribute leaves the parameter without an integer.
            if (r.HasAttribute(u"boolean"))
                p->SetBooleanValue(r.GetAttrBool(u"boolean", false));
            if (r.HasAttribute(u"double"))
                p->SetDoubleValue(r.GetAttrDouble(u"double", 0));
            if (r.HasAttribute(u"integer"))
                p->SetIntegerValue(r.GetAttrInt(u"integer", 0));
            // string and cell have no presence test, unlike the three typed values above; their
            // text is stored as the reader returns it.
            p->StringValue = r.GetAttrText(u"string");
            p->Cell = r.GetAttrText(u"cell");
            list->Add(std::move(p));
        }
        r.SkipElement();
    });
    c.SetParameters(std::move(list));
}

// Reads the connection's own attributes first and its children afterwards, because ReadChildren
// moves the reader off the start tag. The caller owns the result.
std::unique_ptr<TDataConnection> ReadConnection(TOpenXmlReader &r) {
    auto c = TDataConnection::FileDefaults();
    // id and interval are read as 64-bit numbers, so values above 2147483647 fit.
    c->Id = r.GetAttrInt64(u"id", c->Id);
    c->SourceFile = r.GetAttrText(u"sourceFile");
    c->OdcFile = r.GetAttrText(u"odcFile");
    c->KeepAlive = r.GetAttrBool(u"keepAlive", c->KeepAlive);
    c->Interval = r.GetAttrInt64(u"interval", c->Interval);
    c->Name = r.GetAttrText(u"name");
    c->Description = r.GetAttrText(u"description");
    c->ConnectionType = r.GetAttrInt(u"type", c->ConnectionType);
    c->ReconnectionMethod = r.GetAttrInt(u"reconnectionMethod", c->ReconnectionMethod);
    // Both version numbers are narrowed to a byte: 8 stays 8, while a number above 255 would keep
    // only its low eight bits, 256 becoming 0.
    c->RefreshedVersion = static_cast<std::uint8_t>(r.GetAttrInt(u"refreshedVersion", c->RefreshedVersion));
    c->MinRefreshableVersion =
        static_cast<std::uint8_t>(r.GetAttrInt(u"minRefreshableVersion", c->MinRefreshableVersion));
    c->SavePassword = r.GetAttrBool(u"savePassword", c->SavePassword);
    c->IsNew = r.GetAttrBool(u"new", c->IsNew);
    c->Deleted = r.GetAttrBool(u"deleted", c->Deleted);
    c->OnlyUseConnectionFile = r.GetAttrBool(u"onlyUseConnectionFile", c->OnlyUseConnectionFile);
    c->Background = r.GetAttrBool(u"background", c->Background);
    c->RefreshOnLoad = r.GetAttrBool(u"refreshOnLoad", c->RefreshOnLoad);
    c->SaveData = r.GetAttrBool(u"saveData", c->SaveData);
    c->Credentials = DataConnectionCredentialsFromText(r.GetAttrText(u"credentials"));
    c->SingleSignOnId = r.GetAttrText(u"singleSignOnId");
    // Children may come in any order here; WriteConnection puts them in a fixed one. Each helper
    // consumes the element it is given, and the last branch skips the rest, which therefore never
    // reach the model.
    r.ReadChildren([&] {
        const std::u16string child = r.LocalName();
        if (child == u"dbPr")
            ReadDbPr(r, *c);
        else if (child == u"olapPr")
            ReadOlapPr(r, *c);
        else if (child == u"webPr")
            ReadWebPr(r, *c);
        else if (child == u"textPr")
            ReadTextPr(r, *c);
        else if (child == u"parameters")
            ReadParameters(r, *c);
        else
            r.SkipElement();
    });
    return c;
}

// --- writing --------------------------------------------------------------------------------

// A coded attribute is left out at its absent value, and so is a code the format has no text for.
void WriteCode(TOpenXmlWriter &w, const std::u16string &name, int code, int absent, std::u16string (*text)(int)) {
    // The texts are compared, not the codes. With dcfWin as the absent value, a file type of
    // dcfWin yields equal texts and writes nothing, whereas a code with a different text goes on
    // to WriteAttrText.
    const std::u16string written = text(code);
    if (written != text(absent))
        w.WriteAttrText(name, written);
}

// The 2 given for commandType must equal the value ReadDbPr falls back to; otherwise an omitted
// attribute would come back as another command type. The same holds for the default literals in
// the other writers below.
void WriteDbPr(TOpenXmlWriter &w, const TDataConnectionDbProperties &p) {
    w.OpenElement(u"dbPr");
    w.WriteAttrTextOrEmpty(u"connection", p.ConnectionString, false);
    w.WriteAttrTextOrEmpty(u"command", p.Command, false);
    w.WriteAttrText(u"serverCommand", p.ServerCommand);
    w.WriteAttrIntIfNotDefault(u"commandType", p.CommandType, 2);
    w.CloseElement();
}

// The absent values are mixed: local and sendLocale are left out when false, but localRefresh and
// the four server flags when true. Swapping one would lose the setting on the next load.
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
    WriteCode(w, u"htmlFormat", p.HtmlFormat, dchNone, DataConnectionHtmlFormatText);
    w.WriteAttrText(u"editPage", p.EditPage);
    // An empty list writes no tables element. Otherwise count equals the entries that follow,
    // because each item opens exactly one of x, s or m.
    if (p.Tables->Count() > 0) {
        w.OpenElement(u"tables");
        w.WriteAttrInt(u"count", p.Tables->Count());
        for (int i = 0; i < p.Tables->Count(); ++i) {
            const TDataConnectionTable &t = *p.Tables->GetItem(i);
            // The index wins over the name, so an item with both is written as x alone. HasIndex
            // is tested instead of the number, which lets index 0 through: it becomes an x with v
            // 0, not an m.
            if (t.HasIndex) {
                w.OpenElement(u"x");
                w.WriteAttrInt(u"v", t.Index);
            } else if (!t.Name.empty()) {
                w.OpenElement(u"s");
                w.WriteAttrText(u"v", t.Name);
            } else {
                w.OpenElementEx(u"m", false);
            }
            // Closes whichever of the three elements was opened above, so a new branch must also
            // open exactly one.
            w.CloseElement();
        }
        w.CloseElement();
    }
    w.CloseElement();
}

void WriteTextPr(TOpenXmlWriter &w, const TDataConnectionTextImportProperties &p) {
    w.OpenElementEx(u"textPr", false);
    w.WriteAttrBoolIfNotDefault(u"prompt", p.Prompt, true);
    WriteCode(w, u"fileType", p.FileType, dcfWin, DataConnectionFileTypeText);
    w.WriteAttrText(u"characterSet", p.CharacterSet);
    w.WriteAttrIntIfNotDefault(u"firstRow", p.FirstRow, 1);
    w.WriteAttrText(u"sourceFile", p.SourceFile);
    w.WriteAttrBoolIfNotDefault(u"delimited", p.Delimited, true);
    // The separators are compared with their absent values by hand: \".\" for decimal and \",\"
    // for thousands. Only a differing one is handed to the writer.
    if (p.DecimalSeparator != u".")
        w.WriteAttrText(u"decimal", p.DecimalSeparator);
    if (p.ThousandsSeparator != u",")
        w.WriteAttrText(u"thousands", p.ThousandsSeparator);
    // Tab is the one separator flag that counts as true when absent, so turning it off has to be
    // written, while the others are written when turned on.
    w.WriteAttrBoolIfNotDefault(u"tab", p.Tab, true);
    w.WriteAttrBoolIfNotDefault(u"space", p.Space, false);
    w.WriteAttrBoolIfNotDefault(u"comma", p.Comma, false);
    w.WriteAttrBoolIfNotDefault(u"semicolon", p.Semicolon, false);
    w.WriteAttrBoolIfNotDefault(u"consecutive", p.Consecutive, false);
    WriteCode(w, u"qualifier", p.Qualifier, dcqDoubleQuote, DataConnectionQualifierText);
    w.WriteAttrText(u"delimiter", p.Delimiter);
    // Each field opens its own element even when type and position are both at their defaults, so
    // the number of elements opened matches count.
    if (p.Fields->Count() > 0) {
        w.OpenElement(u"textFields");
        w.WriteAttrInt(u"count", p.Fields->Count());
        for (int i = 0; i < p.Fields->Count(); ++i) {
            const TDataConnectionTextField &f = *p.Fields->GetItem(i);
            w.OpenElementEx(u"textField", false);
            WriteCode(w, u"type", f.FieldType, dctGeneral, DataConnectionFieldTypeText);
            w.WriteAttrIntIfNotDefault(u"position", f.Position, 0);
            w.CloseElement();
        }
        w.CloseElement();
    }
    w.CloseElement();
}

// Accepts null, which WriteConnection may pass for a connection without parameters, and writes
// nothing for null or an empty list.
void WriteParameters(TOpenXmlWriter &w, const TDataConnectionParameters *parameters) {
    if (!parameters || parameters->Count() == 0)
        return;
    w.OpenElement(u"parameters");
    w.WriteAttrInt(u"count", parameters->Count());
    for (int i = 0; i < parameters->Count(); ++i) {
        const TDataConnectionParameter &p = *parameters->GetItem(i);
        w.OpenElementEx(u"parameter", false);
        w.WriteAttrText(u"name", p.Name);
        w.WriteAttrIntIfNotDefault(u"sqlType", p.SqlType, 0);
        WriteCode(w, u"parameterType", p.ParameterType, dcpPrompt, DataConnectionParameterTypeText);
        w.WriteAttrBoolIfNotDefault(u"refreshOnChange", p.RefreshOnChange, false);
        w.WriteAttrText(u"prompt", p.Prompt);
        // The Has flags decide, not the values, so a stored false, 0.0 or 0 is still written. This
        // mirrors the HasAttribute tests in ReadParameters; several typed values may be written
        // for one parameter.
        if (p.HasBooleanValue)
            w.WriteAttrBool(u"boolean", p.BooleanValue != 0);
        if (p.HasDoubleValue)
            w.WriteAttrDouble(u"double", p.DoubleValue);
        if (p.HasIntegerValue)
            w.WriteAttrInt(u"integer", p.IntegerValue);
        w.WriteAttrText(u"string", p.StringValue);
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
    w.WriteAttrIntIfNotDefault(u"type", c.ConnectionType, 0);
    w.WriteAttrIntIfNotDefault(u"reconnectionMethod", c.ReconnectionMethod, 1);
    // Written unconditionally, even when 0, unlike minRefreshableVersion on the next line, which
    // is left out at 0.
    w.WriteAttrInt(u"refreshedVersion", c.RefreshedVersion);
    w.WriteAttrIntIfNotDefault(u"minRefreshableVersion", c.MinRefreshableVersion, 0);
    w.WriteAttrBoolIfNotDefault(u"savePassword", c.SavePassword, false);
    w.WriteAttrBoolIfNotDefault(u"new", c.IsNew, false);
    w.WriteAttrBoolIfNotDefault(u"deleted", c.Deleted, false);
    w.WriteAttrBoolIfNotDefault(u"onlyUseConnectionFile", c.OnlyUseConnectionFile, false);
    w.WriteAttrBoolIfNotDefault(u"background", c.Background, false);
    w.WriteAttrBoolIfNotDefault(u"refreshOnLoad", c.RefreshOnLoad, false);
    w.WriteAttrBoolIfNotDefault(u"saveData", c.SaveData, false);
    WriteCode(w, u"credentials", c.Credentials, dccIntegrated, DataConnectionCredentialsText);
    w.WriteAttrText(u"singleSignOnId", c.SingleSignOnId);
    // Types 5 and 6 get a default dbPr when they hold no database, web or text properties. A type
    // 5 connection with text properties gets only its textPr, and type 1 without any gets nothing.
    // OLAP properties do not prevent the default. The temporary defaults object lives until the
    // WriteDbPr call ends.
    if (c.DbProperties())
        WriteDbPr(w, *c.DbProperties());
    else if ((c.ConnectionType == 5 || c.ConnectionType == 6) && !c.WebQueryProperties() &&
             !c.TextImportProperties())
        WriteDbPr(w, *TDataConnectionDbProperties::FileDefaults());
    if (c.OlapProperties())
        WriteOlapPr(w, *c.OlapProperties());
    if (c.WebQueryProperties())
        WriteWebPr(w, *c.WebQueryProperties());
    if (c.TextImportProperties())
        WriteTextPr(w, *c.TextImportProperties());
    // Parameters come last, after dbPr, olapPr, webPr and textPr; keep this order when adding a
    // child element.
    WriteParameters(w, c.Parameters());
    w.CloseElement();
}

} // namespace

// Empty text means there is no connections part and gives null. Text in which no connection is
// found gives an empty list instead, so callers can tell the two apart.
IDataConnections TXlsxDataConnectionLoader::Load(const std::u16string &partText, bool strictNamespaces) {
    if (partText.empty())
        return nullptr;
    // The reader works on bytes, so the UTF-16 text is encoded as UTF-8 first. The stream is
    // declared before the reader and therefore outlives it.
    TMemoryStream stream(TUTF8Encoding().GetBytes(partText));
    auto reader = TOpenXmlReader::CreateOnXmlStream(stream, OpenXmlNamespaceTable(strictNamespaces));
    // Set before the first element is read, since the loop below compares names without a prefix.
    reader->SetDefaultNamespace(reader->Namespaces().MainNamespace());
    IDataConnections result = NewDataConnections();
    if (!reader->ReadNextElement())
        return result;
    // Each pass must move the reader on or the loop would not end: an end tag is stepped over, a
    // foreign element is skipped whole, and a connections element is consumed by ReadChildren.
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
                result->Add(ReadConnection(*reader));
            else
                reader->SkipElement();
        });
    }
    return result;
}

// Null gives an empty string, which Load turns back into null. A list without items still produces
// a document with a bare connections root, so the difference survives a round trip.
std::u16string TXlsxDataConnectionWriter::Save(const TDataConnections *connections, bool strictNamespaces) {
    if (!connections)
        return {};
    TMemoryStream stream;
    {
        // The inner block ends the writer's life before the stream's bytes are taken. The root has
        // to be closed and the writer flushed by then, or the text could lack its end.
        TOpenXmlWriter writer(nullptr, OpenXmlNamespaceTable(strictNamespaces), true);
        writer.CreateXmlOnStream(stream, false);
        writer.WriteStartRoot(u"connections", false);
        for (int i = 0; i < connections->Count(); ++i)
            WriteConnection(writer, *connections->GetItem(i));
        writer.WriteEndRoot();
        writer.Flush();
    }
    return TUTF8Encoding().GetString(stream.Data());
}

} // namespace sheet
