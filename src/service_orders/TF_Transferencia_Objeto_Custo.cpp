/*
 * Exchanges the equipment of a work order for another equipment and shows that exchange in a
 * dialog. The dialog shows the order's current equipment, its cost object and its four
 * recommendation codes. The user types a new cost object for the equipment being removed, picks
 * the equipment to install and gives both sets of codes. checkEquipmentExchange runs every read
 * and check without writing anything. exchangeEquipment runs the same reads and checks inside one
 * transaction and then swaps the two equipment's places, their cost objects, their components and
 * their recommendations. Exit handlers are stored per edit; they run when focus moves within the
 * window and once more before the transfer. Refusals travel as ExchangeRefused and are shown as
 * warnings.
 */
#include "service_orders/TF_Transferencia_Objeto_Custo.h"

#include "framework/NumEdit.h"
#include "framework/PlainForms.h"
#include "framework/Rights.h"
#include "framework/TF_PesquisaGlobal.h"
#include "module/Session.h"
#include "module/U_KORVA.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ModalResult.h"
#include "service_orders/ScreenParts.h"
#include "service_orders/TF_Transferencia_Objeto_CustoStatements.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QToolBar>
#include <QVBoxLayout>

#include <cmath>
#include <optional>
#include <vector>

namespace korva::service_orders {

namespace sql = transferencia_objeto_custo_sql;

namespace {

// The four recommendations: the name of their columns and parameters, the caption, the code
// table.
struct RecommendationKind
{
    const char *name; // SEGURANCA: CODIGO_SEGURANCA, DESCRICAO_SEGURANCA, :SEGURANCA
    // The name part used in the row's widget names, for example "_Atual_Seguranca".
    const char *component;
    const char *caption;
    // The code table that is searched, and looked up for a description, for this kind.
    const char *table;
};

// The position in this table is the kind index, 0 to 3. It also indexes the recommendation rows
// and the four codes of an exchange.
constexpr RecommendationKind recommendationKinds[4] = {
    {"SEGURANCA", "Seguranca", "EPI's", "KORVA_MAN.SEGURANCA_OS"},
    {"PROVIDENCIA", "Providencia", "Providência", "KORVA_MAN.PROVIDENCIA_OS"},
    {"PRIORIDADE", "Prioridade", "Prioridade", "KORVA_MAN.PRIORIDADE_SERVICO_OS"},
    {"RISCO", "Risco", "Risco", "KORVA_MAN.RISCO_SERVICO_OS"},
};

QString kindName(int kind)
{
    return QString::fromLatin1(recommendationKinds[kind].name);
}

QString codeColumn(int kind)
{
    // For kind 0 this gives CODIGO_SEGURANCA; for kind 3, CODIGO_RISCO.
    return QStringLiteral("CODIGO_") + kindName(kind);
}

// A code or key as the user reads it: whole numbers without a decimal part.
QString codeText(const QVariant &value)
{
    if (value.isNull())
        return {};
    bool number = false;
    const double n = value.toDouble(&number);
    // A whole number loses its decimal part, so 1234.0 shows as "1234". A fraction such as 12.5
    // keeps it, and a non-number falls through to its plain text.
    if (number && n == std::floor(n))
        return QString::number(qint64(n));
    return value.toString();
}

// A number typed into a code edit; null when empty.
QVariant typedNumber(const QLineEdit *edit)
{
    const QString text = edit->text().trimmed();
    bool ok = false;
    const qint64 n = text.toLongLong(&ok);
    // " 42 " gives 42. An empty text, or anything that is not a whole number, gives null.
    return ok ? QVariant(n) : QVariant();
}

// ---- the exchange ----------------------------------------------------------------------

[[noreturn]] void refuse(const QString &message)
{
    // Throws so the caller stops at the first failed check; no write happens after it.
    throw ExchangeRefused(message);
}

struct Placed
{
    // The key, the parent and the cost object are read by position from columns 0 to 2, in the
    // order placedAt expects.
    qint64 key = 0;
    QVariant parent;     // null: mounted nowhere
    QVariant costObject; // the cost object it has now
};

Placed placedAt(db::Query &query)
{
    // Reads the current row by column position, so each statement passed here must select key,
    // parent and cost object in that order.
    return {query.field(0).asInteger(), query.field(1).value(), query.field(2).value()};
}

bool sameKey(const QVariant &key, qint64 other)
{
    // The parent may come back as a floating-point value, so it is rounded before comparing: 17.0
    // matches 17. A null parent never matches.
    return !key.isNull() && qint64(std::llround(key.toDouble())) == other;
}

std::vector<qint64> componentsOf(qint64 key)
{
    db::Query query;
    query.setSql(sql::components());
    query.paramByName(QStringLiteral("OBJETO")).setValue(key);
    query.Open();
    std::vector<qint64> keys;
    for (query.first(); !query.eof(); query.next())
        keys.push_back(query.field(0).asInteger());
    return keys;
}

// What the exchange writes, read and checked before the first write.
struct ExchangePlan
{
    Placed removed;
    Placed installed;
    std::vector<qint64> removedComponents;
    std::vector<qint64> installedComponents;
};

ExchangePlan planExchange(const EquipmentExchange &exchange)
{
    // Permission is checked before any read, so a user without update rights is refused at once.
    if (framework::readRights().noUpdate)
        refuse(QStringLiteral("Você não tem permissão para alterar registros."));

    ExchangePlan plan;
    db::Query read;
    read.setSql(sql::exchangedEquipment());
    read.paramByName(QStringLiteral("ORDEM")).setValue(exchange.ordemServico);
    read.Open();
    // The order must have an equipment. Its row becomes the removed side of the exchange.
    if (read.isEmpty())
        refuse(QStringLiteral("Ordem de Serviço sem Equipamento!"));
    plan.removed = placedAt(read);
    read.close();

    read.setSql(sql::costObjectCount());
    read.paramByName(QStringLiteral("CUSTO")).setValue(exchange.objetoCustoNovo);
    read.Open();
    // The count query runs even for a null code, but a null code is refused just like a code with
    // no matching cost object.
    if (exchange.objetoCustoNovo.isNull() || read.field(0).asInteger() == 0)
        refuse(QStringLiteral("Objeto Custo não existe!"));
    read.close();

    read.setSql(sql::installedEquipment());
    // The typed equipment code is trimmed before the lookup.
    read.paramByName(QStringLiteral("CODIGO")).setValue(exchange.equipamentoNovo.trimmed());
    read.Open();
    if (read.isEmpty())
        refuse(QStringLiteral("Equipamento não existe!"));
    // A code that matches more than one equipment is refused instead of picking one of them.
    if (read.recordCount() > 1)
        refuse(QStringLiteral("Existe mais de um Equipamento com esse código!"));
    plan.installed = placedAt(read);
    read.close();

    // Either of these would leave an equipment mounted in itself; equipment further up or
    // down the same branch simply swap places.
    if (plan.installed.key == plan.removed.key)
        refuse(QStringLiteral("O Equipamento Novo é o próprio Equipamento Atual!"));
    // Example: the current equipment is mounted under equipment 50 and equipment 50 is chosen as
    // the new one; this is refused.
    if (sameKey(plan.removed.parent, plan.installed.key))
        refuse(QStringLiteral("O Equipamento Novo é o equipamento pai do Equipamento Atual!"));
    if (sameKey(plan.installed.parent, plan.removed.key))
        refuse(QStringLiteral("O Equipamento Novo é componente do Equipamento Atual!"));

    // Both component lists are read before any write. Otherwise, after the removed equipment's
    // components had moved, the installed one's list would include them.
    plan.removedComponents = componentsOf(plan.removed.key);
    plan.installedComponents = componentsOf(plan.installed.key);
    return plan;
}

void place(qint64 key, const QVariant &costObject, const QVariant &parent)
{
    db::Query write;
    write.setSql(sql::placeEquipment());
    // One equipment gets its cost object and parent in a single statement; a null parent is stored
    // as null.
    write.paramByName(QStringLiteral("CUSTO")).setValue(costObject);
    write.paramByName(QStringLiteral("PAI")).setValue(parent);
    write.paramByName(QStringLiteral("OBJETO")).setValue(key);
    write.ExecSQL();
}

void moveComponents(const std::vector<qint64> &components, qint64 parent)
{
    db::Query write;
    // The statement is built from the list of keys, and then the one new parent is bound.
    write.setSql(sql::moveComponents(components));
    write.paramByName(QStringLiteral("PAI")).setValue(parent);
    write.ExecSQL();
}

void storeRecommendations(qint64 key, const RecommendationCodes &codes)
{
    db::Query write;
    // bind sets the key and the four codes in kind order. It runs again after each setSql, so the
    // insert gets the same values as the update.
    const auto bind = [&] {
        write.paramByName(QStringLiteral("OBJETO")).setValue(key);
        for (int kind = 0; kind < 4; ++kind)
            write.paramByName(kindName(kind)).setValue(codes[size_t(kind)]);
    };
    write.setSql(sql::updateRecommendations());
    bind();
    write.ExecSQL();
    // An update that found the equipment's row is enough. Only when no row was affected is a new
    // one inserted.
    if (write.rowsAffected() > 0)
        return;
    write.setSql(sql::insertRecommendations());
    bind();
    write.ExecSQL();
}

} // namespace

void checkEquipmentExchange(const EquipmentExchange &exchange)
{
    planExchange(exchange);
}

void exchangeEquipment(const EquipmentExchange &exchange)
{
    // Half an exchange would leave an equipment in two places, or components under the wrong
    // one: every statement runs in one transaction, read and checked inside it.
    db::TransactionGuard transaction(db::Database::byName(db::DataBaseName),
                                     db::TransactionGuard::Mode::AdoptOrStart);
    const ExchangePlan plan = planExchange(exchange);
    place(plan.removed.key, exchange.objetoCustoNovo, plan.installed.parent);
    place(plan.installed.key, plan.removed.costObject, plan.removed.parent);
    // Components stay in their places and change owner: R's former components go under I, and I's
    // former components go under R.
    moveComponents(plan.removedComponents, plan.installed.key);
    moveComponents(plan.installedComponents, plan.removed.key);
    // Each equipment gets the codes typed in its own group: atual for the removed one, novo for
    // the installed one.
    storeRecommendations(plan.removed.key, exchange.atual);
    storeRecommendations(plan.installed.key, exchange.novo);
    transaction.commit(); // ours, or checked still open for the caller who began it
}

// ---- the window ------------------------------------------------------------------------

namespace {

QLineEdit *codeEdit(QWidget *parent, const QString &name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    return edit;
}

// A value shown, never typed, and skipped by Tab.
QLineEdit *shownEdit(QWidget *parent, const QString &name)
{
    // A shown edit is a plain code edit that is made read-only and taken out of the focus chain.
    auto *edit = codeEdit(parent, name);
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    QPalette palette = edit->palette();
    // The base is painted in the window colour, so the field reads as not editable.
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    edit->setPalette(palette);
    return edit;
}

int codeWidth(const QWidget *widget)
{
    // A code column is as wide as twelve zeros in the widget's font.
    return widget->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 12;
}

// A row of a group: label, code, search button (when the code is typed) and description.
void addRow(QGridLayout *grid, int row, QLabel *label, QWidget *code, QWidget *search,
            QWidget *description)
{
    code->setFixedWidth(codeWidth(code));
    grid->addWidget(label, row, 0);
    grid->addWidget(code, row, 1);
    if (search)
        grid->addWidget(search, row, 2);
    // The description gets at least twice the code width and takes the column's stretch.
    description->setMinimumWidth(codeWidth(description) * 2);
    grid->addWidget(description, row, 3);
}

} // namespace

TF_Transferencia_Objeto_Custo::TF_Transferencia_Objeto_Custo(QWidget *parent)
    : ui::Form(parent)
{
    setObjectName(QStringLiteral("F_Transferencia_Objeto_Custo"));
    setWindowTitle(QStringLiteral("Transferência Objeto Custo"));
    // Key preview lets formKeyPress see F3 before the focused edit handles it.
    setKeyPreview(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The tool bar is built after the vertical layout exists, because buildToolBar adds to
    // layout().
    buildToolBar();

    auto *body = new QWidget(this);
    auto *groups = new QHBoxLayout(body);
    groups->setContentsMargins(8, 8, 8, 8);
    groups->setSpacing(8);
    groups->addWidget(buildCurrentGroup(), 1);
    groups->addWidget(buildNewGroup(), 1);
    layout->addWidget(body, 1);

    ui::onClick(SpeedButton1, [this] { SpeedButton1Click(); });
    ui::onClick(SpeedButton2, [this] { SpeedButton2Click(); });
    ui::onClick(bt_Atual_Objeto_Custo_Novo, [this] { bt_Atual_Objeto_Custo_NovoClick(); });
    ui::onClick(bt_Novo_Equipamento_Novo, [this] { bt_Novo_Equipamento_NovoClick(); });
    onExit(ed_Atual_Objeto_Custo_Novo, [this] { ed_Atual_Objeto_Custo_NovoExit(); });
    onExit(ed_Novo_Equipamento_Novo, [this] { ed_Novo_Equipamento_NovoExit(); });
    // searchButtons_ maps each typed edit to its search button, which is how F3 finds the button
    // to press.
    searchButtons_.insert(ed_Atual_Objeto_Custo_Novo, bt_Atual_Objeto_Custo_Novo);
    searchButtons_.insert(ed_Novo_Equipamento_Novo, bt_Novo_Equipamento_Novo);
    for (RecommendationRows *rows : {&Atual_Recomendacoes, &Novo_Recomendacoes}) {
        for (int kind = 0; kind < 4; ++kind) {
            const RecommendationRow &row = (*rows)[size_t(kind)];
            // The handlers keep a reference to the row inside the member arrays, which live as
            // long as the window.
            ui::onClick(row.search, [this, &row, kind] { RecommendationSearch(row, kind); });
            onExit(row.code, [this, &row, kind] { RecommendationExit(row, kind); });
            searchButtons_.insert(row.code, row.search);
        }
    }
    // Leaving an edit for another window (a message, a search) is no exit.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        // Only a move between two different widgets inside this window counts. The handler stored
        // for the widget that lost focus then runs through ui::guarded.
        if (!old || !now || old == now || now->window() != this)
            return;
        const auto handler = exitHandlers_.constFind(old);
        if (handler != exitHandlers_.constEnd())
            ui::guarded(old, *handler);
    });

