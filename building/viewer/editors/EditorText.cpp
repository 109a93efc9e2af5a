/*
 * Gives the editors one common way to compare IDs, fill the kind filter and turn 1-based icon
 * numbers into pictures.
 */
#include "building/viewer/editors/EditorText.h"

#include "building/viewer/model/UnitMas.h"
#include "events/manager/settings/FileMask.h"
#include "platform/ui/StdCtrls.h"

#include <QPixmap>
#include <QString>

// Both texts are decoded from UTF-8 first, so that letter case is ignored for whole characters and
// not for single bytes.
bool SameId(std::string_view a, std::string_view b) {
    return QString::fromUtf8(a.data(), qsizetype(a.size()))
               .compare(QString::fromUtf8(b.data(), qsizetype(b.size())), Qt::CaseInsensitive) == 0;
}

const TPointInfo1 *FindPointId(const TPointList &points, std::string_view id) {
    for (const auto &p : points)
        if (SameId(p->PointId, id))
            return p.get();
    return nullptr;
}

bool IdMatchesMask(std::string_view id, std::string_view mask) {
    return MatchesMask(id, mask);
}

void FillKindFilter(TComboBox &filter) {
    std::vector<std::string> items{"全種別"};
    // The entry for all kinds takes index 0, so kind k stands at index k + 1, and kind 3 is entry
    // 4. Code reading the filter has to subtract 1.
    for (int kind = 0; kind <= 10; ++kind) {
        std::string text;
        KindName(kind, text);
        items.push_back(text);
    }
    filter.SetItems(items);
    filter.SetItemIndex(0);
}

QIcon KindIcon(const TBaImageList *images, int n) {
    // Number 1 is Images[0]; 0, negative numbers and numbers past the end give an empty icon.
    if (!images || n < 1 || size_t(n) > images->Images.size())
        return {};
    return QIcon(QPixmap::fromImage(images->Images[size_t(n - 1)]));
}

void FillIconChoice(TComboBox &icons, const TBaImageList *images) {
    icons.clear();
    for (int i = 1; i <= 200; ++i)
        icons.addItem(KindIcon(images, i), QString::number(i));
}

void SelectIcon(TComboBox &icons, int number) {
    const int index = icons.findText(QString::number(number));
    icons.SetItemIndex(index < 0 ? 0 : index);
}
