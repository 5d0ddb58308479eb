/*
 * Holds what both spreadsheet writers share: the check of a cell against the format's grid, the
 * factory that picks the writer for a format, and the format's extension for users.
 */
#include "platform/sheet/SheetWriter.h"

#include "platform/sheet/XlsWriter.h"
#include "platform/sheet/XlsxWriter.h"

#include <QLocale>

namespace korva::sheet {

void SheetWriter::checkCell(int row, int column) const
{
    if (row >= 0 && row < maxRows() && column >= 0 && column < maxColumns())
        return;
    const QLocale pt(QLocale::Portuguese, QLocale::Brazil);
    // The row is checked first, so a cell out of range both ways reports the row limit; limits are
    // grouped the Brazilian way, 65536 as "65.536".
    if (row < 0 || row >= maxRows())
        throw SheetError(
            QStringLiteral("A planilha comporta no máximo %1 linhas.").arg(pt.toString(maxRows())));
    throw SheetError(
        QStringLiteral("A planilha comporta no máximo %1 colunas.").arg(pt.toString(maxColumns())));
}

std::unique_ptr<SheetWriter> createSheetWriter(SheetFormat format, const QString &fileName,
                                               const QString &sheetName)
{
    switch (format) {
    case SheetFormat::Xlsx:
        return std::make_unique<XlsxWriter>(fileName, sheetName);
    case SheetFormat::Xls:
        return std::make_unique<XlsWriter>(fileName, sheetName);
    }
    // Reached only by a value outside the enum's cases.
    throw SheetError(QStringLiteral("Formato de planilha desconhecido."));
}

QString formatName(SheetFormat format)
{
    // Any format other than Xls is named ".xlsx".
    return format == SheetFormat::Xls ? QStringLiteral(".xls") : QStringLiteral(".xlsx");
}

} // namespace korva::sheet
