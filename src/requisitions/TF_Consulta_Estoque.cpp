/*
 * A stock lookup window. A material code, typed in or picked through the global search, fills a
 * read-only grid of stock per stockroom and a box of nine figures for that material. NumEdit1Exit
 * is the one path that loads data: it reopens both queries with the material and the company, sets
 * whether the chart button is enabled, and then refreshes the figure labels from the current row
 * of Q_Informacoes. The chart dialog copies the stockroom query's rows into a pie when it is
 * built, so it shows whatever the last lookup loaded.
 */
#include "requisitions/TF_Consulta_Estoque.h"

#include "framework/NumEdit.h"
#include "framework/TF_PesquisaGlobal.h"
#include "module/Session.h"
#include "module/U_KORVA.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/FormatFloat.h"
#include "platform/ui/Grids.h"
#include "platform/ui/Guard.h"
#include "requisitions/RequisitionParts.h"
#include "requisitions/TF_Consulta_EstoqueStatements.h"

#include <QChart>
#include <QChartView>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPieSeries>

namespace korva::requisitions {

namespace sql = consulta_estoque_sql;

// Both queries are owned through unique_ptr and get their SQL once here; each lookup only rebinds
// their parameters and reopens them.
TF_Consulta_Estoque::TF_Consulta_Estoque(QWidget *parent)
    : PlainForm(Family::Plain, parent)
    , Q_Almoxarifado(std::make_unique<db::Query>())
    , Q_Informacoes(std::make_unique<db::Query>())
{
    setObjectName(QStringLiteral("F_Consulta_Estoque"));
    setWindowTitle(QStringLiteral("Consulta de Estoque"));
    Q_Almoxarifado->setSql(sql::stockrooms());
    Q_Informacoes->setSql(sql::figures());
    DS_Almoxarifado = new ui::DataSource(Q_Almoxarifado.get(), this);

    SpeedButton2 = addButton(QStringLiteral("SpeedButton2"), QStringLiteral("&Gráfico"),
                             QStringLiteral("Distribuição do estoque por almoxarifado"),
                             QStyle::SP_FileDialogDetailedView);
    // Stays disabled until a lookup returns at least one stockroom row.
    SpeedButton2->setEnabled(false);
    B_Sair = addLeaveButton(QStringLiteral("&Sair"), QStringLiteral("Fechar a tela"));

    auto *top = new QHBoxLayout;
    NumEdit1 = new framework::TNumEdit(clientArea());
    NumEdit1->setObjectName(QStringLiteral("NumEdit1"));
    NumEdit1->setDecimals(0);
    NumEdit1->setShowSeparator(false);
    // Wide enough for twelve digits of the current font.
    NumEdit1->setFixedWidth(fontMetrics().horizontalAdvance(QLatin1Char('0')) * 12);
    SpeedButton1 = searchButton(clientArea(), QStringLiteral("SpeedButton1"),
                                QStringLiteral("Pesquisa o material (F3)"));
    Label15 = new QLabel(clientArea());
    Label15->setObjectName(QStringLiteral("Label15"));
    QFont bold = Label15->font();
    bold.setBold(true);
    Label15->setFont(bold);
    top->addWidget(fieldLabel(clientArea(), QStringLiteral("&Material"), NumEdit1));
    top->addWidget(NumEdit1);
    top->addWidget(SpeedButton1);
    top->addWidget(Label15, 1);
    contentLayout()->addLayout(top);

    DBGrid1 = new ui::DBGrid(clientArea());
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(DS_Almoxarifado);
    DBGrid1->setReadOnly(true);
    // Each column width is a multiple of the width of the digit '0'.
    const int digit = fontMetrics().horizontalAdvance(QLatin1Char('0'));
    DBGrid1->addColumn(QStringLiteral("CODIGO_ALMOXARIFADO"), QStringLiteral("Código"), digit * 8);
    DBGrid1->addColumn(QStringLiteral("NOME"), QStringLiteral("Almoxarifado"), digit * 30);
    DBGrid1->addColumn(QStringLiteral("DESCRICAO"), QStringLiteral("Endereçamento"), digit * 18);
    DBGrid1->addColumn(QStringLiteral("ESTOQUE"), QStringLiteral("Quantidade"), digit * 12)
        .setDisplayText([](const QVariant &value) {
            // A null stock shows as blank rather than 0.00; a stock of 12.5 shows as "12.50".
            return value.isNull() ? QString() : ui::FormatFloat(QStringLiteral("0.00"), value.toDouble());
        });
    DBGrid1->addColumn(QStringLiteral("CODIGO_UNIDADE_MEDIDA"), QStringLiteral("Und"), digit * 5);
    contentLayout()->addWidget(DBGrid1, 1);

    GroupBox1 = new QGroupBox(QStringLiteral("Informações"), clientArea());
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto *grid = new QGridLayout(GroupBox1);
    const QStringList captions = {
        QStringLiteral("Custo Médio"),     QStringLiteral("Saldo"),
        QStringLiteral("Consumo Médio por semana"), QStringLiteral("Cobertura semanas"),
        QStringLiteral("Classificação XYZ"), QStringLiteral("Período Utilização"),
        QStringLiteral("Identificação"),   QStringLiteral("Família"),
        QStringLiteral("Grupo")};
    // The nine captions fill two pairs of columns, five rows each: i = 0..4 go to grid columns 0
    // and 1, and i = 5..8 to columns 2 and 3. For example, i = 6 ("Identificação") lands in row 1,
    // columns 2 and 3. showFigures fills the labels by position, so this order must match its list
    // of values.
    for (int i = 0; i < captions.size(); ++i) {
        auto *value = new QLabel(GroupBox1);
        value->setFont(bold);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        grid->addWidget(new QLabel(captions[i], GroupBox1), i % 5, (i / 5) * 2);
        grid->addWidget(value, i % 5, (i / 5) * 2 + 1);
        figures_.append({captions[i], value});
    }
    // Only the value columns stretch, so the captions keep their natural width.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    contentLayout()->addWidget(GroupBox1);

    // The lookup runs when editing finishes, that is on Enter or when the focus leaves the code
    // field.
    connect(NumEdit1, &QLineEdit::editingFinished, this,
            [this] { ui::guarded(this, [this] { NumEdit1Exit(); }); });
    ui::onClick(SpeedButton1, [this] { SpeedButton1Click(); });
    ui::onClick(SpeedButton2, [this] { SpeedButton2Click(); });
    resize(760, 480);
}

TF_Consulta_Estoque::~TF_Consulta_Estoque() = default;

// The label first shows the bare code; NumEdit1Exit then replaces it with the material's name, or
// clears it if the code is zero or less.
void TF_Consulta_Estoque::showMaterial(double material)
{
    NumEdit1->setValue(material);
    Label15->setText(QString::number(material, 'f', 0));
    NumEdit1Exit();
}

bool TF_Consulta_Estoque::formKeyPress(QKeyEvent *event)
{
    // F3 opens the search only without modifiers and only while the code field has focus; any
    // other key goes to the base form.
    if (event->key() == Qt::Key_F3 && event->modifiers() == Qt::NoModifier &&
        focusWidget() == NumEdit1) {
        SpeedButton1->click();
        return true;
    }
    return PlainForm::formKeyPress(event);
}

void TF_Consulta_Estoque::NumEdit1Exit()
{
    const double code = NumEdit1->Value();
    // For a zero or negative code, only the name label is cleared. The queries are not reopened,
    // so the grid, the chart button and the figures keep the data of the previous material.
    if (code <= 0) {
        Label15->clear();
    } else {
        Label15->setText(BuscaValor(QStringLiteral("KORVA_MAT.MATERIAL"), QStringLiteral("NOME"),
                                    QStringLiteral("CODIGO_MATERIAL"), code)
                             .toString());
        // The material parameter is bound with the code as read back from MATERIAL, not with the
        // typed value.
        const QVariant material =
            selectValue(QStringLiteral("SELECT CODIGO_MATERIAL FROM KORVA_MAT.MATERIAL "
                                       "WHERE CODIGO_MATERIAL = :material"),
                        {{QStringLiteral("material"), code}});
        const QVariant company = EmpresaAtual();
        for (db::Query *query : {Q_Almoxarifado.get(), Q_Informacoes.get()}) {
            query->close();
            query->paramByName(QStringLiteral("Material")).setValue(material);
            // A null company is bound as 0.
            query->paramByName(QStringLiteral("Empresa")).setValue(company.isNull() ? QVariant(0) : company);
            query->Open();
        }
    }
    SpeedButton2->setEnabled(Q_Almoxarifado->isOpen() && !Q_Almoxarifado->isEmpty());
    showFigures();
}

// Coverage in weeks is current stock divided by average weekly consumption. For example, 30 in
// stock with a consumption of 7.5 gives 4. Zero consumption, or no row at all, gives 0 instead of
// a division by zero.
double TF_Consulta_Estoque::cobertura() const
{
    if (!Q_Informacoes->isOpen() || Q_Informacoes->isEmpty())
        return 0;
    const double consumo = Q_Informacoes->fieldByName(QStringLiteral("CONSUMO_MEDIO")).asFloat();
    return consumo != 0
               ? Q_Informacoes->fieldByName(QStringLiteral("ESTOQUE_ATUAL")).asFloat() / consumo
               : 0;
}

void TF_Consulta_Estoque::showFigures()
{
    // Without a row every label gets empty text. number() also gives empty text for a null field.
    const bool row = Q_Informacoes->isOpen() && !Q_Informacoes->isEmpty();
    const auto field = [&](const char *name) {
        return row ? Q_Informacoes->fieldByName(QString::fromLatin1(name)) : std::optional<db::Field>();
    };
    const auto number = [&](const char *name, const QString &mask) {
        const std::optional<db::Field> f = field(name);
        return f && !f->isNull() ? ui::FormatFloat(mask, f->asFloat()) : QString();
    };
    const auto text = [&](const char *name) {
        const std::optional<db::Field> f = field(name);
        return f ? f->asString() : QString();
    };
    // Coverage is printed with up to ten significant digits, so 4 shows as "4" and 10/3 as
    // "3.333333333".
    const QStringList values = {
        number("CUSTO_MEDIO", QStringLiteral("###,##0.000000")),
        number("ESTOQUE_ATUAL", QStringLiteral("0.00")),
        number("CONSUMO_MEDIO", QStringLiteral("0.00")),
        row ? QString::number(cobertura(), 'g', 10) : QString(),
        text("XYZ"),
        text("PERIODO_UTILIZACAO"),
        text("IDENTIFICACAO"),
        text("FAMILIA"),
        text("GRUPO")};
    // values.value(i) returns an empty string for an index past the end of the list.
    for (int i = 0; i < figures_.size(); ++i)
        figures_[i].second->setText(values.value(i));
}

// Looks up a value label's text by its caption; returns an empty string when no caption matches.
QString TF_Consulta_Estoque::figure(const QString &caption) const
{
    for (const auto &[name, label] : figures_)
        if (name == caption)
            return label->text();
    return QString();
}

void TF_Consulta_Estoque::SpeedButton1Click()
{
    NumEdit1->setFocus();
    // Without a global search window, nothing happens beyond moving the focus.
    framework::TF_PesquisaGlobal2 *search = module::globals().F_PesquisaGlobal2;
    if (!search)
        return;
    const QVariant code = search->Open(sql::materialSearch(), 1, 2, 1, framework::pgWordSearch);
    // A null result leaves the code and the loaded data unchanged.
    if (code.isNull())
        return;
    NumEdit1->setValue(code.toDouble());
    NumEdit1Exit();
}

void TF_Consulta_Estoque::SpeedButton2Click()
{
    // The dialog is modal and lives on the stack; it takes the stockroom query by reference and
    // reads its rows only while it is being built.
    TF_Grafico_Distribuicao_Estoque chart(*Q_Almoxarifado, this);
    chart.ShowModal();
}

TF_Grafico_Distribuicao_Estoque::TF_Grafico_Distribuicao_Estoque(db::Query &Q_Almoxarifado,
                                                                 QWidget *parent)
    : PlainForm(Family::Plain, parent)
{
    setObjectName(QStringLiteral("F_Grafico_Distribuicao_Estoque"));
    setWindowTitle(QStringLiteral("Gráfico de Distribuição do Estoque"));
    B_Imprime = addButton(QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"),
                          QStringLiteral("Imprime gráfico"), QStyle::SP_DialogSaveButton);
    // Printing comes with the report engine; until then the button stays disabled.
    B_Imprime->setEnabled(false);
    B_Sair = addLeaveButton(QStringLiteral("&Sair"), QStringLiteral("Sair do programa"));

    auto *chart = new QChart;
    chart->setTitle(QStringLiteral("Estoque"));
    QFont title = chart->titleFont();
    title.setPointSizeF(title.pointSizeF() * 1.3);
    title.setBold(true);
    chart->setTitleFont(title);
    Series1 = new QPieSeries(chart);
    // A stockroom with nothing (or less than nothing) has no slice to show.
    for (int row = 0; row < Q_Almoxarifado.recordCount(); ++row) {
        // Rows are read by index, so the query's current row, and with it the grid's selection,
        // does not move.
        const double stock = Q_Almoxarifado.value(row, Q_Almoxarifado.fieldIndex(QStringLiteral("ESTOQUE"))).toDouble();
        const QString name =
            Q_Almoxarifado.value(row, Q_Almoxarifado.fieldIndex(QStringLiteral("NOME"))).toString();
        if (stock > 0)
            Series1->append(name, stock);
    }
    chart->addSeries(Series1);
    chart->legend()->setAlignment(Qt::AlignRight);
    chart->setAnimationOptions(QChart::NoAnimation);
    // The view is antialiased and non-interactive, so the slices do not respond to the mouse.
    DBChart1 = new QChartView(chart, clientArea());
    DBChart1->setObjectName(QStringLiteral("DBChart1"));
    DBChart1->setRenderHint(QPainter::Antialiasing);
    DBChart1->setInteractive(false);
    contentLayout()->addWidget(DBChart1);
    resize(640, 440);
}

} // namespace korva::requisitions
