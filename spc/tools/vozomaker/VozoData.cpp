// Generating the demonstration rows.
#include "spc/tools/vozomaker/VozoData.h"

#include <cmath>

namespace {

// The order matters: MakeVozoColumns fills the columns by their index in this list, and
// VozoInsertText names them in the same order.
const char *const Columns[] = {"PTIME", "LOT", "ITEM", "DATA1", "DATA2",  "DATA3", "DATA4",
                               "DATA5", "CNT", "NP",   "N",     "NML_D1", "NML_D2"};

// A uniform whole number 0 .. count - 1.
int UniformInt(const std::function<double()> &uniform, int count) {
    // With count 10, a draw of 0.37 gives 3. The minimum keeps a draw of 1, or a product rounded
    // up to count, from giving 10.
    return std::min(count - 1, static_cast<int>(uniform() * count));
}

} // namespace

double LevaNormal(const std::function<double()> &uniform) {
    double u, v;
    for (;;) {
        u = uniform();
        v = 1.7156 * (uniform() - 0.5);
        double x = u - 0.449871;
        double y = std::fabs(v) + 0.386595;
        // Below 0.27597 the pair is accepted and above 0.27846 it is refused, both without a
        // logarithm; only the narrow band between needs the exact test. Two draws of 0.5 give v =
        // 0 and q of about 0.027, so the answer is 0 at once.
        double q = x * x + y * (0.196 * y - 0.25472 * x);
        // u = 0 would divide by zero below; it is never inside the acceptance region anyway.
        if (u > 0 && (q < 0.27597 || (q <= 0.27846 && v * v < -4 * u * u * std::log(u))))
            break;
    }
    return v / u;
}

std::vector<TSqlColumn> MakeVozoColumns(TDateTime today, const std::function<double()> &uniform) {
    std::vector<TSqlColumn> columns(std::size(Columns));
    for (size_t c = 0; c < columns.size(); ++c) {
        // Text columns are filled through Texts, the timestamp and the numbers through Values.
        columns[c].Name = Columns[c];
        columns[c].Kind = c == 0 ? TSqlColumn::Timestamp : c <= 2 ? TSqlColumn::Text : TSqlColumn::Number;
    }
    for (int i = 0; i < KVozoRows; ++i) {
        // A TDateTime counts days, so an hour is 1/24; the divisor must be a floating one, or rows
        // would step by whole days.
        columns[0].Values.push_back(today - i / 24.0);
        columns[1].Texts.push_back("LOT" + std::to_string(KVozoRows - i));
        columns[2].Texts.push_back("ITEM" + std::to_string(UniformInt(uniform, 10)));
        // DATA1 is column 3, so k = 1 lands there with mean 10 and deviation 3; DATA5 is column 7
        // with mean 50.
        for (int k = 1; k <= 5; ++k)
            columns[2 + k].Values.push_back(3 * LevaNormal(uniform) + 10 * k);
        columns[8].Values.push_back(KVozoRows - i);
        columns[9].Values.push_back(UniformInt(uniform, 20));
        columns[10].Values.push_back(100);
        columns[11].Values.push_back(3 * LevaNormal(uniform) + 50);
        columns[12].Values.push_back(3 * LevaNormal(uniform) + 50);
    }
    return columns;
}

std::string VozoInsertText() {
    std::string names, markers;
    // Each marker is the column's name after a colon, so the first two names give "PTIME,LOT" and
    // ":PTIME,:LOT".
    for (const char *name : Columns) {
        names += std::string(names.empty() ? "" : ",") + name;
        markers += std::string(markers.empty() ? ":" : ",:") + name;
    }
    return std::string("insert into ") + KVozoTable + "(" + names + ") " + "values" + "(" + markers + ")";
}
