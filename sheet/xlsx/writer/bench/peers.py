# The peers of the XLSX benchmark on the same data as ours. "mixed": 100,000 rows of 5 number
# columns and 5 text columns (5,000 distinct texts); "numbers": 100,000 rows of 10 number columns.
# Both are written by xlsxwriter in constant memory (row by row, texts inline), the numbers also by
# openpyxl write-only. Prints "seconds peak_kb baseline_kb": the work's time, the whole process's
# peak and its size before the work (after importing the one module the mode uses).
#   peers.py xlsxwriter-mixed FILE | xlsxwriter-numbers FILE | openpyxl-numbers FILE | openpyxl-read FILE
import resource
import sys
import time

ROWS, NUMBERS, TEXTS, DISTINCT = 100000, 5, 5, 5000


def mixed_row(r):
    values = [r * 10 + c + 0.5 for c in range(NUMBERS)]
    values += ["item %d" % ((r * 10 + c) % DISTINCT) for c in range(NUMBERS, NUMBERS + TEXTS)]
    return values


def numbers_row(r):
    return [r * 10 + c + 0.5 for c in range(NUMBERS + TEXTS)]


def xlsxwriter_write(path, row_values):
    import xlsxwriter
    book = xlsxwriter.Workbook(path, {"constant_memory": True})
    sheet = book.add_worksheet()
    for r in range(ROWS):
        sheet.write_row(r, 0, row_values(r))
    book.close()


def openpyxl_write(path):
    import openpyxl
    book = openpyxl.Workbook(write_only=True)
    sheet = book.create_sheet()
    for r in range(ROWS):
        sheet.append(numbers_row(r))
    book.save(path)


def openpyxl_read(path):
    import openpyxl
    book = openpyxl.load_workbook(path, read_only=True)
    count = 0
    for row in book.active.iter_rows(values_only=True):
        count += sum(1 for v in row if v is not None)
    assert count == ROWS * (NUMBERS + TEXTS), count


def resident_kb():
    with open("/proc/self/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


if __name__ == "__main__":
    mode, path = sys.argv[1], sys.argv[2]
    work = {"xlsxwriter-mixed": lambda: xlsxwriter_write(path, mixed_row),
            "xlsxwriter-numbers": lambda: xlsxwriter_write(path, numbers_row),
            "openpyxl-numbers": lambda: openpyxl_write(path),
            "openpyxl-read": lambda: openpyxl_read(path)}[mode]
    # Only the module the mode uses is imported before the baseline, as its own users would.
    __import__("xlsxwriter" if mode.startswith("xlsxwriter") else "openpyxl")
    baseline = resident_kb()
    start = time.perf_counter()
    work()
    print("%.4f %d %d" % (time.perf_counter() - start, resource.getrusage(resource.RUSAGE_SELF).ru_maxrss, baseline))
