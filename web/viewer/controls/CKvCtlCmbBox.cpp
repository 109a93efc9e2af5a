// The combo box control: record, window and items, list operations, value history and the
// static picture.
#include "web/viewer/controls/CKvCtlCmbBox.h"

#include "platform/ui/Canvas.h"
#include "web/viewer/controls/ControlWindows.h"
#include "web/viewer/controls/StaticParts.h"
#include "web/viewer/controls/SystemMetrics.h"
#include "web/viewer/model/ScreenArchive.h"

#include <QLineEdit>
#include <QPainter>

#include <cstdio>

// Runs a combo box as a live window and as a painted picture. The list operations work directly on
// the window that Combo returns and give -1 when there is none, so the items exist only as long as
// the window does. OnValueUpdate builds a history on top of them by trimming the last line,
// inserting the new value at index 0 and selecting it. Draw reads the same window for its texts,
// but only in the normal pass; otherwise it paints an empty control.
static CObject *CreateCmbBox() {
    return new CKvCtlCmbBox;
}

const CRuntimeClass CKvCtlCmbBox::classCKvCtlCmbBox = {"CKvCtlCmbBox", 100, &CKvCtl::classCKvCtl, CreateCmbBox};

CKvCtlCmbBox::CKvCtlCmbBox() {
    FTextColor = 0;
    FBackColor = 0xFFFFFF;
    FBorderStyle = 1;
    // The default length of the value history, which OnValueUpdate reads back as its limit.
    FBinding->FNumber = 1000.0;
}

// The record has no field names, so reading must follow the writing order exactly, with the base
// class's part first.
void CKvCtlCmbBox::Serialize(CScreenArchive &ar) {
    CKvCtl::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteByte(FComboType);
        ar.WriteByte(FSpareFlag);
        ar.WriteString(FItems);
        ar.WriteByte(FListFiles);
        ar.WriteByte(FSortItems);
        return;
    }
    FComboType = ar.ReadByte();
    FSpareFlag = ar.ReadByte();
    FItems = ar.ReadString();
    FListFiles = ar.ReadByte();
    FSortItems = ar.ReadByte();
}

// Gives null both without a window and for a window of another type, which is why the callers test
// the result.
TComboWindow *CKvCtlCmbBox::Combo() const {
    return dynamic_cast<TComboWindow *>(FWindow.data());
}

// The row height follows the font, so Draw has to call this before it works out any rectangle from
// FItemHeight.
void CKvCtlCmbBox::CreateControlFont() {
    CKvCtl::CreateControlFont();
    FItemHeight = FCanvasFont.Height;
}

int CKvCtlCmbBox::CreateControlWindow(QWidget *parent, int scrollX, int scrollY, bool createHidden) {
    CKvCtl::CreateControlWindow(parent, scrollX, scrollY, createHidden);
    auto *w = new TComboWindow(parent);
    // Simple and drop-down combos have an edit field; a drop-down list and the kinds without a
    // style of their own have none. A simple one shows its list at all times.
    w->setEditable(FComboType == 0 || FComboType == 1);
    // A QComboBox has a line edit only once it is editable, so this comes after setEditable.
    w->AttachEditField();
    if (FComboType == 0)
        w->ShowListAlways();
    // Without this, Enter in the edit field would add the typed text to the list, as QComboBox
    // does by default.
    w->setInsertPolicy(QComboBox::NoInsert);
    PlaceAtCreation(w, scrollX, scrollY, createHidden, true);
    w->SetColors(FTextColor, FBackColor);
    LoadItems(FItems, FListFiles != 0);
    return 0;
}

int CKvCtlCmbBox::GetColor(int index) {
    return TextOrBackColor(index);
}

// Returns the colour on success and -1 for an index that is not accepted. Without a window the
// colour is only stored, and CreateControlWindow applies it later.
int CKvCtlCmbBox::SetColor(int index, TColor colour) {
    if (!StoreTextOrBackColor(index, colour))
        return -1;
    if (TComboWindow *w = Combo()) {
        w->SetColors(FTextColor, FBackColor);
        w->repaint();
    }
    return colour;
}

