// The published factors for Shewhart control charts (ISO 7870-2), with the first rows the
// individuals chart needs. Read-only tables, indexed by the subgroup size n.
#pragma once

struct TFactorA2D3D4 {
    double A2, D3, D4;
};
struct TFactorA3B3B4 {
    double A3, B3, B4;
};

// Rows for n = 1..10 at [n - 1].
extern const TFactorA2D3D4 SPCTableA2D3D4[10];
// d2 for n = 1..25 at [n - 1]; row 1 repeats row 2 (a moving range spans two values).
extern const double SPCTableD2[25];
// c4 for n = 2..20 at [n - 2].
extern const double SPCTableC4[19];
// Rows for n = 1..20 at [n - 1]; row 1 repeats row 2.
extern const TFactorA3B3B4 SPCTableA3B3B4[20];

// c4(n): the table for 2 <= n <= 20, 1 - 1/(4n) otherwise.
double SpcC4(int n);
// d2(n) for 1 <= n <= 25, 0 outside.
double SpcD2(int n);
// The s-chart factors: the table for n <= 20, computed and rounded to three decimals above.
TFactorA3B3B4 SpcA3B3B4(int n);
