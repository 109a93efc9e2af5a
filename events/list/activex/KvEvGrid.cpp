// The event list control's members: the form's properties, the SRC load that replaces the
// grid or shows the placeholder, and the grid operations a host calls; errors raised inside
// reach the host as failing results with their message.
#include "events/list/activex/KvEvGrid.h"

#include "events/list/activex/KvEvGridForm.h"
#include "events/list/view/EvGrid.h"
#include "platform/system/DocumentError.h"
#include "platform/system/ProblemReport.h"
#include "platform/ui/Align.h"
#include "platform/ui/ExtCtrls.h"
#include "shared/services/net/InternetRequest.h"
#include "shared/services/xml/Encoding.h"

#include <filesystem>
#include <stdexcept>

namespace {

const char *const EventListDocumentKind = "an event list settings document";

TFontDesc GridFont() {
    TFontDesc font;
    font.Name = "ＭＳ Ｐゴシック";
    // Currency counts ten-thousandths, so 90000 is 9 points, and 9 * 96 / 72 gives the 12 pixels.
    font.Size = TCurrency{90000}; // 12 pixels at 96 dots per inch
    font.Charset = 128;           // SHIFTJIS_CHARSET
    return font;
}

} // namespace

// TKvEvGridForm starts with the same caption and colour, so control and form agree before
// CaptionChanged or ColorChanged has run.
TKvEvGrid::TKvEvGrid() : TFormControl("t", clBtnFace, GridFont()) {}

// The grid ends its subscriptions as it goes; nothing it reports then may reach this object.
TKvEvGrid::~TKvEvGrid() {
    // Both members are QPointers, which turn null when the form, as Qt parent, has already deleted
    // the widget. That rules out a second delete here.
    if (fGrid) {
        fGrid->fOnNewAlarm = nullptr;
        fGrid->fDoEvent = nullptr;
        delete fGrid.data();
    }
    delete fPanel.data();
}

const TMemberTable &TKvEvGrid::Members() const {
    using T = TKvEvGrid;
    // The numbers are the dispatch ids under which hosts reach the members, so they must stay as
    // they are; GetIDOfName("SetTitleHeight"), for one, answers 231. The table holds member
    // pointers and no object, so one static copy serves every control.
    static const TMemberTable table = FormMembers("IKvEvGrid", TFormInterface::Form)
                                          .Method("GetRowCount", 218, &T::GetRowCount)
                                          .Method("SetRowPos", 219, &T::SetRowPos, {"RowPos"})
                                          .Method("GetRowPos", 220, &T::GetRowPos)
                                          .Method("GetColData", 221, &T::GetColData, {"ColPos"})
                                          .Method("Ack", 222, &T::Ack, {"bAllRow"})
                                          .Method("GetActiveRowCount", 223, &T::GetActiveRowCount, {"Value"})
                                          .Property("httpserver", 224, &T::GetHttpServer, &T::SetHttpServer)
                                          .Method("SetOleClientSite", 225, &T::SetOleClientSite, {"Site"})
                                          .Method("ReQuery", 226, &T::ReQuery)
                                          .Method("SetRowHeight", 227, &T::SetRowHeight, {"Height"})
                                          .Method("SetHeaderHeight", 228, &T::SetHeaderHeight, {"Height"})
                                          .Method("SetColWidth", 229, &T::SetColWidth, {"ColID", "Width"})
                                          .Method("SetSQL", 230, &T::SetSQL, {"SQL"})
                                          .Method("SetTitleHeight", 231, &T::SetTitleHeight, {"Height"});
    return table;
}

const TEventTable *TKvEvGrid::EventInterface() const {
    // Names and argument order must match the Fire calls in this file: OnDoEvent passes the event
    // name first, then the user text.
    static const TEventTable events =
        FormEvents("IKvEvGridEvents", TFormInterface::Form)
            .Event("OnNewAlarm", 209)
            .Event("OnRowChange", 210)
            .Event("OnDoEvent", 211, {TParam::In("EventName", TVarType::Text), TParam::In("UserDef", TVarType::Text)});
    return &events;
}

QWidget *TKvEvGrid::CreateControlWidget() {
    auto *form = new TKvEvGridForm();
    form->OnActivate = [this] { FireFormEvent("OnActivate"); };
    form->OnDeactivate = [this] { FireFormEvent("OnDeactivate"); };
    form->OnClick = [this] { FireFormEvent("OnClick"); };
    form->OnDblClick = [this] { FireFormEvent("OnDblClick"); };
    form->OnPaint = [this] { FireFormEvent("OnPaint"); };
    form->OnKeyPress = [this](std::int16_t &key) {
        if (!HasEventSinks())
            return;
        // The sink receives the argument itself, so a value it writes into args[0] comes back to
        // the form through key. Without sinks key keeps its value.
        std::vector<TVariant> args{TVariant(key)};
        FireEvent("OnKeyPress", args);
        key = args[0].AsInt16();
    };
    // The placeholder exists from the start, so a control that never gets an SRC still shows
    // something. The form owns the panel as its Qt parent; fPanel only observes it.
    fPanel = new TPanel(form, "EvGridPanel", "EvGrid");
    SetAlign(fPanel, alClient);
    return form;
}

