/*
 * Formats and parses the texts the order windows show: durations, order numbers, situation
 * captions and typed stop times.
 */
#include "service_orders/OrdemServicoTexts.h"

#include <QHash>
#include <QRegularExpression>

#include <cmath>

namespace korva::service_orders {

QString hoursMinutes(qint64 minutes)
{
    if (minutes < 0)
        minutes = 0;
    // Field width 2 only pads: 65 gives "01:05", 6000 gives "100:00".
    return QStringLiteral("%1:%2")
        .arg(minutes / 60, 2, 10, QLatin1Char('0'))
        .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

QString orderNumberText(const QVariant &number)
{
    if (number.isNull())
        return {};
    // Rounded to an integer first, so 10.6 shows as "00000000011"; width 11 is a minimum and
    // longer numbers keep all digits.
    return QStringLiteral("%1").arg(qint64(std::llround(number.toDouble())), 11, 10,
                                    QLatin1Char('0'));
}

QString situationCaption(const QString &situation)
{
    // As the list's statement words them.
    static const QHash<QString, QString> captions = {
        {QStringLiteral("N"), QStringLiteral("Nova")},
        {QStringLiteral("A"), QStringLiteral("Aberta")},
        {QStringLiteral("E"), QStringLiteral("Encerrada")},
        {QStringLiteral("F"), QStringLiteral("Fixa")},
        {QStringLiteral("P"), QStringLiteral("Pré-Encerrada")},
    };
    // Codes not in the table, empty included, give an empty caption.
    return captions.value(situation);
}

std::optional<double> dayFraction(const QString &time)
{
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*(\\d{1,4})\\s*:\\s*(\\d{2})\\s*$"));
    const QRegularExpressionMatch match = pattern.match(time);
    if (!match.hasMatch())
        return std::nullopt;
    const int hours = match.captured(1).toInt();
    const int minutes = match.captured(2).toInt();
    // Hours may run to four digits and past 23, but minutes above 59 are refused: "30:15" gives
    // 30/24 = 1.25 plus 15/1440.
    if (minutes > 59)
        return std::nullopt;
    return hours / 24.0 + minutes / 1440.0;
}

} // namespace korva::service_orders
