// Test support of the live control tests.
#include "ControlFixtures.h"

#include "../../model/shapes/tests/ShapeFixtures.h"
#include "testing/TempFolder.h"
#include "platform/ui/Canvas.h"
#include "web/viewer/controls/CKvCtlKv.h"
#include "web/viewer/controls/ControlClasses.h"
#include "web/viewer/model/expr/ExpressionCompiler.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {
class TControlEnvironment : public ::testing::Environment {
public:
    void SetUp() override { RegisterControlClasses(); }
};
::testing::Environment *const gControlEnvironment = ::testing::AddGlobalTestEnvironment(new TControlEnvironment);
} // namespace

TViewerWindow::TViewerWindow() {
    resize(400, 300);
}

intptr_t TViewerWindow::ControlMessage(int message, intptr_t wParam, intptr_t lParam) {
    if (message == WM_FETCH_DOCUMENT) {
        auto *request = reinterpret_cast<TFetchDocumentRequest *>(lParam);
        request->LocalFile = Fetch ? Fetch(request->Document) : std::string();
        return 0;
    }
    Sent.push_back({message, wParam, lParam});
    if (OnSent)
        OnSent();
    return 0;
}

void Frame(CKvCtl &control, int left, int top, int right, int bottom) {
    control.FDesignRect[0] = {left * 16, top * 16};
    control.FDesignRect[1] = {right * 16, bottom * 16};
    control.SetCornersFromPoints(control.FDesignRect[0], control.FDesignRect[1]);
    control.FDisplayMode = 1;
    control.RecalcGeometry();
}

void TBoundTags::Bind(CData &object) {
    object.BindExpressions(Tags, Variables, 0, cmRegister, 0);
    object.BindExpressions(Tags, Variables, 0, cmBind, 0);
}

void TBoundTags::SetNumber(const std::string &name, double value) {
    TagValueEntry *e = Tags.Find(name);
    ASSERT_NE(e, nullptr) << name;
    e->FValueType = 8;
    e->FCurrentNumber = value;
}

void TBoundTags::SetText(const std::string &name, const std::string &value) {
    TagValueEntry *e = Tags.Find(name);
    ASSERT_NE(e, nullptr) << name;
    e->FValueType = kTextValueType;
    e->FCurrentText = value;
}

bool TBoundTags::Update(CData &object) {
    return object.OnValueUpdate(Tags, Variables, Context, 0, "");
}

TBitmap StaticImage(CKvCtl &control, int width, int height, const std::string &name, int pass) {
    TBitmap bitmap;
    bitmap.SetSize(width, height);
    {
        TCanvas &dc = bitmap.Canvas();
        dc.Brush.Color = clWhite;
        dc.FillRect({0, 0, width, height});
        control.Draw(dc, pass);
    }
    if (const std::string folder = PictureFolder("controls-png"); !folder.empty())
        bitmap.SaveToFile(folder + "/" + name + ".png");
    return bitmap;
}

void SaveImageForViewing(const QImage &image, const std::string &name) {
    if (const std::string folder = PictureFolder("controls-png"); !folder.empty())
        image.save(QString::fromStdString(folder + "/" + name + ".png"));
}

QImage WindowImage(QWidget *window, const std::string &name) {
    QImage image = window->grab().toImage();
    SaveImageForViewing(image, name);
    return image;
}