    adjustSize();
    // The window is fixed at the size its contents ask for.
    setFixedSize(sizeHint());
}

void TF_Transferencia_Objeto_Custo::buildToolBar()
{
    auto *strip = new QFrame(this);
    strip->setObjectName(QStringLiteral("Panel_ToolBar"));
    framework::paintBackground(strip, Qt::white);
    auto *stripLayout = new QVBoxLayout(strip);
    stripLayout->setContentsMargins(4, 2, 4, 2);
    ToolBar1 = new QToolBar(strip);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    ToolBar1->setIconSize(QSize(16, 16));
    // SpeedButton1 runs the transfer (SpeedButton1Click); SpeedButton2 closes without it
    // (SpeedButton2Click).
    SpeedButton1 = new ui::SpeedButton(QStringLiteral("SpeedButton1"), QStringLiteral("&Sair"),
                                       QStringLiteral("Fechar a tela"), ToolBar1);
    SpeedButton1->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    SpeedButton2 = new ui::SpeedButton(QStringLiteral("SpeedButton2"), QStringLiteral("&Cancela"),
                                       QStringLiteral("Grava e fecha a tela"), ToolBar1);
    SpeedButton2->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    ToolBar1->addWidget(SpeedButton1);
    ToolBar1->addWidget(SpeedButton2);
    stripLayout->addWidget(ToolBar1);
    auto *line = new QFrame(this);
    line->setFixedHeight(1);
    // A one-pixel line in the palette's mid colour separates the tool bar from the groups.
    framework::paintBackground(line, QApplication::palette().color(QPalette::Mid));
    layout()->addWidget(strip);
    layout()->addWidget(line);
}

