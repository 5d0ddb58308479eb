/*
 * Five service-order code tables share one browse window and one record window, each driven by a
 * CodeTable value that names its table, columns, sequence, objects and captions. The browse owns a
 * cached-update query whose writes go through UpdateSQL1; its grid is read-only, and new, edit and
 * delete go through the record window. Each concrete pair builds its record window on the browse's
 * DataSource1, so both windows work on the same query row. New rows get their key and code in
 * afterInsert. For risks, the code comes from a separate query and a beforePost check rejects a
 * code already in use.
 */
#include "service_orders/CodeTables.h"

#include "framework/U_KORVA_Controles.h"
#include "module/U_KORVA.h"
#include "platform/db/Database.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Messages.h"
#include "service_orders/CodeTablesStatements.h"
#include "service_orders/ScreenParts.h"

#include <QFormLayout>

#include <stdexcept>

namespace korva::service_orders {

namespace sql = code_table_sql;

namespace {

// The only table with a kindColumn, so only its record window shows the kind radio group and only
// its new rows default the kind to "C".
CodeTable maintenanceTypes()
{
    CodeTable t;
    t.table = QStringLiteral("KORVA_MAN.TIPO_MANUTENCAO_OS");
    t.keyColumn = QStringLiteral("SEQUENCIAL_TIPO_MANUTENCAO");
    t.codeColumn = QStringLiteral("CODIGO_TIPO_MANUTENCAO");
    t.kindColumn = QStringLiteral("TIPO_MANUTENCAO");
    t.sequence = QStringLiteral("korva_man.sq_tipo_manutencao_os");
    t.queryName = QStringLiteral("Q_Tipo_Manutencao");
    t.browseName = QStringLiteral("F_Tipo_Manutencao");
    t.browseCaption = QStringLiteral("Tipo de Manutenção");
    t.recordName = QStringLiteral("F_Tipo_Manutencao_Detalhe");
    t.recordCaption = QStringLiteral("Tipo de Manutenção Detalhe");
    return t;
}

// codeFromHighest sends code creation to the next-risk-code query and turns on the duplicate check
// before post; the key still comes from the sequence.
CodeTable risks()
{
    CodeTable t;
    t.table = QStringLiteral("KORVA_MAN.RISCO_SERVICO_OS");
    t.keyColumn = QStringLiteral("SEQUENCIAL_RISCO");
    t.codeColumn = QStringLiteral("CODIGO_RISCO");
    t.sequence = QStringLiteral("korva_man.sq_risco_servico_os");
    t.queryName = QStringLiteral("Q_Risco_Servico");
    t.browseName = QStringLiteral("F_Risco_Servico");
    t.browseCaption = QStringLiteral("Risco de Serviço");
    t.recordName = QStringLiteral("F_Risco_Servico_Detalhe");
    t.recordCaption = QStringLiteral("Risco de Serviço Detalhe");
    t.codeFromHighest = true;
    return t;
}

CodeTable protectiveEquipment()
{
    CodeTable t;
    t.table = QStringLiteral("KORVA_MAN.SEGURANCA_OS");
    t.keyColumn = QStringLiteral("SEQUENCIAL_SEGURANCA");
    t.codeColumn = QStringLiteral("CODIGO_SEGURANCA");
    t.sequence = QStringLiteral("korva_man.sq_seguranca_os");
    t.queryName = QStringLiteral("Q_Seguranca");
    t.browseName = QStringLiteral("F_Seguranca");
    t.browseCaption = QStringLiteral("EPI's");
    t.recordName = QStringLiteral("F_Seguranca_Detalhe");
    t.recordCaption = QStringLiteral("Detalhes EPI's");
    return t;
}

// With locatesOnTyping off, typing in this grid does not jump to a matching row.
CodeTable measures()
{
    CodeTable t;
    t.table = QStringLiteral("KORVA_MAN.PROVIDENCIA_OS");
    t.keyColumn = QStringLiteral("SEQUENCIAL_PROVIDENCIA");
    t.codeColumn = QStringLiteral("CODIGO_PROVIDENCIA");
    t.sequence = QStringLiteral("korva_man.sq_providencia_os");
    t.queryName = QStringLiteral("Q_Providencia");
    t.browseName = QStringLiteral("F_Providencia");
    t.browseCaption = QStringLiteral("Providência");
    t.recordName = QStringLiteral("F_Providencia_Detalhe");
    t.recordCaption = QStringLiteral("Providência Detalhe");
    t.locatesOnTyping = false;
    return t;
}

CodeTable priorities()
{
    CodeTable t;
    t.table = QStringLiteral("KORVA_MAN.PRIORIDADE_SERVICO_OS");
    t.keyColumn = QStringLiteral("SEQUENCIAL_PRIORIDADE");
    t.codeColumn = QStringLiteral("CODIGO_PRIORIDADE");
    t.sequence = QStringLiteral("korva_man.sq_prioridade_servico_os");
    t.queryName = QStringLiteral("Q_Prioridade_Servico");
    t.browseName = QStringLiteral("F_Prioridade_Servico");
    t.browseCaption = QStringLiteral("Prioridade de Serviço");
    t.recordName = QStringLiteral("F_Prioridade_Servico_Detalhe");
    t.recordCaption = QStringLiteral("Prioridade de Serviço Detalhe");
    return t;
}

} // namespace

// ---------------------------------------------------------------------------------------
// CodeTableRecord

CodeTableRecord::CodeTableRecord(const CodeTable &table, ui::DataSource &source, QWidget *parent)
    : TF_DetailGrid2(parent)
{
    setObjectName(table.recordName);
    setWindowTitle(table.recordCaption);

    auto *fields = new QFormLayout;
    fields->setContentsMargins(12, 12, 12, 12);
    fields->setHorizontalSpacing(10);
    fields->setVerticalSpacing(8);
    // Both edits are bound to the browse's DataSource, so what the user types lands straight in
    // the current row of the browse's query.
    DBEdit1 = boundEdit(clientArea(), QStringLiteral("DBEdit1"), source, table.codeColumn);
    DBEdit1->setMaximumWidth(110);
    DBEdit2 =
        boundEdit(clientArea(), QStringLiteral("DBEdit2"), source, QStringLiteral("DESCRICAO"));
    fields->addRow(QStringLiteral("Código"), DBEdit1);
    fields->addRow(QStringLiteral("Descrição"), DBEdit2);
    contentLayout()->addLayout(fields);

    // Items and values pair by position, so choosing "Preventiva" stores "P" in kindColumn.
    if (!table.kindColumn.isEmpty()) {
        DBRadioGroup1 = new ui::DBRadioGroup(QStringLiteral("Tipo Manutenção"), clientArea());
        DBRadioGroup1->setObjectName(QStringLiteral("DBRadioGroup1"));
        DBRadioGroup1->setColumns(4);
        DBRadioGroup1->setItems({QStringLiteral("Corretiva"), QStringLiteral("Preventiva"),
                                 QStringLiteral("Preditiva"), QStringLiteral("Outras")});
        DBRadioGroup1->setValues(
            {QStringLiteral("C"), QStringLiteral("P"), QStringLiteral("D"), QStringLiteral("O")});
        DBRadioGroup1->setDataSource(&source);
        DBRadioGroup1->setDataField(table.kindColumn);
        auto *box = new QHBoxLayout;
        box->setContentsMargins(12, 0, 12, 12);
        box->addWidget(DBRadioGroup1);
        contentLayout()->addLayout(box);
    }
    contentLayout()->addStretch(1);

    FirstTabField = DBEdit1;
    // The taller height leaves room for the radio group row.
    resize(480, table.kindColumn.isEmpty() ? 170 : 240);
}

// ---------------------------------------------------------------------------------------
// CodeTableBrowse

CodeTableBrowse::CodeTableBrowse(const CodeTable &table, QWidget *parent)
    : TF_EntryGrid2(parent)
    , UpdateSQL1(sql::storedRows(table))
    , table_(table)
{
    setObjectName(table.browseName);
    setWindowTitle(table.browseCaption);

    query_ = new db::Query(db::DataBaseName, this);
    query_->setObjectName(table.queryName);
    query_->setSql(sql::browse(table));
    // With cached updates, posted rows stay in the query until applied; UpdateSQL1, built from
    // sql::storedRows, supplies the statements that write them.
    query_->setCachedUpdates(true);
    query_->setUpdateObject(&UpdateSQL1);
    query_->afterInsert = [this](db::Query &q) {
        newRowDefaults(q);
    };
    // Only the risk table gets a beforePost hook; the other tables post without a uniqueness
    // check.
    if (table.codeFromHighest)
        query_->beforePost = [this](db::Query &q) {
            checkRiskCode(q);
        };

    DataSource1 = new ui::DataSource(query_, this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));
    DBGrid1 = new ui::DBGrid(clientArea());
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(DataSource1);
    DBGrid1->addColumn(table.codeColumn, QStringLiteral("Código"), table.codeWidth);
    DBGrid1->addColumn(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 360);
    // The grid is read-only, so edits happen only in the record window, which a double click
    // opens.
    DBGrid1->setReadOnly(true);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->onDblClick = [this] {
        B_AlteraClick();
    };
    if (table.sortsOnTitleClick)
        DBGrid1->onTitleClick = [this](int column) {
            framework::OrdenaColunaGrid(DBGrid1, column);
        };
    if (table.locatesOnTyping)
        DBGrid1->onKeyPress = [this](QChar key) {
            LocalizaNoGrid(DBGrid1, key);
        };
    contentLayout()->addWidget(DBGrid1, 1);

