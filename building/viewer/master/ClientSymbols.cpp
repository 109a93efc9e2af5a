// Symbol summaries and drawing of the client master: natural and scaled symbols, the stacked
// and the placed layouts, and the host's point descriptors.
#include "building/viewer/master/KClientMas.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// Adds a half and cuts toward zero, so 2.5 gives 3. The callers here pass no negative values.
int Round(double v) {
    return int(std::trunc(v + 0.5));
}

// Bit 2 swaps left and right, bit 1 swaps top and bottom.
QImage Mirrored(const QImage &image, int flags) {
    return image.mirrored((flags & 2) != 0, (flags & 1) != 0);
}

} // namespace

// Builds two pictures for each of the five lamps, index 0 grey for off and index 1 coloured for
// on. The drawing methods pick them by that index, so the order of the states must stay.
void TKClientMas::MakeIndicators() {
    const QColor on[5] = {QColor(230, 0, 0), QColor(0, 190, 0), QColor(240, 200, 0), QColor(0, 90, 255),
                          QColor(255, 130, 0)};
    for (int n = 0; n < 5; ++n) {
        TBaImageList &list = FIndicators[size_t(n)];
        list.Size = 8;
        list.Images.clear();
        for (int state = 0; state < 2; ++state) {
            QImage image(8, 8, QImage::Format_ARGB32);
            image.fill(Qt::transparent);
            QPainter p(&image);
            p.setPen(Qt::black);
            p.setBrush(state ? on[n] : QColor(90, 90, 90));
            // A width of 7 plus the one-pixel outline fills the 8 pixels of the image.
            p.drawEllipse(0, 0, 7, 7);
            list.Images.push_back(image);
        }
    }
}

// Kinds count from 1, and a size other than 60 gets the 24-pixel lists. The result is null for a
// kind out of range or a list that is not there. The master owns the list, and FetchIcons replaces
// it, so the pointer must not be kept.
const TBaImageList *TKClientMas::IconList(int kind, int size) const {
    if (kind < 1 || kind > BaIconKinds)
        return nullptr;
    const TBaIconLists &lists = size == 60 ? FIcons60 : FIcons24;
    return lists[size_t(kind - 1)].get();
}

// Reduces a node, a group or a single point to the numbers the drawing code needs, looking at the
// target in that order. For nodes and groups the two "all" flags start at 1 and are cleared by the
// first point that disproves them, so a set without known points ends in state 5.
void TKClientMas::ComputeSummary(const TBaTarget &target, TBaSummary &s) {
    s = TBaSummary();
    s.Computed = true;
    int allInspection = 0, allUnavailable = 0, running = 0, runMode = 0;
    if (target.Node) {
        s.IconIndex = target.Node->Icon - 1;
        allInspection = allUnavailable = 1;
        // Collects straight from the points of the whole subtree, not from the children's
        // summaries. Points under inspection are left out entirely, and a node's indicators stay
        // off.
        std::function<void(const TMGroupManager &)> walk = [&](const TMGroupManager &node) {
            for (const std::string &id : node.Items) {
                TPointInfo1 *p = FindPoint(id);
                if (!p || p->Inspection == 1)
                    continue;
                allInspection = 0;
                if (p->Unavailable == 0)
                    allUnavailable = 0;
                if (p->RunState == 1)
                    running = 1;
                s.Overlay = std::max(s.Overlay, p->Overlay);
                // An unavailable point adds no alarm, but its run state and overlay still count.
                if (p->Unavailable != 1)
                    s.Alarm = std::max(s.Alarm, p->AlarmKind);
            }
            for (const auto &child : node.Children)
                walk(*child);
        };
        walk(*target.Node);
    } else if (target.Group) {
        s.IconIndex = target.Group->Icon - 1;
        allInspection = allUnavailable = 1;
        for (const std::string &id : target.Group->Members) {
            TPointInfo1 *p = FindPoint(id);
            if (!p || (p->Inspection == 1 && allInspection == 1))
                continue;
            allInspection = 0;
            if (p->Unavailable == 0)
                allUnavailable = 0;
            for (size_t n = 0; n < 5; ++n)
                if (p->Indicators[n])
                    s.Indicators[n] = 1;
            if (p->Inspection == 0) {
                if (p->RunState == 1)
                    running = 1;
                s.Overlay = std::max(s.Overlay, p->Overlay);
                if (p->Unavailable != 1)
                    s.Alarm = std::max(s.Alarm, p->AlarmKind);
            }
        }
    } else if (target.Point) {
        const TPointInfo1 &p = *target.Point;
        s.IconIndex = p.IconNo - 1;
        // For a single point a nonzero RunState counts as running, whereas nodes and groups look
        // for exactly 1.
        running = p.RunState != 0;
        runMode = p.RunMode;
        allInspection = p.Inspection;
        allUnavailable = p.Unavailable;
        for (size_t n = 0; n < 5; ++n)
            s.Indicators[n] = p.Indicators[n] ? 1 : 0;
        // Under inspection the overlay and alarm keep the zeros from the reset at the top.
        if (p.Inspection == 0) {
            s.Overlay = std::max(0, p.Overlay);
            s.Alarm = std::max(0, p.AlarmKind);
        }
    } else {
        s.IconIndex = -1;
        return;
    }
    // The order sets the priority: inspection hides unavailability, which hides the run state. A
    // point that is both under inspection and unavailable therefore shows state 5.
    if (allInspection >= 1)
        s.State = 5;
    else if (allUnavailable >= 1)
        s.State = 6;
    else if (target.Point && target.Point->Kind == 10)
        s.State = target.Point->MvState;
    else if (!running)
        s.State = 0;
    else {
        s.State = 1;
        // RunMode is compared as a whole number, not bit by bit: 32 gives state 4 and 256 gives 3,
        // but 3 matches no case and stays at 1.
        if (target.Point && target.Point->Kind == 0)
            switch (runMode) {
            case 1:
            case 32: s.State = 4; break;
            case 2:
            case 256: s.State = 3; break;
            case 4:
            case 512: s.State = 2; break;
            default: break;
            }
    }
}

