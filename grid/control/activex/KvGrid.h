// TKvGrid: the grid as an ActiveX-style control (class KvGrid, interface IKvGrid, events
// IKvGridEvents with OnDoEvent). Its widget is the ActiveX form with one form panel that holds
// the grid form; SRC loads the settings document from the posted load (message 1625), an
// empty SRC removes the grid form.
#pragma once

#include "grid/control/FormGrid.h"
#include "platform/com/FormControl.h"
#include "platform/ui/ActiveFormWindow.h"
#include "platform/ui/FormPanel.h"

#include <QPointer>

#include <string>

inline constexpr const char *KvGridClassId = "{5E22791A-F667-49B2-A624-F67823A17DDA}";
inline constexpr const char *KvGridProgId = "KvSheetGrid.KvGrid";

class TKvGrid : public TFormControl {
public:
    TKvGrid();
    ~TKvGrid() override;

    const TMemberTable &Members() const override;
    const TEventTable *EventInterface() const override;
    QSize DefaultSize() const override { return QSize(640, 400); }

    kvgrid::TFormGrid *Grid() const { return fGrid; }
    // Runs the posted load now.
    void WMLoadSrc();
    const std::string &LoadError() const { return fLoadError; }
    void DoEvent(const std::string &p1, const std::string &p2);

protected:
    QWidget *CreateControlWidget() override;
    void CaptionChanged() override;
    void ColorChanged() override;

private:
    TActiveFormWindow &Form();
    std::string GetSRC() override { return fPath; }
    void SetSRC(const std::string &value) override;
    std::string GetHttpServer() const { return fHttpServer; }
    void SetHttpServer(const std::string &value) { fHttpServer = value; }
    void SetClientSite(TAutoPtr<TAutoObject> site);

    std::string fPath, fHttpServer, fLoadError;
    QPointer<kvgrid::TFormGrid> fGrid;
    TFormPanel *FormPanel1 = nullptr;
};
