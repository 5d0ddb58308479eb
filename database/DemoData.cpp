#include "DemoData.h"

#include "Database.h"
#include "DbError.h"
#include "Passwords.h"
#include "Query.h"
#include "SuiteDatabase.h"

#include <QDateTime>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QStringList>
#include <QUuid>
#include <QVariantMap>

#include <array>
#include <vector>

namespace korva::suite {

namespace {

// Fixed, so that the same size gives the same database on every machine.
constexpr quint32 demoSeed = 20240517;

struct CompanyTemplate
{
    const char *razaoSocial;
    const char *nomeFantasia;
    const char *cidade;
    const char *uf;
    quint32 color; // of the logo, 0xRRGGBB
};

constexpr CompanyTemplate companyTemplates[] = {
    {"Metalúrgica Vale do Aço Ltda.", "Vale do Aço", "Ipatinga", "MG", 0x1F4E79},
    {"Usinagem Precisa Indústria Mecânica S.A.", "Usinagem Precisa", "Joinville", "SC", 0x7F3F00},
    {"Fundição Paulista de Ferro Ltda.", "Fundição Paulista", "Sorocaba", "SP", 0x595959},
    {"Papel e Celulose Rio Doce S.A.", "Celulose Rio Doce", "Belo Oriente", "MG", 0x2E7D32},
    {"Cerâmica Santa Luzia Ltda.", "Cerâmica Santa Luzia", "Criciúma", "SC", 0xB23A1E},
    {"Têxtil Serra Gaúcha Ltda.", "Têxtil Serra Gaúcha", "Caxias do Sul", "RS", 0x6A1B9A},
    {"Plásticos Tietê Indústria e Comércio Ltda.", "Plásticos Tietê", "Salto", "SP", 0x00838F},
    {"Química Recôncavo Baiano S.A.", "Química Recôncavo", "Camaçari", "BA", 0xC77800},
};

constexpr const char *firstNames[] = {
    "Ana",     "Antônio",  "Beatriz",   "Bruno",   "Carla",   "Carlos", "Cláudia",  "Daniel",
    "Eduardo", "Fernanda", "Francisco", "Gabriel", "Helena",  "João",   "José",     "Juliana",
    "Lucas",   "Luiz",     "Marcos",    "Maria",   "Mariana", "Paulo",  "Patrícia", "Pedro",
    "Rafael",  "Renata",   "Roberto",   "Sandra",  "Sérgio",  "Thiago", "Vanessa",  "Vinícius",
};

constexpr const char *surnames[] = {
    "Almeida", "Alves", "Barbosa",   "Cardoso", "Carvalho", "Costa",      "Dias",     "Ferreira",
    "Gomes",   "Lima",  "Martins",   "Melo",    "Moreira",  "Nascimento", "Oliveira", "Pereira",
    "Ribeiro", "Rocha", "Rodrigues", "Santos",  "Silva",    "Souza",      "Teixeira", "Vieira",
};

constexpr const char *jobTitles[] = {
    "Mecânico de Manutenção",
    "Eletricista Industrial",
    "Técnico de Manutenção",
    "Supervisor de Manutenção",
    "Planejador de Manutenção",
    "Engenheiro de Manutenção",
    "Lubrificador",
    "Caldeireiro",
    "Soldador",
    "Almoxarife",
    "Operador de Produção",
    "Auxiliar Administrativo",
};

template<typename T, size_t N> const T &pick(QRandomGenerator &random, const T (&items)[N])
{
    return items[random.bounded(quint32(N))];
}

QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// The two check digits of a CNPJ, so that the demo numbers pass validation.
QString withCnpjCheckDigits(QString digits)
{
    for (const auto &weights : {std::array{5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2, 0},
                                std::array{6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}}) {
        int sum = 0;
        for (qsizetype i = 0; i < digits.size(); ++i)
            sum += digits[i].digitValue() * weights[size_t(i)];
        const int rest = sum % 11;
        digits += QString::number(rest < 2 ? 0 : 11 - rest);
    }
    return digits;
}

QString randomDigits(QRandomGenerator &random, int count)
{
    QString digits;
    for (int i = 0; i < count; ++i)
        digits += QChar(u'0' + int(random.bounded(10)));
    return digits;
}

// A 32x32 BMP: the company's colour with a white diamond, enough for reports and screens.
QByteArray logo(quint32 color)
{
    constexpr int side = 32;
    constexpr int pixelBytes = side * side * 3;
    QByteArray bmp;
    auto put16 = [&](quint16 v) {
        bmp.append(char(v & 0xFF)).append(char(v >> 8));
    };
    auto put32 = [&](quint32 v) {
        put16(quint16(v & 0xFFFF));
        put16(quint16(v >> 16));
    };
    bmp.append("BM");
    put32(14 + 40 + pixelBytes);
    put32(0);
    put32(14 + 40);
    put32(40);
    put32(side);
    put32(side);
    put16(1);
    put16(24);
    put32(0);
    put32(pixelBytes);
    put32(2835);
    put32(2835);
    put32(0);
    put32(0);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const bool inside = qAbs(x - side / 2) + qAbs(y - side / 2) < side / 3;
            const quint32 c = inside ? 0xFFFFFF : color;
            bmp.append(char(c & 0xFF)).append(char((c >> 8) & 0xFF)).append(char(c >> 16));
        }
    }
    return bmp;
}

