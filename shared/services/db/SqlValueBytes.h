// The bound values of a statement as bytes, for a statement that travels to another program:
// a 32-bit count, then per value a kind byte (0 NULL, 1 64-bit integer, 2 double, 3 text as a
// 32-bit byte count and that many UTF-8 bytes, 4 date-time as a double). Little-endian.
#pragma once

#include "shared/services/db/SqlStatement.h"

#include <cstddef>
#include <string>
#include <vector>

void PutSqlValues(std::string &out, const std::vector<TSqlValue> &values);
// Reads from at; false when the bytes end inside the values, or, with the cause in error, when a
// kind is unknown.
bool TakeSqlValues(const std::string &bytes, std::size_t &at, std::vector<TSqlValue> &values, std::string &error);
