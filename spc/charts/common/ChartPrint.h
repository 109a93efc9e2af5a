// Printing a chart page on the system printer.
#pragma once

#include <QImage>

#include <string>

// The page in landscape on one sheet from (200, 200) printer pixels, seven printer pixels a
// page pixel across and eight down where the paper has room; the picture is printed as given.
void PrintChartPage(const QImage &page, const std::string &title);
