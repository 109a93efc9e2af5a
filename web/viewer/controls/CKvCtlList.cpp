// The list control: record, window and items, list operations, value history and the static
// image.
#include "web/viewer/controls/CKvCtlList.h"

#include "platform/ui/Canvas.h"
#include "web/viewer/controls/ControlWindows.h"
#include "web/viewer/controls/StaticParts.h"
#include "web/viewer/controls/SystemMetrics.h"
#include "web/viewer/model/ScreenArchive.h"

#include <QFontMetrics>
#include <QPainter>
#include <QScrollBar>

#include <cstdio>

// Keeps a list of strings in a list window and, when bound to a value, turns it into a history
// with the newest value on top. The items live in the window itself: the list operations reach it
// through List() and answer -1 while there is none. FItems holds the text the window is filled
// from at creation and later the last text value received. Draw paints a still image of the list,
// taking its rows, selection and scroll position from the live window.
static CObject *CreateList() {
    return new CKvCtlList;
}

const CRuntimeClass CKvCtlList::classCKvCtlList = {"CKvCtlList", 100, &CKvCtl::classCKvCtl, CreateList};

CKvCtlList::CKvCtlList() {
    FTextColor = 0;
    FBackColor = 0xFFFFFF;
    FBorderStyle = 1;
    // The binding's number serves as the most rows the history keeps; OnValueUpdate reads it as
    // its limit.
    FBinding->FNumber = 1000.0;
}

// The record has no field tags, so the order and width of the fields are the format. Writing and
// reading must be changed together, or every later field is read from the wrong place.
void CKvCtlList::Serialize(CScreenArchive &ar) {
    CKvCtl::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteByte(FHorzScroll);
        ar.WriteByte(FVertScroll);
        ar.WriteByte(FListOption1);
        ar.WriteByte(FMultiSelect);
        ar.WriteString(FItems);
        ar.WriteByte(FDirMode);
        ar.WriteByte(FSorted);
        ar.WriteByte(FListOption2);
        ar.WriteInt32(FDirAttributes);
        return;
    }
    FHorzScroll = ar.ReadByte();
    FVertScroll = ar.ReadByte();
    FListOption1 = ar.ReadByte();
    FMultiSelect = ar.ReadByte();
    FItems = ar.ReadString();
    FDirMode = ar.ReadByte();
    FSorted = ar.ReadByte();
    FListOption2 = ar.ReadByte();
    FDirAttributes = ar.ReadInt32();
}

TListWindow *CKvCtlList::List() const {
    return dynamic_cast<TListWindow *>(FWindow.data());
}

