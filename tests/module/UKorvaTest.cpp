/*
 * Tests the U_KORVA helpers against a fresh SQLite suite file for each test. SetUp installs the
 * schema, companies 901 and 902, and a sequence starting at 50. The tests then call the free
 * functions, which are not handed a connection yet read and write the fixture's database.
 * TrocaTexto and Se are tested on their own, with no fixture or database.
 */
#include "database/SuiteDatabase.h"
#include "module/U_KORVA.h"
#include "platform/db/DbError.h"
#include "platform/db/Params.h"
#include "platform/db/Query.h"
#include "SqliteConnection.h"
#include "TempDir.h"

#include <QBuffer>

#include <gtest/gtest.h>

using namespace korva;
using db::DbError;

namespace {

class UKorvaTest : public ::testing::Test
{
protected:
    // Registered once for the suite, before any SetUp opens a connection.
    static void SetUpTestSuite() { suite::registerSqliteSuite(); }

    void SetUp() override
    {
        // A new file in a new temporary folder for each test, so nothing written by one test
        // reaches another.
        connection = std::make_unique<test::SqliteConnection>(dir.file(QStringLiteral("u.db")));
        suite::installSchema(db());
        db().execute(QStringLiteral("INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) "
                                    "VALUES (901, 'Metalúrgica Ávila Ltda')"));
        db().execute(QStringLiteral("INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) "
                                    "VALUES (902, 'Mineração Serra Azul')"));
        // START WITH 50 is why the first ProximoSequencial below returns 50 and the second 51.
        db().execute(QStringLiteral("CREATE SEQUENCE KORVA_MAN.SQ_TESTE START WITH 50"));
    }

    db::Database &db() { return connection->database(); }

    // The rows of the temporary key table under one key, as "column=value".
    QStringList clausulaIn(int chave)
    {
        db::Query q;
        q.setSql(QStringLiteral("SELECT NUMERO, DATA, CARACTER FROM KORVA.CLAUSULA_IN "
                                "WHERE CHAVE = :c ORDER BY NUMERO, DATA, CARACTER"));
        q.paramByName(QStringLiteral("c")).setAsInteger(chave);
        q.Open();
        QStringList rows;
        // Each row adds only its non-null columns, so a row keyed by text gives a single
        // "CARACTER=…" entry. The ORDER BY keeps the lists comparable.
        for (q.first(); !q.eof(); q.next()) {
            for (int i = 0; i < 3; ++i) {
                if (!q.field(i).isNull())
                    rows << q.field(i).name() + u'=' + q.field(i).asString();
            }
        }
        return rows;
    }

    test::TempDir dir;
    std::unique_ptr<test::SqliteConnection> connection;
};

TEST_F(UKorvaTest, SessionValuesComeFromTheDatabaseSession)
{
    EXPECT_EQ(UsuarioBanco(), QStringLiteral("DEMO"));
    EXPECT_TRUE(EmpresaAtual().isNull());
    // Passed as the double 902.0 and read back as the integer 902.
    db().execute(QStringLiteral("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(:empresa); END;"),
                 {{QStringLiteral("empresa"), 902.0}});
    EXPECT_EQ(EmpresaAtual(), QVariant(902));

    const QDateTime server = DataServidor();
    // Within a minute of the local clock, and truncated to whole seconds.
    EXPECT_LT(std::abs(server.secsTo(QDateTime::currentDateTime())), 60);
    EXPECT_EQ(server.time().msec(), 0) << "the server clock has whole seconds";

    EXPECT_EQ(ValorConfiguracao(QStringLiteral("PLANO_CONTAS_UNIFICADO")), QVariant(qint64(0)));
    // An unknown name throws instead of returning a null value.
    EXPECT_THROW(ValorConfiguracao(QStringLiteral("NAO_EXISTE")), DbError);
    EXPECT_TRUE(TemPermissao(QStringLiteral("print"), QStringLiteral("F_Ordem_Servico")));
}

TEST_F(UKorvaTest, CompanyNameUpperCasesOnlyPlainLetters)
{
    // Only ASCII letters are raised: "Metalúrgica" becomes "METALúRGICA", and 'Á' was already
    // upper case.
    EXPECT_EQ(NomeEmpresa(901), QStringLiteral("METALúRGICA ÁVILA LTDA"));
    EXPECT_EQ(NomeEmpresa(902.0), QStringLiteral("MINERAçãO SERRA AZUL"));
    EXPECT_EQ(NomeEmpresa(999), QString());

    // Once detached, any query would fail, so the "<Todas>" answers for 0 and -3 show these codes
    // are handled without the database.
    db().attach(QString()); // codes up to zero never reach the database
    EXPECT_EQ(NomeEmpresa(0), QStringLiteral("<Todas>"));
    EXPECT_EQ(NomeEmpresa(-3), QStringLiteral("<Todas>"));
}

TEST_F(UKorvaTest, LogoOfTheCurrentCompanyOrNothing)
{
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    logo.save(&buffer, "PNG");
    db().execute(
        QStringLiteral("UPDATE KORVA_FIS.EMPRESA SET LOGOTIPO = :l WHERE CODIGO_EMPRESA = 901"),
        {{QStringLiteral("l"), png}});

    // LOGOTIPO is set for 901, but no company has been made current yet.
    EXPECT_FALSE(LogotipoEmpresa().has_value()) << "no current company yet";
    db().execute(QStringLiteral("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(901); END;"));
    const std::optional<QImage> read = LogotipoEmpresa();
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->size(), QSize(40, 20));