int CKvCtlCmbBox::AddString(const std::string &text) {
    TComboWindow *w = Combo();
    if (!w)
        return -1;
    const QString item = QString::fromStdString(text);
    int at = w->count();
    // The new item goes before the first one that sorts after it, ignoring case: "banana" added to
    // "apple", "Cherry" lands at 1. An equal item goes behind those already there. The search
    // relies on the list being in order, which InsertString does not keep.
    if (FSortItems)
        for (int i = 0; i < w->count(); ++i)
            if (QString::compare(item, w->itemText(i), Qt::CaseInsensitive) < 0) {
                at = i;
                break;
            }
    w->insertItem(at, item);
    return at;
}

// A negative index appends, and an index equal to the count does too; anything above that is
// refused. The position used is returned.
int CKvCtlCmbBox::InsertString(int index, const std::string &text) {
    TComboWindow *w = Combo();
    if (!w || index > w->count())
        return -1;
    const int at = index < 0 ? w->count() : index;
    w->insertItem(at, QString::fromStdString(text));
    return at;
}

// Returns the number of items left, not the index removed.
int CKvCtlCmbBox::DeleteString(int index) {
    TComboWindow *w = Combo();
    if (!w || index < 0 || index >= w->count())
        return -1;
    w->removeItem(index);
    return w->count();
}

int CKvCtlCmbBox::ResetContent() {
    TComboWindow *w = Combo();
    if (!w)
        return -1;
    w->clear();
    return 0;
}

int CKvCtlCmbBox::GetCount() {
    TComboWindow *w = Combo();
    return w ? w->count() : -1;
}

// An index out of range clears the selection as well as returning -1, so passing -1 is the way to
// deselect.
int CKvCtlCmbBox::SetCurSel(int index) {
    TComboWindow *w = Combo();
    if (!w)
        return -1;
    if (index < 0 || index >= w->count()) {
        w->setCurrentIndex(-1);
        return -1;
    }
    w->setCurrentIndex(index);
    return index;
}

int CKvCtlCmbBox::GetCurSel() {
    TComboWindow *w = Combo();
    return w ? w->currentIndex() : -1;
}

int CKvCtlCmbBox::GetText(int index, std::string &out) {
    TComboWindow *w = Combo();
    if (!w || index < 0 || index >= w->count())
        return -1;
    out = w->itemText(index).toStdString();
    // An empty item is reported as -1 like a missing one, but out has been overwritten by then.
    return out.empty() ? -1 : 0;
}

int CKvCtlCmbBox::Dir(int attributes, const std::string &wildcard) {
    if (!Combo())
        return -1;
    return AddDirectoryItems(attributes, wildcard);
}

bool CKvCtlCmbBox::OnValueUpdate(TagValueTable &tags, TagValueTable &variables, ExprContext &context, int,
                                 const std::string &screenPath) {
    if (!FWindow || !IsBound())
        return false;
    std::string text;
    double number = 0;
    std::string entry;
    switch (EvaluateBinding(tags, variables, context, screenPath, text, number)) {
    case 0: {
        // FLastValue starts as kInvalidNumber, so the first valid number counts as new. The
        // comparison uses the full number while the line shows it cut to an integer: 2.3 followed
        // by 2.7 adds "2" twice.
        if (number == FLastValue)
            return false;
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "%d", static_cast<int>(number));
        entry = buffer;
        FLastValue = number;
        break;
    }
    case 1:
        // FItems doubles as the last text received, so a repeated text adds no line, and a new one
        // replaces the item text held there.
        if (text == FItems)
            return false;
        entry = text;
        FItems = text;
        break;
    default:
        return false;
    }
    const int limit = static_cast<int>(FBinding->FNumber);
    if (GetCount() > limit - 1)
        DeleteString(limit - 1);
    InsertString(0, entry);
    SetCurSel(0);
    return false;
}

