#!/usr/bin/python3
"""Workbooks exchanged with libraries nobody here wrote, through tabvane-cli.

    workbook_interop.py TABVANE_CLI

Run with Debian's own interpreter (/usr/bin/python3), which has python3-openpyxl, python3-xlrd
(1.2, reads .xls and .xlsx) and python3-xlwt:

1. files written by openpyxl (.xlsx) and xlwt (.xls) open in tabvane-cli with the cells, texts and
   sizes that the import rules give (dates, times, percentages, booleans, errors, shared strings,
   empty rows and columns, a used range starting at B3);
2. files that tabvane-cli writes open in openpyxl and xlrd with the same values, strings and sizes,
   long and many texts included;
3. a text longer than an .xls cell holds is refused, never cut; an .xlsx carries it whole;
4. an integer beyond ±2^53, which a cell's double would round, reaches both libraries as the text
   of its digits; integers within stay numbers.
"""
import datetime
import json
import os
import struct
import subprocess
import sys
import tempfile

import openpyxl
import xlrd
import xlwt

CLI = sys.argv[1]
failures = []


def check(name, expected, actual):
    if expected != actual:
        failures.append(name)
        print(f"FAIL {name}\n  expected: {expected!r}\n  actual:   {actual!r}")


def run(*args):
    result = subprocess.run([CLI, *args], capture_output=True, timeout=300)
    if result.returncode != 0:
        raise RuntimeError(f"tabvane-cli {' '.join(args)}: {result.stderr.decode(errors='replace')}")
    return result.stdout.decode("utf-8")


def dump(path):
    """The table as tabvane-cli dumps it: (rows, cols, [[(kind, text), ...], ...])."""
    lines = run("dump", path).splitlines()
    summary = json.loads(lines[0])
    rows = [[tuple(cell) for cell in json.loads(line)] for line in lines[1:]]
    return summary["rows"], summary["cols"], rows


def native_sizes(path):
    """Row heights (column 0) and column widths (row 0) of a .tvd file: {row: value}, {col: value}.
    Records are 10 bytes: kind, flag, 8-byte payload; kind 1 is an integer, 2 a double."""
    data = open(path, "rb").read()
    rows, cols = struct.unpack_from("<QQ", data, 24)
    def value(r, c):
        kind, _flag, payload = struct.unpack_from("<BB8s", data, 496 + (r * cols + c) * 10)
        if kind == 1:
            return struct.unpack("<q", payload)[0]
        if kind == 2:
            return struct.unpack("<d", payload)[0]
        return None
    heights = {r: value(r, 0) for r in range(1, rows) if value(r, 0) is not None}
    widths = {c: value(0, c) for c in range(1, cols) if value(0, c) is not None}
    return heights, widths


E = (0, "")  # an empty cell in a dump

# What both third-party files below hold, as tabvane shows it: the used range starts at B3, row 5
# and column A are empty, and the cells map by type and number format.
EXPECTED_ROWS = [
    [E] * 8,
    [E] * 8,
    [E, (0, "hello"), (2, "123"), (1, "123"), (2, "2.5"), (0, "true"), (0, "false"), E],
    [E, (0, "2024-3-1"), (0, "2024-3-1"), (0, "9:5:7"), (0, "2024-3-1 9:5:7"), (0, "9:5:7"), (0, "12%"),
     (0, "12.50%")],
    [E] * 8,
    [E, (0, "#DIV/0!"), (0, "#N/A"), (0, "汉字"), E, (0, "007"), E, (2, "-3.75")],
]

DATE = datetime.date(2024, 3, 1)
TIME = datetime.time(9, 5, 7)
MOMENT = datetime.datetime(2024, 3, 1, 9, 5, 7)


def openpyxl_file(path):
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.title = "Data"
    def put(ref, value, number_format=None):
        sheet[ref] = value
        if number_format:
            sheet[ref].number_format = number_format
    put("B3", "hello"); put("C3", 123); put("D3", "123"); put("E3", 2.5); put("F3", True); put("G3", False)
    put("B4", DATE, "yyyy-mm-dd")              # custom date
    put("C4", DATE, "mm-dd-yy")                # built-in 14
    put("D4", TIME, "h:mm:ss")                 # built-in 21
    put("E4", MOMENT, "yyyy-mm-dd h:mm:ss")    # custom date and time
    put("F4", TIME, "hh:mm")                   # custom time
    put("G4", 0.125, "0%")                     # built-in 9
    put("H4", 0.125, "0.00%")                  # built-in 10
    put("B6", "#DIV/0!"); put("C6", "#N/A")    # errors
    put("D6", "汉字"); put("F6", "007"); put("H6", -3.75)
    sheet.row_dimensions[5].height = 30
    sheet.column_dimensions["D"].width = 20
    book.save(path)