// Returns the cached summary that RecomputeAllStates filled, or works one out without storing it.
// A target with nothing in it yields an IconIndex of -1, which the drawing methods take as nothing
// to draw.
TBaSummary TKClientMas::GetSummary(const TBaTarget &target) {
    const TBaSummary *cached = target.Point ? &target.Point->Summary
                               : target.Group ? &target.Group->Summary
                               : target.Node  ? &target.Node->Summary
                                              : nullptr;
    TBaSummary s;
    if (!cached || !cached->Computed) {
        ComputeSummary(target, s);
        return s;
    }
    s = *cached;
    // The change is made to the returned copy, so the cached summary keeps its indicators and
    // alarm.
    if (target.Point && target.Point->Unavailable == 1) {
        s.Indicators = {};
        s.Alarm = 0;
    }
    return s;
}

// Paints in layers, each over the one before: state picture, overlay, alarm, lamps. False means
// that no icon list was found and nothing was painted. animating is set but not cleared here, so
// the caller has to clear it before drawing.
bool TKClientMas::DrawSymbol(QPainter &p, const TBaTarget &target, bool large, int x, int y, bool &animating) {
    const int size = large ? 60 : 24, offset = large ? 56 : 18;
    TBaSummary s = GetSummary(target);
    // IconIndex counts from 0 and IconList from 1, hence the added 1.
    const TBaImageList *list = s.IconIndex < 0 ? nullptr : IconList(s.IconIndex + 1, size);
    if (!list)
        return false;
    if (s.State >= 0 && size_t(s.State) < list->Images.size())
        p.drawImage(x, y, list->Images[size_t(s.State)]);
    if (target.Point && s.Overlay > 0)
        if (const TBaImageList *overlay = IconList(205, size); overlay && size_t(s.Overlay - 1) < overlay->Images.size())
            p.drawImage(x, y, overlay->Images[size_t(s.Overlay - 1)]);
    // Alarms 1 to 4 use lists 201 to 204. The frame follows the clock by whole seconds: with three
    // images and Now at 7000 it is 7 % 3 = 1.
    if (s.Alarm >= 1 && s.Alarm <= 4)
        if (const TBaImageList *alarm = IconList(200 + s.Alarm, size); alarm && !alarm->Images.empty()) {
            size_t frame = size_t((Now() / 1000) % int64_t(alarm->Images.size()));
            p.drawImage(x, y, alarm->Images[frame]);
            if (alarm->Images.size() > 1)
                animating = true;
        }
    // The lamps exist once MakeIndicators has run. It fills all five lists together, so a look at
    // the first is enough.
    if (target.Point && !FIndicators[0].Images.empty()) {
        // Three lamps sit in a row at the bottom and two near the top. On a large symbol the
        // bottom row runs from 56 to 64, so it reaches 4 pixels below the 60-pixel picture.
        const int xs[5] = {0, 10, 20, 0, 10}, ys[5] = {offset, offset, offset, 2, 2};
        for (size_t n = 0; n < 5; ++n)
            p.drawImage(x + xs[n], y + ys[n], FIndicators[n].Images[s.Indicators[n] ? 1 : 0]);
    }
    return true;
}

