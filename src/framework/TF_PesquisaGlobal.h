#pragma once

#include "platform/ui/Form.h"

#include <QStringList>
#include <QVariant>

class QAction;
class QComboBox;
class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QVBoxLayout;
class QRadioButton;

namespace korva::db {
class Query;
}

namespace korva::ui {
class DataGrid;
class DataSource;
class DBGrid;
} // namespace korva::ui

namespace korva::framework {

// How a search dialog lets the user narrow its rows: not at all, or by a word typed in the
// search panel.
enum SearchStyle { pgSingle, pgWordSearch };

// Re-sorts a grid whose dataset is a query by the field of the clicked column, toggling between
// ascending and descending on each click of the same title. The statement's WHERE condition is
// kept; a previous ORDER BY is replaced. When the new statement does not open, the user is told
// and the grid gets its previous statement back.
void AlternaOrdemGrid(ui::DataGrid *Grid, int Column);

// The three shared search dialogs, created once when the library loads and reused by every
// caller: the caller gives a statement, shows the dialog and receives one column of the row the
// user picked, or a null value when the user cancels.
//
// What they share: the read-only grid DBGrid1 on Query (through DataSource1), the search panel
// Panel_Pesquisa above it with the word Word_Search, and B_OK/B_Cancela below it (B_Tabela is
// kept hidden). Double click or Enter in the grid presses B_OK, Esc presses B_Cancela, F3 runs
// the search, and Enter in the search panel runs it and moves on to the grid.
class SearchDialog : public ui::Form
{
    Q_OBJECT

public:
    ~SearchDialog() override;

    db::Query *Query = nullptr;
    ui::DataSource *DataSource1 = nullptr;
    ui::DBGrid *DBGrid1 = nullptr;

    QFrame *Panel_Pesquisa = nullptr;
    QLineEdit *Word_Search = nullptr;

    QPushButton *B_Tabela = nullptr;
    QPushButton *B_OK = nullptr;
    QPushButton *B_Cancela = nullptr;

    QMenu *PopupMenu1 = nullptr; // the grid's menu
    QAction *OK1 = nullptr;
    QAction *Cancela1 = nullptr;
    QAction *Pesquisar1 = nullptr;
    QMenu *PopupMenu2 = nullptr; // the search panel's menu
    QAction *Localizar1 = nullptr;

protected:
    SearchDialog(const QString &name, QWidget *parent);

    // The search of the dialog's style; its button runs it, and Pesquisar1 and Localizar1
    // press that button (so a disabled button keeps them from searching).
    virtual void runSearch() = 0;
    void setSearchButton(QPushButton *button);
    QPushButton *searchButton() const { return searchButton_; }
    // Localizar1: the search, then the grid takes the focus.
    void Localizar1Click();
    virtual void B_OKClick();
    virtual void B_CancelaClick();

    // Column `resultField` (1-based) of the current row; null on an empty or closed query.
    QVariant currentValue(int resultField);

    // The layout of the search panel, for each dialog's own controls.
    QGridLayout *panelLayout() const { return panelLayout_; }
    // The search panel and its menu item shown or hidden together.
    void setSearchPanelVisible(bool visible);

    void showEvent(QShowEvent *event) override;

private:
    void buildSearchPanel(QVBoxLayout &formLayout);
    void buildGrid(QVBoxLayout &body);
    void buildButtons(QVBoxLayout &body);
    void buildGridMenu();
    void buildSearchPanelMenu();
    void fitColumns();

    QGridLayout *panelLayout_ = nullptr;
    QFrame *panelLine_ = nullptr;
    QPushButton *searchButton_ = nullptr;
};

// The search on the caller's own statement: the caller writes the SQL of Query, normally with a
// condition on the parameter WordSearch, sets ResultField and WordSearch, and calls Open.
class TF_PesquisaGlobal : public SearchDialog
{
    Q_OBJECT

public:
    explicit TF_PesquisaGlobal(QWidget *parent = nullptr);

    int ResultField = 1;     // the column Open returns, 1-based
    bool WordSearch = false; // shows the search panel and binds the parameter WordSearch
    QVariantList Results;    // every column of the last picked row