// "José Carlos Souza" -> "JSOUZA": user names are plain upper-case ASCII.
QString userNameFor(const QString &first, const QString &last)
{
    QString name;
    const QString folded = (first.left(1) + last).normalized(QString::NormalizationForm_D);
    for (QChar c : folded) {
        if (c.unicode() < 128 && c.isLetter())
            name += c.toUpper();
    }
    return name.left(28);
}

class DemoGenerator
{
public:
    DemoGenerator(db::Database &database, int size, const QString &demoPassword)
        : database_(database)
        , size_(size)
        , demoPassword_(demoPassword)
        , random_(demoSeed)
    {}

    // One step per area; later areas (equipment, orders...) add theirs after these and
    // draw their codes from what the earlier steps left in the members.
    void run()
    {
        configuration();
        companies();
        employees();
        rights();
        databaseUsers();
    }

private:
    void insert(const QString &table, const QVariantMap &values)
    {
        QStringList columns = values.keys();
        QStringList parameters;
        for (const QString &column : columns)
            parameters << u':' + column;
        database_.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                              .arg(table, columns.join(QStringLiteral(", ")),
                                   parameters.join(QStringLiteral(", "))),
                          values);
    }

    void configuration()
    {
        database_.execute(QStringLiteral(
            "UPDATE KORVA.CONFIG_KORVA SET PLANO_CONTAS_UNIFICADO = 1, LAYOUT_OS = '1', "
            "UTILIZA_REQUISICAO_FUNCIONARIO = 1, UTILIZA_REQUISICAO = 1, "
            "UTILIZA_GRUPO_CONTAS = 0, UTILIZA_BAIXA_SOLICIT_COMPRA = 1"));
    }

    void companies()
    {
        const int count = qMin(int(std::size(companyTemplates)), 2 + size_);
        for (int i = 0; i < count; ++i) {
            const CompanyTemplate &t = companyTemplates[i];
            const int code = i + 1;
            insert(QStringLiteral("KORVA_FIS.EMPRESA"),
                   {
                       {QStringLiteral("CODIGO_EMPRESA"), code},
                       {QStringLiteral("RAZAO_SOCIAL"), text(t.razaoSocial)},
                       {QStringLiteral("NOME_FANTASIA"), text(t.nomeFantasia)},
                       {QStringLiteral("CNPJ"),
                        withCnpjCheckDigits(randomDigits(random_, 8) + QStringLiteral("0001"))},
                       {QStringLiteral("INSCRICAO_ESTADUAL"), randomDigits(random_, 12)},
                       {QStringLiteral("CIDADE"), text(t.cidade)},
                       {QStringLiteral("UF"), text(t.uf)},
                       {QStringLiteral("LOGOTIPO"), logo(t.color)},
                   });
            companyCodes_.push_back(code);
        }
    }

    void employees()
    {
        QSet<QString> taken{QString::fromLatin1(demoUser)};
        const QDate firstHiring(2003, 1, 6);
        int code = 0;
        for (const int company : companyCodes_) {
            const int count = 4 + 6 * size_ + int(random_.bounded(quint32(size_ + 1)));
            for (int i = 0; i < count; ++i) {
                ++code;
                const QString first = text(pick(random_, firstNames));
                const QString last = text(pick(random_, surnames));
                QString name = first + u' ' + text(pick(random_, surnames)) + u' ' + last;
                QString username;
                QString situacao = QStringLiteral("1");
                QString cargo = text(pick(random_, jobTitles));
                if (code == 1) { // the demo login is an active planner of the first company
                    name = QStringLiteral("Usuário de Demonstração");
                    username = QString::fromLatin1(demoUser);
                    cargo = QStringLiteral("Planejador de Manutenção");
                } else {
                    if (random_.bounded(10) < 6)
                        username = uniqueUserName(userNameFor(first, last), taken);
                    if (random_.bounded(10) == 0)
                        situacao = QStringLiteral("2");
                }
                const QDateTime hired(firstHiring.addDays(random_.bounded(7300)), QTime(0, 0));
                insert(QStringLiteral("KORVA_RH.FUNCIONARIO"),
                       {
                           {QStringLiteral("CODIGO_FUNCIONARIO"), code},
                           {QStringLiteral("NOME"), name.left(60)},
                           {QStringLiteral("USERNAME"), username},
                           {QStringLiteral("SITUACAO"), situacao},
                           {QStringLiteral("CODIGO_EMPRESA"), company},
                           {QStringLiteral("CARGO"), cargo},
                           {QStringLiteral("DATA_ADMISSAO"), hired},
                           {QStringLiteral("PERMITE_CLIENTE_DEV_ROMANEIO"),
                            random_.bounded(100) < 15 ? 1 : 0},
                       });
                if (!username.isEmpty())
                    userNames_ << username;
                employeeCodes_.push_back(code);
            }
        }
    }

    static QString uniqueUserName(const QString &base, QSet<QString> &taken)
    {
        QString candidate = base;
        for (int n = 2; taken.contains(candidate); ++n)
            candidate = base + QString::number(n);
        taken.insert(candidate);
        return candidate;
    }

    // Some users may only look, some may not delete; the rest (DEMO included) may do all.
    void rights()
    {
        for (const QString &user : std::as_const(userNames_)) {
            if (user == QLatin1String(demoUser))
                continue;
            const quint32 draw = random_.bounded(20);
            if (draw >= 3)
                continue;
            const bool readOnly = draw == 0;
            insert(QStringLiteral("KORVA.DIREITO_USUARIO"),
                   {
                       {QStringLiteral("USERNAME"), user},
                       {QStringLiteral("NO_INSERT"), readOnly ? 1 : 0},
                       {QStringLiteral("NO_UPDATE"), readOnly ? 1 : 0},
                       {QStringLiteral("NO_DELETE"), 1},
                   });
        }
    }

    void databaseUsers()
    {
        setPassword(database_, QString::fromLatin1(demoUser), demoPassword_);
    }

    db::Database &database_;
    const int size_;
    const QString demoPassword_;
    QRandomGenerator random_;
    std::vector<int> companyCodes_;
    std::vector<int> employeeCodes_;
    QStringList userNames_;
};