bool TKClientMas::DrawScaledSymbol(QPainter &p, const TBaTarget &target, bool large, int x, int y, double scaleX,
                                   double scaleY, int flags, bool &animating) {
    // The smaller factor serves both directions, which keeps the symbol square: 2.0 by 0.5 draws a
    // large symbol at 30 pixels.
    const double scale = std::min(scaleX, scaleY);
    TBaSummary s = GetSummary(target);
    if (scale <= 0 || s.IconIndex < 0)
        return false;
    const int base = large ? 60 : 24, offset = large ? 56 : 18;
    // A very small factor can round to nothing, as 24 * 0.01 does, and then nothing is painted.
    const int size = Round(base * scale);
    const TBaImageList *list = IconList(s.IconIndex + 1, base);
    if (!list || size <= 0)
        return false;
    auto stretch = [&](const QImage &image, int ix, int iy, int w, int h, int mirror) {
        p.drawImage(QRect(ix, iy, w, h), Mirrored(image, mirror));
    };
    // The flip flags apply to the state picture alone; overlay, alarm and lamps are drawn upright.
    if (s.State >= 0 && size_t(s.State) < list->Images.size())
        stretch(list->Images[size_t(s.State)], x, y, size, size, flags & 3);
    if (target.Point && s.Overlay > 0)
        if (const TBaImageList *overlay = IconList(205, base); overlay && size_t(s.Overlay - 1) < overlay->Images.size())
            stretch(overlay->Images[size_t(s.Overlay - 1)], x, y, size, size, 0);
    if (s.Alarm >= 1 && s.Alarm <= 4)
        if (const TBaImageList *alarm = IconList(200 + s.Alarm, base); alarm && !alarm->Images.empty()) {
            stretch(alarm->Images[size_t((Now() / 1000) % int64_t(alarm->Images.size()))], x, y, size, size, 0);
            if (alarm->Images.size() > 1)
                animating = true;
        }
    if (target.Point && !FIndicators[0].Images.empty()) {
        // Lamp size and positions are scaled separately from their unscaled values: at 0.5 a lamp
        // is 4 pixels wide and the large symbol's bottom row starts at 28.
        const int lamp = Round(8 * scale);
        const int xs[5] = {0, 10, 20, 0, 10}, ys[5] = {offset, offset, offset, 2, 2};
        for (size_t n = 0; n < 5; ++n)
            stretch(FIndicators[n].Images[s.Indicators[n] ? 1 : 0], x + Round(xs[n] * scale), y + Round(ys[n] * scale),
                    lamp, lamp, 0);
    }
    return true;
}

// Turns a host's descriptor into a target. The stored index is a shortcut into FPoints for kind 1
// or GroupsById for kind 2, and counts only while the entry there still bears the given name,
// since a reload can move entries. With resolve set, a descriptor that fails this is looked up
// again by name and updated; without it the result is an empty target.
TBaTarget TKClientMas::ResolvePointDescriptor(TBaPointDescriptor desc, bool resolve, const std::string &layout,
                                              const std::string &name) {
    // This has to come first: the tests below check the index against the upper end only.
    if (desc.Index() < 0)
        desc.SetKind(0);
    const int32_t index = desc.Index();
    if (desc.Kind() == 1 && !(index < int32_t(FPoints.size()) && FPoints[size_t(index)]->PointId == name))
        desc.SetKind(0);
    else if (desc.Kind() == 2 && !(index < int32_t(GroupsById.size()) && GroupsById[size_t(index)]->GroupId == name))
        desc.SetKind(0);
    else if (desc.Kind() > 2)
        desc.SetKind(0);
    if (desc.Kind() == 0 && resolve) {
        // Points are searched before groups, so a point wins when both bear the same name.
        int found = PointIndex(name);
        if (found >= 0) {
            desc.SetKind(1);
        } else if ((found = GroupIndex(name)) >= 0) {
            desc.SetKind(2);
        }
        if (found >= 0) {
            desc.SetIndex(found);
            desc.SetLayout(layout.empty() ? "L12" : layout);
        }
    }
    if (desc.Kind() == 1)
        return {FPoints[size_t(desc.Index())].get(), nullptr, nullptr};
    if (desc.Kind() == 2)
        return {nullptr, GroupsById[size_t(desc.Index())], nullptr};
    return {};
}

