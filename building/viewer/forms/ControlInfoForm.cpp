/*
 * Builds a text report of where a point or control group takes part in automatic control and shows
 * it in a modal dialog. Execute writes the name line and lets FillReport fetch the entries from
 * the master; ControlInfoReport sorts them and lays out the lines, and the memo keeps the result,
 * which ReportText reads back. ControlInfoReport touches no widget, so the report can be built
 * without the dialog.
 */
#include "building/viewer/forms/ControlInfoForm.h"

#include "platform/ui/StdCtrls.h"
#include "shared/services/widgets/FormShowModalNested.h"

#include <QVBoxLayout>

#include <algorithm>
#include <tuple>

namespace {

// The report runs on to this category even when the entries stop earlier.
constexpr int LastCategory = 5;

// Categories 1 to 4 map to zero-based interlock captions, so category 3 reads InterlockCaption[2].
std::string CategoryCaption(const TKClientMas &master, int category) {
    if (category == 0)
        return "スケジュール";
    if (category >= 1 && category <= 4)
        return master.Settings().InterlockCaption[static_cast<size_t>(category - 1)];
    return "デマンド制御";
}

// An unknown usage gives an empty text, for which the report writes no line.
std::string UsageText(int usage) {
    switch (usage) {
    case 0:
        return "条件に使用されています";
    case 1:
        return "対象管理点に登録されています";
    case 2:
        return "発火時ONに登録されています";
    default:
        return {};
    }
}

} // namespace

std::vector<std::string> ControlInfoReport(const TKClientMas &master, const TBaTarget &target,
                                           std::vector<std::unique_ptr<TControlInfo>> entries) {
    // The header loop only moves forward through the categories, so they must come in ascending
    // order. Within a category and usage, direct entries precede those reached through a group,
    // because false sorts before true.
    std::sort(entries.begin(), entries.end(), [](const auto &a, const auto &b) {
        return std::make_tuple(a->Category, a->Usage, !a->ViaGroup.empty(), a->Name) <
               std::make_tuple(b->Category, b->Usage, !b->ViaGroup.empty(), b->Name);
    });
    std::vector<std::string> lines;
    // Headers of the categories from `from` up to `to`; those before `to` have no entries.
    const auto headers = [&](int from, int to, bool lastIsEmpty) {
        // With category 0 shown and the next entry in category 3, this runs from 1 to 3: 1 and 2
        // are marked as unregistered, 3 gets its header alone because its entries follow.
        for (int c = from; c <= to; ++c) {
            if (c > 0)
                lines.emplace_back();
            lines.push_back("◆ " + CategoryCaption(master, c));
            if (c < to || lastIsEmpty)
                lines.push_back("    登録されていません");
        }
    };
    // Starting at -1 makes the first call begin with category 0.
    int shown = -1;
    for (const auto &e : entries) {
        if (e->Category != shown) {
            headers(shown + 1, e->Category, false);
            shown = e->Category;
        }
        lines.push_back("    " + e->Name);
        if (const std::string usage = UsageText(e->Usage); !usage.empty())
            lines.push_back("        " + usage);
        if (!e->ViaGroup.empty())
            lines.push_back("        制御グループ [" + e->ViaGroup + "] 経由");
    }
    // The last header has no entries either, hence true; an empty list gives all six categories as
    // unregistered.
    if (shown < LastCategory)
        headers(shown + 1, LastCategory, true);
    if (target.Point) {
        bool first = true;
        for (const TCGroup1 *g : master.GroupsById) {
            if (std::find(g->Members.begin(), g->Members.end(), target.Point->PointId) == g->Members.end())
                continue;
            // The heading waits for the first match, so a point in no group gets no such section.
            if (first) {
                lines.insert(lines.end(), {"", "", "◆ この管理点は以下の制御グループに属しています"});
                first = false;
            }
            lines.push_back("    " + g->Name);
        }
    }
    return lines;
}

TFormControlInfo::TFormControlInfo(QWidget *owner) : TForm(owner) {
    SetCaption("制御情報ダイアログ");
    SetBorderStyle(bsDialog);
    Position = poMainFormCenter;
    SetClientSize(403, 345);
    auto *layout = new QVBoxLayout(this);
    PanelName = new TLabel(this, "PanelName", "");
    Memo1 = new TMemo(this, "Memo1");
    Memo1->setReadOnly(true);
    Memo1->setMinimumSize(380, 270); // the dialog is sized by its layout to about 403 x 345
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setBackgroundRole(QPalette::Button);
    Button1 = new TButton(this, "Button1", "閉じる");
    Button1->ModalResult = mrOk;
    layout->addWidget(PanelName);
    layout->addWidget(Memo1, 1);
    layout->addWidget(Button1, 0, Qt::AlignRight);
}

void TFormControlInfo::FillReport(const TBaTarget &target, TKClientMas &master) {
    Memo1->clear();
    // Without an answer the report stays empty: listing every category as unused would be false.
    std::optional<TMaster::TControlInfoList> entries = master.GetControlInfo(target);
    if (!entries)
        return;
    std::string text;
    for (const std::string &line : ControlInfoReport(master, target, std::move(*entries)))
        text += line + "\n";
    // Drops the final newline, which would show as an empty last line.
    if (!text.empty())
        text.pop_back();
    Memo1->setPlainText(QString::fromStdString(text));
}

void TFormControlInfo::Execute(const TBaTarget &target, TKClientMas &master) {
    // A target holding only a management node opens no dialog, and below this check Group is set
    // whenever Point is null.
    if (!target.Point && !target.Group)
        return;
    PanelName->setText(QString::fromStdString("名称: " + (target.Point ? target.Point->Name : target.Group->Name)));
    FillReport(target, master);
    FormShowModalNested(this);
}

std::string TFormControlInfo::ReportText() const {
    return Memo1->toPlainText().toStdString();
}
