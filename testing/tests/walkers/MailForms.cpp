// The forms of the two mail programs: their main windows and address dialogs.
#include "FormWalker.h"

#include "mail/batch/BatchAddressDialog.h"
#include "mail/batch/BatchMainWindow.h"
#include "mail/forms/MailForms.h"
#include "mail/postman/AddressDialog.h"
#include "mail/postman/PostmanMainWindow.h"

#include <QWidget>

int main(int argc, char **argv) {
    // The address book is read when a dialog opens; none is needed to show the forms.
    const std::string book = "MailAdd.add";
    const TFormTable forms = {
        {"TFrmKvPostmanMain", MakeForm<TFrmKvPostmanMain>(book)},
        {"TFrmSetAddressDlg", MakeForm<TFrmSetAddressDlg>(book)},
        {"TAddressEditDialog", MakeForm<TAddressEditDialog>()},
        {"TForm1 (batch mailer)", MakeForm<TForm1>(book)},
        {"TOKBottomDlg (batch mailer)", MakeForm<TOKBottomDlg>(book)},
    };
    return RunFormWalk(argc, argv, forms);
}
