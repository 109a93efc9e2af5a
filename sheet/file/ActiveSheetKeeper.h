// The active sheet of a file object, put back on every exit of a scope that addresses another one.
#pragma once

namespace sheet {

class TActiveSheetKeeper {
public:
    explicit TActiveSheetKeeper(int &active) : FActive(active), FKept(active) {}
    ~TActiveSheetKeeper() { FActive = FKept; }
    TActiveSheetKeeper(const TActiveSheetKeeper &) = delete;
    TActiveSheetKeeper &operator=(const TActiveSheetKeeper &) = delete;

private:
    int &FActive;
    int FKept;
};

} // namespace sheet
