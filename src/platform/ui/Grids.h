#pragma once

#include "platform/db/Query.h"

#include <QColor>
#include <QHeaderView>
#include <QList>
#include <QPointer>
#include <QTableView>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace korva::ui {

class DataGrid;
class DataSource;
class DatasetModel;

enum class SortOrder { None, Ascending, Descending };
enum class SummaryKind { None, Count, Sum, Min, Max, Average };

// A column of a data grid. Changing a property shows at once.
class GridColumn
{
public:
    int index() const { return index_; }

    const QString &fieldName() const { return fieldName_; }
    void setFieldName(const QString &name);
    const QString &caption() const { return caption_; }
    void setCaption(const QString &caption);
    int width() const;
    void setWidth(int width);
    bool isVisible() const { return visible_; }
    void setVisible(bool visible);
    bool isReadOnly() const { return readOnly_; }
    void setReadOnly(bool readOnly);
    // Cells of the column painted on this colour (invalid: the grid's own).
    const QColor &color() const { return color_; }
    void setColor(const QColor &color);
    // A check box column: checked where the field holds `checked`; a click stores one or the
    // other (when the grid and the column are not read-only).
    void setCheckValues(const QString &checked, const QString &unchecked);
    const QString &checkedValue() const { return checked_; }
    // The cell text from the field's value, when the standard display does not suit.
    void setDisplayText(std::function<QString(const QVariant &)> text);

    SortOrder sortOrder() const { return sortOrder_; }
    void setSortOrder(SortOrder order);
    Qt::Alignment headerAlignment() const { return headerAlignment_; }
    void setHeaderAlignment(Qt::Alignment alignment);
    int band() const { return band_; } // -1: none
    void setBand(int band);

    // The footer cell: a summary of the column's field over every row, formatted by a
    // FormatFloat mask ("Total:,0"); summaryText, when set, makes the text from the value.
    SummaryKind summaryKind() const { return summaryKind_; }
    const QString &summaryFormat() const { return summaryFormat_; }
    void setSummary(SummaryKind kind, const QString &format = {});
    void setSummaryText(std::function<QString(const QVariant &value)> text);
    const std::function<QString(const QVariant &)> &summaryText() const { return summaryText_; }

private:
    friend class DataGrid;
    GridColumn(DataGrid *grid, int index, const QString &fieldName, const QString &caption);
    void changed(bool layout = false);

    DataGrid *grid_;
    int index_;
    QString fieldName_;
    QString caption_;
    int width_ = -1;
    bool visible_ = true;
    bool readOnly_ = false;
    QColor color_;
    QString checked_;
    QString unchecked_;
    std::function<QString(const QVariant &)> displayText_;
    SortOrder sortOrder_ = SortOrder::None;
    Qt::Alignment headerAlignment_ = Qt::AlignLeft | Qt::AlignVCenter;
    int band_ = -1;
    SummaryKind summaryKind_ = SummaryKind::None;
    QString summaryFormat_;
    std::function<QString(const QVariant &)> summaryText_;
};

// What the data grid and the table view share: a view over a DatasetModel bound through a
// data source, whose current row is the dataset's current row both ways, columns, the header
// click and the typed-key handlers (run inside the guard). Without columns of its own the
// grid shows every field; columns() then lists none.
class DataGrid : public QTableView
{
    Q_OBJECT

public:
    explicit DataGrid(QWidget *parent = nullptr);
    ~DataGrid() override;

    DataSource *dataSource() const { return source_; }
    void setDataSource(DataSource *source);
    db::Query *dataset() const;
    DatasetModel *datasetModel() const { return model_; }

    GridColumn &addColumn(const QString &fieldName, const QString &caption = {}, int width = -1);
    void removeColumn(int index);
    void clearColumns();
    QList<GridColumn *> columns() const;
    GridColumn *column(int index) const; // nullptr outside the grid's own columns
    int columnCount() const;             // the columns shown
    GridColumn *columnByField(const QString &fieldName) const;

    int currentColumn() const { return currentColumn_; }
    void setCurrentColumn(int column);
    std::optional<db::Field> currentField() const; // the field of the current column

