/*
 * DataGrid is a QTableView over its own DatasetModel, fed with the dataset of a DataSource. Each
 * GridColumn setting funnels through columnChanged, which rebuilds the model column. Widths and
 * visibility are applied by applyLayout after column changes and model resets. The view's current
 * row and the dataset's record follow each other both ways through showDatasetRow and moveDataset,
 * and syncing_ stops each from echoing the other. GridTableView adds a band row above the header
 * sections and a footer whose summaries are computed lazily over all model rows. DBGrid differs
 * only in its header-click callback.
 */
#include "platform/ui/Grids.h"

#include "platform/db/ValueText.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/FormatFloat.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Translation.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QStyleOptionHeader>

#include <algorithm>

namespace korva::ui {

// ---------------------------------------------------------------------------------------
// GridColumn

GridColumn::GridColumn(DataGrid *grid, int index, const QString &fieldName, const QString &caption)
    : grid_(grid)
    , index_(index)
    , fieldName_(fieldName)
    , caption_(caption)
{}

void GridColumn::changed(bool layout)
{
    // Setters that change width, visibility or band pass layout=true, because those need
    // applyLayout on the view.
    grid_->columnChanged(*this, layout);
}

void GridColumn::setFieldName(const QString &name)
{
    fieldName_ = name;
    changed();
}

void GridColumn::setCaption(const QString &caption)
{
    caption_ = caption;
    changed();
}

int GridColumn::width() const
{
    // A negative width_ means none was set, so the header's default section size applies.
    return width_ >= 0 ? width_ : grid_->horizontalHeader()->defaultSectionSize();
}

void GridColumn::setWidth(int width)
{
    width_ = width;
    changed(true);
}

void GridColumn::setVisible(bool visible)
{
    visible_ = visible;
    changed(true);
}

void GridColumn::setReadOnly(bool readOnly)
{
    readOnly_ = readOnly;
    changed();
}

void GridColumn::setColor(const QColor &color)
{
    color_ = color;
    changed();
}

void GridColumn::setCheckValues(const QString &checked, const QString &unchecked)
{
    checked_ = checked;
    unchecked_ = unchecked;
    changed();
}

void GridColumn::setDisplayText(std::function<QString(const QVariant &)> text)
{
    displayText_ = std::move(text);
    changed();
}

void GridColumn::setSortOrder(SortOrder order)
{
    sortOrder_ = order;
    changed();
}

void GridColumn::setHeaderAlignment(Qt::Alignment alignment)
{
    headerAlignment_ = alignment;
    changed();
}

void GridColumn::setBand(int band)
{
    band_ = band;
    changed(true);
}

void GridColumn::setSummary(SummaryKind kind, const QString &format)
{
    summaryKind_ = kind;
    summaryFormat_ = format;
    changed();
}

void GridColumn::setSummaryText(std::function<QString(const QVariant &)> text)
{
    summaryText_ = std::move(text);
    changed();
}

// ---------------------------------------------------------------------------------------
// DataGrid

namespace {

// Cells with room on both sides of the text; the row's colours still fill the whole cell.
class CellDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        QStyleOptionViewItem cell(option);
        initStyleOption(&cell, index);
        const QWidget *view = cell.widget;
        QStyle *style = view ? view->style() : QApplication::style();
        // The background is drawn over the whole cell first. Only then is the rectangle narrowed
        // for the text and its decorations.
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &cell, painter, view);
        cell.rect.adjust(padding, 0, -padding, 0);
        style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, view);
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // Both paddings are added so that columns sized to their contents do not clip the text.
        return QStyledItemDelegate::sizeHint(option, index) + QSize(2 * padding, 0);
    }

private:
    static constexpr int padding = 3;
};

} // namespace

