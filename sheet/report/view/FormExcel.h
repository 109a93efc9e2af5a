// TFormExcel: the live sheet. It shows the first sheet of a workbook as one rendered bitmap and
// brings it to life: tag cells show the values the server pushes, HYPERLINK cells raise the
// control's event, database input cells are registered with the server in one request, and tag
// cells with a data validation can be written. The workbook is a template and is never saved.
#pragma once

#include <QPointer>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Form.h"
#include "shared/services/net/UrlUtil.h"
#include "sheet/formula/names/NamedRange.h"
#include "sheet/report/view/LiveSheetCells.h"
#include "sheet/report/view/TagEditBox.h"

class QCheckBox;
class QDateEdit;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QTimeEdit;
class QWidget;
class TWebLink;

namespace sheet {

class TXlsFile;
class TMemoryStream;
struct TDataValidationInfo;

class TFormExcel : public TForm {
public:
    explicit TFormExcel(QWidget *owner = nullptr);
    ~TFormExcel() override;

    bool LoadFromFile(const std::string &path);
    bool LoadFromStream(TMemoryStream &stream);

    // Set by the control after creation and before loading.
    TDoEventNotify fDoEvent;
    bool fbInWeb = false;
    std::string fHttpServer;
    TSiteLocation fClientSite;
    std::string fWebFile;
    // The registration service's port and the clock of the request; tests replace them.
    int fRegistrationPort;
    std::function<double()> fNow;

    // What the view holds, for the control and for tests.
    TXlsFile *Workbook() const { return fXls.get(); }
    TTarget Target() const { return fTarget; }
    TMode Mode() const { return fMode; }
    TInputDirection InputDirection() const { return fInputDirection; }
    const std::vector<TDynaTag> &TagList() const { return fTagList; }
    const std::vector<TDynaEvent> &EventList() const { return fEventList; }
    const std::vector<TDynaDB> &DBList() const { return fDBList; }
    const std::vector<std::pair<std::string, TTagCache>> &TagCache() const { return fslTagCache; }
    int SyncID() const { return fSyncID; }
    // Why the last subscription gets no live values (a runtime or web server that does not
    // answer), or empty.
    const std::string &LiveProblem() const { return fLiveProblem; }
    const TCellRect &ImageRect() const { return fImageRect; }
    // The last rendered picture of the shown area, with its grey margin.
    const QImage &Picture() const { return fPicture; }
    QLabel *Image() const { return ImageExcel; }

    // Form handlers, public so that the control and tests can drive the view.
    void ImageExcelMouseDown(int x, int y, bool shift = false);
    void ToggleSwitchEditModeClick(bool on);
    void ButtonOKClick();
    void ButtonCancelClick();
    // The navigation keys of the editors (Tab or Enter; backwards with Shift).
    void EditInputTagKeyDown(bool tab, bool shift);
    void EditInputDBKeyDown(bool tab, bool shift);
    // Takes over the visible editor: the index of its cell, or -1 while it must stay open.
    int CommitEditor();
    bool IsEditorVisible() const;
    TTagEditBox *TagEditor() const { return EditInputTag; }
    QLineEdit *TextEditor() const { return EditInputDB; }
    QPlainTextEdit *MemoEditor() const { return MemoInputDB; }
    QDoubleSpinBox *NumberEditor() const { return NumericInputDB; }
    QCheckBox *CheckEditor() const { return CheckBoxInputDB; }
    QDateEdit *DateEditor() const { return DateInputDB; }
    QTimeEdit *TimeEditor() const { return TimeInputDB; }

    // Core API deliveries (any thread) and the web link's.
    static int32_t OnTagsRead(void *context, int32_t status, int32_t value, int32_t count, void *records);
    static void OnTagValuesChanged(void *context, int32_t value, int32_t count, const void *entries);
    static void OnWebTagValues(void *context, int32_t zero, int32_t count, const void *entries);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FreeWorkbook();
    void RefreshView(bool rebuild);
    void ClearLists();
    void ReadConventions();
    void ScanCells();
    void Subscribe();
    void WriteLiveValues();
    void Render();
    void CellDrawn(int row, int col, double x, double y, double width, double height);
    void SetMode(TMode mode);
    void ShowEditors(bool visible);
    void ApplyLocalChanges(const std::string &block, int count);
    void ApplyWebChanges(const std::string &block, int count);
    // Writes the changed values of the tags; false, after saying so, when the runtime or the web
    // server did not take them.
    bool WriteTagValues(const std::vector<int> &indexes);
    bool SendRegistration();
    void CommitSentCell(TDynaDB &cell);
    std::string DefinedNameText(const char16_t *name);

    // Editing.
    void OpenTagEditor(int index);
    void OpenDBEditor(int index, bool shift);
    bool UsableValidation(const TDynaTag &tag, TDataValidationInfo &info);
    int ValidateCellInput(int row, int col, double &value, std::string &text);
    void PlaceEditor(QWidget *editor, const TCellRect &box, int row, int col, bool withFont);
    bool EditableTag(size_t index);
    bool EditableDB(size_t index);
    void Navigate(bool tab, bool shift, bool tags);

    std::unique_ptr<TXlsFile> fXls;
    TTarget fTarget = taTag;
    TMode fMode = mdReal;
    TInputDirection fInputDirection = idNone;
    std::string fServerName, fDBTable;
    TXlsNamedRange fnrPrint;
    bool fbConnect = false;
    int fSyncID = -1;
    std::unique_ptr<TWebLink> fWebHandle;
    std::string fLiveProblem;
    std::vector<TDynaTag> fTagList;
    std::vector<TDynaEvent> fEventList;
    std::vector<TDynaDB> fDBList;
    std::vector<std::pair<std::string, TTagCache>> fslTagCache;
    std::vector<uint8_t> fTagTypes; // the cached types, read by the core API's delivery thread
    TCellRect fImageRect;
    QImage fPicture;
    int fEditTag = -1, fEditDB = -1; // the cell under the open editor

    QScrollArea *ScrollBoxExcel;
    QLabel *ImageExcel;
    TTagEditBox *EditInputTag;
    QLineEdit *EditInputDB;
    QPlainTextEdit *MemoInputDB;
    QDoubleSpinBox *NumericInputDB;
    QDateEdit *DateInputDB;
    QTimeEdit *TimeInputDB;
    QCheckBox *CheckBoxInputDB;
    QWidget *PanelBottom;
    QPushButton *ToggleSwitchEditMode;
    QPushButton *ButtonCancel;
    QPushButton *ButtonOK;
};

} // namespace sheet
