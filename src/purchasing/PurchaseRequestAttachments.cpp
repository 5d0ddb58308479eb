/*
 * Shows, adds, deletes and opens the files attached to one purchase request through a
 * cached-updates query whose posts and deletes store applies and commits at once. New files skip
 * the cache: they are read whole, given a key from a sequence and inserted by their own statement,
 * then the query is reopened on that row. setRequest rebinds the query to another request after
 * postPending writes what the grid still holds. The supplier tick posts its row as soon as it
 * differs from the value captured when the row entered edit.
 */
#include "purchasing/PurchaseRequestAttachments.h"

#include "framework/AttachmentFiles.h"
#include "framework/FieldParts.h"
#include "module/U_KORVA.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Grids.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Messages.h"
#include "purchasing/PurchaseRequestAttachmentsStatements.h"

#include <QAbstractItemDelegate>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMenu>
#include <QVBoxLayout>

#include <stdexcept>

namespace korva::purchasing {

namespace sql = anexos_sql;

namespace {

// The key the grid relocates to after an insert, and the insert's parameter of the same name.
const QString KeyField = QStringLiteral("ID_SOLICITACAO_COMPRA_ANEXOS");
const QString SendField = QStringLiteral("ENVIAR_FORNECEDOR");

// The message travels as UTF-8 inside std::runtime_error.
[[noreturn]] void fail(const QString &text)
{
    throw std::runtime_error(text.toStdString());
}

QByteArray readWholeFile(const QString &path)
{
    QFile file(path);
    // An unopenable file stops the add with the path and the device's error text.
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("Não foi possível ler o arquivo ") + path + QStringLiteral(": ") +
             file.errorString());
    QByteArray contents = file.readAll();
    // readAll reports no failure of its own, so error() is checked after it.
    if (file.error() != QFileDevice::NoError)
        fail(QStringLiteral("Não foi possível ler o arquivo ") + path + QStringLiteral(": ") +
             file.errorString());
    return contents;
}

} // namespace

PurchaseRequestAttachments::PurchaseRequestAttachments(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("PurchaseRequestAttachments"));

    // A child of this widget, so it is deleted with the page.
    Q_Anexos = new db::Query(db::DataBaseName, this);
    Q_Anexos->setObjectName(QStringLiteral("Q_Anexos"));
    Q_Anexos->setSql(sql::attachments());
    // With cached updates rows change in memory until store applies them.
    Q_Anexos->setCachedUpdates(true);
    // New attachments go in through their own statement (B_AdicionaAnexoClick), never the cache.
    update_.modifySql = sql::modify().split(u'\n');
    update_.deleteSql = sql::remove().split(u'\n');
    // The query keeps the address of update_, a member that lives as long as this widget.
    Q_Anexos->setUpdateObject(&update_);
    Q_Anexos->afterEdit = [this](db::Query &q) {
        // The tick's value on entering edit, which sendFlagChanged compares against.
        sendFlagBeforeEdit_ = q.fieldByName(SendField).asInteger();
    };
    // Each attachment is written as soon as it is posted or deleted, whatever the request's
    // own save does later.
    Q_Anexos->afterPost = [this](db::Query &) {
        // store rethrows a refused write to whoever posted or deleted.
        store();
    };
    Q_Anexos->afterDelete = [this](db::Query &) {
        store();
    };
    // Every change of a row's values reaches sendFlagChanged, which ignores all but a changed tick
    // on the edited row.
    connect(Q_Anexos, &db::Query::rowValuesChanged, this,
            &PurchaseRequestAttachments::sendFlagChanged);
    DS_Anexos = new ui::DataSource(Q_Anexos, this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    // The grid must exist before buildCommands, which hangs its actions and context menu on it.
    buildGrid();
    layout->addLayout(buildCommands());
    layout->addWidget(grdAnexos, 1);
}

PurchaseRequestAttachments::~PurchaseRequestAttachments()
{
    // The dataset outlives this part of the object while the children go.
    disconnect(Q_Anexos, nullptr, this, nullptr);
    // These callbacks capture this; clearing them keeps a later post or delete from calling into a
    // destroyed page.
    Q_Anexos->afterEdit = nullptr;
    Q_Anexos->afterPost = nullptr;
    Q_Anexos->afterDelete = nullptr;
}

// ---- layout ----------------------------------------------------------------------------

void PurchaseRequestAttachments::buildGrid()
{
    grdAnexos = new ui::DBGrid(this);
    grdAnexos->setObjectName(QStringLiteral("grdAnexos"));
    grdAnexos->setDataSource(DS_Anexos);
    grdAnexos->setReadOnly(false);
    // Only the description and the tick are editable, the two columns the modify statement writes.
    struct Column
    {
        const char *field;
        const char *caption;
        int width;
        bool editable;
    };
    const Column columns[] = {
        {"OBSERVACAO", "Descrição", 240, true},
        {"NOME_ARQUIVO", "Nome Arquivo", 200, false},
        {"ENVIAR_FORNECEDOR", "Envia p/ Fornecedor", 125, true},
        {"USUARIO", "Usuário", 90, false},
        {"DATA", "Data", 80, false},
    };
    for (const Column &c : columns)
        grdAnexos->addColumn(QString::fromLatin1(c.field), QString::fromUtf8(c.caption), c.width)
            .setReadOnly(!c.editable);
    // The tick stores "1" when checked and "0" when not; sendFlagChanged reads it back as an
    // integer.
    grdAnexos->columnByField(SendField)->setCheckValues(QStringLiteral("1"), QStringLiteral("0"));
    grdAnexos->horizontalHeader()->setStretchLastSection(true);
}

