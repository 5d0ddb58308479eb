/*
 * Writes what a QTableView shows into an XLSX or XLS file. ExportaGridExcel gets a file name from
 * EscolheArquivoExportacao and a format from spreadsheetFormatOf. It then runs exportGrid under a
 * progress window that appears only after a delay. exportGrid collects the visible columns and
 * rows in the order the user sees them and checks them against the writer's limits. It then walks
 * through any proxies down to a DatasetModel, so that plain field columns are read straight from
 * the dataset, and writes a title row followed by one row per kept view row. A ModelWatch on every
 * model in that chain stops the export when rows change while progress updates let events run.
 */
#include "module/GridExport.h"

#include "platform/db/DayCount.h"
#include "platform/db/Query.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Messages.h"

#include <QAbstractProxyModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHeaderView>
#include <QLocale>
#include <QProgressDialog>
#include <QTableView>

#include <cmath>
#include <stdexcept>
#include <vector>

namespace korva {

namespace {

// The filters of the save dialog, in this order; the first is proposed.
struct Filter
{
    const char *text;
    const char *extension;
};
// The order matters: the save dialog's filterIndex picks an entry of this array by position.
constexpr Filter filters[] = {
    {"Excel XLSX (*.xlsx *.XLSX)", ".xlsx"},
    {"Excel XLS (*.xls *.XLS)", ".xls"},
};

// Rows between two progress calls and change checks: with 3000 rows the callback runs at 1024 and
// 2048 only, never at the end.
constexpr int rowsPerProgressStep = 1024;

// Writes a value as its type asks: numbers as numbers, dates as day counts, the rest as text.
void writeValue(sheet::SheetWriter &writer, int row, int column, const QVariant &value)
{
    // Any type not listed falls to the default branch and is written as its text.
    switch (value.typeId()) {
    case QMetaType::UnknownType: // null
    case QMetaType::Nullptr:
        break;
    case QMetaType::QString:
        // The string is read in place, which avoids a conversion through toString.
        writer.writeText(row, column, *static_cast<const QString *>(value.constData()));
        break;
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        writer.writeNumber(row, column, value.toDouble());
        break;
    case QMetaType::QDateTime:
        writer.writeDate(row, column, db::toDayCount(value.toDateTime()));
        break;
    case QMetaType::QDate:
        // The number of whole days from dayCountEpoch() to the date: a date 10 days after the
        // epoch is written as 10.
        writer.writeDate(row, column, double(db::dayCountEpoch().daysTo(value.toDate())));
        break;
    // The cell is left empty.
    case QMetaType::QByteArray: // a picture or other binary value has no cell form
        break;
    default:
        writer.writeText(row, column, value.toString());
        break;
    }
}

// A field's value as the dataset keeps it, written without the typed value's conversions (a
// date is kept as its day count). A stored value of another kind than the field's type (a
// text in a number column on SQLite) goes through the typed value.
void writeStored(sheet::SheetWriter &writer, int row, int column, const db::Query &dataset,
                 int datasetRow, int field, db::FieldType type)
{
    // The dataset's own stored value, taken before the conversions that dataset.value would apply
    // for the field's type.
    const QVariant &stored = dataset.rawValue(datasetRow, field);
    const int kind = stored.typeId();
    // A null stored value leaves the cell empty and does not fall back to the typed value.
    if (kind == QMetaType::UnknownType)
        return;
    // Only stored doubles and 64-bit integers count as numbers; numberOf reads whichever of the
    // two is stored, in place.
    const bool number = kind == QMetaType::Double || kind == QMetaType::LongLong;
    const auto numberOf = [&] {
        return kind == QMetaType::Double ? *static_cast<const double *>(stored.constData())
                                         : double(*static_cast<const qint64 *>(stored.constData()));
    };
    switch (type) {
    case db::FieldType::String:
        if (kind == QMetaType::QString)
            return writer.writeText(row, column, *static_cast<const QString *>(stored.constData()));
        break;
    case db::FieldType::Integer: // whole, as the field gives it
        // llround rounds halves away from zero, so a stored 2.5 is written as 3 and -2.5 as -3.
        if (number)
            return writer.writeNumber(row, column, double(std::llround(numberOf())));
        break;
    case db::FieldType::Float:
        if (number)
            return writer.writeNumber(row, column, numberOf());
        break;
    case db::FieldType::DateTime:
        // A stored number in a date-time field is already the day count, so it goes to writeDate
        // unchanged.
        if (number)
            return writer.writeDate(row, column, numberOf());
        break;
    default:
        break;
    }
    // Reached when the stored kind does not match the field type (for example a text "abc" in a
    // Float column), or for other field types.
    writeValue(writer, row, column, dataset.value(datasetRow, field));
}

// A column as it is exported: read from the dataset behind the view's model when the model
// shows the field's stored value, else the model's own data (its edit value, or its text).
struct ExportColumn
{
    int viewColumn = -1;
    int field = -1; // the dataset's field, -1: through the model
    // Set only when field is 0 or more; exportGrid takes it from the dataset's column description.
    db::FieldType type = db::FieldType::Unknown;
};

// Stops an export whose rows change under it (the progress window lets events through).
class ModelWatch
{
public:
    // Each model's four about-to signals (reset, removal, insertion, layout change) all set the
    // same flag, which is read only by check().
    explicit ModelWatch(const std::vector<const QAbstractItemModel *> &models)
    {
        for (const QAbstractItemModel *model : models) {
            const auto changed = [this] {
                changed_ = true;
            };
            connections_.push_back(
                QObject::connect(model, &QAbstractItemModel::modelAboutToBeReset, changed));
            connections_.push_back(
                QObject::connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, changed));
            connections_.push_back(
                QObject::connect(model, &QAbstractItemModel::rowsAboutToBeInserted, changed));
            connections_.push_back(
                QObject::connect(model, &QAbstractItemModel::layoutAboutToBeChanged, changed));
        }
    }
    // The lambdas capture this, so every connection is dropped before the watch goes.
    ~ModelWatch()
    {
        for (const QMetaObject::Connection &connection : connections_)
            QObject::disconnect(connection);
    }
    // Copies are forbidden because the connections point at this object.
    ModelWatch(const ModelWatch &) = delete;
    ModelWatch &operator=(const ModelWatch &) = delete;

