// The forms of the data collection programs: the collector's main window and the FTP
// receiver's window.
#include "FormWalker.h"

#include "collect/ftpreceiver/ReceiverForm.h"
#include "collect/gatherer/CollectMainWindow.h"

#include <QWidget>

int main(int argc, char **argv) {
    const TFormTable forms = {
        {"TfrmCollectMain", MakeForm<TfrmCollectMain>()},
        {"TForm1 (FTP receiver)", MakeForm<TForm1>(TFtpReceiverSettings())},
    };
    return RunFormWalk(argc, argv, forms);
}
