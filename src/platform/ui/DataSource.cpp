#include "platform/ui/DataSource.h"

#include "platform/db/Query.h"

namespace korva::ui {

DataSource::DataSource(QObject *parent)
    : QObject(parent)
{}

DataSource::DataSource(db::Query *dataset, QObject *parent)
    : QObject(parent)
{
    setDataset(dataset);
}

void DataSource::setDataset(db::Query *dataset)
{
    if (dataset_ == dataset)
        return;
    if (dataset_)
        disconnect(dataset_, &QObject::destroyed, this, nullptr);
    dataset_ = dataset;
    if (dataset) {
        // Controls hold the source, not the dataset: they learn of its end through us.
        connect(dataset, &QObject::destroyed, this, [this] { Q_EMIT datasetChanged(nullptr); });
    }
    Q_EMIT datasetChanged(dataset);
}

} // namespace korva::ui
