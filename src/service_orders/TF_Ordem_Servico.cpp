#include "TF_Ordem_Servico.h"

#include "Guard.h"
#include "Messages.h"
#include "OrdemServicoTexts.h"
#include "Screen.h"
#include "SqlText.h"
#include "TF_Ordem_Servico_Detalhe.h"
#include "Translation.h"
#include "U_KORVA.h"
#include "ValueText.h"
#include "WorkstationClock.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QScrollBar>
#include <QTimer>
#include <QToolBar>

#include <algorithm>
#include <cmath>

namespace korva::service_orders {

namespace {

const QString sequenciaOrdem = QStringLiteral("korva_man.sq_ordem_servico");
const QString marcadorFiltro = QStringLiteral("/*FILTRO*/");

// One row per order and labour line; the outer select collapses them. Joined rows that may be
// missing are outer joins, so that an order stored without one of them still shows.
const QString selectInterno = QStringLiteral(
    R"(SELECT OS.SEQUENCIAL_ORDEM_SERVICO, OS.CODIGO_OBJETO_CUSTO, OS.NUMERO_ORDEM_SERVICO,
       OS.CODIGO_FUNCIONARIO, OS.SEQUENCIAL_PROVIDENCIA, OS.SEQUENCIAL_SEGURANCA, OS.SEQUENCIAL_RISCO,
       OS.SEQUENCIAL_PRIORIDADE, OS.SEQUENCIAL_PROCEDIMENTO_PADRAO, OS.SEQUENCIAL_TIPO_MANUTENCAO,
       OS.SEQUENCIAL_OBJETO_INDUSTRIA, OS.DATA_ABERTURA, OS.DATA_ENCERRAMENTO, OS.PROPRIA_TERCEIRO,
       OS.INTERNO_EXTERNO, OS.OBRA, OS.NORMAL_FIXA, OS.OBRACIVMEC, OS.EMPRESTIMO, OS.PRE_ENCERRADO,
       OS.USUARIO, OS.USUARIO_ENCERRA, OS.USUARIO_PRE_ENCERRA, OS.DATA_PRE_ENCERRAMENTO,
       OS.CODIGO_EMPRESA, OS.CODIGO_RESPONSAVEL_MANUTENCAO, OS.CODIGO_RESPONSAVEL2_MANUTENCAO,
       OS.HORARIO_PARADA_TOTAL, OS.HORARIO_PARADA_PARCIAL,
       SUBSTR(OC.DESCRICAO, 1, 255) DESCRICAO_OBJETO_CUSTO,
       SUBSTR(OS.DESCRICAO_ORDEM_SERVICO, 1, 255) DESCRICAO_ORDEM_SERVICO,
       SUBSTR(OS.OBSERVACAO, 1, 255) OBSERVACAO,
       FU.USERNAME USERNAME_FUNCIONARIO, FU.NOME NOME_FUNCIONARIO,
       PR.CODIGO_PROVIDENCIA, SUBSTR(PR.DESCRICAO, 1, 255) DESCRICAO_PROVIDENCIA,
       SE.CODIGO_SEGURANCA, SUBSTR(SE.DESCRICAO, 1, 255) DESCRICAO_SEGURANCA,
       RI.CODIGO_RISCO, SUBSTR(RI.DESCRICAO, 1, 255) DESCRICAO_RISCO,
       PI.CODIGO_PRIORIDADE, SUBSTR(PI.DESCRICAO, 1, 255) DESCRICAO_PRIORIDADE,
       PP.CODIGO_PROCEDIMENTO_PADRAO, SUBSTR(PP.DESCRICAO, 1, 255) DESCRICAO_PROCEDIMENTO_PADRAO,
       TM.CODIGO_TIPO_MANUTENCAO, SUBSTR(TM.DESCRICAO, 1, 255) DESCRICAO_TIPO_MANUTENCAO,
       SUBSTR(OI.NUMERO_TAG, 1, 20) CODIGO_OBJETO_INDUSTRIA,
       SUBSTR(OI.DESCRICAO, 1, 255) DESCRICAO_OBJETO_INDUSTRIA,
       DECODE(OS.PROPRIA_TERCEIRO, 'P', 'Própria', 'Terceiro') DESCRICAO_PROPRIA_TERCEIRO,
       DECODE(OS.INTERNO_EXTERNO, 'I', 'Interno', 'Externo') DESCRICAO_INTERNO_EXTERNO,
       DECODE(OS.NORMAL_FIXA, 'N', 'Normal', 'Fixa') DESCRICAO_NORMAL_FIXA,
       DECODE(OS.EMPRESTIMO, '1', 'Sim', 'Não') DESCRICA_EMPRESTIMO,
       SUBSTR(KORVA_MAN.SITUACAO_OS(OS.SEQUENCIAL_ORDEM_SERVICO), 1, 1) SITUACAO,
       EM.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA,
       TO_CHAR(OS.TEMPO_EXECUCAO_PADRAO, 'HH24:MI:SS') HR_EXECUCAO_PADRAO,
       R1.NOME NOME_RESPONSAVEL_MANUTENCAO, R2.NOME NOME_RESPONSAVEL2_MANUTENCAO,
       0 FLAG, PE.ALERTA, OS.DATA_ABERTURA + PE.ALERTA PREVISAO_ENTREGA,
       PM.TP_MOV_OS_MANUT_INDUSTRIAL,
       SUBSTR(KORVA.CONVERTE_NUMERO_EM_HORAS(OS.HORARIO_PARADA_TOTAL), 1, 10) DESC_HORARIO_PARADA_TOTAL,
       SUBSTR(KORVA.CONVERTE_NUMERO_EM_HORAS(OS.HORARIO_PARADA_PARCIAL), 1, 10) DESC_HORARIO_PARADA_PARCIAL,
       KORVA_MAN.PKG_ORDEM_SERVICO.CONCATENA_MAO_OBRA(OS.SEQUENCIAL_ORDEM_SERVICO) MAO_OBRA,
       SUM(KORVA.TRANSFORMA_HORA_MINUTO(MO.TEMPO_ESTIMADO))
           OVER (PARTITION BY OS.SEQUENCIAL_ORDEM_SERVICO) TEMPO_ESTIMADO
  FROM KORVA_MAN.ORDEM_SERVICO OS
  JOIN KORVA_FIS.EMPRESA EM ON EM.CODIGO_EMPRESA = OS.CODIGO_EMPRESA
  LEFT JOIN KORVA_MAT.PARAMETRO_MATERIAIS PM ON PM.CODIGO_EMPRESA = EM.CODIGO_EMPRESA
  LEFT JOIN KORVA_GER.OBJETO_CUSTO OC ON OC.CODIGO_OBJETO_CUSTO = OS.CODIGO_OBJETO_CUSTO
  LEFT JOIN KORVA_MAN.PREVENTIVA_OS PO ON PO.SEQUENCIAL_ORDEM_SERVICO = OS.SEQUENCIAL_ORDEM_SERVICO
  LEFT JOIN KORVA_MAN.PREVENTIVA_EQUIPAMENTO PE
         ON PE.SEQUENCIAL_PREVENTIVA_EQUIPAME = PO.SEQUENCIAL_PREVENTIVA_EQUIPAME
  LEFT JOIN KORVA_MAN.PROCEDIMENTO_PADRAO PP
         ON PP.SEQUENCIAL_PROCEDIMENTO_PADRAO = OS.SEQUENCIAL_PROCEDIMENTO_PADRAO
  LEFT JOIN KORVA_MAN.TIPO_MANUTENCAO_OS TM
         ON TM.SEQUENCIAL_TIPO_MANUTENCAO = OS.SEQUENCIAL_TIPO_MANUTENCAO
  LEFT JOIN KORVA_MAN.OBJETO_INDUSTRIA OI ON OI.SEQUENCIAL_OBJETO_INDUSTRIA = OS.SEQUENCIAL_OBJETO_INDUSTRIA
  LEFT JOIN KORVA_RH.FUNCIONARIO FU ON FU.CODIGO_FUNCIONARIO = OS.CODIGO_FUNCIONARIO
  LEFT JOIN KORVA_RH.FUNCIONARIO R1 ON R1.CODIGO_FUNCIONARIO = OS.CODIGO_RESPONSAVEL_MANUTENCAO
  LEFT JOIN KORVA_RH.FUNCIONARIO R2 ON R2.CODIGO_FUNCIONARIO = OS.CODIGO_RESPONSAVEL2_MANUTENCAO
  LEFT JOIN KORVA_MAN.PROVIDENCIA_OS PR ON PR.SEQUENCIAL_PROVIDENCIA = OS.SEQUENCIAL_PROVIDENCIA
  LEFT JOIN KORVA_MAN.SEGURANCA_OS SE ON SE.SEQUENCIAL_SEGURANCA = OS.SEQUENCIAL_SEGURANCA
  LEFT JOIN KORVA_MAN.RISCO_SERVICO_OS RI ON RI.SEQUENCIAL_RISCO = OS.SEQUENCIAL_RISCO
  LEFT JOIN KORVA_MAN.PRIORIDADE_SERVICO_OS PI ON PI.SEQUENCIAL_PRIORIDADE = OS.SEQUENCIAL_PRIORIDADE
  LEFT JOIN KORVA_MAN.ORDEM_SERV_MAO_OBRA MO ON MO.SEQUENCIAL_ORDEM_SERVICO = OS.SEQUENCIAL_ORDEM_SERVICO
 WHERE TRUNC(OS.DATA_ABERTURA) BETWEEN :Data_Inicial AND :Data_Final
   AND SUBSTR(KORVA_MAN.SITUACAO_OS(OS.SEQUENCIAL_ORDEM_SERVICO), 1, 1) IN
       (SELECT CARACTER FROM KORVA.CLAUSULA_IN WHERE CHAVE = 1))");

const QString colunasExternas = QStringLiteral(
    R"(SELECT DISTINCT TMP.*,
       DECODE(TMP.SITUACAO, 'N', 'Nova', 'A', 'Aberta', 'E', 'Encerrada', 'F', 'Fixa',
              'P', 'Pré-Encerrada') DESCRICAO_SITUACAO,
       (CASE WHEN TMP.TEMPO_ESTIMADO < 600 THEN '0' END) || TRUNC(TMP.TEMPO_ESTIMADO / 60) || ':' ||
       (CASE WHEN TMP.TEMPO_ESTIMADO - TRUNC(TMP.TEMPO_ESTIMADO / 60) * 60 < 10 THEN '0' END) ||
       (TMP.TEMPO_ESTIMADO - TRUNC(TMP.TEMPO_ESTIMADO / 60) * 60) TEMPO
  FROM ()");

// The statement the form opens with: every company, no field condition.
QString textoInicial()
{
    return colunasExternas + selectInterno +
           QStringLiteral(") TMP\n ORDER BY NUMERO_ORDEM_SERVICO");
}

// The statement of every Localizar: the company (0 for any) and the marker of the field
// condition.
QString textoLocalizar()
{
    return colunasExternas + selectInterno +
           QStringLiteral(") TMP\n WHERE (TMP.CODIGO_EMPRESA = :EMPRESA OR :EMPRESA = 0) ") +
           marcadorFiltro + QStringLiteral("\n ORDER BY NUMERO_ORDEM_SERVICO");
}

// The columns every stored-row statement writes from the row's values (besides the key).
const QStringList colunasGravadas = {
    QStringLiteral("CODIGO_OBJETO_CUSTO"),
    QStringLiteral("NUMERO_ORDEM_SERVICO"),
    QStringLiteral("DESCRICAO_ORDEM_SERVICO"),
    QStringLiteral("CODIGO_FUNCIONARIO"),
    QStringLiteral("SEQUENCIAL_PROVIDENCIA"),
    QStringLiteral("SEQUENCIAL_SEGURANCA"),
    QStringLiteral("SEQUENCIAL_RISCO"),
    QStringLiteral("SEQUENCIAL_PRIORIDADE"),
    QStringLiteral("SEQUENCIAL_PROCEDIMENTO_PADRAO"),
    QStringLiteral("SEQUENCIAL_TIPO_MANUTENCAO"),
    QStringLiteral("SEQUENCIAL_OBJETO_INDUSTRIA"),
    QStringLiteral("DATA_ABERTURA"),
    QStringLiteral("DATA_ENCERRAMENTO"),
    QStringLiteral("PROPRIA_TERCEIRO"),
    QStringLiteral("INTERNO_EXTERNO"),
    QStringLiteral("OBRA"),
    QStringLiteral("NORMAL_FIXA"),
    QStringLiteral("OBRACIVMEC"),
    QStringLiteral("OBSERVACAO"),
    QStringLiteral("EMPRESTIMO"),
    QStringLiteral("PRE_ENCERRADO"),
    QStringLiteral("USUARIO"),
    QStringLiteral("USUARIO_ENCERRA"),
    QStringLiteral("USUARIO_PRE_ENCERRA"),
    QStringLiteral("DATA_PRE_ENCERRAMENTO"),
    QStringLiteral("CODIGO_EMPRESA"),
    QStringLiteral("CODIGO_RESPONSAVEL_MANUTENCAO"),
    QStringLiteral("CODIGO_RESPONSAVEL2_MANUTENCAO"),
    QStringLiteral("HORARIO_PARADA_TOTAL"),
    QStringLiteral("HORARIO_PARADA_PARCIAL"),
};

// The list reads these texts cut to 255 characters: a row whose text is still the stored
// text's beginning keeps the longer stored text.
bool textoCortadoNaLeitura(const QString &coluna)
{
    return coluna == QLatin1String("DESCRICAO_ORDEM_SERVICO") ||
           coluna == QLatin1String("OBSERVACAO");
}

QStringList comandoModificacao()
{
    QStringList sql{QStringLiteral("UPDATE KORVA_MAN.ORDEM_SERVICO SET")};
    for (qsizetype i = 0; i < colunasGravadas.size(); ++i) {
        const QString &c = colunasGravadas[i];
        QString line = textoCortadoNaLeitura(c)
                           ? QStringLiteral("  %1 = CASE WHEN SUBSTR(%1, 1, 255) = :%1 THEN %1 "
                                            "ELSE :%1 END")
                                 .arg(c)
                           : QStringLiteral("  %1 = :%1").arg(c);
        if (i + 1 < colunasGravadas.size())
            line += u',';
        sql << line;
    }
    // Closed or pre-closed by someone else since it was read: the update touches no row.
    sql << QStringLiteral(" WHERE SEQUENCIAL_ORDEM_SERVICO = :OLD_SEQUENCIAL_ORDEM_SERVICO")
        << QStringLiteral("   AND (DATA_ENCERRAMENTO = :OLD_DATA_ENCERRAMENTO")
        // "Read as null" without testing the parameter itself for null, so that it keeps
        // the column's type on every backend.
        << QStringLiteral(
               "        OR (DATA_ENCERRAMENTO IS NULL AND NOT EXISTS (SELECT 1 FROM DUAL")
        << QStringLiteral("            WHERE :OLD_DATA_ENCERRAMENTO = :OLD_DATA_ENCERRAMENTO)))")
        << QStringLiteral("   AND NVL(PRE_ENCERRADO, '0') = NVL(:OLD_PRE_ENCERRADO, '0')");
    return sql;
}

QStringList comandoInsercao()
{
    QStringList columns{QStringLiteral("SEQUENCIAL_ORDEM_SERVICO")};
    QStringList values{QStringLiteral(":SEQUENCIAL_ORDEM_SERVICO")};
    for (const QString &c : colunasGravadas) {
        columns << c;
        values << (c == QLatin1String("PRE_ENCERRADO") ? QStringLiteral("0") : u':' + c);
    }
    return {QStringLiteral("INSERT INTO KORVA_MAN.ORDEM_SERVICO"),
            QStringLiteral("  (") + columns.join(QStringLiteral(", ")) + u')',
            QStringLiteral("VALUES"),
            QStringLiteral("  (") + values.join(QStringLiteral(", ")) + u')'};
}

// A number for a statement: plain decimal notation with a point, never an exponent.
QString numeroLiteral(double value)
{
    QString text = QLocale::c().toString(value, 'f', 6);
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    return text;
}

// Columns the outer select computes: the field condition, placed after the inner select,
// cannot name them.
bool colunaExterna(const QString &field)
{
    return field.compare(QLatin1String("DESCRICAO_SITUACAO"), Qt::CaseInsensitive) == 0 ||
           field.compare(QLatin1String("TEMPO"), Qt::CaseInsensitive) == 0;
}

void recusa(const QString &texto, ui::MsgDlgType tipo)
{
    ui::MessageDlg(texto, tipo, ui::MsgDlgButton::Ok);
    ui::abortAction();
}

} // namespace

QColor TF_Ordem_Servico::corSituacao(const QString &situacao)
{
    if (situacao == QLatin1String("N"))
        return QColor(255, 0, 0);
    if (situacao == QLatin1String("A"))
        return QColor(0, 0, 255);
    if (situacao == QLatin1String("E"))
        return QApplication::palette().color(QPalette::WindowText);
    if (situacao == QLatin1String("F"))
        return QColor(0, 128, 0);
    if (situacao == QLatin1String("P"))
        return QColor(128, 0, 128);
    return {};
}

TF_Ordem_Servico::TF_Ordem_Servico(QWidget *parent)
    : framework::TF_EntryGrid2(parent)
{
    setObjectName(QStringLiteral("F_Ordem_Servico"));
    setWindowTitle(QStringLiteral("Ordem Serviço"));
    resize(1180, 680);
    setWindowState(windowState() | Qt::WindowMaximized);

    buildQueries();
    buildFilterPanel();
    buildGrid();
    buildToolBar();

    MainTable = Q_Ordem_Servico;
    Grid = grdTableOrdemServico;

    siLang_F_Ordem_Servico = new ui::FormTranslation(this);
    siLang_F_Ordem_Servico->setObjectName(QStringLiteral("siLang_F_Ordem_Servico"));
    const ui::Texts sair = {QStringLiteral("&Sair"), QStringLiteral("&Salir"),
                            QStringLiteral("E&xit")};
    siLang_F_Ordem_Servico->addProperty(B_Sair, "text", sair);
    siLang_F_Ordem_Servico->addProperty(Sair1, "text", sair);

    // The first list shows new and open orders of the last 30 days.
    LimpaClausulaIn(1);
    InsereClausulaIn(1, QStringLiteral("A"));
    InsereClausulaIn(1, QStringLiteral("N"));
    const QDate hoje = DataServidor().date();
    deValor1->setDate(hoje.addDays(-30));
    deValor2->setDate(hoje);

    F_Ordem_Servico_Detalhe = new TF_Ordem_Servico_Detalhe(*this, this);
}

void TF_Ordem_Servico::buildQueries()
{
    const QString base = QStringLiteral("Data_Base");

    Q_Ordem_Servico = new db::Query(base, this);
    Q_Ordem_Servico->setObjectName(QStringLiteral("Q_Ordem_Servico"));
    Q_Ordem_Servico->setSql(textoInicial());
    Q_Ordem_Servico->setCachedUpdates(true);
    Q_Ordem_Servico->declareFieldType(QStringLiteral("PREVISAO_ENTREGA"), db::FieldType::DateTime);
    UpdateSQL_Ordem_Servico.modifySql = comandoModificacao();
    UpdateSQL_Ordem_Servico.insertSql = comandoInsercao();
    UpdateSQL_Ordem_Servico.deleteSql = {
        QStringLiteral("DELETE FROM KORVA_MAN.ORDEM_SERVICO"),
        QStringLiteral(" WHERE SEQUENCIAL_ORDEM_SERVICO = :OLD_SEQUENCIAL_ORDEM_SERVICO")};
    Q_Ordem_Servico->setUpdateObject(&UpdateSQL_Ordem_Servico);
    DS_Ordem_Servico = new ui::DataSource(Q_Ordem_Servico, this);
    DS_Ordem_Servico->setObjectName(QStringLiteral("DS_Ordem_Servico"));

    Q_Ordem_Servico->beforeOpen = [this](db::Query &q) {
        Q_Ordem_ServicoBeforeOpen(q);
    };
    Q_Ordem_Servico->afterOpen = [this](db::Query &q) {
        Q_Ordem_ServicoAfterOpen(q);
    };
    Q_Ordem_Servico->beforePost = [this](db::Query &q) {
        Q_Ordem_ServicoBeforePost(q);
    };
    Q_Ordem_Servico->beforeDelete = [this](db::Query &q) {
        Q_Ordem_ServicoBeforeDelete(q);
    };
    Q_Ordem_Servico->afterInsert = [this](db::Query &q) {
        Q_Ordem_ServicoAfterInsert(q);
    };
    // Enabling follows the current row, whatever moved it.
    connect(Q_Ordem_Servico, &db::Query::currentChanged, this, &TF_Ordem_Servico::habilitaBotoes);
    connect(Q_Ordem_Servico, &db::Query::rowValuesChanged, this, &TF_Ordem_Servico::habilitaBotoes);
    connect(Q_Ordem_Servico, &db::Query::opened, this, &TF_Ordem_Servico::habilitaBotoes);
    connect(Q_Ordem_Servico, &db::Query::closed, this, &TF_Ordem_Servico::habilitaBotoes);
    connect(Q_Ordem_Servico, &db::Query::rowsReset, this, &TF_Ordem_Servico::atualizaContagem);
    connect(Q_Ordem_Servico, &db::Query::rowInserted, this, &TF_Ordem_Servico::atualizaContagem);
    connect(Q_Ordem_Servico, &db::Query::rowRemoved, this, &TF_Ordem_Servico::atualizaContagem);
    connect(Q_Ordem_Servico, &db::Query::opened, this, &TF_Ordem_Servico::atualizaContagem);
    connect(Q_Ordem_Servico, &db::Query::closed, this, &TF_Ordem_Servico::atualizaContagem);

    Q_Troca = new db::Query(base, this);
    Q_Troca->setObjectName(QStringLiteral("Q_Troca"));
    Q_Troca->setSql(textoLocalizar());

    Q_Empresa = new db::Query(base, this);
    Q_Empresa->setObjectName(QStringLiteral("Q_Empresa"));
    Q_Empresa->setSql(QStringLiteral(
        R"(SELECT CODIGO_EMPRESA, RAZAO_SOCIAL FROM (
SELECT E.CODIGO_EMPRESA,
       '( ' || (CASE WHEN E.CODIGO_EMPRESA < 10 THEN '0' END) || E.CODIGO_EMPRESA || ' ) ' ||
       E.RAZAO_SOCIAL RAZAO_SOCIAL
  FROM KORVA_FIS.EMPRESA E
 WHERE KORVA.PERMISSAO_EMPRESA(E.CODIGO_EMPRESA) = 1
UNION ALL
SELECT 0 CODIGO_EMPRESA, '( 0 ) < Todas > ' RAZAO_SOCIAL FROM DUAL)
 ORDER BY RAZAO_SOCIAL)"));
}

void TF_Ordem_Servico::buildFilterPanel()
{
    QWidget *area = clientArea();
    painelFiltro = new QFrame(area);
    painelFiltro->setObjectName(QStringLiteral("Panel_Filtro"));
    painelFiltro->setFrameShape(QFrame::StyledPanel);
    auto *linhas = new QVBoxLayout(painelFiltro);
    linhas->setContentsMargins(8, 4, 8, 6);
    linhas->setSpacing(4);
    for (QHBoxLayout *&linha : linhasFiltro) {
        linha = new QHBoxLayout;
        linha->setSpacing(18);
        linhas->addLayout(linha);
    }

    // Each group is a caption over its controls; the groups wrap to a second line on a
    // narrow screen.
    const auto group = [this](const QString &name, const QString &caption, QWidget *buddy) {
        auto *box = new QWidget(painelFiltro);
        box->setObjectName(name);
        auto *column = new QVBoxLayout(box);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(2);
        auto *label = new QLabel(caption, box);
        label->setBuddy(buddy);
        column->addWidget(label);
        auto *controls = new QHBoxLayout;
        controls->setSpacing(4);
        column->addLayout(controls);
        gruposFiltro << box;
        return controls;
    };

    DBLookupComboBox1 = new QComboBox(painelFiltro);
    DBLookupComboBox1->setObjectName(QStringLiteral("DBLookupComboBox1"));
    DBLookupComboBox1->setMinimumWidth(210);
    DBLookupComboBox1->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    DBLookupComboBox1->setMinimumContentsLength(24);
    group(QStringLiteral("gbEmpresa"), QStringLiteral("Empresa"), DBLookupComboBox1)
        ->addWidget(DBLookupComboBox1);

    deValor1 = new ui::DateEdit(painelFiltro);
    deValor1->setObjectName(QStringLiteral("deValor1"));
    deValor2 = new ui::DateEdit(painelFiltro);
    deValor2->setObjectName(QStringLiteral("deValor2"));
    for (ui::DateEdit *edit : {deValor1, deValor2})
        edit->setFixedWidth(92);
    QHBoxLayout *datas =
        group(QStringLiteral("gbDatas"), QStringLiteral("Data Abertura"), deValor1);
    datas->addWidget(deValor1);
    datas->addWidget(new QLabel(QStringLiteral("a"), painelFiltro));
    datas->addWidget(deValor2);

    ComboCampo = new QComboBox(painelFiltro);
    ComboCampo->setObjectName(QStringLiteral("ComboCampo"));
    ComboCampo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    ComboCampo->setMinimumContentsLength(18);
    edValor = new QLineEdit(painelFiltro);
    edValor->setObjectName(QStringLiteral("edValor"));
    edValor->setFixedWidth(150);
    // Upper-case input: the condition compares with the upper-cased column.
    connect(edValor, &QLineEdit::textEdited, this, [this](const QString &text) {
        const QString upper = text.toUpper();
        if (upper != text) {
            const int pos = edValor->cursorPosition();
            edValor->setText(upper);
            edValor->setCursorPosition(pos);
        }
    });
    neValor = new framework::TNumEdit(painelFiltro);
    neValor->setObjectName(QStringLiteral("neValor"));
    neValor->setDecimals(0);
    neValor->setShowSeparator(false);
    neValor->setFixedWidth(150);
    QHBoxLayout *filtro = group(QStringLiteral("gbFiltro"), QStringLiteral("Filtro"), ComboCampo);
    filtro->addWidget(ComboCampo);
    filtro->addWidget(edValor);
    filtro->addWidget(neValor);
    connect(ComboCampo, &QComboBox::currentIndexChanged, this,
            [this] { ui::guarded(ComboCampo, [this] { ComboCampoChange(); }); });

    cbNovas = new QCheckBox(QStringLiteral("Novas"), painelFiltro);
    QHBoxLayout *situacoes =
        group(QStringLiteral("gbSituacao"), QStringLiteral("Situação"), cbNovas);
    situacoes->setSpacing(12);
    const auto check = [this, situacoes](QCheckBox *box, const QString &name,
                                         const QString &caption, bool checked) {
        if (!box)
            box = new QCheckBox(caption, painelFiltro);
        box->setObjectName(name);
        box->setChecked(checked);
        situacoes->addWidget(box);
        return box;
    };
    check(cbNovas, QStringLiteral("cbNovas"), QString(), true);
    cbAbertas = check(nullptr, QStringLiteral("cbAbertas"), QStringLiteral("Abertas"), true);
    cbEncerradas =
        check(nullptr, QStringLiteral("cbEncerradas"), QStringLiteral("Encerradas"), false);
    cbFixas = check(nullptr, QStringLiteral("cbFixas"), QStringLiteral("Fixas"), false);
    cbPreEncerradas =
        check(nullptr, QStringLiteral("cbPreEncerradas"), QStringLiteral("Pré-Encerradas"), false);
    // Each box in its situation's list colour: the legend of the grid.
    const std::pair<QCheckBox *, const char *> legend[] = {{cbNovas, "N"},
                                                           {cbAbertas, "A"},
                                                           {cbEncerradas, "E"},
                                                           {cbFixas, "F"},
                                                           {cbPreEncerradas, "P"}};
    for (const auto &[box, code] : legend) {
        QPalette palette = box->palette();
        palette.setColor(QPalette::WindowText, corSituacao(QString::fromLatin1(code)));
        box->setPalette(palette);
    }

    cbAtualiza = new QCheckBox(QStringLiteral("Atualizar a cada"), painelFiltro);
    cbAtualiza->setObjectName(QStringLiteral("cbAtualiza"));
    Tempo = new QSpinBox(painelFiltro);
    Tempo->setObjectName(QStringLiteral("Tempo"));
    Tempo->setRange(1, 86400);
    Tempo->setValue(60);
    QHBoxLayout *atualiza = group(QStringLiteral("gbAtualiza"), QString(), cbAtualiza);
    atualiza->addWidget(cbAtualiza);
    atualiza->addWidget(Tempo);
    atualiza->addWidget(new QLabel(QStringLiteral("segundos"), painelFiltro));

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    connect(Timer1, &QTimer::timeout, this,
            [this] { ui::guarded(Timer1, [this] { TimerTimer(); }); });
    connect(cbAtualiza, &QCheckBox::clicked, this,
            [this] { ui::guarded(cbAtualiza, [this] { cbAtualizaClick(); }); });
    connect(Tempo, &QSpinBox::valueChanged, this,
            [this](int seconds) { Timer1->setInterval(seconds * 1000); });

    arrumaFiltro();
    contentLayout()->addWidget(painelFiltro);
}

void TF_Ordem_Servico::arrumaFiltro()
{
    // One line when every group fits, otherwise company, dates and field condition above the
    // situations and the refresh.
    int needed = 16 + 40;
    for (QWidget *box : std::as_const(gruposFiltro))
        needed += box->sizeHint().width() + linhasFiltro[0]->spacing();
    const bool oneLine = width() >= needed;
    if (oneLine == filtroEmUmaLinha && linhasFiltro[0]->count() > 0)
        return;
    filtroEmUmaLinha = oneLine;
    for (QHBoxLayout *linha : linhasFiltro) {
        // Only the layout items go: the group widgets stay with the panel.
        while (QLayoutItem *item = linha->takeAt(0))
            delete item;
    }
    const qsizetype split = oneLine ? gruposFiltro.size() : 3;
    for (qsizetype i = 0; i < gruposFiltro.size(); ++i)
        linhasFiltro[i < split ? 0 : 1]->addWidget(gruposFiltro[i]);
    for (QHBoxLayout *linha : linhasFiltro)
        linha->addStretch(1);
}

void TF_Ordem_Servico::resizeEvent(QResizeEvent *event)
{
    TF_EntryGrid2::resizeEvent(event);
    arrumaFiltro();
}

void TF_Ordem_Servico::buildGrid()
{
    QWidget *area = clientArea();
    grdTableOrdemServico = new ui::DBGrid(area);
    ui::DBGrid *g = grdTableOrdemServico;
    g->setObjectName(QStringLiteral("grdTableOrdemServico"));
    g->setDataSource(DS_Ordem_Servico);
    g->setReadOnly(false); // the tick column only; every other column is read-only

    struct Coluna
    {
        const char *field;
        QString caption;
        int width;
    };
    const std::vector<Coluna> colunas = {
        {"FLAG", QStringLiteral("..."), 28},
        {"NUMERO_ORDEM_SERVICO", QStringLiteral("Ordem Serviço"), 100},
        {"DESCRICAO_ORDEM_SERVICO", QStringLiteral("Descrição Ordem Serviço"), 280},
        {"DATA_ABERTURA", QStringLiteral("Data Abertura"), 140},
        {"DATA_ENCERRAMENTO", QStringLiteral("Data Encerramento"), 140},
        {"DATA_PRE_ENCERRAMENTO", QStringLiteral("Pré-Encerramento"), 140},
        {"ALERTA", QStringLiteral("Alerta"), 50},
        {"PREVISAO_ENTREGA", QStringLiteral("Previsão Entrega"), 140},
        {"CODIGO_FUNCIONARIO", QStringLiteral("Funcionário"), 80},
        {"NOME_FUNCIONARIO", QStringLiteral("Nome Funcionário"), 180},
        {"CODIGO_RISCO", QStringLiteral("Risco"), 60},
        {"DESCRICAO_RISCO", QStringLiteral("Descrição Risco"), 150},
        {"CODIGO_TIPO_MANUTENCAO", QStringLiteral("Tipo Manutenção"), 60},
        {"DESCRICAO_TIPO_MANUTENCAO", QStringLiteral("Descrição Tipo Manutenção"), 150},
        {"CODIGO_PRIORIDADE", QStringLiteral("Prioridade"), 60},
        {"DESCRICAO_PRIORIDADE", QStringLiteral("Descrição Prioridade"), 150},
        {"CODIGO_SEGURANCA", QStringLiteral("EPI's"), 60},
        {"DESCRICAO_SEGURANCA", QStringLiteral("Descrição EPI's"), 150},
        {"CODIGO_PROVIDENCIA", QStringLiteral("Providência"), 60},
        {"DESCRICAO_PROVIDENCIA", QStringLiteral("Descrição Providência"), 150},
        {"CODIGO_PROCEDIMENTO_PADRAO", QStringLiteral("Procedimento"), 80},
        {"CODIGO_OBJETO_INDUSTRIA", QStringLiteral("Objeto Indústria"), 110},
        {"DESCRICAO_OBJETO_INDUSTRIA", QStringLiteral("Descrição Objeto Indústria"), 200},
        {"CODIGO_OBJETO_CUSTO", QStringLiteral("Objeto Custo"), 90},
        {"DESCRICAO_OBJETO_CUSTO", QStringLiteral("Descrição Objeto Custo"), 200},
        {"OBRA", QStringLiteral("Obra"), 70},
        {"OBRACIVMEC", QStringLiteral("CV"), 40},
        {"DESCRICAO_SITUACAO", QStringLiteral("Situação"), 100},
        {"USUARIO", QStringLiteral("Usuário Abertura"), 110},
        {"USUARIO_ENCERRA", QStringLiteral("Usuário Encerramento"), 110},
        {"USUARIO_PRE_ENCERRA", QStringLiteral("Usuário Pré-Encerramento"), 110},
        {"CODIGO_EQUIPE", QStringLiteral("Equipe"), 70},
        {"PROPRIA_TERCEIRO", QString(), 40},
        {"SITUACAO", QStringLiteral("Situação"), 40},
        {"MAO_OBRA", QStringLiteral("Mão de Obra"), 250},
        {"TEMPO_ESTIMADO", QStringLiteral("Tempo Estimado"), 100},
    };
    for (const Coluna &c : colunas) {
        ui::GridColumn &column = g->addColumn(QString::fromLatin1(c.field), c.caption, c.width);
        column.setReadOnly(column.fieldName() != QLatin1String("FLAG"));
    }
    g->columnByField(QStringLiteral("FLAG"))
        ->setCheckValues(QStringLiteral("1"), QStringLiteral("0"));
    g->columnByField(QStringLiteral("PROPRIA_TERCEIRO"))->setVisible(false);
    g->columnByField(QStringLiteral("SITUACAO"))->setVisible(false);
    g->columnByField(QStringLiteral("NUMERO_ORDEM_SERVICO"))->setDisplayText(&numeroOrdem);
    g->columnByField(QStringLiteral("TEMPO_ESTIMADO"))->setDisplayText([](const QVariant &v) {
        return v.isNull() ? QString() : horasMinutos(qint64(std::floor(v.toDouble())));
    });
    g->columnByField(QStringLiteral("MAO_OBRA"))->setDisplayText([](const QVariant &v) {
        return db::displayText(v).simplified();
    });

    // Colours by situation; the current row in the selection colour.
    g->cellStyle = [this](int row, int, int role) -> QVariant {
        if (role != Qt::ForegroundRole && role != Qt::BackgroundRole)
            return {};
        if (!Q_Ordem_Servico->isOpen())
            return {};
        if (row == Q_Ordem_Servico->recNo()) {
            return role == Qt::ForegroundRole ? QVariant(QColor(Qt::white))
                                              : QVariant(QColor(10, 36, 106));
        }
        if (role != Qt::ForegroundRole)
            return {};
        const int index = Q_Ordem_Servico->fieldIndex(QStringLiteral("SITUACAO"));
        if (index < 0)
            return {};
        const QColor color = corSituacao(db::displayText(Q_Ordem_Servico->value(row, index)));
        return color.isValid() ? QVariant(color) : QVariant();
    };
    // The colour of the current row follows it.
    connect(Q_Ordem_Servico, &db::Query::currentChanged, g->viewport(),
            [g] { g->viewport()->update(); });
    g->onDblClick = [this] {
        B_AlteraClick();
    };
    g->onTitleClick = [this](int column) {
        OnCliqueTitulo(grdTableOrdemServico, column);
    };

    contentLayout()->addWidget(g, 1);

    // The current row in the selection colours, whatever the style's own.
    QPalette palette = g->palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Highlight, QColor(10, 36, 106));
        palette.setColor(group, QPalette::HighlightedText, QColor(Qt::white));
    }
    g->setPalette(palette);

