// The external data sources of a workbook (databases, OLAP cubes, web queries, text files) that its
// query tables and pivot caches refresh from. Kept as values only: a connection string, command or
// URL here is data that is read and written back, never run or opened. Freshly made objects hold
// zeros, falses and empty texts; FileDefaults gives what a reader stores for missing attributes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/ListHash.h"
#include "sheet/model/core/Nullable.h"
#include "sheet/model/core/ObjectEquality.h"
#include "sheet/model/core/ZoduVerObject.h"

namespace sheet {

// Coded attributes: each code with its text in the connections part. A text the format does not
// list gives the default code.
enum TDataConnectionCredentials : int { dccIntegrated = 0, dccNone = 1, dccStored = 2, dccPrompt = 3 };
enum TDataConnectionHtmlFormat : int { dchNone = 0, dchRtf = 1, dchAll = 2 };
enum TDataConnectionFileType : int { dcfMac = 0, dcfWin = 1, dcfDos = 2, dcfLin = 3, dcfOther = 4 };
enum TDataConnectionQualifier : int { dcqDoubleQuote = 0, dcqSingleQuote = 1, dcqNone = 2 };
enum TDataConnectionFieldType : int {
    dctGeneral = 0,
    dctText = 1,
    dctMDY = 2,
    dctDMY = 3,
    dctYMD = 4,
    dctMYD = 5,
    dctDYM = 6,
    dctYDM = 7,
    dctSkip = 8,
    dctEMD = 9
};
enum TDataConnectionParameterType : int { dcpPrompt = 0, dcpValue = 1, dcpCell = 2 };

int DataConnectionCredentialsFromText(std::u16string_view text);
std::u16string DataConnectionCredentialsText(int code);
int DataConnectionHtmlFormatFromText(std::u16string_view text);
std::u16string DataConnectionHtmlFormatText(int code);
int DataConnectionFileTypeFromText(std::u16string_view text);
std::u16string DataConnectionFileTypeText(int code);
int DataConnectionQualifierFromText(std::u16string_view text);
std::u16string DataConnectionQualifierText(int code);
int DataConnectionFieldTypeFromText(std::u16string_view text);
std::u16string DataConnectionFieldTypeText(int code);
int DataConnectionParameterTypeFromText(std::u16string_view text);
std::u16string DataConnectionParameterTypeText(int code);

// Items in document order; the list owns them. Equal lists have equal items at every index.
template <class T> class TDataConnectionItemList : public TZoduVerObject {
public:
    TDataConnectionItemList() { FItems.reserve(4); }
    // Takes ownership; returns the new index.
    int Add(std::unique_ptr<T> item) {
        FItems.push_back(std::move(item));
        return static_cast<int>(FItems.size()) - 1;
    }
    int Count() const { return static_cast<int>(FItems.size()); }
    T *GetItem(int index) const {
        if (index < 0 || index >= Count())
            RaiseIndexOutOfBounds();
        return FItems[index].get();
    }
    bool Equals(const TZoduVerObject *other) const override;
    int GetHashCode() const override;

protected:
    std::vector<std::unique_ptr<T>> FItems;
};

// One child of a web query's tables element: a table by name, by index, or missing (neither).
class TDataConnectionTable : public TZoduVerObject {
public:
    std::u16string ClassName() const override { return u"TDataConnectionTable"; }
    NullableInt32 GetIndex() const { return HasIndex ? NullableInt32(Index) : NullableInt32(); }
    void SetIndex(const NullableInt32 &index);
    bool Equals(const TZoduVerObject *other) const override;
    int GetHashCode() const override;

    std::u16string Name;
    bool HasIndex = false;
    std::int32_t Index = 0; // meaningful only with HasIndex
};

class TDataConnectionTables : public TDataConnectionItemList<TDataConnectionTable> {
public:
    std::u16string ClassName() const override { return u"TDataConnectionTables"; }
};

class TDataConnectionTextField : public TZoduVerObject {
public:
    std::u16string ClassName() const override { return u"TDataConnectionTextField"; }
    bool Equals(const TZoduVerObject *other) const override;
    int GetHashCode() const override;

