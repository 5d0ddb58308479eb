#pragma once

#include <QObject>
#include <QPointer>

namespace korva::db {
class Query;
}

namespace korva::ui {

// Stands between a dataset and the controls that show it: controls bind to the source, so a
// screen can point every control of a panel at another dataset in one step.
class DataSource : public QObject
{
    Q_OBJECT

public:
    explicit DataSource(QObject *parent = nullptr);
    explicit DataSource(db::Query *dataset, QObject *parent = nullptr);

    db::Query *dataset() const { return dataset_; }
    void setDataset(db::Query *dataset);

    // Off: typing in a control does not put the dataset in edit state; the control refuses
    // the change until code calls edit() or insert().
    bool autoEdit() const { return autoEdit_; }
    void setAutoEdit(bool on) { autoEdit_ = on; }

Q_SIGNALS:
    void datasetChanged(korva::db::Query *dataset);

private:
    QPointer<db::Query> dataset_;
    bool autoEdit_ = true;
};

} // namespace korva::ui
