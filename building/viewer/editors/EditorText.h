// What the BA editors share: ID and name comparison without regard to letter case, the ID mask
// filter, the kind filter's entries and the icon pictures by icon number.
#pragma once

#include "building/viewer/model/IconStrip.h"

#include <QIcon>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TComboBox;

bool SameId(std::string_view a, std::string_view b);
struct TPointInfo1;
// The record of that ID (letter case ignored) in a points or screens list, or null.
const TPointInfo1 *FindPointId(const std::vector<std::unique_ptr<TPointInfo1>> &points, std::string_view id);
// Whether an ID passes the "管理番号絞込" mask: file-name style wildcards, letter case ignored.
bool IdMatchesMask(std::string_view id, std::string_view mask);
// "全種別" and the kind names of kinds 0 to 10; "全種別" selected.
void FillKindFilter(TComboBox &filter);
// The icon of icon number n (1-based) of the image list, or none.
QIcon KindIcon(const TBaImageList *images, int n);
// The icon choice "1" to "200", entry i drawn with image i - 1.
void FillIconChoice(TComboBox &icons, const TBaImageList *images);
// The entry whose text is the icon number, else the first.
void SelectIcon(TComboBox &icons, int number);