    void check() const
    {
        // The export throws before writer->save(), so a changed list leaves no file.
        if (changed_)
            throw sheet::SheetError(
                QStringLiteral("A lista mudou durante a exportação. Exporte novamente."));
    }

private:
    std::vector<QMetaObject::Connection> connections_;
    bool changed_ = false;
};

QString countText(qsizetype count)
{
    // Brazilian Portuguese grouping, so 1048576 reads "1.048.576" in the limit messages.
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(qint64(count));
}

} // namespace

std::optional<sheet::SheetFormat> spreadsheetFormatOf(const QString &fileName)
{
    // The suffix after the last dot, upper-cased: "dados.XlSx" gives Xlsx, and "dados" or
    // "dados.csv" gives none.
    const QString extension = QFileInfo(fileName).suffix().toUpper();
    if (extension == QLatin1String("XLSX"))
        return sheet::SheetFormat::Xlsx;
    if (extension == QLatin1String("XLS"))
        return sheet::SheetFormat::Xls;
    return std::nullopt;
}

void exportGrid(const QTableView &grid, const QString &fileName, sheet::SheetFormat format,
                const ExportProgress &progress, const ExportRowFilter &rowFilter)
{
    const QAbstractItemModel *model = grid.model();
    const QHeaderView *header = grid.horizontalHeader();
    const QHeaderView *rowHeader = grid.verticalHeader();

    std::vector<ExportColumn> columns;
    // header->logicalIndex maps visual positions to model columns, so moved columns come out where
    // the user sees them. With no model, both lists stay empty.
    for (int visual = 0; model && visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (!header->isSectionHidden(logical))
            columns.push_back({logical, -1, db::FieldType::Unknown});
    }
    std::vector<int> rows;
    if (model) {
        rows.reserve(size_t(model->rowCount()));
        for (int visual = 0; visual < rowHeader->count(); ++visual) {
            const int logical = rowHeader->logicalIndex(visual);
            // rowFilter receives logical model rows, the same numbers as the view's model uses.
            if (!rowHeader->isSectionHidden(logical) && (!rowFilter || rowFilter(logical)))
                rows.push_back(logical);
        }
    }

    // Nothing reaches the file before save: a grid too large for the format leaves no file.
    auto writer = sheet::createSheetWriter(format, fileName, QStringLiteral("Plan1"));
    // The +1 is the title row: a format with a 100-row limit refuses 100 data rows, because 101 is
    // more than 100.
    if (rows.size() + 1 > size_t(writer->maxRows()))
        throw sheet::SheetError(
            QStringLiteral("O formato %1 comporta no máximo %2 linhas, e o grid tem %3 (com a "
                           "linha dos títulos). Exporte para .xlsx ou filtre o grid.")
                .arg(sheet::formatName(format), countText(writer->maxRows()),
                     countText(rows.size() + 1)));
    if (columns.size() > size_t(writer->maxColumns()))
        throw sheet::SheetError(
            QStringLiteral("O formato %1 comporta no máximo %2 colunas, e o grid mostra %3.")
                .arg(sheet::formatName(format), countText(writer->maxColumns()),
                     countText(columns.size())));

    // The model under any proxies: a dataset model's fields are read from the dataset itself.
    std::vector<const QAbstractProxyModel *> proxies;
    std::vector<const QAbstractItemModel *> watched;
    const QAbstractItemModel *base = model;
    // watched keeps every model in the chain, each proxy and the model at the bottom, because a
    // change at any level alters what is exported.
    while (base) {
        watched.push_back(base);
        const auto *proxy = qobject_cast<const QAbstractProxyModel *>(base);
        if (!proxy)
            break;
        proxies.push_back(proxy);
        base = proxy->sourceModel();
    }
    const auto *datasetModel = qobject_cast<const ui::DatasetModel *>(base);
    const db::Query *dataset = datasetModel ? datasetModel->dataset() : nullptr;
    // Maps an index from the outermost proxy down through each source in turn, in the order the
    // chain was walked.
    const auto toSource = [&](QModelIndex index) {
        for (const QAbstractProxyModel *proxy : proxies)
            index = proxy->mapToSource(index);
        return index;
    };
    bool direct = false; // some column reads the dataset
    // The source column is found through the first kept row's index, so this needs at least one
    // row and an open dataset.
    if (dataset && dataset->isOpen() && !rows.empty()) {
        for (ExportColumn &column : columns) {
            const int source = toSource(model->index(rows.front(), column.viewColumn)).column();
            // Columns outside the DatasetModel's column list, and columns that show a text of
            // their own, keep reading through the model.
            if (source < 0 || size_t(source) >= datasetModel->columns().size() ||
                datasetModel->columns()[size_t(source)].displayText)
                continue;
            // A negative fieldIndex leaves the column on the model path.
            column.field = datasetModel->fieldIndex(source);
            if (column.field >= 0)
                column.type = dataset->columns()[size_t(column.field)].type;
            direct = direct || column.field >= 0;
        }
    }

    // The watch starts only here, so it covers the writing loop and not the setup above.
    ModelWatch watch(watched);
    for (size_t c = 0; c < columns.size(); ++c)
        writer->writeText(
            0, int(c),
            model->headerData(columns[c].viewColumn, Qt::Horizontal, Qt::DisplayRole).toString());
    const int total = int(rows.size());
    for (int r = 0; r < total; ++r) {
        const int viewRow = rows[size_t(r)];
        const int datasetRow =
            direct ? (proxies.empty() ? viewRow : toSource(model->index(viewRow, 0)).row()) : -1;
        for (size_t c = 0; c < columns.size(); ++c) {
            const ExportColumn &column = columns[c];
            if (column.field >= 0 && datasetRow >= 0) {
                writeStored(*writer, r + 1, int(c), *dataset, datasetRow, column.field,
                            column.type);
                continue;
            }
            const QModelIndex index = model->index(viewRow, column.viewColumn);
            // The edit value gives the raw number or date. A column without one falls back to its
            // display text.
            QVariant value = model->data(index, Qt::EditRole);
            if (!value.isValid())
                value = model->data(index, Qt::DisplayRole);
            writeValue(*writer, r + 1, int(c), value);
        }
        // Changes are checked only at progress steps, and only when a progress callback was given.
        if (progress && (r + 1) % rowsPerProgressStep == 0) {
            progress(r + 1, total);
            watch.check();
        }
    }
    // The only point where the file is written; any earlier throw leaves the disk untouched.
    writer->save();
}

