#include "OrdemServicoTexts.h"

#include <QRegularExpression>

#include <cmath>

namespace korva::service_orders {

QString horasMinutos(qint64 minutos)
{
    if (minutos < 0)
        minutos = 0;
    return QStringLiteral("%1:%2")
        .arg(minutos / 60, 2, 10, QLatin1Char('0'))
        .arg(minutos % 60, 2, 10, QLatin1Char('0'));
}

QString numeroOrdem(const QVariant &numero)
{
    if (numero.isNull())
        return {};
    return QStringLiteral("%1").arg(qint64(std::llround(numero.toDouble())), 11, 10,
                                    QLatin1Char('0'));
}

std::optional<double> fracaoDoDia(const QString &horario)
{
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*(\\d{1,4})\\s*:\\s*(\\d{2})\\s*$"));
    const QRegularExpressionMatch match = pattern.match(horario);
    if (!match.hasMatch())
        return std::nullopt;
    const int horas = match.captured(1).toInt();
    const int minutos = match.captured(2).toInt();
    if (minutos > 59)
        return std::nullopt;
    return horas / 24.0 + minutos / 1440.0;
}

} // namespace korva::service_orders
