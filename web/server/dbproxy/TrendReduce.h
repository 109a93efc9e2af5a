// The data reduction of the proxy's trend request: up to 6000 rows are kept as fetched;
// beyond that every row is folded into 3000 time buckets of a low and a high row each, plus
// one edge row: the latest row before the window or, when none came, the earliest row after it.
#pragma once

#include <cstddef>
#include <vector>

class TTrendReducer {
public:
    static constexpr double EmptyMarker = 1e200;
    static constexpr double NullMarker = 1e208;
    static constexpr double TextUnit = 1e201;
    static constexpr size_t StoreRows = 6000;
    static constexpr size_t Buckets = 3000;
    // Row 0 the edge row, 1 + 2K and 2 + 2K bucket K; the store's last row stays unused.
    static constexpr size_t ReduceRows = 2 * Buckets + 2;

    // columns counts the time column (the first) too; t1 and t2 bound the window.
    TTrendReducer(size_t columns, double t1, double t2);

    void Add(const double *row);
    bool Reducing() const { return FReducing; }
    // After the last Add: gathers the rows of the reply in order, as fetched or the
    // non-empty reduce rows (an edge row after the window comes last, where its time belongs).
    void Finish();
    size_t RowCount() const { return FCollected.size(); }
    const double *Row(size_t index) const { return FCollected[index]; }

private:
    static bool Empty(const double *row) { return row[0] >= EmptyMarker; }
    double *StoreRow(std::vector<double> &store, size_t index) { return store.data() + index * FColumns; }
    void Fold(const double *row);
    void Copy(double *target, const double *row) const;

    size_t FColumns;
    double FT1, FT2;
    std::vector<double> FRows;
    std::vector<double> FReduce;
    size_t FCount = 0;
    bool FReducing = false;
    std::vector<const double *> FCollected;
};
