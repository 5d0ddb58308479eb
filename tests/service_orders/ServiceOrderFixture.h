#pragma once

#include "HostFixture.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Grids.h"
#include "ScriptedDialogs.h"

#include <QAbstractItemDelegate>
#include <QList>
#include <QPointer>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

class QLineEdit;
class QWidget;

namespace korva::db {
class Query;
}

namespace korva::service_orders {
class TF_Ordem_Servico;
class TF_Ordem_Servico_Detalhe;
} // namespace korva::service_orders

namespace korva::test {

// A small plant on a real suite database (a SQLite file unless the backend is chosen),
// opened as the host opens it by the user DEMO with company 1 current, and the module loaded
// and synchronised. On SQLite the server's and the workstation's clocks stand at
// serverNow(); on PostgreSQL both are the real clock, so a test there sets its dates itself.
// Every key below comes from its sequence, so the next new row of a table gets the next
// number.
//
// Companies: 1 "Fundição Vale Verde S.A.", 2 "Laminação Rio Claro Ltda" (both with materials
// parameters). Employees: 10 ANA PAULA SOUZA (user DEMO), 11 CARLOS MENDES, 12 JOSE RIBEIRO
// (dismissed, situation 2), 13 MARTA LIMA (company 2). Cost objects: 100 MANUTENCAO
// MECANICA, 200 UTILIDADES, 300 LAMINADOR.
// Code tables (key = code): maintenance types 1 CORRETIVA (C), 2 PREVENTIVA (P); risks 1
// BAIXO, 2 MEDIO, 3 ALTO; EPIs 1 LUVAS E OCULOS, 2 CINTO DE SEGURANCA; measures 1 BLOQUEIO
// ELETRICO, 2 ISOLAR AREA; priorities 1 NORMAL, 2 URGENTE.
// Procedures: 1 code "0" PADRAO GERAL (two steps), 2 code "POP-010" TROCA DE ROLAMENTOS.
// Suppliers 500 TORNEARIA PRECISA LTDA, 501 ELETRO MOTORES SUL LTDA. Service types 1 (code
// 10, SOLDA, M), 2 (code 20, REBOBINAMENTO, E). Price references (1750 rpm, 10 cv, 350.00),
// (3500, 25, 780.00). Materials 7001 ROLAMENTO 6205 (PC), 7002 GRAXA LITIO (KG).
// Equipment (key: tag): 1 FUN-01 FUNDICAO - LINHA 1 (root, cost object 100, no defaults);
// 2 BMB-101 BOMBA CENTRIFUGA 101 (in 1; cost object 200, risk 2, EPI 2, measure 1, priority
// 2, supplier 501); 3 MTR-101 MOTOR ELETRICO 101 (in 2; cost object 200, risk 3, EPI 1,
// measure 2, priority 1, supplier 501); 4 CMP-900 COMPRESSOR ANTIGO (deactivated, 'D').
// Failure codes (keys given, no sequence; 3 of each inactive, ATIVO 0): failures 1 VAZAMENTO,
// 2 RUIDO EXCESSIVO, 3 TRINCA; locations 1 MANCAL, 2 SELO MECANICO, 3 CARCACA; causes
// 1 DESGASTE NATURAL, 2 FALTA DE LUBRIFICACAO, 3 SOBRECARGA.
//
// Orders (key = number), opened from 2026-02-20 to 2026-03-08 unless said:
//   1 N  TROCAR ROLAMENTO DA BOMBA   company 1, BMB-101, labour MECANICO 01:30, ELETRICISTA 00:45
//   2 A  VAZAMENTO NA GAXETA         company 1, a bulletin of 90 normal + 30 extra minutes by
//                                    employee 11 (service 10), a requisition of 4 PC of 7001
//                                    and a return of 1 PC, a direct purchase of 2 KG of 7002
//   3 E  AJUSTE DO ACOPLAMENTO       company 1, closed
//   4 F  LUBRIFICACAO SEMANAL        company 1, standing
//   5 P  TROCA DE CORREIA            company 1, pre-closed
//   6 A  PREVENTIVA MENSAL DO MOTOR  company 1, MTR-101, preventive (plan alert 7 days), a
//                                    bulletin with two checklist results
//   7 N  INSPECAO DO LAMINADOR       company 2, cost object 300
//   8 N  USINAGEM DO EIXO            company 1, outsourced and external ('T'/'E'): one service
//                                    of supplier 500 on BMB-101 (whose supplier is 501),
//                                    document NF 4471, 1200.50, with a line of service 10
//   9 N  ORDEM ANTIGA                company 1, opened 2025-11-30, 100 days before serverNow()
//
// It also drives the windows as the user does (keyboard, typing, leaving a control) and can
// collect the errors that reach the application's handler instead of showing them.
class ServiceOrderFixture : public ::testing::Test
{
protected:
    explicit ServiceOrderFixture(BackendKind kind = BackendKind::Sqlite);

    void SetUp() override;
    void TearDown() override;

    // What the module does to show its main window (modeless), and that window; TearDown
    // closes it.
    service_orders::TF_Ordem_Servico &openList();

    static QDateTime serverNow(); // 2026-03-10 14:30:00, the frozen clocks of SQLite

    // Reads through the host's own connection (Oracle dialect).
    QVariant value(const QString &sql, const QVariantMap &params = {});
    QStringList rows(const QString &sql);
    void execute(const QString &sql);

    // From now on the errors that reach the application's handler are collected in `errors`
    // instead of shown; TearDown takes the hook away before the module unloads.
    void captureErrors();
    QStringList errors;

    // The window's keyboard, as the user's click on it would give it. It must be the active
    // window itself (a dialog counts as active for qWaitForWindowActive as soon as its owner
    // is), and a window shown just before may still be taking it: the activation is retried.
    static void activate(QWidget &window);

    // Types over the edit's text; empty text deletes it. Plain letters and digits: the key
    // simulation knows no accented ones.
    static void typeInto(QLineEdit *edit, const QString &text);

    // Leaves a control for the next one, as the user does; a refused exit takes the focus
    // back once the event loop runs.
    static void leaveTo(QWidget *next);

    // A field of the dataset's current row as text.
    static QString text(db::Query &query, const char *field);

    // Shows the record of an order the list shows, as B_Altera does (or only for viewing), and
    // drives it; changes left at the end are not kept.
    void alter(service_orders::TF_Ordem_Servico &list, int number,
               const std::function<void(service_orders::TF_Ordem_Servico_Detalhe &)> &drive,
               bool showOnly = false);

    // What the editor of a grid cell commits when the user leaves it.
    template<typename Editor>
    static void editCell(ui::DBGrid *grid, int row, int column,
                         const std::function<void(Editor &)> &fill)
    {
        const QModelIndex index = grid->model()->index(row, column);
        QAbstractItemDelegate *delegate = grid->itemDelegateForIndex(index);
        std::unique_ptr<QWidget> editor(delegate->createEditor(grid->viewport(), {}, index));
        auto *typed = qobject_cast<Editor *>(editor.get());
        ASSERT_TRUE(typed);
        delegate->setEditorData(typed, index);
        fill(*typed);
        delegate->setModelData(typed, grid->model(), index);
    }

    HostFixture host;
    ScriptedDialogs dialogs;
    ModalScript modal;

private:
    void createPlant();

    QList<QPointer<service_orders::TF_Ordem_Servico>> lists_;
};

} // namespace korva::test

// Readable texts in the failure messages of the tests.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}
