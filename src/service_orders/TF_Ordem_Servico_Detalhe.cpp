#include "TF_Ordem_Servico_Detalhe.h"

#include "CodeTables.h"
#include "Messages.h"
#include "OrdemServicoTexts.h"
#include "ScreenParts.h"
#include "TF_Ordem_Servico.h"
#include "TF_Procedimento_Padrao.h"
#include "TF_Servico_Terceiro.h"
#include "U_KORVA.h"

#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace korva::service_orders {

namespace {

// The order number as the list shows it (eleven digits), typed as a whole number.
class NumeroOrdemEdit : public ui::DBEdit
{
public:
    using DBEdit::DBEdit;

protected:
    void showValue(const QVariant &value) override { setText(numeroOrdem(value)); }

    QVariant controlValue() const override
    {
        const QString typed = text().trimmed();
        if (typed.isEmpty())
            return {};
        bool ok = false;
        const qint64 numero = typed.toLongLong(&ok);
        if (!ok || numero < 0)
            throw ui::InputError(QStringLiteral("'%1' não é um número válido.").arg(typed));
        return numero;
    }
};

bool vazio(const QVariant &value)
{
    const QString text = value.toString().trimmed();
    return value.isNull() || text.isEmpty() || text == QStringLiteral("0");
}

// Writes a value only when it changes, so a lookup that finds the same thing marks nothing.
void atribui(db::Query &query, const QString &field, const QVariant &value)
{
    db::Field f = query.fieldByName(field);
    if (f.isNull() && value.isNull())
        return;
    if (!f.isNull() && !value.isNull() && f.asString() == value.toString())
        return;
    f.setValue(value);
}

// Hours kept as hours plus minutes/100 (1.30 is 1h30) shown as "01:30".
QString horasTexto(const QVariant &value)
{
    if (value.isNull())
        return {};
    QString text = QString::asprintf("%05.2f", value.toDouble());
    return text.replace(u'.', u':');
}

QString somenteHora(const QVariant &value)
{
    const QDateTime moment = value.toDateTime();
    return moment.isValid() ? moment.toString(QStringLiteral("hh:mm")) : QString();
}

// What an editor of the labour grid commits goes straight into the line, which stays in edit
// or insert until it is posted: the line is checked as a whole, not cell by cell.
void gravaCelula(db::Query &query, const QModelIndex &index, const QString &field,
                 const QVariant &value, QObject *sender)
{
    ui::guarded(sender, [&] {
        if (query.recNo() != index.row())
            query.moveTo(index.row());
        query.edit();
        query.fieldByName(field).setValue(value);
    });
}

// The labour description: free upper-case text with the descriptions used before offered.
class DescricaoDelegate : public QStyledItemDelegate
{
public:
    DescricaoDelegate(db::Query &query, const QStringList &sugestoes, QObject *parent)
        : QStyledItemDelegate(parent)
        , query_(query)
        , sugestoes_(sugestoes)
    {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &,
                          const QModelIndex &) const override
    {
        auto *combo = new QComboBox(parent);
        combo->setObjectName(QStringLiteral("cbMaoObra"));
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->addItems(sugestoes_);
        combo->lineEdit()->setMaxLength(100);
        combo->completer()->setCaseSensitivity(Qt::CaseInsensitive);
        QLineEdit *line = combo->lineEdit();
        QObject::connect(line, &QLineEdit::textEdited, line, [line](const QString &text) {
            const int cursor = line->cursorPosition();
            line->setText(text.toUpper());
            line->setCursorPosition(cursor);
        });
        return combo;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        static_cast<QComboBox *>(editor)->setCurrentText(index.data(Qt::EditRole).toString());
    }

    void setModelData(QWidget *editor, QAbstractItemModel *,
                      const QModelIndex &index) const override
    {
        gravaCelula(query_, index, QStringLiteral("MAO_DE_OBRA"),
                    static_cast<QComboBox *>(editor)->currentText().trimmed().toUpper(), editor);
    }

private:
    db::Query &query_;
    const QStringList &sugestoes_;
};

// The estimated time: a date-time whose time of day is the duration, edited as "hh:mm".
class TempoDelegate : public QStyledItemDelegate
{
public:
    TempoDelegate(db::Query &query, QObject *parent)
        : QStyledItemDelegate(parent)
        , query_(query)
    {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &,
                          const QModelIndex &) const override
    {
        auto *edit = new QTimeEdit(parent);
        edit->setObjectName(QStringLiteral("teTempoEstimado"));
        edit->setDisplayFormat(QStringLiteral("hh:mm"));
        return edit;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        const QTime time =
            QTime::fromString(index.data(Qt::EditRole).toString(), QStringLiteral("hh:mm"));
        static_cast<QTimeEdit *>(editor)->setTime(time.isValid() ? time : QTime(0, 0));
    }

