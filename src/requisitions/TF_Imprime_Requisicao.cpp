#include "requisitions/TF_Imprime_Requisicao.h"

#include "framework/TF_Preview.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/ValueText.h"
#include "platform/report/TextMetrics.h"
#include "platform/ui/FormatFloat.h"
#include "requisitions/TF_Imprime_RequisicaoStatements.h"

#include <QFontMetricsF>

#include <algorithm>
#include <memory>
#include <vector>

namespace korva::requisitions {

namespace sql = imprime_requisicao_sql;
using report::Band;
using report::Element;
using report::Row;

namespace {

// The designer placed everything in screen pixels of 96 per inch, as the listings' columns.
constexpr double MmPerPixel = 25.4 / 96.0;
constexpr double Line = 4.5; // millimetres of one line at 8 points
// Space kept between a caption's end and the next element (pixels).
constexpr double Gap = 2;
// The quantities give up a few pixels so that a unit of three letters ("PCT", "ROL") prints
// whole: their columns were as narrow as two capitals, and a field is clipped at its width.
constexpr double QuantityWidth = 82;
constexpr double TypedUnitLeft = 491;
constexpr double MainQuantityWidth = 93;
constexpr double MainUnitLeft = 612;

double mm(double pixels)
{
    return pixels * MmPerPixel;
}

// A text and the room it has, in the designer's pixels.
struct Room
{
    QString text;
    double pixels;
};

// The font of a row of captions: 8 points where every caption fits its room, as with the
// designer's font; a wider substitute steps the whole row down together, so no caption runs
// into its neighbour and the row keeps one size.
QFont fitting(const std::vector<Room> &row)
{
    for (double points = 8; points > 6; points -= 0.25) {
        const QFont font = report::reportFont(points);
        const QFontMetricsF metrics(report::deviceFont(font));
        const bool fits = std::all_of(row.begin(), row.end(), [&](const Room &room) {
            return metrics.horizontalAdvance(room.text) / report::UnitsPerMm <= mm(room.pixels);
        });
        if (fits)
            return font;
    }
    return report::reportFont(6);
}

// A caption at `left` pixels whose room ends where the next element begins.
Element &caption(Band &band, double top, double left, double right, const QString &text,
                 const QFont &font, Qt::Alignment alignment = Qt::AlignLeft)
{
    return band.addText({mm(left), top, mm(right - left), Line}, text, font,
                        alignment | Qt::AlignVCenter);
}

// A number by a display mask; nothing for null.
std::function<QString(const QVariant &)> masked(const QString &mask)
{
    return [mask](const QVariant &value) {
        return value.isNull() ? QString() : ui::FormatFloat(mask, value.toDouble());
    };
}

} // namespace

TF_Imprime_Requisicao::TF_Imprime_Requisicao(db::Query &items, db::Query &header)
    : items_(items)
    , header_(header)
{
    report().setSource(std::make_shared<report::QuerySource>(&items_));
    buildHeader();
    buildColumnHeader();
    buildDetail();
    buildSummary();
}

report::Element &TF_Imprime_Requisicao::lblFuncionario()
{
    return *report().findElement(QStringLiteral("lblFuncionario"));
}

report::Element &TF_Imprime_Requisicao::lblNomeFuncionario()
{
    return *report().findElement(QStringLiteral("lblNomeFuncionario"));
}

QString TF_Imprime_Requisicao::headerText(const QString &field) const
{
    if (!header_.isOpen() || header_.isEmpty())
        return {};
    const QVariant value = header_.fieldByName(field).value();
    if (value.typeId() == QMetaType::QDateTime) // the requisition's day
        return value.toDateTime().toString(QStringLiteral("dd/MM/yyyy"));
    return db::displayText(value);
}

void TF_Imprime_Requisicao::buildHeader()
{
    // Under the title, right of the logo.
    Band &header = report().pageHeader();
    const double top = 15.5;
    const QFont font = fitting({{QStringLiteral("Funcionário:"), 240 - 176 - Gap}});
    caption(header, top, 176, 240, QStringLiteral("Funcionário:"), font).name =
        QStringLiteral("lblFuncionario");
    Element &name = header.addText({mm(240), top, report().bandWidth() - mm(240), Line}, {},
                                   report::reportFont(8));
    name.name = QStringLiteral("lblNomeFuncionario");
    lblFuncionario().visible = false;
    name.visible = false;
}

void TF_Imprime_Requisicao::buildColumnHeader()
{
    Band &band = report().columnHeader();
    band.name = QStringLiteral("ColumnHeaderBand1");
    const double end = report().bandWidth() / MmPerPixel; // the band's right edge in pixels

    // The requisition: date, requester, status.
    const QFont labels = fitting({{QStringLiteral("Data :"), 35 - 2 - Gap},
                                  {QStringLiteral("Solicitante :"), 207 - 146 - Gap},
                                  {QStringLiteral("Atendida :"), 516 - 461 - Gap}});
    const QFont values = report::reportFont(8);
    const double top = 1;
    const auto value = [&](double left, double right, const char *field) {
        Element &e = caption(band, top, left, right, {}, values);
        e.compute = [this, field = QString::fromUtf8(field)](const Row &) {
            return headerText(field);
        };
    };
    caption(band, top, 2, 35, QStringLiteral("Data :"), labels);
    value(35, 146 - Gap, "DATA");
    caption(band, top, 146, 207, QStringLiteral("Solicitante :"), labels);
    value(207, 461 - Gap, "SOLICITANTE");
    caption(band, top, 461, 516, QStringLiteral("Atendida :"), labels);
    value(516, end, "ATENDIDA");

    band.addLine({0, 7}, {report().bandWidth(), 7}, 0.3);

    // The columns' captions over the item lines; right-aligned ones over right-aligned values.
    struct Caption
    {
        const char *text;
        double left, right;
        bool alignRight;
    };
    const Caption captions[] = {
        {"Código", 2, 63, false},
        {"Material", 63, 310, false},
        {"Obj. Custo", 310, 366, false},
        {"Almox.", 366, 406, false},
        {"Quantidade", 406, 406 + QuantityWidth, true},
        {"Un.", TypedUnitLeft, 516, false},
        {"Quantidade Principal", 516, 516 + MainQuantityWidth, true},
        {"Un.", MainUnitLeft, 689, false},
        {"Valor", 689, end, false},
    };
    std::vector<Room> rooms;
    for (const Caption &c : captions)
        rooms.push_back({QString::fromUtf8(c.text), c.right - c.left - (c.alignRight ? 0 : Gap)});
    const QFont font = fitting(rooms);
    for (const Caption &c : captions)
        caption(band, 8, c.left, c.right, QString::fromUtf8(c.text), font,
                c.alignRight ? Qt::AlignRight : Qt::AlignLeft);
    band.height = 8 + Line + 0.5;
}

void TF_Imprime_Requisicao::buildDetail()
{
    Band &detail = report().detail();
    detail.name = QStringLiteral("DetailBand1");
    detail.height = Line;
    const QFont font = report::reportFont(8);
    // Every text hangs from the top, as the material's name does when it takes two lines.
    const auto field = [&](double left, double width, const char *name,
                           Qt::Alignment alignment = Qt::AlignLeft) -> Element & {
        return detail.addField({mm(left), 0.5, mm(width), Line - 0.5}, QString::fromUtf8(name),
                               font, alignment | Qt::AlignTop);
    };
    field(2, 57, "CODIGO_MATERIAL");
    detail.addMemo({mm(63), 0.5, mm(243), Line - 0.5}, QStringLiteral("Nome Material"), font);
    field(309, 51, "CODIGO_OBJETO_CUSTO", Qt::AlignRight);
    field(365, 34, "CODIGO_ALMOXARIFADO", Qt::AlignRight);
    field(406, QuantityWidth, "QUANTIDADE_DIGITADA", Qt::AlignRight).format =
        masked(QStringLiteral(",0.000"));
    field(TypedUnitLeft, 515 - TypedUnitLeft, "CODIGO_UNIDADE_DIGITADA");
    field(516, MainQuantityWidth, "QUANTIDADE_REQUISITADA", Qt::AlignRight).format =
        masked(QStringLiteral(",0.000"));
    field(MainUnitLeft, 639 - MainUnitLeft, "CODIGO_UNIDADE_MEDIDA");
    field(640, 76, "VALOR_SAIDA", Qt::AlignRight).format = masked(QStringLiteral(",0.00"));
}

void TF_Imprime_Requisicao::buildSummary()
{
    Band &summary = report().summary();
    summary.name = QStringLiteral("SummaryBand1");
    summary.height = Line + 2;
    const double end = report().bandWidth() / MmPerPixel;
    const QFont font = fitting({{QStringLiteral("Total de Itens :"), 608 - 533 - Gap}});
    caption(summary, 2, 533, 608, QStringLiteral("Total de Itens :"), font);
    Element &count = caption(summary, 2, 608, end, {}, report::reportFont(8));
    count.name = QStringLiteral("lblTotalItens");
    count.compute = [this](const Row &) {
        const report::DataSource *lines = report().source().get();
        return ui::FormatFloat(QStringLiteral("0"), lines ? lines->rowCount() : 0);
    };
}

void TF_Imprime_Requisicao::prepare(bool employees)
{
    QRLabel1().text = QStringLiteral("Requisição : ") + headerText(QStringLiteral("Requisição"));
    report().title = QRLabel1().text;

    // Only the list of requisitions for employees names the employee.
    lblFuncionario().visible = employees;
    lblNomeFuncionario().visible = employees;
    lblNomeFuncionario().text.clear();
    if (!employees)
        return;
    db::Query employee(db::DataBaseName);
    employee.setSql(sql::employeeName());
    employee.paramByName(QStringLiteral("CODIGO_FUNCIONARIO"))
        .setValue(header_.isOpen() && !header_.isEmpty()
                      ? header_.fieldByName(QStringLiteral("CODIGO_FUNCIONARIO")).value()
                      : QVariant());
    employee.Open();
    if (!employee.isEmpty())
        lblNomeFuncionario().text = employee.fieldByName(QStringLiteral("NOME")).asString();
}

bool TF_Imprime_Requisicao::preview(QWidget *owner, bool employees)
{
    prepare(employees);
    if (!items_.isOpen() || items_.isEmpty())
        return false;
    framework::TF_Preview window(owner);
    window.Execute(report());
    return true;
}

} // namespace korva::requisitions
