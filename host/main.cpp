// korva-host: stands in for the suite's host program. It opens the database, hands the open
// connection and its parameters to the service-order module and opens the module's window.

#include "HostOptions.h"
#include "HostSession.h"
#include "HostSettings.h"
#include "ModuleLibrary.h"
#include "PasswordWindow.h"
#include "Screenshot.h"

#include <QApplication>
#include <QTemporaryFile>

#include <cstdio>
#include <exception>
#include <memory>

using namespace korva::host;

namespace {

int fail(const QString &message)
{
    std::fprintf(stderr, "korva-host: %s\n", qPrintable(message));
    if (QApplication::instance() && asksInWindows())
        showErrorInWindow(message);
    return 1;
}

// A screen without a display, of a common laptop's size rather than the offscreen plugin's
// 800x800, so that a screenshot shows the window as a user sees it. Nothing when the file
// cannot be written: the plugin's own screen then serves.
std::unique_ptr<QTemporaryFile> offscreenScreen()
{
    auto file = std::make_unique<QTemporaryFile>();
    if (!file->open())
        return nullptr;
    file->write(R"({"screens": [{"name": "korva", "x": 0, "y": 0, "width": 1366, "height": 768,
                 "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    file->flush();
    return file;
}

} // namespace

int main(int argc, char **argv)
{
    // The options first: a mistake or --help needs no window system.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    QString error;
    auto options = parseOptions(arguments, error);
    if (!options) {
        std::fprintf(stderr, "%s\n\n%s", qPrintable(error), qPrintable(usage()));
        return 2;
    }
    if (options->help) {
        std::printf("%s", qPrintable(usage()));
        return 0;
    }
    // Neither --demo nor --db: the configured database; the first time, the demo, which is
    // then remembered as the configured one.
    bool firstStart = false;
    if (options->configured) {
        const HostSettings settings = readHostSettings();
        if (settings.database.isEmpty()) {
            options->demo = true;
            firstStart = true;
        } else {
            options = parseOptions(settingsArguments(settings, arguments), error);
            if (!options) {
                std::fprintf(stderr, "%s: %s\n", qPrintable(hostSettingsFile()),
                             qPrintable(error));
                return 2;
            }
        }
    }

    std::unique_ptr<QTemporaryFile> screen;
    if (!options->screenshot.isEmpty() && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        screen = offscreenScreen();
        qputenv("QT_QPA_PLATFORM", screen
                                       ? "offscreen:configfile=" + screen->fileName().toLocal8Bit()
                                       : QByteArray("offscreen"));
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("korva"));
    QApplication::setApplicationDisplayName(QStringLiteral("KORVA"));

    try {
        const QString prompt =
            options->demo ? QStringLiteral("Senha do usuário DEMO do banco de demonstração: ")
                          : QStringLiteral("Senha do usuário %1: ").arg(options->user);
        QString password = readPassword(prompt);
        if (password.isEmpty() && !qEnvironmentVariableIsSet("KORVA_PASSWORD") &&
            asksInWindows()) {
            password = askPasswordInWindow(prompt);
            if (password.isEmpty())
                return 1; // cancelled
        }
        if (password.isEmpty())
            return fail(QStringLiteral("Senha não informada (KORVA_PASSWORD ou terminal)."));
        openHostSession(*options, password);
        password.fill(u'\0');
        if (firstStart)
            rememberDatabase(demoDatabaseFile(), options->user);

        ModuleLibrary module(options->module.isEmpty() ? ModuleLibrary::defaultPath()
                                                       : options->module);
        module.DBSync(hostConnectionName);

        std::unique_ptr<Screenshot> screenshot;
        if (!options->screenshot.isEmpty())
            screenshot = std::make_unique<Screenshot>(options->screenshot);
        module.Ex_F_Ordem_Servico(!options->modeless);
        if (options->modeless)
            app.exec(); // until the last window closes (or the screenshot is taken)
        module.LibExit();
        // The library stays loaded until the process ends: Qt keeps references to the types
        // it registered.
        if (screenshot && !screenshot->saved())
            return fail(screenshot->error());
        return 0;
    } catch (const std::exception &e) {
        return fail(QString::fromUtf8(e.what()));
    }
}
