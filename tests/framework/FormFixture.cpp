/*
 * Builds a fresh item database for each test. Suite-wide registration runs once; then each SetUp
 * opens a new SQLite connection on a file in the fixture's temporary directory, installs the
 * schema and fills KORVA_MAN.ITEM_TESTE with five items. storedItems reads the table back in the
 * form itemRows states, so a test can compare the two after its own changes. setRights writes the
 * session rights through the package procedure on the same connection.
 */
#include "FormFixture.h"

#include "database/SuiteDatabase.h"

namespace korva::test {

void FormFixture::SetUpTestSuite()
{
    suite::registerSqliteSuite();
}

void FormFixture::SetUp()
{
    // db() goes through this connection, so it has to exist before the schema and the inserts
    // below.
    connection = std::make_unique<SqliteConnection>(dir.file(QStringLiteral("forms.db")));
    suite::installSchema(db());
    db().execute(QStringLiteral("CREATE TABLE KORVA_MAN.ITEM_TESTE ("
                                "CODIGO NUMBER(6) NOT NULL PRIMARY KEY, "
                                "DESCRICAO VARCHAR2(40) NOT NULL, "
                                "VALOR NUMBER(12,2) CHECK (VALOR >= 0), "
                                "DATA_CADASTRO DATE)"));
    struct Item
    {
        int code;
        const char *description;
        double value;
        const char *date;
    };
    const Item items[] = {
        {1, "Bomba centrífuga", 1250.5, "10/01/2026"},
        {2, "Válvula gaveta", 80, "15/02/2026"},
        {3, "Rolamento D'Ávila", 45.9, "03/03/2026"},
        {4, "Motor elétrico", 3200, "20/04/2026"},
        {5, "Correia em V", 12.75, "30/05/2026"},
    };
    for (const Item &item : items) {
        // Values are bound rather than spliced into the SQL, so the quote in D'Ávila needs no
        // escaping; TO_DATE reads the date as day/month/year, e.g. 30/05/2026.
        db().execute(QStringLiteral("INSERT INTO KORVA_MAN.ITEM_TESTE "
                                    "(CODIGO, DESCRICAO, VALOR, DATA_CADASTRO) VALUES "
                                    "(:c, :d, :v, TO_DATE(:dt, 'DD/MM/YYYY'))"),
                     {{QStringLiteral("c"), item.code},
                      {QStringLiteral("d"), QString::fromUtf8(item.description)},
                      {QStringLiteral("v"), item.value},
                      {QStringLiteral("dt"), QString::fromLatin1(item.date)}});
    }
}

void FormFixture::setRights(bool noInsert, bool noUpdate, bool noDelete)
{
    // Each flag is sent as 0 or 1, with 1 forbidding the action.
    db().execute(QStringLiteral("BEGIN KORVA.PKG_KORVA.SET_DIREITOS(:i, :u, :d); END;"),
                 {{QStringLiteral("i"), int(noInsert)},
                  {QStringLiteral("u"), int(noUpdate)},
                  {QStringLiteral("d"), int(noDelete)}});
}

QStringList FormFixture::storedItems()
{
    return connection->rows(QStringLiteral(
        "SELECT CODIGO, DESCRICAO, VALOR FROM KORVA_MAN.ITEM_TESTE ORDER BY CODIGO"));
}

QStringList FormFixture::itemRows()
{
    // These texts mirror the inserts in SetUp, e.g. 80 and 1250.5, so both places must change
    // together.
    return {QStringLiteral("1|Bomba centrífuga|1250.5"), QStringLiteral("2|Válvula gaveta|80"),
            QStringLiteral("3|Rolamento D'Ávila|45.9"), QStringLiteral("4|Motor elétrico|3200"),
            QStringLiteral("5|Correia em V|12.75")};
}

QString FormFixture::itemSql()
{
    return QStringLiteral("SELECT CODIGO, DESCRICAO, VALOR, DATA_CADASTRO "
                          "FROM KORVA_MAN.ITEM_TESTE");
}

} // namespace korva::test