    void setModelData(QWidget *editor, QAbstractItemModel *,
                      const QModelIndex &index) const override
    {
        // The date part stays what the line holds.
        QDate day = QDate::currentDate();
        const int field = query_.fieldIndex(QStringLiteral("TEMPO_ESTIMADO"));
        const QDateTime current = query_.value(index.row(), field).toDateTime();
        if (current.isValid())
            day = current.date();
        const QTime time = static_cast<QTimeEdit *>(editor)->time();
        gravaCelula(query_, index, QStringLiteral("TEMPO_ESTIMADO"),
                    QDateTime(day, QTime(time.hour(), time.minute())), editor);
    }

private:
    db::Query &query_;
};

ui::DBGrid *grade(const QString &name, ui::DataSource *source, QWidget *parent)
{
    auto *grid = new ui::DBGrid(parent);
    grid->setObjectName(name);
    grid->setDataSource(source);
    grid->setReadOnly(true);
    return grid;
}

ui::SpeedButton *botaoTabela(const QString &name, QWidget *parent)
{
    auto *button = new ui::SpeedButton(name, QString(), QStringLiteral("Tabela"), parent);
    button->setIcon(parent->style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setAutoRaise(false);
    button->setFixedWidth(26);
    return button;
}

ui::SpeedButton *botaoDetalhe(const QString &name, const QString &caption, const QString &hint,
                              QStyle::StandardPixmap glyph, QWidget *parent)
{
    auto *button = new ui::SpeedButton(name, caption, hint, parent);
    button->setIcon(parent->style()->standardIcon(glyph));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(false);
    button->setMinimumWidth(100);
    return button;
}

} // namespace

// ---------------------------------------------------------------------------------------

TF_Ordem_Servico_Detalhe::TF_Ordem_Servico_Detalhe(TF_Ordem_Servico &lista, QWidget *parent)
    : TF_DetailGrid2(parent)
    , lista_(lista)
{
    setObjectName(QStringLiteral("F_Ordem_Servico_Detalhe"));
    setWindowTitle(QStringLiteral("Ordem Serviço Detalhe"));
    resize(1040, 760);

    prepareQueries();
    buildHeader();
    buildPages();
    bindHeader();
    FirstTabField = DBEdit1;

    F_Servico_Terceiro =
        new TF_Servico_Terceiro(*DS_Servico_Terceiro, *lista_.Q_Ordem_Servico, this);
}

TF_Ordem_Servico_Detalhe::~TF_Ordem_Servico_Detalhe() = default;

db::Query &TF_Ordem_Servico_Detalhe::ordem() const
{
    return *lista_.Q_Ordem_Servico;
}

bool TF_Ordem_Servico_Detalhe::editando() const
{
    return isEditing(lista_.Q_Ordem_Servico);
}

// ---- queries --------------------------------------------------------------------------

void TF_Ordem_Servico_Detalhe::prepareQueries()
{
    const auto query = [this](const QString &name, const QString &sql) {
        auto *q = new db::Query(this);
        q->setObjectName(name);
        q->setSql(sql);
        return q;
    };
    const auto source = [this](const QString &name, db::Query *dataset) {
        auto *s = new ui::DataSource(dataset, this);
        s->setObjectName(name);
        return s;
    };

    // Minutes summed per bulletin, employee and service; hours come back as h.mm.
    const auto horas = [](const QString &minutos) {
        const QString h = QStringLiteral("(SUM(%1) / 60.0)").arg(minutos);
        return QStringLiteral("ROUND(TRUNC(%1) + (%1 - TRUNC(%1)) * 0.6, 2)").arg(h);
    };
    Q_Item_Ordem_Servico = query(
        QStringLiteral("Q_Item_Ordem_Servico"),
        QStringLiteral(
            "SELECT I.SEQUENCIAL_ORDEM_SERVICO, B.NUMERO_BOLETIM_SERVICO, B.DATA_MOVIMENTO,\n"
            "       S.CODIGO_SERVICO, S.DESCRICAO DESCRICAO_SERVICO,\n"
            "       B.CODIGO_FUNCIONARIO, F.NOME NOME_FUNCIONARIO,\n"
            "       %1 HS_TRABALHADAS, %2 HS_NORMAIS, %3 HS_EXTRAS\n"
            "FROM KORVA_MAN.ITEM_BOLETIM_SERVICO I\n"
            "JOIN KORVA_MAN.BOLETIM_SERVICO B ON B.SEQUENCIAL_BOLETIM_SERVICO = "
            "I.SEQUENCIAL_BOLETIM_SERVICO\n"
            "JOIN KORVA_MAN.SERVICO S ON S.SEQUENCIAL_SERVICO = I.SEQUENCIAL_SERVICO\n"
            "LEFT JOIN KORVA_RH.FUNCIONARIO F ON F.CODIGO_FUNCIONARIO = B.CODIGO_FUNCIONARIO\n"
            "WHERE I.SEQUENCIAL_ORDEM_SERVICO = :SEQUENCIAL_ORDEM_SERVICO\n"
            "GROUP BY I.SEQUENCIAL_ORDEM_SERVICO, B.NUMERO_BOLETIM_SERVICO, B.DATA_MOVIMENTO,\n"
            "         S.CODIGO_SERVICO, S.DESCRICAO, B.CODIGO_FUNCIONARIO, F.NOME\n"
            "ORDER BY B.NUMERO_BOLETIM_SERVICO, B.CODIGO_FUNCIONARIO, S.CODIGO_SERVICO")
            .arg(horas(QStringLiteral("NVL(I.HS_NORMAIS, 0) + NVL(I.HS_EXTRAS, 0)")),
                 horas(QStringLiteral("NVL(I.HS_NORMAIS, 0)")),
                 horas(QStringLiteral("NVL(I.HS_EXTRAS, 0)"))));
    DS_Item_Ordem_Servico = source(QStringLiteral("DS_Item_Ordem_Servico"), Q_Item_Ordem_Servico);

    Q_Servico_Terceiro = new db::Query(this);
    Q_Servico_Terceiro->setObjectName(QStringLiteral("Q_Servico_Terceiro"));
    prepareServicoTerceiro(*Q_Servico_Terceiro, UPD_Servico_Terceiro);
    DS_Servico_Terceiro = source(QStringLiteral("DS_Servico_Terceiro"), Q_Servico_Terceiro);

    Q_Observacao = query(
        QStringLiteral("Q_Observacao"),
        QStringLiteral("SELECT B.NUMERO_BOLETIM_SERVICO, I.OBSERVACAO\n"
                       "FROM KORVA_MAN.ITEM_BOLETIM_SERVICO I\n"
                       "JOIN KORVA_MAN.BOLETIM_SERVICO B ON B.SEQUENCIAL_BOLETIM_SERVICO = "
                       "I.SEQUENCIAL_BOLETIM_SERVICO\n"
                       "WHERE I.SEQUENCIAL_ORDEM_SERVICO = :ORDEM_SERVICO\n"
                       "ORDER BY B.NUMERO_BOLETIM_SERVICO, I.SEQUENCIAL_ITEM_BOLETIM_SERVIC"));
    DS_Observacao = source(QStringLiteral("DS_Observacao"), Q_Observacao);

    Q_Verificacao =
        query(QStringLiteral("Q_Verificacao"),
              QStringLiteral(
                  "SELECT B.NUMERO_BOLETIM_SERVICO, V.SEQUENCIAL_VERIFICACAO, V.VERIFICADO, "
                  "V.VALOR\n"
                  "FROM KORVA_MAN.VERIFICACAO_BIS V\n"
                  "JOIN KORVA_MAN.ITEM_BOLETIM_SERVICO I ON I.SEQUENCIAL_ITEM_BOLETIM_SERVIC = "
                  "V.SEQUENCIAL_ITEM_BOLETIM_SERVIC\n"
                  "JOIN KORVA_MAN.BOLETIM_SERVICO B ON B.SEQUENCIAL_BOLETIM_SERVICO = "
                  "I.SEQUENCIAL_BOLETIM_SERVICO\n"
                  "WHERE I.SEQUENCIAL_ORDEM_SERVICO = :SEQUENCIAL_ORDEM_SERVICO\n"
                  "  AND (V.VERIFICADO = 'S' OR V.VALOR IS NOT NULL)\n"
                  "ORDER BY B.NUMERO_BOLETIM_SERVICO, V.SEQUENCIAL_VERIFICACAO"));
    DS_Verificacao = source(QStringLiteral("DS_Verificacao"), Q_Verificacao);

    // Materials requested for the order, and those given back (negative).
    Q_ItemRequisicao =
        query(QStringLiteral("Q_ItemRequisicao"),
              QStringLiteral(
                  "SELECT M.CODIGO_MATERIAL, M.DESCRICAO NOME_MATERIAL, R.SOLICITANTE,\n"
                  "       NVL(I.QUANTIDADE_DIGITADA_RET, I.QUANTIDADE_DIGITADA) QUANTIDADE,\n"
                  "       NVL(I.CODIGO_UNIDADE_DIGITADA_RET, I.CODIGO_UNIDADE_DIGITADA) UNIDADE\n"
                  "FROM KORVA_MAT.ITEM_REQUISICAO I\n"
                  "JOIN KORVA_MAT.REQUISICAO R ON R.ANO_REQUISICAO = I.ANO_REQUISICAO\n"
                  "                           AND R.NUMERO_REQUISICAO = I.NUMERO_REQUISICAO\n"
                  "JOIN KORVA_MAT.MATERIAL M ON M.CODIGO_MATERIAL = I.CODIGO_MATERIAL\n"
                  "WHERE R.SEQUENCIAL_ORDEM_SERVICO = :SEQUENCIAL_ORDEM_SERVICO\n"
                  "UNION ALL\n"
                  "SELECT M.CODIGO_MATERIAL, M.DESCRICAO, D.USUARIO_CRIACAO,\n"
                  "       -NVL(I.QUANTIDADE_DEVOLVIDA, I.QUANTIDADE_DIGITADA),\n"
                  "       NVL(I.CODIGO_UNIDADE_DEVOLVIDA, I.CODIGO_UNIDADE_DIGITADA)\n"
                  "FROM KORVA_MAT.ITEM_DEVOLUCAO I\n"
                  "JOIN KORVA_MAT.DEVOLUCAO D ON D.ANO_DEVOLUCAO = I.ANO_DEVOLUCAO\n"
                  "                          AND D.NUMERO_DEVOLUCAO = I.NUMERO_DEVOLUCAO\n"
                  "JOIN KORVA_MAT.MATERIAL M ON M.CODIGO_MATERIAL = I.CODIGO_MATERIAL\n"
                  "WHERE D.SEQUENCIAL_ORDEM_SERVICO = :SEQUENCIAL_ORDEM_SERVICO"));
    DS_ItemRequisicao = source(QStringLiteral("DS_ItemRequisicao"), Q_ItemRequisicao);

    Q_AplicacaoDireta = query(
        QStringLiteral("Q_AplicacaoDireta"),
        QStringLiteral(
            "SELECT N.DATA_ENTRADA, N.NUMERO_NOTA, N.CODIGO_FORNECEDOR, F.RAZAO_SOCIAL,\n"
            "       M.CODIGO_MATERIAL, M.DESCRICAO NOME_MATERIAL, M.CODIGO_UNIDADE_MEDIDA,\n"
            "       SUM(O.QUANTIDADE_OS_MANUTENCAO) QUANTIDADE, SUM(IE.VALOR_TOTAL) VALOR\n"
            "FROM KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA O\n"
            "JOIN KORVA_MAT.ITEM_ENTRADA IE ON IE.CODIGO_ALMOXARIFADO = O.CODIGO_ALMOXARIFADO\n"
            "                              AND IE.CODIGO_MATERIAL = O.CODIGO_MATERIAL\n"
            "                              AND IE.SEQUENCIAL_NOTA_ENTRADA = "
            "O.SEQUENCIAL_NOTA_ENTRADA\n"
            "JOIN KORVA_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = "
            "IE.SEQUENCIAL_NOTA_ENTRADA\n"
            "JOIN KORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = N.CODIGO_FORNECEDOR\n"
            "JOIN KORVA_MAT.MATERIAL M ON M.CODIGO_MATERIAL = IE.CODIGO_MATERIAL\n"
            "WHERE O.NUM_OS_MANUTENCAO_INDUSTRIAL = :SEQUENCIAL_ORDEM_SERVICO\n"
            "GROUP BY N.DATA_ENTRADA, N.NUMERO_NOTA, N.CODIGO_FORNECEDOR, F.RAZAO_SOCIAL,\n"
            "         M.CODIGO_MATERIAL, M.DESCRICAO, M.CODIGO_UNIDADE_MEDIDA\n"
            "ORDER BY N.DATA_ENTRADA, N.NUMERO_NOTA"));
    DS_AplicacaoDireta = source(QStringLiteral("DS_AplicacaoDireta"), Q_AplicacaoDireta);

    Q_MaoObra = query(QStringLiteral("Q_MaoObra"),
                      QStringLiteral("SELECT ID_ORDEM_SERV_MAO_OBRA, SEQUENCIAL_ORDEM_SERVICO, "
                                     "MAO_DE_OBRA, TEMPO_ESTIMADO\n"
                                     "FROM KORVA_MAN.ORDEM_SERV_MAO_OBRA\n"
                                     "WHERE SEQUENCIAL_ORDEM_SERVICO = :SEQUENCIAL_ORDEM_SERVICO\n"
                                     "ORDER BY ID_ORDEM_SERV_MAO_OBRA"));
    Q_MaoObra->declareFieldType(QStringLiteral("TEMPO_ESTIMADO"), db::FieldType::DateTime);
    UPD_MaoObra.insertSql = {QStringLiteral(
        "INSERT INTO KORVA_MAN.ORDEM_SERV_MAO_OBRA (ID_ORDEM_SERV_MAO_OBRA, "
        "SEQUENCIAL_ORDEM_SERVICO, MAO_DE_OBRA, TEMPO_ESTIMADO) VALUES (:ID_ORDEM_SERV_MAO_OBRA, "
        ":SEQUENCIAL_ORDEM_SERVICO, :MAO_DE_OBRA, :TEMPO_ESTIMADO)")};
    UPD_MaoObra.modifySql = {
        QStringLiteral("UPDATE KORVA_MAN.ORDEM_SERV_MAO_OBRA SET MAO_DE_OBRA = :MAO_DE_OBRA, "
                       "TEMPO_ESTIMADO = :TEMPO_ESTIMADO "
                       "WHERE ID_ORDEM_SERV_MAO_OBRA = :OLD_ID_ORDEM_SERV_MAO_OBRA")};
    UPD_MaoObra.deleteSql = {QStringLiteral("DELETE FROM KORVA_MAN.ORDEM_SERV_MAO_OBRA "
                                            "WHERE ID_ORDEM_SERV_MAO_OBRA = "
                                            ":OLD_ID_ORDEM_SERV_MAO_OBRA")};
    Q_MaoObra->setUpdateObject(&UPD_MaoObra);
    Q_MaoObra->setCachedUpdates(true);
    Q_MaoObra->onNewRecord = [this](db::Query &q) {
        q.fieldByName(QStringLiteral("ID_ORDEM_SERV_MAO_OBRA"))
            .setValue(
                qint64(ProximoSequencial(QStringLiteral("korva_man.sq_ordem_serv_mao_obra"))));
        q.fieldByName(QStringLiteral("SEQUENCIAL_ORDEM_SERVICO"))
            .setValue(ordem().fieldByName(QStringLiteral("SEQUENCIAL_ORDEM_SERVICO")).value());
        q.fieldByName(QStringLiteral("TEMPO_ESTIMADO"))
            .setValue(QDateTime(QDate::currentDate(), QTime(0, 0)));
    };
    Q_MaoObra->beforePost = [this](db::Query &q) {
        Q_MaoObraBeforePost(q);
    };
    Q_MaoObra->afterPost = [this](db::Query &q) {
        Q_MaoObraAfterPost(q);
    };
    DS_MaoObra = source(QStringLiteral("DS_MaoObra"), Q_MaoObra);
    for (auto signal : {&db::Query::rowsReset, &db::Query::closed})
        connect(Q_MaoObra, signal, this, [this] { atualizaTotalMaoObra(); });
    connect(Q_MaoObra, &db::Query::rowValuesChanged, this, [this] { atualizaTotalMaoObra(); });
    connect(Q_MaoObra, &db::Query::rowRemoved, this, [this] { atualizaTotalMaoObra(); });
    connect(Q_MaoObra, &db::Query::rowInserted, this, [this] { atualizaTotalMaoObra(); });

    Q_DescMaoObra = query(QStringLiteral("Q_DescMaoObra"),
                          QStringLiteral("SELECT MAO_DE_OBRA, MAX(ID_ORDEM_SERV_MAO_OBRA) "
                                         "ID_ORDEM_SERV_MAO_OBRA\n"
                                         "FROM KORVA_MAN.ORDEM_SERV_MAO_OBRA\n"
                                         "WHERE MAO_DE_OBRA IS NOT NULL\n"
                                         "GROUP BY MAO_DE_OBRA\n"
                                         "ORDER BY MAO_DE_OBRA"));
}

// ---- header ---------------------------------------------------------------------------

void TF_Ordem_Servico_Detalhe::buildHeader()
{
    auto *header = new QWidget(clientArea());
    header->setObjectName(QStringLiteral("Panel_Cabecalho"));
    auto *grid = new QGridLayout(header);
    grid->setContentsMargins(10, 8, 10, 4);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(5);

    const auto label = [header](const QString &text) {
        auto *l = new QLabel(text, header);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    const auto edit = [header](const QString &name, int width = 0) {
        auto *e = new ui::DBEdit(header);
        e->setObjectName(name);
        if (width > 0)
            e->setFixedWidth(width);
        return e;
    };
    // The description beside a code: shown, never typed into.
    const auto descricao = [header](const QString &field) {
        auto *e = new ui::DBEdit(header);
        e->setObjectName(QStringLiteral("DBText_") + field);
        makeDisplayOnly(e);
        e->setProperty("descricao", field);
        return e;
    };

    const auto botaoPesquisa = [header](const QString &name) {
        return searchButton(header, name, QStringLiteral("Pesquisa (F3)"), SearchLook::Dots);
    };

    // A code row: label, code, search, description and, for code tables, the table button.
    const auto codigo = [&](int row, int column, const QString &text, ui::DBEdit *code,
                            ui::SpeedButton *search, const QString &field, ui::SpeedButton *table) {
        grid->addWidget(label(text), row, column);
        auto *line = new QHBoxLayout;
        line->setSpacing(2);
        line->addWidget(code);
        line->addWidget(search);
        line->addWidget(descricao(field), 1);
        if (table)
            line->addWidget(table);
        else if (code != DBEdit11)
            line->addSpacing(28); // descriptions end in line with those that have a table
        grid->addLayout(line, row, column + 1);
        searchOf_.insert(code, search);
    };

    // Row 0: number and company
    DBEdit1 = new NumeroOrdemEdit(header);
    DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
    DBEdit1->setFixedWidth(120);
    QFont bold = DBEdit1->font();
    bold.setBold(true);
    DBEdit1->setFont(bold);
    QPalette info = DBEdit1->palette();
    info.setColor(QPalette::Base, info.color(QPalette::ToolTipBase));
    info.setColor(QPalette::Text, info.color(QPalette::ToolTipText));
    DBEdit1->setPalette(info);
    grid->addWidget(label(QStringLiteral("Número Ordem Serviço")), 0, 0);
    grid->addWidget(DBEdit1, 0, 1, Qt::AlignLeft);
    DBEdit11 = edit(QStringLiteral("DBEdit11"), 60);
    SpeedButton5 = botaoPesquisa(QStringLiteral("SpeedButton5"));
    codigo(0, 2, QStringLiteral("Empresa"), DBEdit11, SpeedButton5,
           QStringLiteral("RAZAO_SOCIAL_EMPRESA"), nullptr);

    // Row 1: the request
    DBEdit2 = edit(QStringLiteral("DBEdit2"));
    DBEdit2->setMaxLength(250);
    grid->addWidget(label(QStringLiteral("Solicitação")), 1, 0);
    grid->addWidget(DBEdit2, 1, 1, 1, 3);

    // Row 2: dates
    wwDBDateTimePicker1 = new ui::DBDateEdit(header);
    wwDBDateTimePicker1->setObjectName(QStringLiteral("wwDBDateTimePicker1"));
    wwDBDateTimePicker1->setFixedWidth(120);
    wwDBDateTimePicker2 = new ui::DBDateEdit(header);
    wwDBDateTimePicker2->setObjectName(QStringLiteral("wwDBDateTimePicker2"));
    wwDBDateTimePicker2->setFixedWidth(120);
    wwDBDateTimePicker2->setEnabled(false);
    grid->addWidget(label(QStringLiteral("Abertura")), 2, 0);
    grid->addWidget(wwDBDateTimePicker1, 2, 1, Qt::AlignLeft);
    grid->addWidget(label(QStringLiteral("Encerramento")), 2, 2);
    grid->addWidget(wwDBDateTimePicker2, 2, 3, Qt::AlignLeft);

    // Rows 3-8: the codes, in two columns
    constexpr int codeWidth = 90;
    DBEdit3 = edit(QStringLiteral("DBEdit3"), codeWidth);
    btForne = botaoPesquisa(QStringLiteral("btForne"));
    codigo(3, 0, QStringLiteral("Solicitante"), DBEdit3, btForne,
           QStringLiteral("NOME_FUNCIONARIO"), nullptr);
    DBEdit9 = edit(QStringLiteral("DBEdit9"), codeWidth);
    btObjeto_Industria = botaoPesquisa(QStringLiteral("btObjeto_Industria"));
    codigo(4, 0, QStringLiteral("Equipamento"), DBEdit9, btObjeto_Industria,
           QStringLiteral("DESCRICAO_OBJETO_INDUSTRIA"), nullptr);
    DBEdit10 = edit(QStringLiteral("DBEdit10"), codeWidth);
    btObjeto_Custo = botaoPesquisa(QStringLiteral("btObjeto_Custo"));
    codigo(5, 0, QStringLiteral("Objeto Custo"), DBEdit10, btObjeto_Custo,
           QStringLiteral("DESCRICAO_OBJETO_CUSTO"), nullptr);
    DBEdit5 = edit(QStringLiteral("DBEdit5"), codeWidth);
    btTipo_Manutencao = botaoPesquisa(QStringLiteral("btTipo_Manutencao"));
    SpeedButton4 = botaoTabela(QStringLiteral("SpeedButton4"), header);
    codigo(6, 0, QStringLiteral("Tipo Manutenção"), DBEdit5, btTipo_Manutencao,
           QStringLiteral("DESCRICAO_TIPO_MANUTENCAO"), SpeedButton4);
    DBEdit4 = edit(QStringLiteral("DBEdit4"), codeWidth);
    btRisco = botaoPesquisa(QStringLiteral("btRisco"));
    SpeedButton3 = botaoTabela(QStringLiteral("SpeedButton3"), header);
    codigo(7, 0, QStringLiteral("Risco"), DBEdit4, btRisco, QStringLiteral("DESCRICAO_RISCO"),
           SpeedButton3);
    DBEdit7 = edit(QStringLiteral("DBEdit7"), codeWidth);
    btSeguranca = botaoPesquisa(QStringLiteral("btSeguranca"));
    SpeedButton8 = botaoTabela(QStringLiteral("SpeedButton8"), header);
    codigo(8, 0, QStringLiteral("EPI's"), DBEdit7, btSeguranca,
           QStringLiteral("DESCRICAO_SEGURANCA"), SpeedButton8);

    DBEdit8 = edit(QStringLiteral("DBEdit8"), codeWidth);
    btProvidencia = botaoPesquisa(QStringLiteral("btProvidencia"));
    SpeedButton10 = botaoTabela(QStringLiteral("SpeedButton10"), header);
    codigo(3, 2, QStringLiteral("Providência"), DBEdit8, btProvidencia,
           QStringLiteral("DESCRICAO_PROVIDENCIA"), SpeedButton10);
    DBEdit6 = edit(QStringLiteral("DBEdit6"), codeWidth);
    btPrioridade = botaoPesquisa(QStringLiteral("btPrioridade"));
    SpeedButton6 = botaoTabela(QStringLiteral("SpeedButton6"), header);
    codigo(4, 2, QStringLiteral("Prioridade"), DBEdit6, btPrioridade,
           QStringLiteral("DESCRICAO_PRIORIDADE"), SpeedButton6);
    DBEdit13 = edit(QStringLiteral("DBEdit13"), codeWidth);
    btProcedimento = botaoPesquisa(QStringLiteral("btProcedimento"));
    SpeedButton1 = botaoTabela(QStringLiteral("SpeedButton1"), header);
    codigo(5, 2, QStringLiteral("Procedimento"), DBEdit13, btProcedimento,
           QStringLiteral("DESCRICAO_PROCEDIMENTO_PADRAO"), SpeedButton1);
    DBEdit12 = edit(QStringLiteral("DBEdit12"), codeWidth);
    b_responsavel = botaoPesquisa(QStringLiteral("b_responsavel"));
    codigo(6, 2, QStringLiteral("Resp Manutenção 1"), DBEdit12, b_responsavel,
           QStringLiteral("NOME_RESPONSAVEL_MANUTENCAO"), nullptr);
    DBEdit14 = edit(QStringLiteral("DBEdit14"), codeWidth);
    b_responsavel2 = botaoPesquisa(QStringLiteral("b_responsavel2"));
    codigo(7, 2, QStringLiteral("Resp Manutenção 2"), DBEdit14, b_responsavel2,
           QStringLiteral("NOME_RESPONSAVEL2_MANUTENCAO"), nullptr);

    DBText13 = descricao(QStringLiteral("HR_EXECUCAO_PADRAO"));
    DBText13->setObjectName(QStringLiteral("DBText13"));
    DBText13->setFixedWidth(80);
    grid->addWidget(label(QStringLiteral("Tempo de Execução Padrão")), 8, 2);
    auto *tempo = new QHBoxLayout;
    tempo->addWidget(DBText13);
    tempo->addWidget(new QLabel(QStringLiteral("Hr"), header));
    tempo->addStretch(1);
    grid->addLayout(tempo, 8, 3);

    // Row 9: the kind of order
    DBRadioGroup2 = new ui::DBRadioGroup(QStringLiteral(" Tipo "), header);
    DBRadioGroup2->setObjectName(QStringLiteral("DBRadioGroup2"));
    DBRadioGroup2->setItems({QStringLiteral("Própria"), QStringLiteral("Terceiro")});
    DBRadioGroup2->setValues({QStringLiteral("P"), QStringLiteral("T")});
    DBRadioGroup2->setColumns(2);
    DBRadioGroup1 = new ui::DBRadioGroup(QStringLiteral(" Serviço "), header);
    DBRadioGroup1->setObjectName(QStringLiteral("DBRadioGroup1"));
    DBRadioGroup1->setItems({QStringLiteral("Interno"), QStringLiteral("Externo")});
    DBRadioGroup1->setValues({QStringLiteral("I"), QStringLiteral("E")});
    DBRadioGroup1->setColumns(2);
    DBRadioGroup3 = new ui::DBRadioGroup(QStringLiteral(" Ordem Serviço "), header);
    DBRadioGroup3->setObjectName(QStringLiteral("DBRadioGroup3"));
    DBRadioGroup3->setItems({QStringLiteral("Normal"), QStringLiteral("Fixa")});
    DBRadioGroup3->setValues({QStringLiteral("N"), QStringLiteral("F")});
    DBRadioGroup3->setColumns(2);
    DBCheckBox1 = new ui::DBCheckBox(QStringLiteral("Empréstimo"), header);
    DBCheckBox1->setObjectName(QStringLiteral("DBCheckBox1"));
    DBCheckBox1->setValueChecked(QStringLiteral("1"));
    DBCheckBox1->setValueUnchecked(QStringLiteral("0"));
    auto *tipos = new QHBoxLayout;
    tipos->addWidget(DBRadioGroup2);
    tipos->addWidget(DBRadioGroup1);
    tipos->addWidget(DBRadioGroup3);
    tipos->addSpacing(12);
    tipos->addWidget(DBCheckBox1);
    tipos->addStretch(1);
    grid->addLayout(tipos, 9, 1, 1, 3);

    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    contentLayout()->addWidget(header);

    // Leaving a code looks it up.
    const auto funcionario = [this](const QString &codigo, const QString &nome) {
        return [this, codigo, nome] {
            buscaFuncionario(codigo, nome);
        };
    };
    DBEdit3->onExit =
        funcionario(QStringLiteral("CODIGO_FUNCIONARIO"), QStringLiteral("NOME_FUNCIONARIO"));
    DBEdit12->onExit = funcionario(QStringLiteral("CODIGO_RESPONSAVEL_MANUTENCAO"),
                                   QStringLiteral("NOME_RESPONSAVEL_MANUTENCAO"));
    DBEdit14->onExit = funcionario(QStringLiteral("CODIGO_RESPONSAVEL2_MANUTENCAO"),
                                   QStringLiteral("NOME_RESPONSAVEL2_MANUTENCAO"));
    DBEdit11->onExit = [this] {
        buscaEmpresa();
    };
    DBEdit10->onExit = [this] {
        buscaObjetoCusto();
    };
    DBEdit9->onExit = [this] {
        buscaObjetoIndustria();
    };
    const auto tabela = [this](const QString &table, const QString &sufixo) {
        return [this, table, sufixo] {
            buscaTabela(table, sufixo);
        };
    };
    DBEdit4->onExit = tabela(QStringLiteral("KORVA_MAN.Risco_Servico_OS"), QStringLiteral("RISCO"));
    DBEdit5->onExit =
        tabela(QStringLiteral("KORVA_MAN.Tipo_Manutencao_OS"), QStringLiteral("TIPO_MANUTENCAO"));
    DBEdit6->onExit =
        tabela(QStringLiteral("KORVA_MAN.Prioridade_Servico_OS"), QStringLiteral("PRIORIDADE"));
    DBEdit7->onExit = tabela(QStringLiteral("KORVA_MAN.Seguranca_OS"), QStringLiteral("SEGURANCA"));
    DBEdit8->onExit =
        tabela(QStringLiteral("KORVA_MAN.Providencia_OS"), QStringLiteral("PROVIDENCIA"));
    DBEdit13->onExit = tabela(QStringLiteral("KORVA_MAN.Procedimento_Padrao"),
                              QStringLiteral("PROCEDIMENTO_PADRAO"));

    DBRadioGroup2->onClick = [this] {
        ajustaTipoServico();
    };
    DBRadioGroup1->onClick = [this] {
        ajustaTipoServico();
    };
    DBRadioGroup2->onExit = [this] {
        ajustaTipoServico();
    };

    // Searches: the second column is the code.
    const QString funcionarios = QStringLiteral(
        "SELECT Nome \"Nome\", Codigo_Funcionario \"Código\" FROM KORVA_RH.Funcionario\n"
        "WHERE SITUACAO <> '2' AND UPPER(Nome) LIKE :WordSearch\nORDER BY Nome");
    const auto porDescricao = [](const QString &codeColumn, const QString &table) {
        return QStringLiteral("SELECT Descricao \"Descrição\", %1 \"Código\" FROM %2\n"
                              "WHERE UPPER(Descricao) LIKE :WordSearch\nORDER BY Descricao")
            .arg(codeColumn, table);
    };
    const auto liga = [this](ui::SpeedButton *button, ui::DBEdit *target, const QString &sql,
                             bool texto) {
        ui::onClick(button, [this, target, sql, texto] { pesquisa(target, sql, texto); });
    };
    liga(btForne, DBEdit3, funcionarios, false);
    liga(b_responsavel, DBEdit12, funcionarios, false);
    liga(b_responsavel2, DBEdit14, funcionarios, false);
    liga(btObjeto_Industria, DBEdit9,
         QStringLiteral("SELECT Descricao \"Descrição\", Numero_Tag \"Número TAG\", "
                        "Codigo_CTE \"Código CTE\" FROM KORVA_MAN.Objeto_Industria\n"
                        "WHERE ESTADO = 'A' AND UPPER(Descricao) LIKE :WordSearch\n"
                        "ORDER BY Descricao"),
         true);
    liga(btObjeto_Custo, DBEdit10,
         porDescricao(QStringLiteral("Codigo_Objeto_Custo"),
                      QStringLiteral("KORVA_GER.Objeto_Custo")),
         true);
    liga(btRisco, DBEdit4,
         porDescricao(QStringLiteral("Codigo_Risco"), QStringLiteral("KORVA_MAN.Risco_Servico_OS")),
         false);
    liga(btTipo_Manutencao, DBEdit5,
         porDescricao(QStringLiteral("Codigo_Tipo_Manutencao"),
                      QStringLiteral("KORVA_MAN.Tipo_Manutencao_OS")),
         false);
    liga(btPrioridade, DBEdit6,
         porDescricao(QStringLiteral("Codigo_Prioridade"),
                      QStringLiteral("KORVA_MAN.Prioridade_Servico_OS")),
         false);
    liga(btSeguranca, DBEdit7,
         porDescricao(QStringLiteral("Codigo_Seguranca"), QStringLiteral("KORVA_MAN.Seguranca_OS")),
         false);
    liga(btProvidencia, DBEdit8,
         porDescricao(QStringLiteral("Codigo_Providencia"),
                      QStringLiteral("KORVA_MAN.Providencia_OS")),
         false);
    liga(btProcedimento, DBEdit13,
         porDescricao(QStringLiteral("Codigo_Procedimento_Padrao"),
                      QStringLiteral("KORVA_MAN.Procedimento_Padrao")),
         true);
    liga(SpeedButton5, DBEdit11,
         QStringLiteral("SELECT Razao_Social \"Empresa\", Codigo_Empresa \"Código\" FROM "
                        "KORVA_FIS.Empresa\n"
                        "WHERE KORVA.PERMISSAO_EMPRESA(Codigo_Empresa) = 1\n"
                        "  AND UPPER(Razao_Social) LIKE :WordSearch\nORDER BY Razao_Social"),
         false);

    ui::onClick(SpeedButton4, [this] { abreTabela<TF_Tipo_Manutencao>(); });
    ui::onClick(SpeedButton3, [this] { abreTabela<TF_Risco_Servico>(); });
    ui::onClick(SpeedButton8, [this] { abreTabela<TF_Seguranca>(); });
    ui::onClick(SpeedButton10, [this] { abreTabela<TF_Providencia>(); });
    ui::onClick(SpeedButton6, [this] { abreTabela<TF_Prioridade_Servico>(); });
    ui::onClick(SpeedButton1, [this] { abreTabela<TF_Procedimento_Padrao>(); });
}

void TF_Ordem_Servico_Detalhe::bindHeader()
{
    ui::DataSource *source = lista_.DS_Ordem_Servico;
    const auto bind = [source](ui::DataControl *control, const QString &field) {
        control->setDataSource(source);
        control->setDataField(field);
    };
    bind(DBEdit1, QStringLiteral("NUMERO_ORDEM_SERVICO"));
    bind(DBEdit11, QStringLiteral("CODIGO_EMPRESA"));
    bind(DBEdit2, QStringLiteral("DESCRICAO_ORDEM_SERVICO"));
    bind(wwDBDateTimePicker1, QStringLiteral("DATA_ABERTURA"));
    bind(wwDBDateTimePicker2, QStringLiteral("DATA_ENCERRAMENTO"));
    bind(DBEdit3, QStringLiteral("CODIGO_FUNCIONARIO"));
    bind(DBEdit9, QStringLiteral("CODIGO_OBJETO_INDUSTRIA"));
    bind(DBEdit10, QStringLiteral("CODIGO_OBJETO_CUSTO"));
    bind(DBEdit5, QStringLiteral("CODIGO_TIPO_MANUTENCAO"));
    bind(DBEdit4, QStringLiteral("CODIGO_RISCO"));
    bind(DBEdit7, QStringLiteral("CODIGO_SEGURANCA"));
    bind(DBEdit8, QStringLiteral("CODIGO_PROVIDENCIA"));
    bind(DBEdit6, QStringLiteral("CODIGO_PRIORIDADE"));
    bind(DBEdit13, QStringLiteral("CODIGO_PROCEDIMENTO_PADRAO"));
    bind(DBEdit12, QStringLiteral("CODIGO_RESPONSAVEL_MANUTENCAO"));
    bind(DBEdit14, QStringLiteral("CODIGO_RESPONSAVEL2_MANUTENCAO"));
    bind(DBRadioGroup2, QStringLiteral("PROPRIA_TERCEIRO"));
    bind(DBRadioGroup1, QStringLiteral("INTERNO_EXTERNO"));
    bind(DBRadioGroup3, QStringLiteral("NORMAL_FIXA"));
    bind(DBCheckBox1, QStringLiteral("EMPRESTIMO"));
    bind(DBMemo1, QStringLiteral("OBSERVACAO"));
    for (ui::DBEdit *edit : findChildren<ui::DBEdit *>()) {
        const QString field = edit->property("descricao").toString();
        if (!field.isEmpty())
            bind(edit, field);
    }
}

// ---- pages ----------------------------------------------------------------------------

void TF_Ordem_Servico_Detalhe::buildPages()
{
    PageControl1 = new QTabWidget(clientArea());
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    contentLayout()->addWidget(PageControl1, 1);

    const auto pagina = [this](const QString &name, const QString &caption) {
        auto *page = new QWidget(PageControl1);
        page->setObjectName(name);
        new QVBoxLayout(page);
        page->layout()->setContentsMargins(6, 6, 6, 6);
        PageControl1->addTab(page, caption);
        return page;
    };
    // A read-only grid with add, change and delete buttons at its right.
    const auto comBotoes = [](QWidget *page, ui::DBGrid *grid,
                              std::initializer_list<ui::SpeedButton *> buttons) {
        auto *row = new QHBoxLayout;
        row->addWidget(grid, 1);
        auto *column = new QVBoxLayout;
        for (ui::SpeedButton *button : buttons)
            column->addWidget(button);
        column->addStretch(1);
        row->addLayout(column);
        static_cast<QVBoxLayout *>(page->layout())->addLayout(row, 1);
    };

    TabBoletim = pagina(QStringLiteral("TabBoletim"), QStringLiteral(" Boletim Serviço "));
    grdBoletim = grade(QStringLiteral("grdBoletim"), DS_Item_Ordem_Servico, TabBoletim);
    grdBoletim->addColumn(QStringLiteral("NUMERO_BOLETIM_SERVICO"),
                          QStringLiteral("Boletim Serviço"), 100);
    grdBoletim->addColumn(QStringLiteral("DATA_MOVIMENTO"), QStringLiteral("Data"), 85);
    grdBoletim->addColumn(QStringLiteral("CODIGO_FUNCIONARIO"), QStringLiteral("Funcionário"), 80);
    grdBoletim->addColumn(QStringLiteral("NOME_FUNCIONARIO"), QStringLiteral("Nome"), 200);
    for (const auto &[field, caption] :
         {std::pair{QStringLiteral("HS_TRABALHADAS"), QStringLiteral("Hs Trabalhadas")},
          std::pair{QStringLiteral("HS_NORMAIS"), QStringLiteral("Hs Normais")},
          std::pair{QStringLiteral("HS_EXTRAS"), QStringLiteral("Hs Extras")}})
        grdBoletim->addColumn(field, caption, 105).setDisplayText(horasTexto);
    grdBoletim->addColumn(QStringLiteral("CODIGO_SERVICO"), QStringLiteral("Serviço"), 70);
    grdBoletim->addColumn(QStringLiteral("DESCRICAO_SERVICO"), QStringLiteral("Descrição Serviço"),
                          220);
    TabBoletim->layout()->addWidget(grdBoletim);

    TabServicoTerceiro =
        pagina(QStringLiteral("TabServicoTerceiro"), QStringLiteral("Serviço Terceiros"));
    grdServicoTerceiro =
        grade(QStringLiteral("grdServicoTerceiro"), DS_Servico_Terceiro, TabServicoTerceiro);
    grdServicoTerceiro->addColumn(QStringLiteral("CODIGO_FORNECEDOR"), QStringLiteral("Fornecedor"),
                                  80);
    grdServicoTerceiro->addColumn(QStringLiteral("RAZAO_SOCIAL"), QStringLiteral("Razão Social"),
                                  200);
    grdServicoTerceiro->addColumn(QStringLiteral("NUMERO_TAG"), QStringLiteral("Equipamento"), 100);
    grdServicoTerceiro->addColumn(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 200);
    grdServicoTerceiro->addColumn(QStringLiteral("DATA"), QStringLiteral("Data"), 85);
    grdServicoTerceiro->addColumn(QStringLiteral("DOCUMENTO"), QStringLiteral("Documento"), 100);
    grdServicoTerceiro->addColumn(QStringLiteral("VALOR"), QStringLiteral("Valor"), 90)
        .setDisplayText([](const QVariant &value) {
            return value.isNull() ? QString() : QLocale().toString(value.toDouble(), 'f', 2);
        });
    adiciona =
        botaoDetalhe(QStringLiteral("adiciona"), QStringLiteral("&Adiciona"),
                     QStringLiteral("Adiciona serviço"), QStyle::SP_FileIcon, TabServicoTerceiro);
    modifica = botaoDetalhe(QStringLiteral("modifica"), QStringLiteral("&Modifica"),
                            QStringLiteral("Modifica serviço"), QStyle::SP_FileDialogContentsView,
                            TabServicoTerceiro);
    exclui =
        botaoDetalhe(QStringLiteral("exclui"), QStringLiteral("&Exclui"),
                     QStringLiteral("Exclui serviço"), QStyle::SP_TrashIcon, TabServicoTerceiro);
    comBotoes(TabServicoTerceiro, grdServicoTerceiro, {adiciona, modifica, exclui});
    ui::onClick(adiciona, [this] { adicionaClick(); });
    ui::onClick(modifica, [this] { modificaClick(); });
    ui::onClick(exclui, [this] { excluiClick(); });
    grdServicoTerceiro->onDblClick = [this] {
        modificaClick();
    };
    grdServicoTerceiro->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grdServicoTerceiro, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenu2->popup(grdServicoTerceiro->mapToGlobal(at)); });
    grdServicoTerceiro->addActions({Adiciona1, Modifica1, Exclui1});
    ui::onTrigger(Adiciona1, [this] { adiciona->click(); });
    ui::onTrigger(Modifica1, [this] { modifica->click(); });
    ui::onTrigger(Exclui1, [this] { exclui->click(); });

