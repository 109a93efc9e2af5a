# The peers of the XLSX benchmark on the same data as ours: 100,000 rows of 5 number columns and 5
# text columns (5,000 distinct texts). Prints "seconds peak_kb" of the work inside the interpreter.
#   peers.py openpyxl-write FILE | xlsxwriter-write FILE | openpyxl-read FILE
import resource
import sys
import time

ROWS, NUMBERS, TEXTS, DISTINCT = 100000, 5, 5, 5000


def row_values(r):
    values = [r * 10 + c + 0.5 for c in range(NUMBERS)]
    values += ["item %d" % ((r * 10 + c) % DISTINCT) for c in range(NUMBERS, NUMBERS + TEXTS)]
    return values


def openpyxl_write(path):
    import openpyxl
    book = openpyxl.Workbook(write_only=True)
    sheet = book.create_sheet()
    for r in range(ROWS):
        sheet.append(row_values(r))
    book.save(path)


def xlsxwriter_write(path):
    import xlsxwriter
    book = xlsxwriter.Workbook(path, {"constant_memory": True})
    sheet = book.add_worksheet()
    for r in range(ROWS):
        sheet.write_row(r, 0, row_values(r))
    book.close()


def openpyxl_read(path):
    import openpyxl
    book = openpyxl.load_workbook(path, read_only=True)
    count = 0
    for row in book.active.iter_rows(values_only=True):
        count += sum(1 for v in row if v is not None)
    assert count == ROWS * (NUMBERS + TEXTS), count


def main():
    mode, path = sys.argv[1], sys.argv[2]
    start = time.perf_counter()
    {"openpyxl-write": openpyxl_write, "xlsxwriter-write": xlsxwriter_write, "openpyxl-read": openpyxl_read}[mode](path)
    print("%.4f %d" % (time.perf_counter() - start, resource.getrusage(resource.RUSAGE_SELF).ru_maxrss))


if __name__ == "__main__":
    main()
