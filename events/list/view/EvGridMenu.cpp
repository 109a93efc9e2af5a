// The grid's context menu and the commands behind it: acknowledge all, print preview and
// printer setup, CSV export, the record view of the current row and the camera recording
// around its event.
#include "events/list/view/EvGrid.h"

#include "events/list/grid/GridSource.h"
#include "events/list/view/DialogEdit.h"
#include "events/list/view/FormPre.h"
#include "events/list/view/SqlLiteral.h"
#include "platform/system/MessageBox.h"
#include "shared/services/video/FormVideoBox.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QPointer>

#include <algorithm>
#include <cstdio>

namespace {

// The one record view of the process, owned by the grid that made it, and the flag it keeps
// while the user edits.
QPointer<TDialogEdit> gRecordView;
bool gbInEdit = false;

// The search goes over every top-level widget, not just gRecordView, so a visible record view
// stops ShowEditor whichever grid opened it. A hidden one does not count.
bool RecordViewShown() {
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && qobject_cast<TDialogEdit *>(widget))
            return true;
    return false;
}

// "1" for a part that is not a whole number.
int SecondsPart(const std::string &text) {
    // strtol leaves end at the first character it cannot use, so "12" gives 12, while "12s" and
    // "abc" stop before the terminator and give 1. Empty text needs its own test, because there
    // end already points at the terminator.
    char *end = nullptr;
    long value = std::strtol(text.c_str(), &end, 10);
    return text.empty() || *end != '\0' ? 1 : static_cast<int>(value);
}

// The result starts with one empty part and gains one per caret, so it is never empty, and a
// leading caret puts the first real text at index 1: "^a^b" gives "", "a", "b".
std::vector<std::string> SplitCarets(const std::string &text) {
    std::vector<std::string> parts(1);
    for (char c : text) {
        if (c == '^')
            parts.emplace_back();
        else
            parts.back() += c;
    }
    return parts;
}

// Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 is written as 0.3, and 5 as 5
// without a decimal point.
std::string NumberText(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.15g", value);
    return text;
}

// Drops the two-character mark of a backslash and an n, not a real line feed. Each pass searches
// from the start again and shortens the text by two, so the loop ends.
std::string CaptionText(std::string caption) {
    for (size_t at; (at = caption.find("\\n")) != std::string::npos;)
        caption.erase(at, 2);
    return caption;
}

} // namespace

// Positions matter here: MenuPopupHandler reaches acknowledge all as Items[0] and the video as
// Items[5], and the tags given to DoSubClick match those positions. A new entry in between shifts
// both.
void TEvGrid::BuildSubMenu() {
    fSubMenu.Clear();
    fSubMenu.Add("全確認(&A)");
    fAckAllMenu.Clear();
    fAckAllMenu.Add("実行(&E)", [this] { DoSubClick(0); });
    // The first entry acknowledges nothing by itself. It opens a second menu at the remembered
    // point, and the entry there runs tag 0, so the operator confirms with a second click.
    fSubMenu.Items[0].OnClick = [this] { fAckAllMenu.Popup(this, fMenuAt.x(), fMenuAt.y()); };
    const char *const captions[] = {"印刷プレビュー(&P)", "プリンタ設定(&S)", "CSV保存(&C)", "単表表示(&R)", "&Video"};
    for (int tag = 1; tag <= 5; ++tag)
        fSubMenu.Add(captions[tag - 1], [this, tag] { DoSubClick(tag); });
}

void TEvGrid::contextMenuEvent(QContextMenuEvent *event) {
    PopupSubMenu(event->pos().x(), event->pos().y());
}

// The handler runs first because it builds the items on first use and sets their state for the
// current row. fMenuAt must be set before the popup, since the acknowledge entry reads it.
void TEvGrid::PopupSubMenu(int x, int y) {
    MenuPopupHandler();
    fMenuAt = QPoint(x, y);
    fSubMenu.Popup(viewport(), x, y);
}