QString EscolheArquivoExportacao(QWidget *parent)
{
    ui::FileDialogRequest request;
    request.kind = ui::FileDialogKind::Save;
    request.title = QStringLiteral("Exportar dados do grid");
    QStringList filterTexts;
    for (const Filter &filter : filters)
        filterTexts.append(QString::fromLatin1(filter.text));
    // ";;" is the separator Qt's file dialogs expect between filters.
    request.filter = filterTexts.join(QStringLiteral(";;"));
    request.parent = parent;
    if (!ui::executeFileDialog(request) || request.fileName.isEmpty())
        return {};
    QString fileName = request.fileName;
    if (QFileInfo(fileName).suffix().isEmpty()) {
        // An out-of-range filter index falls back to the first filter: "relatorio" typed with the
        // XLS filter becomes "relatorio.xls", and with no valid index it becomes "relatorio.xlsx".
        const int index = request.filterIndex >= 0 && request.filterIndex < int(std::size(filters))
                              ? request.filterIndex
                              : 0;
        fileName += QString::fromLatin1(filters[index].extension);
    }
    // Asks only when the file exists. Only an explicit No cancels; any other answer keeps the
    // name.
    if (QFileInfo::exists(fileName) &&
        ui::MessageDlg(QStringLiteral("Arquivo já existe. Deseja substituí-lo?"),
                       ui::MsgDlgType::Confirmation,
                       ui::MsgDlgButton::Yes | ui::MsgDlgButton::No) == ui::mrNo)
        return {};
    return fileName;
}

