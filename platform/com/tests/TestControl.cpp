// A small control module built only for the tests: a control with properties, methods, events,
// a settings document and a widget that paints known pixels, and a plain automation object that
// asks the user.
#include "platform/com/Control.h"
#include "platform/com/ControlModule.h"
#include "platform/com/FontObject.h"
#include "platform/system/MessageBox.h"
#include "platform/system/ProblemReport.h"

#include <QCoreApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

// The module offers two automation classes, which the macro at the end passes on as class
// factories. The control keeps its state in its own fields and publishes it through a member
// table, so callers reach properties and methods by name or number. Setting SRC reads a settings
// file and feeds its lines back through those same members, then fires an event. The widget only
// paints, and the control pushes the colour to it both on creation and on later changes. The
// counter is a plain object with no widget.
class TKvTestWidget : public QWidget {
public:
    void SetColor(std::int32_t color) {
        // Red is in the lowest byte, then green, then blue: 0x0000FF is pure red, not blue.
        FColor = QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.fillRect(rect(), FColor);
        // The square is painted after the background, or the fill would cover it. It spans pixels
        // 10 to 29 in both directions, whatever the widget's size.
        painter.fillRect(QRect(10, 10, 20, 20), Qt::black);
    }

private:
    QColor FColor = Qt::white;
};

class TKvTestControl : public TControl {
public:
    const TMemberTable &Members() const override {
        // The table is built on the first call and shared by all instances, so it holds member
        // pointers and no object state. Numbers need not be in order, but they must stay distinct.
        static const TMemberTable table =
            TMemberTable("IKvTestControl")
                .Property("Caption", 1, &TKvTestControl::GetCaption, &TKvTestControl::SetCaption)
                .Property("Color", DISPID_BACKCOLOR, &TKvTestControl::GetColor, &TKvTestControl::SetColor)
                .Property("SRC", 6, &TKvTestControl::GetSRC, &TKvTestControl::SetSRC)
                .Field("httpserver", 2, &TKvTestControl::FHttpServer)
                .Method("Add", 10, &TKvTestControl::Add, {"a", {"b", 1}})
                .Method("Fail", 11, &TKvTestControl::Fail, {"message"})
                .Method("Resolve", 12, &TKvTestControl::Resolve, {"src"})
                .Method("Ambient", 13, &TKvTestControl::Ambient, {"name"})
                .Method("Divide", 15, &TKvTestControl::Divide, {"a", "b", "remainder"})
                .ReadOnly("InWeb", 14, &TKvTestControl::InWebBrowser)
                .Property("DocSize", 16, &TKvTestControl::GetDocSize, &TKvTestControl::SetDocSize)
                .Method("Report", 17, &TKvTestControl::Report, {"text"})
                .Property("LateDocSize", 18, &TKvTestControl::GetLateDocSize, &TKvTestControl::SetLateDocSize)
                .Property("Font", DISPID_FONT, &TKvTestControl::GetFont, &TKvTestControl::SetFont);
        return table;
    }
    const TEventTable *EventInterface() const override {
        // The names and parameters here must agree with the Fire calls below: OnDoEvent is fired
        // with two texts, OnLoaded with one.
        static const TEventTable events =
            TEventTable("IKvTestControlEvents")
                .Event("OnDoEvent", 201, {TParam::In("Event", TVarType::Text), TParam::In("UserDef", TVarType::Text)})
                .Event("OnLoaded", 202, {TParam::In("Path", TVarType::Text)});
        return &events;
    }

    // "WxH" as a document would name the size it was made for.
    QSize DocumentSize() const override { return FDocSize; }

protected:
    // With a late size, the control stands for a document that comes after its window is shown:
    // it prints the window's size when shown and once the document has come, then ends the run.
    void InPlaceActivated() override {
        // A default QSize is invalid, so a control whose LateDocSize was never set, or was set to
        // text that does not parse, stops here and behaves normally.
        if (!FLateDocSize.isValid())
            return;
        SetLoading();
        // The zero timer puts the work off until control is back in the event loop, so the size is
        // read after activation has finished. Passing the widget as context drops the callback if
        // the widget is destroyed first.
        QTimer::singleShot(0, Widget(), [this] {
            std::printf("shown %dx%d\n", Widget()->window()->width(), Widget()->window()->height());
            // The size is stored before SetLoaded, so that DocumentSize already returns the new
            // value when loading is reported as done.
            FDocSize = FLateDocSize;
            SetLoaded();
            // A second turn of the event loop lets a resize caused by SetLoaded take effect before
            // the size is printed.
            QTimer::singleShot(0, Widget(), [this] {
                std::printf("loaded %dx%d\n", Widget()->window()->width(), Widget()->window()->height());
                std::fflush(stdout);
                QCoreApplication::quit();
            });
        });
    }

