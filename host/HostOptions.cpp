/*
 * Turns the host's command line into a HostOptions value, or into an error message for the user.
 * parseOptions walks the arguments once, accepts each valued option either as --name=value or as
 * --name followed by the next argument, and range-checks numbers through intValue. It stops at the
 * first problem. After the loop it rejects --demo combined with --db, marks the configured
 * database when neither is given, and defaults the user to DEMO.
 */
#include "HostOptions.h"

#include "korva-hostHelp.h"

namespace korva::host {

namespace {

// Yields the number only when the whole text parses as an int and lies within min..max inclusive.
// For example, "0" for the language range 1..3 gives nothing, and so does text too large for an
// int.
std::optional<int> intValue(const QString &text, int min, int max)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < min || value > max)
        return std::nullopt;
    return value;
}

} // namespace

QString usage()
{
    return QString::fromUtf8(helpText);
}

std::optional<HostOptions> parseOptions(const QStringList &arguments, QString &error)
{
    HostOptions options;
    // Index 0 is the program name. A repeated option overwrites the earlier value, so the last one
    // wins.
    for (int i = 1; i < arguments.size(); ++i) {
        QString name = arguments.at(i);
        QString value;
        bool hasInlineValue = false;
        // Only long options split at '='. With "--db=a.db" the name becomes "--db" and the value
        // "a.db". "--db=" gives an empty inline value, which the checks below refuse just like a
        // missing one.
        if (const qsizetype equals = name.indexOf(u'='); name.startsWith(u"--") && equals > 0) {
            value = name.mid(equals + 1);
            name = name.left(equals);
            hasInlineValue = true;
        }
        const auto takeValue = [&]() -> std::optional<QString> {
            if (hasInlineValue)
                return value;
            if (i + 1 >= arguments.size())
                return std::nullopt;
            // Consumes the next argument, whatever it is, by advancing the loop index. For
            // example, "--language --demo" takes "--demo" as the language, and intValue then
            // refuses it.
            return arguments.at(++i);
        };
        const auto needs = [&](const QString &what) {
            error = QStringLiteral("%1 precisa de %2.").arg(name, what);
            return std::nullopt;
        };

        // Returns at once, so options after --help are neither read nor checked.
        if (name == u"--help" || name == u"-h") {
            options.help = true;
            return options;
        }
        if (name == u"--demo") {
            options.demo = true;
        } else if (name == u"--modeless") {
            options.modeless = true;
        } else if (name == u"--db") {
            const auto v = takeValue();
            if (!v || v->isEmpty())
                return needs(QStringLiteral("um arquivo ou uma URL"));
            options.database = *v;
        } else if (name == u"--user") {
            const auto v = takeValue();
            if (!v || v->isEmpty())
                return needs(QStringLiteral("um usuário"));
            options.user = v->toUpper();
        } else if (name == u"--language") {
            const auto v = takeValue();
            const auto language = v ? intValue(*v, 1, 3) : std::nullopt;
            if (!language)
                return needs(QStringLiteral("1, 2 ou 3"));
            options.language = *language;
        } else if (name == u"--company") {
            const auto v = takeValue();
            const auto company = v ? intValue(*v, 1, 9999) : std::nullopt;
            if (!company)
                return needs(QStringLiteral("um código de empresa"));
            options.company = *company;
        } else if (name == u"--demo-size") {
            const auto v = takeValue();
            const auto size = v ? intValue(*v, 1, 1000) : std::nullopt;
            if (!size)
                return needs(QStringLiteral("um número de 1 a 1000"));
            options.demoSize = *size;
        } else if (name == u"--screenshot") {
            const auto v = takeValue();
            if (!v || v->isEmpty())
                return needs(QStringLiteral("um arquivo PNG"));
            options.screenshot = *v;
        } else if (name == u"--module") {
            const auto v = takeValue();
            if (!v || v->isEmpty())
                return needs(QStringLiteral("o caminho da biblioteca"));
            options.module = *v;
        } else if (name == u"--password" || name.startsWith(u"--password")) {
            error = QStringLiteral("A senha não é aceita na linha de comando: use a variável "
                                   "KORVA_PASSWORD ou digite-a quando pedida.");
            return std::nullopt;
        } else {
            error = QStringLiteral("Opção desconhecida: %1").arg(name);
            return std::nullopt;
        }
    }
    // Checked only after the loop because the two options may come in either order.
    if (options.demo && !options.database.isEmpty()) {
        error = QStringLiteral("Informe --demo ou --db (apenas um deles).");
        return std::nullopt;
    }
    options.configured = !options.demo && options.database.isEmpty();
    // The user also becomes DEMO when --db was given without --user.
    if (options.user.isEmpty())
        options.user = QStringLiteral("DEMO");
    return options;
}

} // namespace korva::host
