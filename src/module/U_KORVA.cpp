#include "module/U_KORVA.h"

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Params.h"
#include "platform/db/Query.h"

#include <QLocale>
#include <QStringList>

namespace korva {

namespace {

// The look-up statement that BuscaValor and BuscaRegistro share.
QStringList lookupSql(const QString &tabela, const QString &coluna, const QString &colunaChave,
                      const QString &condicao)
{
    QStringList sql{QStringLiteral("SELECT ") + coluna + QStringLiteral(" FROM ") + tabela +
                    QStringLiteral(" WHERE ") + colunaChave + QStringLiteral(" = :1")};
    if (!condicao.isEmpty())
        sql << QStringLiteral("AND (") + condicao + QStringLiteral(")");
    return sql;
}

// The key as text, numbers written with a point whatever the workstation's separator, so
// that the database can convert it back to the column's type.
QString keyText(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return QLocale::c().toString(value.toDouble(), 'g', 15);
    default:
        return value.toString();
    }
}

QChar upperAscii(QChar c)
{
    return c >= u'a' && c <= u'z' ? QChar(c.unicode() - (u'a' - u'A')) : c;
}

} // namespace

bool TemPermissao(const QString &, const QString &)
{
    return true;
}

QString NomeEmpresa(double codigoEmpresa)
{
    if (codigoEmpresa <= 0)
        return QStringLiteral("<Todas>");
    db::Query query(db::DataBaseName);
    query.setSql(QStringLiteral(
        "select RAZAO_SOCIAL NOME from KORVA_FIS.EMPRESA WHERE Codigo_Empresa=:empresa"));
    query.paramByName(QStringLiteral("empresa")).setAsFloat(codigoEmpresa);
    query.Open();
    QString name = query.fieldByName(QStringLiteral("NOME")).asString();
    // Only a to z: accented letters stay as stored.
    for (QChar &c : name)
        c = upperAscii(c);
    return name;
}

std::optional<QImage> LogotipoEmpresa()
{
    try {
        db::Query query(db::DataBaseName);
        query.setSql(
            QStringList{QStringLiteral("SELECT LOGOTIPO FROM KORVA_FIS.EMPRESA"),
                        QStringLiteral(" WHERE CODIGO_EMPRESA = KORVA.PKG_KORVA.GET_EMPRESA")});
        query.Open();
        if (query.isEmpty() || query.fieldByName(QStringLiteral("LOGOTIPO")).isNull())
            return std::nullopt;
        QImage image = QImage::fromData(query.fieldByName(QStringLiteral("LOGOTIPO")).asBlob());
        if (image.isNull())
            return std::nullopt;
        return image;
    } catch (const db::DbError &) {
        return std::nullopt; // a report without a logo is better than no report
    }
}

QString UsuarioBanco()
{
    db::Query query(db::DataBaseName);
    query.setSql(QStringLiteral("select user \"USER\" from dual"));
    query.Open();
    return query.fieldByName(QStringLiteral("USER")).asString();
}

QVariant BuscaValor(const QString &tabela, const QString &coluna, const QString &colunaChave,
                    const QVariant &valorChave, const QString &condicao)
{
    db::Query query(db::DataBaseName);
    query.setSql(lookupSql(tabela, coluna, colunaChave, condicao));
    query.paramByName(QStringLiteral("1")).setAsString(keyText(valorChave));
    query.Open();
    if (query.isEmpty())
        return {};
    return query.field(0).value();
}

std::unique_ptr<db::Params> BuscaRegistro(const QString &tabela, const QString &colunas,
                                          const QString &colunaChave, const QVariant &valorChave,
                                          const QString &condicao)
{
    db::Query query(db::DataBaseName);
    query.setSql(lookupSql(tabela, colunas, colunaChave, condicao));
    query.paramByName(QStringLiteral("1")).setValue(valorChave);
    query.Open();
    if (query.isEmpty())
        return nullptr;

    QStringList names;
    for (const db::ColumnInfo &column : query.columns())
        names << column.name;
    auto result = std::make_unique<db::Params>();
    result->setNames(names);
    for (int i = 0; i < query.fieldCount(); ++i) {
        db::Param &param = result->at(i);
        param.setValue(query.field(i).asString());
        param.setDataType(query.field(i).dataType());
    }
    return result;
}

QVariant ValorConfiguracao(const QString &coluna)
{
    db::Query query(db::DataBaseName);
    query.setSql(QStringLiteral("SELECT ") + coluna + QStringLiteral(" FROM KORVA.CONFIG_KORVA"));
    query.Open();
    if (query.isEmpty())
        return {};
    return query.fieldByName(coluna).value();
}

