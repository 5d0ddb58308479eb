#pragma once

#include <QString>
#include <QStringList>

#include <ostream>
#include <vector>

namespace korva::test {

// A cell as a real reader sees it: xlrd for .xls, openpyxl for .xlsx (run by /usr/bin/python3).
// `type` is "text", "number" or "date"; a number is written as Python writes it ("42", "-1.5"),
// a date in ISO form ("2026-02-01T14:30:00").
struct SheetCell
{
    int row = 0;
    int column = 0;
    QString type;
    QString value;

    bool operator==(const SheetCell &) const = default;
};
void PrintTo(const SheetCell &cell, std::ostream *out);

struct SheetContents
{
    QStringList sheetNames;
    std::vector<SheetCell> cells; // row by row, empty cells left out
};

// Fails the calling test (and returns nothing) when the reader refuses the file.
SheetContents readSheet(const QString &file);

} // namespace korva::test