DataGrid::DataGrid(QWidget *parent)
    : QTableView(parent)
    , model_(new DatasetModel(this))
{
    setModel(model_);
    setItemDelegate(new CellDelegate(this));
    // The grid's own cellStyle wins wherever it returns a valid value. Otherwise only the
    // background falls back to the column's colour, and an invalid QVariant leaves the view's
    // default.
    model_->cellStyle = [this](int row, int column, int role) -> QVariant {
        if (cellStyle) {
            QVariant style = cellStyle(row, column, role);
            if (style.isValid())
                return style;
        }
        const GridColumn *own = this->column(column);
        if (role == Qt::BackgroundRole && own && own->color().isValid())
            return own->color();
        return {};
    };

    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        // With no rows, last is -1 and filterRows does nothing.
        filterRows(0, model_->rowCount() - 1);
    });
    // Only inserted rows are filtered again. A changed value does not re-run the filter on its
    // row.
    connect(model_, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int first, int last) { filterRows(first, last); });

    setSelectionBehavior(SelectRows);
    setSelectionMode(SingleSelection);
    setAlternatingRowColors(true);
    setWordWrap(false);
    setTabKeyNavigation(false);
    setVerticalScrollMode(ScrollPerPixel);
    setHorizontalScrollMode(ScrollPerPixel);
    // This also sets the edit triggers and makes the model editable.
    setReadOnly(false);
    verticalHeader()->hide();
    // One height for every row: the views never measure rows one by one.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    setupHeader(horizontalHeader());

    // The view's current row drives the dataset's record through moveDataset.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (current.isValid())
                    moveDataset(current.row());
            });
    connect(selectionModel(), &QItemSelectionModel::currentColumnChanged, this,
            [this](const QModelIndex &current) {
                if (current.isValid())
                    currentColumn_ = current.column();
            });
    // This handler is connected after the filtering one, so the filter has run before widths and
    // hidden columns are reapplied and the selection moves to the dataset's record.
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        applyLayout();
        showDatasetRow();
    });
    connect(this, &QAbstractItemView::doubleClicked, this, [this] {
        if (onDblClick)
            guarded(this, onDblClick);
    });
}

