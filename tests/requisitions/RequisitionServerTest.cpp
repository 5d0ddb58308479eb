// The requisition item's main path on each backend: a checked item stored, an approving user's
// item approved with its quota checked, and a refusal that stores nothing.
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Guard.h"
#include "RequisitionFixture.h"
#include "requisitions/TF_Item_Requisicao_Novo2.h"

namespace korva::test {
namespace {

// Parameterised by backend: the constructor hands GetParam() to the fixture, so each instantiation
// runs the whole test on one backend from allBackends().
class RequisitionServerTest : public RequisitionFixture,
                              public ::testing::WithParamInterface<BackendKind>
{
protected:
    RequisitionServerTest()
        : RequisitionFixture(GetParam())
    {}

    void SetUp() override
    {
        RequisitionFixture::SetUp();
        // Called after the base SetUp, so only errors raised by the test itself land in errors,
        // which the test requires to be empty at its end.
        captureErrors();
    }
};

TEST_P(RequisitionServerTest, ItemsAreCheckedStoredAndApproved)
{
    requisitions::TF_Item_Requisicao_Novo2 &w = itemWindow();
    struct Case
    {
        int material;
        double quantity;
        // The one dialog text expected on save; an empty refusal means no dialog was shown.
        QString refusal; // empty: stored
    };
    // The cases share one database and run in order: 7002 with quantity 6 is refused on quota,
    // then 7002 with quantity 2 is stored, so only two items are stored in the end.
    const Case cases[] = {
        {7001, 3, {}},
        {7002, 6,
         QStringLiteral("Atençäo! Este material atingiu a cota de consumo para o Objeto de "
                        "Custo informado! ")},
        {7002, 2, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.material);
        // The handler runs inside the window that NovoRegistro opens; each set is followed by the
        // edit's exit handler, as a user leaving the field would trigger it.
        modal.then([&](QDialog &shown) {
            set("CODIGO_MATERIAL", c.material);
            w.DBEdit1Exit();
            set("QUANTIDADE_DIGITADA", c.quantity);
            w.DBEdit2Exit();
            // Only 7001 is given CODIGO_EMPENHO; the 9002 in 7002's stored row is never typed
            // here.
            if (c.material == 7001)
                set("CODIGO_EMPENHO", 9001);
            // Cleared so that only the dialogs raised by this save are compared.
            dialogs.clear();
            w.B_Grava->click();
            EXPECT_EQ(dialogs.texts(),
                      c.refusal.isEmpty() ? QStringList() : QStringList{c.refusal});
            // A refused save leaves the window open; the pending item is cancelled and the window
            // rejected so that NovoRegistro returns without storing it.
            if (shown.isVisible()) {
                items->cancel();
                shown.reject();
            }
        });
        w.NovoRegistro(items.get());
    }
    EXPECT_EQ(storedItems(), (QStringList{QStringLiteral("7001|1|100|9001|3|3|0"),
                                          QStringLiteral("7002|1|100|9002|2|2|2")}));
    EXPECT_EQ(value(QStringLiteral("SELECT AUTORIZANTE FROM KORVA_MAT.REQUISICAO "
                                   "WHERE NUMERO_REQUISICAO = 500"))
                  .toString(),
              QStringLiteral("DEMO"));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Backends, RequisitionServerTest, ::testing::ValuesIn(allBackends()),
                         BackendName());

} // namespace
} // namespace korva::test