    std::int32_t Position = 0;
    std::int32_t FieldType = dctGeneral;
};

class TDataConnectionTextFields : public TDataConnectionItemList<TDataConnectionTextField> {
public:
    std::u16string ClassName() const override { return u"TDataConnectionTextFields"; }
};

// A query parameter; each typed value is present exactly when its attribute was.
class TDataConnectionParameter : public TZoduVerObject {
public:
    std::u16string ClassName() const override { return u"TDataConnectionParameter"; }
    NullableBoolean GetBooleanValue() const;
    NullableRealNumber GetDoubleValue() const;
    NullableInt32 GetIntegerValue() const;
    // An empty optional clears the presence flag and zeroes the value.
    void SetBooleanValue(const NullableBoolean &value);
    void SetDoubleValue(const NullableRealNumber &value);
    void SetIntegerValue(const NullableInt32 &value);
    bool Equals(const TZoduVerObject *other) const override;
    int GetHashCode() const override;

    std::u16string Name;
    std::int32_t SqlType = 0;
    std::int32_t ParameterType = dcpPrompt;
    bool RefreshOnChange = false;
    std::u16string Prompt;
    bool HasBooleanValue = false;
    std::uint8_t BooleanValue = 0;
    bool HasDoubleValue = false;
    double DoubleValue = 0;
    bool HasIntegerValue = false;
    std::int32_t IntegerValue = 0;
    std::u16string StringValue;
    std::u16string Cell;
};

class TDataConnectionParameters : public TDataConnectionItemList<TDataConnectionParameter> {
public:
    std::u16string ClassName() const override { return u"TDataConnectionParameters"; }
};

class TDataConnectionDbProperties : public TZoduVerObject {
public:
    std::u16string ClassName() const override { return u"TDataConnectionDbProperties"; }
    static std::unique_ptr<TDataConnectionDbProperties> FileDefaults();
    bool Equals(const TZoduVerObject *other) const override;
    int GetHashCode() const override;

    std::u16string ConnectionString; // never opened here
    std::u16string Command;          // never run here
    std::u16string ServerCommand;
    std::int32_t CommandType = 0;
};

class TDataConnectionOlapProperties : public TZoduVerObject {
public:
    std::u16string ClassName() const override { return u"TDataConnectionOlapProperties"; }
    static std::unique_ptr<TDataConnectionOlapProperties> FileDefaults();
    bool Equals(const TZoduVerObject *other) const override;
    int GetHashCode() const override;

    bool Local = false;
    std::u16string LocalConnection;
    bool LocalRefresh = false;
    bool SendLocale = false;
    std::int32_t RowDrillCount = 0;
    bool ServerFill = false;
    bool ServerNumberFormat = false;
    bool ServerFont = false;
    bool ServerFontColor = false;
};

class TDataConnectionWebQueryProperties : public TZoduVerObject {
public:
    TDataConnectionWebQueryProperties() : Tables(std::make_unique<TDataConnectionTables>()) {}
    std::u16string ClassName() const override { return u"TDataConnectionWebQueryProperties"; }
    bool Equals(const TZoduVerObject *other) const override;
    int GetHashCode() const override;

    std::unique_ptr<TDataConnectionTables> Tables; // always present
    bool Xml = false;
    bool SourceData = false;
    bool ParsePre = false;
    bool Consecutive = false;
    bool FirstRow = false;
    bool Xl97 = false;
    bool TextDates = false;
    bool Xl2000 = false;
    std::u16string Url; // never fetched here
    std::u16string Post;
    bool HtmlTables = false;
    std::int32_t HtmlFormat = dchNone;
    std::u16string EditPage;
};

class TDataConnectionTextImportProperties : public TZoduVerObject {
public:
    TDataConnectionTextImportProperties() : Fields(std::make_unique<TDataConnectionTextFields>()) {}
    std::u16string ClassName() const override { return u"TDataConnectionTextImportProperties"; }
    static std::unique_ptr<TDataConnectionTextImportProperties> FileDefaults();
    // As a reader stores the two attributes: an empty text gives "." and ",".
    void SetSeparators(std::u16string decimalSeparator, std::u16string thousandsSeparator);
    bool Equals(const TZoduVerObject *other) const override;
    int GetHashCode() const override;

