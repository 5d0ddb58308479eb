/*
 * Extends the suite's column search with a read-only stock grid fed by Q_Estoque through
 * DS_Estoque. Whenever the main Query opens or its current row changes, AtualizaEstoque closes
 * Q_Estoque, binds the company and the Material of that row, and reopens it. A click on a stock
 * row runs B_OKClick, like the base confirmation. After the base class's own work, B_OKClick
 * copies three values into the public result fields: the material code, the stockroom under the
 * stock grid's cursor and its rounded available quantity.
 */
#include "requisitions/TF_PesquisaMaterial.h"

#include "module/U_KORVA.h"
#include "platform/db/Query.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Grids.h"
#include "platform/ui/Guard.h"
#include "requisitions/TF_PesquisaMaterialStatements.h"

#include <QBoxLayout>
#include <QGroupBox>
#include <QVBoxLayout>

#include <cmath>

namespace korva::requisitions {

TF_PesquisaMaterial::TF_PesquisaMaterial(QWidget *parent)
    : TF_PesquisaGlobal2(parent)
    , Q_Estoque(std::make_unique<db::Query>())
{
    setObjectName(QStringLiteral("F_PesquisaMaterial"));
    setWindowTitle(QStringLiteral("Pesquisa Material"));
    Q_Estoque->setSql(pesquisa_material_sql::stock());
    DS_Estoque = new ui::DataSource(Q_Estoque.get(), this);

    GroupBox1 = new QGroupBox(QStringLiteral("Estoque Disponível"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto *box = new QVBoxLayout(GroupBox1);
    DBGrid2 = new ui::DBGrid(GroupBox1);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setDataSource(DS_Estoque);
    DBGrid2->setReadOnly(true);
    DBGrid2->addColumn(QStringLiteral("CODIGO_ALMOXARIFADO"), QStringLiteral("Código"), 70);
    DBGrid2->addColumn(QStringLiteral("NOME"), QStringLiteral("Almoxarifado"), 260);
    DBGrid2->addColumn(QStringLiteral("ESTOQUE_DISPONIVEL"), QStringLiteral("Disponível"), 110)
        .setDisplayText([](const QVariant &value) {
            // A null stock shows blank. Any other value is formatted in Brazilian Portuguese with
            // three decimals whatever the workstation locale, so 1234.5 reads 1.234,500.
            return value.isNull() ? QString()
                                  : QLocale(QLocale::Portuguese, QLocale::Brazil)
                                        .toString(value.toDouble(), 'f', 3);
        });
    DBGrid2->setMinimumHeight(120);
    DBGrid2->setMaximumHeight(170);
    box->addWidget(DBGrid2);
    // The group goes right after DBGrid1 in its box layout. If DBGrid1's parent has no box layout,
    // the stock group is never placed in a layout.
    if (auto *layout = qobject_cast<QBoxLayout *>(DBGrid1->parentWidget()->layout())) {
        const int at = layout->indexOf(DBGrid1);
        // indexOf gives -1 when DBGrid1 is not a direct item of this layout, and the group is then
        // appended at the end.
        layout->insertWidget(at < 0 ? layout->count() : at + 1, GroupBox1);
    }

    // Every move of the main grid refreshes the stock; a click on a stock row confirms.
    connect(Query, &db::Query::currentChanged, this, [this] {
        ui::guarded(this, [this] { AtualizaEstoque(); });
    });
    connect(Query, &db::Query::opened, this, [this] {
        ui::guarded(this, [this] { AtualizaEstoque(); });
    });
    connect(DBGrid2, &QAbstractItemView::clicked, this, [this] {
        ui::guarded(this, [this] { B_OKClick(); });
    });
}

TF_PesquisaMaterial::~TF_PesquisaMaterial() = default;

int TF_PesquisaMaterial::stockRows() const
{
    // A closed query counts as zero rows, so callers need not check isOpen first.
    return Q_Estoque->isOpen() ? Q_Estoque->recordCount() : 0;
}

void TF_PesquisaMaterial::AtualizaEstoque()
{
    // Closed first so that the new parameter values take effect on the reopen.
    Q_Estoque->close();
    // A zero FCodigoEmpresa binds the connection's company. A caller picks another company only by
    // setting a nonzero code before the query opens.
    Q_Estoque->paramByName(QStringLiteral("CODIGO_EMPRESA"))
        .setValue(FCodigoEmpresa != 0 ? QVariant(FCodigoEmpresa) : EmpresaAtual());
    // With the main query closed or empty, MATERIAL is bound as null.
    const bool row = Query->isOpen() && !Query->isEmpty();
    Q_Estoque->paramByName(QStringLiteral("MATERIAL"))
        .setValue(row ? Query->fieldByName(QStringLiteral("Material")).value() : QVariant());
    Q_Estoque->Open();
}

void TF_PesquisaMaterial::B_OKClick()
{
    // The base confirmation runs first. The fields below are filled afterwards from both grids'
    // current rows.
    TF_PesquisaGlobal2::B_OKClick();
    const bool stock = Q_Estoque->isOpen() && !Q_Estoque->isEmpty();
    CodigoAlmoxarifado =
        stock ? Q_Estoque->fieldByName(QStringLiteral("CODIGO_ALMOXARIFADO")).asString() : QString();
    CodigoMaterial = Query->isOpen() && !Query->isEmpty()
                         ? Query->fieldByName(QStringLiteral("Material")).asString()
                         : QString();
    // std::lround rounds halves away from zero, so 12.5 available becomes 13 and 2.4 becomes 2. An
    // empty stock grid gives 0 and an empty stockroom code.
    QuantidadeMaterial =
        stock ? int(std::lround(Q_Estoque->fieldByName(QStringLiteral("ESTOQUE_DISPONIVEL")).asFloat()))
              : 0;
}

} // namespace korva::requisitions
