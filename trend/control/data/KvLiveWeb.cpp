// The web road of the live binding, for a chart inside a browser page: the names go to the web
// server's live link, whose thread delivers the changes into the same value tables as the core
// API road; the chart's thread does the drawing side.
#include "trend/control/data/KvLiveBinding.h"

#include "platform/system/CodePage.h"
#include "platform/system/DebugLog.h"
#include "platform/ui/Align.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Timer.h"
#include "shared/remote/weblink/WebLink.h"
#include "trend/control/chart/KvChart.h"
#include "trend/control/data/KvChartData.h"

#include <QMetaObject>

#include <cstring>
#include <vector>

namespace {
// The panel that shows why the link could not be made.
constexpr const char *WebErrorPanelName = "FWebError";
} // namespace

TWebLink *TKvLiveBinding::KvTag2Web() {
    TKvChart &c = FChart;
    const std::string &server = c.FHTTPServ.empty() ? c.FSrc : c.FHTTPServ;
    // The old link's deliveries must not meet the name table being rebuilt.
    ReleaseWebLink();
    ResetPenValues();
    BuildTagList();
    ++fSome;
    if (FNames.empty())
        return nullptr;
    std::vector<char> nameSlots(static_cast<size_t>(KvMaxLiveNames) * 256, 0);
    for (size_t i = 0; i < FNames.size(); ++i) {
        std::string a = AnsiCutBytes(Utf8ToAnsi(FNames[i]), 255);
        std::memcpy(&nameSlots[i * 256], a.data(), a.size());
    }
    auto context = std::make_unique<TWebContext>(TWebContext{this, fSome.load()});
    DebugTrace("KvTag2Web: WebConnectTags " + server);
    FWebError.clear();
    FWebLink =
        WebConnectTags(FData.FSite, server, Utf8Prefix(c.FSrc, 255), false, FWebError, &TKvLiveBinding::OnWebValues,
                       context.get(), -1, 0, 256, nameSlots.data(), static_cast<int>(FNames.size()));
    DebugTrace(std::string("KvTag2Web: ") + (FWebLink ? "linked" : "no link " + FWebError));
    FWebContext = std::move(context);
    if (!FWebLink)
        ShowWebError();
    else if (QWidget *panel = c.findChild<QWidget *>(WebErrorPanelName, Qt::FindDirectChildrenOnly)) {
        delete panel;
        if (c.FPanelC)
            c.FPanelC->show();
        c.SetPanel1();
    }
    return FWebLink.get();
}

void TKvLiveBinding::ShowWebError() {
    TKvChart &c = FChart;
    if (c.FPanelB)
        c.FPanelB->hide();
    if (c.FPanelC)
        c.FPanelC->hide();
    auto *panel = c.findChild<TPanel *>(WebErrorPanelName, Qt::FindDirectChildrenOnly);
    if (!panel)
        panel = new TPanel(&c, WebErrorPanelName);
    panel->SetCaption(FWebError);
    panel->setGeometry(0, 0, c.width(), c.height());
    SetAlign(panel, alClient);
    panel->show();
    ArrangeAligned(&c);
}

void TKvLiveBinding::ReleaseWebLink() {
    // The link's thread may wait for FMutex: it is stopped without holding it, and only then
    // is what it calls back with released.
    std::unique_ptr<TWebLink> link = std::move(FWebLink);
    ::WebDisconnect(link);
    FWebContext.reset();
}

void TKvLiveBinding::WebDisconnect() {
    ReleaseWebLink();
    if (FChart.FbInWeb)
        FChart.FbConnectKv = false;
}

void TKvLiveBinding::PostWebDisconnect() {
    std::weak_ptr<int> alive = FAlive;
    QMetaObject::invokeMethod(
        &FChart,
        [this, alive] {
            if (!alive.expired())
                WebDisconnect();
        },
        Qt::QueuedConnection);
}

void TKvLiveBinding::OnWebValues(void *context, std::int32_t, std::int32_t count, const void *items) {
    auto *web = static_cast<TWebContext *>(context);
    if (!web || !web->Self)
        return;
    TKvLiveBinding *self = web->Self;
    TKvChart &chart = self->FChart;
    {
        std::lock_guard<std::recursive_mutex> lock(chart.FMutex);
        if (web->Generation != self->fSome.load())
            return;
        if (count < 0) {
            self->fRtData.fill(KvLiveNoValue);
            self->fbRtStr.fill(false);
        }
        if (count <= 0 || !items)
            return;
        self->Deliver(count, static_cast<const unsigned char *>(items));
        self->UpdatePenValues();
        self->UpdateControlLines();
    }
    self->QueueFirstTick(web->Generation);
}