    MainTable = query_;
    Grid = DBGrid1;
    B_Print->setEnabled(true); // the grid prints as a listing
    Imprime1->setEnabled(true);
    resize(560, 420);
}

void CodeTableBrowse::B_NovoClick()
{
    record_->NovoRegistro(query_);
}

void CodeTableBrowse::B_AlteraClick()
{
    record_->AlteraRegistro(query_);
}

void CodeTableBrowse::B_ExcluiClick()
{
    // Does nothing on a closed or empty query, so the record window is never asked to delete a row
    // that is not there.
    if (!query_->isOpen() || query_->isEmpty())
        return;
    record_->ExcluiRegistro(query_);
}

// Without codeFromHighest, key and code take the same sequence value: if the sequence returns 17,
// both the key and the code are 17. For risks, the code comes from the query and the key from the
// sequence, so the two can differ.
void CodeTableBrowse::newRowDefaults(db::Query &q)
{
    try {
        if (table_.codeFromHighest) {
            qint64 code = 0;
            try {
                db::Query highest(db::DataBaseName);
                highest.setSql(sql::nextRiskCode());
                highest.Open();
                code = highest.fieldByName(QStringLiteral("sequencial_codigo_risco")).asInteger();
            } catch (const std::exception &) {
                throw std::runtime_error(QStringLiteral("Erro ao criar o código!").toStdString());
            }
            q.fieldByName(table_.codeColumn).setAsInteger(code);
            q.fieldByName(table_.keyColumn)
                .setAsInteger(qint64(ProximoSequencial(table_.sequence)));
        } else {
            // The sequence is read once and reused, so key and code cannot drift apart.
            const qint64 key = qint64(ProximoSequencial(table_.sequence));
            q.fieldByName(table_.keyColumn).setAsInteger(key);
            q.fieldByName(table_.codeColumn).setAsInteger(key);
        }
        if (!table_.kindColumn.isEmpty())
            q.fieldByName(table_.kindColumn).setAsString(QStringLiteral("C"));
    } catch (...) {
        // A row without its key is not left behind in the list.
        q.cancel();
        // The cancel runs first, then the caller gets the same error.
        throw;
    }
}

