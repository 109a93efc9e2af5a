// Reading one slice of a history statement off the loader's thread.
#include "trend/control/data/KvHistorySlices.h"

#include "shared/services/db/LocalODBC.h"

// The thread starts here and works on FRows, which is declared before FThread and so already
// exists. The text and times are copied for the thread, but db and pens go by reference: both must
// live until it has been joined.
TKvSliceRead::TKvSliceRead(TAbstractSQL &db, const std::string &text, TDateTime from, TDateTime to, int step,
                           const TKvRowPens &pens)
    : FThread(&TKvSliceRead::Read, this, std::ref(db), text, from, to, step, std::cref(pens)) {}

// Destroying a std::thread that is still joinable ends the program, so a slice dropped without a
// call to Rows waits here for its statement.
TKvSliceRead::~TKvSliceRead() {
    if (FThread.joinable())
        FThread.join();
}

// The join makes the thread's writes to FRows visible to the caller. Later calls find nothing to
// join and return at once.
const TKvSliceRows &TKvSliceRead::Rows() {
    if (FThread.joinable())
        FThread.join();
    return FRows;
}

void TKvSliceRead::Read(TAbstractSQL &db, const std::string &text, TDateTime from, TDateTime to, int step,
                        const TKvRowPens &pens) {
    // An exception leaving a thread function would end the program, so it is turned into Failed
    // and Error for the loader to read.
    try {
        db.fTimeOutSec = 1800;
        const int result = db.ExecWP(text, {std::string("T1"), from, std::string("T2"), to});
        // The ODBC connection answers 0 and keeps its failure in fbError.
        auto *odbc = dynamic_cast<TLocalODBC *>(&db);
        if (result < 0 || (odbc && odbc->fbError)) {
            FRows.Failed = true;
            FRows.Error = odbc ? odbc->fErrorInfo.ErrorMsg : std::string();
            db.Final();
            return;
        }
        const size_t width = pens.Pen.size();
        std::vector<double> values(width);
        std::vector<std::string> texts(width);
        if (result != 1 && result != 100) {
            while (true) {
                const int f = db.FetchNext();
                if (f != 0 && f != 1)
                    break;
                // Counted before the row is examined, so Read can be larger than the number of
                // times in X.
                ++FRows.Read;
                std::int64_t x = 0;
                if (!ReadHistoryRow(db, false, step, pens, x, values.data(), texts.data()))
                    continue;
                FRows.X.push_back(x);
                // Rows lie end to end without separators: with 3 pens, the values of kept row 2
                // (counted from 0) are at 6 to 8.
                FRows.Values.insert(FRows.Values.end(), values.begin(), values.end());
                for (size_t i = 0; i < width; ++i)
                    if (pens.Text[i])
                        FRows.Texts.push_back(std::move(texts[i]));
            }
        }
        db.Final();
    } catch (const std::exception &e) {
        // Rows gathered before the exception stay in FRows, so Failed has to be looked at before
        // they are taken as the full slice.
        FRows.Failed = true;
        FRows.Error = e.what();
        db.Final();
    }
}