void ExportaGridExcel(QTableView *grid, const ExportRowFilter &rows)
{
    const QString fileName = EscolheArquivoExportacao(grid);
    if (fileName.isEmpty())
        return;
    const std::optional<sheet::SheetFormat> format = spreadsheetFormatOf(fileName);
    if (!format)
        throw std::runtime_error("Extensão de arquivo não suportada!");

    // Shown only when the export lasts; until then it costs nothing.
    QProgressDialog progress(QStringLiteral("Exportando o grid..."), QString(), 0, 1, grid);
    progress.setObjectName(QStringLiteral("ProgressoExportacao"));
    progress.setWindowTitle(QStringLiteral("Exportar dados do grid"));
    progress.setWindowModality(Qt::ApplicationModal);
    // The window appears only if the export is still running 500 ms after setValue(0).
    progress.setMinimumDuration(500);
    // Without this, reaching the maximum would reset the dialog in the middle of the export.
    progress.setAutoReset(false);
    progress.setValue(0); // the delay counts from here
    // Each update of a shown progress window lets events through: a few per second suffice.
    QElapsedTimer sinceUpdate;
    sinceUpdate.start();
    exportGrid(
        *grid, fileName, *format,
        [&](int done, int total) {
            // At most about ten updates a second; the first call, at row 1024, passes once 100 ms
            // have gone since the start.
            if (sinceUpdate.elapsed() < 100)
                return;
            sinceUpdate.restart();
            // The dialog was made with a range of 0 to 1, so the real total is set on each shown
            // update.
            progress.setMaximum(total);
            progress.setValue(done);
        },
        rows);
    // On a throw the dialog is destroyed during unwinding and no completion message is shown.
    progress.close();
    ui::ShowMessage(QStringLiteral("Exportação do grid concluída."));
}

} // namespace korva
