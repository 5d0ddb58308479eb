/*
 * Builds the service-order print in three layouts and runs it to a printer or a preview. The
 * constructor creates every query and builds all three reports once: layout A in ppRelatorio, B
 * and C in their own reports, each fed by its own order query. A band with a sub-report reopens a
 * detail query, using parameters taken from the current order row. run picks the layout, installs
 * a progress callback for this print only, and lays out the pages while the order query is open.
 * In layout A the first group header calls lookUpExtras, which fills the shared OrderExtras that
 * later bands read through a captured pointer.
 */
#include "service_orders/TF_ROrdemServicoNovo.h"

#include "framework/Printing.h"
#include "framework/TF_Preview.h"
#include "module/U_KORVA.h"
#include "platform/db/Backend.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Messages.h"
#include "service_orders/TF_ROrdemServicoNovoStatements.h"

#include <QPointer>
#include <QProgressDialog>

namespace korva::service_orders {

namespace sql = ordem_servico_print_sql;
using report::Band;
using report::Element;
using report::Row;

namespace {

// The message run shows when paginate returns no pages, that is, when the order query has no rows.
const QString NoOrders =
    QStringLiteral("Não Existem dados para  a Impressão do Relatório de Ordem de Serviço!");
const QString FormTitle = QStringLiteral("MANUTENÇÃO INDUSTRIAL ");
const QString CreditLine = QStringLiteral("KORVA - Sistemas Corporativos");

// Every x position and width below is in these units, so an element whose right edge is Width
// reaches the right margin.
constexpr double Width = 190; // A4 portrait between 10 mm margins
constexpr double Line = 4.5;  // one line of 8-point text
// Compared with the order query's row count: 19 orders print with no window, 20 orders get a
// progress window.
constexpr int ProgressFrom = 20; // orders from which a print shows its progress

QFont sheetFont(double points = 8, bool bold = false)
{
    return report::reportFont(points, bold);
}

using RowText = std::function<QString(const Row &)>;

// Fixed text, bold and one line high unless told otherwise. The element is returned so callers can
// set its name or alignment.
Element &label(Band &band, double x, double y, double w, const QString &text, bool bold = true,
               double points = 8, double h = Line)
{
    return band.addText({x, y, w, h}, text, sheetFont(points, bold));
}

// The text starts empty, and the compute function gives the text from the row being printed.
Element &value(Band &band, double x, double y, double w, RowText text, double points = 8,
               double h = Line)
{
    Element &e = band.addText({x, y, w, h}, {}, sheetFont(points));
    e.compute = std::move(text);
    return e;
}

// The field's text as the row gives it, with no formatting.
RowText fieldText(const QString &field)
{
    return [field](const Row &row) { return row.text(field); };
}

// "code - description", empty when both are.
RowText codeAndName(const QString &code, const QString &name)
{
    // Example: code "12" with an empty name gives "12 - ". Both empty give an empty string, so
    // nothing prints.
    return [code, name](const Row &row) {
        const QString c = row.text(code);
        const QString n = row.text(name);
        if (c.isEmpty() && n.isEmpty())
            return QString();
        return c + QStringLiteral(" - ") + n;
    };
}

// A null gives empty. Otherwise the value goes through double to a 64-bit integer and is
// zero-padded to 11 digits, so 4521 becomes "00000004521". Longer numbers are not cut.
QString orderNumber(const QVariant &number)
{
    if (number.isNull())
        return {};
    return QStringLiteral("%1").arg(qint64(number.toDouble()), 11, 10, QLatin1Char('0'));
}

// Empty for a null, and for a value that gives no valid date-time, so bad dates print as blank and
// not as text.
QString dateText(const QVariant &value, const QString &format)
{
    const QDateTime date = value.toDateTime();
    return value.isNull() || !date.isValid() ? QString() : date.toString(format);
}

// Shows the date only unless a format is given. Layout A's opening and closing dates pass one with
// the time added.
RowText dateField(const QString &field, const QString &format = QStringLiteral("dd/MM/yyyy"))
{
    return [field, format](const Row &row) { return dateText(row.value(field), format); };
}

// A heading on a grey strip across the band.
Element &heading(Band &band, double y, const QString &text, double points = 9)
{
    // The strip is 5.5 high and always spans the full width. Its text is bold and centred in both
    // directions.
    Element &e = band.addText({0, y, Width, 5.5}, text, sheetFont(points, true),
                              Qt::AlignHCenter | Qt::AlignVCenter);
    e.background = QColor(225, 225, 225);
    return e;
}

// A row of framed cells with their captions, and `rows` empty lines below to fill in.
void blankTable(Band &band, double y, const std::vector<std::pair<QString, double>> &columns,
                int rows, double rowHeight = 6.5)
{
    // Columns are placed left to right as x adds up each width. Layout A's services table comes to
    // 17+17+13+13+14+18+14+34+50 = 190, and the B/C table to 37+15+18+21+23+76 = 190, so both fill
    // Width exactly.
    double x = 0;
    for (const auto &[caption, width] : columns) {
        band.addRect({x, y, width, 5});
        // The caption is inset 0.5 on each side inside its 5-high cell, so the text does not touch
        // the frame.
        band.addText({x + 0.5, y, width - 1, 5}, caption, sheetFont(6.5, true),
                     Qt::AlignHCenter | Qt::AlignVCenter);
        // The empty rows start just under the 5-high caption row, one rowHeight apart.
        for (int r = 0; r < rows; ++r)
            band.addRect({x, y + 5 + r * rowHeight, width, rowHeight});
        x += width;
    }
}

// Procedure steps keep the digits of their number.
QString digitsOf(const QString &text)
{
    // Digits are gathered from anywhere in the text, so "1a2" gives "12" and "Etapa 3" gives "3".
    QString digits;
    for (const QChar c : text)
        if (c.isDigit())
            digits += c;
    return digits;
}

} // namespace

// Gives a step number shown with at least two digits. Text without digits is returned unchanged.
// Otherwise the digits are read as an integer, which drops leading zeros, and padded to two
// digits: "3" gives "03", "007" gives "07", "12" stays "12".
QString stepNumberText(const QString &ordem)
{
    const QString digits = digitsOf(ordem);
    if (digits.isEmpty())
        return ordem;
    const QString whole = QString::number(digits.toLongLong());
    return whole.size() < 2 ? QStringLiteral("0") + whole : whole;
}

// What layout A looks up for each order before its header prints.
struct TF_ROrdemServicoNovo::OrderExtras
{
    // These four queries are reused for every order. They are members here rather than children of
    // the form, and lookUpExtras reopens them each time.
    db::Query tools{db::DataBaseName};
    db::Query last{db::DataBaseName};
    db::Query next{db::DataBaseName};
    db::Query notes{db::DataBaseName};
    // Tools joined into one line for the current order. It is overwritten by each lookUpExtras
    // call.
    QString toolList;
    // The last intervention's type, formatted number and date. All three are empty when none is
    // found.
    QString lastType, lastNumber, lastDate;
    // The next scheduled preventive plan and its date. Both are empty when none is found.
    QString nextPlan, nextDate;
    // The order's own notes followed by those of its bulletin items, read by the notes memo in
    // layout A.
    QString bulletinNotes;
};

TF_ROrdemServicoNovo::TF_ROrdemServicoNovo(QWidget *parent)
    : TF_Print_Form5(parent)
    , extras_(std::make_unique<OrderExtras>())
{
    setObjectName(QStringLiteral("F_ROrdemServicoNovo"));
    setWindowTitle(QStringLiteral("Relatório de Ordem de Serviços"));

    // Layout A reads qryRelatorio. B and C each get their own order query, so each report's source
    // has its own cursor and parameters.
    qryRelatorio = newQuery("qryRelatorio", sql::orders(false));
    Q_RelatorioLayoutB = newQuery("Q_RelatorioLayoutB", sql::orders(true));
    Q_RelatorioLayoutC = newQuery("Q_RelatorioLayoutC", sql::orders(true));
    // dateText calls toDateTime on the field. Declaring the delivery forecast as DateTime gives it
    // a date-time value in all three order queries.
    for (db::Query *orders : {qryRelatorio, Q_RelatorioLayoutB, Q_RelatorioLayoutC})
        orders->declareFieldType(QStringLiteral("PREVISAO_ENTREGA"), db::FieldType::DateTime);
    qryComposicao = newQuery("qryComposicao", sql::components());
    qryCaracteristica = newQuery("qryCaracteristica", sql::characteristics());
    qryResumoHoras = newQuery("qryResumoHoras", sql::hoursSummary());
    qryResumoItemRequisicao = newQuery("qryResumoItemRequisicao", sql::requisitionItems());
    qryProcedimentos = newQuery("qryProcedimentos", sql::procedureSteps());
    Q_Componentes = newQuery("Q_Componentes", sql::preventiveComponents());
    qryLubrificacoes = newQuery("qryLubrificacoes", sql::lubrications());
    // The same is done for the three lubrication dates that dateField formats in layout A's
    // lubrication block.
    for (const char *date : {"DATA_BASE", "DATA_ULTIMA", "DATA_PROXIMA"})
        qryLubrificacoes->declareFieldType(QString::fromLatin1(date), db::FieldType::DateTime);
    Q_AnaliseFalha = newQuery("Q_AnaliseFalha", sql::failureAnalyses());
    Q_TransferenciaAtivo = newQuery("Q_TransferenciaAtivo", sql::assetTransfers());
    // The lookup queries only get their statements here. Their parameters are set later in
    // lookUpExtras.
    extras_->tools.setSql(sql::tools());
    extras_->last.setSql(sql::lastIntervention());
    extras_->next.setSql(sql::nextPreventive());
    extras_->notes.setSql(sql::bulletinNotes());

    // The reports are built after every query exists, because report sources and sub-report
    // callbacks keep these query pointers.
    buildLayoutA();
    ppReportLayoutB = std::make_shared<report::Report>();
    buildFormLayout(*ppReportLayoutB, Q_RelatorioLayoutB, Layout::B);
    ppReportLayoutC = std::make_shared<report::Report>();
    buildFormLayout(*ppReportLayoutC, Q_RelatorioLayoutC, Layout::C);

    // Both framework events use the layout set in the configuration. The RelatorioLayout methods
    // force one instead.
    EventoVisualizaFilho = [this] { executarRelatorioOrdemServico(QStringLiteral("Screen")); };
    EventoImprimeFilho = [this] { executarRelatorioOrdemServico(QStringLiteral("Printer")); };
}

// Defined here, where OrderExtras is a complete type, so unique_ptr can destroy it.
TF_ROrdemServicoNovo::~TF_ROrdemServicoNovo() = default;

db::Query *TF_ROrdemServicoNovo::newQuery(const char *name, const QString &text)
{
    // The form is the parent, so Qt deletes these queries with the form.
    auto *query = new db::Query(db::DataBaseName, this);
    query->setObjectName(QString::fromLatin1(name));
    query->setSql(text);
    return query;
}

TF_ROrdemServicoNovo::Layout TF_ROrdemServicoNovo::layoutOf(const QVariant &setting)
{
    // Trimmed and upper-cased, so " layout_b " selects B. A null, empty or unknown setting falls
    // back to A.
    const QString name = setting.isNull() ? QString() : setting.toString().trimmed().toUpper();
    if (name == QLatin1String("LAYOUT_B"))
        return Layout::B;
    if (name == QLatin1String("LAYOUT_C"))
        return Layout::C;
    return Layout::A;
}

TF_ROrdemServicoNovo::Layout TF_ROrdemServicoNovo::configuredLayout()
{
    // The setting is read from the configuration column named in the statements header, at every
    // run, so a change applies to the next print.
    return layoutOf(ValorConfiguracao(QString::fromLatin1(sql::layoutColumn)));
}

void TF_ROrdemServicoNovo::executarRelatorioOrdemServico(const QString &TipoImpressao)
{
    // The layout is read again for every print, not cached.
    run(configuredLayout(), TipoImpressao);
}

void TF_ROrdemServicoNovo::RelatorioLayoutA(const QString &TipoImpressao)
{
    // Uses layout A whatever the configuration says. The two methods below do the same for B and
    // C.
    run(Layout::A, TipoImpressao);
}

void TF_ROrdemServicoNovo::RelatorioLayoutB(const QString &TipoImpressao)
{
    run(Layout::B, TipoImpressao);
}

void TF_ROrdemServicoNovo::RelatorioLayoutC(const QString &TipoImpressao)
{
    run(Layout::C, TipoImpressao);
}

db::Query *TF_ROrdemServicoNovo::mainQuery(Layout layout) const
{
    // A and any value other than B or C fall through to qryRelatorio.
    switch (layout) {
    case Layout::B: return Q_RelatorioLayoutB;
    case Layout::C: return Q_RelatorioLayoutC;
    case Layout::A: break;
    }
    return qryRelatorio;
}

report::Report &TF_ROrdemServicoNovo::reportOf(Layout layout) const
{
    // Pairs each layout with its report the same way mainQuery pairs it with its order query.
    switch (layout) {
    case Layout::B: return *ppReportLayoutB;
    case Layout::C: return *ppReportLayoutC;
    case Layout::A: break;
    }
    return *ppRelatorio;
}

report::Layout TF_ROrdemServicoNovo::paginate(Layout layout)
{
    db::Query *orders = mainQuery(layout);
    // Closed before opening so each print reads the orders afresh.
    orders->close();
    orders->Open();
    // No orders: the query is closed and an empty layout is returned, whose page count of zero
    // makes run show NoOrders.
    if (orders->isEmpty()) {
        orders->close();
        return {};
    }
    // The counter restarts, so each print's progress counts from zero.
    laidOut_ = 0;
    report::Report &r = reportOf(layout);
    r.title = QStringLiteral("Ordem de Serviço");
    // B and C take the company name from the row the query is on just after Open, which is the
    // first order.
    if (layout != Layout::A)
        r.title = FormTitle + orders->fieldByName(QStringLiteral("RAZAO_SOCIAL")).asString();
    // The whole document is laid out here while the query is open. Each order's group header calls
    // reportProgress during this call.
    report::Layout pages = r.layout();
    // The pages are already built, so the query is not needed to print or preview them.
    orders->close();
    return pages;
}

void TF_ROrdemServicoNovo::run(Layout layout, const QString &TipoImpressao)
{
    // Without a caller's own progress, a print of many orders shows a progress window that
    // lives for this print only.
    std::unique_ptr<QProgressDialog> dialog;
    // A callback set by the caller is kept as it is. Only when none is set is one installed for
    // this print and removed afterwards.
    const bool ownProgress = !progress;
    if (ownProgress) {
        // The lambda holds dialog by reference. progress is cleared on every way out below, before
        // dialog goes out of scope, so the reference is never used after that.
        progress = [this, &dialog](int done, int total) {
            // With fewer orders than ProgressFrom, for example 19, no window is made and layout
            // always goes on.
            if (total < ProgressFrom)
                return true;
            // The window is made at the first call with enough orders. It is window-modal and,
            // with a minimum duration of zero, shows at once.
            if (!dialog) {
                dialog = std::make_unique<QProgressDialog>(
                    QStringLiteral("Preparando as ordens de serviço..."),
                    QStringLiteral("&Cancelar"), 0, total, this);
                dialog->setObjectName(QStringLiteral("ProgressoImpressao"));
                dialog->setWindowModality(Qt::WindowModal);
                dialog->setMinimumDuration(0);
            }
            dialog->setValue(done);
            // False after the user cancels, which makes reportProgress call ui::abortAction.
            return !dialog->wasCanceled();
        };
    }
    report::Layout pages;
    try {
        // Anything paginate throws first removes the callback installed here and is then thrown
        // again, so no later print calls the local lambda.
        pages = paginate(layout);
    } catch (...) {
        if (ownProgress)
            progress = nullptr;
        throw;
    }
    if (ownProgress) {
        progress = nullptr;
        // The window is closed before the warning, the print or the preview appears.
        dialog.reset();
    }
    if (pages.pageCount() == 0) {
        ui::MessageDlg(NoOrders, ui::MsgDlgType::Warning, ui::MsgDlgButton::Ok);
        return;
    }
    // Only the exact text "Printer" prints. "Screen" and any other value open the preview.
    if (TipoImpressao == QLatin1String("Printer")) {
        framework::printReport(pages, this, false);
        return;
    }
    framework::TF_Preview preview(this);
    preview.Execute(std::move(pages));
}

void TF_ROrdemServicoNovo::reportProgress(int total)
{
    // The count passed is the number of orders done before this one, so with 25 orders the
    // callback sees 0 to 24 of 25.
    if (progress && !progress(laidOut_, total))
        ui::abortAction();
    ++laidOut_;
}

std::shared_ptr<report::Report> TF_ROrdemServicoNovo::subReport(db::Query *query)
{
    // The sub-report reads from the query. The band's callback given to setSubReport reopens that
    // query with the current order's parameters.
    auto r = std::make_shared<report::Report>();
    r->setSource(std::make_shared<report::QuerySource>(query));
    return r;
}

// ---- layout A --------------------------------------------------------------------------

void TF_ROrdemServicoNovo::buildLayoutA()
{
    ppRelatorio = std::make_shared<report::Report>();
    report::Report &r = *ppRelatorio;
    // Layout A lists the orders of qryRelatorio.
    r.setSource(std::make_shared<report::QuerySource>(qryRelatorio));

    Band &header = r.pageHeader();
    header.height = 20;
    // The picture starts empty. It is named so beforePrint can find it and set the logo.
    Element &logo = header.addImage({0, 0, 40, 17}, {});
    logo.name = QStringLiteral("ppImage1");
    label(header, 45, 4, 100, QStringLiteral("Ordem de Serviço"), true, 16, 9)
        .setAlignment(Qt::AlignCenter);
    header.addLine({0, 18.5}, {Width, 18.5}, 0.4);
    // The logo is fetched at every print. An empty optional leaves an empty image, so the header
    // prints with no picture.
    r.beforePrint = [](report::Report &report) {
        // The company's logo, or no picture.
        if (Element *e = report.findElement(QStringLiteral("ppImage1")))
            e->image = LogotipoEmpresa().value_or(QImage());
    };

    // addPageFooter wraps the beforePrint set just above. It must be called after that assignment,
    // or the logo hook would be lost.
    addPageFooter(r, false);
    // addOrderBlocksA adds the group whose header runs lookUpExtras. The history blocks added next
    // include the notes band, which reads what that lookup stores.
    addOrderBlocksA(r);
    addHistoryBlocksA(r);
}

void TF_ROrdemServicoNovo::addPageFooter(report::Report &r, bool fromQuery)
{
    Band &footer = r.pageFooter();
    // The footer is 9 high: a rule at 0.5, then one line of 7-point text at 2.
    footer.height = 9;
    footer.addLine({0, 0.5}, {Width, 0.5});
    label(footer, 0, 2, 60, CreditLine, false, 7);
    label(footer, 60, 2, 14, QStringLiteral("Usuário:"), true, 7);
    Element &user = label(footer, 74, 2, 36, {}, false, 7);
    user.name = QStringLiteral("ppUsuario");
    // B and C take the user from each order row's USUARIO. Layout A asks for the database user
    // once, when printing starts.
    if (fromQuery) {
        user.compute = fieldText(QStringLiteral("USUARIO"));
    } else {
        // The database user, read once per print.
        auto name = std::make_shared<QString>();
        // The earlier hook is copied and called first, so the logo set in buildLayoutA still
        // loads.
        r.beforePrint = [previous = r.beforePrint, name](report::Report &report) {
            if (previous)
                previous(report);
            *name = UsuarioBanco();
        };
        user.compute = [name](const Row &) { return *name; };
    }
    label(footer, 110, 2, 14, QStringLiteral("Emissão:"), true, 7);
    // The emission date-time and the page "N of M" text come from system data, not from the
    // orders.
    footer.addSystemData({124, 2, 30, Line}, report::SystemData::DateTime, sheetFont(7));
    footer.addSystemData({154, 2, 36, Line}, report::SystemData::PageNofMText, sheetFont(7),
                         Qt::AlignRight | Qt::AlignVCenter);
}

// Reads the extra details for one order into the shared OrderExtras. Every field is reset or
// rebuilt, so nothing from the previous order is left.
void TF_ROrdemServicoNovo::lookUpExtras(const Row &order)
{
    OrderExtras &x = *extras_;
    const QVariant key = order.value(QStringLiteral("SEQUENCIAL_ORDEM_SERVICO"));
    const QVariant equipment = order.value(QStringLiteral("SEQUENCIAL_OBJETO_INDUSTRIA"));
    // Closes the query, sets the order key and, when asked, the equipment key, then opens the
    // query again.
    const auto reopen = [&](db::Query &q, bool withEquipment) {
        q.close();
        q.paramByName(QStringLiteral("SEQUENCIAL_ORDEM_SERVICO")).setValue(key);
        if (withEquipment)
            q.paramByName(QStringLiteral("SEQUENCIAL_OBJETO_INDUSTRIA")).setValue(equipment);
        q.Open();
    };

    QStringList tools;
    // The tools query depends on the equipment alone, so it is bound by hand rather than through
    // reopen.
    x.tools.close();
    x.tools.paramByName(QStringLiteral("SEQUENCIAL_OBJETO_INDUSTRIA")).setValue(equipment);
    x.tools.Open();
    for (x.tools.first(); !x.tools.eof(); x.tools.next())
        tools << x.tools.fieldByName(QStringLiteral("DESCRICAO")).asString().trimmed();
    // Tool names are trimmed and joined with ", ", with a space added at the end: "Chave" and
    // "Martelo" give "Chave, Martelo ". With no tools the text is a single space.
    x.toolList = tools.join(QStringLiteral(", ")) + QLatin1Char(' ');

    reopen(x.last, true);
    // Cleared before the test, so an order without a previous intervention prints blanks rather
    // than the previous order's values.
    x.lastType = x.lastNumber = x.lastDate = QString();
    if (!x.last.isEmpty()) {
        x.lastType = x.last.fieldByName(QStringLiteral("DESCRICAO_TIPO_MANUTENCAO")).asString();
        // The number uses the same 11-digit zero padding as the O.S. field in the header.
        x.lastNumber = orderNumber(x.last.fieldByName(QStringLiteral("NUMERO_ORDEM_SERVICO")).value());
        x.lastDate = dateText(x.last.fieldByName(QStringLiteral("DATA_ABERTURA")).value(),
                              QStringLiteral("dd/MM/yyyy"));
    }

    reopen(x.next, true);
    // Cleared for the same reason when no next preventive is found.
    x.nextPlan = x.nextDate = QString();
    if (!x.next.isEmpty()) {
        x.nextPlan = x.next.fieldByName(QStringLiteral("DESCRICAO_TIPO")).asString();
        x.nextDate = dateText(x.next.fieldByName(QStringLiteral("PROXIMA_REVISAO")).value(),
                              QStringLiteral("dd/MM/yyyy"));
    }

    // Only the order key is bound here. The bulletin notes query is not bound to the equipment.
    reopen(x.notes, false);
    // Starts from the order's own note. Each bulletin note gets ". " after it and, if needed, a
    // space before it: "Verificar" with notes "A" and "B" gives "Verificar A. B. ".
    QString notes = order.text(QStringLiteral("OBSERVACAO"));
    for (x.notes.first(); !x.notes.eof(); x.notes.next()) {
        if (!notes.isEmpty() && !notes.endsWith(QLatin1Char(' ')))
            notes += QLatin1Char(' ');
        notes += x.notes.fieldByName(QStringLiteral("OBSERVACAO")).asString()
                 + QStringLiteral(". ");
    }
    x.bulletinNotes = notes;
}

void TF_ROrdemServicoNovo::addOrderBlocksA(report::Report &r)
{
    // Turns a pair of field names into a "code - name" value function.
    const auto code = [](const char *c, const char *n) {
        return codeAndName(QString::fromLatin1(c), QString::fromLatin1(n));
    };
    // The lambdas below keep this raw pointer. extras_ belongs to the form, which also owns the
    // reports that hold those lambdas.
    OrderExtras *x = extras_.get();

    // The order: each sheet begins a page.
    report::Group &identity = r.addGroup(QStringLiteral("SEQUENCIAL_ORDEM_SERVICO"));
    // Each order begins on a new page.
    identity.startNewPage = true;
    Band &id = identity.header;
    id.name = QStringLiteral("ppGroupHeaderOrdem");
    // Progress is reported before the lookups, so a cancel ends the print before this order's
    // queries run. It always returns true, so the header prints.
    id.beforePrint = [this, &r](const Row &order) {
        // The total passed is the order source's row count, the number compared with ProgressFrom.
        reportProgress(r.source()->rowCount());
        lookUpExtras(order);
        return true;
    };
    id.height = 25;
    label(id, 0, 0, 30, QStringLiteral("Tipo Manutenção:"));
    value(id, 30, 0, 95, code("CODIGO_TIPO_MANUTENCAO", "DESCRICAO_TIPO_MANUTENCAO"));
    label(id, 128, 0, 12, QStringLiteral("O.S:"), true, 10, 6);
    // The order number is printed at 12 points in a 6-high cell, taller than the 4.5-high lines
    // around it.
    value(id, 140, 0, 50, [](const Row &o) {
        return orderNumber(o.value(QStringLiteral("NUMERO_ORDEM_SERVICO")));
    }, 12, 6).setBold();
    label(id, 0, 6, 30, QStringLiteral("Solicitante:"));
    value(id, 30, 6, 95, code("CODIGO_FUNCIONARIO", "NOME_FUNCIONARIO"));
    label(id, 128, 6, 25, QStringLiteral("Data Abertura:"));
    value(id, 154, 6, 36, dateField(QStringLiteral("DATA_ABERTURA"),
                                    QStringLiteral("dd/MM/yyyy hh:mm")));
    label(id, 0, 10.5, 30, QStringLiteral("Equipamento:"));
    value(id, 30, 10.5, 95, code("CODIGO_OBJETO_INDUSTRIA", "DESCRICAO_OBJETO_INDUSTRIA"));
    label(id, 128, 10.5, 12, QStringLiteral("TAG:"));
    value(id, 140, 10.5, 50, fieldText(QStringLiteral("NUMERO_TAG")));
    label(id, 0, 15, 30, QStringLiteral("Objeto Custo:"));
    value(id, 30, 15, 160, code("CODIGO_OBJETO_CUSTO", "DESCRICAO_OBJETO_CUSTO"));
    label(id, 0, 19.5, 30, QStringLiteral("Descrição:"));
    // Filled straight from the field as a memo, not through compute.
    id.addMemo({30, 19.5, 160, Line}, QStringLiteral("DESCRICAO_ORDEM_SERVICO"), sheetFont(8));

    // Who does it, how safely, by which procedure.
    Band &work = r.addGroup(QStringLiteral("SEQUENCIAL_ORDEM_SERVICO")).header;
    work.height = 62;
    work.addLine({0, 1}, {Width, 1});
    label(work, 0, 2, 33, QStringLiteral("Resp. Manutenção 1:"));
    // DESCRICAO_FUNCIONARIO without the dash when nobody is named.
    value(work, 33, 2, 62, code("CODIGO_RESPONSAVEL_MANUTENCAO", "NOME_RESPONSAVEL"));
    label(work, 96, 2, 33, QStringLiteral("Resp. Manutenção 2:"));
    value(work, 129, 2, 61, code("CODIGO_RESPONSAVEL2_MANUTENCAO", "NOME_RESPONSAVEL2"));
    label(work, 0, 6.5, 33, QStringLiteral("Prioridade:"));
    value(work, 33, 6.5, 157, code("CODIGO_PRIORIDADE", "DESCRICAO_PRIORIDADE"));

    work.addRect({0, 12, Width, 20});
    heading(work, 12, QStringLiteral("Medidas de Segurança"));
    label(work, 2, 18, 40, QStringLiteral("Recomendações"));
    label(work, 2, 22.5, 25, QStringLiteral("Risco:"));
    value(work, 27, 22.5, 70, code("CODIGO_RISCO", "DESCRICAO_RISCO"));
    label(work, 98, 22.5, 22, QStringLiteral("Providência:"));
    value(work, 120, 22.5, 69, code("CODIGO_PROVIDENCIA", "DESCRICAO_PROVIDENCIA"));
    label(work, 2, 27, 25, QStringLiteral("EPI'S:"));
    value(work, 27, 27, 162, code("CODIGO_SEGURANCA", "DESCRICAO_SEGURANCA"));

    label(work, 0, 33, 38, QStringLiteral("Procedimentos (POP):"));
    value(work, 38, 33, 152, code("PROCEDIMENTO_PADRAO", "DESCRICAO_PROCEDIMENTO_PADRAO"));

    work.addRect({0, 38.5, Width, 23});
    heading(work, 38.5, QStringLiteral("Informações"));
    label(work, 2, 44.5, 33, QStringLiteral("Última Intervenção:"));
    // These three read the values lookUpExtras just stored for the order now printing.
    value(work, 35, 44.5, 70, [x](const Row &) { return x->lastType; });
    label(work, 106, 44.5, 10, QStringLiteral("O.S.:"));
    value(work, 116, 44.5, 30, [x](const Row &) { return x->lastNumber; });
    label(work, 150, 44.5, 10, QStringLiteral("Data:"));
    value(work, 160, 44.5, 29, [x](const Row &) { return x->lastDate; });
    label(work, 2, 49, 33, QStringLiteral("Programação:"));
    value(work, 35, 49, 111, [x](const Row &) { return x->nextPlan; });
    label(work, 150, 49, 10, QStringLiteral("Data:"));
    value(work, 160, 49, 29, [x](const Row &) { return x->nextDate; });
    label(work, 2, 53.5, 33, QStringLiteral("Preventiva:"));
    value(work, 35, 53.5, 70, fieldText(QStringLiteral("DESCRICAO_PREVENTIVA")));
    label(work, 106, 53.5, 35, QStringLiteral("Previsão de Entrega:"));
    value(work, 141, 53.5, 48, dateField(QStringLiteral("PREVISAO_ENTREGA")));

    // The tools may take several lines.
    Band &tools = r.addGroup(QStringLiteral("SEQUENCIAL_ORDEM_SERVICO")).header;
    tools.height = 6;
    label(tools, 2, 0.5, 33, QStringLiteral("Ferramentas:"));
    Element &list = tools.addMemo({35, 0.5, 155, Line}, {}, sheetFont(8));
    // The memo's text is the toolList built by lookUpExtras, not a field of the order row.
    list.compute = [x](const Row &) { return x->toolList; };
}

void TF_ROrdemServicoNovo::addHistoryBlocksA(report::Report &r)
{
    // Each history block is the header of a new group on the order key, so there is one block per
    // order.
    const auto block = [&r]() -> Band & {
        return r.addGroup(QStringLiteral("SEQUENCIAL_ORDEM_SERVICO")).header;
    };
    // Gives false when the order has no SEQUENCIAL_OBJETO_INDUSTRIA. The two blocks that use it as
    // beforePrint depend on the order having equipment.
    const auto hasEquipment = [](const Row &o) {
        return !o.value(QStringLiteral("SEQUENCIAL_OBJETO_INDUSTRIA")).isNull();
    };

    // Components of the equipment, each with its characteristics and a transfer to fill in.
    {
        Band &band = block();
        band.name = QStringLiteral("ppSubComposicao");
        band.beforePrint = hasEquipment;
        auto sub = subReport(qryComposicao);
        sub->titleBand().height = 7;
        heading(sub->titleBand(), 1, QStringLiteral("Composição"));
        // The sub-report's rows are grouped by component. The header names each component, the
        // detail lines list its characteristics, and the footer shows its current sector with a
        // line to write the new one.
        report::Group &component = sub->addGroup(QStringLiteral("SEQUENCIAL_OBJETO_INDUSTRIA"));
        Band &h = component.header;
        h.height = 10;
        label(h, 0, 0.5, 25, QStringLiteral("Equipamento:"));
        value(h, 25, 0.5, 165, codeAndName(QStringLiteral("CODIGO_CTE"), QStringLiteral("DESCRICAO")));
        label(h, 4, 5, 40, QStringLiteral("Características"));
        label(h, 45, 5, 70, QStringLiteral("Descrição"));
        label(h, 115, 5, 30, QStringLiteral("Unidade"));
        label(h, 145, 5, 45, QStringLiteral("Valor"));
        Band &d = sub->detail();
        d.height = Line;
        value(d, 45, 0, 70, fieldText(QStringLiteral("DESCRICAO_CARACTERISTICA")));
        value(d, 115, 0, 30, fieldText(QStringLiteral("UNIDADE")));
        value(d, 145, 0, 45, fieldText(QStringLiteral("VALOR")));
        Band &f = component.footer;
        f.height = 11;
        label(f, 4, 1, 40, QStringLiteral("Transferência"));
        label(f, 4, 5.5, 42, QStringLiteral("Setor Atual equipamento:"));
        value(f, 46, 5.5, 74, codeAndName(QStringLiteral("CODIGO_OBJETO_CUSTO"),
                                          QStringLiteral("DESCRICAO_OBJETO_CUSTO")));
        label(f, 122, 5.5, 22, QStringLiteral("Novo Setor:"));
        f.addLine({144, 9.5}, {Width, 9.5});
        // Binds the order's equipment code and cost object code before the composition query
        // opens.
        band.setSubReport(sub, [this](const Row &o) {
            qryComposicao->close();
            qryComposicao->paramByName(QStringLiteral("CODIGO_OBJETO_INDUSTRIA"))
                .setValue(o.value(QStringLiteral("CODIGO_OBJETO_INDUSTRIA")));
            qryComposicao->paramByName(QStringLiteral("CODIGO_OBJETO_CUSTO"))
                .setValue(o.value(QStringLiteral("CODIGO_OBJETO_CUSTO")));
            qryComposicao->Open();
        });
    }
    // The equipment's own characteristics.
    {
        Band &band = block();
        band.name = QStringLiteral("ppSubCaracteristicas");
        band.beforePrint = hasEquipment;
        auto sub = subReport(qryCaracteristica);
        Band &t = sub->titleBand();
        t.height = 12;
        heading(t, 1, QStringLiteral("Características"));
        label(t, 0, 7, 100, QStringLiteral("Descrição"));
        label(t, 100, 7, 40, QStringLiteral("Unidade"));
        label(t, 140, 7, 50, QStringLiteral("Valor"));
        Band &d = sub->detail();
        d.height = Line;
        value(d, 0, 0, 100, fieldText(QStringLiteral("DESCRICAO")));
        value(d, 100, 0, 40, fieldText(QStringLiteral("UNIDADE")));
        value(d, 140, 0, 50, fieldText(QStringLiteral("VALOR")));
        band.setSubReport(sub, [this](const Row &o) {
            qryCaracteristica->close();
            qryCaracteristica->paramByName(QStringLiteral("SEQUENCIAL_OBJETO_INDUSTRIA"))
                .setValue(o.value(QStringLiteral("SEQUENCIAL_OBJETO_INDUSTRIA")));
            qryCaracteristica->Open();
        });
    }
    // The services done, written in by the crew.
    {
        Band &band = block();
        // Heading room 8, caption row 5, six rows of 6.5, plus 1: 53 in all.
        band.height = 8 + 5 + 6 * 6.5 + 1;
        heading(band, 1.5, QStringLiteral("Lançamento dos Serviços"));
        blankTable(band, 8, {{QStringLiteral("Data"), 17}, {QStringLiteral("Realizado"), 17},
                             {QStringLiteral("Início"), 13}, {QStringLiteral("Fim"), 13},
                             {QStringLiteral("Código"), 14}, {QStringLiteral("Pendência"), 18},
                             {QStringLiteral("Código"), 14}, {QStringLiteral("Funcionário"), 34},
                             {QStringLiteral("Resumo do Serviço Executado"), 50}},
                   6);
    }
    // Closing: the date for closed orders, and the signatures.
    {
        Band &band = block();
        band.height = 27;
        heading(band, 1.5, QStringLiteral("Encerramento"));
        label(band, 0, 8, 40, QStringLiteral("Data / Hora Conclusão:"));
        Element &closed = value(band, 40, 8, 50, dateField(QStringLiteral("DATA_ENCERRAMENTO"),
                                                           QStringLiteral("dd/MM/yyyy hh:mm")));
        closed.name = QStringLiteral("ppDataEncerramento");
        // Three equal columns of about 63.3. Each signature line is inset 4 at both ends, with its
        // caption just below.
        const double w = Width / 3;
        const QString signatures[] = {QStringLiteral("Assinatura Inspetor"),
                                      QStringLiteral("Assinatura Solicitante"),
                                      QStringLiteral("Assinatura Responsável Manutenção")};
        for (int i = 0; i < 3; ++i) {
            band.addLine({i * w + 4, 21}, {(i + 1) * w - 4, 21});
            band.addText({i * w, 21.5, w, Line}, signatures[i], sheetFont(7),
                         Qt::AlignHCenter | Qt::AlignVCenter);
        }
    }
    // Materials requisitioned for the order.
    {
        Band &band = block();
        auto sub = subReport(qryResumoItemRequisicao);
        Band &t = sub->titleBand();
        t.height = 12;
        heading(t, 1.5, QStringLiteral("Resumo Item Requisição"));
        label(t, 0, 7.5, 18, QStringLiteral("Código"));
        label(t, 18, 7.5, 76, QStringLiteral("Material"));
        label(t, 94, 7.5, 40, QStringLiteral("Solicitante"));
        label(t, 134, 7.5, 28, QStringLiteral("Unidade Medida"));
        label(t, 162, 7.5, 28, QStringLiteral("Quantidade Retirada")).setAlignment(Qt::AlignRight);
        Band &d = sub->detail();
        d.height = Line;
        value(d, 0, 0, 18, fieldText(QStringLiteral("CODIGO_MATERIAL")));
        value(d, 18, 0, 76, fieldText(QStringLiteral("NOME_MATERIAL")));
        value(d, 94, 0, 40, fieldText(QStringLiteral("SOLICITANTE")));
        value(d, 134, 0, 28, fieldText(QStringLiteral("UNIDADE")));
        // Brazilian format with two decimals: 1234.5 gives "1.234,50". A null gives an empty cell.
        value(d, 162, 0, 28, [](const Row &row) {
            const QVariant q = row.value(QStringLiteral("QUANTIDADE"));
            return q.isNull() ? QString() : QLocale(QLocale::Portuguese, QLocale::Brazil)
                                                .toString(q.toDouble(), 'f', 2);
        }).setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        band.setSubReport(sub, [this](const Row &o) {
            qryResumoItemRequisicao->close();
            qryResumoItemRequisicao->paramByName(QStringLiteral("SEQUENCIAL_ORDEM_SERVICO"))
                .setValue(o.value(QStringLiteral("SEQUENCIAL_ORDEM_SERVICO")));
            qryResumoItemRequisicao->Open();
        });
    }
    // The standard procedure's steps, with their outcome to fill in.
    {
        Band &band = block();
        band.name = QStringLiteral("ppSubEtapas");
        auto sub = subReport(qryProcedimentos);
        Band &t = sub->titleBand();
        t.height = 8;
        heading(t, 1.5, QStringLiteral("Etapas"));
        Band &d = sub->detail();
        d.height = 6;
        // The step number in brackets, so an ORDEM of "5" prints as "[05]".
        value(d, 0, 0.5, 12, [](const Row &row) {
            return QStringLiteral("[") + stepNumberText(row.text(QStringLiteral("ORDEM")))
                   + QStringLiteral("]");
        }).setBold();
        value(d, 12, 0.5, 110, fieldText(QStringLiteral("DESCRICAO")));
        label(d, 124, 0.5, 15, QStringLiteral("Situação:"), true, 7);
        d.addLine({139, 4.5}, {160, 4.5});
        label(d, 162, 0.5, 11, QStringLiteral("Tempo:"), true, 7);
        d.addLine({173, 4.5}, {Width, 4.5});
        // The steps are those of the order's own standard procedure, picked by
        // SEQUENCIAL_PROCEDIMENTO_PADRAO.
        band.setSubReport(sub, [this](const Row &o) {
            qryProcedimentos->close();
            qryProcedimentos->paramByName(QStringLiteral("SEQUENCIAL_PROCEDIMENTO_PADRAO"))
                .setValue(o.value(QStringLiteral("SEQUENCIAL_PROCEDIMENTO_PADRAO")));
            qryProcedimentos->Open();
        });
    }
    // Lubrication tasks this order carried out, with the month's days to mark.
    {
        Band &band = block();
        band.name = QStringLiteral("ppSubLubrificacoes");
        auto sub = subReport(qryLubrificacoes);
        Band &t = sub->titleBand();
        t.height = 8;
        heading(t, 1.5, QStringLiteral("Lubrificações"));
        Band &d = sub->detail();
        d.height = 34;
        d.addRect({0, 0.5, Width, 33});
        // Puts a 7-point bold caption at x, with its 7.5-point value right next to it at x + lw.
        const auto pair = [&d](double x, double y, double lw, double vw, const QString &caption,
                               RowText text) {
            label(d, x, y, lw, caption, true, 7);
            value(d, x + lw, y, vw, std::move(text), 7.5);
        };
        const auto date = [](const char *field) { return dateField(QString::fromLatin1(field)); };
        pair(1, 1, 22, 100, QStringLiteral("Equipamento:"), fieldText(QStringLiteral("EQUIPAMENTO")));
        pair(125, 1, 16, 48, QStringLiteral("Serviço:"), fieldText(QStringLiteral("SERVICO")));
        pair(1, 5.5, 22, 30, QStringLiteral("Data Base:"), date("DATA_BASE"));
        pair(55, 5.5, 40, 25, QStringLiteral("Data Última Lubrificação:"), date("DATA_ULTIMA"));
        pair(125, 5.5, 16, 20, QStringLiteral("Alerta:"), fieldText(QStringLiteral("ALERTA")));
        pair(1, 10, 40, 17, QStringLiteral("Data Próx. Lubrificação:"), date("DATA_PROXIMA"));
        // Brazilian format with the fewest digits that still give the value exactly: 2.5 gives
        // "2,5" and 3 gives "3".
        pair(62, 10, 12, 30, QStringLiteral("Qtde:"), [](const Row &row) {
            const QVariant q = row.value(QStringLiteral("QTDE"));
            return q.isNull() ? QString()
                              : QLocale(QLocale::Portuguese, QLocale::Brazil)
                                    .toString(q.toDouble(), 'g', QLocale::FloatingPointShortest);
        });
        pair(125, 10, 16, 20, QStringLiteral("Período:"), fieldText(QStringLiteral("PERIODO")));
        pair(1, 14.5, 22, 75, QStringLiteral("Lubrificante:"), fieldText(QStringLiteral("LUBRIFICANTE")));
        pair(100, 14.5, 30, 59, QStringLiteral("Ponto Lubrificação:"), fieldText(QStringLiteral("PONTO")));
        pair(1, 19, 22, 75, QStringLiteral("Objeto Custo:"), fieldText(QStringLiteral("OBJETO_CUSTO")));
        pair(100, 19, 30, 59, QStringLiteral("Funcionário:"), fieldText(QStringLiteral("FUNCIONARIO")));
        label(d, 1, 23.5, 12, QStringLiteral("Início:"), true, 7);
        label(d, 13, 23.5, 30, QStringLiteral("_____ : _____"), false, 7);
        label(d, 55, 23.5, 10, QStringLiteral("Fim:"), true, 7);
        label(d, 65, 23.5, 30, QStringLiteral("_____ : _____"), false, 7);
        // 31 day boxes fill the framed width from x = 1: (190 - 2) / 31 is about 6.06 per day.
        const double day = (Width - 2) / 31;
        for (int n = 1; n <= 31; ++n) {
            d.addRect({1 + (n - 1) * day, 28.5, day, 4.5}, 0.1);
            d.addText({1 + (n - 1) * day, 28.5, day, 4.5}, QString::number(n), sheetFont(6),
                      Qt::AlignCenter);
        }
        band.setSubReport(sub, [this](const Row &o) {
            qryLubrificacoes->close();
            qryLubrificacoes->paramByName(QStringLiteral("SEQUENCIAL_ORDEM_SERVICO"))
                .setValue(o.value(QStringLiteral("SEQUENCIAL_ORDEM_SERVICO")));
            qryLubrificacoes->Open();
        });
    }
    // The order's notes and those of its bulletin items.
    {
        Band &band = block();
        band.height = 14;
        heading(band, 1.5, QStringLiteral("Observações Adicionais"));
        Element &notes = band.addMemo({0, 8, Width, Line}, {}, sheetFont(8));
        // The text is the bulletinNotes that lookUpExtras built for this order.
        notes.compute = [x = extras_.get()](const Row &) { return x->bulletinNotes; };
    }
    // Hours booked per employee.
    {
        Band &band = block();
        auto sub = subReport(qryResumoHoras);
        Band &t = sub->titleBand();
        t.height = 12;
        heading(t, 1.5, QStringLiteral("Resumo Horas BIS"));
        label(t, 0, 7.5, 110, QStringLiteral("Nome"));
        label(t, 110, 7.5, 40, QStringLiteral("Horas Consumidas")).setAlignment(Qt::AlignRight);
        label(t, 150, 7.5, 40, QStringLiteral("Horas Extras")).setAlignment(Qt::AlignRight);
        Band &d = sub->detail();
        d.height = Line;
        // Two decimals in English format, with negatives in parentheses: -1.5 gives "(1.50)" and 2
        // gives "2.00". A null gives empty.
        const auto hours = [](const char *field) {
            return [f = QString::fromLatin1(field)](const Row &row) {
                const QVariant v = row.value(f);
                if (v.isNull())
                    return QString();
                const double h = v.toDouble();
                const QString text = QLocale(QLocale::English).toString(std::abs(h), 'f', 2);
                return h < 0 ? QStringLiteral("(") + text + QStringLiteral(")") : text;
            };
        };
        value(d, 0, 0, 110, fieldText(QStringLiteral("NOME")));
        value(d, 110, 0, 40, hours("HORAS_CONSUMIDAS")).setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        value(d, 150, 0, 40, hours("HORAS_EXTRAS")).setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        band.setSubReport(sub, [this](const Row &o) {
            qryResumoHoras->close();
            qryResumoHoras->paramByName(QStringLiteral("SEQUENCIAL_ORDEM_SERVICO"))
                .setValue(o.value(QStringLiteral("SEQUENCIAL_ORDEM_SERVICO")));
            qryResumoHoras->Open();
        });
    }
    // The parts the preventive plan foresees.
    {
        Band &band = block();
        auto sub = subReport(Q_Componentes);
        Band &t = sub->titleBand();
        t.height = 12;
        heading(t, 1.5, QStringLiteral("Componentes"));
        label(t, 0, 7.5, 20, QStringLiteral("Código"));
        label(t, 20, 7.5, 90, QStringLiteral("Descrição"));
        label(t, 110, 7.5, 14, QStringLiteral("Und"));
        label(t, 124, 7.5, 33, QStringLiteral("Quantidade Prevista"));
        label(t, 157, 7.5, 33, QStringLiteral("Quantidade Utilizada"));
        Band &d = sub->detail();
        d.height = 6;
        value(d, 0, 0, 20, fieldText(QStringLiteral("CODIGO_MATERIAL")));
        value(d, 20, 0, 90, fieldText(QStringLiteral("DESCRICAO")));
        value(d, 110, 0, 14, fieldText(QStringLiteral("CODIGO_UNIDADE_MEDIDA")));
        // Only the planned quantity comes from the row. The used quantity is left as a line to
        // fill in.
        value(d, 124, 0, 30, fieldText(QStringLiteral("QUANTIDADE")))
            .setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        d.addLine({160, 5}, {Width, 5});
        band.setSubReport(sub, [this](const Row &o) {
            Q_Componentes->close();
            // The plan key comes from the order row, so an order without one gets whatever the
            // query returns for a null parameter.
            Q_Componentes->paramByName(QStringLiteral("SEQUENCIAL_PREVENTIVA_EQUIPAME"))
                .setValue(o.value(QStringLiteral("SEQUENCIAL_PREVENTIVA_EQUIPAME")));
            Q_Componentes->Open();
        });
    }
}

// ---- layouts B and C -------------------------------------------------------------------

void TF_ROrdemServicoNovo::buildFormLayout(report::Report &r, db::Query *orders, Layout layout)
{
    r.setSource(std::make_shared<report::QuerySource>(orders));
    // Narrow top and bottom margins: a form with one failure and one transfer fills one page.
    r.setMargins({10, 7, 10, 7});
    // B and C take the user from the USUARIO field of each order.
    addPageFooter(r, true);
    addFormHeader(r, layout);
    addFormFooter(r, layout);
}

void TF_ROrdemServicoNovo::addFormHeader(report::Report &r, Layout layout)
{
    report::Group &order = r.addGroup(QStringLiteral("SEQUENCIAL_ORDEM_SERVICO"));
    order.startNewPage = true;
    Band &h = order.header;
    h.name = QStringLiteral("ppGroupHeaderOrdem");
    // Only progress is reported here. B and C read every value from the order row, so no lookups
    // are needed.
    h.beforePrint = [this, &r](const Row &) {
        reportProgress(r.source()->rowCount());
        return true;
    };
    h.height = 77;
    // Title and number.
    h.addRect({0, 0, Width, 22});
    // Each sheet carries its own order's company.
    value(h, 2, 1, 130, [](const Row &o) {
        return FormTitle + o.text(QStringLiteral("RAZAO_SOCIAL"));
    }, 10).setBold();
    label(h, 2, 8, 130, QStringLiteral("ORDEM DE SERVIÇO"), true, 12, 7);
    h.addLine({134, 0}, {134, 22});
    label(h, 136, 1, 10, QStringLiteral("N.º"), true, 10, 6);
    value(h, 146, 1, 44, [](const Row &o) {
        return orderNumber(o.value(QStringLiteral("NUMERO_ORDEM_SERVICO")));
    }, 11, 6).setBold();
    value(h, 136, 7.5, 54, fieldText(QStringLiteral("NUMERO_TAG"))).setBold();
    value(h, 136, 12, 54, fieldText(QStringLiteral("DESCRICAO_OBJETO_INDUSTRIA")), 7);
    value(h, 136, 16.5, 54, fieldText(QStringLiteral("NUMERO_TAG_PAI")), 7);

    label(h, 0, 23.5, 42, QStringLiteral("DATA DA SOLICITAÇÃO:"), true, 7);
    value(h, 42, 23.5, 24, dateField(QStringLiteral("DATA_ABERTURA")));
    label(h, 70, 23.5, 12, QStringLiteral("HORA:"), true, 7);
    value(h, 82, 23.5, 22, dateField(QStringLiteral("DATA_ABERTURA"), QStringLiteral("hh:mm:ss")));
    label(h, 0, 28, 16, QStringLiteral("SETOR:"), true, 7);
    value(h, 16, 28, 24, fieldText(QStringLiteral("CODIGO_OBJETO_CUSTO")));
    label(h, 42, 28, 34, QStringLiteral("DESCRIÇÃO SETOR:"), true, 7);
    value(h, 76, 28, 114, fieldText(QStringLiteral("DESCRICAO_OBJETO_CUSTO")));

    // Six headings with their values beneath.
    const std::pair<QString, QString> kinds[] = {
        {QStringLiteral("TIPO DE ATIVIDADE"), QStringLiteral("DESCRICAO_PRIORIDADE")},
        {QStringLiteral("TIPO DE MANUTENÇÃO"), QStringLiteral("DESCRICAO_TIPO_MANUTENCAO")},
        {QStringLiteral("TIPO DE ORDEM"), QStringLiteral("DESCRICAO_PRIORIDADE")},
        {QStringLiteral("PERIODICIDADE"), QStringLiteral("PERIODO")},
        {QStringLiteral("SOLICITANTE"), QStringLiteral("NOME_FUNCIONARIO")},
        {QStringLiteral("ATR"), QStringLiteral("EXIGE_ATR")},
    };
    // Six cells of 190 / 6, about 31.7. Captions are centred on top and values are inset 1 on each
    // side beneath.
    const double cell = Width / 6;
    for (int i = 0; i < 6; ++i) {
        h.addRect({i * cell, 33, cell, 10});
        h.addText({i * cell, 33, cell, Line}, kinds[i].first, sheetFont(6.5, true),
                  Qt::AlignHCenter | Qt::AlignVCenter);
        value(h, i * cell + 1, 38, cell - 2, fieldText(kinds[i].second), 7)
            .setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    }
    label(h, 0, 44.5, 16, QStringLiteral("ATR Nº"), true, 7);
    h.addLine({16, 48.5}, {60, 48.5});
    label(h, 64, 44.5, 10, QStringLiteral("ATR:"), true, 7);
    h.addLine({74, 48.5}, {110, 48.5});
    label(h, 0, 49.5, Width, QStringLiteral("TRABALHO COM A NECESSIDADE DE ATR É OBRIGATÓRIO A "
                                            "LIBERAÇÃO COM A SEGURANÇA DO TRABALHO"),
          true, 7);
    label(h, 0, 54.5, 75, QStringLiteral("PREENCHIMENTO DO CARTÃO DE BLOQUEIO:"), true, 7);
    label(h, 75, 54.5, 14, QStringLiteral("(   ) SIM"), false, 7);
    label(h, 90, 54.5, 14, QStringLiteral("(   ) NÃO"), false, 7);
    label(h, 110, 54.5, 38, QStringLiteral("NÚMERO DO CARTÃO:"), true, 7);
    h.addLine({148, 58.5}, {Width, 58.5});
    label(h, 0, 60, 75, QStringLiteral("EQUIPAMENTO DE PROTEÇÃO INDIVIDUAL"), true, 7);
    value(h, 75, 60, 115, fieldText(QStringLiteral("DESCRICAO_SEGURANCA")));
    label(h, 0, 66, 75, QStringLiteral("DESCRIÇÃO DA ORDEM DE SERVIÇO:"), true, 7);
    h.addMemo({0, 71, Width, Line}, QStringLiteral("DESCRICAO_ORDEM_SERVICO"), sheetFont(8));

    // Only layout B prints the failure analysis, placed between the header and the services table.
    if (layout == Layout::B) {
        Band &band = r.addGroup(QStringLiteral("SEQUENCIAL_ORDEM_SERVICO")).header;
        band.name = QStringLiteral("ppSubAnaliseFalha");
        auto sub = subReport(Q_AnaliseFalha);
        Band &t = sub->titleBand();
        t.height = 11;
        heading(t, 1, QStringLiteral("ANÁLISE DE FALHA"));
        label(t, 0, 6.5, 30, QStringLiteral("OCORRÊNCIA:"), true, 7);
        Band &d = sub->detail();
        d.height = 13.5;
        label(d, 0, 0, 34, QStringLiteral("FALHA:"), true, 7);
        value(d, 34, 0, 156, fieldText(QStringLiteral("FALHA")));
        label(d, 0, 4.5, 34, QStringLiteral("LOCAL DA FALHA:"), true, 7);
        value(d, 34, 4.5, 156, fieldText(QStringLiteral("LOCAL_FALHA")));
        label(d, 0, 9, 34, QStringLiteral("CAUSA DA FALHA:"), true, 7);
        value(d, 34, 9, 156, fieldText(QStringLiteral("CAUSA_FALHA")));
        Band &s = sub->summary();
        s.height = 11;
        label(s, 0, 1, 30, QStringLiteral("OBSERVAÇÃO:"), true, 7);
        s.addLine({30, 5}, {Width, 5});
        s.addLine({0, 10}, {Width, 10});
        // Binds the order key before the failure-analysis query opens.
        band.setSubReport(sub, [this](const Row &o) {
            Q_AnaliseFalha->close();
            Q_AnaliseFalha->paramByName(QStringLiteral("SEQUENCIAL_ORDEM_SERVICO"))
                .setValue(o.value(QStringLiteral("SEQUENCIAL_ORDEM_SERVICO")));
            Q_AnaliseFalha->Open();
        });
    }

    Band &services = r.addGroup(QStringLiteral("SEQUENCIAL_ORDEM_SERVICO")).header;
    // Start offset 2, caption row 5, five rows of 6.5, plus 2: 41.5.
    services.height = 2 + 5 + 5 * 6.5 + 2;
    blankTable(services, 2, {{QStringLiteral("NOME"), 37}, {QStringLiteral("CÓDIGO"), 15},
                             {QStringLiteral("DATA"), 18}, {QStringLiteral("HORA INÍCIO"), 21},
                             {QStringLiteral("HORA TÉRMINO"), 23},
                             {QStringLiteral("RESUMO DOS SERVIÇOS REALIZADOS"), 76}},
               5);
}

void TF_ROrdemServicoNovo::addFormFooter(report::Report &r, Layout layout)
{
    // Signatures of the people who release, do and accept the work.
    Band &grid = r.addGroup(QStringLiteral("SEQUENCIAL_ORDEM_SERVICO")).header;
    grid.height = 62;
    // Four signature columns of 47.5 across the top two rows.
    const double c = Width / 4;
    // Draws a box with its title and an optional subtitle 3.5 lower. The NOME and ASS labels sit 9
    // and 4.5 above the box's bottom.
    const auto box = [&](int col, double y, double h, const QString &title,
                         const QString &subtitle) {
        grid.addRect({col * c, y, c, h});
        grid.addText({col * c, y, c, 4}, title, sheetFont(6.5, true), Qt::AlignHCenter | Qt::AlignVCenter);
        if (!subtitle.isEmpty())
            grid.addText({col * c, y + 3.5, c, 4}, subtitle, sheetFont(6.5, true),
                         Qt::AlignHCenter | Qt::AlignVCenter);
        label(grid, col * c + 1, y + h - 9, 12, QStringLiteral("NOME:"), true, 6);
        label(grid, col * c + 1, y + h - 4.5, 12, QStringLiteral("ASS:"), true, 6);
    };
    // The third column's title depends on the layout. Only C adds a subtitle to it.
    const QString third = layout == Layout::B ? QStringLiteral("OPERAÇÃO")
                                              : QStringLiteral("GARANTIA DA QUALIDADE");
    box(0, 0, 20, QStringLiteral("SEGURANÇA"), QStringLiteral("LIBERAÇÃO ATR"));
    box(1, 0, 20, QStringLiteral("SEGURANÇA"), QStringLiteral("LIBERAÇÃO INÍCIO"));
    box(2, 0, 20, third, layout == Layout::C ? QStringLiteral("LIBERAÇÃO FINAL") : QString());
    box(3, 0, 20, QStringLiteral("EXECUTANTE"), {});
    // Only the first three top boxes get a date/time line. The executor's box does not.
    for (int col = 0; col < 3; ++col)
        label(grid, col * c + 1, 8, 24, QStringLiteral("DATA/HORA"), true, 6);
    box(0, 20, 20, QStringLiteral("SOLICITANTE DE ABERTURA OS"), {});
    box(1, 20, 20, QStringLiteral("OPERAÇÃO-TRABALHO FINALIZADO"), {});
    // Production stops, as the order records them.
    grid.addRect({2 * c, 20, 2 * c, 20});
    // Production stop takes columns 2 and 3 of the second row, with the order's total and partial
    // stop times.
    grid.addText({2 * c, 20, 2 * c, 4}, QStringLiteral("PARADA DE PRODUÇÃO"), sheetFont(6.5, true),
                 Qt::AlignHCenter | Qt::AlignVCenter);
    label(grid, 2 * c + 2, 25, 16, QStringLiteral("TOTAL"), true, 7);
    value(grid, 2 * c + 18, 25, 25, fieldText(QStringLiteral("DESC_HORARIO_PARADA_TOTAL")));
    label(grid, 2 * c + 50, 25, 16, QStringLiteral("PARCIAL"), true, 7);
    value(grid, 2 * c + 66, 25, 25, fieldText(QStringLiteral("DESC_HORARIO_PARADA_PARCIAL")));
    label(grid, 2 * c + 2, 31, 14, QStringLiteral("TEMPO:"), true, 6);
    label(grid, 2 * c + 2, 35.5, 14, QStringLiteral("NOME:"), true, 6);
    label(grid, 2 * c + 50, 35.5, 14, QStringLiteral("ASS:"), true, 6);

    grid.addRect({0, 40, Width, 22});
    heading(grid, 40, QStringLiteral("ENCERRAMENTO"), 8);
    const QString roles[] = {QStringLiteral("PLANEJADOR DE MANUTENÇÃO"),
                             QStringLiteral("SUPERVISÃO DE MANUTENÇÃO"),
                             QStringLiteral("COORDENADOR DE MANUTENÇÃO")};
    // Three equal closing columns of about 63.3. The NOME and ASS lines stop 3 short of each
    // column's right edge.
    const double third3 = Width / 3;
    for (int i = 0; i < 3; ++i) {
        grid.addText({i * third3, 45.5, third3, 4}, roles[i], sheetFont(6.5, true),
                     Qt::AlignHCenter | Qt::AlignVCenter);
        label(grid, i * third3 + 2, 50.5, 12, QStringLiteral("NOME:"), true, 6);
        grid.addLine({i * third3 + 14, 54}, {(i + 1) * third3 - 3, 54});
        label(grid, i * third3 + 2, 56, 12, QStringLiteral("ASS:"), true, 6);
        grid.addLine({i * third3 + 14, 59.5}, {(i + 1) * third3 - 3, 59.5});
    }

    // The safety checklist and the notices.
    Band &check = r.addGroup(QStringLiteral("SEQUENCIAL_ORDEM_SERVICO")).header;
    check.height = 33;
    label(check, 0, 1, Width, QStringLiteral("AO FINALIZAR O TRABALHO, REALIZAR A LIMPEZA DO LOCAL."),
          true, 7.5).setAlignment(Qt::AlignCenter);
    check.addRect({0, 6.5, Width, 20});
    heading(check, 6.5, QStringLiteral("SISTEMAS DE SEGURANÇA E PROTEÇÕES DO EQUIPAMENTO"), 8);
    const QString items[] = {QStringLiteral("SENSORES"), QStringLiteral("TRAVA SEG"),
                             QStringLiteral("BOT. EMERG"), QStringLiteral("BARR. LUM"),
                             QStringLiteral("PROT. MEC"), QStringLiteral("OUTROS")};
    const double w = Width / 6;
    for (int i = 0; i < 6; ++i) {
        check.addText({i * w, 12.5, w, 4}, items[i], sheetFont(7, true), Qt::AlignHCenter | Qt::AlignVCenter);
        check.addText({i * w, 17.5, w, 4}, QStringLiteral("(  ) OK  (  ) NC  (  ) NA"), sheetFont(6.5),
                      Qt::AlignHCenter | Qt::AlignVCenter);
    }
    label(check, 2, 21.5, 110, QStringLiteral("EQUIPAMENTO ESTÁ EM CONDIÇÕES SEGURAS PARA OPERAÇÃO"),
          true, 7);
    label(check, 115, 21.5, 20, QStringLiteral("(   ) SIM"), false, 7);
    label(check, 135, 21.5, 20, QStringLiteral("(   ) NÃO"), false, 7);
    label(check, 0, 27, Width, QStringLiteral("PRESERVE SUA VIDA, TRABALHE COM SEGURANÇA "), true, 9, 5.5)
        .setAlignment(Qt::AlignCenter);

    // Layout B ends with the asset-transfer sub-report and returns here. Only C goes on to the
    // quality release block.
    if (layout == Layout::B) {
        Band &band = r.addGroup(QStringLiteral("SEQUENCIAL_ORDEM_SERVICO")).header;
        band.name = QStringLiteral("ppSubTransferencia");
        auto sub = subReport(Q_TransferenciaAtivo);
        Band &t = sub->titleBand();
        t.height = 11;
        heading(t, 1, QStringLiteral("TRANSFERÊNCIA DE ATIVOS - CONTROLE DE PATRIMÔNIO"), 8);
        label(t, 0, 6.5, 30, QStringLiteral("OCORRÊNCIA:"), true, 7);
        Band &d = sub->detail();
        d.height = 13.5;
        label(d, 0, 0, 52, QStringLiteral("NOVO EQUIPAMENTO INSTALADO:"), true, 7);
        value(d, 52, 0, 138, fieldText(QStringLiteral("INSTALADO")));
        label(d, 0, 4.5, 52, QStringLiteral("EQUIPAMENTO NA OFICINA:"), true, 7);
        value(d, 52, 4.5, 138, fieldText(QStringLiteral("RETIRADO")));
        label(d, 0, 9, 52, QStringLiteral("OBSERVAÇÃO DO ATIVO:"), true, 7);
        value(d, 52, 9, 138, fieldText(QStringLiteral("OBSERVACAO")));
        band.setSubReport(sub, [this](const Row &o) {
            Q_TransferenciaAtivo->close();
            Q_TransferenciaAtivo->paramByName(QStringLiteral("SEQUENCIAL_ORDEM_SERVICO"))
                .setValue(o.value(QStringLiteral("SEQUENCIAL_ORDEM_SERVICO")));
            Q_TransferenciaAtivo->Open();
        });
        return;
    }

    // Layout C: whether quality must release the equipment.
    Band &quality = r.addGroup(QStringLiteral("SEQUENCIAL_ORDEM_SERVICO")).header;
    quality.name = QStringLiteral("ppSubLiberacaoQualidade");
    quality.height = 44;
    quality.addRect({0, 1, Width, 43});
    heading(quality, 1, QStringLiteral("LIBERAÇÃO PÓS MANUTENÇÃO PELA GARANTIA DA QUALIDADE"), 8);
    struct Question
    {
        QStringList lines;
        QString yes, no;
    };
    const Question questions[] = {
        {{QStringLiteral("QUESTÃO 01 - MANUTENÇÃO FOI REALIZADA NO INTERIOR DA FÁBRICA EM ÁREA"),
          QStringLiteral("DE PRODUTO EXPOSTO?")},
         QStringLiteral("VÁ PARA QUESTÃO 02"), QStringLiteral("LIBERAÇÃO DA QUALIDADE NÃO NECESSÁRIA")},
        {{QStringLiteral("QUESTÃO 02 - MANUTENÇÃO FOI REALIZADA DURANTE PROCESSO PRODUTIVO?")},
         QStringLiteral("VÁ PARA QUESTÃO 03"), QStringLiteral("LIBERAÇÃO DA QUALIDADE NÃO NECESSÁRIA")},
        {{QStringLiteral("QUESTÃO 03 - O PROCEDIMENTO ENVOLVERÁ ABERTURA DE EQUIPAMENTO,"),
          QStringLiteral("TROCA DE PEÇAS, USO DE FERRAMENTAS GERAIS PEQUENAS"),
          QStringLiteral("(ALICATES, MARTELO, CHAVES DE FENDA)?")},
         QStringLiteral("LIBERAÇÃO PELA QUALIDADE OBRIGATORIA"),
         QStringLiteral("LIBERAÇÃO DA QUALIDADE NÃO NECESSÁRIA")},
    };
    // The first question's top edge. Each question moves y down by its own height.
    double y = 8;
    for (const Question &q : questions) {
        for (int i = 0; i < q.lines.size(); ++i)
            label(quality, 2, y + i * 3.5, 112, q.lines[i], true, 6.5, 3.5);
        label(quality, 116, y, 16, QStringLiteral("(   ) SIM"), false, 6.5, 3.5);
        label(quality, 132, y, 58, q.yes, false, 6.5, 3.5);
        label(quality, 116, y + 3.5, 16, QStringLiteral("(   ) NÃO"), false, 6.5, 3.5);
        label(quality, 132, y + 3.5, 58, q.no, false, 6.5, 3.5);
        // At least two lines, since the yes and no answers take two lines. From 8, y goes to 18,
        // 28, then 41.5, because question 3 has three lines. The rules fall at 16.5, 26.5 and 40,
        // inside the frame from 1 to 44.
        y += std::max<double>(q.lines.size(), 2) * 3.5 + 3;
        quality.addLine({0, y - 1.5}, {Width, y - 1.5}, 0.1);
    }
}

} // namespace korva::service_orders