    // Footer: the count of orders under "Ordem Serviço", the tick and export commands on the
    // right.
    auto *footer = new QWidget(clientArea());
    footer->setObjectName(QStringLiteral("Panel_Rodape"));
    auto *row = new QHBoxLayout(footer);
    row->setContentsMargins(0, 2, 4, 2);
    row->setSpacing(4);
    contagemRecuo = new QWidget(footer);
    contagemRecuo->setFixedWidth(0);
    row->addWidget(contagemRecuo);
    lbContagem = new QLabel(footer);
    lbContagem->setObjectName(QStringLiteral("lbContagem"));
    QFont bold = lbContagem->font();
    bold.setBold(true);
    lbContagem->setFont(bold);
    row->addWidget(lbContagem);
    row->addStretch(1);
    const auto tool = [this, footer, row](const QString &name, const QString &hint,
                                          QStyle::StandardPixmap glyph) {
        auto *button = new ui::SpeedButton(name, QString(), hint, footer);
        button->setIcon(style()->standardIcon(glyph));
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        row->addWidget(button);
        return button;
    };
    btnMarcarTodos = tool(QStringLiteral("btnMarcarTodos"), QStringLiteral("Selecionar Todos"),
                          QStyle::SP_DialogApplyButton);
    btnDesmarcarTodos = tool(QStringLiteral("btnDesmarcarTodos"), QStringLiteral("Desmarcar Todos"),
                             QStyle::SP_DialogResetButton);
    btnInverterTodos = tool(QStringLiteral("btnInverterTodos"), QStringLiteral("Inverter Seleção"),
                            QStyle::SP_BrowserReload);
    btnExportaExcel = tool(QStringLiteral("btnExportaExcel"), QStringLiteral("Exportar para Excel"),
                           QStyle::SP_DialogSaveButton);
    contentLayout()->addWidget(footer);