    TabObservacaoOS = pagina(QStringLiteral("TabObservacaoOS"), QStringLiteral("Observações O.S."));
    DBMemo1 = new ui::DBMemo(TabObservacaoOS);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    TabObservacaoOS->layout()->addWidget(DBMemo1);

    TabObservacaoBIS =
        pagina(QStringLiteral("TabObservacaoBIS"), QStringLiteral("Observações B.I.S."));
    grdObservacao = grade(QStringLiteral("grdObservacao"), DS_Observacao, TabObservacaoBIS);
    grdObservacao->addColumn(QStringLiteral("NUMERO_BOLETIM_SERVICO"), QStringLiteral("BIS"), 90);
    grdObservacao->addColumn(QStringLiteral("OBSERVACAO"), QStringLiteral("Observações"), 700);
    TabObservacaoBIS->layout()->addWidget(grdObservacao);

    TabVerificacao = pagina(QStringLiteral("TabVerificacao"), QStringLiteral("Itens Verificação"));
    grdVerificacao = grade(QStringLiteral("grdVerificacao"), DS_Verificacao, TabVerificacao);
    grdVerificacao->addColumn(QStringLiteral("NUMERO_BOLETIM_SERVICO"), QStringLiteral("B.I.S."),
                              90);
    grdVerificacao->addColumn(QStringLiteral("SEQUENCIAL_VERIFICACAO"), QStringLiteral("Código"),
                              90);
    grdVerificacao->addColumn(QStringLiteral("VERIFICADO"), QStringLiteral("Verificado"), 80);
    grdVerificacao->addColumn(QStringLiteral("VALOR"), QStringLiteral("Valor"), 120);
    TabVerificacao->layout()->addWidget(grdVerificacao);

