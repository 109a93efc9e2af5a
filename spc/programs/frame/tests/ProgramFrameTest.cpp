// The frame of the SPC programs around a panel of text documents: the command line's document
// argument, saving an untitled document, the recent list's order and length, documents that
// do not read, and dropped files.
#include "ProgramTestSupport.h"
#include "platform/system/MessageBox.h"
#include "platform/ui/DialogDriver.h"
#include "platform/ui/Snapshot.h"
#include "spc/programs/frame/SpcProgramForm.h"
#include "testing/TempFolder.h"
#include "trend/monitor/AboutBox.h"

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QFileDialog>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMimeData>
#include <QUrl>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

// A panel of documents "SPCDOC\n<title>".
class TTextForm : public TSpcProgramForm {
public:
    // CaptionByLanguage stays false, so the untitled caption is "NONAME - " in any interface
    // language. The form does not use StartWith; the tests call its commands directly, without an
    // event loop of their own.
    TTextForm()
        : TSpcProgramForm({.Program = "TextApp",
                           .RegistryName = "KORSPCTEXT",
                           .CaptionSuffix = " Text",
                           .RecentCaption = "最近使ったファイル",
                           .Filter = "Text files (*.xml)|*.XML",
                           .DocumentKind = "a text document"}) {
        Panel = new QLabel(this);
        setCentralWidget(Panel);
        AddFileMenu("ファイル(&F)", {});
        LoadHistories();
    }
    QLabel *Panel = nullptr;
    using TSpcProgramForm::dropEvent;

protected:
    void PanelNew() override { Panel->clear(); }
    // The mark "SPCDOC\n" is 7 characters long, so "SPCDOC\n一" shows "一". OpenFile gets here only
    // after DocumentProblem has found the mark; on a shorter text substr would throw.
    void PanelOpen(const std::string &path) override { Panel->setText(QString::fromStdString(Read(path).substr(7))); }
    void PanelSave(const std::string &path) override {
        std::ofstream(path) << "SPCDOC\n" << Panel->text().toStdString();
    }
    std::string DocumentProblem(const std::string &path) const override {
        return ReadProblem([&path] {
            // Searching backwards from position 0 can match only at the start, so this asks
            // whether the text begins with the mark. The exception's text comes back from
            // ReadProblem as the reason in the open error.
            if (Read(path).rfind("SPCDOC\n", 0) != 0)
                throw std::runtime_error("no SPCDOC line");
        });
    }

private:
    // A file that cannot be opened reads as an empty text, which then fails the mark check.
    static std::string Read(const std::string &path) {
        std::ifstream in(path);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

std::string RecentList() {
    // The leading :: picks the support function; without it the name would find this one, which
    // takes no argument. The key must match the form's RegistryName.
    return ::RecentList("KORSPCTEXT");
}

class ProgramFrame : public TProgramFormTest {
protected:
    // Writes a readable document into the test's folder and returns its whole path, the form in
    // which the recent list holds it.
    std::string Document(const std::string &name, const std::string &title) {
        Folder.Write(name, "SPCDOC\n" + title);
        return Folder.File(name);
    }
};

TEST_F(ProgramFrame, TheFirstArgumentLosesItsOptionPrefixOnlyWhereThatNamesTheFile) {
    Folder.Write("a.xml", "x");
    Folder.Write("y.xml", "x");
    std::filesystem::create_directories(Folder.File("sub"));
    Folder.Write("sub/z.xml", "x");
    Folder.Write("sub/a.xml", "x");
    const std::string was = std::filesystem::current_path().string();
    // The relative arguments below are looked up from the working folder, which belongs to the
    // whole process. The loop uses EXPECT, not ASSERT, so a failing case still reaches the line
    // that changes it back.
    ASSERT_EQ(chdir(Folder.Path().c_str()), 0);
    struct TCase {
        std::string Argument, Opened;
    };
    // For "sub/a.xml" both that file and "a.xml" exist, so dropping the prefix too eagerly would
    // show. Where neither form names a file, the argument comes back untouched.
    for (const TCase &c : {TCase{"/a.xml", "a.xml"},
                           {"a.xml", "a.xml"},
                           {"x/y.xml", "y.xml"},
                           {"sub/z.xml", "sub/z.xml"},
                           {"sub/a.xml", "sub/a.xml"}, // a path that names a file stays whole
                           {Folder.File("a.xml"), Folder.File("a.xml")},
                           {"/missing.xml", "/missing.xml"},
                           {"x/missing.xml", "x/missing.xml"}})
        EXPECT_EQ(DocumentArgument(c.Argument), c.Opened) << c.Argument;
    ASSERT_EQ(chdir(was.c_str()), 0);
}

TEST_F(ProgramFrame, SavingAnUntitledDocumentAsksForANameThenSavesThereQuietly) {
    TTextForm form;
    form.FileNew();
    EXPECT_EQ(form.windowTitle().toStdString(), "NONAME - KorSPC Text");
    const std::string path = Folder.File("line.xml");
    std::string filter;
    // The answer is set up before the save is triggered, because trigger does not return until the
    // modal dialog has closed.
    TDialogDriver::OnNextModal([&](QDialog &dialog) {
        auto &files = dynamic_cast<QFileDialog &>(dialog);
        filter = files.nameFilters().join(";;").toStdString();
        files.selectFile(QString::fromStdString(path));
        // QFileDialog keeps accept protected, so it is invoked by name as a slot.
        QMetaObject::invokeMethod(&files, "accept");
    });
    form.Panel->setText("一号ライン");
    form.Action("actSave")->trigger();
    EXPECT_TRUE(TDialogDriver::Failures().empty());
    // The dialog shows the pattern from behind the bar: "Text files (*.xml)|*.XML" becomes "Text
    // files (*.XML)".
    EXPECT_NE(filter.find("Text files (*.XML)"), std::string::npos) << filter;
    EXPECT_EQ(form.FSPCFileName, path);
    EXPECT_EQ(form.windowTitle().toStdString(), path + " - KorSPC Text");
    EXPECT_EQ(Folder.Read("line.xml"), "SPCDOC\n一号ライン");
    EXPECT_EQ(RecentList(), path + "\r\n");
    form.Panel->setText("二号ライン");
    form.Action("actSave")->trigger();
    // The log still holds one dialog after two saves: the second went straight to the path chosen
    // in the first.
    EXPECT_EQ(TDialogDriver::Log().size(), 1u);
    EXPECT_EQ(Folder.Read("line.xml"), "SPCDOC\n二号ライン");
    // A cancelled dialog changes nothing.
    form.FileNew();
    // A rejected dialog gives an empty path, and FileSaveAs returns before it touches the panel,
    // the path or the caption.
    TDialogDriver::OnNextModal([](QDialog &dialog) { dialog.reject(); });
    form.Action("actSaveAs")->trigger();
    EXPECT_TRUE(form.FSPCFileName.empty());
    EXPECT_EQ(form.windowTitle().toStdString(), "NONAME - KorSPC Text");
}

TEST_F(ProgramFrame, TheRecentListPutsTheLatestFirstAndKeepsTen) {
    {
        TTextForm form;
        // Twelve documents are two more than the list holds, so doc1 and doc2 drop off the end.
        for (int i = 1; i <= 12; ++i)
            ASSERT_TRUE(form.OpenFile(Document("doc" + std::to_string(i) + ".xml", "t")));
        // doc5 is still listed at this point; opening it again has to move its entry to the front,
        // not add a second one.
        ASSERT_TRUE(form.OpenFile(Folder.File("doc5.xml")));
        form.close();
    }
    std::string expected = Folder.File("doc5.xml") + "\r\n";
    // The order expected is 5, 12, 11, 10, 9, 8, 7, 6, 4, 3: ten entries, with 5 left out of its
    // old place.
    for (int i = 12; i >= 3; --i)
        if (i != 5)
            expected += Folder.File("doc" + std::to_string(i) + ".xml") + "\r\n";
    EXPECT_EQ(RecentList(), expected);
    // The next run shows the list and opens an entry from it.
    TTextForm again;
    // ASSERT stops the test here if the list is short, since the next line indexes into it. Entry
    // 0 is doc5, so entry 1 is doc12.
    ASSERT_EQ(again.RecentMenu->actions().size(), 10);
    again.RecentMenu->actions()[1]->trigger();
    EXPECT_EQ(again.FSPCFileName, Folder.File("doc12.xml"));
}

TEST_F(ProgramFrame, ADocumentThatDoesNotReadLeavesThePanelAndTheCurrentPath) {
    const std::string good = Document("good.xml", "包装ライン");
    TTextForm form;
    ASSERT_TRUE(form.OpenFile(good));
    Folder.Write("other.xml", "<?xml version=\"1.0\"?><KORSPCScatterCHART/>");
    std::filesystem::create_directories(Folder.File("folder.xml"));
    struct TCase {
        std::string Path, Reason;
    };
    // The three cases fail at different points: other.xml is a file but lacks the mark, while
    // none.xml and the folder are turned away by IsFile. Both of those pass on "no such file", yet
    // the finished message tells them apart.
    for (const TCase &c : {TCase{Folder.File("other.xml"), "is not a text document: no SPCDOC line"},
                           {Folder.File("none.xml"), "not found"},
                           {Folder.File("folder.xml"), "folder"}}) {
        // Clearing the messages for each case lets the count below show that one failure gives one
        // message box.
        ClearRecordedMessages();
        EXPECT_FALSE(form.OpenFile(c.Path));
        EXPECT_EQ(form.FSPCFileName, good);
        EXPECT_EQ(form.windowTitle().toStdString(), good + " - KorSPC Text");
        EXPECT_EQ(form.Panel->text().toStdString(), "包装ライン");
        ASSERT_EQ(RecordedMessages().size(), 1u) << c.Path;
        EXPECT_EQ(RecordedMessages()[0].Text, form.LastOpenError);
        EXPECT_NE(form.LastOpenError.find("\"" + c.Path + "\""), std::string::npos) << form.LastOpenError;
        EXPECT_NE(form.LastOpenError.find(c.Reason), std::string::npos) << form.LastOpenError;
    }
    EXPECT_EQ(RecentList(), good + "\r\n");
    // A later open that succeeds clears the error left by the last failed one.
    ASSERT_TRUE(form.OpenFile(good));
    EXPECT_TRUE(form.LastOpenError.empty());
}

TEST_F(ProgramFrame, DroppingTwoFilesOpensOnlyTheFirst) {
    TTextForm form;
    const std::string first = Document("first.xml", "一"), second = Document("second.xml", "二");
    // The drop event keeps only a pointer to this data, so it has to outlive the call.
    QMimeData data;
    data.setUrls(
        {QUrl::fromLocalFile(QString::fromStdString(first)), QUrl::fromLocalFile(QString::fromStdString(second))});
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // The handler is called directly, which the using declaration in TTextForm allows by making it
    // public.
    form.dropEvent(&drop);
    EXPECT_EQ(form.FSPCFileName, first);
    EXPECT_EQ(form.Panel->text().toStdString(), "一");
    // The list shows that the second file was not opened at any moment, which the final path and
    // text alone would not prove.
    EXPECT_EQ(RecentList(), first + "\r\n");
}

TEST_F(ProgramFrame, TheAboutBoxShowsItsTextsWhole) {
    TAboutBox about(nullptr, "KorSPC Multi Control Chart", "1.0.0.0");
    // The box is not shown, so its layout is run by hand; otherwise the labels would not have
    // their final widths when they are measured.
    about.layout()->activate();
    about.resize(about.sizeHint());
    const QImage picture = RenderWidget(&about);
    if (const char *keep = std::getenv("KV_KEEP_PNG"))
        picture.save(QString::fromStdString(std::string(keep) + "/about.png"));
    std::vector<std::string> texts;
    for (const QLabel *label : about.findChildren<QLabel *>()) {
        if (label->text().isEmpty())
            continue;
        texts.push_back(label->text().toStdString());
        // A label narrower than its text would cut it off. The text is added to the message so
        // that a failure names the label.
        EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text())) << texts.back();
    }
    // The whole list is compared, so an extra label, a missing one or a changed order fails as
    // well.
    EXPECT_EQ(texts, (std::vector<std::string>{"KorSPC Multi Control Chart", "Version 1.0.0.0", "Copyright Ryx"}));
}

} // namespace
