// The step of a histogram's count axis.
#pragma once

// 1, 2 or 5 times the power of ten at or below q (times 1 for q below 1); at least 1.
int CountStep(double q);
