// TKBmpButton: the chart's button-bar button. It shows a picture from a strip of square
// pictures (the second one while it is down), can act as a toggle within a group of buttons of
// the same parent, and shows its pressed state with a sunken edge.
#pragma once

#include <QImage>
#include <QPixmap>
#include <QPushButton>
#include <functional>
#include <string>
#include <vector>

class TKBmpButton : public QPushButton {
    Q_OBJECT
public:
    TKBmpButton(QWidget *parent, const std::string &name = {}, const std::string &caption = {});

    bool Down() const { return fbDown; }
    void SetDown(bool down);
    bool Flat() const { return fbFlat; }
    void SetFlat(bool flat) { fbFlat = flat; }
    int GroupIndex() const { return fGroupIndex; }
    void SetGroupIndex(int index);
    bool AllowAllup = false;
    bool fbNoMouseUp = false;

    // Adds the pictures of a bitmap strip: each is as wide as the strip is high, and the colour of
    // the top-left pixel is transparent. The name is a Qt resource (":/...") or a file.
    bool LoadFromResourceName(const std::string &name);
    void LoadFromBitmap(const QImage &strip);
    void ClearGlyph();
    int PictureCount() const { return int(fImg.size()); }
    const QPixmap &Picture(int index) const { return fImg.at(index); }

    std::function<void(QObject *Sender)> OnClick;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void Clicked();

    std::vector<QPixmap> fImg;
    bool fbDown = false;
    bool fbFlat = false;
    int fGroupIndex = 0;
};
