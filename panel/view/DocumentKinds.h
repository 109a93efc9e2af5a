// The suite controls a panel window shows, by document extension: the wrapper of the control,
// the identifier its events are routed by, the top inset and the members fed to a new control.
#pragma once

#include <string>

enum class TTopInset { MarginAndTop, TopOrMargin, Top };

enum class TFeedKind {
    WebScreen,     // .kda in a browser page: CurrentDir, InputDlgType, SetClientSite, KvWebServer, SetGetBaHandle,
                   // LoadKdaFile
    ScreenRuntime, // .kda otherwise: member 400, property 2, property 19, member 118
    BaViewer,      // .kvba: SetConnection 217, SRC method 220
    Trend,         // .kdt: ShowCSVButton, SetClientSite2, httpserver, SRC
    Document,      // .xls .xlsx .kvgr .kvgnt: SetClientSite 231, httpserver 230, SRC 229
    Energy,        // .kemsm: SetClientSite2 230, httpserver 231, SRC 229
    EventList,     // .kgr: httpserver 224, SetOleClientSite 225, SRC 217
    EventDesk,     // .kev2: EnableExec, EnableLog, EnableWriteTag, httpserver, SetClientSite, SRC
    Scheduler,     // .kvsc .kvsc2: Server 219, SetOleClientSite 218, SRC 217
    Demand,        // .kvdm: Server 219, SetOleClientSite 218, SRC 217
    MenuTree,      // .kvmn: the panel's menu tree
    WebBrowser,    // .htm .html: Navigate 104
    ControlChart,  // .xml: httpserver 222, SetSrc 221
};

struct TDocumentKind {
    const char *Extension; // lower case, with the dot
    const char *Wrapper;   // the panel wrapper's class name, nullptr for the menu tree
    int ControlId;
    TTopInset Inset;
    TFeedKind Feed;
};

// nullptr for an extension no control shows. A ".kda" screen is the web screen viewer in a
// browser page and the SCADA product's screen runtime control otherwise.
const TDocumentKind *DocumentKindOf(const std::string &extension, bool inBrowser);

// Control identifiers the panel routes events by.
inline constexpr int ScreenControlId = 32768;
inline constexpr int EventDeskControlId = 32769;
inline constexpr int EventListControlId = 32770;
inline constexpr int BaViewerControlId = 201;
inline constexpr int OtherControlId = 32771;
inline constexpr int GridControlId = 32772;
inline constexpr int ReportControlId = 32773;
inline constexpr int ChartControlId = 123;