TEvGrid *TKvEvGrid::Grid() const {
    return fGrid;
}
TPanel *TKvEvGrid::Placeholder() const {
    return fPanel;
}

TKvEvGridForm &TKvEvGrid::Form() {
    // The cast holds because CreateControlWidget makes nothing but a TKvEvGridForm.
    return *static_cast<TKvEvGridForm *>(Widget());
}

void TKvEvGrid::FireFormEvent(const char *name) {
    if (HasEventSinks())
        Fire(name);
}

// --- loading

std::unique_ptr<TEvGrid> TKvEvGrid::NewGrid(const std::shared_ptr<TClientSite> &site) {
    // The grid has two owners for a while, the unique pointer and the form as Qt parent. Deleting
    // a child takes it off its parent's list, so dropping the pointer after a failed load leaves
    // the form intact.
    auto grid = std::make_unique<TEvGrid>(&Form(), "EvGrid");
    // Hidden until ShowGrid, so whatever is shown stays undisturbed while the new document loads.
    grid->hide();
    SetAlign(grid.get(), alClient);
    grid->fOnNewAlarm = [this](TEvGrid *) { FireFormEvent("OnNewAlarm"); };
    if (site) {
        // The lambda keeps its own shared pointer, so the site lives at least as long as the grid
        // may ask for its location.
        grid->fClientSite = [site] { return site->Location(); };
        // Browser mode and server have to be set before LoadFromStream, which already fetches the
        // first rows.
        grid->fbInWeb = true;
        grid->fHttpServer = fHttpServer;
    }
    return grid;
}

void TKvEvGrid::ShowGrid(std::unique_ptr<TEvGrid> grid) {
    grid->fDoEvent = [this](TEvGrid *, const std::string &eventName, const std::string &userDef) {
        if (HasEventSinks())
            Fire("OnDoEvent", eventName, userDef);
    };
    grid->show();
    if (fGrid) {
        // The old grid is detached before its deletion, since it may still report while it ends
        // its subscriptions and the host would take that for news of the new list.
        fGrid->fOnNewAlarm = nullptr;
        fGrid->fDoEvent = nullptr;
        delete fGrid.data();
    }
    delete fPanel.data();
    // Set only after the old grid is gone, because the delete above goes through fGrid. From here
    // the form owns the new grid.
    fGrid = grid.release();
    // Arranged last, when the replaced widgets no longer claim a share of the client area.
    ArrangeAligned(&Form());
}

void TKvEvGrid::ShowPlaceholder() {
    // A fresh panel is made even when one is already showing; the old one is deleted below before
    // fPanel takes the new.
    auto *panel = new TPanel(&Form(), "EvGridPanel", "EvGrid");
    SetAlign(panel, alClient);
    panel->show();
    if (fGrid) {
        fGrid->fOnNewAlarm = nullptr;
        fGrid->fDoEvent = nullptr;
        delete fGrid.data();
    }
    delete fPanel.data();
    fPanel = panel;
    ArrangeAligned(&Form());
}

// A document that does not parse raises from LoadFromStream: the new grid goes with the
// unique pointer and what was shown stays.
void TKvEvGrid::LoadSrc(const std::string &value) {
    // Kept for the one case that rolls back, a document that does not parse. After a failed fetch
    // SRC goes on answering the new name, although the placeholder shows.
    const std::string previous = fFilename;
    fFilename = value;
    if (value.empty()) {
        ShowPlaceholder();
        return;
    }
    std::shared_ptr<TClientSite> site = Site();
    const bool inWeb = site && site->IsWebBrowser();
    std::string stream, reason;
    try {
        if (inWeb) {
            bool inBrowser = false;
            TSiteLocation location = [site] { return site->Location(); };
            stream = LoadUrlToStream(inBrowser, location, value);
            if (stream.empty())
                reason = "no document came back";
        } else if (std::filesystem::is_regular_file(value)) {
            stream = ReadFileBytes(value);
            if (stream.empty())
                reason = "the document is empty";
        } else if (std::filesystem::is_directory(value)) {
            // A path that is neither file nor folder, such as a missing one, leaves the reason
            // empty.
            reason = "it is a folder";
        }
    } catch (const std::exception &error) {
        // A throwing fetch or read leaves stream empty, so it takes the same way to the
        // placeholder as an empty document.
        reason = error.what();
    }
    // A document that cannot be fetched shows the placeholder, as without one; the reason goes to
    // the problem route, since the put itself does not fail.
    if (stream.empty()) {
        ReportProblem(DocumentOpenError(value, EventListDocumentKind, reason));
        ShowPlaceholder();
        return;
    }
    // One that does not parse fails the put with one message naming it; what was shown stays.
    std::unique_ptr<TEvGrid> grid = NewGrid(inWeb ? site : nullptr);
    grid->fFilename = value;
    try {
        grid->LoadFromStream(stream);
    } catch (const std::exception &error) {
        // The former grid is still on show, so SRC has to name its document again.
        fFilename = previous;
        throw std::runtime_error(DocumentOpenError(value, EventListDocumentKind, error.what()));
    }
    ShowGrid(std::move(grid));
}

