#pragma once

#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <vector>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QScrollBar;
class QTabWidget;
class QVBoxLayout;

namespace korva::framework {

// A parameter of the caller's statement as the filter found it, to be bound again to the
// statement it returns.
struct FilterParameter
{
    QVariant value;
    QString name;
    db::FieldType dataType = db::FieldType::Unknown;
};

// The criteria memory of the grid filter: an always-empty statement over DUAL with the
// columns conector, campo, operador, valor1 and valor2 (text), cached, with an update object
// that holds only comments, so rows posted to it live only in memory.
void defineCriteriaQuery(db::Query &query);
// Replaces the rows of `to` by those of `from`, column by column in order: `to` is closed,
// reopened empty and refilled. A closed `from` leaves `to` open and empty.
void copyCriteria(db::Query &from, db::Query &to);

// The filter of the plain browse form: a condition typed in a memo with the help of the
// operator buttons, and an ordering chosen from two lists. Returns the new statement; the
// caller runs it.
class TF_FiltroGlobal : public ui::Form
{
    Q_OBJECT

public:
    explicit TF_FiltroGlobal(QWidget *parent = nullptr);
    ~TF_FiltroGlobal() override;

    // Shows the dialog (or, hidden, builds the statement from the state handed in) and returns
    // the accepted statement; on cancel, or a hidden build that fails, the statement MainTable
    // has now.
    QString Filtro(db::Query *MainTable, bool Oculto);

    // Set by the caller before Filtro.
    QString SQL_MAINTABLE;
    QString CONDICAO_EXTRA;

    // The parameters of the caller's statement, recorded by Filtro.
    int ParametersCount = 0;
    std::vector<FilterParameter> ParametersValues;

    // The ordering as the statement writes it: comma-separated, a name that is not a plain
    // identifier in double quotes, " desc" after the quotes.
    QString orderingText() const;
    // The list items of such an ordering text ("CODIGO, \"DESCRICAO\" desc" gives CODIGO and
    // "DESCRICAO desc"): names without their quotes, " desc" kept.
    static QStringList orderingItems(const QString &ordem);
    // Moves " desc" out of quoted items: "\"VALOR desc\"" becomes "\"VALOR\" desc".
    static QString AjustaOrdem(const QString &ordem);

    // A typed condition in the parentheses the statement puts it in.
    static QString enclosedCondition(const QString &condition);
    // Why a typed condition cannot stand there as one expression of one read-only statement;
    // empty when it can.
    static QString conditionProblem(const QString &condition);

    // The comparison buttons: asks a value and appends `"column" operador value`.
    void Expressao(const QString &titulo, const QString &operador);
    // The pattern buttons: 1 starts with, 2 contains, 3 ends with.
    void ExpressaoLike(int opcao);
    // The value as the selected column's kind writes it in a statement; a value that does not
    // read as a date or a number is reported and stops the action.
    QString FormataValor(const QString &valor);

    QTabWidget *PageControl1;
    QWidget *TabCriterio;
    QWidget *TabClassificacao;
    QListWidget *ListFieldWhere;
    QPlainTextEdit *MemoWhere;
    ui::SpeedButton *SpeedButton1; // Limpar
    ui::SpeedButton *SpeedButton2; // Restaurar
    QPushButton *B_Igual, *B_Diferente, *B_Menor, *B_Maior, *B_MenorIgual, *B_MaiorIgual;
    QPushButton *B_E, *B_OU, *B_AbreParentese, *B_FechaParentese;
    QPushButton *B_Iniciado, *B_Contendo, *B_Finalizado, *B_Periodo;
    QListWidget *ListFieldOrder;
    QListWidget *ListFieldOrderSelect;
    QCheckBox *ckDesc;
    QPushButton *B_adiciona;
    QPushButton *B_Remove;
    QPushButton *B_OK;
    QPushButton *B_Cancela;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildCriteriaPage();
    QGroupBox *buildOperators();
    void buildOrderPage();
    void connectCriteriaPage();
    void connectOrderPage();

    void B_OKClick();
    void B_PeriodoClick();
    bool buildCommand(); // ResultCommand when the test statement runs; false after the report
    QString selectedColumn() const;
    db::FieldType columnType(const QString &column) const;
    void appendToMemo(const QString &text);
    void addOrder();
    void removeOrder();
    void loadColumns();

    db::Query *MTable = nullptr;
    db::Query *Query1;
    QString StrWhere;
    QString ResultCommand;
    std::vector<db::ColumnInfo> columns_;
};

// The filter of the grid browse form: criteria rows of connector, column, operator and one or
// two values, kept in Q_Criterio. Rewrites and reopens the caller's query itself.
class TF_FiltroGlobal2 : public ui::Form
{
    Q_OBJECT

public:
    explicit TF_FiltroGlobal2(QWidget *parent = nullptr);
    ~TF_FiltroGlobal2() override;

    void Filtro(db::Query *MTable);

    db::Query *Q_Criterio;
    bool OK = false;

    // Opens the statement over always-false criteria (joined to the criteria lines when there
    // are some, a condition of its own otherwise); any error is a failure, reported by the caller.
    bool TestaCriterio(db::Query &query, bool hasCriteria);

    // The statement's operator for each operator of the grid.
    static QString operatorSql(const QString &operador);

    static constexpr int visibleRows = 8;

    // One row of the control grid; its controls carry the component names of the row.
    struct CriteriaRow
    {
        QWidget *panel = nullptr;
        QComboBox *DBComboBox3 = nullptr; // connector
        QComboBox *DBComboBox1 = nullptr; // column
        QComboBox *DBComboBox2 = nullptr; // operator
        QLineEdit *DBEdit1 = nullptr;
        QLineEdit *DBEdit2 = nullptr;
    };
    const CriteriaRow &criteriaRow(int visibleRow) const
    {
        return criteriaRows_.at(size_t(visibleRow));
    }
    int firstShownRow() const { return top_; }

    ui::SpeedButton *B_Insere;
    ui::SpeedButton *B_Exclui;
    QPushButton *B_OK;
    QPushButton *B_Cancela;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildTitleAndNavigator(QVBoxLayout *formLayout);
    QFrame *buildCriteriaGrid();
    QWidget *buildGridHeading(QWidget *grid);
    QWidget *buildCriteriaRow(int visibleRow, QWidget *grid);
    void connectCommands();

    void B_OKClick();
    // The statement lines with the grid's criteria; stops with a message on a bad value.
    QStringList criteriaLines(QStringList &ordering);
    QString criterionValue(const QString &campo, const QString &operador, const QString &valor1,
                           const QString &valor2);
    void bindByPosition(db::Query &query);
    void insertRow();
    void deleteRow();
    void showRows();
    void showRow(int visibleRow);
    void setCurrentRow(int row);
    void store(int visibleRow, const QString &field, const QString &value);
    void scrollToCurrent();

    db::Query *MTable_ = nullptr;
    db::Query *QryTeste;
    QString CampoDefault;
    std::vector<FilterParameter> ParametersValues;
    QStringList columnNames_;
    std::vector<db::ColumnInfo> columns_;
    QStringList sqlLines_;
    std::array<CriteriaRow, visibleRows> criteriaRows_;
    QScrollBar *scroll_;
    int top_ = 0;
    bool showing_ = false;
};

} // namespace korva::framework
