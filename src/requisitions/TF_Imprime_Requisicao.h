#pragma once

#include "framework/TF_Relatorio.h"

class QWidget;

namespace korva::db {
class Query;
}

namespace korva::requisitions {

// The printed requisition: the default report template (logo, title, footer) with the
// requisition's date, requester and status above its items, one line each with the quantity
// as typed and in the material's main unit and the value at average cost, and the item count.
//
// The lines are the rows of the record's item dataset, in its order; the header values come
// from the current row of the list's header dataset as the report lays out. Positions are the
// designer's, in its screen pixels of 96 per inch.
class TF_Imprime_Requisicao : public framework::TF_Relatorio_Default
{
public:
    TF_Imprime_Requisicao(db::Query &items, db::Query &header);

    // The employee line under the title: "Funcionário:" and the employee's name.
    report::Element &lblFuncionario();
    report::Element &lblNomeFuncionario();

    // The title "Requisição : " + the header's Requisição; the employee line, with the name of
    // the header's employee, only for the list's requisitions for employees.
    void prepare(bool employees);

    // Prepares the report and, when the requisition has items, shows it in the preview window
    // (from which the user prints it or saves it as PDF); true when shown. Without items
    // nothing is shown.
    bool preview(QWidget *owner, bool employees);

private:
    void buildHeader();
    void buildColumnHeader();
    void buildDetail();
    void buildSummary();
    QString headerText(const QString &field) const;

    db::Query &items_;
    db::Query &header_;
};

} // namespace korva::requisitions
