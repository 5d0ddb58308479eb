/*
 * Wraps libxlsxwriter: the constructor opens the workbook with one worksheet and two date formats,
 * each write converts its value and forwards the cell, and save closes the workbook, which writes
 * the file. Library error codes become SheetError. save takes the workbook pointer away, so the
 * destructor only frees a workbook that was never saved.
 */
#include "platform/sheet/XlsxWriter.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cmath>
#include <utility>
#include <xlsxwriter.h>

namespace korva::sheet {

XlsxWriter::XlsxWriter(const QString &fileName, const QString &sheetName)
    : fileName_(fileName)
{
    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE;
    options.use_zip64 = LXW_TRUE; // a workbook's XML may pass 4 GB on the largest lists
    QByteArray tmpdir = QFile::encodeName(QDir::tempPath());
    options.tmpdir = tmpdir.data();
    workbook_ = workbook_new_opt(QFile::encodeName(fileName).constData(), &options);
    if (!workbook_)
        throw SheetError(QStringLiteral("Não foi possível criar a planilha %1.").arg(fileName));
    // Cut to 31 characters, the most a sheet name may have.
    sheet_ = workbook_add_worksheet(workbook_, sheetName.left(31).toUtf8().constData());
    date_ = workbook_add_format(workbook_);
    dateTime_ = workbook_add_format(workbook_);
    if (!sheet_ || !date_ || !dateTime_) {
        // A throwing constructor runs no destructor, so the workbook is freed here.
        lxw_workbook_free(workbook_);
        throw SheetError(QStringLiteral("Não foi possível criar a planilha %1.").arg(fileName));
    }
    format_set_num_format(date_, "dd/mm/yyyy");
    format_set_num_format(dateTime_, "dd/mm/yyyy hh:mm:ss");
}

XlsxWriter::~XlsxWriter()
{
    if (workbook_)
        lxw_workbook_free(workbook_);
}

void XlsxWriter::check(int error, int row, int column) const
{
    if (error == LXW_NO_ERROR)
        return;
    // On failure the grid limit is reported first when the cell lies outside it; otherwise the
    // library's message, with 1-based row and column.
    checkCell(row, column);
    throw SheetError(QStringLiteral("Erro ao gravar a célula (%1, %2) da planilha: %3")
                         .arg(row + 1)
                         .arg(column + 1)
                         .arg(QString::fromUtf8(lxw_strerror(lxw_error(error)))));
}

void XlsxWriter::writeText(int row, int column, const QString &text)
{
    const QStringView shown =
        QStringView(text).first(std::min(text.size(), qsizetype(maxCellText)));
    // A UTF-16 unit becomes at most three bytes of UTF-8.
    if (text_.size() < shown.size() * 3 + 1)
        text_.resize(shown.size() * 3 + 1);
    // The buffer only grows and is reused; 10 UTF-16 units need at most 31 bytes, the last for the
    // terminating nul the library reads.
    char *end = utf8_.appendToBuffer(text_.data(), shown);
    *end = '\0';
    check(worksheet_write_string(sheet_, lxw_row_t(row), lxw_col_t(column), text_.constData(),
                                 nullptr),
          row, column);
}

void XlsxWriter::writeNumber(int row, int column, double value)
{
    check(worksheet_write_number(sheet_, lxw_row_t(row), lxw_col_t(column), value, nullptr), row,
          column);
}

void XlsxWriter::writeDate(int row, int column, double dayCount)
{
    // A whole day count shows the date alone; 45000.5 shows the date at 12:00:00.
    lxw_format *format = dayCount == std::trunc(dayCount) ? date_ : dateTime_;
    check(worksheet_write_number(sheet_, lxw_row_t(row), lxw_col_t(column), dayCount, format), row,
          column);
}

void XlsxWriter::save()
{
    // Cleared before closing so the destructor cannot free the workbook a second time.
    lxw_workbook *workbook = std::exchange(workbook_, nullptr);
    const lxw_error error = workbook_close(workbook); // frees the workbook, whatever the outcome
    if (error != LXW_NO_ERROR) {
        QFile::remove(fileName_); // no half-written file
        throw SheetError(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                             .arg(fileName_, QString::fromUtf8(lxw_strerror(error))));
    }
}

} // namespace korva::sheet
