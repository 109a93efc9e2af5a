// The extra condition of an item (its Filter), rebuilt from checked tokens before it joins a
// statement: column names that the table holds (quoted), number and text literals, the
// comparison operators, AND, OR, NOT, IS, NULL, LIKE, IN, BETWEEN, parentheses and commas.
// Anything else (other keywords, functions, statement separators, comments) is refused, so
// a settings document cannot change what the statement does beyond filtering rows.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>

class EGanttFilter : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The column name as the database spells it; throws when the table has no such column.
using TColumnResolver = std::function<std::string(const std::string &name)>;

// The condition rewritten with quoted column names; EGanttFilter naming the bad token.
std::string CheckedFilter(const std::string &filter, const TColumnResolver &column);
