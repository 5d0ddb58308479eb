#pragma once

#include "platform/db/Query.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

class QAbstractItemModel;

namespace korva::db {
class Query;
}

namespace korva::report {

// The rows a report reads, by position and field name (case-insensitive).
class DataSource
{
public:
    virtual ~DataSource() = default;
    virtual int rowCount() const = 0;
    // Typed where the source knows the type (dates as QDateTime), null when absent.
    virtual QVariant value(int row, const QString &field) const = 0;
    // The text a report shows for the value (the module's display forms).
    virtual QString text(int row, const QString &field) const;
};

// One row of a source, as band hooks and computed elements see it.
class Row
{
public:
    Row() = default;
    Row(const DataSource *source, int index)
        : source_(source)
        , index_(index)
    {}

    bool isValid() const { return source_ && index_ >= 0 && index_ < source_->rowCount(); }
    int index() const { return index_; }
    QVariant value(const QString &field) const;
    QString text(const QString &field) const;

private:
    const DataSource *source_ = nullptr;
    int index_ = -1;
};

// The rows of an open dataset, as read (its cache of changes included). The query must stay
// open while the report lays out.
class QuerySource : public DataSource
{
public:
    explicit QuerySource(db::Query *query);
    int rowCount() const override;
    QVariant value(int row, const QString &field) const override;

private:
    QPointer<db::Query> query_;
};

// The rows of an item model, fields named by column (the display texts of each cell): what a
// grid shows. `rows` limits and orders the model rows read (all when empty).
class ModelSource : public DataSource
{
public:
    ModelSource(const QAbstractItemModel *model, QStringList fieldNames,
                std::vector<int> rows = {});
    int rowCount() const override;
    QVariant value(int row, const QString &field) const override;
    QString text(int row, const QString &field) const override;

private:
    int column(const QString &field) const;

    QPointer<const QAbstractItemModel> model_;
    QStringList fields_;
    std::vector<int> rows_;
    bool allRows_;
};

} // namespace korva::report
