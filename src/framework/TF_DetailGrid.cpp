#include "framework/TF_DetailGrid.h"

#include "framework/GridSorting.h"
#include "framework/U_KORVA_Controles.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Grids.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Translation.h"

#include <QApplication>
#include <QMenu>
#include <QSet>
#include <QStyle>

#include <utility>

namespace korva::framework {

namespace {

const QString speedButtonClass = QStringLiteral("korva::ui::SpeedButton");
const QString menuItemClass = QStringLiteral("QAction");
const QString gridClass = QStringLiteral("korva::ui::DBGrid");

bool isEditing(const db::Query *table)
{
    return table &&
           (table->state() == db::DatasetState::Edit || table->state() == db::DatasetState::Insert);
}

db::Database &databaseOf(const db::Query &table)
{
    return db::Database::byName(table.databaseName());
}

// The query an operation works on; a form entered without one says so instead of failing
// on a null pointer.
db::Query &required(const QPointer<db::Query> &table, const QWidget &form)
{
    if (!table)
        throw db::DbError(QStringLiteral("A janela '%1' não tem tabela principal (MainTable) "
                                         "para incluir, alterar ou excluir.")
                              .arg(form.objectName()));
    return *table;
}

bool hasRows(const db::Query &table)
{
    return table.isOpen() && !table.isEmpty();
}

// Whether the row being edited is one the user added and nobody has stored yet.
bool holdsNewRow(const db::Query &table)
{
    return table.state() == db::DatasetState::Insert ||
           table.updateStatus() == db::UpdateStatus::Inserted;
}

// The data sources of the form's controls that show `table`.
QSet<ui::DataSource *> sourcesShowing(QWidget *form, db::Query *table)
{
    QSet<ui::DataSource *> sources;
    for (QWidget *widget : form->findChildren<QWidget *>()) {
        if (auto *control = dynamic_cast<ui::DataControl *>(widget)) {
            ui::DataSource *source = control->dataSource();
            if (source && source->dataset() == table)
                sources.insert(source);
        }
    }
    return sources;
}

} // namespace

// ---------------------------------------------------------------------------------------
// RecordForm

RecordForm::RecordForm(const Texts &texts, QWidget *parent)
    : PlainForm(Family::WithSeparator, parent)
{
    setSizeable(true);
    setKeyPreview(true);

    B_Novo = addButton(QStringLiteral("B_Novo"), QStringLiteral("&Novo"), texts.newHint,
                       QStyle::SP_FileIcon);
    B_Grava = addButton(QStringLiteral("B_Grava"), QStringLiteral("&Grava"), texts.saveHint,
                        QStyle::SP_DialogSaveButton);
    B_Sair = addLeaveButton(QStringLiteral("&Sair"), texts.exitHint);
    ui::onClick(B_Novo, [this] { B_NovoClick(); });
    ui::onClick(B_Grava, [this] { B_GravaClick(); });

    PopupMenu1 = addPopupMenu(QStringLiteral("PopupMenu1"));
    Novo1 = addPressingItem(PopupMenu1, QStringLiteral("Novo1"), QStringLiteral("&Novo"),
                            QKeySequence(Qt::Key_Insert), B_Novo);
    Grava1 = addPressingItem(PopupMenu1, QStringLiteral("Grava1"), QStringLiteral("&Grava"),
                             QKeySequence(Qt::CTRL | Qt::Key_S), B_Grava);
    Sair1 = addPressingItem(PopupMenu1, QStringLiteral("Sair1"), QStringLiteral("&Sair"),
                            QKeySequence(Qt::Key_Escape), B_Sair);

    // Not attached to any control: a derived form gives the menu to its detail grid and the
    // items their actions, so their keys never compete with the form's own.
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    const auto detailItem = [this](const QString &name, const QString &caption,
                                   const QKeySequence &shortcut) {
        QAction *item = PopupMenu2->addAction(caption);
        item->setObjectName(name);
        item->setShortcut(shortcut);
        item->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        return item;
    };
    Adiciona1 = detailItem(QStringLiteral("Adiciona1"), QStringLiteral("&Adiciona"),
                           QKeySequence(Qt::Key_Insert));
    Modifica1 = detailItem(QStringLiteral("Modifica1"), QStringLiteral("&Modifica"),
                           QKeySequence(Qt::ALT | Qt::Key_Return));
    Exclui1 = detailItem(QStringLiteral("Exclui1"), QStringLiteral("&Exclui"),
                         QKeySequence(Qt::CTRL | Qt::Key_Delete));

    siLang = new ui::FormTranslation(this);
    const ui::Texts novo{QStringLiteral("&Novo"), QStringLiteral("&Nuevo"), QStringLiteral("&New")};
    const ui::Texts sair{QStringLiteral("&Sair"), QStringLiteral("&Salir"),
                         QStringLiteral("E&xit")};
    siLang->addProperty(Novo1, "text", novo);
    siLang->addProperty(Sair1, "text", sair);
    siLang->addProperty(
        Adiciona1, "text",
        {QStringLiteral("&Adiciona"), QStringLiteral("&Añade"), QStringLiteral("&Adds")});
    siLang->addProperty(
        Exclui1, "text",
        {QStringLiteral("&Exclui"), QStringLiteral("&Borra"), QStringLiteral("&Delete")});
    siLang->addString(QStringLiteral("IDS_0"), {QStringLiteral("Deseja excluir registro?"),
                                                QStringLiteral("Desea borrar el registro?"),
                                                QStringLiteral("Do you delete record?")});
    siLang->addString(QStringLiteral("IDS_1"),
                      {QStringLiteral("Dados alterados. Deseja gravar o registro?"),
                       QStringLiteral("Desea gravar el registro?"),
                       QStringLiteral("Do you save record?")});
}

QString RecordForm::deleteQuestion() const
{
    return QStringLiteral("Deseja excluir registro?");
}

QString RecordForm::saveQuestion() const
{
    return QStringLiteral("Dados alterados. Deseja gravar o registro?");
}

// ---- entries -------------------------------------------------------------------------

void RecordForm::NovoRegistro(db::Query *MTable)
{
    readRights();
    if (NO_Insert) {
        // The list keeps its new command disabled; this stops any other way in.
        MessageDlg(QStringLiteral("Você não tem permissão para incluir registros."),
                   ui::MsgDlgType::Warning, ui::MsgDlgButton::Ok);
        return;
    }
    enterRow(MTable);
    SaveObjectsNow = false;
    Novo();
    ShowModal();
    afterEntry();
}

void RecordForm::AlteraRegistro(db::Query *MTable)
{
    // A change on an empty list does nothing: no row to change, and none to create.
    if (!hasRows(required(MTable, *this)))
        return;
    readRights();
    enterRow(MTable);
    SaveObjectsNow = NO_Update;
    Altera();
    ShowModal();
    afterEntry();
}

void RecordForm::ConsultaRegistro(db::Query *MTable)
{
    if (!hasRows(required(MTable, *this)))
        return;
    readRights();
    enterRow(MTable);
    SaveObjectsNow = false;

    const bool novo = B_Novo->isEnabled();
    const bool grava = B_Grava->isEnabled();
    for (QAction *item : {Novo1, Grava1})
        item->setEnabled(false);
    B_Novo->setEnabled(false);
    B_Grava->setEnabled(false);
    // Showing only: the controls do not start an edit of the row.
    const QSet<ui::DataSource *> sources = sourcesShowing(this, MainTable);
    QList<bool> autoEdit;
    for (ui::DataSource *source : sources) {
        autoEdit << source->autoEdit();
        source->setAutoEdit(false);
    }

    showingOnly_ = true;
    ShowModal();
    showingOnly_ = false;

    qsizetype i = 0;
    for (ui::DataSource *source : sources)
        source->setAutoEdit(autoEdit.at(i++));
    B_Novo->setEnabled(novo);
    B_Grava->setEnabled(grava);
    Novo1->setEnabled(novo);
    Grava1->setEnabled(grava);
    afterEntry();
}

// Every entry starts from an unlocked form on the given rows.
void RecordForm::enterRow(db::Query *table)
{
    undoLock();
    // What the list still holds in edit (a tick) belongs to the list, not to this entry, whose
    // cancel would otherwise take it back.
    if (table && table->state() == db::DatasetState::Edit && table->modified())
        table->post();
    MainTable = table;
    B_Novo->setEnabled(!NO_Insert);
    Novo1->setEnabled(!NO_Insert);
}

void RecordForm::afterEntry()
{
    // The list never gets its rows back in the middle of an edit.
    if (isEditing(MainTable))
        MainTable->cancel();
}

// ---- operations ----------------------------------------------------------------------

void RecordForm::Novo()
{
    required(MainTable, *this).insert();
}

void RecordForm::Altera()
{
    required(MainTable, *this).edit();
}

void RecordForm::Cancela()
{
    if (MainTable && MainTable->isOpen())
        MainTable->cancelUpdates();
}

void RecordForm::Grava()
{
    if (!MainTable)
        return;
    db::Query &table = *MainTable;
    try {
        // Whoever begins the transaction ends it: the save commits (or, failing, rolls back)
        // a transaction of its own; inside a caller's it only writes, and the caller decides.
        db::TransactionGuard transaction(databaseOf(table),
                                         db::TransactionGuard::Mode::AdoptOrStart);
        if (isEditing(&table))
            table.post();
        table.applyUpdates();
        if (OnCommit)
            OnCommit(false);
        transaction.commit();
    } catch (...) {
        // The row goes back to the user, with what was typed, to be corrected.
        if (hasRows(table))
            table.edit();
        throw;
    }
    table.commitUpdates();
}

void RecordForm::deleteRow()
{
    db::Query &table = required(MainTable, *this);
    try {
        // The same rule as the save: only a transaction of its own is committed here.
        db::TransactionGuard transaction(databaseOf(table),
                                         db::TransactionGuard::Mode::AdoptOrStart);
        table.deleteRecord();
        table.applyUpdates();
        if (OnCommit)
            OnCommit(true);
        transaction.commit();
    } catch (...) {
        Cancela(); // the deleted row comes back
        throw;
    }
    table.commitUpdates();
}

void RecordForm::ExecutaOnExit()
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus || focus->window() != this)
        return;
    if (!qobject_cast<ui::DBEdit *>(focus) && !qobject_cast<ui::DBDateEdit *>(focus))
        return;
    auto *control = dynamic_cast<ui::DataControl *>(focus);
    // The text goes into the field without the handler, which then runs exactly once.
    const std::function<void()> handler = std::exchange(control->onExit, nullptr);
    try {
        control->commit();
        if (handler)
            handler();
    } catch (...) {
        control->onExit = handler;
        focus->setFocus();
        throw;
    }
    control->onExit = handler;
    if (focus->isEnabled())
        focus->setFocus();
}

