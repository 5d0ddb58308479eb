#pragma once

#include "platform/db/Database.h"
#include "ScriptedDialogs.h"
#include "SqliteConnection.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

namespace korva::test {

// A suite database file with a small table of items, attached as "Data_Base" the way the
// host attaches it, and scripted answers to the message boxes and modal windows.
//
// KORVA_MAN.ITEM_TESTE (CODIGO NUMBER(6) key, DESCRICAO VARCHAR2(40) NOT NULL, VALOR
// NUMBER(12,2) CHECK (VALOR >= 0), DATA_CADASTRO DATE) holds five rows, codes 1 to 5; one
// description has a single quote in it (see itemRows).
class FormFixture : public ::testing::Test
{
protected:
    static void SetUpTestSuite();
    void SetUp() override;

    db::Database &db() { return connection->database(); }
    const QString &qtConnectionName() const { return connection->qtConnectionName(); }

    // The rights the session reads for every screen (true forbids).
    void setRights(bool noInsert, bool noUpdate, bool noDelete);
    // The stored items as "CODIGO|DESCRICAO|VALOR", by code.
    QStringList storedItems();

    // The rows of the fixture, as storedItems shows them before a test changes anything.
    static QStringList itemRows();
    // The item statement the screens of the tests list.
    static QString itemSql();

    TempDir dir;
    std::unique_ptr<SqliteConnection> connection;
    ScriptedDialogs dialogs;
    ModalScript modal;
};

} // namespace korva::test

// Readable texts in the failure messages of the tests.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}
