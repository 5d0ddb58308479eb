// The routines of U_KORVA that work on windows and on a query's current row.

#include "framework/NumEdit.h"
#include "module/U_KORVA.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Grids.h"
#include "SqliteConnection.h"
#include "TempDir.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace korva;

namespace {

// Fixture holding one SQLite file with a PECA table of four parts, and a query over it ordered by
// CODIGO, opened before each test. Rows are, from row 0: 200 "Rolamento 6204", 300 "Correia B-42",
// 400 "retentor 35x52", 500 "Anel O". Every row has the same CADASTRO and a NULL FOTO.
class UKorvaWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db().execute(QStringLiteral("CREATE TABLE PECA (CODIGO NUMBER(6), NOME VARCHAR2(40), "
                                    "CADASTRO DATE, FOTO BLOB)"));
        const char *const names[] = {"Rolamento 6204", "Correia B-42", "retentor 35x52", "Anel O"};
        // The += runs before the value is bound, so the first row gets 200, not 100.
        int code = 100;
        for (const char *name : names)
            db().execute(QStringLiteral("INSERT INTO PECA (CODIGO, NOME, CADASTRO) VALUES "
                                        "(:codigo, :nome, TO_DATE('01/02/2026', 'DD/MM/YYYY'))"),
                         {{QStringLiteral("codigo"), code += 100},
                          {QStringLiteral("nome"), QString::fromUtf8(name)}});
        query.setSql(
            QStringLiteral("SELECT CODIGO, NOME, CADASTRO, FOTO FROM PECA ORDER BY CODIGO"));
        // CADASTRO and FOTO are declared here so the query hands them out as date and blob fields,
        // which the date case of LocalizaNoGrid and the CADASTRO and FOTO checks of
        // RegistroAlterado rely on.
        query.declareFieldType(QStringLiteral("CADASTRO"), db::FieldType::DateTime);
        query.declareFieldType(QStringLiteral("FOTO"), db::FieldType::Blob);
        query.Open();
    }

    db::Database &db() { return connection.database(); }

    // Declared before connection: members are built in this order, and connection's initializer
    // calls dir.file.
    test::TempDir dir;
    test::SqliteConnection connection{dir.file(QStringLiteral("pecas.db"))};
    db::Query query;
};

TEST_F(UKorvaWindowTest, LocalizaNoGridSearchesTheTypedCharacterInTheSelectedColumn)
{
    ui::DataSource source(&query);
    ui::DBGrid grid;
    grid.addColumn(QStringLiteral("CODIGO"), QStringLiteral("Código"));
    grid.addColumn(QStringLiteral("NOME"), QStringLiteral("Nome"));
    grid.addColumn(QStringLiteral("CADASTRO"), QStringLiteral("Cadastro"));
    grid.setDataSource(&source);

    const struct
    {
        int column;
        QChar key;
        // Zero-based, as recNo counts.
        int row; // the current row afterwards, starting from the first
    } cases[] = {
        {1, u'r', 0}, // "Rolamento", case ignored
        {1, u'C', 1}, // "Correia"
        {1, u'a', 3}, // "Anel O"
        {1, u'z', 0}, // no match: stays
        {0, u'4', 2}, // a number column by its text: 400
        {2, u'0', 0}, // a date column is not searched
    };
    // Each case goes back to the first row, so the expected rows are absolute positions, not moves
    // from the previous case.
    for (const auto &c : cases) {
        SCOPED_TRACE(QString(c.key).toStdString());
        // Matching is by the first character only. 'r' fits rows 0 and 2, and row 0 is taken. 'a'
        // lands on "Anel O" even though "Rolamento" and "Correia" contain an 'a'. '4' finds CODIGO
        // 400 at row 2.
        query.first();
        grid.setSelectedIndex(c.column);
        LocalizaNoGrid(&grid, c.key);
        EXPECT_EQ(query.recNo(), c.row);
    }
    // Row 2, "retentor", itself starts with r.
    query.moveTo(2);
    grid.setSelectedIndex(1);
    LocalizaNoGrid(&grid, u'R'); // the first match from the top, not from the current row
    EXPECT_EQ(query.recNo(), 0);
}

