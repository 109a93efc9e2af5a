// The host panel: document source, date-window texts, queries and rule-script files.
#include "spc/controlchart/panel/CChart.h"

#include "platform/system/CodePage.h"
#include "platform/system/MessageBox.h"
#include "platform/ui/FormPanel.h"
#include "shared/services/net/InternetRequest.h"
#include "shared/services/net/UrlUtil.h"
#include "shared/services/xml/Encoding.h"

#include <QVBoxLayout>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <unistd.h>

namespace {

constexpr size_t KSrcBuffer = 256; // wide characters handed to the download

// Reports bad input to the user instead of throwing, so callers have to return by themselves.
void Error(const std::string &text) {
    KvMessageBox(text, "エラーメッセージ", MB_OK | MB_ICONERROR);
}

// The platform's date-time reading: "yyyy/mm/dd hh:nn:ss" and its short forms.
TDateTime ToDateTime(const std::string &text) {
    return TextToDateTime(text);
}

// The first KSrcBuffer characters of the address, never split inside a character.
std::string Bounded(const std::string &v) {
    std::u16string wide = Utf8ToUtf16(v);
    if (wide.size() > KSrcBuffer)
        wide.resize(KSrcBuffer);
    return Utf16ToUtf8(wide);
}

} // namespace

// The form is docked and knows its panel before Init runs.
TCChart::TCChart(QWidget *owner) : TPanel(owner, "CChart") {
    SetBevelOuter(bvNone);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    FFormPanel = new TFormPanel(this, "FormPanel");
    FFormPanel->SetBevelOuter(bvNone);
    layout->addWidget(FFormPanel);
    FChartForm = new TControlChart(this);
    FFormPanel->Dock(FChartForm);
    FChartForm->FFormPanel = FFormPanel;
    FChartForm->Init();
}

// The form is deleted here by hand. FFormPanel is a child widget and goes later, when Qt destroys
// the children of this panel.
TCChart::~TCChart() {
    FClientSite = nullptr;
    delete FChartForm;
    FChartForm = nullptr;
}

// Outside a browser the source is a file path and is read directly. Inside one the document is
// downloaded, written to a temporary file and read from there, so both ways end in LoadParam. An
// empty source is stored but leaves the chart as it is.
void TCChart::SetSrc(const std::string &v) {
    FSrc = v;
    std::string address = Bounded(v);
    if (FSrc.empty())
        return;
    TControlChart &c = *FChartForm;
    c.FClientSite = FClientSite;
    c.FbInWeb = SiteIsWebBrowser(FClientSite);
    c.FHtmlURL.clear();
    c.FDataHttpServer = FHTTPServ0;
    if (!c.FbInWeb) {
        LoadParam(FSrc);
        return;
    }
    bool inBrowser = c.FbInWeb;
    std::string stream = LoadUrlToStream(inBrowser, FClientSite, address);
    std::string dir = std::filesystem::temp_directory_path().string();
    std::string tmpl = dir + "/XMLXXXXXX";
    // mkstemp replaces the X characters inside tmpl itself, so from here on tmpl is the real file
    // name.
    int fd = mkstemp(tmpl.data());
    if (fd < 0)
        throw std::runtime_error("Cannot create a temporary file in " + dir);
    // A short write counts as a failure too. The result is kept until the descriptor is closed, so
    // the exception below does not leak it.
    bool written = ::write(fd, stream.data(), stream.size()) == static_cast<ssize_t>(stream.size());
    ::close(fd);
    if (!written)
        throw std::runtime_error("Cannot write the temporary file " + tmpl);
    // The second argument gives the form the address resolved against the page, next to the
    // temporary path it reads from. The file is removed right after, so nothing may read it later.
    LoadParam(tmpl, ResolveAgainstPage(address, FClientSite));
    std::remove(tmpl.c_str());
}

void TCChart::LoadParam(const std::string &path, const std::string &shown) {
    FSrc = path;
    FChartForm->Fsrc = path;
    FChartForm->ReadParam(path, shown);
    FChartForm->XRangeChange();
}

void TCChart::SaveParam(const std::string &path) {
    FChartForm->WriteParam(path);
}

void TCChart::NewFile() {
    FChartForm->Init();
}

// Moves the right end of the time window; SetLDate does the same for the left end. Empty text is
// ignored, and text that cannot be read brings up a message instead of an exception.
void TCChart::SetRDate(const std::string &Value) {
    if (Value.empty())
        return;
    try {
        FChartForm->DateTimeSet(ToDateTime(Value), true);
    } catch (const std::exception &) {
        Error("日付時刻値(" + Value + ")が不正です");
    }
}

void TCChart::SetLDate(const std::string &Value) {
    if (Value.empty())
        return;
    try {
        FChartForm->DateTimeSet(ToDateTime(Value), false);
    } catch (const std::exception &) {
        Error("日付時刻値(" + Value + ")が不正です");
    }
}

