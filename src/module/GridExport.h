#pragma once

#include "platform/sheet/SheetWriter.h"

#include <QString>

#include <functional>
#include <optional>

class QTableView;
class QWidget;

// The export of a list to a spreadsheet file, as every screen of the module offers it.
namespace korva {

// Asks for the file to write (.xlsx or .xls). A name typed without an extension gets the
// chosen filter's; an existing file is replaced only when the user says so. Empty: cancelled
// or not replaced.
QString EscolheArquivoExportacao(QWidget *parent = nullptr);

// Which rows of the view's model an export takes (a list's ticked rows): a filter for the
// export alone, where hiding rows in a large view would cost the view's header time per row.
using ExportRowFilter = std::function<bool(int modelRow)>;

// Asks for the file and writes what the grid shows into it (see exportGrid), with a progress
// window on a long export, then says so. An extension other than .xls or .xlsx (in any case)
// raises "Extensão de arquivo não suportada!" and writes nothing.
void ExportaGridExcel(QTableView *grid, const ExportRowFilter &rows = {});

// The format a file name asks for by its upper-cased extension; none for any other.
std::optional<sheet::SheetFormat> spreadsheetFormatOf(const QString &fileName);

// Called every so many rows with the rows written and the rows to write.
using ExportProgress = std::function<void(int rowsDone, int rowsTotal)>;

// Writes what the view shows, without any dialog: a title row with the captions of the
// visible columns in the order the user sees them, then every row of the view's model that
// is not hidden (and that `rows` accepts, when given), in the view's order (after any sort
// or filter proxy). Numbers are written as
// numbers, dates as dates and texts as texts; a column that shows its values through a text
// of its own (DatasetModel::Column::displayText) is written as that text. Rows and columns
// beyond the format's limit raise sheet::SheetError before any file is written.
void exportGrid(const QTableView &grid, const QString &fileName, sheet::SheetFormat format,
                const ExportProgress &progress = {}, const ExportRowFilter &rows = {});

} // namespace korva