// ---- buttons, show and close -----------------------------------------------------------

void RecordForm::B_NovoClick()
{
    if (NO_Insert)
        return;
    if (checksOnExitOutsideSave())
        ExecutaOnExit();
    Grava();
    Novo();
    if (showHandlerAttached_)
        onShow(B_Novo);
}

void RecordForm::B_GravaClick()
{
    if (checksOnExitOutsideSave())
        ExecutaOnExit();
    Grava();
    Close();
}

void RecordForm::onShow(QObject *)
{
    if (FirstTabField && FirstTabField->isEnabled() && FirstTabField->isVisible())
        FirstTabField->setFocus();
}

void RecordForm::formShow()
{
    if (showHandlerAttached_)
        onShow(nullptr);
    // The lock belongs to the activation that follows the show; taking it here too keeps it
    // from waiting on a window manager that activates late, or never.
    lockForViewing();
}

void RecordForm::formActivate()
{
    lockForViewing();
}

void RecordForm::commitFocusedControl()
{
    // What the user typed counts as a change even before the control was left.
    QWidget *focus = QApplication::focusWidget();
    if (auto *control = dynamic_cast<ui::DataControl *>(focus);
        control && focus->window() == this && control->hasPendingChange())
        control->commit();
}

bool RecordForm::formCloseQuery()
{
    if (!MainTable || !MainTable->cachedUpdates())
        return true;
    if (showingOnly_) // nothing of the row is to be kept
        return true;
    // Without the update right only a new row holds input that could be saved; it is never
    // discarded without asking.
    if (NO_Update && !holdsNewRow(*MainTable))
        return true;
    if (checksOnExitOutsideSave() && isEditing(MainTable))
        ExecutaOnExit();
    else
        commitFocusedControl();
    if (!MainTable->updatesPending() && !RegistroAlterado(MainTable))
        return true;
    const int answer =
        MessageDlg(saveQuestion(), ui::MsgDlgType::Confirmation,
                   ui::MsgDlgButton::Yes | ui::MsgDlgButton::No | ui::MsgDlgButton::Cancel);
    if (answer == ui::mrCancel)
        return false;
    if (answer == ui::mrYes)
        Grava(); // a failure keeps the form open, through the error
    else
        Cancela();
    return true;
}

