#pragma once

#include "framework/PlainForms.h"
#include "framework/Rights.h"
#include "platform/db/Query.h"

#include <QPointer>

#include <functional>
#include <vector>

class QMenu;

namespace korva::ui {
class DataGrid;
class FormTranslation;
} // namespace korva::ui

namespace korva::framework {

// What the view-only lock keeps of one control, to give it back on the next entry.
struct SavedObject
{
    QPointer<QObject> object;
    QString className;
    bool enabled = true;
    bool readOnly = false;
};

// What the two record forms share. A list hands the form its own cached query (the entry
// operations below); the form edits the current row through data-aware controls and saves it
// in one transaction. It asks before dropping changes, runs the focused edit's exit check
// before saving, and locks itself into viewing when the user may not update.
class RecordForm : public PlainForm, public RightsFields
{
    Q_OBJECT

public:
    QPointer<db::Query> MainTable;
    QPointer<QWidget> FirstTabField;
    // Inside the saving transaction, after the cached updates were applied: true after a
    // delete, false after a save.
    std::function<void(bool deleted)> OnCommit;
    std::function<void()> OnCancel; // for derived forms; the base never calls it
    // Entry 0 stands for the form's show handler; the others for the locked controls.
    std::vector<SavedObject> SavedObjects;
    int SavedObjectsCount = 0;
    bool SaveObjectsNow = false;
    QString LogKorva;
    ui::FormTranslation *siLang = nullptr; // the texts in the three languages

    ui::SpeedButton *B_Novo = nullptr;
    ui::SpeedButton *B_Grava = nullptr;
    ui::SpeedButton *B_Sair = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *Novo1 = nullptr;
    QAction *Grava1 = nullptr;
    QAction *Sair1 = nullptr;
    // For derived forms with detail grids; the base gives them no action.
    QMenu *PopupMenu2 = nullptr;
    QAction *Adiciona1 = nullptr;
    QAction *Modifica1 = nullptr;
    QAction *Exclui1 = nullptr;

    void NovoRegistro(db::Query *MTable);
    void AlteraRegistro(db::Query *MTable);
    void ConsultaRegistro(db::Query *MTable);

    void Altera();
    void Cancela(); // drops every cached change of MainTable
    // Runs the exit check of the focused data-aware edit once; a refusal propagates.
    void ExecutaOnExit();

protected:
    struct Texts
    {
        QString newHint, saveHint, exitHint;
    };
    RecordForm(const Texts &texts, QWidget *parent);

    // The show handler: defaults and focus for the row. B_Novo runs it again for the new row
    // with itself as `sender`; the view-only lock detaches it while it stands.
    virtual void onShow(QObject *sender);
    virtual void Novo();
    virtual void Grava();

    // The two questions, in the form's language.
    virtual QString deleteQuestion() const;
    virtual QString saveQuestion() const;
    // Whether the close and the buttons run the exit check themselves (the save does not).
    virtual bool checksOnExitOutsideSave() const = 0;

    void deleteRow(); // the delete itself, once the user said yes

    void formShow() final;
    void formActivate() override;
    bool formCloseQuery() override;

private:
    void B_NovoClick();
    void B_GravaClick();
    void enterRow(db::Query *table);
    void afterEntry();
    void lockForViewing();
    void undoLock();
    void commitFocusedControl();

    bool showHandlerAttached_ = true;
    bool showingOnly_ = false;
};

class TF_DetailGrid2 : public RecordForm
{
    Q_OBJECT

public:
    explicit TF_DetailGrid2(QWidget *parent = nullptr);

    void ExcluiRegistro(db::Query *MTable);

protected:
    void Grava() override;
    bool checksOnExitOutsideSave() const override { return false; }
};

class TF_DetailGrid5 : public RecordForm
{
    Q_OBJECT

public:
    explicit TF_DetailGrid5(QWidget *parent = nullptr);

    // Deletes when the answer is Yes: asked when `Pergunta`, otherwise `Retorno`.
    void ExcluiRegistro(db::Query *MTable, bool Pergunta, int Retorno);
    // Sorts a detail grid by a column, as the grid browse form does.
    void CliqueTitulo(ui::DataGrid *grid, int column);

protected:
    QString deleteQuestion() const override;
    QString saveQuestion() const override;
    bool checksOnExitOutsideSave() const override { return true; }
};

} // namespace korva::framework
