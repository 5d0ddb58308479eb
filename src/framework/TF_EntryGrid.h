#pragma once

#include "framework/PlainForms.h"
#include "framework/Rights.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Grids.h"

#include <QPointer>

class QMenu;

namespace korva::ui {
class FormTranslation;
}

namespace korva::framework {

class TF_FiltroGlobal2;

// What the two browse forms share: the main query shown in a grid, the commands of the tool
// bar and of the pop-up menu (each item presses its button), and the rights read on show.
// Derived screens set MainTable and one of Grid, cxGridTV or cxGridBandTV, and override the
// click handlers of new, change and delete.
class BrowseForm : public PlainForm, public RightsFields
{
    Q_OBJECT

public:
    ~BrowseForm() override;

    QPointer<db::Query> MainTable; // closed when the form goes away
    QPointer<ui::DBGrid> Grid;
    QPointer<ui::GridTableView> cxGridTV;
    QPointer<ui::GridTableView> cxGridBandTV;
    QString Log_Korva;

    ui::SpeedButton *B_Novo = nullptr;
    ui::SpeedButton *B_Altera = nullptr;
    ui::SpeedButton *B_Exclui = nullptr;
    ui::SpeedButton *B_Filtro = nullptr;
    ui::SpeedButton *B_Localiza = nullptr; // TF_EntryGrid5 only
    ui::SpeedButton *B_Print = nullptr;
    ui::SpeedButton *B_Sair = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *Novo1 = nullptr;
    QAction *Altera1 = nullptr;
    QAction *Exclui1 = nullptr;
    QAction *Filtro1 = nullptr;
    QAction *Imprime1 = nullptr;
    QAction *Sair1 = nullptr;

protected:
    BrowseForm(Family family, const QString &leaveHint, bool withLocate, QWidget *parent);

    // The screen's own commands; the base does nothing on them.
    virtual void B_NovoClick() {}
    virtual void B_AlteraClick() {}
    virtual void B_ExcluiClick() {}
    virtual void B_FiltroClick() = 0;
    virtual void B_PrintClick() {}
};

// The base of the list screens: the filter dialog over MainTableFiltro with its remembered
// condition and ordering, sorting by a title click, and the rights that gate the commands.
class TF_EntryGrid2 : public BrowseForm
{
    Q_OBJECT

public:
    explicit TF_EntryGrid2(QWidget *parent = nullptr);

    QPointer<db::Query> MainTableFiltro;
    QString SQL_INICIAL_Filtro;
    QString ULTIMO_CRITERIO_Filtro;
    QString ULTIMO_ORDER_BY_Filtro;
    QString ULTIMA_CONDICAO_EXTRA;
    QAction *Permissoes1 = nullptr;

    void SetMaintableFiltro(db::Query *query) { MainTableFiltro = query; }
    QString GetCriterioFiltro() const { return ULTIMO_CRITERIO_Filtro; }
    QString GetSQLPrincipal() const { return SQL_INICIAL_Filtro; }

    // The filter dialog with `Condicao` as the extra condition, remembered when it applies.
    void AplicaFiltro(const QString &Condicao);
    // Reads the current row of MainTable again, found by its key column, without writing.
    void AtualizaValueFields(const QString &pChaveUnica);
    // Sorts by a column of a grid, the same column again in the other direction.
    void OnCliqueTitulo(ui::DataGrid *grid, int column);

protected:
    void B_FiltroClick() override;
    // The listing of the grid ("Listagem " and the caption), previewed.
    void B_PrintClick() override;
    void formShow() override;
    bool formKeyPress(QKeyEvent *event) override;

private:
    void runFilter(const QString &extraCondition, bool rememberExtra);
};

// The base of the purchase-request list: its own cached MainTable, a filter of criteria rows
// remembered while the form is open, and commands enabled by the rows on view.
class TF_EntryGrid5 : public BrowseForm
{
    Q_OBJECT

public:
    explicit TF_EntryGrid5(QWidget *parent = nullptr);

    db::Query *Q_MainTable = nullptr; // what MainTable points at
    db::UpdateSql UPD_MainTable;
    ui::DataSource *DS_MainTable = nullptr;
    db::Query *Q_Criterio_Filtro2 = nullptr;
    QPointer<TF_FiltroGlobal2> F_FiltroGlobal2;
    ui::SpeedButton *B_Pesquisa_Principal = nullptr;
    ui::FormTranslation *siLang = nullptr;

    // Sorts by a column of a grid (no wrapping: the text carries its own markers).
    void CliqueTitulo(ui::DataGrid *grid, int column);
    // The same for a table view, on its focused column, the other way round when it is
    // shown ascending.
    void CliqueTituloCxGrid(ui::GridTableView *pGrid, int column);
    void Ativa_Desativa_Botoes();

protected:
    void B_FiltroClick() override;
    // The listing of the grid, titled in the active language, previewed.
    void B_PrintClick() override;
    void formShow() override;
    void formClose() override;
    void keyPressEvent(QKeyEvent *event) override;
};

// Sorts a grid's dataset ascending by a clicked column: the statement is wrapped once, and
// later sorts only replace its ORDER BY line. Lists bind it to their grid's title click.
void OrdenaColunaGrid(ui::DataGrid *grid, int column);

} // namespace korva::framework