void TEvGrid::MenuPopupHandler() {
    if (fSubMenu.Items.empty())
        BuildSubMenu();
    const bool rows = !fFilteredList.empty();
    for (TMenuItem &item : fSubMenu.Items) {
        item.Enabled = rows;
        item.Visible = true;
    }
    // The video of the current row: "^title^camera^before^after" in a video column and the
    // event time in a video time column.
    bool video = false, occur = false;
    // The current grid row is turned into an index of the stored rows; a negative result means
    // there is no record to look at, and the video entry then stays hidden.
    const int stored = StoredRow(CurrentRow());
    if (stored >= 0 && fMapList) {
        for (TColDef1 *d : *fMapList) {
            const TData1 &cell = Row(stored)[d->fDBPos + 1];
            if (d->fbVideo && d->fDataType == dtString) {
                // For example "^Gate^cam1^10^20" splits into five parts: an empty one, title Gate,
                // camera cam1, 10 seconds before and 20 after. With fewer parts or no camera name
                // the cell offers no video.
                std::vector<std::string> parts = SplitCarets(StringAt(cell.strIndex));
                if (parts.size() >= 5 && !parts[2].empty()) {
                    fVideoTitle = parts[1];
                    fCameraName = parts[2];
                    fiPrevSec = SecondsPart(parts[3]);
                    fiAfterSec = SecondsPart(parts[4]);
                    video = true;
                }
            }
            // A number at or above EmptyNumber stands for an empty cell, so it cannot serve as the
            // event time.
            if (d->fbVideoDt && (d->fDataType == dtFloat || d->fDataType == dtDate) && cell.dbl < EmptyNumber) {
                fdtOccur = cell.dbl;
                occur = true;
            }
        }
    }
    // The recording needs both the camera and the event time. If one is missing, the fields may
    // still hold values of an earlier row, so the entry must not be reachable.
    fSubMenu.Items[5].Visible = video && occur;
    fSubMenu.Items[5].Enabled = rows && !fWorker;
    if (rows) {
        bool checkBox = false;
        if (fMapList)
            for (const TColDef1 *d : *fMapList)
                checkBox |= d->fbCheckBox;
        // With rows present, acknowledge all shows only if some mapped column is a check box. With
        // no rows it stays visible but disabled, as set in the loop above.
        fSubMenu.Items[0].Visible = checkBox;
        fSubMenu.Items[0].Enabled = checkBox;
    }
}

void TEvGrid::DoSubClick(int tag) {
    switch (tag) {
    case 0:
        BeginAck();
        AckByOperator(1, -1);
        EndAck();
        break;
    case 1:
        PrintPreview();
        break;
    case 2:
        PrintSetup();
        break;
    case 3:
        SaveCsv();
        break;
    case 4:
        ShowEditor();
        break;
    case 5:
        ShowVideo();
        break;
    default:
        break;
    }
}

TFormPre::TGridShape TEvGrid::PrintShape() const {
    TFormPre::TGridShape shape;
    shape.ColCount = ColCount();
    shape.RowCount = RowCount();
    for (int c = 0; c < ColCount(); ++c)
        shape.ColWidths.push_back(ColWidths(c));
    shape.Font = fFont;
    return shape;
}

void TEvGrid::PrintPreview() {
    if (!CheckOperationRights(okPrintPreview))
        return;
    TFormPre form(this);
    // A list that cannot be laid out on the paper is said, never printed in part.
    try {
        form.DoPreview(
            PrintShape(),
            [this](int col, int row) {
                // The preview takes the text and drops the alignment that GetCellData also
                // returns.
                std::string text;
                int al = 0;
                GetCellData(col, row, text, al, true);
                return text;
            },
            [this](int col, int row, TColor &cf, TColor &cb) { GetCellColor(col, row, cf, cb); });
    } catch (const std::exception &error) {
        KvMessageBox(error.what(), "ERROR", MB_OK | MB_ICONERROR);
    }
}

void TEvGrid::PrintSetup() {
    if (!CheckOperationRights(okPrintSetting))
        return;
    TFormPre form(this);
    form.Setup(true);
}

// Fills the numbered parameters of the configured statement with the cells of one stored row. No
// statement or no row gives an empty text.
std::string TEvGrid::RecordViewStatement(int stored) const {
    if (fData.fSQLed.empty() || stored < 0)
        return {};
    std::vector<const TColDef1 *> byPosition;
    for (const auto &d : fDefList)
        byPosition.push_back(d.get());
    // Parameters count by database position, not by definition order: with positions 4, 0 and 2,
    // ":1" is the definition at 0 and ":3" the one at 4. Equal positions keep their definition
    // order.
    std::stable_sort(byPosition.begin(), byPosition.end(),
                     [](const TColDef1 *a, const TColDef1 *b) { return a->fDBPos < b->fDBPos; });
    // ":k" is the k-th definition's value; a longer number is its own parameter.
    return ReplaceNumberedParams(fData.fSQLed, "", [&](const std::string &name, bool insideLiteral) -> std::string {
        int k = 0;
        for (char c : name) {
            // A name with a non-digit goes back unchanged. The limit on k is tested before each
            // multiplication, so k * 10 + 9 stays within an int however long the number is.
            if (c < '0' || c > '9' || k > 100000)
                return ":" + name;
            k = k * 10 + (c - '0');
        }
        if (name.empty() || k < 1 || k > static_cast<int>(byPosition.size()))
            return ":" + name;
        const TColDef1 &d = *byPosition[static_cast<size_t>(k - 1)];
        const TData1 &cell = Row(stored)[d.fDBPos + 1];
        if (d.fDataType == dtString) {
            const std::string quoted = DoubleQuotes(StringAt(cell.strIndex));
            // Quotes are added only when the parameter does not already stand inside a literal:
            // with the value abc, both :1 and ':1' end up as 'abc'.
            return insideLiteral ? quoted : "'" + quoted + "'";
        }
        if (!(cell.dbl < EmptyNumber))
            return "NULL";
        if (d.fDataType == dtDate)
            return "#" + DateTimeToText(cell.dbl) + "#";
        return NumberText(cell.dbl);
    });
}

