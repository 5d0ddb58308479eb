/*
 * Test fixture that gives each grid test a fresh SQLite file in a temporary folder holding an
 * equipment table and a company table, a cached-updates query over the equipment rows bound to a
 * DataSource, a window with a vertical layout, and scripted dialogs. SetUp runs in this order:
 * connect, create and fill the tables, open the query and bind the source, then build the window.
 * Tests add their controls to layout and call showWindow before any check that depends on focus or
 * activation.
 */
#pragma once

#include "platform/db/Query.h"
#include "platform/ui/DataSource.h"
#include "ScriptedDialogs.h"
#include "SqliteConnection.h"
#include "TempDir.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>
#include <memory>

namespace korva::test {

// A small equipment table and a company list in a real SQLite file, a window to put
// controls on, and scripted answers to every message.
class UiFixture : public ::testing::Test
{
protected:
    // Every test starts from the same three rows. Row 2 has no CUSTO, and row 3 has neither
    // DESCRICAO nor INSTALACAO. numberOrNull and dateOrNull store those as NULL, while row 3's
    // empty DESCRICAO is bound as an empty string rather than NULL. Every row gets CODIGO_EMPRESA
    // 10, which matches the first EMPRESA row.
    void SetUp() override
    {
        connection = std::make_unique<SqliteConnection>(dir.file(QStringLiteral("ui.db")));
        db::Database &db = connection->database();
        db.execute(QStringLiteral(
            "CREATE TABLE KORVA_MAN.EQUIPAMENTO (ID NUMBER(6) PRIMARY KEY, TAG VARCHAR2(20), "
            "DESCRICAO VARCHAR2(60), CUSTO NUMBER(12,2), INSTALACAO DATE, ATIVO CHAR(1), "
            "TIPO CHAR(1), CODIGO_EMPRESA NUMBER(4))"));
        db.execute(QStringLiteral("CREATE TABLE KORVA.EMPRESA (CODIGO_EMPRESA NUMBER(4) PRIMARY "
                                  "KEY, RAZAO_SOCIAL VARCHAR2(60))"));
        const char *rows[][7] = {
            {"1", "BOMBA-01", "Bomba centrífuga", "1250.5", "2021-03-05", "S", "P"},
            {"2", "MOTOR-02", "Motor da esteira", "", "2022-11-30", "N", "T"},
            {"3", "VALV-03", "", "80", "", "S", "P"},
        };
        for (const auto &row : rows) {
            db.execute(QStringLiteral("INSERT INTO KORVA_MAN.EQUIPAMENTO (ID, TAG, DESCRICAO, "
                                      "CUSTO, INSTALACAO, ATIVO, TIPO, CODIGO_EMPRESA) VALUES "
                                      "(:id, :tag, :descricao, :custo, :instalacao, :ativo, "
                                      ":tipo, 10)"),
                       {{QStringLiteral("id"), QString::fromUtf8(row[0]).toInt()},
                        {QStringLiteral("tag"), QString::fromUtf8(row[1])},
                        {QStringLiteral("descricao"), QString::fromUtf8(row[2])},
                        {QStringLiteral("custo"), numberOrNull(row[3])},
                        {QStringLiteral("instalacao"), dateOrNull(row[4])},
                        {QStringLiteral("ativo"), QString::fromUtf8(row[5])},
                        {QStringLiteral("tipo"), QString::fromUtf8(row[6])}});
        }
        db.execute(QStringLiteral("INSERT INTO KORVA.EMPRESA VALUES (10, 'Matriz')"));
        db.execute(QStringLiteral("INSERT INTO KORVA.EMPRESA VALUES (20, 'Filial Sul')"));
        db.execute(QStringLiteral("INSERT INTO KORVA.EMPRESA VALUES (30, 'Filial Norte')"));

        // ORDER BY ID fixes the row numbers the tests use: 0 is BOMBA-01, 1 is MOTOR-02 and 2 is
        // VALV-03.
        equipment.setSql(QStringLiteral("SELECT * FROM KORVA_MAN.EQUIPAMENTO ORDER BY ID"));
        equipment.declareFieldType(QStringLiteral("INSTALACAO"), db::FieldType::DateTime);
        equipment.setCachedUpdates(true);
        equipment.Open();
        // The source is bound only after the query is open, so controls attached to it later find
        // rows straight away.
        source.setDataset(&equipment);

        window.setObjectName(QStringLiteral("F_Teste"));
        layout = new QVBoxLayout(&window);
        other = new QLineEdit(&window);
        other->setObjectName(QStringLiteral("Outro"));
        layout->addWidget(other);
    }

    // Shows the window and makes it the active one, so that focus moves as for a user.
    void showWindow()
    {
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // Lets queued focus changes run.
    static void settle() { QCoreApplication::processEvents(); }

    QString fieldText(const char *name)
    {
        return equipment.fieldByName(QString::fromUtf8(name)).asString();
    }

    // Maps an empty text to a null QVariant and anything else to a double, for example "1250.5"
    // becomes 1250.5. The caller must pass a non-null pointer, since the first character is read.
    static QVariant numberOrNull(const char *text)
    {
        return *text ? QVariant(QString::fromUtf8(text).toDouble()) : QVariant();
    }
    // Parses an ISO date such as "2021-03-05" as the start of that day, and maps an empty text to
    // a null QVariant.
    static QVariant dateOrNull(const char *text)
    {
        return *text
                   ? QVariant(QDate::fromString(QString::fromUtf8(text), Qt::ISODate).startOfDay())
                   : QVariant();
    }

    // Members are destroyed in reverse order. The window and every grid parented to it go first,
    // before dialogs, source and equipment. The connection goes before dir, which holds its
    // database file.
    TempDir dir;
    std::unique_ptr<SqliteConnection> connection;
    db::Query equipment;
    ui::DataSource source;
    ScriptedDialogs dialogs;
    QWidget window;
    QVBoxLayout *layout = nullptr;
    QLineEdit *other = nullptr;
};

} // namespace korva::test
