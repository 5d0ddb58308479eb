#pragma once

#include "Form.h"

namespace korva::framework {

// The three shared search dialogs, created once when the library loads. Their search
// behaviour comes with the screens that open them; until then they are empty windows that
// carry only their names and captions.
class SearchDialog : public ui::Form
{
    Q_OBJECT

protected:
    SearchDialog(const QString &name, const QString &caption, QWidget *parent)
        : ui::Form(parent)
    {
        setObjectName(name);
        setWindowTitle(caption);
    }
};

class TF_PesquisaGlobal : public SearchDialog
{
    Q_OBJECT

public:
    explicit TF_PesquisaGlobal(QWidget *parent = nullptr)
        : SearchDialog(QStringLiteral("F_PesquisaGlobal"), QStringLiteral("Pesquisa "), parent)
    {}
};

class TF_PesquisaGlobal2 : public SearchDialog
{
    Q_OBJECT

public:
    explicit TF_PesquisaGlobal2(QWidget *parent = nullptr)
        : SearchDialog(QStringLiteral("F_PesquisaGlobal2"), QStringLiteral("Pesquisa"), parent)
    {}
};

class TF_PesquisaGlobal5 : public SearchDialog
{
    Q_OBJECT

public:
    explicit TF_PesquisaGlobal5(QWidget *parent = nullptr)
        : SearchDialog(QStringLiteral("F_PesquisaGlobal5"), QStringLiteral("Pesquisa"), parent)
    {}
};

} // namespace korva::framework
