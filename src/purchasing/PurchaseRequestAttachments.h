#pragma once

#include "platform/db/UpdateSql.h"

#include <QVariant>
#include <QWidget>

#include <functional>

class QAction;
class QBoxLayout;
class QMenu;

namespace korva::db {
class Query;
}

namespace korva::ui {
class DataSource;
class DBGrid;
class SpeedButton;
} // namespace korva::ui

namespace korva::purchasing {

// The "Anexos" page of the purchase-request record: the files attached to one request, stored
// at once and independently of the request. "Adiciona Anexo" saves the request first (its key
// must exist), asks for a file and stores it; "Exclui Anexo" deletes the current one after a
// Yes; "Visualizar Anexo" writes it to the user's private QUORVIND folder and opens it with the
// desktop's program. A description typed in the grid and the "Envia p/ Fornecedor" tick are
// written as their row is posted; the tick posts its row at once.
class PurchaseRequestAttachments : public QWidget
{
    Q_OBJECT

public:
    explicit PurchaseRequestAttachments(QWidget *parent);
    ~PurchaseRequestAttachments() override;

    // Reopens the page on the attachments of that request (a row still being edited is
    // written first).
    void setRequest(const QVariant &year, const QVariant &number);

    // Set by the record form: saves the request when it is being edited or inserted and puts
    // it back in edit; false when the save was refused, which stops the add.
    std::function<bool()> saveRequestFirst;

    // Writes an attachment row still being edited (the record form calls it when it closes).
    void postPending();

    void B_AdicionaAnexoClick();
    void B_ExcluiAnexoClick();
    void B_VisualizaAnexoClick();

    db::Query *Q_Anexos = nullptr;
    ui::DataSource *DS_Anexos = nullptr;
    ui::DBGrid *grdAnexos = nullptr;
    ui::SpeedButton *B_AdicionaAnexo = nullptr;
    ui::SpeedButton *B_ExcluiAnexo = nullptr;
    ui::SpeedButton *B_VisualizaAnexo = nullptr;
    QMenu *PopupMenuAnexos = nullptr;
    QAction *Adiciona1 = nullptr;
    QAction *Exclui1 = nullptr;
    QAction *VisualizaAnexo1 = nullptr;

private:
    void buildGrid();
    QBoxLayout *buildCommands(); // the row of commands above the grid
    void reopen(const QVariant &current = {});
    void store();
    void sendFlagChanged(int row);
    bool hasAttachment() const;

    db::UpdateSql update_;
    QVariant year_;
    QVariant number_;
    qint64 sendFlagBeforeEdit_ = 0;
};

} // namespace korva::purchasing
