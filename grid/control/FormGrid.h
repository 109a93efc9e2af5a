// TFormGrid: the grid form the control shows: group tabs over a report-style list whose
// columns, rows, colours and cells come from the settings document (TGridSheet), with live tag
// values through the core API or, in a web page, through the web server's live session;
// colour rules that blink, header and menu sorting, column filters, button cells that raise the
// control's event, and CSV export.
#pragma once

#include "grid/control/GridSheet.h"
#include "platform/com/ClientSite.h"
#include "shared/remote/weblink/WebLink.h"

#include <QTabBar>
#include <QTimer>
#include <QTreeWidget>
#include "platform/ui/Form.h"

#include <functional>
#include <memory>
#include <string>

class QMenu;

namespace kvgrid {

class TFormGrid : public TForm {
    Q_OBJECT
public:
    explicit TFormGrid(QWidget *owner = nullptr);
    ~TFormGrid() override;

    // Reads the document and rebuilds the grid; EGridDocumentError leaves the grid as it was.
    void Load(const std::string &bytes);

    std::function<void(const std::string &, const std::string &)> fDoEvent;
    bool fbInWeb = false;
    std::string fWebFile, fHttpServer;
    std::shared_ptr<TClientSite> fClientSite;

    TGridSheet &Sheet() { return FSheet; }
    QTreeWidget *EasyListview1 = nullptr;
    QTabBar *TabControl1 = nullptr;
    QTimer *Timer1 = nullptr;
    QMenu *PopupMenuFilter = nullptr, *PopupMenuCSV = nullptr;

    int SelectedTab() const;
    void SelectTab(int tab);
    // Row numbers in the list's current order.
    std::vector<int> RowOrder() const;
    // Sorts by a column (1 ascending, 2 descending) as the column menu does.
    void SortColumn(int column, int direction);
    void ApplyRowVisibility();
    // Writes the CSV file; false when it cannot be written.
    // Replaces the file whole or leaves it as it was; false with the cause in error.
    bool WriteCsv(const std::string &path, std::string &error) const;
    // A click released over a cell: its event, when it has one.
    void CellClicked(int row, int column);
    // The column menu's commands for a column.
    void ClearFilter(int column);
    // The condition filter dialog for a column.
    void N_FilterClick(int column);
    // The value-list filter dialog for a column, over the values of the rows it could show.
    void N_SearchClick(int column);
    void SetConditionFilter(int column, const std::string &pattern1, TOpeType ope1, TOpeType ope2,
                            const std::string &pattern2, bool andJoin);
    void SetValueFilter(int column, const std::vector<std::string> &values, TNullType nullType);
    // Applies a block of changed values as the form's thread receives it.
    void WebValuesArrived(const std::string &block, int count);
    void CoreValuesArrived(const std::string &block, int count);
    // Where the sheet's live values come from.
    bool CoreSubscribed() const { return fSyncID >= 0; }
    bool WebRunning() const { return fWebHandle != nullptr; }
    // Why the last binding gets no live values (a runtime or web server that does not answer),
    // or empty.
    const std::string &LiveProblem() const { return fLiveProblem; }

private:
    void BuildList();
    void RefreshTexts();
    void BindTags();
    void Timer1Timer();
    void TabControl1Change();
    void ShowColumnMenu(int column);
    void CSV1Click();
    void StopLive();
    static void AsyncValuesCallback(void *context, std::int32_t, std::int32_t count, const void *block);
    static void WebValueCallback(void *context, std::int32_t, std::int32_t count, const void *block);
    static std::int32_t ReadValuesCallback(void *context, std::int32_t, std::int32_t, std::int32_t count, void *records);

    TGridSheet FSheet;
    std::int32_t fSyncID = -1;
    bool fbConnect = false;
    std::unique_ptr<TWebLink> fWebHandle;
    std::string fLiveProblem;
    bool fbWebFirst = true;
    std::vector<char> fRecords;
    friend class TGridDelegate;
};

} // namespace kvgrid