QVariant EmpresaAtual()
{
    db::Query query(db::DataBaseName);
    query.setSql(QStringLiteral("select KORVA.PKG_KORVA.Get_Empresa EMPRESA from dual"));
    query.Open();
    const db::Field empresa = query.fieldByName(QStringLiteral("EMPRESA"));
    return empresa.isNull() ? QVariant() : QVariant(int(empresa.asInteger()));
}

QDateTime DataServidor()
{
    db::Query query(db::DataBaseName);
    query.setSql(QStringLiteral("select SYSDATE \"Data\" from DUAL"));
    query.declareFieldType(QStringLiteral("Data"), db::FieldType::DateTime);
    query.Open();
    return query.fieldByName(QStringLiteral("Data")).asDateTime();
}

double ProximoSequencial(const QString &sequencia)
{
    const QString name = sequencia.trimmed();
    try {
        db::Query query(db::DataBaseName);
        query.setSql(QStringLiteral("SELECT ") + name +
                     QStringLiteral(".NEXTVAL SEQUENCIAL FROM DUAL"));
        query.Open();
        return query.fieldByName(QStringLiteral("SEQUENCIAL")).asFloat();
    } catch (const db::DbError &) {
        throw db::DbError(QStringLiteral("Sequence ") + name + QStringLiteral(" não existe!"));
    }
}

void LimpaClausulaIn(int chave)
{
    db::Query query(db::DataBaseName);
    query.setSql(QStringLiteral("DELETE KORVA.CLAUSULA_IN WHERE CHAVE = :Chave"));
    query.paramByName(QStringLiteral("Chave")).setAsInteger(chave);
    query.ExecSQL();
}

void InsereClausulaIn(int chave, const QVariant &valor)
{
    QString column;
    switch (valor.isNull() ? QMetaType::UnknownType : valor.typeId()) {
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Float:
    case QMetaType::Double:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        column = QStringLiteral("NUMERO ) ");
        break;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        column = QStringLiteral("DATA )");
        break;
    case QMetaType::QString:
        column = QStringLiteral("CARACTER ) ");
        break;
    default: // Booleans, 64-bit integers, null
        throw db::DbError(QStringLiteral("Tipo de dado inválido!"));
    }
    db::Query query(db::DataBaseName);
    query.setSql(QStringList{QStringLiteral("INSERT INTO KORVA.CLAUSULA_IN ( CHAVE , "), column,
                             QStringLiteral("VALUES ( :CHAVE , :DADOS )")});
    query.paramByName(QStringLiteral("CHAVE")).setAsInteger(chave);
    // Numbers and dates keep their type: their text would depend on the workstation.
    if (valor.typeId() == QMetaType::QDate)
        query.paramByName(QStringLiteral("DADOS")).setAsDateTime(valor.toDate().startOfDay());
    else if (valor.typeId() == QMetaType::QDateTime)
        query.paramByName(QStringLiteral("DADOS")).setAsDateTime(valor.toDateTime());
    else if (valor.typeId() == QMetaType::QString)
        query.paramByName(QStringLiteral("DADOS")).setAsString(valor.toString());
    else
        query.paramByName(QStringLiteral("DADOS")).setAsFloat(valor.toDouble());
    query.ExecSQL();
}

QString TrocaTexto(const QString &texto, const QString &procura, const QString &troca)
{
    if (procura.isEmpty())
        return texto;
    QString result;
    qsizetype from = 0;
    for (qsizetype at; (at = texto.indexOf(procura, from, Qt::CaseSensitive)) >= 0;) {
        result += QStringView(texto).mid(from, at - from);
        result += troca;
        from = at + procura.size(); // the replacement is never searched again
    }
    result += QStringView(texto).mid(from);
    return result;
}

void TrocaTextoSQL(db::Query &query, const QString &procura, const QString &troca)
{
    QStringList lines;
    for (const QString &line : query.sql())
        lines << TrocaTexto(line, procura, troca);
    query.setSql(lines);
}

QVariant Se(const QVariant &condicao, const QVariant &seVerdadeiro, const QVariant &seFalso)
{
    return condicao.toBool() ? seVerdadeiro : seFalso;
}

QString LeParametrosSessao()
{
    db::Query query(db::DataBaseName);
    query.setSql(QStringLiteral(
        "select * from korva.korva_session where name like '*BDE*%' order by n_value"));
    query.Open();
    QStringList lines;
    for (query.first(); !query.eof(); query.next()) {
        lines << query.fieldByName(QStringLiteral("name"))
                         .asString()
                         .remove(QStringLiteral("*BDE*")) +
                     QStringLiteral("=") + query.fieldByName(QStringLiteral("c_value")).asString();
    }
    query.close();
    query.setSql(QStringLiteral("delete korva.korva_session where name like '*BDE*%'"));
    query.ExecSQL();
    return lines.join(u'\n');
}

} // namespace korva
