// The material search with its stock grid, alone and from the item window.
#include "framework/TF_PesquisaGlobal.h"
#include "platform/db/Query.h"
#include "platform/ui/Guard.h"
#include "requisitions/TF_Item_Requisicao_Novo2.h"
#include "requisitions/TF_PesquisaMaterial.h"
#include "RequisitionFixture.h"
#include "WindowShot.h"

#include <QPushButton>

namespace korva::test {
namespace {

using requisitions::TF_PesquisaMaterial;

// Uses the fixture's default backend. SetUp starts error capture after the base setup.
class MaterialSearchTest : public RequisitionFixture
{
protected:
    void SetUp() override
    {
        RequisitionFixture::SetUp();
        captureErrors();
    }

    // Picks `material` in the search shown next; the stock grid's rows as seen go to `seen`.
    void pick(int material, QStringList *seen = nullptr)
    {
        // Captured by value because the handler runs later, during Open. seen must point to
        // storage that outlives that call.
        modal.then([=](QDialog &shown) {
            auto &search = dynamic_cast<TF_PesquisaMaterial &>(shown);
            // Moves the search query to the material's row, or fails the test if the material is
            // absent.
            ASSERT_TRUE(search.Query->Locate(QStringLiteral("Material"), material, 0));
            if (seen) {
                db::Query &stock = *search.Q_Estoque;
                // Collects each row as "stockroom|available", then rewinds to the first row. OK
                // takes the top row, which for company 1 and 7001 is stockroom 1 with 10.
                for (stock.first(); !stock.eof(); stock.next())
                    *seen << text(stock, "CODIGO_ALMOXARIFADO") + u'|' +
                                 text(stock, "ESTOQUE_DISPONIVEL");
                stock.first();
                EXPECT_FALSE(saveWindowShot(shown, QStringLiteral("F_PesquisaMaterial")).isEmpty());
            }
            // Closes the search, so Open returns the chosen material.
            search.B_OK->click();
        });
    }
};

TEST_F(MaterialSearchTest, StockGridListsTheCompanysStockroomsMostAvailableFirst)
{
    struct Case
    {
        int company, material;
        QStringList rows;
        QString stockroom;
        int quantity;
    };
    // The last case has no stock rows: the search yields an empty stockroom and quantity 0.
    const Case cases[] = {
        {1, 7001, {QStringLiteral("1|10"), QStringLiteral("2|4")}, QStringLiteral("1"), 10},
        {2, 7001, {QStringLiteral("3|6")}, QStringLiteral("3"), 6},
        {2, 7002, {}, QString(), 0}, // nothing kept there: no stockroom, nothing available
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.material);
        TF_PesquisaMaterial search;
        // Set before Open, so the stock grid lists only this company's stockrooms.
        search.FCodigoEmpresa = c.company;
        QStringList seen;
        pick(c.material, &seen);
        const QVariant chosen = search.Open(
            QStringLiteral("SELECT CODIGO_MATERIAL \"Material\", NOME \"Nome\" FROM KORVA_MAT.MATERIAL"),
            1, 2, 1, framework::pgWordSearch);
        EXPECT_EQ(chosen.toInt(), c.material);
        EXPECT_EQ(seen, c.rows);
        EXPECT_EQ(search.CodigoMaterial, QString::number(c.material));
        EXPECT_EQ(search.CodigoAlmoxarifado, c.stockroom);
        EXPECT_EQ(search.QuantidadeMaterial, c.quantity);
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

TEST_F(MaterialSearchTest, ItemWindowTakesMaterialAndStockroomOrRefusesAnEmptyPick)
{
    requisitions::TF_Item_Requisicao_Novo2 &w = itemWindow();
    items->append();
    w.prepare();
    pick(7001);
    // Opens the search. The handler queued by pick(7001) chooses the material, and the item takes
    // its code, first stockroom and name.
    w.b_materialClick();
    EXPECT_EQ(text(*items, "CODIGO_MATERIAL"), QStringLiteral("7001"));
    EXPECT_EQ(text(*items, "CODIGO_ALMOXARIFADO"), QStringLiteral("1"));
    EXPECT_EQ(text(*items, "Nome Material"), QStringLiteral("ROLAMENTO 6205"));
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'\n').toStdString();

    // A material with no stock row in the company: both edits emptied.
    execute(QStringLiteral("DELETE FROM KORVA_MAT.ESTOQUE WHERE CODIGO_MATERIAL = 7005"));
    pick(7005);
    bool went = true;
    // The refusal shows its message and then throws ui::Abort, which is caught here to mark that
    // the click did not go through.
    try {
        w.b_materialClick();
    } catch (const ui::Abort &) {
        went = false;
    }
    EXPECT_FALSE(went);
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral(
                                   "Não existe materiais disponível para esse Almoxarifado, por "
                                   "favor, Verifique!")});
    EXPECT_TRUE(items->fieldByName(QStringLiteral("CODIGO_MATERIAL")).isNull());
    EXPECT_TRUE(items->fieldByName(QStringLiteral("CODIGO_ALMOXARIFADO")).isNull());
    // Cancels the appended item so no pending insert is left on items.
    items->cancel();
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

} // namespace
} // namespace korva::test
