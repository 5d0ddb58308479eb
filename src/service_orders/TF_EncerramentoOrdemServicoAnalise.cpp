/*
 * Lets the user edit one failure analysis row of a service order: a failure, a failure location
 * and a cause, each typed as a code with its description shown beside it. The `codes` table drives
 * everything. `buildCodes` creates one grid line per entry and stores the widgets through the
 * entry's member pointers. Leaving an edit or choosing a value in the search runs `lookUp` for
 * that entry. The dataset's before-post handler re-checks all three codes against active rows, and
 * its new-record handler fills the row's keys. Both handlers are attached by the constructor and
 * detached by the destructor, so they only run while this dialog exists.
 */
#include "service_orders/TF_EncerramentoOrdemServicoAnalise.h"

#include "module/U_KORVA.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DataSource.h"
#include "service_orders/ScreenParts.h"
#include "service_orders/TF_Encerramento_Ordem_ServicoStatements.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>

#include <stdexcept>

namespace korva::service_orders {

namespace sql = encerramento_sql;

using Analise = TF_EncerramentoOrdemServicoAnalise;

// The order of the entries is fixed: index 0 is the failure, 1 the location and 2 the cause, as
// the exit and click handlers below index them by number. The member pointers let one loop create
// and reach the widgets of each line, so adding an entry here also needs its four members in the
// header.
const Analise::Code Analise::codes[3] = {
    {"Falha", "edtFalha", "btnFalha", "edtDescricaoFalha", &Analise::edtFalha, &Analise::btnFalha,
     &Analise::edtDescricaoFalha, &Analise::lblFalha, "ID_FALHAS", "DESCRICAO_FALHAS",
     "KORVA_MAN.FALHAS", "Falha não cadastrada no Sistema!"},
    {"Local", "edtLocal", "btnLocal", "edtDescricaoLocal", &Analise::edtLocal, &Analise::btnLocal,
     &Analise::edtDescricaoLocal, &Analise::lblLocal, "ID_LOCAL_FALHAS", "DESCRICAO_LOCAL",
     "KORVA_MAN.LOCAL_FALHAS", "Local da Falha não cadastrada no Sistema!"},
    {"Causa", "edtCausa", "btnCausa", "edtDescricaoCausa", &Analise::edtCausa, &Analise::btnCausa,
     &Analise::edtDescricaoCausa, &Analise::lblCausa, "ID_CAUSA_FALHAS", "DESCRICAO_CAUSA",
     "KORVA_MAN.CAUSA_FALHAS", "Causa da Falha não cadastrada no Sistema!"},
};

namespace {

QString utf8(const char *text)
{
    return QString::fromUtf8(text);
}

// A code left empty or 0 names no row.
bool isNoCode(const QVariant &code)
{
    // Whitespace is trimmed first, so " 0 " counts as no code, while "00" does not and is looked
    // up as a real code.
    const QString text = code.toString().trimmed();
    return text.isEmpty() || text == QLatin1String("0");
}

// The description of the active row with the code, or null.
QVariant activeDescription(const char *table, const char *idField, const QVariant &code)
{
    // Only rows whose ATIVO is 1 are found, so a code of an inactive row gives the same null as an
    // unknown one.
    return BuscaValor(utf8(table), QStringLiteral("DESCRICAO"), utf8(idField), code,
                      QStringLiteral("ATIVO = 1"));
}

} // namespace

void prepareAnaliseFalha(db::Query &Q_AnaliseFalha, db::UpdateSql &updAnaliseFalha)
{
    // With cached updates, edits stay in the query until they are applied. The update object is
    // passed by address, so `updAnaliseFalha` must outlive every use of the query.
    Q_AnaliseFalha.setSql(sql::analyses());
    Q_AnaliseFalha.setCachedUpdates(true);
    updAnaliseFalha.insertSql = sql::insertAnalysis();
    updAnaliseFalha.modifySql = sql::modifyAnalysis();
    updAnaliseFalha.deleteSql = sql::deleteAnalysis();
    Q_AnaliseFalha.setUpdateObject(&updAnaliseFalha);
}

TF_EncerramentoOrdemServicoAnalise::TF_EncerramentoOrdemServicoAnalise(
    ui::DataSource &DS_AnaliseFalha, db::Query &Q_Ordem_Servico, QWidget *parent)
    : TF_DetailGrid5(parent)
    , Q_AnaliseFalha_(DS_AnaliseFalha.dataset())
    , Q_Ordem_Servico_(Q_Ordem_Servico)
{
    // The dataset is held in a `QPointer` and dereferenced by every handler, so a data source with
    // no dataset is refused here rather than failing later.
    if (!Q_AnaliseFalha_)
        throw std::logic_error("TF_EncerramentoOrdemServicoAnalise needs the analyses' dataset");
    setObjectName(QStringLiteral("F_EncerramentoOrdemServicoAnalise"));
    setWindowTitle(QStringLiteral("Análise de Falhas"));
    // The widgets must exist before the lines below attach handlers to `edtFalha` and the other
    // members that `buildCodes` assigns.
    buildCodes(DS_AnaliseFalha);

    edtFalha->onExit = [this] {
        edtFalhaExit();
    };
    edtLocal->onExit = [this] {
        edtLocalExit();
    };
    edtCausa->onExit = [this] {
        edtCausaExit();
    };
    ui::onClick(btnFalha, [this] { btnFalhaClick(); });
    ui::onClick(btnLocal, [this] { btnLocalClick(); });
    ui::onClick(btnCausa, [this] { btnCausaClick(); });

    // These handlers capture `this`, which is why the destructor clears them. The `QPointer` check
    // there skips the clearing when the query was destroyed first.
    Q_AnaliseFalha_->beforePost = [this](db::Query &query) {
        Q_AnaliseFalhaBeforePost(query);
    };
    Q_AnaliseFalha_->onNewRecord = [this](db::Query &query) {
        Q_AnaliseFalhaNewRecord(query);
    };

    // The first field to get focus is the failure code, the first line of the grid.
    FirstTabField = edtFalha;
    resize(600, 200);
}

TF_EncerramentoOrdemServicoAnalise::~TF_EncerramentoOrdemServicoAnalise()
{
    // The dataset may outlive this dialog: its handlers must not call into it.
    if (Q_AnaliseFalha_) {
        Q_AnaliseFalha_->beforePost = nullptr;
        Q_AnaliseFalha_->onNewRecord = nullptr;
    }
}

// Each code on its line: caption, code, search button and the description beside it.
void TF_EncerramentoOrdemServicoAnalise::buildCodes(ui::DataSource &source)
{
    QGridLayout *grid = fieldsPanel(clientArea());
    QWidget *fields = grid->parentWidget();
    // Twelve digit widths fixes each code edit at about twelve characters, whatever the font.
    const int codeWidth = fontMetrics().horizontalAdvance(QLatin1Char('0')) * 12;
    int row = 0;
    for (const Code &code : codes) {
        ui::DBEdit *edit = boundEdit(fields, utf8(code.editName), source, utf8(code.idField));
        edit->setFixedWidth(codeWidth);
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        ui::SpeedButton *button =
            searchButton(fields, utf8(code.buttonName),
                         QStringLiteral("Pesquisa %1 (F3)").arg(utf8(code.caption)));
        ui::DBEdit *description =
            boundEdit(fields, utf8(code.descriptionName), source, utf8(code.descriptionField));
        makeDisplayOnly(description);
        auto *label = new QLabel(utf8(code.caption), fields);
        label->setObjectName(QStringLiteral("lbl") + utf8(code.caption));
        label->setBuddy(edit);

        // Writes through the entry's member pointers, so after the loop `edtFalha`, `btnLocal`,
        // `lblCausa` and the rest point at the widgets built for their line.
        this->*code.edit = edit;
        this->*code.button = button;
        this->*code.description = description;
        this->*code.label = label;

        grid->addWidget(label, row, 0);
        grid->addWidget(edit, row, 1);
        grid->addWidget(button, row, 2);
        grid->addWidget(description, row, 3);
        ++row;
    }
    // Only the description column stretches, so the label, code and button keep their sizes when
    // the dialog grows.
    grid->setColumnStretch(3, 1);
    contentLayout()->addWidget(fields);
    contentLayout()->addStretch();
}

bool TF_EncerramentoOrdemServicoAnalise::formKeyPress(QKeyEvent *event)
{
    // F3 with no modifier, while one of the three code edits has focus, presses that line's search
    // button and consumes the key. Any other key, or F3 elsewhere, goes to the base class.
    if (event->key() == Qt::Key_F3 && event->modifiers() == Qt::NoModifier) {
        for (const Code &code : codes) {
            if (focusWidget() == this->*code.edit) {
                (this->*code.button)->click();
                return true;
            }
        }
    }
    return TF_DetailGrid5::formKeyPress(event);
}

// ---- codes ------------------------------------------------------------------------------

void TF_EncerramentoOrdemServicoAnalise::lookUp(const Code &code)
{
    // Outside insert or edit there is nothing to fill, so leaving a field while only browsing
    // changes nothing.
    if (!isEditing(Q_AnaliseFalha_))
        return;
    db::Query &query = *Q_AnaliseFalha_;
    const QVariant id = query.fieldByName(utf8(code.idField)).value();
    db::Field description = query.fieldByName(utf8(code.descriptionField));
    // An empty or "0" code clears the description and returns without any warning;
    // `Q_AnaliseFalhaBeforePost` is where such a code gets refused.
    if (isNoCode(id)) {
        description.clear();
        return;
    }
    const QVariant found = activeDescription(code.table, code.idField, id);
    if (found.isNull()) {
        warn(utf8(code.warning));
        description.clear();
        ui::abortAction();
    }
    description.setValue(found);
}

void TF_EncerramentoOrdemServicoAnalise::search(const Code &code)
{
    // The search statement is built from the entry's key field and table. A null result or a row
    // no longer in edit leaves the row untouched; otherwise the chosen code goes through the same
    // `lookUp` as a typed one.
    const QVariant id =
        runWordSearch5(sql::failureSearch(utf8(code.idField), utf8(code.table)), 1, 2);
    if (id.isNull() || !isEditing(Q_AnaliseFalha_))
        return;
    Q_AnaliseFalha_->fieldByName(utf8(code.idField)).setValue(id);
    lookUp(code);
}

void TF_EncerramentoOrdemServicoAnalise::edtFalhaExit()
{
    // Each of these six handlers only forwards to the shared routine with the matching entry of
    // `codes`.
    lookUp(codes[0]);
}

void TF_EncerramentoOrdemServicoAnalise::edtLocalExit()
{
    lookUp(codes[1]);
}

void TF_EncerramentoOrdemServicoAnalise::edtCausaExit()
{
    lookUp(codes[2]);
}

void TF_EncerramentoOrdemServicoAnalise::btnFalhaClick()
{
    search(codes[0]);
}

void TF_EncerramentoOrdemServicoAnalise::btnLocalClick()
{
    search(codes[1]);
}

void TF_EncerramentoOrdemServicoAnalise::btnCausaClick()
{
    search(codes[2]);
}

// ---- the analysis row -------------------------------------------------------------------

void TF_EncerramentoOrdemServicoAnalise::Q_AnaliseFalhaBeforePost(db::Query &query)
{
    // A code of no active row would be stored and then vanish from the page (inner joins).
    for (const Code &code : codes) {
        // Each code is checked at post time even if its edit was never left. Empty, "0", unknown
        // and inactive codes all end in `found` being null and get a warning with focus on that
        // code's edit.
        const QVariant id = query.fieldByName(utf8(code.idField)).value();
        const QVariant found =
            isNoCode(id) ? QVariant() : activeDescription(code.table, code.idField, id);
        if (found.isNull()) {
            warn(utf8(code.warning));
            focusField(this->*code.edit);
            ui::abortAction();
        }
        // The description is rewritten from the table on every post, so a description changed
        // since the code was typed is refreshed.
        query.fieldByName(utf8(code.descriptionField)).setValue(found);
    }
}

void TF_EncerramentoOrdemServicoAnalise::Q_AnaliseFalhaNewRecord(db::Query &query)
{
    // The new row's own key is taken from its sequence at the moment the row is created.
    query.fieldByName(QStringLiteral("ID_ANALISE_FALHA"))
        .setValue(ProximoSequencial(sql::analysisSequence()));
    // The order key is copied from whatever row `Q_Ordem_Servico_` is on at that moment, so the
    // order query must be positioned on the order being closed before a row is added.
    query.fieldByName(QStringLiteral("SEQUENCIAL_ORDEM_SERVICO"))
        .setValue(Q_Ordem_Servico_.fieldByName(QStringLiteral("SEQUENCIAL_ORDEM_SERVICO")).value());
}

} // namespace korva::service_orders
