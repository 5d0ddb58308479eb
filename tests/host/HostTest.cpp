// The host program as a user starts it: a real process, a real demo database, a PNG read back.

#include "database/DemoData.h"
#include "database/PostgresSuite.h"
#include "database/SuiteDatabase.h"
#include "ScratchDatabase.h"
#include "TempDir.h"

#include <QImage>
#include <QProcess>
#include <QSettings>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

// Outcome of one host run; exitCode stays -1 when the process did not end normally.
struct HostRun
{
    int exitCode = -1;
    QString output; // stdout and stderr
};

class HostTest : public ::testing::Test
{
protected:
    // Starts the host with its data and configuration directories inside the fixture's temporary
    // directory and the offscreen platform, waits up to 120 s, and returns the exit code with the
    // merged output. A null password leaves KORVA_PASSWORD unset; an empty one still sets it.
    HostRun host(const QStringList &arguments, const QString &password)
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_DATA_HOME"), dir.file(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.file(QStringLiteral("config")));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // An inherited KORVA_PASSWORD is dropped first, so only the password passed in can reach
        // the host.
        environment.remove(QStringLiteral("KORVA_PASSWORD"));
        if (!password.isNull())
            environment.insert(QStringLiteral("KORVA_PASSWORD"), password);
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::MergedChannels);
        // Standard input is the null device: anything the host reads from it gets end of file at
        // once instead of waiting.
        process.setStandardInputFile(QProcess::nullDevice());
        process.start(QStringLiteral(KORVA_HOST_PROGRAM), arguments);
        EXPECT_TRUE(process.waitForFinished(120000)) << "the host did not end";
        // A crash gives -1 instead of a code a case could mistake for a real exit; the output is
        // read after the end, so all of it is there.
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromUtf8(process.readAll())};
    }

    // Where the host keeps the demo database under XDG_DATA_HOME, e.g. <dir>/data/korva/demo.db.
    QString demoFile() const { return dir.file(QStringLiteral("data/korva/demo.db")); }

    // Each test gets its own directory, so no run sees another test's databases, settings or
    // pictures.
    korva::test::TempDir dir;
    // Made up per run: no password is written into the code.
    const QString password = QUuid::createUuid().toString(QUuid::WithoutBraces);
};

TEST_F(HostTest, ScreenshotShowsTheModulesWindowOnTheDemoDatabase)
{
    const QString png = dir.file(QStringLiteral("janela.png"));
    const HostRun run =
        host({QStringLiteral("--demo"), QStringLiteral("--screenshot"), png}, password);
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_FALSE(run.output.contains(password)) << "the password never reaches a log";

    QImage image(png);
    ASSERT_FALSE(image.isNull());
    EXPECT_GE(image.width(), 600);
    EXPECT_GE(image.height(), 400);
    // Not a blank picture: the tool-bar strip is white and the text below is dark.
    int dark = 0;
    // Every second pixel of every second row is sampled: a 600 x 400 picture gives 60,000 samples,
    // of which more than 50 must have a grey level below 80.
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            dark += qGray(image.pixel(x, y)) < 80;
    EXPECT_GT(dark, 50);

    // Without a modal loop the host waits in its own event loop for the window to close.
    const QString modeless = dir.file(QStringLiteral("sem-modal.png"));
    // The same demo database, reopened with --modeless and --language 3, must give a picture of
    // the first one's size.
    const HostRun second =
        host({QStringLiteral("--demo"), QStringLiteral("--modeless"), QStringLiteral("--language"),
              QStringLiteral("3"), QStringLiteral("--screenshot"), modeless},
             password);
    EXPECT_EQ(second.exitCode, 0) << second.output.toStdString();
    EXPECT_EQ(QImage(modeless).size(), image.size());

    // A second start keeps the demo data and checks the password the first one set.
    const HostRun wrong = host({QStringLiteral("--demo"), QStringLiteral("--screenshot"),
                                dir.file(QStringLiteral("outra.png"))},
                               QStringLiteral("senha-errada"));
    // Exit code 1, the message and no picture: the wrong password is refused before any screenshot
    // is written.
    EXPECT_EQ(wrong.exitCode, 1);
    EXPECT_TRUE(wrong.output.contains(QStringLiteral("Usuário ou senha inválidos.")))
        << wrong.output.toStdString();
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("outra.png"))));
}