def xlwt_file(path):
    book = xlwt.Workbook(encoding="utf-8")
    sheet = book.add_sheet("Data")
    def style(number_format):
        return xlwt.easyxf(num_format_str=number_format)
    sheet.write(2, 1, "hello"); sheet.write(2, 2, 123); sheet.write(2, 3, "123"); sheet.write(2, 4, 2.5)
    sheet.write(2, 5, True); sheet.write(2, 6, False)
    sheet.write(3, 1, DATE, style("YYYY-MM-DD"))               # custom date
    sheet.write(3, 2, DATE, style("M/D/YY"))                   # built-in 14
    sheet.write(3, 3, TIME, style("h:mm:ss"))                  # built-in 21
    sheet.write(3, 4, MOMENT, style("YYYY-MM-DD h:mm:ss"))     # custom date and time
    sheet.write(3, 5, TIME, style("hh:mm"))                    # custom time
    sheet.write(3, 6, 0.125, style("0%"))                      # built-in 9
    sheet.write(3, 7, 0.125, style("0.00%"))                   # built-in 10
    sheet.row(5).set_cell_error(1, "#DIV/0!")
    sheet.row(5).set_cell_error(2, 0x2A)                       # "#N/A" by its code
    sheet.write(5, 3, "汉字"); sheet.write(5, 5, "007"); sheet.write(5, 7, -3.75)
    sheet.row(4).height_mismatch = True
    sheet.row(4).height = 600                                  # twips: 30 points
    sheet.col(3).width = 20 * 256
    book.save(path)


def check_import(name, path, row_height, tvd):
    rows, cols, cells = dump(path)
    check(f"{name}: table size", (7, 9), (rows, cols))
    for r, (want, got) in enumerate(zip(EXPECTED_ROWS, cells), start=1):
        check(f"{name}: row {r}", want, got)
    run("convert", path, tvd)
    heights, widths = native_sizes(tvd)
    check(f"{name}: row heights", {3: row_height, 4: row_height, 5: 45.0, 6: row_height}, heights)
    check(f"{name}: column widths", {c: 64.0 for c in range(2, 9)} | {4: 160.0}, widths)


def check_export(work, source):
    """tabvane-cli writes the table of `source` as .xlsx and .xls; the libraries read it back."""
    xlsx, xls = os.path.join(work, "ours.xlsx"), os.path.join(work, "ours.xls")
    run("convert", source, xlsx)
    run("convert", source, xls)
    _, _, cells = dump(source)
    def expected_value(kind, text):
        if kind in (1, 2):
            return float(text)
        return text if text else None
    expected = {(r, c): expected_value(*cell) for r, row in enumerate(cells, start=1)
                for c, cell in enumerate(row, start=1) if expected_value(*cell) is not None}

    book = openpyxl.load_workbook(xlsx)
    sheet = book.worksheets[0]
    got = {(cell.row, cell.column): (float(cell.value) if isinstance(cell.value, (int, float)) else cell.value)
           for row in sheet.iter_rows() for cell in row if cell.value is not None}
    check("ours.xlsx in openpyxl: cells", expected, got)
    check("ours.xlsx in openpyxl: row heights", {3: 15.0, 4: 15.0, 5: 30.0, 6: 15.0},
          {r: sheet.row_dimensions[r].height for r in range(1, 8) if sheet.row_dimensions[r].height is not None})
    # openpyxl keeps a run of columns of one width as one entry, under its first column.
    widths = {c: dim.width for dim in sheet.column_dimensions.values() if dim.customWidth
              for c in range(dim.min, dim.max + 1)}
    check("ours.xlsx in openpyxl: column widths", {c: (20.0 if c == 4 else 8.0) for c in range(2, 9)}, widths)

    for path in (xlsx, xls):
        workbook = xlrd.open_workbook(path)
        s = workbook.sheet_by_index(0)
        got = {(r + 1, c + 1): s.cell_value(r, c) for r in range(s.nrows) for c in range(s.ncols)
               if s.cell_type(r, c) != xlrd.XL_CELL_EMPTY}
        check(f"{os.path.basename(path)} in xlrd: cells", expected, got)
    s = xlrd.open_workbook(xls, formatting_info=True).sheet_by_index(0)
    check("ours.xls in xlrd: row heights (twips)", {2: 300, 3: 300, 4: 600, 5: 300},
          {r: s.rowinfo_map[r].height for r in s.rowinfo_map})
    check("ours.xls in xlrd: column widths (1/256)", {c: (5120 if c == 3 else 2048) for c in range(1, 8)},
          {c: s.colinfo_map[c].width for c in s.colinfo_map})


