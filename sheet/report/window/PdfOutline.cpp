// The outline update reads only what it needs of the file's last trailer (its size, root and
// previous cross-reference), the catalog and the page tree, then appends the outline objects, a
// catalog that names them, a cross-reference section for these objects and a trailer.
#include "sheet/report/window/PdfOutline.h"

#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <stdexcept>

namespace sheet {

namespace {

[[noreturn]] void Fail(const std::string &path, const std::string &cause) {
    throw std::runtime_error("cannot add the outline to the PDF file \"" + path + "\": " + cause);
}

// Where each object's definition begins (after "obj"); a later update replaces an earlier one.
std::map<long, size_t> ObjectStarts(const std::string &pdf) {
    std::map<long, size_t> starts;
    // The search goes forward through the file, so the highest offset is stored last and wins.
    // Only generation 0 is matched. In "12 0 obj" the hit is the space after 12; the inner loop
    // walks back over the digits to find the number.
    for (size_t at = pdf.find(" 0 obj"); at != std::string::npos; at = pdf.find(" 0 obj", at + 6)) {
        size_t digits = at;
        while (digits > 0 && std::isdigit(static_cast<unsigned char>(pdf[digits - 1])))
            --digits;
        // A definition starts a line; the same bytes inside a stream's data do not count.
        if (digits == at || (digits > 0 && pdf[digits - 1] != '\n' && pdf[digits - 1] != '\r'))
            continue;
        // The 6 is the length of " 0 obj", so the stored offset lies just past the keyword, where
        // ObjectDictionary starts to skip white space.
        starts[std::stol(pdf.substr(digits, at - digits))] = at + 6;
    }
    return starts;
}

// The dictionary text of object `number`, between its outer "<<" and ">>".
std::string ObjectDictionary(const std::string &pdf, const std::map<long, size_t> &starts, long number,
                             const std::string &path) {
    const auto found = starts.find(number);
    if (found == starts.end())
        Fail(path, "object " + std::to_string(number) + " is missing");
    size_t start = found->second;
    while (start < pdf.size() && std::isspace(static_cast<unsigned char>(pdf[start])))
        ++start;
    if (pdf.compare(start, 2, "<<") != 0)
        Fail(path, "object " + std::to_string(number) + " is no dictionary");
    start += 2;
    // Depth begins at 1 for the "<<" already passed. With "<< /A << /B 1 >> >>" it goes 1, 2, 1,
    // 0, and the text before the last ">>" is returned without its delimiters.
    int depth = 1;
    for (size_t i = start; i + 1 < pdf.size(); ++i) {
        if (pdf.compare(i, 2, "<<") == 0) {
            ++depth;
            ++i;
        } else if (pdf.compare(i, 2, ">>") == 0) {
            if (--depth == 0)
                return pdf.substr(start, i - start);
            // Steps over the second ">" as well; otherwise ">>>>" would count as three closings
            // instead of two.
            ++i;
        }
    }
    Fail(path, "object " + std::to_string(number) + " is not closed");
}

// The object number of the reference `key N 0 R` in a dictionary; -1 without one.
long Reference(const std::string &dictionary, const std::string &key) {
    // Searches the whole dictionary text, nested dictionaries included. "/Root 5 0 R" with key
    // "/Root" gives 5; a direct value or a generation other than 0 gives -1.
    std::smatch match;
    if (!std::regex_search(dictionary, match, std::regex(key + "\\s+(\\d+)\\s+0\\s+R")))
        return -1;
    return std::stol(match[1].str());
}

// The page objects of the tree below `node`, in order.
void CollectPages(const std::string &pdf, const std::map<long, size_t> &starts, long node, std::vector<long> &pages,
                  int depth, const std::string &path) {
    // The root comes in at depth 0. The limit also ends the recursion when a node's kids lead back
    // to the node itself.
    if (depth > 32)
        Fail(path, "the page tree is too deep");
    const std::string dictionary = ObjectDictionary(pdf, starts, node, path);
    // The lookahead keeps "/Type /Pages" from passing as a leaf; such a node goes on to its kids.
    if (std::regex_search(dictionary, std::regex("/Type\\s*/Page(?![s])"))) {
        pages.push_back(node);
        return;
    }
    std::smatch kids;
    if (!std::regex_search(dictionary, kids, std::regex("/Kids\\s*\\[([^\\]]*)\\]")))
        Fail(path, "a page tree node has no kids");
    const std::string list = kids[1].str();
    const std::regex reference("(\\d+)\\s+0\\s+R");
    // Depth-first and left to right, so the index in pages is the zero-based page number that
    // TPdfOutlineEntry::Page uses.
    for (std::sregex_iterator it(list.begin(), list.end(), reference), end; it != end; ++it)
        CollectPages(pdf, starts, std::stol((*it)[1].str()), pages, depth + 1, path);
}

// A PDF text string: UTF-16BE with its byte order mark, in hexadecimal.
std::string TextString(const std::u16string &text) {
    std::string out = "<FEFF";
    char digits[5];
    for (char16_t unit : text) {
        // Four digits and the terminator fill the buffer exactly. "A" becomes <FEFF0041>; a
        // character outside the basic plane is two units already and is written as its surrogate
        // pair.
        std::snprintf(digits, sizeof digits, "%04X", static_cast<unsigned>(unit));
        out += digits;
    }
    return out + ">";
}

} // namespace

// Works on the bytes in memory. They change only in the last statement, so a failure on the way
// leaves pdf as it was, and the old content stays an unchanged prefix of the result.
void AppendPdfOutline(std::string &pdf, const std::string &path, const std::u16string &title,
                      const std::vector<TPdfOutlineEntry> &children) {
    const size_t startxref = pdf.rfind("startxref");
    const size_t trailerAt = pdf.rfind("trailer", startxref);
    if (pdf.compare(0, 5, "%PDF-") != 0 || startxref == std::string::npos || trailerAt == std::string::npos)
        Fail(path, "no trailer");
    const std::string trailer = pdf.substr(trailerAt, startxref - trailerAt);
    std::smatch match;
    long previous = 0;
    // Skips the 9 characters of "startxref"; the number behind it becomes /Prev of the new
    // trailer.
    const std::string tail = pdf.substr(startxref + 9);
    if (!std::regex_search(tail, match, std::regex("^\\s*(\\d+)")))
        Fail(path, "no cross-reference offset");
    previous = std::stol(match[1].str());
    if (!std::regex_search(trailer, match, std::regex("/Size\\s+(\\d+)")))
        Fail(path, "the trailer has no size");
    const long size = std::stol(match[1].str());
    const long root = Reference(trailer, "/Root");
    const long info = Reference(trailer, "/Info");
    if (root < 0)
        Fail(path, "the trailer has no root");
    const std::map<long, size_t> starts = ObjectStarts(pdf);
    std::string catalog = ObjectDictionary(pdf, starts, root, path);
    const long pagesNode = Reference(catalog, "/Pages");
    if (pagesNode < 0)
        Fail(path, "the catalog has no pages");
    std::vector<long> pages;
    CollectPages(pdf, starts, pagesNode, pages, 0, path);
    // Checked before any object is built, because destination() indexes pages without a check of
    // its own. Page counts from 0, the message from 1.
    for (const TPdfOutlineEntry &entry : children)
        if (entry.Page < 0 || static_cast<size_t>(entry.Page) >= pages.size())
            Fail(path, "no page " + std::to_string(entry.Page + 1));
    std::string id;
    if (std::regex_search(trailer, match, std::regex("/ID\\s*\\[[^\\]]*\\]")))
        id = match[0].str();

    // Objects: the outline dictionary, the title entry, one entry per child, then the catalog again.
    const long outlines = size, top = size + 1, first = size + 2;
    const long count = static_cast<long>(children.size());
    auto destination = [&](int page) {
        return "/Dest [" + std::to_string(pages[static_cast<size_t>(page)]) + " 0 R /Fit]";
    };
    std::vector<std::pair<long, std::string>> objects;
    // /Count holds the entries visible when the outline opens: the title plus its children, since
    // the title's own positive count marks it as expanded.
    objects.push_back({outlines, "<< /Type /Outlines /First " + std::to_string(top) + " 0 R /Last " +
                                     std::to_string(top) + " 0 R /Count " + std::to_string(1 + count) + " >>"});
    std::string head = "<< /Title " + TextString(title) + " /Parent " + std::to_string(outlines) + " 0 R";
    // The title jumps to the first child's page. Without children it gets neither links nor a
    // destination, as children.front() would not exist.
    if (count > 0)
        head += " /First " + std::to_string(first) + " 0 R /Last " + std::to_string(first + count - 1) +
                " 0 R /Count " + std::to_string(count) + " " + destination(children.front().Page);
    objects.push_back({top, head + " >>"});
    for (long i = 0; i < count; ++i) {
        std::string entry = "<< /Title " + TextString(children[static_cast<size_t>(i)].Title) + " /Parent " +
                            std::to_string(top) + " 0 R";
        if (i > 0)
            entry += " /Prev " + std::to_string(first + i - 1) + " 0 R";
        if (i + 1 < count)
            entry += " /Next " + std::to_string(first + i + 1) + " 0 R";
        objects.push_back({first + i, entry + " " + destination(children[static_cast<size_t>(i)].Page) + " >>"});
    }
    // Drops the old outline reference and page mode, so that the keys added below do not appear
    // twice in the dictionary.
    catalog = std::regex_replace(catalog, std::regex("/(Outlines\\s+\\d+\\s+0\\s+R|PageMode\\s*/\\w+)"), "");
    // Reuses the root's number, so references to the catalog stay valid. It must remain the last
    // element: the cross-reference section takes offsets.back() for it and treats the others as
    // consecutive from size.
    objects.push_back(
        {root, "<<" + catalog + " /Outlines " + std::to_string(outlines) + " 0 R /PageMode /UseOutlines >>"});

    std::string update = pdf.back() == '\n' ? "" : "\n";
    std::vector<std::pair<long, size_t>> offsets;
    for (const auto &[number, body] : objects) {
        // Offsets count from the start of the whole file, hence the old length plus what the
        // update holds so far, including the line break that may open it.
        offsets.push_back({number, pdf.size() + update.size()});
        update += std::to_string(number) + " 0 obj\n" + body + "\nendobj\n";
    }
    const size_t xrefAt = pdf.size() + update.size();
    char line[32];
    auto entryLine = [&](size_t offset) {
        // A cross-reference entry is exactly 20 bytes: ten digits, five digits, the letter and a
        // two-byte line end, for which the space before the newline is needed.
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        return std::string(line);
    };
    update += "xref\n" + std::to_string(root) + " 1\n" + entryLine(offsets.back().second);
    update += std::to_string(size) + " " + std::to_string(objects.size() - 1) + "\n";
    for (size_t i = 0; i + 1 < offsets.size(); ++i)
        update += entryLine(offsets[i].second);
    // The catalog adds no new number, hence the minus one: size 10 with five objects written gives
    // 14.
    update += "trailer\n<< /Size " + std::to_string(size + static_cast<long>(objects.size()) - 1) + " /Root " +
              std::to_string(root) + " 0 R";
    if (info >= 0)
        update += " /Info " + std::to_string(info) + " 0 R";
    if (!id.empty())
        update += " " + id;
    // /Prev leads readers to the older section for the objects not rewritten here.
    update += " /Prev " + std::to_string(previous) + " >>\nstartxref\n" + std::to_string(xrefAt) + "\n%%EOF\n";

    pdf += update;
}

// Reads the file whole, but writes only the bytes added behind the old end. The outline is built
// before the file is opened for writing, so a file that cannot be parsed is not touched.
void AppendPdfOutline(const std::string &path, const std::u16string &title,
                      const std::vector<TPdfOutlineEntry> &children) {
    std::string pdf;
    {
        std::ifstream in(path, std::ios::binary);
        if (!in)
            Fail(path, "it cannot be read");
        pdf.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const size_t written = pdf.size();
    AppendPdfOutline(pdf, path, title, children);
    std::ofstream out(path, std::ios::binary | std::ios::app);
    // The flush is part of the test because a write may only reach the stream's buffer, and the
    // destructor would not report a later error.
    if (!out || !out.write(pdf.data() + written, static_cast<std::streamsize>(pdf.size() - written)) || !out.flush())
        Fail(path, "it cannot be written");
}

} // namespace sheet