// Takes two forms, split at the first comma. "2026/01/02 10:00:00,R" moves one end of the window
// to that time, L for left and R for right. "2026/01/02 10:00:00,2026/01/02 10:30:00" sets both
// ends, here with a width of 1800 s.
void TCChart::SetValueFromTo(const std::string &Value) {
    if (Value.empty())
        return;
    size_t comma = Value.find(',');
    if (comma == std::string::npos) {
        Error("第２引数がありません");
        return;
    }
    std::string first = Value.substr(0, comma), second = Value.substr(comma + 1);
    // A date contains a slash, so its absence means that the second part must be L or R.
    if (second.find('/') == std::string::npos) {
        if (second != "L" && second != "R") {
            Error("第２引数に誤りがあります");
            return;
        }
        TDateTime dt;
        if (!TryTextToDateTime(first, dt)) {
            Error("時刻指定が不正です");
            return;
        }
        FChartForm->DateTimeSet(dt, second == "R");
        return;
    }
    TDateTime from;
    if (!TryTextToDateTime(first, from)) {
        Error("時刻指定が不正です");
        return;
    }
    try {
        TDateTime to = ToDateTime(second);
        // The difference is in days. Adding 0.5 before cutting off rounds to the nearest second,
        // so 1799.9999 becomes 1800 and not 1799.
        auto seconds = static_cast<long long>(std::trunc((to - from) * 24 * 60 * 60 + 0.5));
        // The width is set first and the left end placed after it, which together give the window
        // from the first time to the second.
        FChartForm->TimeScaleChange("1," + std::to_string(seconds));
        FChartForm->DateTimeSet(from, false);
    } catch (const std::exception &) {
        Error("第２引数に誤りがあります");
    }
}

void TCChart::SetSQL(const std::string &Value) {
    if (Value.empty())
        return;
    FChartForm->SQLSet(Value + " ---");
}

// The ids are 0 for X, 1 for R and 2 for s. Any other id gives an empty string here and is ignored
// by SetSQLXRS.
std::string TCChart::GetSQLXRS(int32_t id) const {
    const TDBStatiParams &s = FChartForm->FDBStati;
    switch (id) {
    case 0:
        return s.DBParamX.SQL;
    case 1:
        return s.DBParamR.SQL;
    case 2:
        return s.DBParamS.SQL;
    default:
        return {};
    }
}

void TCChart::SetSQLXRS(int32_t id, const std::string &SQL) {
    TDBStatiParams &s = FChartForm->FDBStati;
    if (id == 0)
        s.DBParamX.SQL = SQL;
    else if (id == 1)
        s.DBParamR.SQL = SQL;
    else if (id == 2)
        s.DBParamS.SQL = SQL;
}

// Outside lot mode the value is dropped, not remembered, so the chart must be in lot mode before
// the call.
void TCChart::SetLotCnt(int32_t Value) {
    if (!FChartForm->FLotType)
        return;
    FChartForm->FLotCnt = Value;
    FChartForm->ReSize();
}

// Writes the script as UTF-16 with the low byte first and no byte-order mark, the layout
// LoadTCLRule reads back: "A" becomes the bytes 41 00.
void TCChart::SaveTCLRule(const std::string &path) {
    std::u16string wide = Utf8ToUtf16(FChartForm->FTCLRule);
    std::string bytes;
    for (char16_t ch : wide) {
        bytes += static_cast<char>(ch & 0xFF);
        bytes += static_cast<char>(ch >> 8);
    }
    try {
        WriteFileBytes(path, bytes);
    } catch (const std::system_error &e) {
        throw std::runtime_error("Cannot create file \"" + path + "\": " + e.code().message());
    }
}

// In a browser no file is opened and the current script is cleared. Elsewhere a file that cannot
// be opened throws and leaves the script unchanged.
void TCChart::LoadTCLRule(const std::string &path) {
    if (FChartForm->FbInWeb) {
        FChartForm->FTCLRule.clear();
        return;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("Cannot open file \"" + path + "\"");
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::u16string wide;
    // Bytes are taken in pairs, and an odd last byte is dropped. The casts to unsigned char keep
    // bytes from 80 up from being sign-extended: 42 30 gives 0x3042.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        wide += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                      (static_cast<unsigned char>(bytes[i + 1]) << 8));
    FChartForm->FTCLRule = Utf16ToUtf8(wide);
}

// Rule numbers outside 1..100 change nothing and answer false.
void TCChart::SetRuleEnable(int32_t RuleNo, bool Enable) {
    if (RuleNo < 1 || RuleNo > KRuleCount)
        return;
    // The flag is kept as text, and GetRuleEnable takes everything except "1" as off. The check
    // and the rule run follow, so the chart reflects the change at once.
    FChartForm->FRule[RuleNo].Ena = Enable ? "1" : "0";
    FChartForm->RuleEnableCheck();
    FChartForm->TCLXRule();
}

bool TCChart::GetRuleEnable(int32_t RuleNo) const {
    // The range test comes first, so FRule is not indexed with a number outside it.
    return RuleNo >= 1 && RuleNo <= KRuleCount && FChartForm->FRule[RuleNo].Ena == "1";
}

bool TCChart::DecodeXML(int32_t, const std::string &) {
    return false;
}