// The row's own code and key are bound so the statement can count other risks that already use
// this code. A count above zero or a failed query shows the error and ends in abortAction.
void CodeTableBrowse::checkRiskCode(db::Query &q)
{
    bool taken = true;
    try {
        db::Query other(db::DataBaseName);
        other.setSql(sql::countOtherRisksWithCode());
        other.paramByName(QStringLiteral("CODIGO_RISCO"))
            .setValue(q.fieldByName(QStringLiteral("CODIGO_RISCO")).value());
        other.paramByName(QStringLiteral("SEQUENCIAL_RISCO"))
            .setValue(q.fieldByName(QStringLiteral("SEQUENCIAL_RISCO")).value());
        other.Open();
        taken = other.fieldByName(QStringLiteral("QTDE")).asInteger() > 0;
    } catch (const std::exception &) {
        taken = true; // a check that cannot run does not let the row through
    }
    if (taken) {
        ui::MessageDlg(QStringLiteral("Código já cadastrado!"), ui::MsgDlgType::Error,
                       ui::MsgDlgButton::Ok);
        ui::abortAction();
    }
}

// ---------------------------------------------------------------------------------------
// The five tables

TF_Tipo_Manutencao_Detalhe::TF_Tipo_Manutencao_Detalhe(ui::DataSource &source, QWidget *parent)
    : CodeTableRecord(maintenanceTypes(), source, parent)
{}