namespace {

// Groups have no text for letters 1 and 2, and unknown letters give an empty text as well.
std::string LetterText(const TBaTarget &t, char letter) {
    switch (letter) {
    case '1': return t.Point ? t.Point->Info1 : std::string();
    case '2': return t.Point ? t.Point->Info2 : std::string();
    case 'N': return t.Point ? t.Point->Name : t.Group ? t.Group->Name : std::string();
    case 'P': return t.Point ? t.Point->PointId : t.Group ? t.Group->GroupId : std::string();
    case 'S': return t.Point ? t.Point->ShortName : t.Group ? t.Group->ShortName : std::string();
    default: return std::string();
    }
}

// -1 stands for no point and no group, so a tree node gives -1 too.
int64_t ChangeCountOf(const TBaTarget &t) {
    return t.Point ? t.Point->ChangeCount : t.Group ? t.Group->ChangeCount : -1;
}

} // namespace

// Stacks symbols and text lines downward from the top left of rect, in the order of the layout
// letters. Returns the target's change count, the same figure GetChangeCount reports for it, or -1
// when the name is unknown. bounds receives the area used.
int64_t TKClientMas::DrawPointLayout(QPainter &p, const QRect &rect, const std::string &name,
                                     const std::string &layout, QRect &bounds, TBaPointDescriptor desc,
                                     bool &animating) {
    if (!FStarted)
        Start(false);
    TBaTarget target = ResolvePointDescriptor(desc, true, layout, name);
    if (!target.Point && !target.Group)
        return -1;
    const int64_t result = ChangeCountOf(target);
    bounds = QRect(rect.left(), rect.top(), 0, 0);
    if (desc.LayoutLength() == 0)
        return result;
    const QFontMetrics metrics = p.fontMetrics();
    int y = rect.top(), widest = 0;
    p.save();
    p.setBackgroundMode(Qt::TransparentMode);
    for (char letter : desc.Layout()) {
        if (letter == 'I' || letter == 'L') {
            DrawSymbol(p, target, letter == 'L', rect.left(), y, animating);
            // The steps of 64 and 28 exceed the picture sizes of 60 and 24 to leave room for the
            // lamps, which reach down to 64 and 26.
            y += letter == 'L' ? 64 : 28;
            widest = std::max(widest, letter == 'L' ? 60 : 24);
            continue;
        }
        // A line without text takes up no height.
        std::string text = LetterText(target, letter);
        if (text.empty())
            continue;
        QString q = QString::fromStdString(text);
        // drawText expects the baseline, so the ascent is added to the top of the line.
        p.drawText(rect.left(), y + metrics.ascent(), q);
        y += metrics.height() + 2;
        widest = std::max(widest, metrics.horizontalAdvance(q));
    }
    p.restore();
    // QRect edges are inclusive, hence the -1: a width of 60 from left 10 ends at 69. If no line
    // took up room, the rectangle stays empty.
    bounds.setRight(rect.left() + widest - 1);
    bounds.setBottom(y - 1);
    return result;
}