void DataGrid::setupHeader(QHeaderView *header)
{
    if (header != horizontalHeader())
        setHorizontalHeader(header);
    header->setSectionsClickable(true);
    header->setHighlightSections(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setMinimumSectionSize(24);
    connect(header, &QHeaderView::sectionClicked, this,
            [this](int section) { guarded(this, [this, section] { headerClicked(section); }); });
    // A width the user drags survives the resets that come with reopening the dataset.
    connect(header, &QHeaderView::sectionResized, this, [this](int section, int, int size) {
        // Hiding a column resizes its section to 0. The size and hidden checks keep that from
        // overwriting the remembered width.
        if (section < int(columns_.size()) && size > 0 && !isColumnHidden(section))
            columns_[size_t(section)]->width_ = size;
    });
}

DataGrid::~DataGrid()
{
    // The model outlives this part (it is a child): its signals must not reach it.
    disconnect(currentConnection_);
    // The source and dataset connections also call members of this grid, so they are cut too.
    disconnect(sourceConnection_);
    disconnect(model_, nullptr, this, nullptr);
}

void DataGrid::setDataSource(DataSource *source)
{
    if (source_ == source)
        return;
    disconnect(sourceConnection_);
    source_ = source;
    if (source)
        sourceConnection_ =
            connect(source, &DataSource::datasetChanged, this, &DataGrid::bindDataset);
    // The model binds to the new source's dataset now, and again each time the source switches
    // datasets.
    bindDataset();
}

void DataGrid::setRowFilter(std::function<bool(int row)> accepts)
{
    rowFilter_ = std::move(accepts);
    // The filter receives the view's row numbers.
    filterRows(0, model_->rowCount() - 1);
}

void DataGrid::clearRowFilter()
{
    rowFilter_ = nullptr;
    // Every row becomes visible again, and rows inserted later are no longer filtered.
    for (int row = 0; row < model_->rowCount(); ++row)
        setRowHidden(row, false);
}

void DataGrid::filterRows(int first, int last)
{
    if (!rowFilter_)
        return;
    for (int row = first; row <= last; ++row)
        setRowHidden(row, !rowFilter_(row));
}

std::vector<int> DataGrid::shownRows() const
{
    std::vector<int> rows;
    const int count = model_->rowCount();
    // Visible rows come back in view order, as model row numbers.
    rows.reserve(std::size_t(count));
    for (int row = 0; row < count; ++row) {
        if (!isRowHidden(row))
            rows.push_back(row);
    }
    return rows;
}

db::Query *DataGrid::dataset() const
{
    return source_ ? source_->dataset() : nullptr;
}

void DataGrid::bindDataset()
{
    // The previous dataset must no longer move the grid, so its connection goes before the new one
    // is made.
    disconnect(currentConnection_);
    db::Query *ds = dataset();
    if (ds)
        currentConnection_ =
            connect(ds, &db::Query::currentChanged, this, &DataGrid::showDatasetRow);
    model_->setDataset(ds);
}

void DataGrid::showDatasetRow()
{
    // syncing_ breaks the loop: setCurrentIndex emits currentRowChanged, and moveDataset then
    // returns at once.
    if (syncing_)
        return;
    const QScopedValueRollback<bool> guard(syncing_, true);
    db::Query *ds = dataset();
    // The row is -1 with no dataset or a closed one, and the method then leaves the view as it is.
    const int row = ds && ds->isOpen() ? ds->recNo() : -1;
    if (row < 0 || row >= model_->rowCount() || model_->columnCount() == 0)
        return;
    // A remembered column past the end is clamped. For example, 5 becomes 2 with three columns.
    const int column = std::clamp(currentColumn_, 0, model_->columnCount() - 1);
    const QModelIndex index = model_->index(row, column);
    // setCurrentIndex is called only when something differs, so redundant change signals are
    // avoided.
    if (currentIndex() != index || !selectionModel()->isRowSelected(row, QModelIndex()))
        setCurrentIndex(index);
}

void DataGrid::moveDataset(int row)
{
    db::Query *ds = dataset();
    // While the model announces an insert or a removal its rows are not the dataset's.
    if (syncing_ || model_->isChanging() || !ds || !ds->isOpen() || row == ds->recNo())
        return;
    {
        // The guard is scoped to the move, so showDatasetRow below runs with syncing_ cleared.
        const QScopedValueRollback<bool> guard(syncing_, true);
        try {
            // The dataset's currentChanged, emitted by the move, reaches showDatasetRow, which
            // returns because syncing_ is set.
            ds->moveTo(row);
        } catch (const std::exception &error) {
            handleException(this, error);
        }
    }
    // This also covers a move that threw: the record did not change, so the view follows it back.
    if (ds->recNo() != row) // refused: the grid goes back to the dataset's row
        showDatasetRow();
}

GridColumn &DataGrid::addColumn(const QString &fieldName, const QString &caption, int width)
{
    columns_.push_back(std::unique_ptr<GridColumn>(
        new GridColumn(this, int(columns_.size()), fieldName, caption)));
    GridColumn &column = *columns_.back();
    // The width is set directly instead of through setWidth, so columnChanged below runs once,
    // with layout.
    column.width_ = width;
    DatasetModel::Column shown;
    shown.fieldName = fieldName;
    // Only the field goes in here. columnChanged right after fills in the caption, check values
    // and the rest.
    model_->addColumn(shown);
    columnChanged(column, true);
    return column;
}

void DataGrid::removeColumn(int index)
{
    if (index < 0 || index >= int(columns_.size()))
        return;
    columns_.erase(columns_.begin() + index);
    // Indexes are renumbered so each GridColumn's index_ stays equal to its position and to its
    // model column.
    for (size_t i = 0; i < columns_.size(); ++i)
        columns_[i]->index_ = int(i);
    model_->removeColumn(index);
    columnsChanged();
}

void DataGrid::clearColumns()
{
    columns_.clear();
    // With no own columns the model shows every field of the dataset, and column() returns null
    // for each of them.
    model_->setColumns({});
    columnsChanged();
}

QList<GridColumn *> DataGrid::columns() const
{
    QList<GridColumn *> result;
    for (const auto &column : columns_)
        result.append(column.get());
    return result;
}

GridColumn *DataGrid::column(int index) const
{
    // The result is null past the own columns, which happens whenever the model shows all fields.
    return index >= 0 && index < int(columns_.size()) ? columns_[size_t(index)].get() : nullptr;
}

int DataGrid::columnCount() const
{
    // This counts the model's columns, which may exceed the own columns when none were set.
    return model_->columnCount();
}

GridColumn *DataGrid::columnByField(const QString &fieldName) const
{
    for (const auto &column : columns_) {
        // Field names compare without case, and the first match wins.
        if (column->fieldName().compare(fieldName, Qt::CaseInsensitive) == 0)
            return column.get();
    }
    return nullptr;
}

void DataGrid::setCurrentColumn(int column)
{
    if (column < 0 || column >= columnCount())
        return;
    // The column is remembered even without a current index, and showDatasetRow uses it when it
    // next places the cursor.
    currentColumn_ = column;
    const QModelIndex current = currentIndex();
    if (current.isValid())
        setCurrentIndex(model_->index(current.row(), column));
}

std::optional<db::Field> DataGrid::currentField() const
{
    db::Query *ds = dataset();
    const int field = model_->fieldIndex(currentColumn_);
    if (!ds || field < 0)
        return std::nullopt;
    // No field is returned when there is no dataset, when it is closed, or when the current column
    // shows no known field.
    return db::Field(ds, field);
}

void DataGrid::setReadOnly(bool readOnly)
{
    readOnly_ = readOnly;
    model_->setEditable(!readOnly);
    // Editing starts from the edit key or any typed key. A double click does not edit, because it
    // is left to onDblClick.
    setEditTriggers(readOnly ? NoEditTriggers : EditKeyPressed | AnyKeyPressed);
}

void DataGrid::columnChanged(GridColumn &column, bool layout)
{
    // Only the settings the model needs are copied. Colour, width, visibility, sort order, band
    // and summary stay on the GridColumn for cellStyle, applyLayout, the header and the footer.
    DatasetModel::Column changed;
    changed.fieldName = column.fieldName_;
    changed.caption = column.caption_;
    changed.checkedValue = column.checked_;
    changed.uncheckedValue = column.unchecked_;
    changed.readOnly = column.readOnly_;
    changed.displayText = column.displayText_;
    model_->setColumn(column.index(), changed);
    if (layout)
        applyLayout();
    columnsChanged();
    // The header is repainted because the caption, alignment or sort indicator may have changed.
    horizontalHeader()->viewport()->update();
}

void DataGrid::applyLayout()
{
    for (const auto &column : columns_) {
        // Own columns are ordered by index, so the first one past the model's count ends the loop.
        if (column->index_ >= model_->columnCount())
            break;
        // A width that was never set leaves the view's current width alone.
        if (column->width_ >= 0)
            setColumnWidth(column->index_, column->width_);
        setColumnHidden(column->index_, !column->visible_);
    }
}

QAction *DataGrid::ownItemFor(const QKeyEvent &key) const
{
    const QKeySequence pressed(key.keyCombination());
    for (QAction *item : actions()) {
        // Only items scoped to the grid count. Application-wide and window-wide shortcuts stay
        // with Qt.
        const Qt::ShortcutContext context = item->shortcutContext();
        if (item->isEnabled()
            && (context == Qt::WidgetShortcut || context == Qt::WidgetWithChildrenShortcut)
            && item->shortcuts().contains(pressed))
            return item;
    }
    return nullptr;
}

bool DataGrid::event(QEvent *event)
{
    // A key both the grid's own item and the window claim would be ambiguous to Qt, which then
    // runs neither: the focused grid takes it as a key press and runs its own item.
    if (event->type() == QEvent::ShortcutOverride
        && ownItemFor(*static_cast<QKeyEvent *>(event))) {
        // Accepting the override makes Qt deliver the key to the grid as a KeyPress instead of
        // firing a shortcut. keyPressEvent then triggers the item.
        event->accept();
        return true;
    }
    return QTableView::event(event);
}

void DataGrid::keyPressEvent(QKeyEvent *event)
{
    if (QAction *item = ownItemFor(*event)) {
        event->accept();
        item->trigger();
        return;
    }
    const QString text = event->text();
    // Only keys that produce text reach onKeyPress, so arrows and function keys pass straight to
    // the view.
    if (onKeyPress && !text.isEmpty()) {
        bool handled = false;
        guarded(this, [&] {
            onKeyPress(text.at(0));
            handled = true;
        });
        // If onKeyPress did not complete, the key stops here. A completed call lets the key go on
        // to QTableView, where it may start editing.
        if (!handled) { // a refusal swallows the key
            event->accept();
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

// ---------------------------------------------------------------------------------------
// DBGrid

DBGrid::DBGrid(QWidget *parent)
    : DataGrid(parent)
{}

void DBGrid::headerClicked(int column)
{
    // The callback receives the logical section that was clicked.
    if (onTitleClick)
        onTitleClick(column);
}

// ---------------------------------------------------------------------------------------
// GridTableView: the header with its band row

class GridTableView::Header : public QHeaderView
{
public:
    explicit Header(GridTableView *view)
        : QHeaderView(Qt::Horizontal, view)
        , view_(view)
    {}

    int bandHeight() const
    {
        // The band row is as tall as one header row, and exists only while at least one band is
        // defined.
        return view_->bands_.isEmpty() ? 0 : QHeaderView::sizeHint().height();
    }

    QSize sizeHint() const override
    {
        QSize size = QHeaderView::sizeHint();
        // Adding the band height to the size hint makes the view reserve room for both rows.
        size.rheight() += bandHeight();
        return size;
    }

protected:
    void initStyleOptionForIndex(QStyleOptionHeader *option, int logicalIndex) const override
    {
        QHeaderView::initStyleOptionForIndex(option, logicalIndex);
        const GridColumn *column = view_->column(logicalIndex);
        if (!column)
            return;
        option->textAlignment = column->headerAlignment();
        // As QHeaderView draws its own indicator: ascending points down.
        switch (column->sortOrder()) {
        case SortOrder::Ascending:
            option->sortIndicator = QStyleOptionHeader::SortDown;
            break;
        case SortOrder::Descending:
            option->sortIndicator = QStyleOptionHeader::SortUp;
            break;
        case SortOrder::None:
            option->sortIndicator = QStyleOptionHeader::None;
            break;
        }
    }

    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override
    {
        // Sections are drawn below the band row, which paintEvent fills afterwards.
        QHeaderView::paintSection(painter, rect.adjusted(0, bandHeight(), 0, 0), logicalIndex);
    }

    void paintEvent(QPaintEvent *event) override
    {
        QHeaderView::paintEvent(event);
        const int height = bandHeight();
        if (height == 0)
            return;
        QPainter painter(viewport());
        // Neighbouring columns of one band share a cell; a column without a band has a blank one.
        for (int visual = 0; visual < count();) {
            const int logical = logicalIndex(visual);
            if (isSectionHidden(logical)) {
                ++visual;
                continue;
            }
            const GridColumn *column = view_->column(logical);
            const int band = column ? column->band() : -1;
            const int left = sectionViewportPosition(logical);
            int right = left + sectionSize(logical);
            // A column without a band never extends. Where the loop breaks, visual already points
            // at the next column, and the outer loop handles that column next.
            for (++visual; visual < count() && band >= 0; ++visual) {
                const int next = logicalIndex(visual);
                if (isSectionHidden(next))
                    continue;
                const GridColumn *nextColumn = view_->column(next);
                if (!nextColumn || nextColumn->band() != band)
                    break;
                right = sectionViewportPosition(next) + sectionSize(next);
            }
            QStyleOptionHeader option;
            initStyleOption(&option);
            option.rect = QRect(left, 0, right - left, height);
            option.section = logical;
            option.position = QStyleOptionHeader::Middle;
            option.textAlignment = Qt::AlignCenter;
            option.text = band >= 0 ? view_->bandCaption(band) : QString();
            if (isEnabled())
                option.state |= QStyle::State_Enabled;
            // The style's header control draws the band cells, so they look like header sections.
            style()->drawControl(QStyle::CE_Header, &option, &painter, this);
        }
    }

    // The band row is a caption, not a button.
    void mousePressEvent(QMouseEvent *event) override
    {
        // Presses in the band row are dropped, so they neither click nor resize a section.
        if (event->position().y() >= bandHeight())
            QHeaderView::mousePressEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->position().y() >= bandHeight())
            QHeaderView::mouseReleaseEvent(event);
    }

private:
    GridTableView *view_;
};

// The footer row under the rows: one cell per column, under its header section.
class GridTableView::Footer : public QWidget
{
public:
    explicit Footer(GridTableView *view)
        : QWidget(view)
        , view_(view)
    {}

    // The footer is 10 pixels taller than one line of text.
    int rowHeight() const { return fontMetrics().height() + 10; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QPalette &colors = palette();
        painter.fillRect(rect(), colors.color(QPalette::Button));
        painter.setPen(colors.color(QPalette::Mid));
        painter.drawLine(0, 0, width(), 0);
        const QHeaderView *header = view_->horizontalHeader();
        // Positions come from the header's viewport positions, so cells follow moved sections and
        // horizontal scrolling.
        for (int logical = 0; logical < header->count(); ++logical) {
            if (header->isSectionHidden(logical))
                continue;
            const QString text = view_->footerText(logical);
            if (text.isEmpty())
                continue;
            const QRect cell(header->sectionViewportPosition(logical) + 2, 3,
                             header->sectionSize(logical) - 4, height() - 6);
            painter.fillRect(cell, colors.color(QPalette::Base));
            painter.setPen(colors.color(QPalette::Mid));
            painter.drawRect(cell.adjusted(0, 0, -1, -1));
            painter.setPen(
                colors.color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
            // Text is right-aligned and elided to fit the cell.
            painter.drawText(
                cell.adjusted(4, 0, -4, 0), int(Qt::AlignRight | Qt::AlignVCenter),
                painter.fontMetrics().elidedText(text, Qt::ElideRight, cell.width() - 8));
        }
    }

private:
    GridTableView *view_;
};

// ---------------------------------------------------------------------------------------
// GridTableView

GridTableView::GridTableView(QWidget *parent)
    : DataGrid(parent)
    , header_(new Header(this))
    , footer_(new Footer(this))
{
    // The band-aware header replaces the one the base set up. setupHeader then wires clicks and
    // width tracking to the new header.
    setupHeader(header_);
    footer_->hide();

    // The footer has no layout of its own, so it repaints whenever sections resize or move, or the
    // view scrolls sideways.
    const auto footerMoved = [this] {
        footer_->update();
    };
    connect(header_, &QHeaderView::sectionResized, footer_, footerMoved);
    connect(header_, &QHeaderView::sectionMoved, footer_, footerMoved);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, footer_, footerMoved);
    QAbstractItemModel *rows = model();
    // Any change of rows or values only marks the summaries stale. They are recomputed when the
    // footer next asks for them.
    connect(rows, &QAbstractItemModel::modelReset, this, &GridTableView::summariesChanged);
    connect(rows, &QAbstractItemModel::rowsInserted, this, &GridTableView::summariesChanged);
    connect(rows, &QAbstractItemModel::rowsRemoved, this, &GridTableView::summariesChanged);
    connect(rows, &QAbstractItemModel::dataChanged, this, &GridTableView::summariesChanged);
}

GridTableView::~GridTableView()
{
    // summariesChanged belongs to this part, so the model's connections to it are cut before the
    // base destructor runs.
    disconnect(model(), nullptr, this, nullptr);
}

void GridTableView::headerClicked(int column)
{
    if (onHeaderClick)
        onHeaderClick(column);
}

int GridTableView::addBand(const QString &caption)
{
    bands_.append(caption);
    columnsChanged();
    // The new band's index is returned. columnsChanged lets the band row appear when this is the
    // first band.
    return int(bands_.size()) - 1;
}

QString GridTableView::bandCaption(int band) const
{
    return band >= 0 && band < bands_.size() ? bands_.at(band) : QString();
}

void GridTableView::setBandCaption(int band, const QString &caption)
{
    if (band < 0 || band >= bands_.size())
        return;
    bands_[band] = caption;
    // The header height cannot change here, so a repaint is enough.
    header_->viewport()->update();
}

void GridTableView::setFooterVisible(bool visible)
{
    footerVisible_ = visible;
    // updateGeometries shows or hides the footer and reserves its margin.
    updateGeometries();
}

void GridTableView::columnsChanged()
{
    summariesChanged();
    // The band row may have come or gone: the header's height follows.
    header_->updateGeometry();
    updateGeometries();
    header_->viewport()->update();
}

void GridTableView::summariesChanged()
{
    summariesValid_ = false;
    footer_->update();
}

QVariant GridTableView::summaryValue(int column) const
{
    if (!summariesValid_) {
        // One pass computes every column's summary, sized to the model's column count, the first
        // time any summary is asked for.
        summaries_.assign(size_t(columnCount()), QVariant());
        db::Query *ds = dataset();
        // Rows hidden by the row filter are still counted and summed.
        const int rows = datasetModel()->rowCount();
        for (const GridColumn *own : columns()) {
            const int field = datasetModel()->fieldIndex(own->index());
            const SummaryKind kind = own->summaryKind();
            if (kind == SummaryKind::None || own->index() >= int(summaries_.size()))
                continue;
            if (kind == SummaryKind::Count) { // the rows, shown even while closed
                summaries_[size_t(own->index())] = qint64(rows);
                continue;
            }
            // Without a field (closed dataset or unknown field name) the summary stays null.
            if (field < 0)
                continue;
            double total = 0;
            double lowest = 0;
            double highest = 0;
            int counted = 0;
            for (int row = 0; row < rows; ++row) {
                const QVariant value = ds->value(row, field);
                // Null values are skipped, so they count neither toward the average nor toward min
                // and max.
                if (value.isNull())
                    continue;
                const double number = value.typeId() == QMetaType::QDateTime
                                          ? db::toNumber(value, own->fieldName())
                                          : value.toDouble();
                total += number;
                // The first counted value seeds both bounds, so the initial 0 never wins. Values 5
                // and 7 give a lowest of 5.
                lowest = counted == 0 ? number : std::min(lowest, number);
                highest = counted == 0 ? number : std::max(highest, number);
                ++counted;
            }
            QVariant &result = summaries_[size_t(own->index())];
            switch (kind) {
            // Sum is 0 when no value was counted, while Min, Max and Average stay null. For
            // example, 2, null and 4 give Sum 6 and Average 3.
            case SummaryKind::Sum:
                result = total;
                break;
            case SummaryKind::Min:
                result = counted ? QVariant(lowest) : QVariant();
                break;
            case SummaryKind::Max:
                result = counted ? QVariant(highest) : QVariant();
                break;
            case SummaryKind::Average:
                result = counted ? QVariant(total / counted) : QVariant();
                break;
            default:
                break;
            }
        }
        summariesValid_ = true;
    }
    return column >= 0 && column < int(summaries_.size()) ? summaries_[size_t(column)] : QVariant();
}

QString GridTableView::footerText(int column) const
{
    const GridColumn *own = this->column(column);
    if (!own || own->summaryKind() == SummaryKind::None)
        return {};
    const QVariant value = summaryValue(column);
    // The custom text gets the value even when it is null, and decides the text itself.
    if (own->summaryText())
        return own->summaryText()(value);
    if (value.isNull())
        return {};
    if (own->summaryFormat().isEmpty())
        return db::numberText(value);
    return FormatFloat(own->summaryFormat(), value.toDouble());
}

QString GridTableView::emptyText() const
{
    const QString fallback = QStringLiteral("<Sem dados para exibir>");
    // The localizer's text for the key is used when one exists. Otherwise the built-in fallback is
    // shown.
    const GridLocalizer *localizer = GridLocalizer::main();
    return localizer ? localizer->text(QStringLiteral("scxGridNoDataInfoText"), fallback)
                     : fallback;
}

void GridTableView::updateGeometries()
{
    // Calls made below can lead back here. placing_ turns those re-entries into no-ops.
    if (placing_)
        return;
    const QScopedValueRollback<bool> guard(placing_, true);
    DataGrid::updateGeometries();
    const bool footer = footerVisible_;
    footer_->setVisible(footer);
    if (!footer)
        return;
    // QTableView leaves no room under the rows: the footer takes it from the viewport, and
    // the scroll range is set again for the shorter viewport.
    QMargins margins = viewportMargins();
    // Only the bottom margin is replaced, and it is set to the footer's height on each call.
    margins.setBottom(footer_->rowHeight());
    setViewportMargins(margins);
    const QRect rows = viewport()->geometry();
    footer_->setGeometry(rows.left(), rows.bottom() + 1, rows.width(), footer_->rowHeight());
    footer_->raise();
    QScrollBar *bar = verticalScrollBar();
    // For example, rows 500 pixels tall in a 300-pixel viewport give a range of 0 to 200 with a
    // page step of 300.
    bar->setRange(0, std::max(0, verticalHeader()->length() - rows.height()));
    bar->setPageStep(rows.height());
    // Direct re-entry is blocked by placing_, so the layout is redone once control returns to the
    // event loop.
    if (viewport()->geometry() != rows) // a scroll bar came or went meanwhile
        QMetaObject::invokeMethod(this, &GridTableView::updateGeometries, Qt::QueuedConnection);
}

void GridTableView::paintEvent(QPaintEvent *event)
{
    DataGrid::paintEvent(event);
    // The placeholder text appears only when the model has no rows. Rows hidden by the filter do
    // not count as empty.
    if (model()->rowCount() > 0)
        return;
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::Disabled, QPalette::Text));
    const QRect line(0, 4, viewport()->width(), fontMetrics().height() + 8);
    painter.drawText(line, int(Qt::AlignHCenter | Qt::AlignVCenter), emptyText());
}

} // namespace korva::ui
