#pragma once

// The two exchanges the killed-writer test runs without end, in the test and in its writer:
// on the plant of EquipmentExchangeTest, `forth` removes BMB-101 (order 1) for BMB-201 and
// `back` removes BMB-201 (order 10) for BMB-101, so that after both the plant is as before.
// Each side's recommendations follow its place: "1" codes where BMB-101 starts, "2" where
// BMB-201 starts.

#include "platform/db/Query.h"
#include "service_orders/TF_Transferencia_Objeto_Custo.h"

namespace korva::test::round_trip {

inline service_orders::EquipmentExchange forth()
{
    service_orders::EquipmentExchange exchange;
    exchange.ordemServico = 1;
    exchange.objetoCustoNovo = 100;
    exchange.equipamentoNovo = QStringLiteral("2010");
    exchange.atual = {2, 2, 2, 2};
    exchange.novo = {1, 1, 1, 1};
    return exchange;
}

inline service_orders::EquipmentExchange back()
{
    service_orders::EquipmentExchange exchange;
    exchange.ordemServico = 10;
    exchange.objetoCustoNovo = 100;
    exchange.equipamentoNovo = QStringLiteral("1010");
    exchange.atual = {2, 2, 2, 2};
    exchange.novo = {1, 1, 1, 1};
    return exchange;
}

// The exchange that comes next from the plant as it stands on "Data_Base": `forth` while
// BMB-101 is in its first place (FUN-01), else `back`.
inline service_orders::EquipmentExchange next()
{
    db::Query place;
    place.setSql(QStringLiteral("SELECT SEQUENCIAL_OBJETO_PAI FROM KORVA_MAN.OBJETO_INDUSTRIA "
                                "WHERE SEQUENCIAL_OBJETO_INDUSTRIA = 2"));
    place.Open();
    return place.field(0).asInteger() == 1 ? forth() : back();
}

} // namespace korva::test::round_trip
