#include "module/DataModule_Library.h"

#include "module/ModuleSettings.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/Screen.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <dlfcn.h>

namespace korva::module {

namespace {

// The "DEFAULT COMPANY" of the login, read with the module's number format; 1 when absent or
// not a number.
double defaultCompany(const db::Database &database)
{
    bool ok = false;
    const double number =
        QLocale().toDouble(database.param(QStringLiteral("DEFAULT COMPANY")).trimmed(), &ok);
    return ok ? number : 1;
}

void runSetEmpresa(const QString &databaseName, double empresa)
{
    db::Query query(databaseName);
    query.setSql(QStringLiteral("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(:empresa); END;"));
    query.paramByName(QStringLiteral("empresa")).setAsFloat(empresa);
    query.ExecSQL();
}

} // namespace

TDataModule_Library::TDataModule_Library(QObject *parent)
    : QObject(parent)
    , Database1(db::DataBaseName)
{
    setObjectName(QStringLiteral("DataModule_Library"));
    Database1.setObjectName(QStringLiteral("Database1"));
    siLangDispatcher_Main.setObjectName(QStringLiteral("siLangDispatcher_Main"));
    cxLocalizer.setObjectName(QStringLiteral("cxLocalizer"));
    DataModuleCreate();
}

TDataModule_Library::~TDataModule_Library() = default;

QString TDataModule_Library::gridTranslationFile()
{
    const QString name = QStringLiteral("traducaodevexpress.ini");
    const QString besideHost = ui::applicationFolder() + u'/' + name;
    if (QFileInfo::exists(besideHost))
        return besideHost;
    // The module's own file (the host may live anywhere), then its data folder from there.
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void *>(&TDataModule_Library::gridTranslationFile),
               &info) == 0 ||
        !info.dli_fname)
        return besideHost;
    return QDir::cleanPath(QFileInfo(QFile::decodeName(info.dli_fname)).absolutePath() +
                           QStringLiteral("/" KORVA_DATA_DIR_FROM_MODULE "/") + name);
}

void TDataModule_Library::DataModuleCreate()
{
    // The stored list serves only the module's own login; DBSync replaces it with the host's.
    const ProtectedSettings settings = readProtectedSettings();
    Database1.setParams({QStringLiteral("SERVER NAME=") + settings.serverName,
                         QStringLiteral("USER NAME=") + settings.userName,
                         QStringLiteral("PASSWORD=") + settings.password,
                         QStringLiteral("DEFAULT COMPANY=1")});
    Database1.afterConnect = [this](db::Database &database) {
        Database1AfterConnect(database);
    };

    const QString file = gridTranslationFile();
    if (QFileInfo::exists(file) && cxLocalizer.loadFromFile(file)) {
        cxLocalizer.selectLanguage(1);
        cxLocalizer.setActive(true);
    }
}

void TDataModule_Library::Database1AfterConnect(db::Database &database)
{
    // The password is read when needed and never kept by the data module.
    db::Query query(database.name());
    query.setSql(QStringLiteral("SET ROLE KORVA_USER IDENTIFIED BY ") +
                 readProtectedSettings().rolePassword);
    query.ExecSQL();
    query.setSql(QStringLiteral("BEGIN KORVA.SET_NLS_PARAMETERS; END;"));
    query.ExecSQL();
    query.clearSql();
    runSetEmpresa(database.name(), defaultCompany(database));
}

void TDataModule_Library::SetEmpresa(double empresa)
{
    runSetEmpresa(Database1.name(), empresa);
}

} // namespace korva::module
