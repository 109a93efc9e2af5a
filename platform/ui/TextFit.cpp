// Measuring widget texts against the room the style leaves them, and growing the widgets of a
// form (and what follows them in their row) until every text fits.
#include "platform/ui/TextFit.h"

#include "platform/ui/Align.h"

#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTabWidget>
#include <QTextDocument>
#include <QToolButton>

#include <algorithm>

namespace {

// Room kept between a grown container's content and its edge when the form left some.
constexpr int KeptMargin = 8;
// Siblings that touch a widget's right edge by this much still count as standing after it.
constexpr int EdgeTolerance = 2;

// What a measurer answers for a widget without a text to measure.
constexpr int Unmeasured = -(1 << 20);

// Newlines in the text break it into lines and the widest one counts. With Qt::TextShowMnemonic a
// single '&' takes no room, with 0 it is measured as a character.
int TextWidth(const QWidget *widget, const QString &text, int flags) {
    return widget->fontMetrics().size(flags, text).width();
}

// The icon's width plus a gap of 4 pixels: an icon size of 16 gives 20, a null icon 0.
int IconRoom(const QIcon &icon, QSize size) {
    return icon.isNull() ? 0 : size.width() + 4;
}

// Asks the style for the contents rectangle instead of guessing the frame. The option must carry
// the same features as the real button, because a style may keep other margins for a default or
// flat one. A need of 80 in a room of 70 gives 10; a text that fits gives a negative number.
int PushButtonOverflow(const QPushButton *button) {
    if (button->text().isEmpty())
        return Unmeasured;
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    if (button->autoDefault())
        option.features |= QStyleOptionButton::AutoDefaultButton;
    if (button->isDefault())
        option.features |= QStyleOptionButton::DefaultButton;
    if (button->isFlat())
        option.features |= QStyleOptionButton::Flat;
    const QRect room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    const int need = TextWidth(button, button->text(), Qt::TextShowMnemonic) + IconRoom(option.icon, option.iconSize);
    return need - room.width();
}

// Shared by check boxes and radio buttons. The contents rectangle passed in already leaves out the
// indicator, so only text and icon are added up here.
int CheckOverflow(const QAbstractButton *button, QStyle::SubElement contents) {
    if (button->text().isEmpty())
        return Unmeasured;
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    const QRect room = button->style()->subElementRect(contents, &option, button);
    const int need = TextWidth(button, button->text(), Qt::TextShowMnemonic) + IconRoom(option.icon, option.iconSize);
    return need - room.width();
}

// An icon-only button without an icon is still measured by its text. The frame is added to the
// need on both sides and the sum is compared with the full width, as no contents rectangle is
// asked of the style here.
int ToolButtonOverflow(const QToolButton *button) {
    if (button->text().isEmpty() || (button->toolButtonStyle() == Qt::ToolButtonIconOnly && !button->icon().isNull()))
        return Unmeasured;
    QStyleOption option;
    option.initFrom(button);
    const int frame = button->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, button);
    int need = TextWidth(button, button->text(), Qt::TextShowMnemonic) + 2 * frame;
    if (button->toolButtonStyle() == Qt::ToolButtonTextBesideIcon)
        need += IconRoom(button->icon(), button->iconSize());
    return need - button->width();
}

// Wrapped and rich texts have no single line width to compare, so they count as unmeasured; under
// Qt::AutoText the content decides which kind it is.
int LabelOverflow(const QLabel *label) {
    const QString text = label->text();
    if (text.isEmpty() || label->wordWrap() || label->textFormat() == Qt::RichText ||
        (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text)))
        return Unmeasured;
    // A negative indent means "automatic" to QLabel: half the width of an 'x' when there is a
    // frame, otherwise none. The same rule is followed here so that the room matches what is
    // painted.
    int indent = label->indent();
    if (indent < 0 && label->frameWidth() > 0)
        indent = label->fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2;
    // contentsRect has already lost the frame. The margin is taken on both sides but the indent
    // once: 100 pixels with margin 2 and indent 3 leave 93.
    const int room = label->contentsRect().width() - 2 * label->margin() - std::max(indent, 0);
    // A label with a buddy shows its '&' as the mnemonic underline, without one as it is.
    return TextWidth(label, text, label->buddy() ? Qt::TextShowMnemonic : 0) - room;
}