QGroupBox *TF_Transferencia_Objeto_Custo::buildCurrentGroup()
{
    gb_Atual = new QGroupBox(QStringLiteral(" Atual "), this);
    gb_Atual->setObjectName(QStringLiteral("gb_Atual"));
    auto *grid = new QGridLayout(gb_Atual);
    QWidget *g = gb_Atual;

    ed_Atual_Equipamento = shownEdit(g, QStringLiteral("ed_Atual_Equipamento"));
    ed_Atual_Equipamento_Descricao = shownEdit(g, QStringLiteral("ed_Atual_Equipamento_Descricao"));
    addRow(grid, 0, fieldLabel(g, QStringLiteral("Equipamento Atual"), ed_Atual_Equipamento),
           ed_Atual_Equipamento, nullptr, ed_Atual_Equipamento_Descricao);

    ed_Atual_Objeto_Custo = shownEdit(g, QStringLiteral("ed_Atual_Objeto_Custo"));
    ed_Atual_Objeto_Custo_Descricao =
        shownEdit(g, QStringLiteral("ed_Atual_Objeto_Custo_Descricao"));
    addRow(grid, 1, fieldLabel(g, QStringLiteral("Objeto Custo Atual"), ed_Atual_Objeto_Custo),
           ed_Atual_Objeto_Custo, nullptr, ed_Atual_Objeto_Custo_Descricao);

    ed_Atual_Objeto_Custo_Novo = codeEdit(g, QStringLiteral("ed_Atual_Objeto_Custo_Novo"));
    // Up to ten digits and nothing else can be typed, so typedNumber always parses a non-empty
    // text.
    ed_Atual_Objeto_Custo_Novo->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{0,10}")), ed_Atual_Objeto_Custo_Novo));
    bt_Atual_Objeto_Custo_Novo = searchButton(g, QStringLiteral("bt_Atual_Objeto_Custo_Novo"),
                                              QStringLiteral("Pesquisa o objeto custo (F3)"));
    ed_Atual_Objeto_Custo_Novo_Descricao =
        shownEdit(g, QStringLiteral("ed_Atual_Objeto_Custo_Novo_Descricao"));
    addRow(grid, 2, fieldLabel(g, QStringLiteral("Objeto Custo Novo"), ed_Atual_Objeto_Custo_Novo),
           ed_Atual_Objeto_Custo_Novo, bt_Atual_Objeto_Custo_Novo,
           ed_Atual_Objeto_Custo_Novo_Descricao);

    gb_Atual_Recomendacoes = buildRecommendations(QStringLiteral("gb_Atual_Recomendacoes"),
                                                  QStringLiteral("Atual"), Atual_Recomendacoes);
    grid->addWidget(gb_Atual_Recomendacoes, 3, 0, 1, 4);
    grid->setColumnStretch(3, 1);
    // The empty row 4 takes the spare height, which keeps the rows at the top.
    grid->setRowStretch(4, 1);
    return gb_Atual;
}