// The window is handed on by PlaceAtCreation, and the list operations find it through FWindow, so
// the items are loaded only after that call.
int CKvCtlList::CreateControlWindow(QWidget *parent, int scrollX, int scrollY, bool createHidden) {
    CKvCtl::CreateControlWindow(parent, scrollX, scrollY, createHidden);
    auto *w = new TListWindow(parent);
    // Style 0 has no frame and 3 a sunken one; other styles get a plain box.
    w->setFrameShape(FBorderStyle == 0 ? QFrame::NoFrame : QFrame::Box);
    w->setFrameShadow(FBorderStyle == 3 ? QFrame::Sunken : QFrame::Plain);
    // Scroll bars that are wanted stay visible, greyed while not needed.
    w->setVerticalScrollBarPolicy(FVertScroll ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    w->setHorizontalScrollBarPolicy(FHorzScroll ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    w->setSelectionMode(FMultiSelect ? QAbstractItemView::MultiSelection : QAbstractItemView::SingleSelection);
    PlaceAtCreation(w, scrollX, scrollY, createHidden, true);
    w->SetColors(FTextColor, FBackColor);
    LoadItems(FItems, FDirMode != 0);
    return 0;
}

int CKvCtlList::GetColor(int index) {
    return TextOrBackColor(index);
}

// The colour is stored even without a window, and CreateControlWindow applies it later. Returns
// the colour, or -1 for an index that is not accepted.
int CKvCtlList::SetColor(int index, TColor colour) {
    if (!StoreTextOrBackColor(index, colour))
        return -1;
    if (TListWindow *w = List()) {
        w->SetColors(FTextColor, FBackColor);
        w->repaint();
    }
    return colour;
}

// With sorting on, the item goes before the first one that is greater, ignoring case; equal items
// keep their order of arrival. Into "apple", "Pear" the text "Banana" goes at 1 and "pear" at 2.
// This relies on the rows being in order already.
int CKvCtlList::AddString(const std::string &text) {
    TListWindow *w = List();
    if (!w)
        return -1;
    const QString item = QString::fromStdString(text);
    int at = w->count();
    if (FSorted)
        for (int i = 0; i < w->count(); ++i)
            if (QString::compare(item, w->item(i)->text(), Qt::CaseInsensitive) < 0) {
                at = i;
                break;
            }
    w->insertItem(at, item);
    return at;
}

// A negative index appends, as does an index equal to the count; a larger one is refused. The sort
// setting is not applied here.
int CKvCtlList::InsertString(int index, const std::string &text) {
    TListWindow *w = List();
    if (!w || index > w->count())
        return -1;
    const int at = index < 0 ? w->count() : index;
    w->insertItem(at, QString::fromStdString(text));
    return at;
}

int CKvCtlList::DeleteString(int index) {
    TListWindow *w = List();
    if (!w || index < 0 || index >= w->count())
        return -1;
    // takeItem passes ownership to the caller, so the item must be deleted here. The result is the
    // number of rows left, not the index.
    delete w->takeItem(index);
    return w->count();
}

int CKvCtlList::ResetContent() {
    TListWindow *w = List();
    if (!w)
        return -1;
    w->clear();
    return 0;
}

int CKvCtlList::GetCount() {
    TListWindow *w = List();
    return w ? w->count() : -1;
}

// For single selection only. An index out of range clears the selection and returns -1, so a
// deliberate clear with -1 gives the same answer as a failure.
int CKvCtlList::SetCurSel(int index) {
    TListWindow *w = List();
    if (!w || FMultiSelect)
        return -1;
    if (index < 0 || index >= w->count()) {
        w->setCurrentRow(-1);
        w->clearSelection();
        return -1;
    }
    w->setCurrentRow(index);
    return index;
}

int CKvCtlList::GetCurSel() {
    TListWindow *w = List();
    if (!w || FMultiSelect)
        return -1;
    // Reads the selection and not the current row, because Qt can have a current row that is not
    // selected.
    const QList<QListWidgetItem *> selected = w->selectedItems();
    return selected.isEmpty() ? -1 : w->row(selected.front());
}

int CKvCtlList::SetSel(int index, bool select) {
    TListWindow *w = List();
    if (!w || !FMultiSelect)
        return -1;
    // Index -1 stands for all rows.
    if (index == -1) {
        for (int i = 0; i < w->count(); ++i)
            w->item(i)->setSelected(select);
        return 0;
    }
    if (index < 0 || index >= w->count())
        return -1;
    w->item(index)->setSelected(select);
    return 0;
}

int CKvCtlList::GetSel(int index) {
    TListWindow *w = List();
    if (!w || !FMultiSelect || index < 0 || index >= w->count())
        return -1;
    return w->item(index)->isSelected() ? 1 : 0;
}

int CKvCtlList::GetText(int index, std::string &out) {
    TListWindow *w = List();
    if (!w || index < 0 || index >= w->count())
        return -1;
    out = w->item(index)->text().toStdString();
    // An empty item also gives -1, with out already set to the empty string.
    return out.empty() ? -1 : 0;
}

int CKvCtlList::Dir(int attributes, const std::string &wildcard) {
    if (!List())
        return -1;
    return AddDirectoryItems(attributes, wildcard);
}

// Adds a row only when the value differs from the last one, and returns false in every case.
bool CKvCtlList::OnValueUpdate(TagValueTable &tags, TagValueTable &variables, ExprContext &context, int,
                               const std::string &screenPath) {
    if (!FWindow || !IsBound())
        return false;
    std::string text;
    double number = 0;
    std::string entry;
    switch (EvaluateBinding(tags, variables, context, screenPath, text, number)) {
    case 1:
        // The whole text becomes one row. As it also replaces FItems, a window created again
        // starts from this text.
        if (text == FItems)
            return false;
        entry = FItems = text;
        break;
    case 0: {
        // The full number is compared but only its integer part is shown: 3.7 adds "3", and a
        // following 3.2 adds another "3".
        if (number == FLastNumber)
            return false;
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "%d", static_cast<int>(number));
        entry = buffer;
        FLastNumber = number;
        break;
    }
    default:
        return false;
    }
    // Room is made before inserting: with a limit of 1000 and 1000 rows, row 999, the oldest, goes
    // and the new entry becomes row 0, so the count stays 1000.
    const int limit = static_cast<int>(FBinding->FNumber);
    if (GetCount() >= limit)
        DeleteString(limit - 1);
    InsertString(0, entry);
    return false;
}

void CKvCtlList::Draw(TCanvas &dc, const TPictureDrawArgs &args) {
    DrawStaticImage(dc, args, [&](QPainter *q) {
        CreateControlFont();
        q->save();
        q->setFont(*Font());
        const int H = QFontMetrics(*Font()).height();
        // Rows are drawn in the normal pass only; in other passes, or without a window, the image
        // is just the frame, background and scroll bars.
        TListWindow *w = args.Pass == PassNormal ? List() : nullptr;
        TRect image = FBounds;
        int rows = 0;
        if (w) {
            static const int frames[4] = {0, 1, 3, 2};
            const int F = FBorderStyle <= 3 ? frames[FBorderStyle] * SM_CXBORDER : 0;
            const int S = FHorzScroll ? SM_CYHSCROLL : 0;
            // Counts a row if at least half of it fits, then sets the image height to whole rows.
            // With H 15, F 1, no horizontal bar and height 100, rows start at 2, 18, 34, 50, 66
            // and 82, so 6 rows give 6 * 16 + 2 = 98. The result can also exceed the bounds.
            for (int y = F + 1; y + H / 2 <= image.Height() - F - S && rows < 1000; y += H + 1)
                ++rows;
            image.Bottom = image.Top + S + rows * (H + 1) + 2 * F;
        }
        FillRgb(*q, image, FBackColor);
        TRect r = image;
        DrawStaticBevel(dc, r);
        const int count = w ? w->count() : 0;
        const bool fits = count < rows;
        TRect items = r;
        if (FVertScroll) {
            const TRect bar{r.Right - SM_CXVSCROLL, r.Top, r.Right, FHorzScroll ? r.Bottom - SM_CYHSCROLL : r.Bottom};
            int offset = 0, length = 0;
            if (w && !fits) {
                const QScrollBar *s = w->verticalScrollBar();
                const int track = bar.Height() - 2 * SM_CYVSCROLL;
                // The thumb takes the page's share of the whole range: track 100, values 0 to 30,
                // page 10 and position 15 give range 40, length 25 and offset 37. The minimum of 1
                // prevents a division by zero.
                const int range = std::max(1, s->maximum() - s->minimum() + s->pageStep());
                length = track * s->pageStep() / range;
                offset = track * (s->value() - s->minimum()) / range;
            }
            ScrollBarImage(*q, bar, true, w && fits, offset, length);
            items.Right = bar.Left;
        }
        if (FHorzScroll) {
            const TRect bar{r.Left, r.Bottom - SM_CYHSCROLL, FVertScroll ? r.Right - SM_CXVSCROLL : r.Right, r.Bottom};
            ScrollBarImage(*q, bar, false, false, 0, 0);
            items.Bottom = bar.Top;
        }
        if (w) {
            // The last row may be only partly visible; the clip keeps its text and highlight off
            // the scroll bar and frame. It lasts until the restore below.
            q->setClipRect(QRect(items.Left, items.Top, items.Width(), items.Height()));
            // The scroll value is used as the index of the first visible row, which holds while Qt
            // scrolls the list by item and not by pixel.
            const int top = w->verticalScrollBar()->value();
            int y = items.Top;
            for (int i = top; i < count && y + H / 2 < items.Bottom; ++i, y += H + 1) {
                const bool selected = w->item(i)->isSelected();
                if (selected)
                    FillRgb(*q, {items.Left, y, items.Right, y + H + 1}, clHighlight);
                // Display mode 3 greys the text, and this takes precedence over the selection's
                // text colour.
                q->setPen(ToQColor(ColorToRGB(FDisplayMode == 3 ? clGrayText : selected ? clHighlightText : FTextColor)));
                q->drawText(QRect(items.Left + 1, y, items.Width() - 1, H), int(Qt::AlignVCenter | Qt::TextSingleLine),
                            w->item(i)->text());
            }
        }
        q->restore();
    });
}