    TabItemRequisicao =
        pagina(QStringLiteral("TabItemRequisicao"), QStringLiteral("Itens Requisição / Retorno"));
    grdItemRequisicao =
        grade(QStringLiteral("grdItemRequisicao"), DS_ItemRequisicao, TabItemRequisicao);
    grdItemRequisicao->addColumn(QStringLiteral("CODIGO_MATERIAL"), QStringLiteral("Código"), 90);
    grdItemRequisicao->addColumn(QStringLiteral("NOME_MATERIAL"), QStringLiteral("Material"), 300);
    grdItemRequisicao->addColumn(QStringLiteral("SOLICITANTE"), QStringLiteral("Solicitante"), 120);
    grdItemRequisicao->addColumn(QStringLiteral("QUANTIDADE"), QStringLiteral("Quantidade"), 90);
    grdItemRequisicao->addColumn(QStringLiteral("UNIDADE"), QStringLiteral("Unidade"), 70);
    TabItemRequisicao->layout()->addWidget(grdItemRequisicao);

    TabAplicacaoDireta =
        pagina(QStringLiteral("TabAplicacaoDireta"), QStringLiteral("Aplicação Direta"));
    grdAplicacaoDireta =
        grade(QStringLiteral("grdAplicacaoDireta"), DS_AplicacaoDireta, TabAplicacaoDireta);
    grdAplicacaoDireta->addColumn(QStringLiteral("DATA_ENTRADA"), QStringLiteral("Data Entrada"),
                                  85);
    grdAplicacaoDireta->addColumn(QStringLiteral("NUMERO_NOTA"), QStringLiteral("Nota Entrada"),
                                  85);
    grdAplicacaoDireta->addColumn(QStringLiteral("CODIGO_FORNECEDOR"), QStringLiteral("Fornecedor"),
                                  75);
    grdAplicacaoDireta->addColumn(QStringLiteral("RAZAO_SOCIAL"), QStringLiteral("Razão Social"),
                                  180);
    grdAplicacaoDireta->addColumn(QStringLiteral("CODIGO_MATERIAL"), QStringLiteral("Código"), 75);
    grdAplicacaoDireta->addColumn(QStringLiteral("NOME_MATERIAL"), QStringLiteral("Material"), 200);
    grdAplicacaoDireta->addColumn(QStringLiteral("QUANTIDADE"), QStringLiteral("Quantidade"), 80);
    grdAplicacaoDireta->addColumn(QStringLiteral("CODIGO_UNIDADE_MEDIDA"),
                                  QStringLiteral("Unidade"), 60);
    grdAplicacaoDireta->addColumn(QStringLiteral("VALOR"), QStringLiteral("Valor"), 100)
        .setDisplayText([](const QVariant &value) {
            return value.isNull() ? QString() : QLocale().toString(value.toDouble(), 'f', 2);
        });
    TabAplicacaoDireta->layout()->addWidget(grdAplicacaoDireta);

