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
QString NomeEmpresa(double codigoEmpresa);
std::optional<QImage> LogotipoEmpresa(); // never throws; nothing when absent or unreadable
QString UsuarioBanco();

// Table, column and condition are fixed texts of the calling screens, never user input;
// the key value is always bound.
QVariant BuscaValor(const QString &tabela, const QString &coluna, const QString &colunaChave,
                    const QVariant &valorChave, const QString &condicao = {});
std::unique_ptr<db::Params> BuscaRegistro(const QString &tabela, const QString &colunas,
                                          const QString &colunaChave, const QVariant &valorChave,
                                          const QString &condicao = {});
QVariant ValorConfiguracao(const QString &coluna);

QVariant EmpresaAtual();
QDateTime DataServidor();
double ProximoSequencial(const QString &sequencia);

void LimpaClausulaIn(int chave);
void InsereClausulaIn(int chave, const QVariant &valor);

QString TrocaTexto(const QString &texto, const QString &procura, const QString &troca);
void TrocaTextoSQL(db::Query &query, const QString &procura, const QString &troca);

QVariant Se(const QVariant &condicao, const QVariant &seVerdadeiro, const QVariant &seFalso);

// The host's connection parameters, read once: the rows are deleted after reading.
QString LeParametrosSessao();

} // namespace korva