    db().execute(QStringLiteral("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(902); END;"));
    EXPECT_FALSE(LogotipoEmpresa().has_value()) << "company without a logo";
    db().attach(QString());
    // With the database detached the read fails, and the failure gives an empty optional.
    EXPECT_FALSE(LogotipoEmpresa().has_value()) << "errors give nothing, never an exception";
}

TEST_F(UKorvaTest, LookUpsByKey)
{
    const QString table = QStringLiteral("KORVA_FIS.EMPRESA");
    const QString name = QStringLiteral("RAZAO_SOCIAL");
    const QString key = QStringLiteral("CODIGO_EMPRESA");
    // The key may be an integer, a double or text, and each finds the same row.
    EXPECT_EQ(BuscaValor(table, name, key, 902), QVariant(QStringLiteral("Mineração Serra Azul")));
    EXPECT_EQ(BuscaValor(table, name, key, 902.0),
              QVariant(QStringLiteral("Mineração Serra Azul")));
    EXPECT_EQ(BuscaValor(table, name, key, QStringLiteral("901")),
              QVariant(QStringLiteral("Metalúrgica Ávila Ltda")));
    EXPECT_TRUE(BuscaValor(table, name, key, 903).isNull());
    // The fifth argument is a further condition; 902's name does not match 'Met%', so nothing is
    // found.
    EXPECT_TRUE(
        BuscaValor(table, name, key, 902, QStringLiteral("RAZAO_SOCIAL LIKE 'Met%'")).isNull());

    const auto record =
        BuscaRegistro(table, QStringLiteral("CODIGO_EMPRESA, RAZAO_SOCIAL, LOGOTIPO"), key, 901);
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(record->count(), 3);
    EXPECT_EQ(record->at(0).name(), QStringLiteral("CODIGO_EMPRESA"));
    EXPECT_EQ(record->at(0).dataType(), db::FieldType::Integer);
    // The field reports an Integer type, but its value reads back as the text "901".
    EXPECT_EQ(record->at(0).value(), QVariant(QStringLiteral("901")));
    // Field lookup by name ignores case.
    EXPECT_EQ(record->byName(QStringLiteral("razao_social")).value(),
              QVariant(QStringLiteral("Metalúrgica Ávila Ltda")));
    EXPECT_EQ(record->at(2).value(), QVariant(QString())) << "null reads as empty text";
    EXPECT_EQ(BuscaRegistro(table, name, key, 903), nullptr);
}

TEST_F(UKorvaTest, SequencesDrawNextValuesWithTheirNameTrimmed)
{
    // The name's case is ignored and surrounding spaces are trimmed, so both calls draw from the
    // same sequence.
    EXPECT_EQ(ProximoSequencial(QStringLiteral("korva_man.sq_teste")), 50.0);
    EXPECT_EQ(ProximoSequencial(QStringLiteral("  KORVA_MAN.SQ_TESTE  ")), 51.0);
    try {
        ProximoSequencial(QStringLiteral("KORVA_MAN.SQ_NADA  "));
        FAIL() << "a missing sequence must fail";
    } catch (const DbError &error) {
        // The message names the sequence after trimming.
        EXPECT_EQ(error.message(), QStringLiteral("Sequence KORVA_MAN.SQ_NADA não existe!"));
    }
}

TEST_F(UKorvaTest, TemporaryKeyTableKeepsEachKindInItsColumn)
{
    InsereClausulaIn(1, QStringLiteral("N"));
    InsereClausulaIn(1, QStringLiteral("A"));
    // Numbers, integral or not, go to NUMERO. A date with no time shows as "16/12/2026", and a
    // date-time adds its time.
    InsereClausulaIn(2, 7);
    InsereClausulaIn(2, 2.5);
    InsereClausulaIn(3, QDate(2026, 12, 16));
    InsereClausulaIn(3, QDateTime(QDate(2026, 1, 2), QTime(8, 0)));
    EXPECT_EQ(clausulaIn(1), (QStringList{"CARACTER=A", "CARACTER=N"}));
    EXPECT_EQ(clausulaIn(2), (QStringList{"NUMERO=2.5", "NUMERO=7"}));
    EXPECT_EQ(clausulaIn(3), (QStringList{"DATA=02/01/2026 08:00:00", "DATA=16/12/2026"}));

    // A boolean, 2^40 as a 64-bit integer, and a null are all refused with the same message, and
    // none of them writes a row.
    for (const QVariant &refused : {QVariant(true), QVariant(qint64(1) << 40), QVariant()}) {
        try {
            InsereClausulaIn(4, refused);
            ADD_FAILURE() << "accepted a " << refused.typeName();
        } catch (const DbError &error) {
            EXPECT_EQ(error.message(), QStringLiteral("Tipo de dado inválido!"));
        }
    }
    EXPECT_TRUE(clausulaIn(4).isEmpty());

    // Only key 1 is cleared.
    LimpaClausulaIn(1);
    EXPECT_TRUE(clausulaIn(1).isEmpty());
    EXPECT_EQ(clausulaIn(2).size(), 2) << "other keys stay";
}