// For members that are meaningless without a list: ReQuery and SetSQL fail with a message such as
// "ReQuery: no event list is loaded", whereas the other setters quietly do nothing.
TEvGrid &TKvEvGrid::NeedGrid(const char *member) {
    if (!fGrid)
        throw std::runtime_error(std::string(member) + ": no event list is loaded");
    return *fGrid;
}

// --- where the form's members show

void TKvEvGrid::CaptionChanged() {
    Form().fCaption = Caption();
    Form().setWindowTitle(QString::fromStdString(Caption()));
}
void TKvEvGrid::ColorChanged() {
    Form().fColor = static_cast<TColor>(Color());
    Form().update();
}

// --- the event list

std::int32_t TKvEvGrid::GetRowCount() {
    // The grid's count includes the header row: three records make four rows and answer 3. An
    // empty list keeps one blank row and so answers 1, not 0; -1 means no grid.
    return fGrid ? fGrid->RowCount() - 1 : -1;
}
void TKvEvGrid::SetRowPos(std::int32_t rowPos) {
    if (!fGrid)
        return;
    // Row 0 is the header, so with three records 1 to 3 are accepted while 0 and 4 throw.
    if (rowPos < fGrid->FixedRows() || rowPos >= fGrid->RowCount())
        throw std::out_of_range("SetRowPos: row " + std::to_string(rowPos) + " is outside the list");
    fGrid->SetRow(rowPos);
}
std::int32_t TKvEvGrid::GetRowPos() {
    return fGrid ? fGrid->CurrentRow() : -1;
}

// A full load against the new server.
void TKvEvGrid::SetHttpServer(const std::string &value) {
    // Stored even without a grid, so that NewGrid can pass it to the next one loaded in a browser
    // page.
    fHttpServer = value;
    if (!fGrid)
        return;
    fGrid->fHttpServer = value;
    fGrid->LoadData(false);
}

// The host hands its site over as an object: an address in an integer is not a safe handle.
void TKvEvGrid::SetOleClientSite(TAutoPtr<TAutoObject> site) {
    if (site)
        HandOverClientSite(site, "SetOleClientSite");
}

void TKvEvGrid::ReQuery() {
    NeedGrid("ReQuery").Requery();
}
void TKvEvGrid::SetRowHeight(std::int32_t height) {
    if (!fGrid)
        return;
    // The default height applies to all rows, the header included, so the header's own is saved
    // and put back: with a header of 55, SetRowHeight(30) changes only the rows below it.
    const int header = fGrid->RowHeights(0);
    fGrid->SetDefaultRowHeight(height);
    fGrid->SetRowHeights(0, header);
}
void TKvEvGrid::SetHeaderHeight(std::int32_t height) {
    if (fGrid)
        fGrid->SetRowHeights(0, height);
}
void TKvEvGrid::SetColWidth(std::int32_t colId, std::int32_t width) {
    // Unlike SetRowPos, an index outside the columns is ignored without an error, so column 99 of
    // a small list changes nothing.
    if (fGrid && colId >= 0 && colId < fGrid->ColCount() && width >= 0)
        fGrid->SetColWidths(colId, width);
}
void TKvEvGrid::SetSQL(const std::string &sql) {
    TEvGrid &grid = NeedGrid("SetSQL");
    // Changes only the loaded grid's copy of the settings; the next SRC load brings the document's
    // own query back. The new rows may arrive after this call returns, as the grid throttles its
    // refreshes.
    grid.fData.fSQL = sql;
    grid.Requery();
}
void TKvEvGrid::SetTitleHeight(std::int32_t height) {
    if (fGrid)
        fGrid->SetTitleHeight(height);
}