    connect(g->horizontalHeader(), &QHeaderView::sectionResized, this,
            &TF_Ordem_Servico::posicionaContagem);
    connect(g->horizontalHeader(), &QHeaderView::geometriesChanged, this,
            &TF_Ordem_Servico::posicionaContagem);
    connect(g->horizontalScrollBar(), &QScrollBar::valueChanged, this,
            &TF_Ordem_Servico::posicionaContagem);
}

void TF_Ordem_Servico::posicionaContagem()
{
    // The count stands under the number column, as a footer of that column would.
    ui::DBGrid *g = grdTableOrdemServico;
    const int x = g->columnViewportPosition(1);
    int indent = g->frameWidth() +
                 (g->verticalHeader()->isVisible() ? g->verticalHeader()->width() : 0) +
                 std::max(0, x) + 4;
    if (x < 0)
        indent = g->frameWidth() + 4;
    contagemRecuo->setFixedWidth(indent);
}

void TF_Ordem_Servico::buildToolBar()
{
    B_Filtro->setText(QStringLiteral("&Localizar"));
    B_Filtro->setToolTip(QStringLiteral("Localiza Dados"));

    b_PreEncerrar = addButton(QStringLiteral("b_PreEncerrar"), QStringLiteral("&Pré-Encerramento"),
                              QString(), QStyle::SP_DialogNoButton);
    b_Encerrar = addButton(QStringLiteral("b_Encerrar"), QStringLiteral("En&cerramento"), QString(),
                           QStyle::SP_DialogCloseButton);
    B_Grafico =
        addButton(QStringLiteral("B_Grafico"), QStringLiteral("Totais"),
                  QStringLiteral("Totais de ordens de serviço"), QStyle::SP_FileDialogInfoView);
    B_ImprimirOS = addButton(QStringLiteral("B_ImprimirOS"), QStringLiteral("&Imprime O.S."),
                             QStringLiteral("Imprime relatório de conferência"),
                             QStyle::SP_FileDialogListView);
    btnRequisicao =
        addButton(QStringLiteral("btnRequisicao"), QStringLiteral("&Requisição"),
                  QStringLiteral("Abrir Requisição de Materiais"), QStyle::SP_DirOpenIcon);

    // The popup's own command; the base's filter and print entries do not apply here.
    Exibir1 = addPressingItem(PopupMenu1, QStringLiteral("Exibir1"), QStringLiteral("Exibir"),
                              QKeySequence(Qt::Key_F3), B_Filtro);
    Filtro1->setVisible(false);
    Imprime1->setVisible(false);

    layOutToolBar();
}