QGroupBox *TF_Transferencia_Objeto_Custo::buildNewGroup()
{
    gb_Novo = new QGroupBox(QStringLiteral(" Novo "), this);
    gb_Novo->setObjectName(QStringLiteral("gb_Novo"));
    auto *grid = new QGridLayout(gb_Novo);
    QWidget *g = gb_Novo;

    ed_Novo_Equipamento_Novo = codeEdit(g, QStringLiteral("ed_Novo_Equipamento_Novo"));
    // The equipment code is limited to twenty characters.
    ed_Novo_Equipamento_Novo->setMaxLength(20);
    bt_Novo_Equipamento_Novo = searchButton(g, QStringLiteral("bt_Novo_Equipamento_Novo"),
                                            QStringLiteral("Pesquisa o equipamento (F3)"));
    ed_Novo_Equipamento_Novo_Descricao =
        shownEdit(g, QStringLiteral("ed_Novo_Equipamento_Novo_Descricao"));
    addRow(grid, 0, fieldLabel(g, QStringLiteral("Equipamento Novo"), ed_Novo_Equipamento_Novo),
           ed_Novo_Equipamento_Novo, bt_Novo_Equipamento_Novo, ed_Novo_Equipamento_Novo_Descricao);

    ed_Novo_Objeto_Custo_Atual = shownEdit(g, QStringLiteral("ed_Novo_Objeto_Custo_Atual"));
    ed_Novo_Objeto_Custo_Atual_Descricao =
        shownEdit(g, QStringLiteral("ed_Novo_Objeto_Custo_Atual_Descricao"));
    addRow(grid, 1, fieldLabel(g, QStringLiteral("Objeto Custo Atual"), ed_Novo_Objeto_Custo_Atual),
           ed_Novo_Objeto_Custo_Atual, nullptr, ed_Novo_Objeto_Custo_Atual_Descricao);

    // The new equipment's new cost object is shown only; formShow fills it with the current
    // equipment's cost object.
    ed_Novo_Objeto_Custo_Novo = shownEdit(g, QStringLiteral("ed_Novo_Objeto_Custo_Novo"));
    ed_Novo_Objeto_Custo_Novo_Descricao =
        shownEdit(g, QStringLiteral("ed_Novo_Objeto_Custo_Novo_Descricao"));
    addRow(grid, 2, fieldLabel(g, QStringLiteral("Objeto Custo Novo"), ed_Novo_Objeto_Custo_Novo),
           ed_Novo_Objeto_Custo_Novo, nullptr, ed_Novo_Objeto_Custo_Novo_Descricao);

    gb_Novo_Recomendacoes = buildRecommendations(QStringLiteral("gb_Novo_Recomendacoes"),
                                                 QStringLiteral("Novo"), Novo_Recomendacoes);
    grid->addWidget(gb_Novo_Recomendacoes, 3, 0, 1, 4);
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(4, 1);
    return gb_Novo;
}

