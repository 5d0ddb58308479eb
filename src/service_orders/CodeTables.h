#pragma once

#include "framework/TF_DetailGrid.h"
#include "framework/TF_EntryGrid.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Grids.h"

#include <QString>

namespace korva::service_orders {

// What tells one of the small code tables of a service order from another: every one has a
// surrogate key from its own sequence, a numeric code the user types and a description.
struct CodeTable
{
    QString table;      // KORVA_MAN.TIPO_MANUTENCAO_OS
    QString keyColumn;  // SEQUENCIAL_TIPO_MANUTENCAO
    QString codeColumn; // CODIGO_TIPO_MANUTENCAO
    QString kindColumn; // the maintenance kind; empty for the other tables
    QString sequence;   // korva_man.sq_tipo_manutencao_os
    QString queryName;  // Q_Tipo_Manutencao
    QString browseName, browseCaption;
    QString recordName, recordCaption;
    // The risk code is the highest code plus one and must not repeat; the others take the key.
    bool codeFromHighest = false;
    // Typing a character in the grid moves to the first row whose column begins with it.
    bool locatesOnTyping = true;
    // A click on a column title sorts the grid by it.
    bool sortsOnTitleClick = true;
    int codeWidth = 70;
};

// The record window of a code table: code, description and, for maintenance types, the kind.
class CodeTableRecord : public framework::TF_DetailGrid2
{
    Q_OBJECT

public:
    ui::DBEdit *DBEdit1 = nullptr;             // the code
    ui::DBEdit *DBEdit2 = nullptr;             // the description
    ui::DBRadioGroup *DBRadioGroup1 = nullptr; // maintenance types only

protected:
    CodeTableRecord(const CodeTable &table, ui::DataSource &source, QWidget *parent);
};

// The browse window of a code table: its rows in a read-only grid, new/change/delete through
// the record window, which it creates with itself and releases with itself.
class CodeTableBrowse : public framework::TF_EntryGrid2
{
    Q_OBJECT

public:
    const CodeTable &description() const { return table_; }
    db::Query *query() const { return query_; }

    db::UpdateSql UpdateSQL1;
    ui::DataSource *DataSource1 = nullptr;
    ui::DBGrid *DBGrid1 = nullptr;

protected:
    CodeTableBrowse(const CodeTable &table, QWidget *parent);

    // The record window the commands open; set by the derived constructor.
    void setRecordWindow(framework::TF_DetailGrid2 *record) { record_ = record; }

    void B_NovoClick() override;
    void B_AlteraClick() override;
    void B_ExcluiClick() override;

private:
    void newRowDefaults(db::Query &query);
    void checkRiskCode(db::Query &query);

    CodeTable table_;
    db::Query *query_ = nullptr;
    framework::TF_DetailGrid2 *record_ = nullptr;
};

// ---- the five tables ------------------------------------------------------------------

class TF_Tipo_Manutencao_Detalhe : public CodeTableRecord
{
    Q_OBJECT

public:
    explicit TF_Tipo_Manutencao_Detalhe(ui::DataSource &source, QWidget *parent = nullptr);
};

class TF_Tipo_Manutencao : public CodeTableBrowse
{
    Q_OBJECT

public:
    explicit TF_Tipo_Manutencao(QWidget *parent = nullptr);

    db::Query *Q_Tipo_Manutencao = nullptr;
    TF_Tipo_Manutencao_Detalhe *F_Tipo_Manutencao_Detalhe = nullptr;
};

class TF_Risco_Servico_Detalhe : public CodeTableRecord
{
    Q_OBJECT

public:
    explicit TF_Risco_Servico_Detalhe(ui::DataSource &source, QWidget *parent = nullptr);
};

class TF_Risco_Servico : public CodeTableBrowse
{
    Q_OBJECT

public:
    explicit TF_Risco_Servico(QWidget *parent = nullptr);

    db::Query *Q_Risco_Servico = nullptr;
    TF_Risco_Servico_Detalhe *F_Risco_Servico_Detalhe = nullptr;
};

class TF_Seguranca_Detalhe : public CodeTableRecord
{
    Q_OBJECT

public:
    explicit TF_Seguranca_Detalhe(ui::DataSource &source, QWidget *parent = nullptr);
};

class TF_Seguranca : public CodeTableBrowse
{
    Q_OBJECT

public:
    explicit TF_Seguranca(QWidget *parent = nullptr);

    db::Query *Q_Seguranca = nullptr;
    TF_Seguranca_Detalhe *F_Seguranca_Detalhe = nullptr;
};

class TF_Providencia_Detalhe : public CodeTableRecord
{
    Q_OBJECT

public:
    explicit TF_Providencia_Detalhe(ui::DataSource &source, QWidget *parent = nullptr);
};

class TF_Providencia : public CodeTableBrowse
{
    Q_OBJECT

public:
    explicit TF_Providencia(QWidget *parent = nullptr);

    db::Query *Q_Providencia = nullptr;
    TF_Providencia_Detalhe *F_Providencia_Detalhe = nullptr;
};

class TF_Prioridade_Servico_Detalhe : public CodeTableRecord
{
    Q_OBJECT

public:
    explicit TF_Prioridade_Servico_Detalhe(ui::DataSource &source, QWidget *parent = nullptr);
};

class TF_Prioridade_Servico : public CodeTableBrowse
{
    Q_OBJECT

public:
    explicit TF_Prioridade_Servico(QWidget *parent = nullptr);

    db::Query *Q_Prioridade_Servico = nullptr;
    TF_Prioridade_Servico_Detalhe *F_Prioridade_Servico_Detalhe = nullptr;
};

} // namespace korva::service_orders
