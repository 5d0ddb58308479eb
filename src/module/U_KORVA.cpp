/*
 * Implements the routines declared in U_KORVA.h. Most of them open a db::Query on
 * db::DataBaseName, bind a key, run the statement and read one field or one row. LogotipoEmpresa
 * and ProximoSequencial catch DbError: the first returns nothing and the second throws its own
 * message. BuscaValor and BuscaRegistro build the same statement through lookupSql; they differ in
 * how they bind the key and in what they return. LimpaClausulaIn and InsereClausulaIn work on rows
 * of KORVA.CLAUSULA_IN under one integer key, while TrocaTexto and TrocaTextoSQL only edit text.
 */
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
QStringList lookupSql(const QString &table, const QString &column, const QString &keyColumn,
                      const QString &condition)
{
    // Table, column and key column are pasted into the text, and only the key is bound, as :1.
    // With the condition ATIVO = 'S', the second line reads AND (ATIVO = 'S').
    QStringList sql{QStringLiteral("SELECT ") + column + QStringLiteral(" FROM ") + table +
                    QStringLiteral(" WHERE ") + keyColumn + QStringLiteral(" = :1")};
    // An empty condition adds no line, so the statement stays a plain key look-up.
    if (!condition.isEmpty())
        sql << QStringLiteral("AND (") + condition + QStringLiteral(")");
    return sql;
}

// The key as text, numbers written with a point whatever the workstation's separator, so
// that the database can convert it back to the column's type.
QString keyText(const QVariant &value)
{
    // Doubles and floats go through the C locale with 15 significant digits, so 1234.5 is sent as
    // "1234.5" even where the workstation writes "1234,5". Every other type uses
    // QVariant::toString.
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
    // Shifts only a to z down by the ASCII case distance of 32; any other character is returned
    // unchanged.
    return c >= u'a' && c <= u'z' ? QChar(c.unicode() - (u'a' - u'A')) : c;
}

} // namespace

// Both arguments are ignored and every call returns true.
bool TemPermissao(const QString &, const QString &)
{
    return true;
}

QString NomeEmpresa(double companyCode)
{
    // Zero or a negative code returns the label <Todas> without querying.
    if (companyCode <= 0)
        return QStringLiteral("<Todas>");
    db::Query query(db::DataBaseName);
    query.setSql(QStringLiteral(
        "select RAZAO_SOCIAL NOME from KORVA_FIS.EMPRESA WHERE Codigo_Empresa=:empresa"));
    query.paramByName(QStringLiteral("empresa")).setAsFloat(companyCode);
    query.Open();
    QString name = query.fieldByName(QStringLiteral("NOME")).asString();
    // Only a to z: accented letters stay as stored.
    for (QChar &c : name)
        c = upperAscii(c);
    return name;
}