QGroupBox *TF_Transferencia_Objeto_Custo::buildRecommendations(const QString &name,
                                                               const QString &prefix,
                                                               RecommendationRows &rows)
{
    auto *box = new QGroupBox(QStringLiteral(" Recomendações "), this);
    box->setObjectName(name);
    auto *grid = new QGridLayout(box);
    for (int kind = 0; kind < 4; ++kind) {
        const RecommendationKind &k = recommendationKinds[kind];
        // With prefix "Atual" and kind 0, this gives the names ed_Atual_Seguranca,
        // bt_Atual_Seguranca and ed_Atual_Seguranca_Descricao.
        const QString component = QStringLiteral("_%1_%2").arg(prefix, QLatin1String(k.component));
        RecommendationRow &row = rows[size_t(kind)];
        row.code = new framework::TNumEdit(box);
        row.code->setObjectName(QStringLiteral("ed") + component);
        // The codes are whole numbers with no thousands separator.
        row.code->setDecimals(0);
        row.code->setShowSeparator(false);
        row.search =
            searchButton(box, QStringLiteral("bt") + component, QStringLiteral("Pesquisa (F3)"));
        row.description = shownEdit(box, QStringLiteral("ed") + component + "_Descricao");
        addRow(grid, kind, fieldLabel(box, QString::fromUtf8(k.caption), row.code), row.code,
               row.search, row.description);
    }
    grid->setColumnStretch(3, 1);
    return box;
}

