#include "sheet/model/formats/records/DataConnections.h"

#include <array>

#include "sheet/model/core/Hash.h"

namespace sheet {

namespace {

// Code i has texts[i]; an unknown text gives fallback.
template <std::size_t N>
int CodeOf(const std::array<const char16_t *, N> &texts, std::u16string_view text, int fallback) {
    for (std::size_t i = 0; i < N; ++i)
        if (text == texts[i])
            return static_cast<int>(i);
    return fallback;
}

template <std::size_t N>
std::u16string TextOf(const std::array<const char16_t *, N> &texts, int code, int fallback) {
    return texts[code >= 0 && code < static_cast<int>(N) ? code : fallback];
}

const std::array<const char16_t *, 4> CredentialsTexts = {u"integrated", u"none", u"stored", u"prompt"};
const std::array<const char16_t *, 3> HtmlFormatTexts = {u"none", u"rtf", u"all"};
const std::array<const char16_t *, 5> FileTypeTexts = {u"mac", u"win", u"dos", u"lin", u"other"};
const std::array<const char16_t *, 3> QualifierTexts = {u"doubleQuote", u"singleQuote", u"none"};
const std::array<const char16_t *, 10> FieldTypeTexts = {u"general", u"text", u"MDY", u"DMY",  u"YMD",
                                                         u"MYD",     u"DYM",  u"YDM", u"skip", u"EMD"};
const std::array<const char16_t *, 3> ParameterTypeTexts = {u"prompt", u"value", u"cell"};

int HashOr(const TZoduVerObject *part, int absent) {
    return part ? part->GetHashCode() : absent;
}

} // namespace

int DataConnectionCredentialsFromText(std::u16string_view text) {
    return CodeOf(CredentialsTexts, text, dccIntegrated);
}
std::u16string DataConnectionCredentialsText(int code) {
    return TextOf(CredentialsTexts, code, dccIntegrated);
}
int DataConnectionHtmlFormatFromText(std::u16string_view text) {
    return CodeOf(HtmlFormatTexts, text, dchNone);
}
std::u16string DataConnectionHtmlFormatText(int code) {
    return TextOf(HtmlFormatTexts, code, dchNone);
}
int DataConnectionFileTypeFromText(std::u16string_view text) {
    return CodeOf(FileTypeTexts, text, dcfWin);
}
std::u16string DataConnectionFileTypeText(int code) {
    return TextOf(FileTypeTexts, code, dcfWin);
}
int DataConnectionQualifierFromText(std::u16string_view text) {
    return CodeOf(QualifierTexts, text, dcqDoubleQuote);
}
std::u16string DataConnectionQualifierText(int code) {
    return TextOf(QualifierTexts, code, dcqDoubleQuote);
}
int DataConnectionFieldTypeFromText(std::u16string_view text) {
    return CodeOf(FieldTypeTexts, text, dctGeneral);
}
std::u16string DataConnectionFieldTypeText(int code) {
    return TextOf(FieldTypeTexts, code, dctGeneral);
}
int DataConnectionParameterTypeFromText(std::u16string_view text) {
    return CodeOf(ParameterTypeTexts, text, dcpPrompt);
}
std::u16string DataConnectionParameterTypeText(int code) {
    return TextOf(ParameterTypeTexts, code, dcpPrompt);
}

void TDataConnectionTable::SetIndex(const NullableInt32 &index) {
    HasIndex = index.HasValue();
    Index = index.ValueOrDefault();
}

bool TDataConnectionTable::Equals(const TZoduVerObject *other) const {
    auto *o = SameClassAs(this, other);
    return o && o->Name == Name && o->GetIndex() == GetIndex();
}

int TDataConnectionTable::GetHashCode() const {
    if (HasIndex)
        return HashInt64(Index);
    return Name.empty() ? 0 : StrHash(Name);
}

bool TDataConnectionTextField::Equals(const TZoduVerObject *other) const {
    auto *o = SameClassAs(this, other);
    return o && o->Position == Position && o->FieldType == FieldType;
}

int TDataConnectionTextField::GetHashCode() const {
    return HashArguments({Position, FieldType});
}

NullableBoolean TDataConnectionParameter::GetBooleanValue() const {
    return HasBooleanValue ? NullableBoolean(BooleanValue != 0) : NullableBoolean();
}
NullableRealNumber TDataConnectionParameter::GetDoubleValue() const {
    return HasDoubleValue ? NullableRealNumber(DoubleValue) : NullableRealNumber();
}
NullableInt32 TDataConnectionParameter::GetIntegerValue() const {
    return HasIntegerValue ? NullableInt32(IntegerValue) : NullableInt32();
}
void TDataConnectionParameter::SetBooleanValue(const NullableBoolean &value) {
    HasBooleanValue = value.HasValue();
    BooleanValue = HasBooleanValue && value.Value() ? 1 : 0;
}
void TDataConnectionParameter::SetDoubleValue(const NullableRealNumber &value) {
    HasDoubleValue = value.HasValue();
    DoubleValue = HasDoubleValue ? value.Value() : 0;
}
void TDataConnectionParameter::SetIntegerValue(const NullableInt32 &value) {
    HasIntegerValue = value.HasValue();
    IntegerValue = HasIntegerValue ? value.Value() : 0;
}

bool TDataConnectionParameter::Equals(const TZoduVerObject *other) const {
    auto *o = SameClassAs(this, other);
    return o && o->Name == Name && o->SqlType == SqlType && o->ParameterType == ParameterType &&
           o->RefreshOnChange == RefreshOnChange && o->Prompt == Prompt &&
           o->GetBooleanValue() == GetBooleanValue() &&
           o->GetDoubleValue() == GetDoubleValue() &&
           o->GetIntegerValue() == GetIntegerValue() && o->StringValue == StringValue &&
           o->Cell == Cell;
}

int TDataConnectionParameter::GetHashCode() const {
    return HashArguments({Name, SqlType, ParameterType, RefreshOnChange, Prompt,
                          HasBooleanValue ? (BooleanValue != 0 ? 1 : 0) : 0, HasDoubleValue ? HashDouble(DoubleValue) : 0,
                          HasIntegerValue ? HashInt64(IntegerValue) : 0, StringValue, Cell});
}

std::unique_ptr<TDataConnectionDbProperties> TDataConnectionDbProperties::FileDefaults() {
    auto p = std::make_unique<TDataConnectionDbProperties>();
    p->CommandType = 2;
    return p;
}

bool TDataConnectionDbProperties::Equals(const TZoduVerObject *other) const {
    auto *o = SameClassAs(this, other);
    return o && o->ConnectionString == ConnectionString && o->Command == Command &&
           o->ServerCommand == ServerCommand && o->CommandType == CommandType;
}

int TDataConnectionDbProperties::GetHashCode() const {
    return HashArguments({ConnectionString, Command, ServerCommand, CommandType});
}

std::unique_ptr<TDataConnectionOlapProperties> TDataConnectionOlapProperties::FileDefaults() {
    auto p = std::make_unique<TDataConnectionOlapProperties>();
    p->LocalRefresh = true;
    p->ServerFill = p->ServerNumberFormat = p->ServerFont = p->ServerFontColor = true;
    return p;
}

bool TDataConnectionOlapProperties::Equals(const TZoduVerObject *other) const {
    auto *o = SameClassAs(this, other);
    return o && o->Local == Local && o->LocalConnection == LocalConnection && o->LocalRefresh == LocalRefresh &&
           o->SendLocale == SendLocale && o->RowDrillCount == RowDrillCount && o->ServerFill == ServerFill &&
           o->ServerNumberFormat == ServerNumberFormat && o->ServerFont == ServerFont &&
           o->ServerFontColor == ServerFontColor;
}

int TDataConnectionOlapProperties::GetHashCode() const {
    return HashArguments({Local, LocalConnection, LocalRefresh, SendLocale, RowDrillCount, ServerFill,
                          ServerNumberFormat, ServerFont, ServerFontColor});
}

bool TDataConnectionWebQueryProperties::Equals(const TZoduVerObject *other) const {
    auto *o = SameClassAs(this, other);
    return o && OwnedEqual(Tables.get(), o->Tables.get()) && o->Xml == Xml && o->SourceData == SourceData &&
           o->ParsePre == ParsePre && o->Consecutive == Consecutive && o->FirstRow == FirstRow && o->Xl97 == Xl97 &&
           o->TextDates == TextDates && o->Xl2000 == Xl2000 && o->Url == Url && o->Post == Post &&
           o->HtmlTables == HtmlTables && o->HtmlFormat == HtmlFormat && o->EditPage == EditPage;
}

int TDataConnectionWebQueryProperties::GetHashCode() const {
    return HashArguments({OwnedHash(Tables.get()), Xml, SourceData, ParsePre, Consecutive, FirstRow, Xl97, TextDates,
                          Xl2000, Url, Post, HtmlTables, HtmlFormat, EditPage});
}

std::unique_ptr<TDataConnectionTextImportProperties> TDataConnectionTextImportProperties::FileDefaults() {
    auto p = std::make_unique<TDataConnectionTextImportProperties>();
    p->Prompt = true;
    p->FileType = dcfWin;
    p->FirstRow = 1;
    p->Delimited = true;
    p->SetSeparators(u"", u"");
    p->Tab = true;
    return p;
}

void TDataConnectionTextImportProperties::SetSeparators(std::u16string decimalSeparator,
                                                        std::u16string thousandsSeparator) {
    DecimalSeparator = decimalSeparator.empty() ? u"." : std::move(decimalSeparator);
    ThousandsSeparator = thousandsSeparator.empty() ? u"," : std::move(thousandsSeparator);
}

bool TDataConnectionTextImportProperties::Equals(const TZoduVerObject *other) const {
    auto *o = SameClassAs(this, other);
    return o && OwnedEqual(Fields.get(), o->Fields.get()) && o->Prompt == Prompt && o->FileType == FileType &&
           o->CharacterSet == CharacterSet && o->FirstRow == FirstRow && o->SourceFile == SourceFile &&
           o->Delimited == Delimited && o->DecimalSeparator == DecimalSeparator &&
           o->ThousandsSeparator == ThousandsSeparator && o->Tab == Tab && o->Space == Space && o->Comma == Comma &&
           o->Semicolon == Semicolon && o->Consecutive == Consecutive && o->Qualifier == Qualifier &&
           o->Delimiter == Delimiter;
}

int TDataConnectionTextImportProperties::GetHashCode() const {
    return HashArguments({OwnedHash(Fields.get()), Prompt, FileType, CharacterSet, FirstRow, SourceFile, Delimited,
                          DecimalSeparator, ThousandsSeparator, Tab, Space, Comma, Semicolon, Consecutive, Qualifier,
                          Delimiter});
}

std::unique_ptr<TDataConnection> TDataConnection::FileDefaults() {
    auto c = std::make_unique<TDataConnection>();
    c->ReconnectionMethod = 1;
    return c;
}

bool TDataConnection::Equals(const TZoduVerObject *other) const {
    auto *o = SameClassAs(this, other);
    return o && OwnedEqual(FDbProperties.get(), o->FDbProperties.get()) &&
           OwnedEqual(FOlapProperties.get(), o->FOlapProperties.get()) &&
           OwnedEqual(FWebQueryProperties.get(), o->FWebQueryProperties.get()) &&
           OwnedEqual(FTextImportProperties.get(), o->FTextImportProperties.get()) &&
           OwnedEqual(FParameters.get(), o->FParameters.get()) && o->Id == Id && o->SourceFile == SourceFile &&
           o->OdcFile == OdcFile && o->KeepAlive == KeepAlive && o->Interval == Interval && o->Name == Name &&
           o->Description == Description && o->ConnectionType == ConnectionType &&
           o->ReconnectionMethod == ReconnectionMethod && o->RefreshedVersion == RefreshedVersion &&
           o->MinRefreshableVersion == MinRefreshableVersion && o->SavePassword == SavePassword &&
           o->IsNew == IsNew && o->Deleted == Deleted && o->OnlyUseConnectionFile == OnlyUseConnectionFile &&
           o->Background == Background && o->RefreshOnLoad == RefreshOnLoad && o->SaveData == SaveData &&
           o->Credentials == Credentials && o->SingleSignOnId == SingleSignOnId;
}

int TDataConnection::GetHashCode() const {
    return HashArguments({HashOr(FDbProperties.get(), 3), HashOr(FOlapProperties.get(), 5),
                          HashOr(FWebQueryProperties.get(), 7), HashOr(FTextImportProperties.get(), 11),
                          HashOr(FParameters.get(), 13), Id, SourceFile, OdcFile, KeepAlive, Interval, Name,
                          Description, ConnectionType, ReconnectionMethod, static_cast<int>(RefreshedVersion),
                          static_cast<int>(MinRefreshableVersion), SavePassword, IsNew, Deleted,
                          OnlyUseConnectionFile, Background, RefreshOnLoad, SaveData, Credentials, SingleSignOnId});
}

void TDataConnections::CheckIndex(int index) const {
    if (index < 0 || index >= Count())
        RaiseIndexOutOfBounds();
}

TDataConnection *TDataConnections::GetItem(int index) const {
    CheckIndex(index);
    return FItems[index].get();
}

void TDataConnections::SetItem(int index, std::unique_ptr<TDataConnection> connection) {
    CheckIndex(index);
    FItems[index] = std::move(connection);
}

int TDataConnections::Add(std::unique_ptr<TDataConnection> connection) {
    FItems.push_back(std::move(connection));
    return Count() - 1;
}

void TDataConnections::Delete(int index) {
    CheckIndex(index);
    FItems.erase(FItems.begin() + index);
}

bool TDataConnections::Equals(const TZoduVerObject *other) const {
    auto *o = SameClassAs(this, other);
    return o && OwnedListsEqual(FItems, o->FItems);
}

int TDataConnections::GetHashCode() const {
    return ListHash(Count(), FItems);
}

IDataConnections NewDataConnections() {
    return std::make_shared<TDataConnections>();
}

} // namespace sheet
