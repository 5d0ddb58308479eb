#pragma once

#include <QString>

#include <memory>
#include <stdexcept>

namespace korva::sheet {

// Every failure of a spreadsheet writer: a limit of the format, a file that cannot be written.
class SheetError : public std::runtime_error
{
public:
    explicit SheetError(const QString &message)
        : std::runtime_error(message.toStdString())
    {}
};

enum class SheetFormat { Xlsx, Xls };

// One worksheet written cell by cell, row after row and left to right within a row (the
// .xlsx writer keeps only the current row in memory). A cell never written stays empty.
// Nothing reaches the file before save(): a writer dropped without it leaves no file behind
// (and an existing file as it was).
class SheetWriter
{
public:
    virtual ~SheetWriter() = default;
    SheetWriter(const SheetWriter &) = delete;
    SheetWriter &operator=(const SheetWriter &) = delete;

    virtual int maxRows() const = 0;
    virtual int maxColumns() const = 0;

    // A text longer than a cell holds (32 767 characters) is cut there.
    virtual void writeText(int row, int column, const QString &text) = 0;
    virtual void writeNumber(int row, int column, double value) = 0;
    // Days since 30/12/1899 with the time of day as the fraction; shown as dd/mm/yyyy, with
    // the time when there is one.
    virtual void writeDate(int row, int column, double dayCount) = 0;

    virtual void save() = 0;

protected:
    SheetWriter() = default;
    // Throws SheetError when the cell lies outside the format's grid.
    void checkCell(int row, int column) const;
};

// The most characters a cell holds in either format.
inline constexpr int maxCellText = 32767;

std::unique_ptr<SheetWriter> createSheetWriter(SheetFormat format, const QString &fileName,
                                               const QString &sheetName);

// The format's name as users know it: ".xlsx", ".xls".
QString formatName(SheetFormat format);

} // namespace korva::sheet
