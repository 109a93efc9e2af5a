// The public model of a workbook's external data connections as far as the connections part
// carries it: one record per connection with its database, OLAP, web query and text import
// properties and its parameters. Defaults are those a part takes when an attribute is absent.
// Kept in a namespace of its own until the workbook model gives these records.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sheet::connections {

enum TDataConnectionCredentials : int { dccIntegrated = 0, dccNone = 1, dccStored = 2, dccPrompt = 3 };
enum TDataConnectionHtmlFormat : int { dchNone = 0, dchRtf = 1, dchAll = 2 };
enum TDataConnectionFileType : int { dcfMac = 0, dcfWin = 1, dcfDos = 2, dcfLin = 3, dcfOther = 4 };
enum TDataConnectionQualifier : int { dcqDoubleQuote = 0, dcqSingleQuote = 1, dcqNone = 2 };
enum TDataConnectionParameterType : int { dcpPrompt = 0, dcpValue = 1, dcpCell = 2 };

struct TDataConnectionDbProperties {
    // Connection strings and commands are data: nothing here opens or runs them.
    std::u16string Connection;
    std::u16string Command;
    std::u16string ServerCommand;
    std::int32_t CommandType = 2;
};

struct TDataConnectionOlapProperties {
    bool Local = false;
    std::u16string LocalConnection;
    bool LocalRefresh = true;
    bool SendLocale = false;
    std::int32_t RowDrillCount = 0;
    bool ServerFill = true, ServerNumberFormat = true, ServerFont = true, ServerFontColor = true;
};

// A web query table: by index, by name, or neither.
struct TDataConnectionTable {
    std::optional<std::int32_t> Index;
    std::u16string Name;
};

struct TDataConnectionWebQueryProperties {
    bool Xml = false, SourceData = false, ParsePre = false, Consecutive = false, FirstRow = false, Xl97 = false,
         TextDates = false, Xl2000 = false;
    std::u16string Url;
    std::u16string Post;
    bool HtmlTables = false;
    int HtmlFormat = dchNone;
    std::u16string EditPage;
    std::vector<TDataConnectionTable> Tables;
};

// 0 general, 1 text, 2 MDY, 3 DMY, 4 YMD, 5 MYD, 6 DYM, 7 YDM, 8 skip, 9 EMD.
struct TDataConnectionTextField {
    int Type = 0;
    std::int32_t Position = 0;
};

struct TDataConnectionTextImportProperties {
    bool Prompt = true;
    int FileType = dcfWin;
    std::u16string CharacterSet;
    std::int32_t FirstRow = 1;
    std::u16string SourceFile;
    bool Delimited = true;
    std::u16string Decimal = u".";
    std::u16string Thousands = u",";
    bool Tab = true, Space = false, Comma = false, Semicolon = false, Consecutive = false;
    int Qualifier = dcqDoubleQuote;
    std::u16string Delimiter;
    std::vector<TDataConnectionTextField> Fields;
};

struct TDataConnectionParameter {
    std::u16string Name;
    std::int32_t SqlType = 0;
    int ParameterType = dcpPrompt;
    bool RefreshOnChange = false;
    std::u16string Prompt;
    std::optional<bool> Boolean;
    std::optional<double> Double;
    std::optional<std::int32_t> Integer;
    std::u16string String;
    std::u16string Cell;
};

struct TDataConnection {
    std::int64_t Id = 0;
    std::u16string SourceFile;
    std::u16string OdcFile;
    bool KeepAlive = false;
    std::int64_t Interval = 0;
    std::u16string Name;
    std::u16string Description;
    std::int32_t Type = 0;
    std::int32_t ReconnectionMethod = 1;
    std::uint8_t RefreshedVersion = 0;
    std::uint8_t MinRefreshableVersion = 0;
    bool SavePassword = false, New = false, Deleted = false, OnlyUseConnectionFile = false, Background = false,
         RefreshOnLoad = false, SaveData = false;
    int Credentials = dccIntegrated;
    std::u16string SingleSignOnId;
    std::unique_ptr<TDataConnectionDbProperties> DbProperties;
    std::unique_ptr<TDataConnectionOlapProperties> OlapProperties;
    std::unique_ptr<TDataConnectionWebQueryProperties> WebQueryProperties;
    std::unique_ptr<TDataConnectionTextImportProperties> TextImportProperties;
    std::vector<TDataConnectionParameter> Parameters;
};

struct TDataConnections {
    std::vector<TDataConnection> Items;
};

} // namespace sheet::connections