void TF_Ordem_Servico::layOutToolBar()
{
    // Left to right: the record commands, Localizar, the order actions and leave, with a
    // divider between the groups. The base's print button stays out of sight.
    QToolBar *bar = toolBar();
    const auto actionOf = [bar](QWidget *button) -> QAction * {
        for (QAction *action : bar->actions()) {
            if (bar->widgetForAction(action) == button)
                return action;
        }
        return nullptr;
    };
    for (QAction *action : bar->actions()) {
        if (action->isSeparator()) {
            bar->removeAction(action);
            delete action;
        }
    }
    if (QAction *print = actionOf(B_Print))
        print->setVisible(false);
    for (QWidget *first : {static_cast<QWidget *>(B_Filtro), static_cast<QWidget *>(b_PreEncerrar),
                           static_cast<QWidget *>(B_Sair)}) {
        if (QAction *action = actionOf(first))
            bar->insertSeparator(action);
    }
}

QVariant TF_Ordem_Servico::empresaEscolhida() const
{
    return DBLookupComboBox1->currentIndex() >= 0 ? DBLookupComboBox1->currentData() : QVariant();
}

void TF_Ordem_Servico::preencheEmpresas()
{
    const QVariant atual = EmpresaAtual();
    const QSignalBlocker block(DBLookupComboBox1);
    DBLookupComboBox1->clear();
    Q_Empresa->close();
    Q_Empresa->Open();
    int escolhida = -1;
    for (Q_Empresa->first(); !Q_Empresa->eof(); Q_Empresa->next()) {
        const QVariant key = Q_Empresa->fieldByName(QStringLiteral("CODIGO_EMPRESA")).value();
        DBLookupComboBox1->addItem(
            Q_Empresa->fieldByName(QStringLiteral("RAZAO_SOCIAL")).asString(), key);
        if (!atual.isNull() && db::displayText(key) == db::displayText(atual))
            escolhida = DBLookupComboBox1->count() - 1;
    }
    DBLookupComboBox1->setCurrentIndex(escolhida);
}