TEST(TrocaTexto, ReplacesEachOccurrenceOnce)
{
    struct Case
    {
        QString text, search, replacement, expected;
    };
    // Each match is replaced once, left to right, and the replacement is not scanned again:
    // "abcabc" gives "abbcabbc", and "aaa" with "aa" gives "xa". An empty search text changes
    // nothing.
    const Case cases[] = {
        {"abcabc", "b", "bb", "abbcabbc"}, // the replacement holds the search text
        {"/*FILTRO*/", "/*FILTRO*/", "AND X = 1 /*FILTRO*/", "AND X = 1 /*FILTRO*/"},
        {"aaa", "aa", "x", "xa"},
        {"Abc", "a", "x", "Abc"}, // case-sensitive
        {"abc", "", "x", "abc"},
        {"", "a", "x", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TrocaTexto(c.text, c.search, c.replacement), c.expected) << c.text.toStdString();
}

TEST_F(UKorvaTest, TrocaTextoSqlEditsEveryLineAndKeepsParameters)
{
    db::Query q;
    q.setSql(QStringList{QStringLiteral("SELECT RAZAO_SOCIAL FROM KORVA_FIS.EMPRESA"),
                         QStringLiteral("WHERE CODIGO_EMPRESA = :c /*FILTRO*/")});
    q.paramByName(QStringLiteral("c")).setAsInteger(901);
    q.Open();
    // Edits every SQL line and closes the query, keeping the :c parameter. Reopened, it returns
    // 901 through :c and 902 through the added OR.
    TrocaTextoSQL(q, QStringLiteral("/*FILTRO*/"), QStringLiteral("OR CODIGO_EMPRESA = 902"));
    EXPECT_FALSE(q.isOpen());
    EXPECT_EQ(q.sql().last(), QStringLiteral("WHERE CODIGO_EMPRESA = :c OR CODIGO_EMPRESA = 902"));
    q.Open();
    EXPECT_EQ(q.recordCount(), 2);
}

TEST(Se, ChoosesByTheConditionAsABoolean)
{
    EXPECT_EQ(Se(true, 1, 2), QVariant(1));
    EXPECT_EQ(Se(0, QStringLiteral("s"), QStringLiteral("n")), QVariant(QStringLiteral("n")));
    // The text "true" counts as true, and 0 as false.
    EXPECT_EQ(Se(QStringLiteral("true"), 1, 2), QVariant(1));
}

TEST_F(UKorvaTest, SessionParametersAreReadOnceInOrder)
{
    const auto put = [&](const char *name, const char *value, int order) {
        db().execute(QStringLiteral("INSERT INTO korva.korva_session (name, c_value, n_value) "
                                    "VALUES (:n, :c, :o)"),
                     {{QStringLiteral("n"), QString::fromUtf8(name)},
                      {QStringLiteral("c"), QString::fromUtf8(value)},
                      {QStringLiteral("o"), order}});
    };
    // Only names beginning with upper-case "*BDE*" are taken. The prefix and any trailing "*BDE*"
    // are stripped, and the rows are joined by newlines in n_value order 1, 2, 3. The rows that
    // are read are deleted, so a second call returns nothing, and "*bde*ignored" and "OUTRO" are
    // the 2 rows left.
    put("*BDE*LANGUAGE", "3", 3);
    put("*BDE*SERVER NAME", "planta", 1);
    put("*BDE*DEFAULT COMPANY*BDE*", "2", 2);
    put("*bde*ignored", "x", 0);
    put("OUTRO", "y", 0);

    EXPECT_EQ(LeParametrosSessao(),
              QStringLiteral("SERVER NAME=planta\nDEFAULT COMPANY=2\nLANGUAGE=3"));
    EXPECT_EQ(LeParametrosSessao(), QString()) << "the handover happens once";

    db::Query rest;
    rest.setSql(QStringLiteral("SELECT COUNT(*) N FROM korva.korva_session"));
    rest.Open();
    EXPECT_EQ(rest.field(0).asInteger(), 2);
}

} // namespace
