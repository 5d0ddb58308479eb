#pragma once

#include "framework/TF_EntryGrid.h"

#include <QVariant>

#include <memory>

namespace korva::db {
class Query;
}

namespace korva::purchasing {

class TF_Detalhe_Solicitacao_Compra_Usuario;

// The purchase requests of the user ("Solicitação de Compra Usuário"). It owns the request
// dataset (MainTable) with its stored-row statements, the defaults of a new request and the
// checks before one is posted; the record form it creates edits that dataset. The purchase
// offer of a requisition item drives it without showing it.
class TF_Solicitacao_Compra_Usuario : public framework::TF_EntryGrid5
{
    Q_OBJECT

public:
    explicit TF_Solicitacao_Compra_Usuario(QWidget *parent = nullptr);
    ~TF_Solicitacao_Compra_Usuario() override;

    db::Query *Q_Empresa = nullptr; // CODIGO_EMPRESA, RAZAO_SOCIAL; code 0 is "<Todos>"
    std::unique_ptr<TF_Detalhe_Solicitacao_Compra_Usuario> F_Detalhe_Solicitacao_Compra_Usuario;

    // Whether the latest block of the material (or its own state, without history) is 'B'.
    static bool Material_Bloqueado(double codigo_material);

protected:
    void B_NovoClick() override;
    void B_AlteraClick() override;

private:
    void MainTableAfterInsert(db::Query &query);
    void MainTableBeforePost(db::Query &query);
};

// The purchase offer of a requisition item: a list form made without showing it, its company
// list opened, the record form run modally on a new request prefilled with the item's material,
// quantity, cost object and requester (0: none), then the list form released.
void SolicitaCompraDeItem(const QVariant &material, double quantity, const QVariant &costObject,
                          const QVariant &requester);

} // namespace korva::purchasing