    TabMaoObra = pagina(QStringLiteral("TabMaoObra"), QStringLiteral("Mão de Obra"));
    grdMaoObra = grade(QStringLiteral("grdMaoObra"), DS_MaoObra, TabMaoObra);
    grdMaoObra->addColumn(QStringLiteral("MAO_DE_OBRA"), QStringLiteral("Mão de Obra"), 520);
    grdMaoObra->addColumn(QStringLiteral("TEMPO_ESTIMADO"), QStringLiteral("Tempo Estimado"), 110)
        .setDisplayText(somenteHora);
    grdMaoObra->setItemDelegateForColumn(
        0, new DescricaoDelegate(*Q_MaoObra, sugestoesMaoObra_, grdMaoObra));
    grdMaoObra->setItemDelegateForColumn(1, new TempoDelegate(*Q_MaoObra, grdMaoObra));
    b_adiciona =
        botaoDetalhe(QStringLiteral("b_adiciona"), QStringLiteral("Adiciona"),
                     QStringLiteral("Adiciona mão de obra"), QStyle::SP_FileIcon, TabMaoObra);
    b_modifica = botaoDetalhe(QStringLiteral("b_modifica"), QStringLiteral("Modifica"),
                              QStringLiteral("Modifica mão de obra"),
                              QStyle::SP_FileDialogContentsView, TabMaoObra);
    b_exclui = botaoDetalhe(QStringLiteral("b_exclui"), QStringLiteral("Exclui"),
                            QStringLiteral("Exclui mão de obra"), QStyle::SP_TrashIcon, TabMaoObra);
    auto *maoObra = new QVBoxLayout;
    maoObra->setSpacing(2);
    maoObra->addWidget(grdMaoObra, 1);
    lbTotalMaoObra = new QLabel(TabMaoObra);
    lbTotalMaoObra->setObjectName(QStringLiteral("lbTotalMaoObra"));
    lbTotalMaoObra->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lbTotalMaoObra->setFrameShape(QFrame::StyledPanel);
    maoObra->addWidget(lbTotalMaoObra);
    auto *maoObraRow = new QHBoxLayout;
    maoObraRow->addLayout(maoObra, 1);
    auto *maoObraButtons = new QVBoxLayout;
    for (ui::SpeedButton *button : {b_adiciona, b_modifica, b_exclui})
        maoObraButtons->addWidget(button);
    maoObraButtons->addStretch(1);
    maoObraRow->addLayout(maoObraButtons);
    static_cast<QVBoxLayout *>(TabMaoObra->layout())->addLayout(maoObraRow, 1);
    ui::onClick(b_adiciona, [this] { b_adicionaClick(); });
    ui::onClick(b_modifica, [this] { b_modificaClick(); });
    ui::onClick(b_exclui, [this] { b_excluiClick(); });
    atualizaTotalMaoObra();

    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        if (PageControl1->widget(index) == TabMaoObra)
            ui::guarded(this, [this] { entraMaoObra(); });
    });
    // Leaving the labour grid stores the line being changed.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        if (!old || !now || now->window() != this)
            return;
        const auto dentro = [this](QWidget *w) {
            return w == grdMaoObra || grdMaoObra->isAncestorOf(w);
        };
        if (dentro(old) && !dentro(now) && Q_MaoObra->state() == db::DatasetState::Edit)
            ui::guarded(this, [this] { Q_MaoObra->post(); });
    });
}

