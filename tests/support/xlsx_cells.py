# Reads a workbook back with openpyxl (Debian's python3-openpyxl, under
# /usr/bin/python3), a reader of the format that is not the one the program
# writes with, and lists what the first sheet holds, a line each:
#   cell   <coordinate> <kind> <number format> <value>
#   width  <column letter> <width>
# kind: s for text, n for a number, d for a date (the value in ISO form).
import sys

import openpyxl

book = openpyxl.load_workbook(sys.argv[1])
sheet = book.worksheets[0]
with open(sys.argv[2], "w", encoding="utf-8") as out:
    for row in sheet.iter_rows():
        for cell in row:
            if cell.value is None:
                continue
            if cell.is_date:
                kind, text = "d", cell.value.isoformat()
            elif cell.data_type == "n":
                kind, text = "n", format(cell.value, ".15g")
            else:
                kind, text = "s", str(cell.value)
            out.write("cell\t%s\t%s\t%s\t%s\n" % (cell.coordinate, kind, cell.number_format, text))
    for letter, dim in sorted(sheet.column_dimensions.items()):
        out.write("width\t%s\t%g\n" % (letter, dim.width))