// ---- the view-only lock -------------------------------------------------------------------

void RecordForm::lockForViewing()
{
    if (!SaveObjectsNow || !SavedObjects.empty())
        return;
    SaveObjectsNow = false;
    setVisible(true);
    SavedObjects.push_back({nullptr, QStringLiteral("OnShow"), showHandlerAttached_, false});
    showHandlerAttached_ = false;
    for (QObject *component : findChildren<QObject *>()) {
        const QString className = QString::fromLatin1(component->metaObject()->className());
        if (className == speedButtonClass && component != B_Sair) {
            auto *button = static_cast<QWidget *>(component);
            SavedObjects.push_back({button, className, button->isEnabled(), false});
            button->setEnabled(false);
        } else if (className == menuItemClass && component != Sair1) {
            auto *item = static_cast<QAction *>(component);
            SavedObjects.push_back({item, className, item->isEnabled(), false});
            item->setEnabled(false);
        } else if (className == gridClass) {
            auto *grid = static_cast<ui::DBGrid *>(component);
            SavedObjects.push_back({grid, className, true, grid->isReadOnly()});
            grid->setReadOnly(true);
        }
    }
    SavedObjectsCount = int(SavedObjects.size());
}

void RecordForm::undoLock()
{
    if (SavedObjects.empty())
        return;
    showHandlerAttached_ = SavedObjects.front().enabled;
    for (size_t i = 1; i < SavedObjects.size(); ++i) {
        const SavedObject &saved = SavedObjects[i];
        if (!saved.object)
            continue;
        if (saved.className == speedButtonClass)
            static_cast<QWidget *>(saved.object.data())->setEnabled(saved.enabled);
        else if (saved.className == menuItemClass)
            static_cast<QAction *>(saved.object.data())->setEnabled(saved.enabled);
        else if (saved.className == gridClass)
            static_cast<ui::DBGrid *>(saved.object.data())->setReadOnly(saved.readOnly);
    }
    SavedObjects.clear();
    SavedObjectsCount = 0;
}

