/*
 * Reads all three rights in one single-row query; a database flag forbids only when it equals
 * exactly 1, and NVL turns a null into 0, which allows. RightsFields::readRights copies a fresh
 * read into its three fields.
 */
#include "framework/Rights.h"

#include "platform/db/Query.h"

namespace korva::framework {

Rights readRights()
{
    db::Query query;
    query.setSql(QStringLiteral("SELECT NVL(korva.pkg_korva.get_NO_INSERT,0) NO_INSERT, "
                                "NVL(korva.pkg_korva.get_NO_UPDATE,0) NO_UPDATE, "
                                "NVL(korva.pkg_korva.get_NO_DELETE,0) NO_DELETE from DUAL"));
    query.Open();
    const auto forbidden = [&](const char *name) {
        return query.fieldByName(QString::fromLatin1(name)).asInteger() == 1;
    };
    return {forbidden("NO_INSERT"), forbidden("NO_UPDATE"), forbidden("NO_DELETE")};
}

void RightsFields::readRights()
{
    const Rights rights = framework::readRights();
    NO_Insert = rights.noInsert;
    NO_Update = rights.noUpdate;
    NO_Delete = rights.noDelete;
}

} // namespace korva::framework
