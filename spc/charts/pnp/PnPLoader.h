// TPnPLoader: the samples of the p/np chart (key, n, np) from a CSV file, an ODBC data source,
// the remote SQLite server (data source "*host") or the web server's SPC database service in a
// browser page. Each road answers a sample list for SetData, or none when the load stopped.
#pragma once

#include "shared/remote/sql/RemoteSL3.h"
#include "shared/services/net/UrlUtil.h"
#include "spc/charts/pnp/PnPSettings.h"
#include "spc/charts/pnp/PnPStatistics.h"

#include <memory>
#include <optional>
#include <string>

inline constexpr const char *PnPKeyColText = "Key列がCSVファイルの範囲外に設定されています";
inline constexpr const char *PnPSampleColText = "サンプル列がCSVファイルの範囲外に設定されています";
inline constexpr const char *PnPDataColText = "データ列がCSVファイルの範囲外に設定されています";
inline constexpr const char *PnPFilterColText = "フィルタ列がCSVファイルの範囲外に設定されています";
inline constexpr const char *PnPBadDataSourceText = "データソース名が不正です";
inline constexpr const char *PnPBadSqlText = "SQL文が不正です";
// Keys of samples added one at a time keep this many bytes.
inline constexpr size_t PnPAddedKeyBytes = 64;

// Where a web load goes: the hosting page and the web server address.
struct TPnPWebRoad {
    TSiteLocation Site;
    std::string Server;
};

class TPnPLoader {
public:
    // The remote SQLite server's port; tests set their server's.
    int FRemotePort = 3778;

    // The CSV file's samples by the chart's CSV settings inside [from, to]. A column outside a
    // line shows its message, clears CSVConnect and answers none; a missing file likewise
    // answers none after its message.
    std::optional<TPnPSamples> LoadCSV(TProps &props, const std::string &path, TDateTime from, TDateTime to);
    // The query's samples; web: the web road in a browser page, whose failure sets webError.
    std::optional<TPnPSamples> LoadDB(const TProps &props, TDateTime from, TDateTime to, const TPnPWebRoad *web,
                                      std::string &webError);

private:
    std::optional<TPnPSamples> LoadWeb(const TProps &props, TDateTime from, TDateTime to, const TPnPWebRoad &web,
                                       std::string &error);
    std::optional<TPnPSamples> LoadRemote(const TProps &props, TDateTime from, TDateTime to);
    std::optional<TPnPSamples> LoadOdbc(const TProps &props, TDateTime from, TDateTime to);

    std::unique_ptr<TRemoteSQLite3> FRemote;
};

// A key as the working set of AddData keeps it: at most PnPAddedKeyBytes, cut at a character.
std::string CutPnPAddedKey(const std::string &key);
// The sample AddData makes of "key,n,np": invalid (-1, -1) when n or np is missing, does not
// read or n < np; the key cut to PnPAddedKeyBytes at a character boundary.
TPnPSample PnPAddedSample(const std::string &text);