void CKvCtlCmbBox::Draw(TCanvas &dc, const TPictureDrawArgs &args) {
    if (FComboType > 2) {
        BeginStaticImage(args);
        return;
    }
    // The painter state is saved first and restored last, because the pens, the font and the clip
    // set in between would otherwise leak into later drawing.
    DrawStaticImage(dc, args, [&](QPainter *q) {
        CreateControlFont();
        q->save();
        q->setFont(*Font());
        const TRect bounds = FBounds;
        TRect r = bounds;
        const int d = SM_CYDLGFRAME, b = SM_CYBORDER;
        const bool disabled = FDisplayMode == 3;
        // Only the normal pass with an existing window has texts to show; the frame, fields and
        // arrow are painted regardless.
        const bool live = args.Pass == PassNormal && Combo();
        const TColor textColour = disabled ? clGrayText : FTextColor;
        const TRect box{bounds.Left, r.Top, r.Right, r.Top + FItemHeight + 2 * d};
        if (FComboType == 0) {
            q->setPen(ToQColor(ColorToRGB(clWindowFrame)));
            // A one-pixel pen in QPainter draws the outline one pixel beyond the given width and
            // height, hence the - 1.
            q->drawRect(r.Left, r.Top, r.Width() - 1, r.Height() - 1);
            r = InflateRect(r, -b, -b);
            const TRect edit{bounds.Left, r.Top, r.Right, r.Top + FItemHeight + 2 * d};
            FillRgb(*q, edit, FBackColor);
            SunkenEdge(*q, edit);
            const TRect list{bounds.Left, edit.Bottom + b, r.Right, r.Bottom};
            FillRgb(*q, list, FBackColor);
            SunkenEdge(*q, list);
            const TRect interior = InflateRect(list, -2 * b, -2 * b);
            const int count = live ? Combo()->count() : 0;
            // Rows are FItemHeight + b apart: with a height of 16 and b of 1, an interior of 100
            // holds 100 / 17 = 5 rows, so up to 5 items count as fitting. The test on the divisor
            // avoids dividing by zero when the font has no height.
            const int rows = FItemHeight + b > 0 ? interior.Height() / (FItemHeight + b) : 0;
            const bool fits = count <= rows;
            const TRect column{interior.Right - SM_CXVSCROLL, interior.Top, interior.Right, interior.Bottom};
            ScrollBarImage(*q, column, true, fits, 0, 0);
            if (live) {
                q->setPen(ToQColor(ColorToRGB(textColour)));
                const TRect t = InflateRect(edit, -2 * b, -2 * b);
                q->drawText(QRect(t.Left, t.Top, t.Width(), t.Height()), int(Qt::AlignVCenter | Qt::TextSingleLine),
                            Combo()->currentText());
                // The clip ends at the scroll bar column, so long items do not run over it.
                q->setClipRect(QRect(interior.Left, interior.Top, column.Left - interior.Left, interior.Height()));
                int y = interior.Top + b;
                // A row is drawn as long as its upper half is inside, and the clip cuts off the
                // rest. Drawing begins at item 0, whatever the window has scrolled to.
                for (int i = 0; i < count && y + FItemHeight / 2 <= interior.Bottom; ++i, y += FItemHeight + b) {
                    const bool selected = i == Combo()->currentIndex();
                    // The bar starts b above the text and ends at y + FItemHeight, which fills the
                    // gap to the row before it.
                    if (selected)
                        FillRgb(*q, {interior.Left, y - b, column.Left, y - b + FItemHeight + b}, clHighlight);
                    q->setPen(ToQColor(ColorToRGB(disabled ? clGrayText : selected ? clHighlightText : FTextColor)));
                    q->drawText(QRect(interior.Left + 2 * b, y, column.Left - interior.Left, FItemHeight),
                                int(Qt::AlignVCenter | Qt::TextSingleLine), Combo()->itemText(i));
                }
            }
        } else {
            FillRgb(*q, box, FBackColor);
            SunkenEdge(*q, box);
            // The button lies 2 pixels inside the box to leave the sunken edge visible, and the
            // text rectangle below ends where the button starts.
            const TRect button{box.Right - SM_CXVSCROLL - 2, box.Top + 2, box.Right - 2, box.Bottom - 2};
            ArrowButton(*q, button, ArrowDown, disabled);
            if (live) {
                q->setPen(ToQColor(ColorToRGB(textColour)));
                q->drawText(QRect(box.Left + 2 * b + 2, box.Top, button.Left - box.Left - 2 * b - 2, box.Height()),
                            int(Qt::AlignVCenter | Qt::TextSingleLine), Combo()->currentText());
            }
        }
        q->restore();
    });
}