def check_many_texts(work):
    """Thousands of texts, long ones and non-Latin ones cross the record limits of .xls and fill the
    shared-string table of .xlsx; both libraries read every one back."""
    csv = os.path.join(work, "texts.csv")
    rows = []
    for i in range(3000):
        rows.append([f"s{i}-" + "ä" * (i % 5) + "中" * (i % 3), str(i), f"{i * 0.25}", "x" * (i % 50) or "y"])
    rows.append(["z" * 20000, "一二三" * 3000, "tab\there", "quote\"d"])
    with open(csv, "w", encoding="utf-8-sig", newline="") as out:
        for row in rows:
            out.write(",".join('"' + f.replace('"', '""') + '"' if ('"' in f or "," in f) else f for f in row) + "\n")
    def expected_value(text):
        try:
            number = float(text)
            return number if text.lstrip("-").replace(".", "", 1).isdigit() else text
        except ValueError:
            return text
    for suffix in ("xlsx", "xls"):
        path = os.path.join(work, f"texts.{suffix}")
        run("convert", csv, path)
        s = xlrd.open_workbook(path).sheet_by_index(0)
        bad = [(r, c) for r in range(len(rows)) for c in range(4)
               if s.cell_value(r, c) != expected_value(rows[r][c])]
        check(f"many texts in {suffix}: rows", len(rows), s.nrows)
        check(f"many texts in {suffix}: cells that differ", [], bad[:5])
    sheet = openpyxl.load_workbook(os.path.join(work, "texts.xlsx")).worksheets[0]
    check("many texts in openpyxl: the long texts", [rows[-1][0], rows[-1][1]],
          [sheet.cell(row=len(rows), column=1).value, sheet.cell(row=len(rows), column=2).value])


def check_cell_limits(work):
    """The longest text an .xls cell holds (32,767 UTF-16 units, here ending in a surrogate pair)
    reaches xlrd whole; one unit more is refused, nothing written, rather than cut. An .xlsx carries
    a longer text whole to openpyxl and xlrd."""
    longest = "x" * 32765 + "\U0001F600"
    longer = "y" * 40000 + "\U0001F600"
    def csv_of(name, text):
        path = os.path.join(work, name)
        with open(path, "w", encoding="utf-8-sig", newline="") as out:
            out.write(text + "\n")
        return path
    xls = os.path.join(work, "longest.xls")
    run("convert", csv_of("longest.csv", longest), xls)
    check("longest .xls text in xlrd", longest, xlrd.open_workbook(xls).sheet_by_index(0).cell_value(0, 0))

    refused = os.path.join(work, "too-long.xls")
    result = subprocess.run([CLI, "convert", csv_of("too-long.csv", "z" * 32768), refused],
                            capture_output=True, timeout=300)
    message = [line for line in result.stderr.decode("utf-8").splitlines() if not line.startswith("Spend: ")]
    check("too long for .xls: refused", (1, [f"tabvane-cli: {refused}: an .xls cell holds at most 32,767 characters, "
                                             "and the text in A1 has 32,768: save it as .xlsx"], False),
          (result.returncode, message, os.path.exists(refused)))

    xlsx = os.path.join(work, "longer.xlsx")
    run("convert", csv_of("longer.csv", longer), xlsx)
    check("longer .xlsx text in openpyxl", longer, openpyxl.load_workbook(xlsx).worksheets[0]["A1"].value)
    check("longer .xlsx text in xlrd", longer, xlrd.open_workbook(xlsx).sheet_by_index(0).cell_value(0, 0))


def check_big_integers(work):
    """Integers up to ±2^53 are numbers in the file; beyond, the text of every digit."""
    values = [0, -42, 2**53, -2**53, 2**53 + 1, -2**53 - 1, 2**63 - 1, -2**63]
    csv = os.path.join(work, "integers.csv")
    with open(csv, "w", encoding="ascii", newline="") as out:
        out.write("".join(f"{v}\n" for v in values))
    expected = [float(v) if abs(v) <= 2**53 else str(v) for v in values]
    xlsx, xls = os.path.join(work, "integers.xlsx"), os.path.join(work, "integers.xls")
    run("convert", csv, xlsx)
    run("convert", csv, xls)
    sheet = openpyxl.load_workbook(xlsx).worksheets[0]
    check("big integers in openpyxl", expected,
          [float(c.value) if isinstance(c.value, (int, float)) else c.value for c in sheet["A"]])
    for path in (xlsx, xls):
        s = xlrd.open_workbook(path).sheet_by_index(0)
        check(f"big integers of {os.path.basename(path)} in xlrd", expected, s.col_values(0))
        _, _, cells = dump(path)
        check(f"big integers of {os.path.basename(path)} read back", [str(v) for v in values],
              [row[0][1] for row in cells])


def main():
    with tempfile.TemporaryDirectory() as work:
        theirs_xlsx = os.path.join(work, "openpyxl.xlsx")
        theirs_xls = os.path.join(work, "xlwt.xls")
        openpyxl_file(theirs_xlsx)
        xlwt_file(theirs_xls)
        check_import("openpyxl.xlsx", theirs_xlsx, 22.5, os.path.join(work, "a.tvd"))
        check_import("xlwt.xls", theirs_xls, 19.125, os.path.join(work, "b.tvd"))
        check_export(work, theirs_xlsx)
        check_many_texts(work)
        check_cell_limits(work)
        check_big_integers(work)
    print(f"{len(failures)} failed" if failures else "all passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