    QWidget *CreateControlWidget() override {
        auto *widget = new TKvTestWidget();
        // The colour may have been set before a widget existed, so the stored value is applied
        // here.
        widget->SetColor(FColor);
        return widget;
    }

private:
    std::string GetCaption() const { return FCaption; }
    void SetCaption(const std::string &caption) { FCaption = caption; }
    std::int32_t GetColor() const { return FColor; }
    void SetColor(std::int32_t color) {
        FColor = color;
        // Without a widget the colour is only stored. The cast holds because CreateControlWidget
        // makes no other widget type.
        if (HasWidget())
            static_cast<TKvTestWidget *>(Widget())->SetColor(color);
    }
    std::string GetSRC() const { return FSrc; }
    // A settings document of NAME=VALUE lines; over a web page it is only named, not fetched.
    void SetSRC(const std::string &src) {
        // The text is stored as given, so SRC reads back unresolved and keeps the new value even
        // if the file cannot be read.
        FSrc = src;
        std::string path = ResolveSrc(src);
        if (!InWebBrowser()) {
            std::ifstream file(path);
            if (!file)
                throw std::runtime_error("cannot read " + path);
            std::string line;
            while (std::getline(file, line)) {
                // The split is at the first equals sign: "a=b=c" sets member a to "b=c". Lines
                // without one are skipped.
                std::size_t equals = line.find('=');
                if (equals != std::string::npos)
                    Put(line.substr(0, equals), TVariant(line.substr(equals + 1)));
            }
        }
        // The event carries the resolved path, not the text that was set. A failed read throws
        // above, so it is not fired then.
        Fire("OnLoaded", path);
    }
    std::int32_t Add(std::int32_t a, std::int32_t b) {
        std::int32_t sum = a + b;
        // Add(2, 3) fires OnDoEvent with "Add" and "5", then returns 5.
        Fire("OnDoEvent", "Add", std::to_string(sum));
        return sum;
    }
    void Fail(const std::string &message) { throw std::runtime_error(message); }
    static std::string SizeText(QSize size) {
        return std::to_string(size.width()) + "x" + std::to_string(size.height());
    }
    static QSize ParseSize(const std::string &text) {
        int width = 0, height = 0;
        // Both numbers must parse: "640x480" gives 640 by 480, while "640" gives an invalid size.
        // An invalid size is written by SizeText as "-1x-1", which parses back to an invalid one.
        return std::sscanf(text.c_str(), "%dx%d", &width, &height) == 2 ? QSize(width, height) : QSize();
    }
    std::string GetDocSize() const { return SizeText(FDocSize); }
    void SetDocSize(const std::string &size) { FDocSize = ParseSize(size); }
    std::string GetLateDocSize() const { return SizeText(FLateDocSize); }
    void SetLateDocSize(const std::string &size) { FLateDocSize = ParseSize(size); }
    // What a control says when its data does not come.
    void Report(const std::string &text) { ReportProblem(text); }
    // The remainder goes back through the reference: 7 and 3 give true and 1. A zero divisor
    // returns false and leaves the argument untouched.
    bool Divide(std::int32_t a, std::int32_t b, std::int32_t &remainder) {
        if (b == 0)
            return false;
        remainder = a % b;
        return true;
    }
    std::string Resolve(const std::string &src) const { return ResolveSrc(src); }
    TVariant Ambient(const std::string &name) const {
        TVariant value;
        // Null tells the caller that the ambient property is unavailable.
        return TryGetAmbient(name, value) ? value : TVariant::Null();
    }

    TAutoPtr<TFontObject> GetFont() const { return FFont; }
    // The incoming font is assigned into the existing object rather than replacing it, so pointers
    // handed out by GetFont still refer to the control's font.
    void SetFont(TAutoPtr<TAutoObject> font) { FFont->AssignFrom(font); }

    TAutoPtr<TFontObject> FFont = MakeAuto<TFontObject>();
    std::string FCaption;
    std::string FSrc;
    std::string FHttpServer;
    std::int32_t FColor = 0xFFFFFF;
    QSize FDocSize, FLateDocSize;
};

class TKvTestCounter : public TAutoObject {
public:
    const TMemberTable &Members() const override {
        static const TMemberTable table = TMemberTable("IKvTestCounter")
                                              .Field("Value", 1, &TKvTestCounter::FValue)
                                              .Method("Increment", 2, &TKvTestCounter::Increment)
                                              .Method("Ask", 3, &TKvTestCounter::Ask, {"text"});
        return table;
    }

private:
    // The new value is returned, so the first call on a fresh counter gives 1.
    std::int64_t Increment() { return ++FValue; }
    std::int32_t Ask(const std::string &text) { return KvMessageBox(text, "KvTest", MB_YESNO); }
    std::int64_t FValue = 0;
};

} // namespace

// RegistrationTest.cpp expects this ProgID, description, extension and MIME type as literals, so a
// change here needs the same change there.
KV_CONTROL_MODULE(MakeClassFactory<TKvTestControl>({.ClassId = "{6A1B3C2D-4E5F-4A6B-8C7D-9E0F1A2B3C4D}",
                                                    .ProgId = "KvTest.Control",
                                                    .Description = "Korvane test control",
                                                    .Documents = {{".kvtest", "application/x-kvtest", "Test page"}}}),
                  MakeClassFactory<TKvTestCounter>({.ClassId = "{0F1E2D3C-4B5A-4968-8776-655443322110}",
                                                    .ProgId = "KvTest.Counter",
                                                    .Description = "Korvane test counter",
                                                    .IsControl = false}))
