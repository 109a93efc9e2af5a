// The event grid window: its making and ending, the window's shape following the data model
// (columns, widths, rows, scroll bars, font), and the settings kept with the user's widths.
#include "events/list/view/EvGrid.h"

#include "events/list/grid/FontText.h"
#include "shared/services/widgets/Balloon.h"
#include "events/list/view/DlgQueryDT.h"
#include "events/list/view/DlgQueryStr.h"
#include "platform/ui/ExtCtrls.h"
#include "shared/remote/sound/KWavePlayer.h"
#include "shared/remote/weblink/WebLink.h"

#include <QElapsedTimer>

namespace {

// Keeps the grid window in step with the data model it inherits. Changes go into the model's
// fields first, and SyncShape then carries over to the window what differs. Column widths also
// travel the other way: the user can drag them, so PullColWidths must run before settings are
// saved or edited.
constexpr int DialogFrontMs = 400;

} // namespace

long long TickCount() {
    // The clock starts at the first call, so only differences between two results have a meaning.
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.elapsed();
}

TEvGrid::TEvGrid(QWidget *parent, const std::string &name, std::shared_ptr<TWaveOut> soundOutput)
    : TCustomGrid(parent, name), fSoundOutput(soundOutput ? std::move(soundOutput) : DefaultWaveOut()) {
    SetFixedCols(1);
    SetFixedRows(1);
    SetOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goColSizing);
    fRowCount = 2;
    fColWidths = {10};
    SetFont(fFont);
    fFontColor = fFont.Color;
    fColor = Color();
    SyncShape();
    fTimer2 = std::make_unique<TTimer>();
    fTimer2->SetInterval(DialogFrontMs);
    fTimer2->OnTimer = [this] { DoTimer2(); };
}

TEvGrid::~TEvGrid() {
    Unsubscribe();
    if (fWavePlayer)
        fWavePlayer->Stop();
    // The button can outlive the grid, so it must not keep a handler that leads back here.
    if (flbButton)
        flbButton->OnClick = nullptr;
    // Both are QPointers, so a dialog that is already gone reads as null and the delete does
    // nothing.
    delete fdlg;
    delete fdlg2;
    if (fWorker)
        fWorker->WaitFor();
    FreeRecordView();
}

void TEvGrid::SyncShape() {
    const int cols = std::max<int>(1, static_cast<int>(fColWidths.size()));
    if (ColCount() != cols)
        SetColCount(cols);
    // A grid of one column cannot keep a fixed one; column 0 is fixed again once data comes.
    if (cols > 1 && FixedCols() != 1)
        SetFixedCols(1);
    // Compared with the widths last given, not with the window's own, so a repaint does not undo a
    // column the user has dragged.
    if (fShownWidths != fColWidths) {
        for (int c = 0; c < cols && c < static_cast<int>(fColWidths.size()); ++c)
            SetColWidths(c, fColWidths[static_cast<size_t>(c)]);
        fShownWidths = fColWidths;
    }
    // Even without data there is the header and one empty row.
    const int rows = std::max(2, fRowCount);
    if (RowCount() != rows)
        SetRowCount(rows);
    SetScrollBars(fData.fb1LineD ? ssHorizontal : ssBoth);
    if (!(Font() == fFont))
        SetFont(fFont);
}

void TEvGrid::Repaint() {
    SyncShape();
    Invalidate();
}

void TEvGrid::PullColWidths() {
    fColWidths.resize(static_cast<size_t>(ColCount()));
    for (int c = 0; c < ColCount(); ++c)
        fColWidths[static_cast<size_t>(c)] = ColWidths(c);
    // Marks the pulled widths as already shown, so the next SyncShape does not set them again.
    fShownWidths = fColWidths;
}

std::string TEvGrid::SaveToStream() {
    PullColWidths();
    return TEvGridData::SaveToStream();
}

void TEvGrid::SaveToFile(const std::string &path) {
    PullColWidths();
    TEvGridData::SaveToFile(path);
}

bool TEvGrid::ShowProp() {
    PullColWidths();
    return TEvGridData::ShowProp();
}

std::string TEvGrid::GetFontInfo() const {
    return EncodeFontText(fFont);
}

void TEvGrid::SetFont00(const TFont &font) {
    fFont = font;
    // The font is also kept as text in the settings data, so both forms must change together.
    fData.fstrFont = EncodeFontText(font);
    fData.fbFont = true;
    Repaint();
    AdjustRowHeights();
}

void TEvGrid::DoTimer2() {
    // Brings an open text filter dialog back to the front at each tick of the timer.
    if (fdlg && fdlg->isVisible())
        fdlg->raise();
}
