#pragma once

#include "PlainForms.h"
#include "Translation.h"

class QLabel;

namespace korva::service_orders {

// The service-order list, the module's main window. For now it shows the session it works
// in; the list itself replaces this body.
class TF_Ordem_Servico : public framework::TF_Single_Form5
{
    Q_OBJECT

public:
    explicit TF_Ordem_Servico(QWidget *parent = nullptr);

    // Shows the window: modal after the clock check, or modeless without it.
    void ExibeJanela(bool modal);

    QLabel *Label_Empresa;
    QLabel *Label_Usuario;
    QLabel *Label_DataServidor;
    ui::FormTranslation *siLang_F_Ordem_Servico;

protected:
    void formShow() override;
};

} // namespace korva::service_orders