    std::unique_ptr<TDataConnectionTextFields> Fields; // always present
    bool Prompt = false;
    std::int32_t FileType = dcfMac;
    std::u16string CharacterSet;
    std::int32_t FirstRow = 0;
    std::u16string SourceFile; // never opened here
    bool Delimited = false;
    std::u16string DecimalSeparator;
    std::u16string ThousandsSeparator;
    bool Tab = false;
    bool Space = false;
    bool Comma = false;
    bool Semicolon = false;
    bool Consecutive = false;
    std::int32_t Qualifier = dcqDoubleQuote;
    std::u16string Delimiter;
};

class TDataConnection : public TZoduVerObject {
public:
    std::u16string ClassName() const override { return u"TDataConnection"; }
    static std::unique_ptr<TDataConnection> FileDefaults();

    TDataConnectionDbProperties *DbProperties() const { return FDbProperties.get(); }
    TDataConnectionOlapProperties *OlapProperties() const { return FOlapProperties.get(); }
    TDataConnectionWebQueryProperties *WebQueryProperties() const { return FWebQueryProperties.get(); }
    TDataConnectionTextImportProperties *TextImportProperties() const { return FTextImportProperties.get(); }
    TDataConnectionParameters *Parameters() const { return FParameters.get(); }
    // Each frees the object held so far and takes the given one; none leaves the part absent.
    void SetDbProperties(std::unique_ptr<TDataConnectionDbProperties> value) { FDbProperties = std::move(value); }
    void SetOlapProperties(std::unique_ptr<TDataConnectionOlapProperties> value) {
        FOlapProperties = std::move(value);
    }
    void SetWebQueryProperties(std::unique_ptr<TDataConnectionWebQueryProperties> value) {
        FWebQueryProperties = std::move(value);
    }
    void SetTextImportProperties(std::unique_ptr<TDataConnectionTextImportProperties> value) {
        FTextImportProperties = std::move(value);
    }
    void SetParameters(std::unique_ptr<TDataConnectionParameters> value) { FParameters = std::move(value); }

    bool Equals(const TZoduVerObject *other) const override;
    int GetHashCode() const override;

    std::int64_t Id = 0;
    std::u16string SourceFile; // never opened here
    std::u16string OdcFile;
    bool KeepAlive = false;
    std::int64_t Interval = 0;
    std::u16string Name;
    std::u16string Description;
    std::int32_t ConnectionType = 0;
    std::int32_t ReconnectionMethod = 0;
    std::uint8_t RefreshedVersion = 0;
    std::uint8_t MinRefreshableVersion = 0;
    bool SavePassword = false;
    bool IsNew = false;
    bool Deleted = false;
    bool OnlyUseConnectionFile = false;
    bool Background = false;
    bool RefreshOnLoad = false;
    bool SaveData = false;
    std::int32_t Credentials = dccIntegrated;
    std::u16string SingleSignOnId;

private:
    std::unique_ptr<TDataConnectionDbProperties> FDbProperties;
    std::unique_ptr<TDataConnectionOlapProperties> FOlapProperties;
    std::unique_ptr<TDataConnectionWebQueryProperties> FWebQueryProperties;
    std::unique_ptr<TDataConnectionTextImportProperties> FTextImportProperties;
    std::unique_ptr<TDataConnectionParameters> FParameters;
};

class TDataConnections;
using IDataConnections = std::shared_ptr<TDataConnections>;

// The connections part of a workbook, in document order.
class TDataConnections : public TRefCountObject {
public:
    TDataConnections() { FItems.reserve(4); }
    std::u16string ClassName() const override { return u"TDataConnections"; }
    TDataConnection *GetItem(int index) const;
    // Frees the connection held so far at that index.
    void SetItem(int index, std::unique_ptr<TDataConnection> connection);
    int Add(std::unique_ptr<TDataConnection> connection);
    void Delete(int index);
    void Clear() { FItems.clear(); }
    int Count() const { return static_cast<int>(FItems.size()); }
    bool Equals(const TZoduVerObject *other) const override;
    int GetHashCode() const override;

private:
    void CheckIndex(int index) const;
    std::vector<std::unique_ptr<TDataConnection>> FItems;
};

IDataConnections NewDataConnections();

template <class T> bool TDataConnectionItemList<T>::Equals(const TZoduVerObject *other) const {
    auto *o = SameClassAs(this, other);
    return o && OwnedListsEqual(FItems, o->FItems);
}

template <class T> int TDataConnectionItemList<T>::GetHashCode() const {
    return ListHash(Count(), FItems);
}

} // namespace sheet
