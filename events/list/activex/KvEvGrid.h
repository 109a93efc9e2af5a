// TKvEvGrid: the event list as an ActiveX-style control (class KvEvGrid, interface IKvEvGrid,
// events IKvEvGridEvents). Its form holds one event grid made from the settings document its
// SRC names, fetched from the page's server or read from a file, or the "EvGrid" placeholder
// while there is none; the grid's new-alarm and screen-jump events go to the host's sinks.
#pragma once

#include "events/list/activex/KvEvGridTypes.h"
#include "platform/com/FormControl.h"

#include <QPointer>

#include <cstdint>
#include <memory>
#include <string>

class TEvGrid;
class TKvEvGridForm;
class TPanel;

class TKvEvGrid : public TFormControl {
public:
    TKvEvGrid();
    ~TKvEvGrid() override;

    const TMemberTable &Members() const override;
    const TEventTable *EventInterface() const override;
    QSize DefaultSize() const override { return QSize(640, 320); }

    TEvGrid *Grid() const;
    TPanel *Placeholder() const;

    // Published property of the form: the SRC value.
    std::string fFilename;

protected:
    QWidget *CreateControlWidget() override;
    void CaptionChanged() override;
    void ColorChanged() override;

private:
    TKvEvGridForm &Form();
    void LoadSrc(const std::string &value);
    // A new hidden grid over the whole form, in browser mode when a site is given.
    std::unique_ptr<TEvGrid> NewGrid(const std::shared_ptr<TClientSite> &site);
    void ShowGrid(std::unique_ptr<TEvGrid> grid);
    void ShowPlaceholder();
    TEvGrid &NeedGrid(const char *member);

    // --- the event list
    std::string GetSRC() override { return fFilename; }
    void SetSRC(const std::string &value) override { LoadSrc(value); }
    std::int32_t GetRowCount();
    void SetRowPos(std::int32_t rowPos);
    std::int32_t GetRowPos();
    std::string GetColData(std::int32_t) { return {}; }
    void Ack(std::int32_t) {}
    void GetActiveRowCount(std::int32_t &) {}
    std::string GetHttpServer() { return fHttpServer; }
    void SetHttpServer(const std::string &value);
    void SetOleClientSite(TAutoPtr<TAutoObject> site);
    void ReQuery();
    void SetRowHeight(std::int32_t height);
    void SetHeaderHeight(std::int32_t height);
    void SetColWidth(std::int32_t colId, std::int32_t width);
    void SetSQL(const std::string &sql);
    void SetTitleHeight(std::int32_t height);

    void FireFormEvent(const char *name);

    QPointer<TEvGrid> fGrid;
    QPointer<TPanel> fPanel;
    std::string fHttpServer;
};