void TF_Ordem_Servico::formShow()
{
    // The base opens the list with the first text: every company until the first Localizar.
    TF_EntryGrid2::formShow();
    fillComboCampo();
    preencheEmpresas();
    layOutToolBar();
    habilitaBotoes();
}

void TF_Ordem_Servico::fillComboCampo()
{
    const QSignalBlocker block(ComboCampo);
    ComboCampo->clear();
    for (ui::GridColumn *column : grdTableOrdemServico->columns())
        ComboCampo->addItem(column->caption().isEmpty() ? column->fieldName() : column->caption());
    ComboCampo->setCurrentIndex(ComboCampo->count() > 1 ? 1 : 0);
    ComboCampoChange();
}

void TF_Ordem_Servico::ComboCampoChange()
{
    bool numerico = false;
    bool texto = false;
    if (ui::GridColumn *column = grdTableOrdemServico->column(ComboCampo->currentIndex())) {
        const QString field = column->fieldName();
        const int index = Q_Ordem_Servico->isOpen() ? Q_Ordem_Servico->fieldIndex(field) : -1;
        if (index >= 0 && !colunaExterna(field)) {
            const db::FieldType type = Q_Ordem_Servico->columns()[size_t(index)].type;
            numerico = type == db::FieldType::Integer || type == db::FieldType::Float;
            texto = type == db::FieldType::String;
        }
    }
    neValor->setVisible(numerico);
    edValor->setVisible(texto);
    neValor->setValue(0);
    edValor->clear();
}