// ---- show and save --------------------------------------------------------------------

void TF_Ordem_Servico_Detalhe::onShow(QObject *sender)
{
    FirstTabField = DBEdit1;
    TF_DetailGrid2::onShow(sender);
    reabreConsultas();
    mostraServicoTerceiros();
    const bool preventiva = lista_.OS_Preventiva();
    PageControl1->setTabVisible(PageControl1->indexOf(TabVerificacao), preventiva);
    Q_Verificacao->close();
    if (preventiva) {
        Q_Verificacao->paramByName(QStringLiteral("SEQUENCIAL_ORDEM_SERVICO"))
            .setValue(ordem().fieldByName(QStringLiteral("SEQUENCIAL_ORDEM_SERVICO")).value());
        Q_Verificacao->Open();
    }
    grdMaoObra->setReadOnly(true);
    // Showing only: labour and outsourced services are stored at once, so they stay as they are.
    for (ui::SpeedButton *button : {adiciona, modifica, exclui, b_adiciona, b_modifica, b_exclui})
        button->setEnabled(editando());
    PageControl1->setCurrentWidget(TabBoletim);
}

void TF_Ordem_Servico_Detalhe::reabreConsultas()
{
    const QVariant chave =
        ordem().isOpen() && !ordem().isEmpty()
            ? ordem().fieldByName(QStringLiteral("SEQUENCIAL_ORDEM_SERVICO")).value()
            : QVariant(qint64(0));
    const auto reabre = [&chave](db::Query *query, const QString &param) {
        query->close();
        query->paramByName(param).setValue(chave.isNull() ? QVariant(qint64(0)) : chave);
        query->Open();
    };
    const QString key = QStringLiteral("SEQUENCIAL_ORDEM_SERVICO");
    reabre(Q_Item_Ordem_Servico, key);
    reabre(Q_Servico_Terceiro, key);
    reabre(Q_Observacao, QStringLiteral("ORDEM_SERVICO"));
    reabre(Q_ItemRequisicao, key);
    reabre(Q_AplicacaoDireta, key);
    reabre(Q_MaoObra, key);
}