TEST_F(HostTest, WithoutDemoOrDbTheDemoFirstThenTheConfiguredDatabase)
{
    // The first start has no configuration: it opens the demo and records it.
    const HostRun first =
        host({QStringLiteral("--screenshot"), dir.file(QStringLiteral("primeira.png"))}, password);
    ASSERT_EQ(first.exitCode, 0) << first.output.toStdString();
    EXPECT_TRUE(QFile::exists(dir.file(QStringLiteral("primeira.png"))));
    // The host's INI file under XDG_CONFIG_HOME, read and written here directly through QSettings.
    const QString settingsFile = dir.file(QStringLiteral("config/korva/korva-host.conf"));
    {
        const QSettings settings(settingsFile, QSettings::IniFormat);
        EXPECT_EQ(settings.value(QStringLiteral("database")).toString(), demoFile());
        EXPECT_EQ(settings.value(QStringLiteral("user")).toString(), QStringLiteral("DEMO"));
    }

    // Later starts open what the file names, as the user it names; the command line wins.
    const struct
    {
        QString database;
        QString user;
        QString language;
        QStringList arguments;
        int exitCode;
        const char *message;
    } cases[] = {
        {demoFile(), QStringLiteral("DEMO"), QStringLiteral("3"), {}, 0, ""},
        {QStringLiteral("/nao/existe.db"), {}, {}, {}, 1, "'/nao/existe.db' não existe"},
        {demoFile(), QStringLiteral("NINGUEM"), {}, {}, 1, "Usuário ou senha inválidos."},
        {demoFile(), {}, QStringLiteral("7"), {}, 2, "--language precisa de 1, 2 ou 3"},
        {QStringLiteral("/nao/existe.db"), {}, {}, {QStringLiteral("--demo")}, 0, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.database.toStdString() + " " + c.user.toStdString() + " " +
                     c.arguments.join(u' ').toStdString());
        // Removing the file first keeps keys of the previous case from carrying over; only the
        // keys a case fills are written.
        QFile::remove(settingsFile);
        {
            QSettings settings(settingsFile, QSettings::IniFormat);
            settings.setValue(QStringLiteral("database"), c.database);
            if (!c.user.isEmpty())
                settings.setValue(QStringLiteral("user"), c.user);
            if (!c.language.isEmpty())
                settings.setValue(QStringLiteral("language"), c.language);
        }
        const QString png = dir.file(QStringLiteral("depois.png"));
        // The old picture is removed, so finding it after the run proves this run drew it.
        QFile::remove(png);
        const HostRun run = host(c.arguments + QStringList{QStringLiteral("--screenshot"), png},
                                 password);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.output.toStdString();
        // An empty message is contained in any output, so the successful cases are checked only by
        // exit code and picture.
        EXPECT_TRUE(run.output.contains(QString::fromUtf8(c.message)))
            << run.output.toStdString();
        // A picture exists exactly when the host exited with 0.
        EXPECT_EQ(QFile::exists(png), c.exitCode == 0);
        if (c.exitCode == 2) {
            EXPECT_TRUE(run.output.contains(settingsFile)) << "the message names the file";
        }
    }
    // The configuration is only ever written by the first start.
    const QSettings settings(settingsFile, QSettings::IniFormat);
    // The last case ran with --demo over a missing configured database and succeeded, yet the file
    // still names that database.
    EXPECT_EQ(settings.value(QStringLiteral("database")).toString(),
              QStringLiteral("/nao/existe.db"));
}

TEST_F(HostTest, ScreenshotOnTheServersDemoData)
{
    // The PostgreSQL suite is registered before a scratch database is made on the server and
    // filled with the schema and demo data under the test's password.
    korva::suite::registerPostgresSuite();
    korva::test::ScratchDatabase server(korva::test::BackendKind::Postgres);
    {
        // The admin handle lives only inside this block, so it is gone before the host connects.
        const auto admin = server.connect();
        korva::suite::installSchema(admin->database());
        korva::suite::generateDemoData(admin->database(), 1, password);
    }
    // The URL names the scratch database and the user demo with no password; the host takes the
    // password from KORVA_PASSWORD.
    const QString url =
        korva::test::PostgresServer::get().urlOf(server.name(), QStringLiteral("demo"));
    const QString png = dir.file(QStringLiteral("servidor.png"));
    const HostRun run =
        host({QStringLiteral("--db"), url, QStringLiteral("--screenshot"), png}, password);
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_FALSE(run.output.contains(password));
    const QImage image(png);
    EXPECT_GE(image.width(), 600);

    // Putting a password into the URL's user part, demo:x@, must make the host refuse with exit 1.
    const HostRun withPassword =
        host({QStringLiteral("--db"),
              QString(url).replace(QStringLiteral("demo@"), QStringLiteral("demo:x@")),
              QStringLiteral("--screenshot"), png},
             password);
    EXPECT_EQ(withPassword.exitCode, 1);
    EXPECT_TRUE(withPassword.output.contains(QStringLiteral("A senha não é aceita na URL")))
        << withPassword.output.toStdString();
}

TEST_F(HostTest, RefusesPasswordsOnTheCommandLineAndMissingFiles)
{
    const struct
    {
        QStringList arguments;
        QString password;
        int exitCode;
        const char *message;
    } cases[] = {
        {{QStringLiteral("--demo"), QStringLiteral("--password"), QStringLiteral("x")},
         password,
         2,
         "A senha não é aceita na linha de comando"},
        {{QStringLiteral("--db"), QStringLiteral("/nao/existe.db")}, password, 1, "não existe"},
        {{QStringLiteral("--demo")}, QString(), 1, "Senha não informada"},
        {{QStringLiteral("--demo"), QStringLiteral("--language"), QStringLiteral("4")},
         password,
         2,
         "--language precisa de 1, 2 ou 3"},
    };
    // Each case is one start that must fail: a password on the command line or a bad --language
    // ends with 2, a missing file or no password with 1.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const HostRun run = host(c.arguments, c.password);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_TRUE(run.output.contains(QString::fromUtf8(c.message))) << run.output.toStdString();
    }
}

} // namespace