// The subcontrols and the flat feature are set as on the real box, since a check box or a missing
// frame shifts where the style puts the title.
int GroupBoxOverflow(const QGroupBox *group) {
    if (group->title().isEmpty())
        return Unmeasured;
    QStyleOptionGroupBox option;
    option.initFrom(group);
    option.text = group->title();
    option.textAlignment = group->alignment();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    if (group->isCheckable())
        option.subControls |= QStyle::SC_GroupBoxCheckBox;
    if (group->isFlat())
        option.features |= QStyleOptionFrame::Flat;
    const QRect label = group->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group);
    // The title is drawn from the label's left edge; the frame's right edge ends the room.
    const int need = label.left() + TextWidth(group, group->title(), Qt::TextShowMnemonic);
    // One pixel is held back for the right frame line: a title 95 wide starting at 9 needs 104,
    // and a box 100 wide offers 99, so 5 are lacking.
    return need - (group->width() - 1);
}

// Measures all items, not just the current one, so the box fits whichever gets selected. A list
// that is empty, or has neither texts nor icons, is unmeasured.
int ComboOverflow(const QComboBox *combo) {
    int widest = 0;
    for (int i = 0; i < combo->count(); ++i)
        widest = std::max(widest, TextWidth(combo, combo->itemText(i), 0) + IconRoom(combo->itemIcon(i), combo->iconSize()));
    if (widest == 0)
        return Unmeasured;
    // Editability and frame change the edit field the style reports, which is the room without the
    // arrow button.
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    option.frame = combo->hasFrame();
    option.subControls = QStyle::SC_All;
    const QRect field =
        combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
    return widest - field.width();
}

// The answer is the worst single tab, not the sum: tabs lacking 10 and 5 pixels give 10. Without a
// visible tab it stays Unmeasured.
int TabBarOverflow(const QTabBar *bar) {
    QStyleOption option;
    option.initFrom(bar);
    const int space = bar->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, &option, bar);
    int overflow = Unmeasured;
    for (int i = 0; i < bar->count(); ++i) {
        if (!bar->isTabVisible(i)) // a hidden tab has no room and needs none
            continue;
        const int need = TextWidth(bar, bar->tabText(i), Qt::TextShowMnemonic) + space +
                         IconRoom(bar->tabIcon(i), bar->iconSize());
        overflow = std::max(overflow, need - bar->tabRect(i).width());
    }
    return overflow;
}

// A dialog may have a parent and still be a window with a geometry of its own, so it must not be
// moved or measured as content. Null is turned down too, which covers children that are no
// widgets.
bool TakesPart(const QWidget *widget) {
    return widget && !widget->isWindow();
}

// Direct children in QObject order, hidden ones included; the callers do the recursion.
std::vector<QWidget *> ChildWidgets(const QWidget *parent) {
    std::vector<QWidget *> children;
    for (QObject *object : parent->children())
        if (auto *w = qobject_cast<QWidget *>(object); TakesPart(w))
            children.push_back(w);
    return children;
}

// The right edge of the children a container places itself (not edge-aligned ones).
int ContentRight(const QWidget *parent) {
    // QRect::right() is the last pixel inside, so 1 is added to get an exclusive edge comparable
    // with a width. Without such children the answer is 0.
    int right = 0;
    for (QWidget *w : ChildWidgets(parent))
        if (Align(w) == alNone)
            right = std::max(right, w->geometry().right() + 1);
    return right;
}

bool SameRow(const QRect &a, const QRect &b) {
    return std::max(a.top(), b.top()) < std::min(a.bottom(), b.bottom()) + 1;
}

// Declared ahead because the recursion is mutual: Fit calls FitContainer, which comes back to Fit
// for the children. It returns the pixels the widget itself still lacks; applying them is up to
// the caller.
int Fit(QWidget *widget);