void TF_Transferencia_Objeto_Custo::onExit(QWidget *edit, std::function<void()> handler)
{
    // A second handler for the same widget replaces the first.
    exitHandlers_.insert(edit, std::move(handler));
}

// ---- show and keys ---------------------------------------------------------------------

namespace {

// Shows an equipment read by the dialog's statements; an empty query empties the fields.
void showRecommendations(db::Query &equipment,
                         TF_Transferencia_Objeto_Custo::RecommendationRows &rows)
{
    // A closed query, as left by an empty equipment code, counts like an empty one: every code
    // shows 0 and every description is cleared.
    const bool found = equipment.isOpen() && !equipment.isEmpty();
    for (int kind = 0; kind < 4; ++kind) {
        const auto &row = rows[size_t(kind)];
        const QVariant code = found ? equipment.fieldByName(codeColumn(kind)).value() : QVariant();
        // A null code shows as 0.
        row.code->setValue(code.isNull() ? 0 : code.toDouble());
        row.description->setText(
            found ? equipment.fieldByName(QStringLiteral("DESCRICAO_") + kindName(kind)).asString()
                  : QString());
        row.description->setCursorPosition(0);
    }
}

QString shown(db::Query &equipment, const char *field)
{
    // Nothing is read from a query that is closed or empty; the field is cleared.
    if (!equipment.isOpen() || equipment.isEmpty())
        return {};
    return codeText(equipment.fieldByName(QString::fromLatin1(field)).value());
}

void setShown(QLineEdit *edit, const QString &text)
{
    edit->setText(text);
    edit->setCursorPosition(0);
}

} // namespace

