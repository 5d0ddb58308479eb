#pragma once

#include <QString>
#include <QVariant>

#include <optional>

namespace korva::service_orders {

// Minutes as "HH:MM": two-digit hours (more digits above 99), ':', two-digit minutes.
// 1650 gives "27:30". Negative minutes count as none ("00:00").
QString hoursMinutes(qint64 minutes);

// An order number as users read it, eleven digits with leading zeros ("00000000010"); empty
// for none.
QString orderNumberText(const QVariant &number);

// The caption of an order's situation code ("P" gives "Pré-Encerrada"); empty for none.
QString situationCaption(const QString &situation);

// A stop time typed as "HH:MM" as a fraction of a day (hours/24 + minutes/1440). Empty, the
// bare mask (":") or a text that is not a time gives no value, so the stored one stays.
std::optional<double> dayFraction(const QString &time);

} // namespace korva::service_orders