TEST_F(UKorvaWindowTest, HabilitaControlesMakesEditsReadOnlyAndDisablesTheOtherControls)
{
    ui::DataSource source(&query);
    QWidget panel;
    auto *edit = new QLineEdit(&panel);
    auto *dbEdit = new ui::DBEdit(&panel);
    dbEdit->setDataSource(&source);
    dbEdit->setDataField(QStringLiteral("NOME"));
    auto *memo = new ui::DBMemo(&panel);
    auto *number = new framework::TNumEdit(&panel);
    auto *inner = new QGroupBox(QStringLiteral("Dados"), &panel);
    auto *check = new QCheckBox(QStringLiteral("Ativo"), inner);
    auto *date = new ui::DateEdit(inner);
    auto *button = new QPushButton(QStringLiteral("&Grava"), inner);
    auto *speed = new ui::SpeedButton(QStringLiteral("B_Novo"), QStringLiteral("&Novo"), {}, inner);
    auto *radios = new ui::RadioGroup(inner);
    radios->setItems({QStringLiteral("Sim"), QStringLiteral("Não")});
    auto *lookup = new ui::DBLookupComboBox(inner);
    auto *view = new ui::GridTableView(inner);
    auto *label = new QLabel(QStringLiteral("Nome"), inner);
    auto *layout = new QVBoxLayout(inner);
    for (QWidget *w :
         std::initializer_list<QWidget *>{check, date, button, speed, radios, lookup, view, label})
        layout->addWidget(w);

    // Disabling leaves the plain and data-aware line edits enabled but read-only. The memo, number
    // edit and the buttons, radios, lookup and grid view inside the group box become disabled.
    HabilitaControles(&panel, false);
    for (QLineEdit *e : {edit, static_cast<QLineEdit *>(dbEdit)}) {
        EXPECT_TRUE(e->isReadOnly());
        EXPECT_TRUE(e->isEnabled());
    }
    for (QWidget *w : std::initializer_list<QWidget *>{memo, number, check, date, button, speed,
                                                       radios, lookup, view})
        EXPECT_FALSE(w->isEnabled()) << w->metaObject()->className();
    // The radio group's child buttons must read as disabled too, not only the group.
    for (QAbstractButton *radio : radios->findChildren<QAbstractButton *>())
        EXPECT_FALSE(radio->isEnabled());
    // The label sits in the still-enabled group box, so its own state decides this check.
    EXPECT_TRUE(label->isEnabled()) << "labels and panels are left alone";
    EXPECT_TRUE(inner->isEnabled());

    // Enabling again undoes both effects: read-only is cleared and every control is enabled.
    HabilitaControles(&panel, true);
    EXPECT_FALSE(edit->isReadOnly());
    EXPECT_FALSE(dbEdit->isReadOnly());
    for (QWidget *w : std::initializer_list<QWidget *>{memo, number, check, date, button, speed,
                                                       radios, lookup, view})
        EXPECT_TRUE(w->isEnabled()) << w->metaObject()->className();
}

TEST_F(UKorvaWindowTest, RegistroAlteradoSeesOnlyRealChanges)
{
    db::Query closed;
    // A null pointer, a query never opened and a query in browse state all count as unchanged.
    EXPECT_FALSE(RegistroAlterado(nullptr));
    EXPECT_FALSE(RegistroAlterado(&closed));
    EXPECT_FALSE(RegistroAlterado(&query)) << "browsing";

    query.edit();
    EXPECT_FALSE(RegistroAlterado(&query)) << "editing without a change";
    query.fieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("Rolamento 6204"));
    EXPECT_FALSE(RegistroAlterado(&query)) << "the same value typed again";
    // 200 is the stored CODIGO of row 0, so the text "200" compares equal to the number.
    query.fieldByName(QStringLiteral("CODIGO")).setAsString(QStringLiteral("200"));
    EXPECT_FALSE(RegistroAlterado(&query)) << "the same number as text";
    // The stored date is 1 February 2026, so 2 February is a real change.
    query.fieldByName(QStringLiteral("CADASTRO"))
        .setAsDateTime(QDateTime(QDate(2026, 2, 2), QTime()));
    EXPECT_TRUE(RegistroAlterado(&query));
    query.cancel();

    query.edit();
    // FOTO was NULL in every row, so any bytes count as a change.
    query.fieldByName(QStringLiteral("FOTO")).setAsBlob(QByteArray("\x89PNG", 4));
    EXPECT_TRUE(RegistroAlterado(&query)) << "a picture loaded";
    query.cancel();

    // A fresh appended row has every field NULL; only a value typed into it makes it changed.
    query.append();
    EXPECT_FALSE(RegistroAlterado(&query)) << "a new row with every field still empty";
    query.fieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("Mancal"));
    EXPECT_TRUE(RegistroAlterado(&query));
    query.cancel();
}

} // namespace