// Grows each child that needs it; those after it in its row move along. A right-aligned label
// grows to its left when nothing stands there.
void FitPlacedChildren(QWidget *parent) {
    std::vector<QWidget *> children = ChildWidgets(parent);
    // Going from left to right settles a widget before those after it, so pushes add up along a
    // row. The stable sort keeps child order where left edges are equal.
    std::stable_sort(children.begin(), children.end(), [](QWidget *a, QWidget *b) { return a->x() < b->x(); });
    for (QWidget *w : children) {
        // Fit runs before the alignment is tested, so the contents of an edge-aligned child are
        // fitted even though its own geometry is left alone here.
        const int grow = Fit(w);
        if (grow <= 0 || Align(w) != alNone)
            continue;
        const QRect g = w->geometry();
        auto *label = qobject_cast<QLabel *>(w);
        // The left edge must not go below 0, hence the comparison with grow.
        if (label && (label->alignment() & Qt::AlignRight) && g.left() >= grow) {
            // The strip the label would newly cover. Hidden siblings block it as well.
            const QRect strip(g.left() - grow, g.top(), grow, g.height());
            const bool free = std::none_of(children.begin(), children.end(),
                                           [&](QWidget *s) { return s != w && s->geometry().intersects(strip); });
            if (free) {
                // The right edge stays, so nothing after the label has to move: x 50 and width 40
                // with grow 10 become x 40 and width 50.
                w->setGeometry(g.adjusted(-grow, 0, 0, 0));
                continue;
            }
        }
        // g keeps the rectangle from before growing, and the loop below compares with it. With x
        // 10, width 50 and grow 12, a sibling in the row at x 60 moves to 72; one at 58 still
        // moves, one at 57 stays.
        w->setGeometry(g.adjusted(0, 0, grow, 0));
        for (QWidget *s : children)
            if (s != w && Align(s) == alNone && s->x() >= g.right() + 1 - EdgeTolerance && SameRow(s->geometry(), g))
                s->move(s->x() + grow, s->y());
    }
}

// What a container needs more once its children fit.
int FitContainer(QWidget *widget) {
    // Scroll areas end the descent, so their contents keep their widths.
    if (qobject_cast<QAbstractScrollArea *>(widget))
        return 0; // its content scrolls
    // Growth is recorded as the page's minimum width, through which it reaches the tab widget's
    // minimumSizeHint read below. Setting a page's geometry would not last, as the tab widget
    // places its pages.
    if (auto *tabs = qobject_cast<QTabWidget *>(widget)) {
        for (int i = 0; i < tabs->count(); ++i) {
            QWidget *page = tabs->widget(i);
            if (const int grow = Fit(page); grow > 0)
                page->setMinimumWidth(page->width() + grow);
        }
        return std::max(0, tabs->minimumSizeHint().width() - tabs->width());
    }
    if (QLayout *layout = widget->layout()) {
        // Gives the children their current geometry first, because the overflows are measured
        // against actual widths.
        layout->activate();
        for (QWidget *w : ChildWidgets(widget))
            if (const int grow = Fit(w); grow > 0)
                w->setMinimumWidth(w->width() + grow);
        // The layout caches its minimum size; without this the new minimum widths might not show
        // in the sum below.
        layout->invalidate();
        return std::max(0, layout->totalMinimumSize().width() - widget->width());
    }
    // Taken before the children move, for it serves both as the test for growth and as the source
    // of the old margin.
    const int before = ContentRight(widget);
    FitPlacedChildren(widget);
    const int after = ContentRight(widget);
    if (after <= before)
        return 0;
    // Keeps the old gap up to KeptMargin. At width 200, content growing from 195 to 215 keeps 5
    // and asks for 20; from 150 to 195 it keeps 8 and asks for 3. Content that already overhung
    // gets no margin.
    const int margin = std::clamp(widget->width() - before, 0, KeptMargin);
    return std::max(0, after + margin - widget->width());
}

// Text widgets end the recursion with their own need. For others, such as a group box, title and
// children share the same width, so the larger need counts and not the sum.
int Fit(QWidget *widget) {
    const int own = TextOverflow(widget);
    if (qobject_cast<QAbstractButton *>(widget) || qobject_cast<QLabel *>(widget) ||
        qobject_cast<QComboBox *>(widget) || qobject_cast<QTabBar *>(widget))
        return own;
    return std::max(own, FitContainer(widget));
}

bool MeasuresText(const QWidget *widget) {
    return qobject_cast<const QAbstractButton *>(widget) || qobject_cast<const QLabel *>(widget) ||
           qobject_cast<const QGroupBox *>(widget) || qobject_cast<const QComboBox *>(widget);
}

int TextExcess(const QWidget *widget);