void TF_Ordem_Servico::B_FiltroClick()
{
    Localizar();
}

void TF_Ordem_Servico::storeSituations()
{
    LimpaClausulaIn(1);
    const std::pair<QCheckBox *, const char *> boxes[] = {{cbNovas, "N"},
                                                          {cbAbertas, "A"},
                                                          {cbEncerradas, "E"},
                                                          {cbFixas, "F"},
                                                          {cbPreEncerradas, "P"}};
    for (const auto &[box, code] : boxes) {
        if (box->isChecked())
            InsereClausulaIn(1, QString::fromLatin1(code));
    }
}

void TF_Ordem_Servico::Localizar()
{
    const ui::HourglassCursor hourglass;
    Q_Ordem_Servico->close();
    Q_Ordem_Servico->setSql(Q_Troca->sql());

    // With no situation the key stays empty and so does the list.
    storeSituations();
    QString condicao;
    const bool algumaSituacao = cbNovas->isChecked() || cbAbertas->isChecked() ||
                                cbEncerradas->isChecked() || cbFixas->isChecked() ||
                                cbPreEncerradas->isChecked();
    if (algumaSituacao) {
        if (ui::GridColumn *column = grdTableOrdemServico->column(ComboCampo->currentIndex())) {
            const QString field = column->fieldName();
            if (edValor->isVisibleTo(this) && !edValor->text().isEmpty()) {
                condicao = QStringLiteral(" AND UPPER(") + field + QStringLiteral(") LIKE ") +
                           framework::quotedLiteral(u'%' + edValor->text() + u'%');
            } else if (neValor->isVisibleTo(this) && neValor->Value() != 0) {
                condicao = QStringLiteral(" AND ") + field + QStringLiteral(" = ") +
                           numeroLiteral(neValor->Value());
            }
        }
    }
    TrocaTextoSQL(*Q_Ordem_Servico, marcadorFiltro, condicao);

    const QVariant empresa = empresaEscolhida();
    db::Param &param = Q_Ordem_Servico->paramByName(QStringLiteral("EMPRESA"));
    param.setDataType(db::FieldType::Integer);
    param.setValue(empresa.isNull() ? QVariant(qint64(0)) : QVariant(qint64(empresa.toDouble())));
    Q_Ordem_Servico->Open();
}