void TF_Ordem_Servico_Detalhe::Grava()
{
    if (isEditing(Q_MaoObra))
        Q_MaoObra->post();
    TF_DetailGrid2::Grava();
}

bool TF_Ordem_Servico_Detalhe::formKeyPress(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F3 && event->modifiers() == Qt::NoModifier) {
        if (ui::SpeedButton *button = searchOf_.value(QApplication::focusWidget())) {
            if (button->isEnabled())
                button->click();
            return true;
        }
    }
    return TF_DetailGrid2::formKeyPress(event);
}

// A new order is stored before anything is hung on it, and goes on being edited.
void TF_Ordem_Servico_Detalhe::gravaOrdemNova(bool releChave)
{
    db::Query &q = ordem();
    if (q.state() != db::DatasetState::Insert)
        return;
    Grava();
    q.edit();
    const QString key = QStringLiteral("SEQUENCIAL_ORDEM_SERVICO");
    if (releChave) {
        const QVariant chave = BuscaValor(
            QStringLiteral("KORVA_MAN.Ordem_Servico"), QStringLiteral("Sequencial_Ordem_Servico"),
            QStringLiteral("Numero_Ordem_Servico"),
            q.fieldByName(QStringLiteral("NUMERO_ORDEM_SERVICO")).value());
        if (!chave.isNull())
            atribui(q, key, chave);
    }
    // The children follow the stored key.
    const QVariant chave = q.fieldByName(key).value();
    for (db::Query *child : {Q_MaoObra, Q_Servico_Terceiro}) {
        db::Param &param = child->paramByName(key);
        if (!child->isOpen() || param.value() != chave) {
            child->close();
            param.setValue(chave);
            child->Open();
        }
    }
}

// ---- lookups --------------------------------------------------------------------------

void TF_Ordem_Servico_Detalhe::buscaFuncionario(const QString &codigo, const QString &nome)
{
    if (!editando())
        return;
    db::Query &q = ordem();
    const QVariant chave = q.fieldByName(codigo).value();
    atribui(q, nome,
            chave.isNull()
                ? QVariant()
                : BuscaValor(QStringLiteral("KORVA_RH.Funcionario"), QStringLiteral("Nome"),
                             QStringLiteral("Codigo_Funcionario"), chave,
                             QStringLiteral("SITUACAO <> '2'")));
}

void TF_Ordem_Servico_Detalhe::buscaEmpresa()
{
    if (!editando())
        return;
    db::Query &q = ordem();
    const QVariant chave = q.fieldByName(QStringLiteral("CODIGO_EMPRESA")).value();
    atribui(q, QStringLiteral("RAZAO_SOCIAL_EMPRESA"),
            chave.isNull()
                ? QVariant()
                : BuscaValor(QStringLiteral("KORVA_FIS.EMPRESA"), QStringLiteral("RAZAO_SOCIAL"),
                             QStringLiteral("CODIGO_EMPRESA"), chave));
}

void TF_Ordem_Servico_Detalhe::buscaObjetoCusto()
{
    if (!editando())
        return;
    db::Query &q = ordem();
    const QVariant chave = q.fieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).value();
    atribui(q, QStringLiteral("DESCRICAO_OBJETO_CUSTO"),
            chave.isNull()
                ? QVariant()
                : BuscaValor(QStringLiteral("KORVA_GER.Objeto_Custo"), QStringLiteral("Descricao"),
                             QStringLiteral("Codigo_Objeto_Custo"), chave));
}

// Code tables: the description, then the row's key, by the code typed.
void TF_Ordem_Servico_Detalhe::buscaTabela(const QString &tabela, const QString &sufixo)
{
    if (!editando())
        return;
    db::Query &q = ordem();
    const QString codigo = QStringLiteral("CODIGO_") + sufixo;
    const QVariant chave = q.fieldByName(codigo).value();
    const auto busca = [&](const QString &coluna) {
        return chave.isNull() ? QVariant() : BuscaValor(tabela, coluna, codigo, chave);
    };
    atribui(q, QStringLiteral("DESCRICAO_") + sufixo, busca(QStringLiteral("Descricao")));
    atribui(q, QStringLiteral("SEQUENCIAL_") + sufixo,
            busca(QStringLiteral("SEQUENCIAL_") + sufixo));
}

void TF_Ordem_Servico_Detalhe::buscaObjetoIndustria()
{
    if (!editando())
        return;
    db::Query &q = ordem();
    const QString tabela = QStringLiteral("KORVA_MAN.Objeto_Industria");
    const QString tag =
        q.fieldByName(QStringLiteral("CODIGO_OBJETO_INDUSTRIA")).asString().trimmed();
    if (tag.isEmpty()) {
        // No equipment: nothing of the previous one stays behind.
        atribui(q, QStringLiteral("DESCRICAO_OBJETO_INDUSTRIA"), QVariant());
        atribui(q, QStringLiteral("SEQUENCIAL_OBJETO_INDUSTRIA"), QVariant());
        return;
    }
    const QVariant descricao =
        BuscaValor(tabela, QStringLiteral("Descricao"), QStringLiteral("NUMERO_TAG"), tag);
    const QVariant chave = BuscaValor(tabela, QStringLiteral("Sequencial_Objeto_Industria"),
                                      QStringLiteral("NUMERO_TAG"), tag);
    atribui(q, QStringLiteral("DESCRICAO_OBJETO_INDUSTRIA"), descricao);
    atribui(q, QStringLiteral("SEQUENCIAL_OBJETO_INDUSTRIA"), chave);
    if (chave.isNull()) {
        warn(QStringLiteral("Equipamento inválido ou não cadastrado!"));
        DBEdit9->setFocus();
        ui::abortAction();
    }

    // The equipment's defaults fill only what is still empty.
    const auto doEquipamento = [&](const QString &coluna) {
        return BuscaValor(tabela, coluna, QStringLiteral("Sequencial_Objeto_Industria"), chave);
    };
    if (vazio(q.fieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).value())) {
        const QVariant custo = doEquipamento(QStringLiteral("Codigo_Objeto_Custo"));
        if (!custo.isNull()) {
            q.fieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).setValue(custo);
            buscaObjetoCusto();
        }
    }
    struct Padrao
    {
        QString tabela;
        QString sufixo;
    };
    const Padrao padroes[] = {
        {QStringLiteral("KORVA_MAN.Risco_Servico_OS"), QStringLiteral("RISCO")},
        {QStringLiteral("KORVA_MAN.Seguranca_OS"), QStringLiteral("SEGURANCA")},
        {QStringLiteral("KORVA_MAN.Providencia_OS"), QStringLiteral("PROVIDENCIA")},
        {QStringLiteral("KORVA_MAN.Prioridade_Servico_OS"), QStringLiteral("PRIORIDADE")},
    };
    for (const Padrao &p : padroes) {
        const QString codigo = QStringLiteral("CODIGO_") + p.sufixo;
        if (!vazio(q.fieldByName(codigo).value()))
            continue;
        const QString sequencial = QStringLiteral("SEQUENCIAL_") + p.sufixo;
        const QVariant chaveTabela = doEquipamento(sequencial);
        if (chaveTabela.isNull())
            continue;
        const QVariant valor = BuscaValor(p.tabela, codigo, sequencial, chaveTabela);
        if (valor.isNull())
            continue;
        q.fieldByName(codigo).setValue(valor);
        buscaTabela(p.tabela, p.sufixo);
    }
}