void TF_Transferencia_Objeto_Custo::formShow()
{
    db::Query equipment;
    equipment.setSql(sql::orderEquipment());
    // xSequencial_Ordem_Servico must be set before the window is shown, because the current side
    // is read from it.
    equipment.paramByName(QStringLiteral("ORDEM")).setValue(xSequencial_Ordem_Servico);
    equipment.Open();
    setShown(ed_Atual_Equipamento, shown(equipment, "CODIGO_CTE"));
    setShown(ed_Atual_Equipamento_Descricao, shown(equipment, "DESCRICAO"));
    setShown(ed_Atual_Objeto_Custo, shown(equipment, "CODIGO_OBJETO_CUSTO"));
    setShown(ed_Atual_Objeto_Custo_Descricao, shown(equipment, "DESCRICAO_OBJETO_CUSTO"));
    // The installed equipment takes over the removed one's cost object.
    setShown(ed_Novo_Objeto_Custo_Novo, shown(equipment, "CODIGO_OBJETO_CUSTO"));
    setShown(ed_Novo_Objeto_Custo_Novo_Descricao, shown(equipment, "DESCRICAO_OBJETO_CUSTO"));
    showRecommendations(equipment, Atual_Recomendacoes);
    // Focus starts on the one field typed in the current group.
    ed_Atual_Objeto_Custo_Novo->setFocus();
}

bool TF_Transferencia_Objeto_Custo::formKeyPress(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F3 && event->modifiers() == Qt::NoModifier) {
        if (ui::SpeedButton *search = searchButtons_.value(focusWidget())) {
            search->click();
            return true;
        }
    }
    // Any other key is left unhandled.
    return false;
}

// ---- look-ups --------------------------------------------------------------------------

void TF_Transferencia_Objeto_Custo::ed_Atual_Objeto_Custo_NovoExit()
{
    // An empty code clears the description without a lookup. Otherwise Descricao is looked up in
    // KORVA_GER.Objeto_Custo by the number.
    const QVariant code = typedNumber(ed_Atual_Objeto_Custo_Novo);
    setShown(ed_Atual_Objeto_Custo_Novo_Descricao,
             code.isNull()
                 ? QString()
                 : BuscaValor(QStringLiteral("KORVA_GER.Objeto_Custo"), QStringLiteral("Descricao"),
                              QStringLiteral("Codigo_Objeto_Custo"), code)
                       .toString());
}

void TF_Transferencia_Objeto_Custo::ed_Novo_Equipamento_NovoExit()
{
    // With an empty code the query is never opened, so shown() clears every field and
    // showRecommendations clears the codes.
    db::Query equipment;
    const QString code = ed_Novo_Equipamento_Novo->text().trimmed();
    if (!code.isEmpty()) {
        equipment.setSql(sql::equipmentByCode());
        equipment.paramByName(QStringLiteral("CODIGO")).setValue(code);
        equipment.Open();
    }
    setShown(ed_Novo_Equipamento_Novo_Descricao, shown(equipment, "DESCRICAO"));
    setShown(ed_Novo_Objeto_Custo_Atual, shown(equipment, "CODIGO_OBJETO_CUSTO"));
    setShown(ed_Novo_Objeto_Custo_Atual_Descricao, shown(equipment, "DESCRICAO_OBJETO_CUSTO"));
    showRecommendations(equipment, Novo_Recomendacoes);
}

void TF_Transferencia_Objeto_Custo::RecommendationExit(const RecommendationRow &row, int kind)
{
    // The edit's value is rounded to a whole code. A code of 0 is looked up too, and a null result
    // shows as an empty description.
    const qint64 code = std::llround(row.code->Value());
    setShown(row.description, BuscaValor(QString::fromLatin1(recommendationKinds[kind].table),
                                         QStringLiteral("Descricao"), codeColumn(kind), code)
                                  .toString());
}

// ---- searches --------------------------------------------------------------------------