void TF_Ordem_Servico::Q_Ordem_ServicoBeforeOpen(db::Query &query)
{
    db::Param &inicial = query.paramByName(QStringLiteral("Data_Inicial"));
    inicial.setDataType(db::FieldType::DateTime);
    inicial.setValue(deValor1->date().isValid() ? QVariant(deValor1->date().startOfDay())
                                                : QVariant());
    db::Param &final = query.paramByName(QStringLiteral("Data_Final"));
    final.setDataType(db::FieldType::DateTime);
    final.setValue(deValor2->date().isValid() ? QVariant(deValor2->date().startOfDay())
                                              : QVariant());
}

void TF_Ordem_Servico::Q_Ordem_ServicoAfterOpen(db::Query &)
{
    atualizaContagem();
    habilitaBotoes();
}

void TF_Ordem_Servico::atualizaContagem()
{
    posicionaContagem();
    const int count = Q_Ordem_Servico->isOpen() ? Q_Ordem_Servico->recordCount() : 0;
    lbContagem->setText(count == 1 ? QStringLiteral("1 ordem de serviço")
                                   : QStringLiteral("%1 ordens de serviço").arg(count));
}

void TF_Ordem_Servico::habilitaBotoes()
{
    QString situacao;
    if (Q_Ordem_Servico->isOpen() && !Q_Ordem_Servico->isEmpty())
        situacao = Q_Ordem_Servico->fieldByName(QStringLiteral("SITUACAO")).asString();
    const bool vazia = situacao.isEmpty();
    b_Encerrar->setEnabled(!vazia &&
                           (situacao == QLatin1String("P") || situacao == QLatin1String("E")));
    b_PreEncerrar->setEnabled(!vazia && situacao != QLatin1String("E") &&
                              situacao != QLatin1String("N"));
}

bool TF_Ordem_Servico::OS_Preventiva()
{
    if (!Q_Ordem_Servico->isOpen() || Q_Ordem_Servico->isEmpty())
        return false;
    const QVariant key =
        Q_Ordem_Servico->fieldByName(QStringLiteral("SEQUENCIAL_ORDEM_SERVICO")).value();
    if (key.isNull())
        return false;
    return !BuscaValor(QStringLiteral("KORVA_MAN.PREVENTIVA_OS"),
                       QStringLiteral("SEQUENCIAL_ORDEM_SERVICO"),
                       QStringLiteral("SEQUENCIAL_ORDEM_SERVICO"), key)
                .isNull();
}

void TF_Ordem_Servico::B_NovoClick()
{
    F_Ordem_Servico_Detalhe->NovoRegistro(Q_Ordem_Servico);
}

void TF_Ordem_Servico::B_AlteraClick()
{
    if (!Q_Ordem_Servico->isOpen() || Q_Ordem_Servico->isEmpty())
        return;
    if (B_Altera->isEnabled())
        F_Ordem_Servico_Detalhe->AlteraRegistro(Q_Ordem_Servico);
    else
        F_Ordem_Servico_Detalhe->ConsultaRegistro(Q_Ordem_Servico);
}

void TF_Ordem_Servico::B_ExcluiClick()
{
    if (!Q_Ordem_Servico->isOpen() || Q_Ordem_Servico->isEmpty())
        return;
    F_Ordem_Servico_Detalhe->ExcluiRegistro(Q_Ordem_Servico);
}

void TF_Ordem_Servico::Q_Ordem_ServicoBeforePost(db::Query &query)
{
    if (F_Ordem_Servico_Detalhe->isVisible()) {
        const QString situacao = query.fieldByName(QStringLiteral("SITUACAO")).asString();
        if (situacao == QLatin1String("E"))
            recusa(QStringLiteral("Ordem de Serviço Encerrada!"), ui::MsgDlgType::Warning);
        if (situacao == QLatin1String("P"))
            recusa(QStringLiteral("Ordem de Serviço Pré-Encerrada!"), ui::MsgDlgType::Warning);
        // A code that matches no cost object counts as none: the row would vanish from reports.
        const db::Field custo = query.fieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO"));
        if (custo.isNull() || BuscaValor(QStringLiteral("KORVA_GER.OBJETO_CUSTO"),
                                         QStringLiteral("CODIGO_OBJETO_CUSTO"),
                                         QStringLiteral("CODIGO_OBJETO_CUSTO"), custo.value())
                                  .isNull())
            recusa(QStringLiteral("É obrigatório informar o Objeto Custo!"), ui::MsgDlgType::Error);
        if (query.fieldByName(QStringLiteral("DESCRICAO_ORDEM_SERVICO")).isNull())
            recusa(QStringLiteral("É obrigatório informar a Solicitação!"), ui::MsgDlgType::Error);
        if (query.fieldByName(QStringLiteral("SEQUENCIAL_PROCEDIMENTO_PADRAO")).isNull())
            recusa(QStringLiteral("É obrigatório informar o Procedimento!"), ui::MsgDlgType::Error);
        const db::Field equipamento =
            query.fieldByName(QStringLiteral("SEQUENCIAL_OBJETO_INDUSTRIA"));
        if (!equipamento.isNull() &&
            BuscaValor(QStringLiteral("KORVA_MAN.OBJETO_INDUSTRIA"), QStringLiteral("ESTADO"),
                       QStringLiteral("SEQUENCIAL_OBJETO_INDUSTRIA"), equipamento.value())
                    .toString() == QLatin1String("D"))
            recusa(QStringLiteral("Equipamento desativado!"), ui::MsgDlgType::Error);
    }
    numeroRepetido(query);
    converteParadas(query);
}