    bool isReadOnly() const { return readOnly_; }
    void setReadOnly(bool readOnly);

    // The view's own filter: rows it refuses (by dataset row) are hidden, rows the dataset
    // reads or adds later are tested as they come, until the filter is cleared.
    void setRowFilter(std::function<bool(int row)> accepts);
    void clearRowFilter();
    const std::function<bool(int row)> &rowFilter() const { return rowFilter_; }
    // The dataset rows the view shows, in display order.
    std::vector<int> shownRows() const;

    // A typed character (Enter and Esc included), before the grid handles the key.
    std::function<void(QChar key)> onKeyPress;
    std::function<void()> onDblClick;
    // Colours and fonts by dataset row and column (Qt::BackgroundRole, ForegroundRole,
    // FontRole); null keeps the column's colour or the grid's own.
    std::function<QVariant(int row, int column, int role)> cellStyle;

protected:
    virtual void headerClicked(int column) = 0;
    virtual void columnsChanged() {}
    // Installs the horizontal header (the view's own, or a replacement) with the grid's
    // settings and handlers.
    void setupHeader(QHeaderView *header);

    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    // Typing locates only through the screen's own handler (onKeyPress): the view's search
    // by typing would move the row a second time, and where a screen has none, at all.
    void keyboardSearch(const QString &) override {}

private:
    friend class GridColumn;
    void bindDataset();
    void showDatasetRow();
    void moveDataset(int row);
    void columnChanged(GridColumn &column, bool layout);
    void applyLayout();
    void filterRows(int first, int last);
    // The grid's own enabled item (an action given to the grid with a widget context) for the
    // key, if any.
    QAction *ownItemFor(const QKeyEvent &key) const;

    DatasetModel *model_;
    std::function<bool(int row)> rowFilter_;
    QPointer<DataSource> source_;
    QMetaObject::Connection sourceConnection_;
    QMetaObject::Connection currentConnection_;
    std::vector<std::unique_ptr<GridColumn>> columns_;
    int currentColumn_ = 0;
    bool readOnly_ = false;
    bool syncing_ = false;
};

// The plain data grid of the record and code-table screens.
class DBGrid : public DataGrid
{
    Q_OBJECT

public:
    explicit DBGrid(QWidget *parent = nullptr);

    int selectedIndex() const { return currentColumn(); }
    void setSelectedIndex(int column) { setCurrentColumn(column); }
    std::optional<db::Field> selectedField() const { return currentField(); }
    int fieldCount() const { return columnCount(); }

    std::function<void(int column)> onTitleClick;

protected:
    void headerClicked(int column) override;
};

// The table view of the list screens: sort indicators and header alignment per column,
// bands above the column headers, a footer of summaries and a text for an empty view.
class GridTableView : public DataGrid
{
    Q_OBJECT

public:
    explicit GridTableView(QWidget *parent = nullptr);
    ~GridTableView() override;

    int focusedColumn() const { return currentColumn(); }
    void setFocusedColumn(int column) { setCurrentColumn(column); }

    int addBand(const QString &caption);
    int bandCount() const { return int(bands_.size()); }
    QString bandCaption(int band) const;
    void setBandCaption(int band, const QString &caption);

    bool isFooterVisible() const { return footerVisible_; }
    void setFooterVisible(bool visible);
    QString footerText(int column) const; // the summary as shown; empty without one
    QVariant summaryValue(int column) const;

    // Shown when the view has no rows.
    QString emptyText() const;

    std::function<void(int column)> onHeaderClick;

protected:
    void headerClicked(int column) override;
    void columnsChanged() override;
    void updateGeometries() override;
    void paintEvent(QPaintEvent *event) override;

private:
    class Header;
    class Footer;
    friend class Header;
    friend class Footer;
    void summariesChanged();

    Header *header_;
    Footer *footer_;
    QStringList bands_;
    bool footerVisible_ = false;
    bool placing_ = false;
    mutable std::vector<QVariant> summaries_;
    mutable bool summariesValid_ = false;
};

} // namespace korva::ui