std::optional<QImage> LogotipoEmpresa()
{
    // Any DbError raised inside, from building the query to reading the blob, ends as
    // std::nullopt.
    try {
        db::Query query(db::DataBaseName);
        query.setSql(
            QStringList{QStringLiteral("SELECT LOGOTIPO FROM KORVA_FIS.EMPRESA"),
                        QStringLiteral(" WHERE CODIGO_EMPRESA = KORVA.PKG_KORVA.GET_EMPRESA")});
        query.Open();
        // No row for the current company, or a null LOGOTIPO, returns nothing before any decoding
        // is tried.
        if (query.isEmpty() || query.fieldByName(QStringLiteral("LOGOTIPO")).isNull())
            return std::nullopt;
        QImage image = QImage::fromData(query.fieldByName(QStringLiteral("LOGOTIPO")).asBlob());
        // Bytes that QImage cannot decode also give nothing rather than a null image.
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
    // The alias is quoted so the column keeps exactly the name USER that the field look-up below
    // asks for.
    query.setSql(QStringLiteral("select user \"USER\" from dual"));
    query.Open();
    return query.fieldByName(QStringLiteral("USER")).asString();
}

QVariant BuscaValor(const QString &table, const QString &column, const QString &keyColumn,
                    const QVariant &keyValue, const QString &condition)
{
    db::Query query(db::DataBaseName);
    query.setSql(lookupSql(table, column, keyColumn, condition));
    // The key is bound as text produced by keyText, and the database converts it back;
    // BuscaRegistro binds the QVariant as it is.
    query.paramByName(QStringLiteral("1")).setAsString(keyText(keyValue));
    query.Open();
    // No matching row gives an invalid QVariant; otherwise the result is the first column of the
    // current row.
    if (query.isEmpty())
        return {};
    return query.field(0).value();
}

std::unique_ptr<db::Params> BuscaRegistro(const QString &table, const QString &columns,
                                          const QString &keyColumn, const QVariant &keyValue,
                                          const QString &condition)
{
    db::Query query(db::DataBaseName);
    query.setSql(lookupSql(table, columns, keyColumn, condition));
    query.paramByName(QStringLiteral("1")).setValue(keyValue);
    query.Open();
    // No matching row gives nullptr, so callers must check the result before dereferencing it.
    if (query.isEmpty())
        return nullptr;

    // Names follow the result's column order, so the i-th param matches the i-th field filled
    // below.
    QStringList names;
    for (const db::ColumnInfo &column : query.columns())
        names << column.name;
    auto result = std::make_unique<db::Params>();
    result->setNames(names);
    for (int i = 0; i < query.fieldCount(); ++i) {
        db::Param &param = result->at(i);
        // Each value is stored as text, with the field's data type set beside it for readers to
        // convert from.
        param.setValue(query.field(i).asString());
        param.setDataType(query.field(i).dataType());
    }
    return result;
}

QVariant ValorConfiguracao(const QString &column)
{
    db::Query query(db::DataBaseName);
    // The column name is pasted into the text, and the value comes from the table's current row
    // after Open; an empty table gives an invalid QVariant.
    query.setSql(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM KORVA.CONFIG_KORVA"));
    query.Open();
    if (query.isEmpty())
        return {};
    return query.fieldByName(column).value();
}

QVariant EmpresaAtual()
{
    db::Query query(db::DataBaseName);
    query.setSql(QStringLiteral("select KORVA.PKG_KORVA.Get_Empresa EMPRESA from dual"));
    query.Open();
    const db::Field empresa = query.fieldByName(QStringLiteral("EMPRESA"));
    // A null company gives an invalid QVariant, which callers can tell apart from company 0; any
    // other value is narrowed to int.
    return empresa.isNull() ? QVariant() : QVariant(int(empresa.asInteger()));
}

QDateTime DataServidor()
{
    db::Query query(db::DataBaseName);
    query.setSql(QStringLiteral("select SYSDATE \"Data\" from DUAL"));
    // Declared as DateTime so that the stored day count is read back as a QDateTime.
    query.declareFieldType(QStringLiteral("Data"), db::FieldType::DateTime);
    query.Open();
    return query.fieldByName(QStringLiteral("Data")).asDateTime();
}

double ProximoSequencial(const QString &sequencia)
{
    // Trimmed because the name is pasted directly before .NEXTVAL.
    const QString name = sequencia.trimmed();
    try {
        db::Query query(db::DataBaseName);
        query.setSql(QStringLiteral("SELECT ") + name +
                     QStringLiteral(".NEXTVAL SEQUENCIAL FROM DUAL"));
        query.Open();
        return query.fieldByName(QStringLiteral("SEQUENCIAL")).asFloat();
    } catch (const db::DbError &) {
        // Any DbError, whatever its cause, is replaced by this message naming the sequence.
        throw db::DbError(QStringLiteral("Sequence ") + name + QStringLiteral(" não existe!"));
    }
}

void LimpaClausulaIn(int key)
{
    db::Query query(db::DataBaseName);
    // Removes every row under the key, whichever data column each row used.
    query.setSql(QStringLiteral("DELETE KORVA.CLAUSULA_IN WHERE CHAVE = :Chave"));
    query.paramByName(QStringLiteral("Chave")).setAsInteger(key);
    query.ExecSQL();
}

void InsereClausulaIn(int key, const QVariant &value)
{
    QString column;
    // A null value is mapped to UnknownType so that it reaches the default branch and throws,
    // whatever type it carries.
    switch (value.isNull() ? QMetaType::UnknownType : value.typeId()) {
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Float:
    case QMetaType::Double:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        // The chosen text names the data column and closes the column list.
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
    // For a number, the three lines make INSERT INTO KORVA.CLAUSULA_IN ( CHAVE , NUMERO ) VALUES (
    // :CHAVE , :DADOS ).
    query.setSql(QStringList{QStringLiteral("INSERT INTO KORVA.CLAUSULA_IN ( CHAVE , "), column,
                             QStringLiteral("VALUES ( :CHAVE , :DADOS )")});
    query.paramByName(QStringLiteral("CHAVE")).setAsInteger(key);
    // Numbers and dates keep their type: their text would depend on the workstation.
    if (value.typeId() == QMetaType::QDate)
        query.paramByName(QStringLiteral("DADOS")).setAsDateTime(value.toDate().startOfDay());
    else if (value.typeId() == QMetaType::QDateTime)
        query.paramByName(QStringLiteral("DADOS")).setAsDateTime(value.toDateTime());
    else if (value.typeId() == QMetaType::QString)
        query.paramByName(QStringLiteral("DADOS")).setAsString(value.toString());
    else
        query.paramByName(QStringLiteral("DADOS")).setAsFloat(value.toDouble());
    query.ExecSQL();
}

QString TrocaTexto(const QString &text, const QString &search, const QString &replacement)
{
    // Without this check, an empty search would match at every position and the loop below would
    // never advance.
    if (search.isEmpty())
        return text;
    QString result;
    qsizetype from = 0;
    // Scans left to right, case-sensitively, copying the text between matches. Replacing "ab" by
    // "b" in "aab" gives "ab" after one pass, not "b".
    for (qsizetype at; (at = text.indexOf(search, from, Qt::CaseSensitive)) >= 0;) {
        result += QStringView(text).mid(from, at - from);
        result += replacement;
        from = at + search.size(); // the replacement is never searched again
    }
    result += QStringView(text).mid(from);
    return result;
}

void TrocaTextoSQL(db::Query &query, const QString &search, const QString &replacement)
{
    QStringList lines;
    // Each line of the statement is edited on its own, so a search text split across two lines is
    // not found.
    for (const QString &line : query.sql())
        lines << TrocaTexto(line, search, replacement);
    query.setSql(lines);
}

QVariant Se(const QVariant &condition, const QVariant &ifTrue, const QVariant &ifFalse)
{
    // Chooses by QVariant::toBool, so a null condition, 0, an empty string or "false" all pick
    // ifFalse.
    return condition.toBool() ? ifTrue : ifFalse;
}

QString LeParametrosSessao()
{
    db::Query query(db::DataBaseName);
    // In LIKE, * is an ordinary character, so only names starting with the literal *BDE* match.
    query.setSql(QStringLiteral(
        "select * from korva.korva_session where name like '*BDE*%' order by n_value"));
    query.Open();
    QStringList lines;
    // Each row becomes name=value in n_value order; for example, *BDE*USER NAME with c_value X
    // gives USER NAME=X.
    for (query.first(); !query.eof(); query.next()) {
        lines << query.fieldByName(QStringLiteral("name"))
                         .asString()
                         .remove(QStringLiteral("*BDE*")) +
                     QStringLiteral("=") + query.fieldByName(QStringLiteral("c_value")).asString();
    }
    query.close();
    // The rows are deleted only after all of them have been read and the query closed.
    query.setSql(QStringLiteral("delete korva.korva_session where name like '*BDE*%'"));
    query.ExecSQL();
    return lines.join(u'\n');
}

} // namespace korva
