// TFlowLayout: a toolbar row that wraps. Its widgets stand left to right at their own widths
// (what their texts need); those that do not fit in the width start another row, so a narrow
// control shows every button whole rather than squeezed. Its height follows the width.
#pragma once

#include <QLayout>
#include <QList>

class TFlowLayout : public QLayout {
public:
    explicit TFlowLayout(QWidget *parent, int spacing = 2);
    ~TFlowLayout() override;

    void addItem(QLayoutItem *item) override;
    int count() const override { return int(FItems.size()); }
    QLayoutItem *itemAt(int index) const override { return FItems.value(index); }
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect &rect) override;

private:
    // Places the items in rect (or only measures, when place is false); answers the height used.
    int Arrange(const QRect &rect, bool place) const;
    QList<QLayoutItem *> FItems;
};