// Pixels of a shown widget's text that its parent cuts off on the right, or the whole widget when
// most of it lies below the parent (nothing inside scrolled content).
int CutByParent(const QWidget *widget, const QWidget *root) {
    const QWidget *parent = widget->parentWidget();
    // isVisibleTo ignores whether root itself is shown, so a form can be checked before it opens.
    // A parent that sits directly in a scroll area is its viewport, whose content may extend
    // beyond it.
    if (widget == root || !parent || !MeasuresText(widget) || !widget->isVisibleTo(root) ||
        qobject_cast<const QAbstractScrollArea *>(parent->parentWidget()))
        return 0;
    const QRect g = widget->geometry(), room = parent->rect();
    if (g.center().y() > room.bottom())
        return g.width();
    // Check boxes, radio buttons and labels start their text at the left; the rest centre it.
    const auto *label = qobject_cast<const QLabel *>(widget);
    const bool fromLeft = qobject_cast<const QCheckBox *>(widget) || qobject_cast<const QRadioButton *>(widget) ||
                          (label && !(label->alignment() & (Qt::AlignRight | Qt::AlignHCenter)));
    const int excess = TextExcess(widget);
    // A negative excess shortens the need, so empty room at the end may hang over the edge. A
    // label at x 80, 60 wide with excess -20, needs 40; a parent 100 wide shows 20, so 20 are cut.
    const int need = fromLeft && excess != Unmeasured ? g.width() + excess : g.width();
    const int cut = need - (room.right() + 1 - g.left());
    return cut > EdgeTolerance ? cut : 0;
}

// Takes the larger of the two shortages, so a widget gets one line even when it is both too narrow
// and cut off. Parents come before their children in the list.
void Collect(const QWidget *widget, const QWidget *root, std::vector<std::string> &out) {
    const int overflow = std::max(TextOverflow(widget), CutByParent(widget, root));
    if (overflow > 0) {
        // For a combo box the current item is quoted, while the measured number belongs to its
        // widest one. A tab bar is listed with an empty text.
        QString text;
        if (auto *b = qobject_cast<const QAbstractButton *>(widget))
            text = b->text();
        else if (auto *l = qobject_cast<const QLabel *>(widget))
            text = l->text();
        else if (auto *g = qobject_cast<const QGroupBox *>(widget))
            text = g->title();
        else if (auto *c = qobject_cast<const QComboBox *>(widget))
            text = c->currentText();
        out.push_back(std::string(widget->metaObject()->className()) + " " + widget->objectName().toStdString() +
                      " \"" + text.toStdString() + "\": needs " + std::to_string(overflow) + " px more");
    }
    // TDrawnTextFit is no QObject, so qobject_cast cannot find it. Hidden widgets are skipped
    // here, whereas TextOverflow above counts them too.
    if (auto *drawn = dynamic_cast<const TDrawnTextFit *>(widget); drawn && widget->isVisibleTo(root))
        for (const std::string &line : drawn->DrawnTextOverflows())
            out.push_back(std::string(widget->metaObject()->className()) + " " + widget->objectName().toStdString() +
                          " " + line);
    for (QWidget *child : ChildWidgets(widget))
        Collect(child, root, out);
}

} // namespace

namespace {

// The text's need less the room the widget gives it (negative when it fits).
int TextExcess(const QWidget *widget) {
    if (auto *b = qobject_cast<const QPushButton *>(widget))
        return PushButtonOverflow(b);
    if (auto *b = qobject_cast<const QCheckBox *>(widget))
        return CheckOverflow(b, QStyle::SE_CheckBoxContents);
    if (auto *b = qobject_cast<const QRadioButton *>(widget))
        return CheckOverflow(b, QStyle::SE_RadioButtonContents);
    if (auto *b = qobject_cast<const QToolButton *>(widget))
        return ToolButtonOverflow(b);
    if (auto *l = qobject_cast<const QLabel *>(widget))
        return LabelOverflow(l);
    if (auto *g = qobject_cast<const QGroupBox *>(widget))
        return GroupBoxOverflow(g);
    if (auto *c = qobject_cast<const QComboBox *>(widget))
        return ComboOverflow(c);
    if (auto *t = qobject_cast<const QTabBar *>(widget))
        return TabBarOverflow(t);
    // Far below any real difference, so it loses in every std::max and CutByParent can tell it
    // from a text that fits.
    return Unmeasured;
}

} // namespace

// Fitting and unmeasured texts both come out as 0 here; code that must tell them apart uses
// TextExcess.
int TextOverflow(const QWidget *widget) {
    return std::max(0, TextExcess(widget));
}

std::vector<std::string> TextOverflows(const QWidget *root) {
    std::vector<std::string> out;
    Collect(root, root, out);
    return out;
}

void FitTextWidths(QWidget *root) {
    // Polishing and the pending layout requests come first, since fonts, style and geometry must
    // be final before anything is measured.
    root->ensurePolished();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const int grow = Fit(root);
    // A root that is not a window keeps its width, and the need is not reported to the caller. The
    // height is not changed in either case.
    if (grow > 0 && root->isWindow())
        root->resize(root->width() + grow, root->height());
    // Applies the new minimum widths at once instead of at the next layout event.
    if (QLayout *layout = root->layout())
        layout->activate();
}