QBoxLayout *PurchaseRequestAttachments::buildCommands()
{
    const auto side = [this](const char *name, const QString &caption, const QString &hint,
                             QStyle::StandardPixmap glyph) {
        return framework::sideButton(this, QString::fromLatin1(name), caption, hint, glyph);
    };
    B_AdicionaAnexo =
        side("B_AdicionaAnexo", QStringLiteral("Adiciona Anexo"),
             QStringLiteral("Adicionar um arquivo à solicitação"), QStyle::SP_FileIcon);
    B_ExcluiAnexo = side("B_ExcluiAnexo", QStringLiteral("Exclui Anexo"),
                         QStringLiteral("Excluir o arquivo selecionado"), QStyle::SP_TrashIcon);
    B_VisualizaAnexo =
        side("B_VisualizaAnexo", QStringLiteral("Visualizar Anexo"),
             QStringLiteral("Abrir o arquivo selecionado"), QStyle::SP_FileDialogContentsView);
    auto *buttons = new QHBoxLayout;
    for (ui::SpeedButton *button : {B_AdicionaAnexo, B_ExcluiAnexo, B_VisualizaAnexo}) {
        button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        // Each button is at least as wide as its caption plus 48 pixels for the glyph and margins.
        button->setMinimumWidth(fontMetrics().horizontalAdvance(button->text()) + 48);
        buttons->addWidget(button);
    }
    buttons->addStretch();
    ui::onClick(B_AdicionaAnexo, [this] { B_AdicionaAnexoClick(); });
    ui::onClick(B_ExcluiAnexo, [this] { B_ExcluiAnexoClick(); });
    ui::onClick(B_VisualizaAnexo, [this] { B_VisualizaAnexoClick(); });

    PopupMenuAnexos = new QMenu(this);
    PopupMenuAnexos->setObjectName(QStringLiteral("PopupMenuAnexos"));
    // Each menu item just clicks its button, so the key, the menu and the button all run one path.
    const auto item = [this](const char *name, const QString &caption, const QKeySequence &keys,
                             ui::SpeedButton *button) {
        QAction *action = PopupMenuAnexos->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcut(keys);
        // The keys act only while focus is in the widget holding the action (the grid) or its
        // children.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        ui::onTrigger(action, [button] { button->click(); });
        return action;
    };
    // Insert adds and Ctrl+Delete deletes; viewing has no key.
    Adiciona1 = item("Adiciona1", QStringLiteral("&Adiciona"), QKeySequence(Qt::Key_Insert),
                     B_AdicionaAnexo);
    Exclui1 = item("Exclui1", QStringLiteral("&Exclui"), QKeySequence(Qt::CTRL | Qt::Key_Delete),
                   B_ExcluiAnexo);
    VisualizaAnexo1 = item("VisualizaAnexo1", QStringLiteral("Visualiza Anexo"), QKeySequence(),
                           B_VisualizaAnexo);
    // The grid's own items: their keys act in the grid before the record form's.
    grdAnexos->addActions({Adiciona1, Exclui1, VisualizaAnexo1});
    grdAnexos->setContextMenuPolicy(Qt::CustomContextMenu);
    // The position arrives in viewport coordinates, hence the viewport's mapToGlobal.
    connect(grdAnexos, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        PopupMenuAnexos->popup(grdAnexos->viewport()->mapToGlobal(at));
    });
    return buttons;
}

// ---- the request -----------------------------------------------------------------------

void PurchaseRequestAttachments::setRequest(const QVariant &year, const QVariant &number)
{
    // A pending edit is written against the old request before its key is replaced.
    postPending();
    year_ = year;
    number_ = number;
    reopen();
}

void PurchaseRequestAttachments::reopen(const QVariant &current)
{
    // Parameters are bound while the query is closed, then it opens on the new values.
    Q_Anexos->close();
    Q_Anexos->paramByName(QStringLiteral("ANO_SOLICITACAO")).setValue(year_);
    Q_Anexos->paramByName(QStringLiteral("NUMERO_SOLICITACAO")).setValue(number_);
    Q_Anexos->Open();
    // With a key given the cursor moves to that row, such as the one just inserted.
    if (!current.isNull())
        Q_Anexos->Locate(KeyField, current, 0);
}

