#pragma once

#include "platform/db/Database.h"
#include "platform/ui/Translation.h"

#include <QObject>

namespace korva::module {

// Owns the module's only connection, "Data_Base", the active language and the grid
// toolkit's translation.
class TDataModule_Library : public QObject
{
    Q_OBJECT

public:
    explicit TDataModule_Library(QObject *parent = nullptr);
    ~TDataModule_Library() override;

    db::Database Database1;
    ui::LangDispatcher siLangDispatcher_Main;
    ui::GridLocalizer cxLocalizer;

    void SetEmpresa(double empresa);
    int language() const { return siLangDispatcher_Main.activeLanguage(); }

    // The grid texts' file, beside the host's executable; else the one installed with the
    // module, in its data folder.
    static QString gridTranslationFile();

private:
    void DataModuleCreate();
    void Database1AfterConnect(db::Database &database);
};

} // namespace korva::module
