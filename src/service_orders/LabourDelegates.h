#pragma once

// The editors of the labour grid of the order record (TF_Ordem_Servico_Detalhe).

#include <QStringList>
#include <QStyledItemDelegate>

namespace korva::db {
class Query;
}

namespace korva::service_orders {

// The labour description: free upper-case text with the descriptions used before offered.
// What it commits goes straight into the line, which stays in edit or insert until it is
// posted: the line is checked as a whole, not cell by cell.
class LabourDescriptionDelegate : public QStyledItemDelegate
{
public:
    LabourDescriptionDelegate(db::Query &labour, const QStringList &suggestions, QObject *parent);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override;

private:
    db::Query &labour_;
    const QStringList &suggestions_;
};

// The estimated time: a date-time whose time of day is the duration, edited as "hh:mm".
class LabourTimeDelegate : public QStyledItemDelegate
{
public:
    LabourTimeDelegate(db::Query &labour, QObject *parent);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override;

private:
    db::Query &labour_;
};

} // namespace korva::service_orders