void TEvGrid::ShowEditor() {
    if (!fMapList || fMapList->empty() || RecordViewShown())
        return;
    const int stored = StoredRow(CurrentRow());
    gbInEdit = true;
    const std::string statement = RecordViewStatement(stored);
    std::vector<std::string> captions, texts, entries;
    for (const TColDef1 *d : *fMapList) {
        captions.push_back(CaptionText(d->fCaption));
        texts.push_back(stored >= 0 ? FormatCellText(Row(stored)[d->fDBPos + 1], *d, false) : std::string());
        // Every column adds one entry to each of the three lists, even an empty one, so the same
        // index means the same column in all of them.
        entries.push_back(d->fStrOption.starts_with("E") ? d->fStrOption + ":" + d->fDBCaption : std::string());
    }
    // The QPointer turns null when the dialog is destroyed, for instance together with its parent
    // grid, and the next call then makes a new one.
    if (!gRecordView)
        gRecordView = new TDialogEdit(this);
    gRecordView->DoEdit(
        captions, texts, entries, statement,
        [this](QObject *sender, const std::string &se, const std::string &wh) { DoDbSave(sender, se, wh); },
        &gbInEdit);
}

void TEvGrid::FreeRecordView() {
    delete gRecordView;
    gbInEdit = false;
}

void TEvGrid::DoDbSave(QObject *, const std::string &se, const std::string &) {
    if (!fDB)
        return;
    try {
        RunGridQuery(*fDB, se, 0);
    } catch (const std::exception &error) {
        // The query is closed before the message box, so it does not stay open while the user
        // reads. The return skips the reload, and the list keeps its present rows.
        fDB->Final();
        KvMessageBox(error.what(), "ERROR", MB_OK | MB_ICONERROR);
        return;
    }
    fDB->Final();
    Requery();
}

// A non-null fWorker means a recording job is under way. It refuses a second one here and disables
// the menu entry in MenuPopupHandler.
void TEvGrid::ShowVideo() {
    if (fWorker)
        return;
    TFormVideoBox box(this, MakePlayer ? MakePlayer() : nullptr);
    fWorker = std::make_unique<TWorker>();
    // Releases the worker on every way out, exceptions included; otherwise fWorker would stay set
    // and block later videos. Being declared after box, it runs before box is destroyed.
    struct TJobEnd {
        std::unique_ptr<TWorker> &worker;
        ~TJobEnd() { worker.reset(); }
    } end{fWorker};
    TWorker &w = *fWorker;
    w.fCameraName = fCameraName;
    // Times are in days, so seconds are divided by 86400. With 10 seconds before and 20 after, the
    // recording starts 10 seconds ahead of the event and lasts 30.
    w.fStart = fdtOccur - fiPrevSec / 86400.0;
    w.fDuration = fiPrevSec + fiAfterSec;
    w.fbInWeb = fbInWeb;
    w.fPort = fVideoPort;
    if (fbInWeb) {
        w.fUrl = VideoWebServerUrl(fHttpServer, fFilename, fClientSite);
        // The site lives on this thread: the worker gets the page's address as it is now.
        std::string page = fClientSite ? fClientSite() : std::string();
        w.fClientSite = [page] { return page; };
    }
    w.RunServingEvents();
    if (!w.fError.empty())
        KvMessageBox(w.fError, QCoreApplication::applicationName().toStdString(), MB_OK | MB_ICONERROR);
    else if (!w.fLMediaFile.empty())
        box.DoPlay(fVideoTitle, w.fLMediaFile, w.fStart);
}
