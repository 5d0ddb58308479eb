#pragma once

#include "Form.h"

namespace korva::framework {

// The three shared search dialogs, created once when the library loads. Their search
// behaviour comes with the screens that open them; until then they are empty windows.
class TF_PesquisaGlobal : public ui::Form
{
    Q_OBJECT

public:
    explicit TF_PesquisaGlobal(QWidget *parent = nullptr)
        : ui::Form(parent)
    {
        setObjectName(QStringLiteral("F_PesquisaGlobal"));
        setWindowTitle(QStringLiteral("Pesquisa "));
    }
};

class TF_PesquisaGlobal2 : public ui::Form
{
    Q_OBJECT

public:
    explicit TF_PesquisaGlobal2(QWidget *parent = nullptr)
        : ui::Form(parent)
    {
        setObjectName(QStringLiteral("F_PesquisaGlobal2"));
        setWindowTitle(QStringLiteral("Pesquisa"));
    }
};

class TF_PesquisaGlobal5 : public ui::Form
{
    Q_OBJECT

public:
    explicit TF_PesquisaGlobal5(QWidget *parent = nullptr)
        : ui::Form(parent)
    {
        setObjectName(QStringLiteral("F_PesquisaGlobal5"));
        setWindowTitle(QStringLiteral("Pesquisa"));
    }
};

} // namespace korva::framework