void PurchaseRequestAttachments::postPending()
{
    if (!Q_Anexos->isOpen())
        return;
    // A description still in the grid's editor belongs to the row as much as a posted one.
    const QModelIndex at = grdAnexos->currentIndex();
    // An open cell editor's text is pushed into the model first, so a description typed but not
    // yet committed is posted too.
    if (QWidget *editor = at.isValid() ? grdAnexos->indexWidget(at) : nullptr)
        grdAnexos->itemDelegateForIndex(at)->setModelData(editor, grdAnexos->model(), at);
    if (Q_Anexos->state() != db::DatasetState::Edit)
        return;
    // An edit that changed nothing is cancelled rather than posted, so no empty write reaches
    // store.
    if (Q_Anexos->modified())
        Q_Anexos->post();
    else
        Q_Anexos->cancel();
}

// A refused write is dropped: the row shows again as stored, and no later write sends it
// behind the user's back.
void PurchaseRequestAttachments::store()
{
    // Both steps share one try: any failure cancels the cached changes and the exception goes on
    // to the caller of post or delete.
    try {
        Q_Anexos->applyUpdates();
        Q_Anexos->commitUpdates();
    } catch (...) {
        Q_Anexos->cancelUpdates();
        throw;
    }
}

// The "Envia p/ Fornecedor" tick is posted as soon as it changes.
void PurchaseRequestAttachments::sendFlagChanged(int row)
{
    // Only the current row in edit counts; changes to other rows or while browsing are ignored.
    if (Q_Anexos->state() != db::DatasetState::Edit || row != Q_Anexos->recNo())
        return;
    // A description change also arrives here; with the tick unchanged the row waits for its own
    // post.
    if (Q_Anexos->fieldByName(SendField).asInteger() == sendFlagBeforeEdit_)
        return;
    // The post, and the store it triggers, run inside ui::guarded for this page.
    ui::guarded(this, [this] { Q_Anexos->post(); });
}

bool PurchaseRequestAttachments::hasAttachment() const
{
    // A closed query counts as no attachment, which keeps delete and view from acting.
    return Q_Anexos->isOpen() && !Q_Anexos->isEmpty();
}

// ---- commands --------------------------------------------------------------------------

void PurchaseRequestAttachments::B_AdicionaAnexoClick()
{
    // With no hook set nothing is saved; a refused save stops the add.
    if (saveRequestFirst && !saveRequestFirst())
        return;
    postPending();
    // A request without year and number has no key to attach the file to.
    if (year_.isNull() || number_.isNull())
        return;

    ui::FileDialogRequest request;
    request.kind = ui::FileDialogKind::Open;
    request.title = QStringLiteral("Adiciona Anexo");
    request.filter = QStringLiteral("Todos os arquivos (*)");
    request.parent = this;
    // A cancelled dialog or a blank name ends the add with no message.
    if (!ui::executeFileDialog(request) || request.fileName.trimmed().isEmpty())
        return;
    const QFileInfo file(request.fileName);
    // Only a regular file is read, not a folder or a missing path.
    if (!file.isFile() || file.fileName().trimmed().isEmpty())
        return;
    // Read before the key is taken, so an unreadable file throws without using a sequence value.
    const QByteArray contents = readWholeFile(file.absoluteFilePath());

    const auto key =
        qint64(ProximoSequencial(QStringLiteral("KORVA_MAT.SQ_SOLICITACAO_COMPRA_ANEXOS")));
    db::Query insert(db::DataBaseName);
    insert.setSql(sql::insert());
    insert.paramByName(KeyField).setAsInteger(key);
    insert.paramByName(QStringLiteral("ANO_SOLICITACAO")).setValue(year_);
    insert.paramByName(QStringLiteral("NUMERO_SOLICITACAO")).setValue(number_);
    // The whole file goes in as one bound value.
    insert.paramByName(QStringLiteral("ANEXO")).setValue(contents);
    insert.paramByName(QStringLiteral("NOME_ARQUIVO")).setAsString(file.fileName());
    // One statement, outside any transaction on a click: committed as it runs.
    insert.ExecSQL();
    // Reopened on the new key, so the grid shows and selects the row just added.
    reopen(key);
}

void PurchaseRequestAttachments::B_ExcluiAnexoClick()
{
    if (!hasAttachment())
        return;
    // Only Yes goes on; No or closing the box gives a result other than mrYes.
    if (ui::MessageDlg(QStringLiteral("Deseja excluir o arquivo?"), ui::MsgDlgType::Confirmation,
                       ui::MsgDlgButton::Yes | ui::MsgDlgButton::No) != ui::mrYes)
        return;
    Q_Anexos->deleteRecord(); // written at once (afterDelete)
}

void PurchaseRequestAttachments::B_VisualizaAnexoClick()
{
    if (!hasAttachment())
        return;
    // writeAttachment writes the blob to a file named after NOME_ARQUIVO and returns its path.
    const QString path =
        framework::writeAttachment(Q_Anexos->fieldByName(QStringLiteral("NOME_ARQUIVO")).asString(),
                                   Q_Anexos->fieldByName(QStringLiteral("ANEXO")).asBlob());
    // A launch failure throws, with the path appended directly after the message.
    if (!framework::launchAttachment(framework::AttachmentAction::Open, path))
        fail(QStringLiteral("Erro ao Carregar o Arquivo de Anexo!") + path);
}

} // namespace korva::purchasing
