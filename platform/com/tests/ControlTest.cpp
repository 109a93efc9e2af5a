// Controls in process: widget creation and ownership, sizes, offscreen rendering, client site.
#include "platform/com/Control.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Puts one small control through creation, placement on a window, offscreen rendering and a change
// of client site. The function here creates the QApplication on its first call and hands out the
// same one afterwards; tests that make widgets must call it first, because Qt needs it before any
// QWidget exists. TPanelControl supplies the widget tree and counts the hooks that the base class
// calls. The tests on sites never ask for a widget, so they do without the application.
QApplication &Application() {
    // QApplication keeps references to argc and argv, so these must live as long as it does; plain
    // locals would dangle after the return.
    static int argc = 1;
    static char name[] = "platform_com_tests";
    static char *argv[] = {name, nullptr};
    static QApplication *application = new QApplication(argc, argv);
    return *application;
}

// Fills its whole area with blue, so that one pixel of a rendered image tells whether the child
// was laid out and painted.
class TSwatch : public QWidget {
protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0, 0, 255));
    }
};

class TPanelControl : public TControl {
public:
    const TMemberTable &Members() const override {
        static const TMemberTable table = TMemberTable("IPanel")
                                              .Method("Where", 1, &TPanelControl::Where, {"src"})
                                              .Method("SetClientSite2", 2, &TPanelControl::SetClientSite2, {"site"});
        return table;
    }
    // The size a control has until SetSize or Render with a size gives it another.
    QSize DefaultSize() const override { return QSize(64, 48); }
    int FSiteChanges = 0;

protected:
    // A layout with a child, so rendering must place children of a hidden widget.
    QWidget *CreateControlWidget() override {
        // Created without a parent; the control gives it one in PlaceWidget and deletes it when it
        // is itself destroyed.
        auto *panel = new QWidget();
        panel->setAutoFillBackground(true);
        QPalette palette = panel->palette();
        palette.setColor(QPalette::Window, QColor(255, 0, 0));
        panel->setPalette(palette);
        auto *layout = new QVBoxLayout(panel);
        // The margin leaves a red frame around the blue child. In a 100 by 60 image the child
        // covers x 8 to 91 and y 8 to 51, so (2, 2) and (97, 57) are red and (50, 30) is blue.
        layout->setContentsMargins(8, 8, 8, 8);
        layout->addWidget(new TSwatch());
        return panel;
    }
    void ClientSiteChanged() override { ++FSiteChanges; }
    void InPlaceActivated() override { ++FActivations; }

public:
    int FActivations = 0;

private:
    std::string Where(const std::string &src) { return ResolveSrc(src); }
    // A container inside a page hands its own site in; null keeps the site there is.
    void SetClientSite2(TAutoPtr<TAutoObject> site) {
        if (!site)
            return;
        // Gives null for an object that is no site. The exception below leaves through Invoke,
        // which turns it into DISP_E_EXCEPTION with this text.
        std::shared_ptr<TClientSite> clientSite = site->AsClientSite();
        if (!clientSite)
            throw std::invalid_argument("the object is not a client site");
        SetClientSite(clientSite);
    }
};

TEST(Control, RendersOffscreenWithItsChildren) {
    Application();
    TAutoPtr<TPanelControl> control = MakeAuto<TPanelControl>();
    EXPECT_EQ(control->Size(), QSize(64, 48));
    EXPECT_FALSE(control->HasWidget());
    // Creates the widget on demand and resizes the control to the requested size, without showing
    // anything.
    QImage image = control->Render(QSize(100, 60));
    ASSERT_EQ(image.size(), QSize(100, 60));
    EXPECT_EQ(QColor(image.pixel(2, 2)), QColor(255, 0, 0));
    EXPECT_EQ(QColor(image.pixel(50, 30)), QColor(0, 0, 255));
    EXPECT_EQ(QColor(image.pixel(97, 57)), QColor(255, 0, 0));
    EXPECT_EQ(control->Size(), QSize(100, 60));
    EXPECT_FALSE(control->Widget()->isVisible());
}

TEST(Control, PlacesItsWidgetOnTheContainerAndOwnsIt) {
    Application();
    // QPointer becomes null when its widget is deleted, which makes the deletion visible without
    // touching freed memory.
    QPointer<QWidget> widget;
    {
        QWidget window;
        // Declared after the window and so destroyed before it: here the control deletes its
        // widget while the parent still exists.
        TAutoPtr<TPanelControl> control = MakeAuto<TPanelControl>();
        control->SetSize(QSize(30, 20));
        widget = control->PlaceWidget(&window);
        EXPECT_EQ(widget->parentWidget(), &window);
        EXPECT_EQ(widget->size(), QSize(30, 20));
        EXPECT_EQ(control->FActivations, 1);
        EXPECT_EQ(control->Widget(), widget.data());
    }
    EXPECT_TRUE(widget.isNull());

    // A container that deletes its window first leaves the control without a widget.
    TAutoPtr<TPanelControl> control = MakeAuto<TPanelControl>();
    auto *window = new QWidget();
    control->PlaceWidget(window);
    delete window;
    EXPECT_FALSE(control->HasWidget());
    EXPECT_EQ(control->Render().size(), QSize(64, 48)); // a new widget at the default size
}

TEST(Control, ResolvesSourcesThroughItsSite) {
    TAutoPtr<TPanelControl> control = MakeAuto<TPanelControl>();
    // Without a site there is no location to resolve against, so the source comes back unchanged.
    EXPECT_EQ(control->Call("Where", "a.kdt"), TVariant("a.kdt"));
    EXPECT_FALSE(control->InWebBrowser());
    control->SetClientSite(std::make_shared<TFixedClientSite>("http://web/pages/p.html"));
    EXPECT_EQ(control->FSiteChanges, 1);
    EXPECT_TRUE(control->InWebBrowser());
    EXPECT_EQ(control->Location(), "http://web/pages/p.html");
    EXPECT_EQ(control->Call("Where", "a.kdt"), TVariant("http://web/pages/a.kdt"));
    TAutoPtr<TAutoObject> plain(control.Get());
    EXPECT_EQ(plain->AsControl(), control.Get());
}

TEST(Control, TakesASiteHandedOverAsAnObject) {
    TAutoPtr<TPanelControl> control = MakeAuto<TPanelControl>();
    auto site = std::make_shared<TFixedClientSite>("/screens/main.kda");
    control->Call("SetClientSite2", MakeAuto<TClientSiteObject>(site));
    EXPECT_EQ(control->ClientSite(), site);
    control->Call("SetClientSite2", TVariant(TAutoPtr<TAutoObject>()));
    EXPECT_EQ(control->ClientSite(), site);
    // A panel is an automation object but not a site, so it passes argument conversion and fails
    // only inside the method.
    std::vector<TVariant> notASite{TVariant(TAutoPtr<TAutoObject>(MakeAuto<TPanelControl>()))};
    TInvokeResult result = control->Invoke("SetClientSite2", DISPATCH_METHOD, notASite);
    EXPECT_EQ(result.Code, DISP_E_EXCEPTION);
    EXPECT_EQ(result.Description, "the object is not a client site");
    // The refused call left the earlier site in place, so "/screens/main.kda" still decides the
    // folder.
    EXPECT_EQ(control->Call("Where", "a.kdt"), TVariant("/screens/a.kdt"));
}

} // namespace
