/*
 * Keeps the host's remembered database, user, language and company in an INI file in the user's
 * config folder, and turns them back into command-line arguments. readHostSettings reads all four
 * keys, returning missing ones as empty text. settingsArguments places them ahead of the real
 * arguments for parseOptions. rememberDatabase writes back only the database and the user.
 */
#include "HostSettings.h"

#include <QSettings>
#include <QStandardPaths>

namespace korva::host {

namespace {

// QSettings reads a value with a comma as a list; the keys here are single texts.
QString text(const QSettings &settings, const QString &key)
{
    const QVariant value = settings.value(key);
    // For example, a stored "a,b" comes back as a two-item list and is joined back into "a,b".
    return value.typeId() == QMetaType::QStringList ? value.toStringList().join(u',')
                                                     : value.toString();
}

} // namespace

QString hostSettingsFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/korva/korva-host.conf");
}

HostSettings readHostSettings()
{
    const QSettings settings(hostSettingsFile(), QSettings::IniFormat);
    return {text(settings, QStringLiteral("database")), text(settings, QStringLiteral("user")),
            text(settings, QStringLiteral("language")), text(settings, QStringLiteral("company"))};
}

QStringList settingsArguments(const HostSettings &settings, const QStringList &commandLine)
{
    QStringList arguments{commandLine.value(0), QStringLiteral("--db"), settings.database};
    const std::pair<QString, QString> optional[] = {
        {QStringLiteral("--user"), settings.user},
        {QStringLiteral("--language"), settings.language},
        {QStringLiteral("--company"), settings.company},
    };
    for (const auto &[option, value] : optional) {
        // Empty settings are left out, so parseOptions applies its own defaults for them.
        if (!value.isEmpty())
            arguments << option << value;
    }
    // The user's own arguments come last, so a --user or --language typed there overrides the
    // stored one, since parseOptions keeps the last value.
    return arguments + commandLine.mid(1);
}

void rememberDatabase(const QString &database, const QString &user)
{
    QSettings settings(hostSettingsFile(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("database"), database);
    settings.setValue(QStringLiteral("user"), user);
}

} // namespace korva::host