// The record window is built in the body because DataSource1 exists only after the CodeTableBrowse
// base constructor has run.
TF_Tipo_Manutencao::TF_Tipo_Manutencao(QWidget *parent)
    : CodeTableBrowse(maintenanceTypes(), parent)
    , Q_Tipo_Manutencao(query())
{
    F_Tipo_Manutencao_Detalhe = new TF_Tipo_Manutencao_Detalhe(*DataSource1, this);
    setRecordWindow(F_Tipo_Manutencao_Detalhe);
}

TF_Risco_Servico_Detalhe::TF_Risco_Servico_Detalhe(ui::DataSource &source, QWidget *parent)
    : CodeTableRecord(risks(), source, parent)
{}

TF_Risco_Servico::TF_Risco_Servico(QWidget *parent)
    : CodeTableBrowse(risks(), parent)
    , Q_Risco_Servico(query())
{
    F_Risco_Servico_Detalhe = new TF_Risco_Servico_Detalhe(*DataSource1, this);
    setRecordWindow(F_Risco_Servico_Detalhe);
}

TF_Seguranca_Detalhe::TF_Seguranca_Detalhe(ui::DataSource &source, QWidget *parent)
    : CodeTableRecord(protectiveEquipment(), source, parent)
{}

TF_Seguranca::TF_Seguranca(QWidget *parent)
    : CodeTableBrowse(protectiveEquipment(), parent)
    , Q_Seguranca(query())
{
    F_Seguranca_Detalhe = new TF_Seguranca_Detalhe(*DataSource1, this);
    setRecordWindow(F_Seguranca_Detalhe);
}

TF_Providencia_Detalhe::TF_Providencia_Detalhe(ui::DataSource &source, QWidget *parent)
    : CodeTableRecord(measures(), source, parent)
{}

TF_Providencia::TF_Providencia(QWidget *parent)
    : CodeTableBrowse(measures(), parent)
    , Q_Providencia(query())
{
    F_Providencia_Detalhe = new TF_Providencia_Detalhe(*DataSource1, this);
    setRecordWindow(F_Providencia_Detalhe);
}

TF_Prioridade_Servico_Detalhe::TF_Prioridade_Servico_Detalhe(ui::DataSource &source,
                                                             QWidget *parent)
    : CodeTableRecord(priorities(), source, parent)
{}

// Same wiring as the other four tables: the priority record window edits the browse's current row
// through DataSource1.
TF_Prioridade_Servico::TF_Prioridade_Servico(QWidget *parent)
    : CodeTableBrowse(priorities(), parent)
    , Q_Prioridade_Servico(query())
{
    F_Prioridade_Servico_Detalhe = new TF_Prioridade_Servico_Detalhe(*DataSource1, this);
    setRecordWindow(F_Prioridade_Servico_Detalhe);
}

} // namespace korva::service_orders
