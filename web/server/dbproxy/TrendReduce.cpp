// Folding of trend rows into time buckets. Each bucket keeps the minimum of every number
// column in its low row and the maximum in its high row, so peaks survive the reduction. A row
// at the very end of the window falls into the last bucket rather than outside the store.
#include "web/server/dbproxy/TrendReduce.h"

#include <algorithm>
#include <cmath>
#include <cstring>

TTrendReducer::TTrendReducer(size_t columns, double t1, double t2)
    : FColumns(std::max<size_t>(columns, 1)), FT1(t1), FT2(t2), FRows(StoreRows * FColumns) {}

void TTrendReducer::Copy(double *target, const double *row) const {
    std::memcpy(target, row, FColumns * sizeof(double));
}

void TTrendReducer::Add(const double *row) {
    if (!FReducing) {
        if (FCount < StoreRows) {
            Copy(StoreRow(FRows, FCount++), row);
            return;
        }
        FReduce.assign(ReduceRows * FColumns, EmptyMarker);
        FReducing = true;
        for (size_t i = 0; i < FCount; ++i)
            Fold(StoreRow(FRows, i));
    }
    Fold(row);
}

void TTrendReducer::Fold(const double *row) {
    double e = row[0];
    // The window limits travel as "%.16g" texts; a row at a limit must not fall outside it
    // for the last digit.
    constexpr double Tolerance = 1e-9;
    if (e < FT1 - Tolerance) {
        double *edge = StoreRow(FReduce, 0);
        if (Empty(edge) || edge[0] <= e)
            Copy(edge, row);
        return;
    }
    if (e > FT2 + Tolerance) {
        // Rows before and after the window share the one edge row: the reply stays within 6001
        // rows, and whichever side came first keeps it.
        double *edge = StoreRow(FReduce, 0);
        if (Empty(edge) || edge[0] >= e)
            Copy(edge, row);
        return;
    }
    size_t k = 0;
    if (FT2 > FT1) {
        double position = std::floor(static_cast<double>(Buckets) * (e - FT1) / (FT2 - FT1));
        k = position <= 0 ? 0 : std::min(static_cast<size_t>(position), Buckets - 1);
    }
    double *low = StoreRow(FReduce, 1 + 2 * k);
    double *high = StoreRow(FReduce, 2 + 2 * k);
    if (Empty(low)) {
        Copy(low, row);
    } else if (Empty(high)) {
        Copy(high, row);
        for (size_t c = 1; c < FColumns; ++c)
            if (low[c] < TextUnit && high[c] < low[c])
                std::swap(low[c], high[c]);
    } else {
        high[0] = e;
        for (size_t c = 1; c < FColumns; ++c) {
            double value = row[c];
            if (value >= EmptyMarker)
                continue;
            if (value < low[c])
                low[c] = value;
            if (high[c] > EmptyMarker || high[c] < value)
                high[c] = value;
        }
    }
}

void TTrendReducer::Finish() {
    FCollected.clear();
    if (FReducing) {
        const double *edge = FReduce.data();
        const bool edgeAfter = !Empty(edge) && edge[0] > FT1;
        for (size_t i = edgeAfter ? 1 : 0; i < ReduceRows; ++i) {
            const double *row = FReduce.data() + i * FColumns;
            if (!Empty(row))
                FCollected.push_back(row);
        }
        if (edgeAfter)
            FCollected.push_back(edge);
    } else {
        for (size_t i = 0; i < FCount; ++i)
            FCollected.push_back(FRows.data() + i * FColumns);
    }
}
