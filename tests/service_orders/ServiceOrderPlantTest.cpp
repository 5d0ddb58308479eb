// The plant the service-order screens are tested on, as the database functions see it.

#include "ServiceOrderFixture.h"

#include <gtest/gtest.h>

namespace korva::test {
namespace {

class ServiceOrderPlantTest : public ServiceOrderFixture
{
};

TEST_F(ServiceOrderPlantTest, EveryOrderHasItsSituation)
{
    EXPECT_EQ(rows(QStringLiteral(
                  "SELECT NUMERO_ORDEM_SERVICO, "
                  "KORVA_MAN.SITUACAO_OS(SEQUENCIAL_ORDEM_SERVICO) FROM KORVA_MAN.ORDEM_SERVICO "
                  "ORDER BY NUMERO_ORDEM_SERVICO")),
              QStringList({"1|N", "2|A", "3|E", "4|F", "5|P", "6|A", "7|N", "8|N", "9|N"}));
}

} // namespace
} // namespace korva::test