void TF_Transferencia_Objeto_Custo::bt_Atual_Objeto_Custo_NovoClick()
{
    const QVariant code = runSearch(sql::costObjectSearch(), 2, true);
    if (code.isNull())
        return;
    ed_Atual_Objeto_Custo_Novo->setText(codeText(code));
    ed_Atual_Objeto_Custo_NovoExit();
}

void TF_Transferencia_Objeto_Custo::bt_Novo_Equipamento_NovoClick()
{
    framework::TF_PesquisaGlobal *search = module::globals().F_PesquisaGlobal;
    // Without a global search window, nothing happens.
    if (!search)
        return;
    // The shared search query is closed before its statement and parameter are replaced.
    search->Query->close();
    search->Query->setSql(sql::equipmentSearch());
    // The cost object typed in the current group, bound: only its equipment are offered.
    search->Query->paramByName(QStringLiteral("CUSTO"))
        .setValue(typedNumber(ed_Atual_Objeto_Custo_Novo));
    // The search returns its second column, and the typed word is used as a search pattern.
    search->ResultField = 2;
    search->WordSearch = true;
    // Open returns null when nothing is picked, and then the fields keep what they had.
    const QVariant code = search->Open();
    if (code.isNull())
        return;
    ed_Novo_Equipamento_Novo->setText(code.toString());
    ed_Novo_Equipamento_NovoExit();
}

void TF_Transferencia_Objeto_Custo::RecommendationSearch(const RecommendationRow &row, int kind)
{
    // Searches the kind's code table for its code column and takes the second column of the pick.
    const QVariant code =
        runSearch(sql::codeTableSearch(QString::fromLatin1(recommendationKinds[kind].table),
                                       codeColumn(kind)),
                  2, true);
    if (code.isNull())
        return;
    // The picked code goes into the edit, and its description is then looked up as if the user had
    // left the edit.
    row.code->setValue(code.toDouble());
    RecommendationExit(row, kind);
}

// ---- transfer and cancel ---------------------------------------------------------------

EquipmentExchange TF_Transferencia_Objeto_Custo::typedExchange() const
{
    EquipmentExchange exchange;
    exchange.ordemServico = xSequencial_Ordem_Servico;
    exchange.objetoCustoNovo = typedNumber(ed_Atual_Objeto_Custo_Novo);
    exchange.equipamentoNovo = ed_Novo_Equipamento_Novo->text().trimmed();
    for (int kind = 0; kind < 4; ++kind) {
        // The recommendation edits hold floating-point values, so each is rounded to a whole code
        // before it enters the exchange.
        exchange.atual[size_t(kind)] =
            qint64(std::llround(Atual_Recomendacoes[size_t(kind)].code->Value()));
        exchange.novo[size_t(kind)] =
            qint64(std::llround(Novo_Recomendacoes[size_t(kind)].code->Value()));
    }
    return exchange;
}

void TF_Transferencia_Objeto_Custo::SpeedButton1Click()
{
    // What is still typed counts, as leaving the edit would.
    if (QWidget *focus = focusWidget(); focus && exitHandlers_.contains(focus))
        exitHandlers_.value(focus)();
    const EquipmentExchange exchange = typedExchange();
    try {
        // The checks run before the question, so a refused exchange is reported without asking for
        // confirmation. exchangeEquipment runs them again inside its transaction.
        checkEquipmentExchange(exchange);
        // Answering anything but Yes returns with the window still open and nothing written.
        if (ui::MessageDlg(QStringLiteral("Confirma Transferência do Equipamento?"),
                           ui::MsgDlgType::Confirmation,
                           ui::MsgDlgButton::Yes | ui::MsgDlgButton::No) != ui::mrYes)
            return;
        exchangeEquipment(exchange);
    } catch (const ExchangeRefused &refusal) {
        // A refusal is shown as a warning and then abortAction is called.
        warn(refusal.message());
        ui::abortAction();
    }
    // OK is set and the dialog is accepted only after exchangeEquipment has run without a refusal.
    OK = true;
    setModalResult(ui::mrOk);
}

void TF_Transferencia_Objeto_Custo::SpeedButton2Click()
{
    // Cancel writes nothing and closes the dialog with OK false.
    OK = false;
    setModalResult(ui::mrCancel);
}

} // namespace korva::service_orders