qint64 count(db::Database &database, const QString &sql)
{
    db::Query query(database.name());
    query.setSql(sql);
    query.Open();
    return query.fieldByName(QStringLiteral("N")).asInteger();
}

// Closes and forgets the demo's own Qt connection however createDemoDatabase ends.
class OwnConnection
{
public:
    explicit OwnConnection(const QString &file)
        : name_(QStringLiteral("korva-demo-%1").arg(QUuid::createUuid().toString(QUuid::Id128)))
    {
        QSqlDatabase connection = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
        connection.setDatabaseName(file);
        connection.setUserName(QString::fromLatin1(demoUser));
        if (!connection.open())
            error_ = connection.lastError().text();
    }
    ~OwnConnection()
    {
        QSqlDatabase::database(name_, false).close();
        QSqlDatabase::removeDatabase(name_);
    }
    OwnConnection(const OwnConnection &) = delete;
    OwnConnection &operator=(const OwnConnection &) = delete;

    const QString &name() const { return name_; }
    const QString &error() const { return error_; }

private:
    QString name_;
    QString error_;
};

} // namespace

void generateDemoData(db::Database &database, int size, const QString &demoPassword)
{
    if (size < 1)
        throw db::DbError(
            QStringLiteral("Tamanho inválido para a base de demonstração: %1.").arg(size));
    if (schemaVersion(database) != latestSchemaVersion())
        throw db::DbError(QStringLiteral("Instale o esquema do banco de dados antes de gerar os "
                                         "dados de demonstração."));
    db::TransactionGuard transaction(database);
    if (count(database, QStringLiteral("SELECT COUNT(*) N FROM KORVA_FIS.EMPRESA")) > 0)
        throw db::DbError(QStringLiteral("O banco de dados já tem empresas cadastradas; os dados "
                                         "de demonstração só são gerados num banco vazio."));
    DemoGenerator(database, size, demoPassword).run();
    transaction.commit();
}

void createDemoDatabase(const QString &sqliteFile, int size, const QString &demoPassword)
{
    if (size < 1)
        throw db::DbError(
            QStringLiteral("Tamanho inválido para a base de demonstração: %1.").arg(size));
    registerSqliteSuite();
    const QFileInfo info(sqliteFile);
    const bool existed = info.exists() && info.size() > 0;
    const OwnConnection connection(sqliteFile);
    if (!connection.error().isEmpty())
        throw db::DbError(QStringLiteral("Não foi possível abrir o arquivo '%1': %2")
                              .arg(sqliteFile, connection.error()));
    {
        db::Database database(connection.name());
        if (existed) {
            // Only a suite database or an SQLite file without tables may be written to.
            bool suite = false;
            QString cause;
            try {
                database.attach(connection.name());
                suite =
                    tableExists(database, QStringLiteral("KORVA"),
                                QStringLiteral("SCHEMA_VERSION")) ||
                    count(database, QStringLiteral("SELECT COUNT(*) N FROM sqlite_master")) == 0;
            } catch (const db::DbError &error) {
                cause = QStringLiteral(" (%1)").arg(error.message());
            }
            if (!suite)
                throw db::DbError(QStringLiteral("O arquivo '%1' já existe e não é um banco de "
                                                 "dados KORVA%2.")
                                      .arg(sqliteFile, cause));
        } else {
            database.attach(connection.name());
        }
        installSchema(database);
        if (count(database, QStringLiteral("SELECT COUNT(*) N FROM KORVA_FIS.EMPRESA")) == 0)
            generateDemoData(database, size, demoPassword);
    }
}

} // namespace korva::suite