// Own work is always internal; outsourced services belong to outsourced external work.
void TF_Ordem_Servico_Detalhe::ajustaTipoServico()
{
    if (editando()) {
        db::Query &q = ordem();
        if (q.fieldByName(QStringLiteral("PROPRIA_TERCEIRO")).asString() == QStringLiteral("P"))
            atribui(q, QStringLiteral("INTERNO_EXTERNO"), QStringLiteral("I"));
    }
    mostraServicoTerceiros();
}

void TF_Ordem_Servico_Detalhe::mostraServicoTerceiros()
{
    bool terceiros = false;
    db::Query &q = ordem();
    if (q.isOpen() && !q.isEmpty()) {
        terceiros =
            q.fieldByName(QStringLiteral("PROPRIA_TERCEIRO")).asString() == QStringLiteral("T") &&
            q.fieldByName(QStringLiteral("INTERNO_EXTERNO")).asString() == QStringLiteral("E");
    }
    PageControl1->setTabVisible(PageControl1->indexOf(TabServicoTerceiro), terceiros);
}

// ---- searches and table windows -------------------------------------------------------

void TF_Ordem_Servico_Detalhe::pesquisa(ui::DBEdit *edit, const QString &sql, bool comoTexto)
{
    const QVariant valor = runSearch(sql, 2, true);
    if (!editando() || valor.isNull())
        return;
    ordem().fieldByName(edit->dataField()).setValue(comoTexto ? QVariant(valor.toString()) : valor);
    if (edit->onExit)
        edit->onExit();
}

template<typename Window> void TF_Ordem_Servico_Detalhe::abreTabela()
{
    Window window(this);
    window.ShowModal();
}

// ---- outsourced services --------------------------------------------------------------

void TF_Ordem_Servico_Detalhe::adicionaClick()
{
    gravaOrdemNova(true);
    F_Servico_Terceiro->NovoRegistro(Q_Servico_Terceiro);
}

void TF_Ordem_Servico_Detalhe::modificaClick()
{
    if (!Q_Servico_Terceiro->isOpen() || Q_Servico_Terceiro->isEmpty())
        return;
    F_Servico_Terceiro->AlteraRegistro(Q_Servico_Terceiro);
}

void TF_Ordem_Servico_Detalhe::excluiClick()
{
    if (!Q_Servico_Terceiro->isOpen() || Q_Servico_Terceiro->isEmpty())
        return;
    F_Servico_Terceiro->ExcluiRegistro(Q_Servico_Terceiro);
}

// ---- labour ---------------------------------------------------------------------------

void TF_Ordem_Servico_Detalhe::carregaSugestoes()
{
    Q_DescMaoObra->close();
    Q_DescMaoObra->Open();
    sugestoesMaoObra_.clear();
    for (Q_DescMaoObra->first(); !Q_DescMaoObra->eof(); Q_DescMaoObra->next())
        sugestoesMaoObra_ << Q_DescMaoObra->fieldByName(QStringLiteral("MAO_DE_OBRA")).asString();
    Q_DescMaoObra->close();
}

void TF_Ordem_Servico_Detalhe::entraMaoObra()
{
    carregaSugestoes();
    grdMaoObra->setReadOnly(true);
}

void TF_Ordem_Servico_Detalhe::b_adicionaClick()
{
    gravaOrdemNova(true);
    if (Q_MaoObra->state() == db::DatasetState::Insert)
        return;
    if (Q_MaoObra->state() == db::DatasetState::Edit)
        Q_MaoObra->post();
    carregaSugestoes();
    Q_MaoObra->append();
    grdMaoObra->setReadOnly(false);
    grdMaoObra->setCurrentColumn(0);
    grdMaoObra->setFocus();
}

void TF_Ordem_Servico_Detalhe::b_modificaClick()
{
    gravaOrdemNova(false);
    if (isEditing(Q_MaoObra) || Q_MaoObra->isEmpty())
        return;
    Q_MaoObra->edit();
    grdMaoObra->setReadOnly(false);
    grdMaoObra->setFocus();
}

void TF_Ordem_Servico_Detalhe::b_excluiClick()
{
    if (!b_exclui->isEnabled() || !Q_MaoObra->isOpen() || Q_MaoObra->isEmpty())
        return;
    if (Q_MaoObra->state() == db::DatasetState::Insert) {
        Q_MaoObra->cancel(); // never stored: nothing to delete
        return;
    }
    Q_MaoObra->deleteRecord();
    storeLabour();
}

void TF_Ordem_Servico_Detalhe::Q_MaoObraBeforePost(db::Query &q)
{
    db::Field descricao = q.fieldByName(QStringLiteral("MAO_DE_OBRA"));
    const QString texto = descricao.asString().trimmed().toUpper();
    if (texto.isEmpty()) {
        ui::MessageDlg(QStringLiteral("Mão de obra não foi informada!"), ui::MsgDlgType::Error,
                       ui::MsgDlgButton::Ok);
        grdMaoObra->setFocus();
        ui::abortAction();
    }
    if (texto != descricao.asString())
        descricao.setValue(texto);
    const QDateTime tempo = q.fieldByName(QStringLiteral("TEMPO_ESTIMADO")).asDateTime();
    if (!tempo.isValid() || (tempo.time().hour() == 0 && tempo.time().minute() == 0)) {
        ui::MessageDlg(QStringLiteral("Tempo estimado não foi informada!"), ui::MsgDlgType::Error,
                       ui::MsgDlgButton::Ok);
        grdMaoObra->setFocus();
        ui::abortAction();
    }
    if (texto == descricao.oldValue().toString())
        return;
    db::Query existe;
    existe.setSql(QStringLiteral("SELECT COUNT(*) QTDE FROM KORVA_MAN.ORDEM_SERV_MAO_OBRA\n"
                                 "WHERE SEQUENCIAL_ORDEM_SERVICO = :SEQUENCIAL_ORDEM_SERVICO\n"
                                 "  AND MAO_DE_OBRA = :MAO_DE_OBRA\n"
                                 "  AND ID_ORDEM_SERV_MAO_OBRA <> :ID_ORDEM_SERV_MAO_OBRA"));
    existe.paramByName(QStringLiteral("SEQUENCIAL_ORDEM_SERVICO"))
        .setValue(q.fieldByName(QStringLiteral("SEQUENCIAL_ORDEM_SERVICO")).value());
    existe.paramByName(QStringLiteral("MAO_DE_OBRA")).setAsString(texto);
    existe.paramByName(QStringLiteral("ID_ORDEM_SERV_MAO_OBRA"))
        .setValue(q.fieldByName(QStringLiteral("ID_ORDEM_SERV_MAO_OBRA")).value());
    existe.Open();
    if (existe.field(0).asInteger() > 0) {
        ui::MessageDlg(QStringLiteral("Mão de obra ") + texto + QStringLiteral(" já existe!"),
                       ui::MsgDlgType::Error, ui::MsgDlgButton::Ok);
        q.cancel();
        ui::abortAction();
    }
}

// Each line is stored as soon as it is posted, whatever happens to the header.
void TF_Ordem_Servico_Detalhe::Q_MaoObraAfterPost(db::Query &)
{
    grdMaoObra->setReadOnly(true);
    storeLabour();
}

// A change the database refused is dropped: the line shows as stored, and no later store
// writes it behind the user's back.
void TF_Ordem_Servico_Detalhe::storeLabour()
{
    try {
        Q_MaoObra->applyUpdates();
        Q_MaoObra->commitUpdates();
    } catch (...) {
        Q_MaoObra->cancelUpdates();
        throw;
    }
}

void TF_Ordem_Servico_Detalhe::atualizaTotalMaoObra()
{
    qint64 minutos = 0;
    if (Q_MaoObra->isOpen()) {
        const int field = Q_MaoObra->fieldIndex(QStringLiteral("TEMPO_ESTIMADO"));
        for (int row = 0; field >= 0 && row < Q_MaoObra->recordCount(); ++row) {
            const QDateTime tempo = Q_MaoObra->value(row, field).toDateTime();
            if (tempo.isValid())
                minutos += tempo.time().hour() * 60 + tempo.time().minute();
        }
    }
    lbTotalMaoObra->setText(QStringLiteral("Total: ") + horasMinutos(minutos));
}

} // namespace korva::service_orders