// Draws one symbol with a text block beside, above or below it. The first layout letter chooses
// the symbol and the rest become text lines or flips. A preview needs no master and uses sample
// texts; it returns -1, as an unknown name does, while a missing master returns 0.
int64_t TKClientMas::DrawScaledPointLayout(TKClientMas *master, QPainter &p, const QRect &rect,
                                           const std::string &name, const std::string &layoutArgument, QRect &bounds,
                                           TBaPointDescriptor desc, double scaleX, double scaleY, bool preview,
                                           int placement, int flags, bool &animating) {
    const double scale = std::min(scaleX, scaleY);
    TBaTarget target;
    int64_t result = -1;
    std::string layout = layoutArgument.empty() ? "L12" : layoutArgument;
    if (!preview) {
        if (!master)
            return 0;
        if (!master->FStarted)
            master->Start(false);
        target = master->ResolvePointDescriptor(desc, true, layoutArgument, name);
        if (!target.Point && !target.Group)
            return -1;
        result = ChangeCountOf(target);
        layout = desc.Layout();
    }
    p.save();
    QFont font = p.font();
    // Qt reports a point size of -1 for a font set in pixels, so the pixel size is scaled instead.
    // Both are held at 1 or more; 9 points at 0.5 become 4.
    if (font.pointSizeF() > 0)
        font.setPointSizeF(std::max(1.0, std::trunc(font.pointSizeF() * scale)));
    else
        font.setPixelSize(std::max(1, int(std::trunc(font.pixelSize() * scale))));
    p.setFont(font);
    bounds = QRect(rect.left(), rect.top(), 0, 0);
    std::string text;
    // The flip characters set a bit but still add an empty line: in a preview "L1|2" gives PV, a
    // blank line and SV.
    for (size_t i = 1; i < layout.size(); ++i) {
        char c = layout[i];
        if (c == '|')
            flags |= 1;
        else if (c == '-')
            flags |= 2;
        std::string line;
        if (preview)
            line = c == '1' ? "PV" : c == '2' ? "SV" : c == 'N' ? "NAME" : c == 'P' ? "POINT " + name : c == 'S' ? "SNAME" : "";
        else
            line = LetterText(target, c);
        text += (i > 1 ? "\r\n" : "") + line;
    }
    // Trailing blank lines are removed so that they don't enlarge the measured text.
    while (!text.empty() && (text.back() == ' ' || text.back() == '\r' || text.back() == '\n'))
        text.pop_back();
    QString q = QString::fromStdString(text).replace("\r\n", "\n");
    QRect textRect;
    if (!q.isEmpty()) {
        QFontMetrics m(font);
        QRect r = m.boundingRect(QRect(0, 0, 100000, 100000), Qt::AlignLeft | Qt::AlignTop, q);
        // The sample text sets a least size, so short texts still reserve the same area and a
        // symbol placed after them does not shift with each value.
        QRect least = m.boundingRect(QRect(0, 0, 100000, 100000), Qt::AlignLeft | Qt::AlignTop, "WWWWWWWWWW\nH\nH\n");
        textRect = QRect(0, 0, std::max(r.width(), least.width()), std::max(r.height(), least.height()));
    }
    int box = 0, symbol = 0;
    bool large = false;
    if (!layout.empty() && layout[0] == 'L') {
        // The box is larger than the symbol, 66 against 60 at full scale, which leaves space for
        // the lamps below it.
        box = int(std::trunc(66 * scale));
        symbol = int(std::trunc(60 * scale));
        large = true;
    } else if (!layout.empty() && layout[0] == 'I') {
        box = int(std::trunc(28 * scale));
        symbol = int(std::trunc(24 * scale));
    }
    QPoint textAt, boxAt;
    switch (placement) {
    case 0: textAt = rect.topLeft(); boxAt = QPoint(rect.left(), rect.top() + textRect.height()); break;
    case 1: boxAt = rect.topLeft(); textAt = QPoint(rect.left(), rect.top() + box); break;
    case 2: textAt = rect.topLeft(); boxAt = QPoint(rect.left() + textRect.width(), rect.top()); break;
    case 3: boxAt = rect.topLeft(); textAt = QPoint(rect.left() + box, rect.top()); break;
    default: textAt = boxAt = QPoint(0, 0); break;
    }
    textRect.moveTopLeft(textAt);
    QRect boxRect(boxAt, QSize(box, box));
    // bounds starts as a null rectangle, and united then returns the other one, so a part that is
    // absent does not stretch the area.
    if (!q.isEmpty())
        bounds = bounds.united(textRect);
    if (box > 0)
        bounds = bounds.united(boxRect);
    // With 0x400 set the call only measures: bounds and the result are filled in and nothing is
    // painted.
    if (!(flags & 0x400)) {
        if (box > 0) {
            if (preview) {
                p.setPen(Qt::black);
                p.setBrush(QColor(192, 192, 192));
                // The outline adds a pixel to the right and bottom, so the rectangle is made one
                // smaller.
                p.drawRect(QRect(boxAt, QSize(symbol, symbol)).adjusted(0, 0, -1, -1));
            } else {
                master->DrawScaledSymbol(p, target, large, boxAt.x(), boxAt.y(), scaleX, scaleY, flags & 3, animating);
            }
        }
        if (!q.isEmpty()) {
            p.setBackgroundMode(Qt::TransparentMode);
            p.drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, q);
        }
    }
    p.restore();
    return result;
}

// Does not search by name: a descriptor that no longer matches gives -1 until a drawing call
// resolves it again.
int64_t TKClientMas::GetChangeCount(const std::string &name, TBaPointDescriptor desc) {
    if (!FStarted)
        Start(false);
    TBaTarget target = ResolvePointDescriptor(desc, false, std::string(), name);
    return ChangeCountOf(target);
}
