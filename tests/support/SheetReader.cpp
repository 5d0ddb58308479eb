/*
 * Reads a spreadsheet back through an external Python 3 process, so tests can check what a
 * third-party reader sees in it. readSheet runs the embedded script on the path, waits for it, and
 * parses the JSON the script prints. The result holds all sheet names plus the non-empty cells of
 * the first sheet as a flat list. PrintTo formats one cell for gtest failure messages.
 */
#include "SheetReader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

namespace korva::test {

namespace {

// Files ending in ".xls" in any case go to xlrd and everything else to openpyxl. number prints
// integral floats as integers, so 42.0 becomes "42" and 1.5 becomes "1.5". Booleans are kept out
// of "number" because Python's bool is an int, and they become "other". openpyxl's 1-based row and
// column are shifted to match xlrd's 0-based ones.
const char *const script = R"(
import sys, json, datetime
path = sys.argv[1]
out = {"sheets": [], "cells": []}

def number(v):
    return str(int(v)) if float(v).is_integer() else repr(float(v))

if path.lower().endswith(".xls"):
    import xlrd
    book = xlrd.open_workbook(path)
    out["sheets"] = book.sheet_names()
    sheet = book.sheet_by_index(0)
    for r in range(sheet.nrows):
        for c in range(sheet.ncols):
            cell = sheet.cell(r, c)
            if cell.ctype == xlrd.XL_CELL_EMPTY:
                continue
            if cell.ctype == xlrd.XL_CELL_TEXT:
                kind, value = "text", cell.value
            elif cell.ctype == xlrd.XL_CELL_NUMBER:
                kind, value = "number", number(cell.value)
            elif cell.ctype == xlrd.XL_CELL_DATE:
                kind = "date"
                value = xlrd.xldate_as_datetime(cell.value, book.datemode).isoformat()
            else:
                kind, value = "other", str(cell.value)
            out["cells"].append([r, c, kind, value])
else:
    import openpyxl
    book = openpyxl.load_workbook(path, read_only=True)
    out["sheets"] = book.sheetnames
    for row in book.worksheets[0].iter_rows():
        for cell in row:
            v = cell.value
            if v is None:
                continue
            if isinstance(v, datetime.datetime):
                kind, value = "date", v.isoformat()
            elif isinstance(v, str):
                kind, value = "text", v
            elif isinstance(v, (int, float)) and not isinstance(v, bool):
                kind, value = "number", number(v)
            else:
                kind, value = "other", str(v)
            out["cells"].append([cell.row - 1, cell.column - 1, kind, value])
json.dump(out, sys.stdout)
)";

} // namespace

void PrintTo(const SheetCell &cell, std::ostream *out)
{
    *out << "(" << cell.row << ", " << cell.column << ") " << cell.type.toStdString() << " \""
         << cell.value.left(60).toStdString() << (cell.value.size() > 60 ? "...\"" : "\"");
}

SheetContents readSheet(const QString &file)
{
    QProcess python;
    // The script is passed with -c and the file as its first argument, which makes it sys.argv[1].
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), QString::fromUtf8(script), file});
    // 120000 ms is two minutes; on timeout, finished is false and the check below fails.
    const bool finished = python.waitForFinished(120000);
    const QByteArray output = python.readAllStandardOutput();
    const QString errors = QString::fromUtf8(python.readAllStandardError());
    // EXPECT, not ASSERT, so the test is marked failed and the function still returns. Unparsable
    // output gives an empty object and therefore empty contents.
    EXPECT_TRUE(finished && python.exitStatus() == QProcess::NormalExit && python.exitCode() == 0)
        << "the reader refused " << file.toStdString() << ": " << errors.toStdString();
    SheetContents contents;
    const QJsonObject json = QJsonDocument::fromJson(output).object();
    for (const QJsonValue &name : json.value(QStringLiteral("sheets")).toArray())
        contents.sheetNames.append(name.toString());
    for (const QJsonValue &value : json.value(QStringLiteral("cells")).toArray()) {
        const QJsonArray cell = value.toArray();
        // Each cell is positional: row, column, kind, value.
        contents.cells.push_back(
            {cell.at(0).toInt(), cell.at(1).toInt(), cell.at(2).toString(), cell.at(3).toString()});
    }
    return contents;
}

} // namespace korva::test
