#pragma once

#include "framework/U_KORVA_Controles.h"

#include <QDateTime>
#include <QImage>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

class QChar;
class QWidget;

namespace korva::db {
class Params;
class Query;
} // namespace korva::db

namespace korva::ui {
class DBGrid;
} // namespace korva::ui

// The small routines every screen uses: session values, look-ups by key, sequences, the
// temporary key table and edits of statement text. Each routine that reads the database runs
// its own short-lived statement on "Data_Base" and lets database errors through.
namespace korva {

bool TemPermissao(const QString &acao, const QString &form);
QString NomeEmpresa(double companyCode);
std::optional<QImage> LogotipoEmpresa(); // never throws; nothing when absent or unreadable
QString UsuarioBanco();

// Table, column and condition are fixed texts of the calling screens, never user input;
// the key value is always bound.
QVariant BuscaValor(const QString &table, const QString &column, const QString &keyColumn,
                    const QVariant &keyValue, const QString &condition = {});
std::unique_ptr<db::Params> BuscaRegistro(const QString &table, const QString &columns,
                                          const QString &keyColumn, const QVariant &keyValue,
                                          const QString &condition = {});
QVariant ValorConfiguracao(const QString &column);

QVariant EmpresaAtual();
QDateTime DataServidor();
double ProximoSequencial(const QString &sequencia);

void LimpaClausulaIn(int key);
void InsereClausulaIn(int key, const QVariant &value);

QString TrocaTexto(const QString &text, const QString &search, const QString &replacement);
void TrocaTextoSQL(db::Query &query, const QString &search, const QString &replacement);

QVariant Se(const QVariant &condition, const QVariant &ifTrue, const QVariant &ifFalse);

// The host's connection parameters, read once: the rows are deleted after reading.
QString LeParametrosSessao();

} // namespace korva