void TF_Ordem_Servico::numeroRepetido(db::Query &query)
{
    const db::Field numero = query.fieldByName(QStringLiteral("NUMERO_ORDEM_SERVICO"));
    const bool inserindo = query.state() == db::DatasetState::Insert;
    if (numero.isNull())
        return;
    // An existing order is checked only when its number changed, against the other orders.
    if (!inserindo && numero.oldValue() == numero.value())
        return;

    db::Query existe(query.databaseName());
    QStringList sql{QStringLiteral("SELECT COUNT(*) QTD FROM KORVA_MAN.ORDEM_SERVICO"),
                    QStringLiteral(" WHERE NUMERO_ORDEM_SERVICO = :NUMERO")};
    if (!inserindo)
        sql << QStringLiteral("   AND SEQUENCIAL_ORDEM_SERVICO <> :SEQUENCIAL");
    existe.setSql(sql);
    existe.paramByName(QStringLiteral("NUMERO")).setValue(numero.value());
    if (!inserindo) {
        existe.paramByName(QStringLiteral("SEQUENCIAL"))
            .setValue(query.fieldByName(QStringLiteral("SEQUENCIAL_ORDEM_SERVICO")).oldValue());
    }
    existe.Open();
    if (existe.field(0).asInteger() == 0)
        return;

    const int answer =
        ui::MessageDlg(QStringLiteral("Esse Número Ordem Serviço já existe!\n"
                                      "Deseja gerar novo número?"),
                       ui::MsgDlgType::Confirmation, ui::MsgDlgButton::Yes | ui::MsgDlgButton::No);
    if (answer == ui::mrYes) {
        // A new order keeps its key equal to its number; a stored one keeps its key.
        const double novo = ProximoSequencial(sequenciaOrdem);
        if (inserindo)
            query.fieldByName(QStringLiteral("SEQUENCIAL_ORDEM_SERVICO")).setAsFloat(novo);
        query.fieldByName(QStringLiteral("NUMERO_ORDEM_SERVICO")).setAsFloat(novo);
    }
    ui::abortAction();
}

void TF_Ordem_Servico::converteParadas(db::Query &query)
{
    const std::pair<const char *, const char *> paradas[] = {
        {"DESC_HORARIO_PARADA_TOTAL", "HORARIO_PARADA_TOTAL"},
        {"DESC_HORARIO_PARADA_PARCIAL", "HORARIO_PARADA_PARCIAL"}};
    for (const auto &[texto, numero] : paradas) {
        const std::optional<double> valor =
            fracaoDoDia(query.fieldByName(QString::fromLatin1(texto)).asString());
        if (!valor)
            continue;
        db::Field stored = query.fieldByName(QString::fromLatin1(numero));
        if (stored.isNull() || std::abs(stored.asFloat() - *valor) > 1e-9)
            stored.setAsFloat(*valor);
    }
}

void TF_Ordem_Servico::Q_Ordem_ServicoBeforeDelete(db::Query &query)
{
    if (!query.fieldByName(QStringLiteral("DATA_ENCERRAMENTO")).isNull())
        recusa(QStringLiteral("Ordem de Serviço Encerrada!"), ui::MsgDlgType::Warning);
    if (OS_Preventiva())
        recusa(QStringLiteral("Ordem de Serviço de Preventiva! "), ui::MsgDlgType::Error);
}

void TF_Ordem_Servico::Q_Ordem_ServicoAfterInsert(db::Query &query)
{
    const auto set = [&query](const char *name, const QVariant &value) {
        query.fieldByName(QString::fromLatin1(name)).setValue(value);
    };
    const double sequencial = ProximoSequencial(sequenciaOrdem);
    set("SEQUENCIAL_ORDEM_SERVICO", sequencial);
    set("NUMERO_ORDEM_SERVICO", sequencial);
    const QVariant empresa = EmpresaAtual();
    set("CODIGO_EMPRESA", empresa);
    set("RAZAO_SOCIAL_EMPRESA",
        empresa.isNull()
            ? QVariant()
            : BuscaValor(QStringLiteral("KORVA_FIS.EMPRESA"), QStringLiteral("RAZAO_SOCIAL"),
                         QStringLiteral("CODIGO_EMPRESA"), empresa));
    set("DATA_ABERTURA", DataServidor());
    set("PROPRIA_TERCEIRO", QStringLiteral("P"));
    set("INTERNO_EXTERNO", QStringLiteral("I"));
    set("NORMAL_FIXA", QStringLiteral("N"));
    const QString procedimento = QStringLiteral("0");
    set("CODIGO_PROCEDIMENTO_PADRAO", procedimento);
    set("DESCRICAO_PROCEDIMENTO_PADRAO",
        BuscaValor(QStringLiteral("KORVA_MAN.PROCEDIMENTO_PADRAO"), QStringLiteral("DESCRICAO"),
                   QStringLiteral("CODIGO_PROCEDIMENTO_PADRAO"), procedimento));
    set("SEQUENCIAL_PROCEDIMENTO_PADRAO",
        BuscaValor(QStringLiteral("KORVA_MAN.PROCEDIMENTO_PADRAO"),
                   QStringLiteral("SEQUENCIAL_PROCEDIMENTO_PADRAO"),
                   QStringLiteral("CODIGO_PROCEDIMENTO_PADRAO"), procedimento));
    const QString usuario = UsuarioBanco();
    set("USERNAME_FUNCIONARIO", usuario);
    set("CODIGO_FUNCIONARIO",
        BuscaValor(QStringLiteral("KORVA_RH.FUNCIONARIO"), QStringLiteral("CODIGO_FUNCIONARIO"),
                   QStringLiteral("USERNAME"), usuario));
    set("NOME_FUNCIONARIO",
        BuscaValor(QStringLiteral("KORVA_RH.FUNCIONARIO"), QStringLiteral("NOME"),
                   QStringLiteral("USERNAME"), usuario, QStringLiteral(" SITUACAO <> '2' ")));
    set("EMPRESTIMO", QStringLiteral("0"));
    set("PRE_ENCERRADO", QStringLiteral("0"));
}

void TF_Ordem_Servico::cbAtualizaClick()
{
    if (cbAtualiza->isChecked()) {
        Timer1->setInterval(Tempo->value() * 1000);
        Timer1->start();
        Localizar();
    } else {
        Timer1->stop();
    }
}

bool TF_Ordem_Servico::outraJanelaAtiva() const
{
    if (QWidget *modal = QApplication::activeModalWidget(); modal && modal != this)
        return true;
    // Every other window of the module is opened over the list; while one shows, the list
    // is not the one in front.
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (window != this && window->isVisible() && qobject_cast<ui::Form *>(window) &&
            !qobject_cast<const TF_Ordem_Servico *>(window))
            return true;
    }
    return false;
}

void TF_Ordem_Servico::TimerTimer()
{
    if (!isVisible() || outraJanelaAtiva())
        return;
    if (Q_Ordem_Servico->state() == db::DatasetState::Edit ||
        Q_Ordem_Servico->state() == db::DatasetState::Insert)
        return;
    const ui::HourglassCursor hourglass;
    // Printing and the chart may have replaced the situations under the same key.
    storeSituations();
    Q_Ordem_Servico->close();
    Q_Ordem_Servico->Open();
}

void TF_Ordem_Servico::ExibeJanela(bool modal)
{
    if (!modal) {
        Show();
        return;
    }
    const QDateTime server = DataServidor();
    if (module::clocksTooFarApart(server, module::workstationNow())) {
        ui::MessageDlg(QStringLiteral("Data/hora do servidor é muito diferente do computador "
                                      "local."),
                       ui::MsgDlgType::Warning, ui::MsgDlgButton::Ok);
        return;
    }
    ShowModal();
}

} // namespace korva::service_orders