    QLabel *Label_Valor = nullptr;
    QLabel *Label1 = nullptr; // "Modo de Pesquisa:"
    QRadioButton *RadioConteudo = nullptr;
    QRadioButton *RadioIniciado = nullptr;
    QRadioButton *RadioFinalizado = nullptr;
    QPushButton *B_Pesquisa = nullptr;

    // Shows the dialog modally: column ResultField of the picked row, or null on cancel.
    QVariant Open();
    // Column `column` (1-based) of the last picked row.
    QVariant GetResults(int column) const;

protected:
    void formShow() override;
    // B_Pesquisa: the word, in the chosen mode, bound to WordSearch; the query reopens.
    void runSearch() override;

private:
    void bindWord();
};

// What TF_PesquisaGlobal2 and TF_PesquisaGlobal5 share: Open wraps the caller's statement as
// "SELECT * FROM (...)" between the WHERE and ORDER BY markers; the search puts one condition
// between them, on a column chosen from the result, with an operator and a case mode.
class ColumnSearchDialog : public SearchDialog
{
    Q_OBJECT

public:
    QLabel *Label_Campo = nullptr;
    QLabel *Label_Operador = nullptr;
    QLabel *Label_Valor = nullptr;
    QComboBox *ComboBox1 = nullptr; // the result's columns
    QComboBox *ComboBox2 = nullptr; // the operators
    QRadioButton *RadioMaiuscula = nullptr;
    QRadioButton *RadioMinuscula = nullptr;
    QRadioButton *RadioIdentico = nullptr;

    // The comparison of a search: "LIKE '%valor%' " for "Contendo", "LIKE 'valor%' " for
    // "Iniciado", "LIKE '%valor' " for "Finalizado", else the operator and the literal ("= 'x' ").
    // The value is trimmed and always enters as a quoted literal.
    static QString Predicado(const QString &operador, const QString &valor);

    // Enables the search button only while there is a word to search.
    void Word_SearchChange();
    // Sorts the rows by the field of a grid column, ascending.
    void DBGrid1TitleClick(int column);

protected:
    ColumnSearchDialog(const QString &name, const QStringList &operators, const QString &buttonName,
                       const QString &buttonCaption, const QString &buttonHint, QWidget *parent);

    QVariant openSearch(const QString &SQL, int ResultField, int DefaultField, int DefaultOperator,
                        SearchStyle Style, const QString &OrderField);
    // The search: the condition of the chosen column, operator, word and case mode replaces the
    // previous one, and the query reopens.
    void runSearch() override;

    // Hooks of TF_PesquisaGlobal5: after the column list is filled, and after a search.
    virtual void columnsListed(SearchStyle) {}
    virtual void searched() {}
};

class TF_PesquisaGlobal2 : public ColumnSearchDialog
{
    Q_OBJECT

public:
    explicit TF_PesquisaGlobal2(QWidget *parent = nullptr);

    QPushButton *B_Pesquisa = nullptr; // "&Pesquisar"

    // DefaultField and DefaultOperator are 1-based positions in the column and operator lists.
    QVariant Open(const QString &SQL, int ResultField, int DefaultField, int DefaultOperator,
                  SearchStyle Style);

protected:
    void formShow() override;
};

// As TF_PesquisaGlobal2, with an initial ordering; a search that finds a single row picks it at
// once, and a column named ROWID is neither listed nor shown.
class TF_PesquisaGlobal5 : public ColumnSearchDialog
{
    Q_OBJECT

public:
    explicit TF_PesquisaGlobal5(QWidget *parent = nullptr);

    QPushButton *B_Localiza = nullptr; // "&Localizar", enabled while a word is typed
    int Tag = 0;                       // the style of the last Open: 1 for word search

    // OrderField, when not empty, is the column the rows start ordered by.
    QVariant Open(const QString &SQL, int ResultField, int DefaultField, int DefaultOperator,
                  SearchStyle Style, const QString &OrderField);

protected:
    void formShow() override;
    void columnsListed(SearchStyle style) override;
    void searched() override;

private:
    void hideRowId();
};

} // namespace korva::framework