// ---------------------------------------------------------------------------------------
// TF_DetailGrid2

TF_DetailGrid2::TF_DetailGrid2(QWidget *parent)
    : RecordForm({QStringLiteral("Grava e insere um novo registro"),
                  QStringLiteral("Grava e fecha a tela"), QStringLiteral("Fechar a tela")},
                 parent)
{
    setObjectName(QStringLiteral("F_DetailGrid2"));
}

void TF_DetailGrid2::ExcluiRegistro(db::Query *MTable)
{
    if (MessageDlg(deleteQuestion(), ui::MsgDlgType::Confirmation,
                   ui::MsgDlgButton::Yes | ui::MsgDlgButton::No) != ui::mrYes)
        return;
    MainTable = MTable;
    deleteRow();
}

void TF_DetailGrid2::Grava()
{
    ExecutaOnExit();
    RecordForm::Grava();
}

// ---------------------------------------------------------------------------------------
// TF_DetailGrid5

TF_DetailGrid5::TF_DetailGrid5(QWidget *parent)
    : RecordForm({QStringLiteral("Gravar e inserir um registro"),
                  QStringLiteral("Gravar e fechar a tela"), QStringLiteral("Fechar a janela")},
                 parent)
{
    setObjectName(QStringLiteral("F_DetailGrid5"));
    siLang->addProperty(
        B_Novo, "text",
        {QStringLiteral("&Novo"), QStringLiteral("&Nuevo"), QStringLiteral("&New")});
    siLang->addProperty(
        B_Sair, "text",
        {QStringLiteral("&Sair"), QStringLiteral("&Salir"), QStringLiteral("E&xit")});
}

QString TF_DetailGrid5::deleteQuestion() const
{
    return siLang->string(QStringLiteral("IDS_0"));
}

QString TF_DetailGrid5::saveQuestion() const
{
    return siLang->string(QStringLiteral("IDS_1"));
}

void TF_DetailGrid5::ExcluiRegistro(db::Query *MTable, bool Pergunta, int Retorno)
{
    const int answer = Pergunta ? MessageDlg(deleteQuestion(), ui::MsgDlgType::Confirmation,
                                             ui::MsgDlgButton::Yes | ui::MsgDlgButton::No)
                                : Retorno;
    if (answer != ui::mrYes)
        return;
    MainTable = MTable;
    deleteRow();
}

void TF_DetailGrid5::CliqueTitulo(ui::DataGrid *grid, int column)
{
    sortByTitle(grid, column);
}

} // namespace korva::framework
