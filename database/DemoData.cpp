/*
 * Fills an empty suite database, whose schema is current, with a demonstration data set sized by
 * one integer that scales the number of companies, employees, production lines and service orders.
 * DemoGenerator::run calls one step per area in a fixed order. Each step inserts rows through the
 * shared insert helper and keeps the keys it made in members (companies, cost objects, people,
 * equipment, materials) that later steps draw from, so changing the order of the steps breaks
 * those lookups. Two seeded generators make the random draws repeat for a given size, and every
 * date counts back from the database's own current day. generateDemoData wraps the fill in a
 * transaction and refuses a database that already has companies; createDemoDatabase opens or
 * creates an SQLite file through a private connection, installs the schema and fills it only when
 * no company exists yet.
 */
#include "database/DemoData.h"

#include "database/Passwords.h"
#include "database/SuiteDatabase.h"
#include "platform/db/Database.h"
#include "platform/db/DayCount.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"

#include <QDateTime>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QStringList>
#include <QUuid>
#include <QVariantMap>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace korva::suite {

namespace {

// Fixed, so that the same size gives the same database on every machine.
constexpr quint32 demoSeed = 20240517;

// One company per entry. companies() takes the entries in order and gives them codes 1, 2, 3…, so
// a company's code minus one is also its index here and in tagPrefixes.
struct CompanyTemplate
{
    const char *razaoSocial;
    const char *nomeFantasia;
    const char *cidade;
    const char *uf;
    quint32 color; // of the logo, 0xRRGGBB
};

// At most eight companies can exist, because companies() never takes more entries than this array
// holds. tagPrefixes must keep the same length and order, since plant() indexes both arrays by the
// same position.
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

// Drawn through pick on random_. A full name is a first name, a random middle surname and a last
// surname; userNameFor is built from the first and the last.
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

// Order matters: isMaintenanceJob counts every title before "Almoxarife" as maintenance crew, so a
// title inserted above it joins the crew, and one added below it does not.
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

// Equipment tags start with the company's prefix, so that tags are unique across the plant.
constexpr const char *tagPrefixes[] = {"VA", "UP", "FP", "CR", "SL", "TS", "PT", "QR"};

// Indexed by position inside a company. costObjects() makes up to eight cost objects per company,
// so the array needs eight names; plant() charges lines to positions 2, 3 and 4.
constexpr const char *costObjectNames[] = {
    "Manutenção Mecânica", "Manutenção Elétrica", "Utilidades",    "Produção - Linha 1",
    "Produção - Linha 2",  "Caldeiraria",         "Ferramentaria", "Administração Industrial",
};

// Shared row shape of the code tables. Only maintenanceTypes and serviceTypes carry a tipo that is
// written; the other tables put 0 in it.
struct CodeRow
{
    const char *descricao;
    char tipo; // the maintenance kind; unused by the other tables
};

// Order matters: preventiveOrder takes the entry at index 2 through maintenanceTypes_[2].
constexpr CodeRow maintenanceTypes[] = {
    {"Corretiva emergencial", 'C'},
    {"Corretiva programada", 'C'},
    {"Preventiva sistemática", 'P'},
    {"Lubrificação", 'P'},
    {"Preditiva - análise de vibração", 'D'},
    {"Preditiva - termografia", 'D'},
    {"Melhoria", 'O'},
    {"Apoio à produção", 'O'},
};

constexpr CodeRow risks[] = {
    {"Baixo", 0},
    {"Médio", 0},
    {"Alto", 0},
    {"Trabalho em altura", 0},
    {"Espaço confinado", 0},
    {"Eletricidade (NR-10)", 0},
};

constexpr CodeRow protectiveEquipment[] = {
    {"Óculos de segurança e luvas", 0},
    {"Protetor auricular", 0},
    {"Cinto de segurança tipo paraquedista", 0},
    {"Luvas isolantes e vestimenta antichama", 0},
    {"Máscara respiratória", 0},
    {"Capacete com jugular", 0},
};

constexpr CodeRow measures[] = {
    {"Bloquear e etiquetar as fontes de energia", 0},
    {"Isolar e sinalizar a área", 0},
    {"Emitir permissão de trabalho", 0},
    {"Drenar e despressurizar a linha", 0},
    {"Comunicar a produção antes de parar", 0},
    {"Nenhuma providência especial", 0},
};

constexpr CodeRow priorities[] = {
    {"Emergência (imediata)", 0}, {"Urgente (24 horas)", 0}, {"Alta (3 dias)", 0},
    {"Normal (7 dias)", 0},       {"Baixa (programar)", 0},
};

struct ProcedureTemplate
{
    const char *codigo;
    const char *descricao;
    std::array<const char *, 6> etapas; // nullptr ends the list
};

// The first entry, code "0", is the default that most orders get through procedures_.front();
// preventiveOrder uses index 2. Steps stop at the first nullptr, so each procedure has at most six
// steps.
constexpr ProcedureTemplate procedures[] = {
    {"0",
     "Procedimento geral de manutenção",
     {"Comunicar o início do serviço ao responsável da área",
      "Bloquear e etiquetar as fontes de energia", "Executar o serviço conforme a solicitação",
      "Limpar e organizar o local", "Desbloquear, testar e liberar o equipamento", nullptr}},
    {"POP-001",
     "Troca de rolamentos de motor elétrico",
     {"Desenergizar e bloquear o motor", "Desacoplar e retirar o motor",
      "Sacar os rolamentos com extrator", "Montar rolamentos novos aquecidos por indução",
      "Alinhar o acoplamento e testar a vibração", nullptr}},
    {"POP-002",
     "Lubrificação de mancais e redutores",
     {"Conferir o lubrificante indicado no plano", "Limpar as graxeiras",
      "Aplicar a quantidade indicada", "Registrar a lubrificação", nullptr, nullptr}},
    {"POP-003",
     "Inspeção de painel elétrico",
     {"Emitir permissão de trabalho NR-10", "Inspecionar por termografia", "Reapertar os bornes",
      "Limpar e fechar o painel", nullptr, nullptr}},
    {"POP-004",
     "Alinhamento de acoplamento",
     {"Bloquear o conjunto", "Montar o alinhador a laser", "Corrigir com calços",
      "Registrar os desvios finais", nullptr, nullptr}},
    {"POP-005",
     "Troca de correias",
     {"Bloquear o acionamento", "Retirar a proteção", "Trocar o jogo completo de correias",
      "Tensionar e recolocar a proteção", nullptr, nullptr}},
};

// Suppliers get codes 1 to 8 in this order from suppliers(); addEquipment, outsourced services and
// purchases draw from those codes.
constexpr const char *supplierNames[] = {
    "Rolamentos Minas Comercial Ltda.",    "Eletromotores Sul Reparos Ltda.",
    "Usinagem Rápida Serviços Ltda.",      "Hidráulica Paulista Ltda.",
    "Caldeiraria e Montagens Vale Ltda.",  "Termografia Brasil Serviços Ltda.",
    "Refrigeração Industrial Norte Ltda.", "Tornearia Irmãos Souza Ltda.",
};

// The tipo letters here are not written by codeTable. codeTables writes them afterwards with one
// UPDATE per row, matched to services_ by position.
constexpr CodeRow serviceTypes[] = {
    {"Manutenção mecânica", 'M'},
    {"Manutenção elétrica", 'E'},
    {"Usinagem", 'U'},
    {"Lubrificação", 'L'},
    {"Caldeiraria", 'C'},
    {"Pintura e alvenaria", 'P'},
    {"Instrumentação", 'I'},
    {"Rebobinamento de motor", 'E'},
    {"Soldagem", 'C'},
    {"Alinhamento a laser", 'M'},
};

// Picked at random for each machine; each of its components repeats the machine name after the
// component name.
constexpr const char *machineNames[] = {
    "Bomba centrífuga",
    "Compressor de ar",
    "Ponte rolante",
    "Esteira transportadora",
    "Prensa hidráulica",
    "Torno CNC",
    "Exaustor",
    "Misturador",
    "Forno de aquecimento",
    "Torre de resfriamento",
    "Moinho",
    "Centro de usinagem",
};

constexpr const char *componentNames[] = {
    "Motor elétrico",      "Redutor", "Acoplamento", "Painel elétrico", "Unidade hidráulica",
    "Mancal de rolamento",
};

// familia and grupo must match entries of families and groups, because the material row references
// them and accountOfFamily charges by the family.
struct MaterialTemplate
{
    const char *descricao;
    const char *unidade;
    int familia;
    int grupo;
};

// Position decides the material code: index i becomes 1001 + i, and the named indices below point
// into this order, so new entries may only be appended.
constexpr MaterialTemplate materials[] = {
    {"Rolamento rígido de esferas 6205-2RS", "PC", 1, 1},
    {"Rolamento autocompensador 22216", "PC", 1, 1},
    {"Correia em V perfil B-52", "PC", 1, 2},
    {"Óleo lubrificante ISO VG 220", "L", 2, 1},
    {"Graxa de lítio EP2", "KG", 2, 1},
    {"Retentor 45x62x8", "PC", 4, 2},
    {"Parafuso sextavado M12x40", "PC", 4, 1},
    {"Eletrodo E7018 3,25 mm", "KG", 5, 1},
    {"Cabo flexível 4 mm²", "M", 3, 2},
    {"Disjuntor tripolar 32 A", "PC", 3, 1},
    {"Contator 25 A 220 V", "PC", 3, 1},
    {"Fusível NH 100 A", "PC", 3, 1},
    {"Mangueira hidráulica 1/2\"", "M", 4, 2},
    {"Selo mecânico 35 mm", "PC", 4, 2},
    {"Gaxeta de grafite 10 mm", "M", 4, 2},
    {"Filtro de ar comprimido", "PC", 5, 2},
    {"Tinta epóxi cinza", "L", 5, 2},
    {"Junta de papelão hidráulico", "PC", 4, 2},
    {"Acoplamento elástico tamanho 4", "PC", 1, 2},
    {"Sensor indutivo M18", "PC", 3, 2},
};

// Material families; CONTROLA_COTA_CONSUMO 1 puts their materials under consumption quotas.
struct FamilyTemplate
{
    int codigo;
    const char *descricao;
    // Written as CONTROLA_COTA_CONSUMO. quotasAndBlocks selects the quota materials by the family
    // numbers 2 and 5 directly, so changing a flag here without changing that test leaves them
    // apart.
    int controlaCota;
    int conta; // the ledger account (and budget code) its materials are charged to
};

// Each conta must also appear in costAccounts, because groups, requisition items and purchase
// requests charge the account number that accountOfFamily returns.
constexpr FamilyTemplate families[] = {
    {1, "Rolamentos e transmissão", 0, 3101},  {2, "Lubrificantes", 1, 3103},
    {3, "Materiais elétricos", 0, 3102},       {4, "Fixação e vedação", 0, 3101},
    {5, "Consumíveis de manutenção", 1, 3104},
};

// Groups: "Óleos e graxas" carries its own budget code (the item form locks it), "Soldagem"
// may be charged to any active code; the others to the codes linked per cost object.
struct GroupTemplate
{
    int familia;
    int grupo;
    const char *descricao;
    // ownCode writes the family's account into the group's CODIGO_EMPENHO. A group with either
    // flag gets no per-cost-object links in materialCatalogue.
    bool ownCode;
    bool anyCode;
};

constexpr GroupTemplate groups[] = {
    {1, 1, "Rolamentos", false, false},
    {1, 2, "Correias e acoplamentos", false, false},
    {2, 1, "Óleos e graxas", true, false},
    {3, 1, "Componentes elétricos", false, false},
    {3, 2, "Cabos e sensores", false, false},
    {4, 1, "Parafusos e fixadores", false, false},
    {4, 2, "Vedações e mangueiras", false, false},
    {5, 1, "Soldagem", false, true},
    {5, 2, "Tintas e filtros", false, false},
};

// The leaves of each company's chart under "3 - Custos de manutenção"; under the unified chart
// each number is also a budget code.
struct AccountTemplate
{
    int conta;
    const char *descricao;
};

// Each leaf gets the key company × 1000 + position + 1: the third entry for company 2 is 2003. Its
// number (a.conta) doubles as the budget code.
constexpr AccountTemplate costAccounts[] = {
    {3101, "Peças e componentes mecânicos"},
    {3102, "Material elétrico"},
    {3103, "Lubrificantes"},
    {3104, "Material de consumo"},
};

// Materials with a story in the demo, by their index in `materials` (codes from 1001).
constexpr int quotaMaterial = 3;     // oil: its quota for the first cost object is nearly used
constexpr int negativeMaterial = 8;  // cable: may be issued beyond the stock
constexpr int releasedMaterial = 10; // contactor: blocked once, released since
constexpr int blockedMaterial = 11;  // fuse: blocked
constexpr int noStockMaterial = 13;  // mechanical seal: kept in stock, none left
constexpr int onDemandMaterial = 19; // sensor: bought on demand ('PC')

// Request texts; the equipment's description follows.
constexpr const char *requestTexts[] = {
    "Vazamento de óleo",
    "Ruído anormal",
    "Vibração excessiva",
    "Aquecimento acima do normal",
    "Equipamento não parte",
    "Trocar correias desgastadas",
    "Desarme frequente do disjuntor",
    "Lubrificar conforme plano",
    "Inspeção termográfica",
    "Substituir rolamentos",
    "Ajustar sensor de posição",
    "Reparar proteção da transmissão",
    "Vazamento de ar comprimido",
    "Solda trincada na estrutura",
};

// labourLines draws indices into this list and skips repeats, so an order never gets two lines
// with the same name.
constexpr const char *labourNames[] = {
    "MECÂNICO",    "ELETRICISTA",    "SOLDADOR", "LUBRIFICADOR",
    "CALDEIREIRO", "INSTRUMENTISTA", "AJUDANTE",
};

// Four answers for the preventive order's checklist. The fourth is stored as not verified, with no
// value.
constexpr const char *checklistValues[] = {"Normal", "3,2 mm/s", "68 °C", "Sem folga"};

// The failure code tables of the closing; the last of each is no longer in use (ATIVO 0).
struct FailureCode
{
    const char *descricao;
    bool ativo;
};
// IDs are the positions from 1, given by failureCodes. closingRecords refers to failure 4,
// location 1 and cause 2, so these lists must keep at least that many entries in this order.
constexpr FailureCode failures[] = {
    {"Vazamento", true},
    {"Ruído excessivo", true},
    {"Superaquecimento", true},
    {"Vibração excessiva", true},
    {"Quebra", true},
    {"Curto-circuito", true},
    {"Trinca (código antigo)", false},
};
constexpr FailureCode failureLocations[] = {
    {"Mancal", true},      {"Selo mecânico", true},   {"Rotor", true},
    {"Acoplamento", true}, {"Painel elétrico", true}, {"Carcaça (código antigo)", false},
};
constexpr FailureCode failureCauses[] = {
    {"Desgaste natural", true}, {"Falta de lubrificação", true},
    {"Sobrecarga", true},       {"Desalinhamento", true},
    {"Erro de operação", true}, {"Falha de projeto (código antigo)", false},
};

// Uniform index in [0, N). The generator passed in decides which random sequence the draw
// consumes.
template<typename T, size_t N> const T &pick(QRandomGenerator &random, const T (&items)[N])
{
    return items[random.bounded(quint32(N))];
}

// Every literal in this file is UTF-8, so accented text must pass through here; fromLatin1 is kept
// for plain ASCII codes.
QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// The two check digits of a CNPJ, so that the demo numbers pass validation.
QString withCnpjCheckDigits(QString digits)
{
    // Weights of the two check digits. The first pass multiplies the 12 given digits by the first
    // 12 weights, so its trailing 0 is never used; the second pass covers all 13 digits, including
    // the first new one. Each digit is 0 when the remainder mod 11 is below 2 and otherwise 11
    // minus the remainder: a sum of 101 leaves 2 and gives 9. Callers always pass exactly 12
    // digits.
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

// Each digit is drawn separately from 0 to 9, so leading zeros occur.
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
    // Each pixel row is 32 × 3 = 96 bytes, a multiple of four, so BMP's row padding adds nothing
    // here.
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
    // 14-byte file header: signature, total size, a reserved word, and the offset of the pixels
    // after both headers (14 + 40).
    bmp.append("BM");
    put32(14 + 40 + pixelBytes);
    put32(0);
    put32(14 + 40);
    // 40-byte info header: its own size, width, height (positive, so rows run bottom-up), one
    // plane, 24 bits per pixel, no compression, size of the pixel data, the two resolution fields,
    // and zero colours in the palette.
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
    // Diamond test by the distance |dx| + |dy| from the centre (16, 16), compared with 32 / 3 =
    // 10: pixel (16, 16) is white, while (26, 16), at distance 10, takes the company colour. The
    // shape is symmetric top to bottom, so bottom-up storage does not flip it. Bytes go blue,
    // green, red, as 24-bit BMP stores them.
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
    // Normal form D splits an accented letter into its base letter and a combining mark, and the
    // mark is then dropped as non-ASCII. First "Sérgio" with last "Melo" gives "SMELO". The result
    // is cut to 28 characters.
    const QString folded = (first.left(1) + last).normalized(QString::NormalizationForm_D);
    for (QChar c : folded) {
        if (c.unicode() < 128 && c.isLetter())
            name += c.toUpper();
    }
    return name.left(28);
}

// Keeps every key the steps create so later steps can refer to them. All rows go through insert,
// and all randomness through random_ or stockRandom_, consumed in the fixed call order of run().
class DemoGenerator
{
public:
    // random_ starts from demoSeed and stockRandom_ from demoSeed + 1, so the same size repeats
    // the same draws as long as the steps run in the same order. The caller's Database must
    // outlive the generator, which keeps only a reference to it.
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
        // Sets today_; materialCatalogue, stock and every later step date their rows from it.
        creationDay();
        materialsParameters();
        costObjects();
        codeTables();
        standardProcedures();
        suppliers();
        referencePrices();
        materialCatalogue();
        // Needs the code tables, suppliers and cost objects made above. assetsClientsAndFleet and
        // serviceOrders below read the equipment it leaves in equipment_.
        plant();
        companyPermissions();
        stock();
        requisitionPeople();
        assetsClientsAndFleet();
        // Creates the requisitions that purchaseRequests ranks through mostRequisitioned and the
        // closed orders that closingRecords looks up, so it must stay before both.
        serviceOrders();
        // Must precede closingRecords, whose failure analysis uses IDs 4, 1 and 2 of these tables.
        failureCodes();
        closingRecords();
        quotasAndBlocks();
        purchaseRequests();
    }

private:
    // Builds "INSERT INTO t (A, B) VALUES (:A, :B)" from the map keys. QVariantMap keeps its keys
    // sorted, so the column order is alphabetical but always matches the parameter order. Table
    // and column names go into the SQL text as they are, so they must come from this code.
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
            "UTILIZA_GRUPO_CONTAS = 0, UTILIZA_BAIXA_SOLICIT_COMPRA = 1, "
            "DATA_SOLICITACAO_COMPRA = 0, UTILIZA_LEAD_TIME = 1"));
    }

    void companies()
    {
        // Two more companies than the size, capped at the eight templates: size 1 gives 3
        // companies, size 6 or more gives 8. Codes run 1, 2, 3… in template order.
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
        // The demo login is reserved before the loop, so no generated user name can take it.
        QSet<QString> taken{QString::fromLatin1(demoUser)};
        const QDate firstHiring(2003, 1, 6);
        int code = 0;
        for (const int company : companyCodes_) {
            // Per company, 4 + 6 × size employees plus 0 to size more: size 2 gives 16 to 18.
            // Codes keep counting across companies, which lets personOf index people_ by code - 1.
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
                    // About 60% of the other employees get a login and the rest stay without a
                    // user name. About 10% get SITUACAO "2", which keeps them out of crew and
                    // activeEmployees.
                    if (random_.bounded(10) < 6)
                        username = uniqueUserName(userNameFor(first, last), taken);
                    if (random_.bounded(10) == 0)
                        situacao = QStringLiteral("2");
                }
                // The hiring day is 0 to 7299 days after firstHiring, at midnight.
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
                // people_ is filled in code order, and the name is cut to 60 characters, as in the
                // stored row.
                people_.push_back({code, company, name.left(60), username,
                                   situacao == QLatin1String("1"), isMaintenanceJob(cargo)});
            }
        }
    }

    // Appends 2, 3, … until the name is free: with "SMELO" taken the result is "SMELO2", then
    // "SMELO3". The result is added to taken before it is returned.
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
            // draw runs from 0 to 19. 0 makes the user read-only (no insert, update or delete), 1
            // and 2 only forbid deletes, and 3 to 19, about 85% of users, get no row at all.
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

    // Only the demo login is given a password here.
    void databaseUsers() { setPassword(database_, QString::fromLatin1(demoUser), demoPassword_); }

    // Copy of the inserted employee row for later steps. active means SITUACAO "1"; maintenance
    // comes from isMaintenanceJob.
    struct Person
    {
        int code;
        int company;
        QString name;
        QString username;
        bool active;
        bool maintenance; // books hours and answers for orders
    };

    // Returns false for "Almoxarife", for every title after it, and for any text that is not in
    // jobTitles.
    static bool isMaintenanceJob(const QString &cargo)
    {
        // The job titles before "Almoxarife" are the maintenance crew's.
        for (const char *title : jobTitles) {
            if (qstrcmp(title, "Almoxarife") == 0)
                return false;
            if (cargo == text(title))
                return true;
        }
        return false;
    }

    // ---------------------------------------------------------------------------------------
    // The maintenance plant: what the service-order screens list and look up.

    bool chance(int percent) { return int(random_.bounded(100)) < percent; }
    // A whole number from `low` to `high`, both included.
    int between(int low, int high) { return low + int(random_.bounded(high - low + 1)); }
    // Uniform pick from a vector through random_; the vector must not be empty.
    template<typename T> const T &any(const std::vector<T> &items)
    {
        return items[size_t(random_.bounded(int(items.size())))];
    }

    // Reads the next value of a database sequence through a one-row query, so key values depend on
    // the sequence's state and not on the seeded generators.
    qint64 nextval(const char *sequence)
    {
        db::Query query(database_.name());
        query.setSql(QStringLiteral("SELECT %1.NEXTVAL N FROM DUAL").arg(QLatin1String(sequence)));
        query.Open();
        return query.fieldByName(QStringLiteral("N")).asInteger();
    }

    // The day the database is made on: every date of the plant counts back from it, so that
    // the list's default window of 30 days always shows recent orders, and the same size
    // gives the same rows all day.
    void creationDay()
    {
        // The day comes from the database rather than the client clock, truncated to its start, so
        // today_ has no time part.
        db::Query query(database_.name());
        query.setSql(QStringLiteral("SELECT TRUNC(SYSDATE) D FROM DUAL"));
        query.Open();
        today_ = query.fieldByName(QStringLiteral("D")).asDateTime().date();
    }

    // minuteOfDay splits into hours and minutes: daysAgo(5, 8 * 60 + 30) is 08:30, five days
    // before today_.
    QDateTime daysAgo(int days, int minuteOfDay) const
    {
        return QDateTime(today_.addDays(-days), QTime(minuteOfDay / 60, minuteOfDay % 60));
    }

    // Every company requisitions for its service orders with the industrial-maintenance type
    // (21) and by default with the plain requisition (20); the first one cancels requisitions
    // left open for 30 days.
    void materialsParameters()
    {
        // The movement types are written first, so type 21 and type 20 exist before the parameters
        // name them. Only the first company gets automatic cancelling.
        movementTypes();
        for (const int company : companyCodes_)
            insert(QStringLiteral("KORVA_MAT.PARAMETRO_MATERIAIS"),
                   {{QStringLiteral("CODIGO_EMPRESA"), company},
                    {QStringLiteral("TP_MOV_OS_MANUT_INDUSTRIAL"), industrialOrderMovement},
                    {QStringLiteral("REQUISICAO_SAIDA"), 20},
                    {QStringLiteral("CANCELAR_REQUISICAO_AUTOMATIC"),
                     company == companyCodes_.front() ? 1 : 0},
                    {QStringLiteral("DIAS_REQUISICAO"), 30}});
    }

    // Code of the requisition type for industrial orders, used by the parameters, by requisitions
    // and by ledger lines; it must match the code movementTypes gives that type.
    static constexpr int industrialOrderMovement = 21;

    void movementTypes()
    {
        const struct
        {
            int codigo;
            const char *sigla;
            const char *descricao;
        } species[] = {
            {1, "REQ", "Requisição de material"}, {2, "TRF", "Transferência entre almoxarifados"},
            {3, "NFE", "Nota fiscal de entrada"}, {4, "NFS", "Nota fiscal de saída"},
            {5, "AJU", "Ajuste de estoque"},
        };
        for (const auto &e : species)
            insert(QStringLiteral("KORVA_MAT.ESPECIE"),
                   {{QStringLiteral("CODIGO_ESPECIE"), e.codigo},
                    {QStringLiteral("SIGLA"), QString::fromLatin1(e.sigla)},
                    {QStringLiteral("DESCRICAO"), text(e.descricao)}});
        // A movement type writes its ledger lines under the initials of its species.
        auto type = [&](int codigo, const char *descricao, char operacao, char classificacao,
                        int especie, QVariantMap values = {}) {
            values.insert(QStringLiteral("CODIGO_TIPO_MOVIMENTACAO"), codigo);
            values.insert(QStringLiteral("DESCRICAO"), text(descricao));
            values.insert(QStringLiteral("OPERACAO"), QString(QChar(operacao)));
            values.insert(QStringLiteral("CLASSIFICACAO"), QString(QChar(classificacao)));
            values.insert(QStringLiteral("CODIGO_ESPECIE"), especie);
            // species[especie - 1] finds the initials because the species codes run 1 to 5 in
            // array order.
            values.insert(QStringLiteral("ESPECIE_RELACIONADA"),
                          QString::fromLatin1(species[especie - 1].sigla));
            insert(QStringLiteral("KORVA_MAT.TIPO_MOVIMENTACAO"), values);
        };
        // Column names shared by several types. The optional map of each call adds these flags to
        // the fixed columns the lambda always sets.
        const QString objeto = QStringLiteral("REQUER_OBJETO_CUSTO");
        const QString ordem = QStringLiteral("INFORMAR_ORDEM_SERVICO");
        const QString tipoOrdem = QStringLiteral("ORDEM_SERVICO");
        type(1, "Entrada por nota fiscal", 'E', 'C', 3);
        type(5, "Ajuste de inventário (saída)", 'S', 'A', 5);
        type(20, "Requisição de material", 'S', 'R', 1, {{objeto, 1}});
        type(industrialOrderMovement, "Requisição para OS de manutenção industrial", 'S', 'R', 1,
             {{objeto, 1}, {ordem, 1}, {tipoOrdem, QStringLiteral("I")}});
        type(22, "Requisição para OS da frota", 'S', 'R', 1,
             {{objeto, 1}, {ordem, 1}, {tipoOrdem, QStringLiteral("F")}});
        type(23, "Requisição para bem patrimonial", 'S', 'R', 1,
             {{QStringLiteral("INFORMAR_EQUIPAMENTO"), 1}});
        type(24, "Requisição com documento de integração", 'S', 'R', 1,
             {{QStringLiteral("INFORMAR_DOCUMENTO_INTEGRACAO"), 1}});
        type(30, "Transferência entre almoxarifados", 'S', 'T', 2,
             {{QStringLiteral("EXIGE_RECEPCAO_TRANSFERENCIA"), QStringLiteral("1")}});
        type(
            40, "Venda de material a cliente", 'S', 'R', 4,
            {{QStringLiteral("GERAR_NOTA_SAIDA"), 1}, {QStringLiteral("GERAR_TITULO_RECEBER"), 1}});
    }

    void costObjects()
    {
        for (size_t i = 0; i < companyCodes_.size(); ++i) {
            const int company = companyCodes_[i];
            // Five to eight cost objects per company, since bounded(4) gives 0 to 3. Codes are
            // company × 100 + n + 1: company 2 gets 201, 202, and so on.
            const int count = 5 + int(random_.bounded(4));
            for (int n = 0; n < count; ++n) {
                const int code = company * 100 + n + 1;
                insert(QStringLiteral("KORVA_GER.OBJETO_CUSTO"),
                       {{QStringLiteral("CODIGO_OBJETO_CUSTO"), code},
                        {QStringLiteral("DESCRICAO"),
                         QStringLiteral("%1 - %2").arg(text(costObjectNames[n]),
                                                       text(companyTemplates[i].nomeFantasia))},
                        {QStringLiteral("CODIGO_EMPRESA"), company}});
                // Kept in creation order. front() is the default cost object used for stockrooms,
                // the demo user and the material stories.
                costObjects_[company].push_back(code);
            }
        }
    }

    // A code table filled through its sequence, the code equal to the key as the screens do.
    std::vector<qint64> codeTable(const char *table, const char *sequence, const char *keyColumn,
                                  const char *codeColumn, const CodeRow *rows, size_t count,
                                  bool withKind = false)
    {
        std::vector<qint64> keys;
        for (size_t i = 0; i < count; ++i) {
            // Key and code of each row are the same sequence value. Keys come back in row order,
            // so index i of the result belongs to rows[i].
            const qint64 key = nextval(sequence);
            QVariantMap values{{QString::fromLatin1(keyColumn), key},
                               {QString::fromLatin1(codeColumn), key},
                               {QStringLiteral("DESCRICAO"), text(rows[i].descricao)}};
            if (withKind)
                values.insert(QStringLiteral("TIPO_MANUTENCAO"), QString(QChar(rows[i].tipo)));
            insert(QString::fromLatin1(table), values);
            keys.push_back(key);
        }
        return keys;
    }

    void codeTables()
    {
        maintenanceTypes_ =
            codeTable("KORVA_MAN.TIPO_MANUTENCAO_OS", "KORVA_MAN.SQ_TIPO_MANUTENCAO_OS",
                      "SEQUENCIAL_TIPO_MANUTENCAO", "CODIGO_TIPO_MANUTENCAO", maintenanceTypes,
                      std::size(maintenanceTypes), true);
        risks_ = codeTable("KORVA_MAN.RISCO_SERVICO_OS", "KORVA_MAN.SQ_RISCO_SERVICO_OS",
                           "SEQUENCIAL_RISCO", "CODIGO_RISCO", risks, std::size(risks));
        protection_ =
            codeTable("KORVA_MAN.SEGURANCA_OS", "KORVA_MAN.SQ_SEGURANCA_OS", "SEQUENCIAL_SEGURANCA",
                      "CODIGO_SEGURANCA", protectiveEquipment, std::size(protectiveEquipment));
        measures_ = codeTable("KORVA_MAN.PROVIDENCIA_OS", "KORVA_MAN.SQ_PROVIDENCIA_OS",
                              "SEQUENCIAL_PROVIDENCIA", "CODIGO_PROVIDENCIA", measures,
                              std::size(measures));
        priorities_ = codeTable("KORVA_MAN.PRIORIDADE_SERVICO_OS",
                                "KORVA_MAN.SQ_PRIORIDADE_SERVICO_OS", "SEQUENCIAL_PRIORIDADE",
                                "CODIGO_PRIORIDADE", priorities, std::size(priorities));
        services_ = codeTable("KORVA_MAN.SERVICO", "KORVA_MAN.SQ_SERVICO", "SEQUENCIAL_SERVICO",
                              "CODIGO_SERVICO", serviceTypes, std::size(serviceTypes));
        // The service's TIPO is set by its own UPDATE, matched by position between services_ and
        // serviceTypes.
        for (size_t i = 0; i < services_.size(); ++i)
            database_.execute(QStringLiteral("UPDATE KORVA_MAN.SERVICO SET TIPO = :tipo "
                                             "WHERE SEQUENCIAL_SERVICO = :servico"),
                              {{QStringLiteral("tipo"), QString(QChar(serviceTypes[i].tipo))},
                               {QStringLiteral("servico"), services_[i]}});
    }

    void standardProcedures()
    {
        for (const ProcedureTemplate &p : procedures) {
            const qint64 key = nextval("KORVA_MAN.SQ_PROCEDIMENTO_PADRAO");
            insert(QStringLiteral("KORVA_MAN.PROCEDIMENTO_PADRAO"),
                   {{QStringLiteral("SEQUENCIAL_PROCEDIMENTO_PADRAO"), key},
                    {QStringLiteral("CODIGO_PROCEDIMENTO_PADRAO"), text(p.codigo)},
                    {QStringLiteral("DESCRICAO"), text(p.descricao)}});
            // Steps are numbered as two-digit strings from "01"; the first nullptr in etapas ends
            // them.
            int step = 0;
            for (const char *etapa : p.etapas) {
                if (!etapa)
                    break;
                insert(QStringLiteral("KORVA_MAN.PROCEDIMENTO_PADRAO_ITEM"),
                       {{QStringLiteral("SEQUENCIAL_PROC_PADRAO_ITEM"),
                         nextval("KORVA_MAN.SQ_PROCEDIMENTO_PADRAO_ITEM")},
                        {QStringLiteral("SEQUENCIAL_PROCEDIMENTO_PADRAO"), key},
                        {QStringLiteral("ORDEM"),
                         QStringLiteral("%1").arg(++step, 2, 10, QLatin1Char('0'))},
                        {QStringLiteral("DESCRICAO"), text(etapa)}});
            }
            // Kept in template order, so front() is code "0" and index 2 is the third procedure.
            procedures_.push_back(key);
        }
    }

    void suppliers()
    {
        int code = 0;
        for (const char *name : supplierNames) {
            insert(QStringLiteral("KORVA_MAT.FORNECEDOR"),
                   {{QStringLiteral("CODIGO_FORNECEDOR"), ++code},
                    {QStringLiteral("RAZAO_SOCIAL"), text(name)},
                    {QStringLiteral("CNPJ"),
                     withCnpjCheckDigits(randomDigits(random_, 8) + QStringLiteral("0001"))}});
            suppliers_.push_back(code);
        }
    }

    // Motor speed and power -> reference price of a rewinding.
    void referencePrices()
    {
        // Three speeds times five powers give 15 rows. VALOR is 180 plus 42.5 per cv, plus 60 at
        // 3500 rpm: 10 cv at 3500 gives 180 + 425 + 60 = 665.
        for (const int rpm : {1150, 1750, 3500}) {
            for (const double cv : {1.0, 5.0, 10.0, 25.0, 50.0}) {
                insert(QStringLiteral("KORVA_MAN.REFERENCIA_PRECO"),
                       {{QStringLiteral("RPM"), rpm},
                        {QStringLiteral("CV"), cv},
                        {QStringLiteral("VALOR"), 180.0 + cv * 42.5 + (rpm == 3500 ? 60 : 0)}});
            }
        }
    }

    // Each company's chart of cost accounts (a root and its leaves, every leaf apportioned to
    // the company's cost objects), the budget codes of the same numbers (one retired), and the
    // stockrooms: a central one, the maintenance one and a closed one, with their addresses.
    void accountsAndStockrooms()
    {
        for (size_t c = 0; c < companyCodes_.size(); ++c) {
            const int company = companyCodes_[c];
            // The root is company × 1000 with account 3; the leaves follow as root + 1 to root + 4
            // in costAccounts order, each linked to every cost object of the company.
            const int root = company * 1000;
            insert(QStringLiteral("KORVA_FIS.CONTA_CONTABIL"),
                   {{QStringLiteral("CODIGO_CONTA_CONTABIL"), root},
                    {QStringLiteral("CODIGO_EMPRESA"), company},
                    {QStringLiteral("CONTA"), 3},
                    {QStringLiteral("DESCRICAO"), QStringLiteral("Custos de manutenção")}});
            int leaf = root;
            for (const AccountTemplate &a : costAccounts) {
                insert(QStringLiteral("KORVA_FIS.CONTA_CONTABIL"),
                       {{QStringLiteral("CODIGO_CONTA_CONTABIL"), ++leaf},
                        {QStringLiteral("CODIGO_EMPRESA"), company},
                        {QStringLiteral("CONTA"), a.conta},
                        {QStringLiteral("DESCRICAO"), text(a.descricao)},
                        {QStringLiteral("CODIGO_CONTA_PAI"), root},
                        {QStringLiteral("POSSUI_CENTRO_CUSTO"), 1}});
                for (const int costObject : costObjects_[company])
                    insert(QStringLiteral("KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO"),
                           {{QStringLiteral("CODIGO_CONTA_CONTABIL"), leaf},
                            {QStringLiteral("CODIGO_OBJETO_CUSTO"), costObject}});
                // The budget code is keyed by the account number, so it is written once, for the
                // first company, pointing at that company's leaf.
                if (c == 0)
                    insert(QStringLiteral("KORVA_GER.EMPENHO"),
                           {{QStringLiteral("CODIGO_EMPENHO"), a.conta},
                            {QStringLiteral("DESCRICAO"), text(a.descricao)},
                            {QStringLiteral("TIPO_EMPENHO_FINANCEIRO"), 1},
                            {QStringLiteral("CODIGO_CONTA_CONTABIL"), leaf}});
            }
            const struct
            {
                int offset;
                const char *nome;
                int central, ativo;
            } stockrooms[] = {
                {1, "Almoxarifado Central", 1, 1},
                {2, "Almoxarifado da Manutenção", 0, 1},
                {3, "Almoxarifado Antigo (desativado)", 0, 0},
            };
            for (const auto &r : stockrooms) {
                // Stockroom code company × 10 + offset: company 3 gets 31 (central), 32
                // (maintenance) and 33 (closed). centralOf and maintenanceStockroomOf rely on
                // offsets 1 and 2.
                const int code = company * 10 + r.offset;
                insert(QStringLiteral("KORVA_MAT.ALMOXARIFADO"),
                       {{QStringLiteral("CODIGO_ALMOXARIFADO"), code},
                        {QStringLiteral("NOME"), text(r.nome)},
                        {QStringLiteral("CODIGO_EMPRESA"), company},
                        {QStringLiteral("CENTRAL"), r.central},
                        {QStringLiteral("ATIVO"), r.ativo},
                        {QStringLiteral("CODIGO_OBJETO_CUSTO"), costObjects_[company].front()}});
                // Six addresses per stockroom (aisles A to C, shelves 1 and 2). Keys come from one
                // counter across all stockrooms; stock() picks them by position.
                for (const char *aisle : {"A", "B", "C"}) {
                    for (int shelf = 1; shelf <= 2; ++shelf) {
                        insert(QStringLiteral("KORVA_MAT.ENDERECO_ALMOXARIFADO"),
                               {{QStringLiteral("ID_ENDERECO_ALMOXARIFADO"), ++addressKey_},
                                {QStringLiteral("CODIGO_ALMOXARIFADO"), code},
                                {QStringLiteral("DESCRICAO"),
                                 QStringLiteral("Corredor %1 - Prateleira %2")
                                     .arg(QLatin1String(aisle))
                                     .arg(shelf)}});
                        addresses_[code].push_back(addressKey_);
                    }
                }
            }
        }
        // One more budget code, inactive and linked to no account.
        insert(QStringLiteral("KORVA_GER.EMPENHO"),
               {{QStringLiteral("CODIGO_EMPENHO"), 3199},
                {QStringLiteral("DESCRICAO"), QStringLiteral("Material diverso (desativado)")},
                {QStringLiteral("ATIVO"), 0},
                {QStringLiteral("TIPO_EMPENHO_FINANCEIRO"), 1}});
    }

    static int centralOf(int company) { return company * 10 + 1; }
    static int maintenanceStockroomOf(int company) { return company * 10 + 2; }

    // Returns the family's account number, or 0 for a family not in families.
    static int accountOfFamily(int familia)
    {
        for (const FamilyTemplate &f : families) {
            if (f.codigo == familia)
                return f.conta;
        }
        return 0;
    }

    void materialCatalogue()
    {
        // Must run first: the groups need the accounts, and the materials' default stockroom is
        // the first company's central one.
        accountsAndStockrooms();
        const struct
        {
            const char *codigo;
            const char *descricao;
        } units[] = {{"PC", "Peça"}, {"L", "Litro"},  {"KG", "Quilograma"},
                     {"M", "Metro"}, {"CX", "Caixa"}, {"TB", "Tambor de 200 litros"}};
        for (const auto &u : units)
            insert(QStringLiteral("KORVA_MAT.UNIDADE_MEDIDA"),
                   {{QStringLiteral("CODIGO_UNIDADE_MEDIDA"), QString::fromLatin1(u.codigo)},
                    {QStringLiteral("DESCRICAO"), text(u.descricao)}});
        insert(QStringLiteral("KORVA_MAT.IDENTIFICACAO"),
               {{QStringLiteral("CODIGO_IDENTIFICACAO"), 1},
                {QStringLiteral("DESCRICAO"), QStringLiteral("Novo")}});
        insert(QStringLiteral("KORVA_MAT.IDENTIFICACAO"),
               {{QStringLiteral("CODIGO_IDENTIFICACAO"), 2},
                {QStringLiteral("DESCRICAO"), QStringLiteral("Recuperado")},
                {QStringLiteral("COMPRA"), 0}});
        for (const FamilyTemplate &f : families)
            insert(QStringLiteral("KORVA_MAT.FAMILIA"),
                   {{QStringLiteral("CODIGO_FAMILIA"), f.codigo},
                    {QStringLiteral("DESCRICAO"), text(f.descricao)},
                    {QStringLiteral("CONTROLA_COTA_CONSUMO"), f.controlaCota}});
        for (const GroupTemplate &g : groups) {
            const int account = accountOfFamily(g.familia);
            insert(QStringLiteral("KORVA_MAT.GRUPO"),
                   {{QStringLiteral("CODIGO_FAMILIA"), g.familia},
                    {QStringLiteral("CODIGO_GRUPO"), g.grupo},
                    {QStringLiteral("DESCRICAO"), text(g.descricao)},
                    {QStringLiteral("PERMITE_TODAS_CONTAS_CONSUMO"), g.anyCode ? 1 : 0},
                    {QStringLiteral("CODIGO_EMPENHO"), g.ownCode ? QVariant(account) : QVariant()},
                    {QStringLiteral("CONTA_CONTABIL"), account}});
            // Groups with their own code or free choice get no links. Every other group is linked
            // to its family's account for each cost object of each company.
            if (g.ownCode || g.anyCode)
                continue;
            for (const int company : companyCodes_) {
                for (const int costObject : costObjects_[company])
                    insert(QStringLiteral("KORVA_MAT.GRUPO_OBJETO_EMPENHO"),
                           {{QStringLiteral("CODIGO_FAMILIA"), g.familia},
                            {QStringLiteral("CODIGO_GRUPO"), g.grupo},
                            {QStringLiteral("CODIGO_EMPENHO"), account},
                            {QStringLiteral("CODIGO_OBJETO_CUSTO"), costObject}});
            }
        }

        // Codes start at 1001 in template order, matching materialCode(index).
        int code = 1000;
        int index = 0;
        for (const MaterialTemplate &m : materials) {
            insert(QStringLiteral("KORVA_MAT.MATERIAL"),
                   {{QStringLiteral("CODIGO_MATERIAL"), ++code},
                    {QStringLiteral("DESCRICAO"), text(m.descricao)},
                    {QStringLiteral("NOME"), text(m.descricao)},
                    {QStringLiteral("CODIGO_UNIDADE_MEDIDA"), text(m.unidade)},
                    {QStringLiteral("CODIGO_FAMILIA"), m.familia},
                    {QStringLiteral("CODIGO_GRUPO"), m.grupo},
                    {QStringLiteral("FORMA_COMPRA"),
                     index == onDemandMaterial || index == noStockMaterial ? QStringLiteral("PC")
                                                                           : QStringLiteral("ES")},
                    {QStringLiteral("CODIGO_ALMOXARIFADO"), centralOf(companyCodes_.front())},
                    {QStringLiteral("SITUACAO"),
                     index == blockedMaterial ? QStringLiteral("B") : QStringLiteral("A")},
                    {QStringLiteral("PERMITE_ESTOQUE_NEGATIVO"), index == negativeMaterial ? 1 : 0},
                    {QStringLiteral("ESTOQUE_MINIMO"), 10},
                    {QStringLiteral("ESTOQUE_MAXIMO"), 300},
                    {QStringLiteral("XYZ"), QString(QChar(u"XYZ"[index % 3]))},
                    {QStringLiteral("CODIGO_IDENTIFICACAO"), 1},
                    {QStringLiteral("PERIODO_UTILIZACAO"),
                     index % 2 ? QStringLiteral("S") : QStringLiteral("M")},
                    {QStringLiteral("DATA_VISTO"), QDateTime(today_.addDays(-365), QTime(0, 0))},
                    {QStringLiteral("LEAD_TIME"), 7 + index % 4 * 7}});
            materials_.push_back({code, text(m.unidade)});
            materialFamilies_[code] = m.familia;
            // Blocked and no-stock materials stay out of requisitionable_, the pool that
            // requisitions and mostRequisitioned draw from: 18 of the 20 materials.
            if (index != blockedMaterial && index != noStockMaterial)
                requisitionable_.push_back({code, text(m.unidade)});
            ++index;
        }
        // Bolts come in boxes of 50, oil in drums of 200 litres.
        insert(QStringLiteral("KORVA_MAT.UNIDADE_EQUIVALENTE"),
               {{QStringLiteral("CODIGO_MATERIAL"), 1007},
                {QStringLiteral("CODIGO_UNIDADE_MEDIDA"), QStringLiteral("CX")},
                {QStringLiteral("FATOR_CONVERSAO"), 50}});
        // The drum factor goes to the quota material's code; 1007 above is the material at index
        // 6.
        insert(QStringLiteral("KORVA_MAT.UNIDADE_EQUIVALENTE"),
               {{QStringLiteral("CODIGO_MATERIAL"), 1001 + quotaMaterial},
                {QStringLiteral("CODIGO_UNIDADE_MEDIDA"), QStringLiteral("TB")},
                {QStringLiteral("FATOR_CONVERSAO"), 200}});
    }

    static int materialCode(int index) { return 1001 + index; }

    // One stock ledger line keyed by its sequence. Document, cost object and movement type stay
    // null unless given. Callers pass 'E' or 'S' and the species initials, and get the key back.
    qint64 ledger(int material, int stockroom, const QDateTime &day, char operation,
                  double quantity, double value, const QString &species,
                  const QVariant &document = {}, const QVariant &costObject = {},
                  const QVariant &movement = {})
    {
        const qint64 key = nextval("KORVA_MAT.SQ_CONTA_CORRENTE_ESTOQUE");
        insert(QStringLiteral("KORVA_MAT.CONTA_CORRENTE_ESTOQUE"),
               {{QStringLiteral("ID_CONTA_CORRENTE_ESTOQUE"), key},
                {QStringLiteral("CODIGO_MATERIAL"), material},
                {QStringLiteral("CODIGO_ALMOXARIFADO"), stockroom},
                {QStringLiteral("DATA_SALDO"), day},
                {QStringLiteral("OPERACAO"), QString(QChar(operation))},
                {QStringLiteral("ESPECIE"), species},
                {QStringLiteral("DOCUMENTO"), document},
                {QStringLiteral("CODIGO_TIPO_MOVIMENTACAO"), movement},
                {QStringLiteral("CODIGO_OBJETO_CUSTO"), costObject},
                {QStringLiteral("QUANTIDADE"), quantity},
                {QStringLiteral("VALOR_TOTAL"), value}});
        return key;
    }

    // Every material is kept in each company's central stockroom, every other one in the
    // maintenance stockroom too, bought 200 days ago and again 45 days ago (the central
    // stockroom). The mechanical seal's only purchase was adjusted out: none left.
    void stock()
    {
        std::map<int, double> prices;
        // One price per material, from 5.00 to 399.99 because bounded(500, 40000) excludes 40000,
        // shared by every company and stockroom.
        for (const auto &[material, unit] : materials_)
            prices[material] = int(stockRandom_.bounded(500, 40000)) / 100.0;
        const QDateTime bought(today_.addDays(-200), QTime(9, 0));
        const QDateTime boughtAgain(today_.addDays(-45), QTime(9, 0));
        for (const int company : companyCodes_) {
            for (const int stockroom : {centralOf(company), maintenanceStockroomOf(company)}) {
                const std::vector<qint64> &places = addresses_[stockroom];
                for (size_t i = 0; i < materials_.size(); ++i) {
                    const auto &[material, unit] = materials_[i];
                    const bool central = stockroom == centralOf(company);
                    // The maintenance stockroom keeps only the even-indexed materials.
                    if (!central && i % 2)
                        continue;
                    insert(QStringLiteral("KORVA_MAT.ESTOQUE"),
                           {{QStringLiteral("CODIGO_MATERIAL"), material},
                            {QStringLiteral("CODIGO_ALMOXARIFADO"), stockroom},
                            {QStringLiteral("CODIGO_UNIDADE_MEDIDA"), unit},
                            {QStringLiteral("CODIGO_IDENTIFICACAO"), 1},
                            {QStringLiteral("ID_ENDERECO_ALMOXARIFADO"), places[i % places.size()]},
                            {QStringLiteral("ESTOQUE_MINIMO"), 10},
                            {QStringLiteral("ESTOQUE_MAXIMO"), 300}});
                    const double price = prices[material];
                    // The no-stock material has a stock row wherever it is kept, but only the
                    // central stockroom gets ledger lines: 8 in and later 8 out by adjustment,
                    // netting zero.
                    if (int(i) == noStockMaterial) {
                        if (central) {
                            ledger(material, stockroom, bought, 'E', 8, 8 * price,
                                   QStringLiteral("NFE"), {}, {}, 1);
                            ledger(material, stockroom,
                                   QDateTime(today_.addDays(-30), QTime(16, 0)), 'S', 8, 0,
                                   QStringLiteral("AJU"), {}, {}, 5);
                        }
                        continue;
                    }
                    // 150 to 300 units, valued to the cent: 200 units at 12.34 gives 2468.00.
                    const int quantity = int(stockRandom_.bounded(150, 301));
                    ledger(material, stockroom, bought, 'E', quantity,
                           std::round(quantity * price * 100) / 100, QStringLiteral("NFE"), {}, {},
                           1);
                    if (central) {
                        // The second purchase is 20 to 80 units at 10% above the first price: 50
                        // units at 10.00 give round(50 × 10 × 110) / 100 = 550.00.
                        const int more = int(stockRandom_.bounded(20, 81));
                        ledger(material, stockroom, boughtAgain, 'E', more,
                               std::round(more * price * 110) / 100, QStringLiteral("NFE"), {}, {},
                               1);
                    }
                }
            }
        }
    }

    // The employees' own cost objects; DEMO may charge every cost object of its company,
    // heads the first maintenance people of its company and may request every group's
    // materials and approve all but the consumables; the other users may request them.
    void requisitionPeople()
    {
        // ID_ENTIDADE takes the employee's code. The cost object is chosen by code modulo the
        // company's count: code 7 with five cost objects gets the third.
        for (const Person &p : people_) {
            const std::vector<int> &costs = costObjects_[p.company];
            database_.execute(QStringLiteral("UPDATE KORVA_RH.FUNCIONARIO SET ID_ENTIDADE = "
                                             ":codigo, CODIGO_OBJETO_CUSTO = :objeto "
                                             "WHERE CODIGO_FUNCIONARIO = :codigo"),
                              {{QStringLiteral("codigo"), p.code},
                               {QStringLiteral("objeto"), costs[size_t(p.code) % costs.size()]}});
        }
        // Overridden after the loop, so the demo user always ends on the company's first cost
        // object.
        const Person &demo = personOf(1);
        database_.execute(QStringLiteral("UPDATE KORVA_RH.FUNCIONARIO SET CODIGO_OBJETO_CUSTO = "
                                         ":objeto WHERE CODIGO_FUNCIONARIO = 1"),
                          {{QStringLiteral("objeto"), costObjects_[demo.company].front()}});
        for (const int costObject : costObjects_[demo.company])
            insert(QStringLiteral("KORVA_GER.OBJETO_CUSTO_FUNCIONARIO"),
                   {{QStringLiteral("CODIGO_OBJETO_CUSTO"), costObject},
                    {QStringLiteral("CODIGO_FUNCIONARIO"), 1}});
        // Takes up to three subordinates from the crew in code order, skipping the demo user.
        int subordinates = 0;
        for (const int code : crew(demo.company)) {
            if (code == demo.code || subordinates == 3)
                continue;
            insert(QStringLiteral("KORVA_RH.FUNCIONARIO_SUBORDINADO"),
                   {{QStringLiteral("CODIGO_FUNCIONARIO"), demo.code},
                    {QStringLiteral("CODIGO_SUBORDINADO"), code}});
            ++subordinates;
        }
        for (const Person &p : people_) {
            if (p.username.isEmpty())
                continue;
            const bool isDemo = p.code == demo.code;
            // Every user with a login gets every group. Only the demo user may authorize, except
            // for family 5, and ask for purchases.
            for (const GroupTemplate &g : groups)
                insert(QStringLiteral("KORVA_MAT.GRUPO_USUARIO"),
                       {{QStringLiteral("CODIGO_FAMILIA"), g.familia},
                        {QStringLiteral("CODIGO_GRUPO"), g.grupo},
                        {QStringLiteral("USUARIO"), p.username},
                        {QStringLiteral("REQUISITAR"), 1},
                        {QStringLiteral("AUTORIZA_REQUISICAO"), isDemo && g.familia != 5 ? 1 : 0},
                        {QStringLiteral("SOLICITA_COMPRA"), isDemo ? 1 : 0}});
        }
    }

    // Clients for movements that invoice; assets: two machines of each company and the fleet's
    // vehicles (one inactive), and an asset written off; the first company's fleet orders,
    // two of them open.
    void assetsClientsAndFleet()
    {
        // The clients' digits come from stockRandom_, so they leave the plant and order draws of
        // random_ unchanged.
        const char *const clients[] = {"Comercial Minas Sucata Ltda.", "Reciclagem Paulista S.A.",
                                       "Oficina Mecânica Dois Irmãos Ltda."};
        int code = 0;
        for (const char *name : clients)
            insert(QStringLiteral("KORVA_FIN.CLIENTE"),
                   {{QStringLiteral("CODIGO_CLIENTE"), ++code},
                    {QStringLiteral("RAZAO_SOCIAL"), text(name)},
                    {QStringLiteral("CGC"),
                     withCnpjCheckDigits(randomDigits(stockRandom_, 8) + QStringLiteral("0001"))}});
        // Asset IDs run from 1 through assetKey_, with CODIGO_BEM = 10000 + ID. Returns the new ID
        // so callers can link to it.
        auto asset = [&](const QString &descricao, int company, int costObject,
                         const QVariant &writtenOff = {}) {
            ++assetKey_;
            insert(QStringLiteral("KORVA_FIS.BEM"),
                   {{QStringLiteral("ID_BEM"), assetKey_},
                    {QStringLiteral("CODIGO_BEM"), 10000 + assetKey_},
                    {QStringLiteral("DESCRICAO"), descricao.left(100)},
                    {QStringLiteral("CODIGO_EMPRESA"), company},
                    {QStringLiteral("CODIGO_OBJETO_CUSTO"), costObject},
                    {QStringLiteral("DATA_BAIXA"), writtenOff}});
            return assetKey_;
        };
        for (const int company : companyCodes_) {
            int machines = 0;
            // The first two active machines of each company, in equipment_ order, get an asset
            // that the UPDATE links back through ID_BEM. plant() must have run.
            for (const Equipment &e : equipment_) {
                if (e.company != company || !e.machine || !e.active || machines == 2)
                    continue;
                database_.execute(
                    QStringLiteral("UPDATE KORVA_MAN.OBJETO_INDUSTRIA SET ID_BEM = "
                                   ":bem WHERE SEQUENCIAL_OBJETO_INDUSTRIA = :chave"),
                    {{QStringLiteral("bem"), asset(e.descricao, company, e.costObject)},
                     {QStringLiteral("chave"), e.key}});
                ++machines;
            }
        }
        const int company = companyCodes_.front();
        const int costObject = costObjects_[company].front();
        // A written-off asset with DATA_BAIXA 90 days back.
        asset(QStringLiteral("Compressor de ar antigo (baixado)"), company, costObject,
              QDateTime(today_.addDays(-90), QTime(0, 0)));
        const struct
        {
            const char *descricao;
            const char *placa;
            char situacao;
        } vehicles[] = {
            {"Caminhão basculante 6x4", "RJK4A21", 'A'},
            {"Empilhadeira a gás 2,5 t", nullptr, 'A'},
            {"Caminhonete cabine dupla", "QPM7C90", 'I'},
        };
        int vehicle = 0;
        // Vehicles are numbered 1 to 3. A missing plate is written as NULL, and each vehicle gets
        // its own asset.
        for (const auto &v : vehicles) {
            ++vehicle;
            insert(QStringLiteral("KORVA_FRO.EQUIPAMENTO"),
                   {{QStringLiteral("CODIGO_EQUIPAMENTO"), vehicle},
                    {QStringLiteral("DESCRICAO"), text(v.descricao)},
                    {QStringLiteral("NUMERO_PLACA"),
                     v.placa ? QVariant(QString::fromLatin1(v.placa)) : QVariant()},
                    {QStringLiteral("ATIVO_INATIVO"), QString(QChar(v.situacao))},
                    {QStringLiteral("ID_BEM"), asset(text(v.descricao), company, costObject)}});
        }
        const struct
        {
            int equipamento;
            int aberta;    // days ago
            int encerrada; // days ago, 0 while open
        } fleetOrders[] = {{1, 40, 35}, {1, 6, 0}, {2, 2, 0}};
        int key = 0;
        for (const auto &o : fleetOrders)
            insert(QStringLiteral("KORVA_FRO.ORDEM_SERVICO"),
                   {{QStringLiteral("SEQUENCIAL_ORDEM_SERVICO"), ++key},
                    {QStringLiteral("CODIGO_EQUIPAMENTO"), o.equipamento},
                    {QStringLiteral("DATA_ABERTURA"), daysAgo(o.aberta, 7 * 60 + 30)},
                    {QStringLiteral("DATA_ENCERRAMENTO"),
                     o.encerrada ? QVariant(daysAgo(o.encerrada, 17 * 60)) : QVariant()},
                    {QStringLiteral("CODIGO_EMPRESA"), company}});
    }

    // Every cost object of every company has a monthly quota of the quota-controlled
    // materials; the first cost object of the first company has a yearly quota of oil with two
    // litres left. The fuse is blocked; the contactor was blocked and released.
    void quotasAndBlocks()
    {
        const int year = today_.year();
        for (const int company : companyCodes_) {
            for (const int costObject : costObjects_[company]) {
                for (size_t i = 0; i < std::size(materials); ++i) {
                    // Families 2 and 5 are the quota-controlled ones in families. Each company,
                    // cost object and such material gets a monthly quota of 60 to 120.
                    if (materials[i].familia != 2 && materials[i].familia != 5)
                        continue;
                    insert(QStringLiteral("KORVA_MAT.COTA_CONSUMO"),
                           {{QStringLiteral("CODIGO_EMPRESA"), company},
                            {QStringLiteral("ANO"), year},
                            {QStringLiteral("CODIGO_OBJETO_CUSTO"), costObject},
                            {QStringLiteral("CODIGO_MATERIAL"), materialCode(int(i))},
                            {QStringLiteral("TIPO_COTA"), QStringLiteral("M")},
                            {QStringLiteral("QUANTIDADE"), int(stockRandom_.bounded(60, 121))}});
                }
            }
        }
        const int company = companyCodes_.front();
        const int costObject = costObjects_[company].front();
        const int oil = materialCode(quotaMaterial);
        // Three days ago, or the first of the year when that is later.
        const QDate issued = qMax(today_.addDays(-3), QDate(year, 1, 1));
        // An issue of 18 units so that the oil quota shows usage.
        ledger(oil, centralOf(company), QDateTime(issued, QTime(0, 0)), 'S', 18, 0,
               QStringLiteral("REQ"), {}, costObject, industrialOrderMovement);
        const QVariantMap key{{QStringLiteral("empresa"), company},
                              {QStringLiteral("objeto"), costObject},
                              {QStringLiteral("material"), oil},
                              {QStringLiteral("ano"), year},
                              {QStringLiteral("mes"), today_.month()}};
        // The first cost object's oil quota becomes type 'A'.
        database_.execute(QStringLiteral("UPDATE KORVA_MAT.COTA_CONSUMO SET TIPO_COTA = 'A' "
                                         "WHERE CODIGO_EMPRESA = :empresa AND ANO = :ano AND "
                                         "CODIGO_OBJETO_CUSTO = :objeto AND "
                                         "CODIGO_MATERIAL = :material"),
                          key);
        db::Query used(database_.name());
        used.setSql(QStringLiteral(
            "SELECT KORVA_MAT.PKG_COTA_CONSUMO.REQUISITADO(:empresa, :objeto, :material, :ano, "
            ":mes) + KORVA_MAT.PKG_COTA_CONSUMO.CONSUMIDO(:empresa, :objeto, :material, :ano, "
            ":mes) N FROM DUAL"));
        // Binds the five values of key; the map's names match the :names in the SQL.
        for (auto it = key.begin(); it != key.end(); ++it)
            used.paramByName(it.key()).setValue(it.value());
        used.Open();
        QVariantMap quota = key;
        // New quota = requisitioned + consumed + 2: with the 18 issued above and nothing else, 20,
        // leaving two litres.
        quota.insert(QStringLiteral("quantidade"),
                     used.fieldByName(QStringLiteral("N")).asFloat() + 2);
        database_.execute(QStringLiteral("UPDATE KORVA_MAT.COTA_CONSUMO SET QUANTIDADE = "
                                         ":quantidade WHERE CODIGO_EMPRESA = :empresa AND "
                                         "ANO = :ano AND CODIGO_OBJETO_CUSTO = :objeto AND "
                                         "CODIGO_MATERIAL = :material"),
                          quota);

        // The fuse is blocked, released and blocked again, so it ends blocked; the contactor ends
        // released. All entries are at 11:00 on their day.
        const struct
        {
            int material;
            int daysAgo;
            const char *tipo;
            const char *motivo;
        } history[] = {
            {blockedMaterial, 30, "B", "Lote com defeito de fabricação"},
            {blockedMaterial, 20, "D", "Lote substituído pelo fornecedor"},
            {blockedMaterial, 5, "B", "Modelo descontinuado; usar o fusível NH 125 A"},
            {releasedMaterial, 40, "B", "Aguardando homologação"},
            {releasedMaterial, 10, "D", "Homologado pela engenharia"},
        };
        for (const auto &h : history)
            insert(QStringLiteral("KORVA_MAT.HISTORICO_BLOQUEIO_MATERIAL"),
                   {{QStringLiteral("ID_HISTORICO_BLOQUEIO_MATERIAL"),
                     nextval("KORVA_MAT.SQ_HISTORICO_BLOQUEIO_MATERIAL")},
                    {QStringLiteral("CODIGO_MATERIAL"), materialCode(h.material)},
                    {QStringLiteral("TIPO"), QString::fromLatin1(h.tipo)},
                    {QStringLiteral("DATA"), daysAgo(h.daysAgo, 11 * 60)},
                    {QStringLiteral("USUARIO"), QString::fromLatin1(demoUser)},
                    {QStringLiteral("MOTIVO"), text(h.motivo)}});
    }

    // Purchase requests. Every material is bought in its own unit (oil also by the drum).
    // The first company's most requisitioned material (outside the quota families) gets the
    // requests' story: issues in each of the last four months, so that its consumption
    // figures show, two requests still pending (one awaiting approval, one approved, with a
    // technical sheet attached), one bought on a purchase order still partly expected and one
    // written off; two other materials have a request in a purchase process and a refused one.
    // DEMO may change a request's budget code.
    void purchaseRequests()
    {
        // One conversion row per material, factor 1 and default unit, so each material is bought
        // in its own unit.
        for (const auto &[material, unit] : materials_)
            insert(QStringLiteral("KORVA_MAT.CONVERSAO_UNIDADE"),
                   {{QStringLiteral("CODIGO_MATERIAL"), material},
                    {QStringLiteral("UNIDADE_MEDIDA_CONVERSAO"), unit},
                    {QStringLiteral("FATOR_CONVERSAO"), 1},
                    {QStringLiteral("UNIDADE_DEFAULT"), 1}});
        insert(QStringLiteral("KORVA_MAT.CONVERSAO_UNIDADE"),
               {{QStringLiteral("CODIGO_MATERIAL"), materialCode(quotaMaterial)},
                {QStringLiteral("UNIDADE_MEDIDA_CONVERSAO"), QStringLiteral("TB")},
                {QStringLiteral("FATOR_CONVERSAO"), 200}});
        database_.execute(QStringLiteral("UPDATE KORVA_RH.FUNCIONARIO "
                                         "SET ALTERAR_EMPENHO_SOLICIT_COMPRA = 1 "
                                         "WHERE CODIGO_FUNCIONARIO = 1"));

        const int company = companyCodes_.front();
        const int stockroom = centralOf(company);
        const int costObject = costObjects_[company].front();
        // mostRequisitioned reads the requisitions made by serviceOrders, so this step must come
        // after it.
        const int material = mostRequisitioned(company);
        const QString unit = unitOf(material);

        // An issue in each of the three months before this one and, unless today is the
        // first, one earlier this month (nothing is dated today).
        const QDate monthStart(today_.year(), today_.month(), 1);
        // issued[1] to issued[3] go to the 10th day of the three earlier months (one month back
        // gets 7 units), and issued[0] to yesterday.
        const int issued[] = {5, 7, 4, 6};
        for (int back = 1; back <= 3; ++back)
            ledger(material, stockroom,
                   QDateTime(monthStart.addMonths(-back).addDays(9), QTime(10, 0)), 'S',
                   issued[back], 0, QStringLiteral("REQ"), {}, costObject, industrialOrderMovement);
        // Skipped on the 1st, when yesterday would fall in the previous month.
        if (today_.day() > 1)
            ledger(material, stockroom, QDateTime(today_.addDays(-1), QTime(8, 0)), 'S', issued[0],
                   0, QStringLiteral("REQ"), {}, costObject, industrialOrderMovement);

        // The purchase order that bought the third request: 30 ordered, 10 received so far.
        const QDate ordered = today_.addDays(-12);
        insert(QStringLiteral("KORVA_MAT.ORDEM_COMPRA"),
               {{QStringLiteral("ANO_ORDEM_COMPRA"), ordered.year()},
                {QStringLiteral("NUMERO_ORDEM_COMPRA"), 1},
                {QStringLiteral("CODIGO_EMPRESA"), company},
                {QStringLiteral("DATA"), QDateTime(ordered, QTime(0, 0))},
                {QStringLiteral("CODIGO_FORNECEDOR"), suppliers_.front()}});
        insert(QStringLiteral("KORVA_MAT.ITEM_ORDEM_COMPRA"),
               {{QStringLiteral("ANO_ORDEM_COMPRA"), ordered.year()},
                {QStringLiteral("NUMERO_ORDEM_COMPRA"), 1},
                {QStringLiteral("CODIGO_MATERIAL"), material},
                {QStringLiteral("QUANTIDADE"), 30},
                {QStringLiteral("QUANTIDADE_RECEBIDA"), 10},
                {QStringLiteral("VALOR_UNITARIO"), 42.9}});

        // processo, itemCompra and baixaDaysAgo default to null; baixaDaysAgo, when set, is
        // counted back from today_.
        struct Request
        {
            int material;
            int daysAgo;
            double quantidade;
            const char *aprovado;
            const char *observacao;
            QVariant processo = {}; // the purchase process's number, of the order's year
            QVariant itemCompra = {};
            QVariant baixaDaysAgo = {};
        };
        const int other = materialCode(2);    // belt
        const int another = materialCode(15); // compressed-air filter
        // Six requests from 20 to 4 days back. The first is written off 12 days back, the second
        // is tied to process 1 and purchase item 1, and the last, 4 days back, receives the
        // attachment below.
        const Request requests[] = {
            {material, 20, 8, "S", "Reposição do estoque mínimo", {}, {}, 12},
            {material, 15, 30, "S", "Compra programada do trimestre", 1, 1},
            {other, 9, 12, "S", "Troca preventiva das correias da linha 1", 2},
            {another, 7, 6, "N", "Filtro fora do padrão homologado"},
            {material, 6, 15, "P", "Reserva para a parada geral"},
            {material, 4, 25, "S", "Material para a reforma do redutor"},
        };
        qint64 last = 0;
        for (const Request &r : requests) {
            const qint64 number = nextval("KORVA_MAT.SQ_SOLICITACAO_COMPRA");
            // Each request is dated 09:30 on its day.
            const QDateTime day = daysAgo(r.daysAgo, 9 * 60 + 30);
            // Only "S" counts as approved and gets DATA_APROVACAO; "N" and "P" get none.
            const bool approved = QLatin1String(r.aprovado) == QLatin1String("S");
            const bool hasProcess = !r.processo.isNull();
            insert(
                QStringLiteral("KORVA_MAT.SOLICITACAO_COMPRA"),
                {{QStringLiteral("ANO_SOLICITACAO"), day.date().year()},
                 {QStringLiteral("NUMERO_SOLICITACAO"), number},
                 {QStringLiteral("DATA"), day},
                 {QStringLiteral("TIPO"), 1},
                 {QStringLiteral("CODIGO_EMPRESA"), company},
                 {QStringLiteral("CODIGO_MATERIAL"), r.material},
                 {QStringLiteral("QUANTIDADE"), r.quantidade},
                 {QStringLiteral("CODIGO_UNIDADE_MEDIDA"), unitOf(r.material)},
                 {QStringLiteral("PREVISAO_ENTREGA"),
                  QDateTime(day.date().addDays(21), QTime(0, 0))},
                 {QStringLiteral("CODIGO_ALMOXARIFADO"), stockroom},
                 {QStringLiteral("CODIGO_FUNCIONARIO"), 1},
                 {QStringLiteral("CODIGO_OBJETO_CUSTO_ORCAMENTO"), costObject},
                 {QStringLiteral("CODIGO_OBJETO_CUSTO"), costObject},
                 {QStringLiteral("CODIGO_EMPENHO"), accountOfFamily(materialFamilies_[r.material])},
                 {QStringLiteral("APROVADO"), QString::fromLatin1(r.aprovado)},
                 {QStringLiteral("DATA_APROVACAO"),
                  approved ? QVariant(QDateTime(day.date(), QTime(0, 0))) : QVariant()},
                 {QStringLiteral("PRIORIDADE"), 0},
                 {QStringLiteral("OBSERVACAO"), text(r.observacao)},
                 {QStringLiteral("FORMA"), 1},
                 {QStringLiteral("ANO_PROCESSO"),
                  hasProcess ? QVariant(ordered.year()) : QVariant()},
                 {QStringLiteral("NUMERO_PROCESSO"), r.processo},
                 {QStringLiteral("ID_ITEM_COMPRA"), r.itemCompra},
                 {QStringLiteral("DATA_BAIXA"),
                  r.baixaDaysAgo.isNull()
                      ? QVariant()
                      : QVariant(
                            QDateTime(today_.addDays(-r.baixaDaysAgo.toInt()), QTime(0, 0)))}});
            last = number;
        }
        // The last request carries a technical sheet to be sent to the supplier.
        const QDateTime attached = daysAgo(4, 0);
        insert(QStringLiteral("KORVA_MAT.SOLICITACAO_COMPRA_ANEXOS"),
               {{QStringLiteral("ID_SOLICITACAO_COMPRA_ANEXOS"),
                 nextval("KORVA_MAT.SQ_SOLICITACAO_COMPRA_ANEXOS")},
                {QStringLiteral("ANO_SOLICITACAO"), attached.date().year()},
                {QStringLiteral("NUMERO_SOLICITACAO"), last},
                {QStringLiteral("NOME_ARQUIVO"), QStringLiteral("especificacao_tecnica.txt")},
                {QStringLiteral("ANEXO"),
                 text("Especificação técnica\nMarca homologada pela engenharia; enviar o "
                      "certificado de conformidade com a entrega.\n")
                     .toUtf8()},
                {QStringLiteral("OBSERVACAO"), text("Especificação para o fornecedor")},
                {QStringLiteral("ENVIAR_FORNECEDOR"), 1},
                {QStringLiteral("USUARIO"), QString::fromLatin1(demoUser)},
                {QStringLiteral("DATA"), attached}});
    }

    // The material of the company's requisition items that appears on most of them, outside
    // the families under quotas, neither blocked nor out of stock; the first such when none.
    int mostRequisitioned(int company)
    {
        db::Query query(database_.name());
        query.setSql(
            QStringLiteral("SELECT I.CODIGO_MATERIAL, COUNT(*) N FROM KORVA_MAT.ITEM_REQUISICAO I "
                           "JOIN KORVA_MAT.REQUISICAO R ON R.ANO_REQUISICAO = I.ANO_REQUISICAO "
                           "AND R.NUMERO_REQUISICAO = I.NUMERO_REQUISICAO "
                           "JOIN KORVA_MAT.MATERIAL M ON M.CODIGO_MATERIAL = I.CODIGO_MATERIAL "
                           "JOIN KORVA_MAT.FAMILIA F ON F.CODIGO_FAMILIA = M.CODIGO_FAMILIA "
                           "WHERE R.CODIGO_EMPRESA = :empresa AND F.CONTROLA_COTA_CONSUMO = 0 "
                           "GROUP BY I.CODIGO_MATERIAL ORDER BY 2 DESC, 1"));
        query.paramByName(QStringLiteral("empresa")).setValue(company);
        query.Open();
        // Rows come in falling count, then code. The first one still in requisitionable_ wins;
        // with no matching requisition the first requisitionable material is returned.
        for (query.first(); !query.eof(); query.next()) {
            const int code = int(query.field(0).asInteger());
            for (const auto &[material, unit] : requisitionable_) {
                if (material == code)
                    return code;
            }
        }
        return requisitionable_.front().first;
    }

    // Returns an empty string for a code that is not in materials_.
    QString unitOf(int material) const
    {
        for (const auto &[code, unit] : materials_) {
            if (code == material)
                return unit;
        }
        return {};
    }

    // Copy of an equipment row that later steps choose from. The four default codes come either
    // from the parent machine or from random draws.
    struct Equipment
    {
        qint64 key;
        int company;
        bool active;
        bool machine; // a machine or a component: something an order is written for
        int costObject;
        qint64 risco, seguranca, providencia, prioridade;
        QString descricao;
    };

    qint64 addEquipment(int company, const QString &tag, const QString &cte,
                        const QString &descricao, std::optional<qint64> parent, int costObject,
                        bool active, bool machine, const Equipment *defaults)
    {
        // With defaults given, the four codes are copied from it; otherwise each is drawn from its
        // code table. Only machines can get a supplier, with 60% chance.
        const qint64 key = nextval("KORVA_MAN.SQ_OBJETO_INDUSTRIA");
        Equipment e{key,
                    company,
                    active,
                    machine,
                    costObject,
                    defaults ? defaults->risco : any(risks_),
                    defaults ? defaults->seguranca : any(protection_),
                    defaults ? defaults->providencia : any(measures_),
                    defaults ? defaults->prioridade : any(priorities_),
                    descricao};
        insert(QStringLiteral("KORVA_MAN.OBJETO_INDUSTRIA"),
               {{QStringLiteral("SEQUENCIAL_OBJETO_INDUSTRIA"), key},
                {QStringLiteral("CODIGO_CTE"), cte},
                {QStringLiteral("NUMERO_TAG"), tag},
                {QStringLiteral("DESCRICAO"), descricao},
                {QStringLiteral("ESTADO"), active ? QStringLiteral("A") : QStringLiteral("D")},
                {QStringLiteral("SEQUENCIAL_OBJETO_PAI"), parent ? QVariant(*parent) : QVariant()},
                {QStringLiteral("CODIGO_OBJETO_CUSTO"), costObject},
                {QStringLiteral("CODIGO_EMPRESA"), company},
                {QStringLiteral("CODIGO_FORNECEDOR"),
                 machine && chance(60) ? QVariant(any(suppliers_)) : QVariant()},
                {QStringLiteral("SEQUENCIAL_RISCO"), e.risco},
                {QStringLiteral("SEQUENCIAL_SEGURANCA"), e.seguranca},
                {QStringLiteral("SEQUENCIAL_PROVIDENCIA"), e.providencia},
                {QStringLiteral("SEQUENCIAL_PRIORIDADE"), e.prioridade}});
        // The database repeats the four defaults in KORVA_MAN.RECOMENDACOES.
        equipment_.push_back(e);
        return key;
    }

    // Plants > lines > machines > components, mostly active; a few machines and components
    // are deactivated ('D').
    void plant()
    {
        // Lines per plant are 2 + size / 2, so size 3 gives three. The last line of each plant is
        // the utilities line.
        const int linesPerPlant = 2 + size_ / 2;
        for (size_t c = 0; c < companyCodes_.size(); ++c) {
            const int company = companyCodes_[c];
            const QString prefix = QLatin1String(tagPrefixes[c]);
            const std::vector<int> &costs = costObjects_[company];
            const QString city = text(companyTemplates[c].cidade);
            for (int p = 1; p <= 2; ++p) {
                const QString plantTag = QStringLiteral("%1-U%2").arg(prefix).arg(p);
                // CTE "company as two digits.plant": company 1, plant 2 is "01.2". Lines, machines
                // and components add two-digit parts, as in "01.2.03.01.02".
                const QString plantCte =
                    QStringLiteral("%1.%2").arg(company, 2, 10, QLatin1Char('0')).arg(p);
                const qint64 plantKey =
                    addEquipment(company, plantTag, plantCte,
                                 QStringLiteral("Unidade Fabril %1 - %2").arg(p).arg(city),
                                 std::nullopt, costs.back(), true, false, nullptr);
                for (int l = 1; l <= linesPerPlant; ++l) {
                    const bool utilities = l == linesPerPlant;
                    const QString lineTag = QStringLiteral("%1-L%2").arg(plantTag).arg(l);
                    const QString lineCte =
                        QStringLiteral("%1.%2").arg(plantCte).arg(l, 2, 10, QLatin1Char('0'));
                    // The utilities line is charged to costs[2] and the other lines alternate
                    // between costs[3] and costs[4]; every company has at least five cost objects.
                    const int lineCost = utilities ? costs[2] : costs[3 + (l - 1) % 2];
                    const qint64 lineKey = addEquipment(
                        company, lineTag, lineCte,
                        utilities
                            ? QStringLiteral("Utilidades da unidade %1").arg(p)
                            : QStringLiteral("Linha de produção %1 da unidade %2").arg(l).arg(p),
                        plantKey, lineCost, true, false, nullptr);
                    for (int m = 1; m <= 3; ++m) {
                        const QString machineName = text(pick(random_, machineNames));
                        const QString machineTag =
                            QStringLiteral("%1-M%2").arg(lineTag).arg(m, 2, 10, QLatin1Char('0'));
                        const QString machineCte =
                            QStringLiteral("%1.%2").arg(lineCte).arg(m, 2, 10, QLatin1Char('0'));
                        // About 6% of machines are deactivated.
                        const bool machineActive = !chance(6);
                        const qint64 machineKey =
                            addEquipment(company, machineTag, machineCte,
                                         QStringLiteral("%1 %2").arg(
                                             machineName, machineTag.mid(prefix.size() + 1)),
                                         lineKey, lineCost, machineActive, true, nullptr);
                        // A copy, because the component calls below push_back into equipment_,
                        // which may move its elements; the defaults pointer points at this copy.
                        const Equipment machine = equipment_.back();
                        // The first machine of each line gets a monthly plan.
                        if (m == 1)
                            preventivePlans_.push_back(
                                {machineKey,
                                 QStringLiteral("Preventiva mensal - %1").arg(machine.descricao)});
                        for (int k = 1; k <= 2; ++k) {
                            const QString componentName = text(pick(random_, componentNames));
                            // Components of an inactive machine are inactive as well. 70% of
                            // components copy the machine's four defaults.
                            const bool componentActive = machineActive && !chance(5);
                            const Equipment *defaults = chance(70) ? &machine : nullptr;
                            addEquipment(company, QStringLiteral("%1-C%2").arg(machineTag).arg(k),
                                         QStringLiteral("%1.%2")
                                             .arg(machineCte)
                                             .arg(k, 2, 10, QLatin1Char('0')),
                                         QStringLiteral("%1 - %2").arg(componentName, machineName),
                                         machineKey, lineCost, componentActive, true, defaults);
                        }
                    }
                }
            }
        }
        // Plan keys start at 1 in preventivePlans_ order, which preventiveOrder relies on when it
        // derives a plan number from the index.
        int key = 0;
        for (const auto &[equipment, descricao] : preventivePlans_)
            insert(QStringLiteral("KORVA_MAN.PREVENTIVA_EQUIPAMENTO"),
                   {{QStringLiteral("SEQUENCIAL_PREVENTIVA_EQUIPAME"), ++key},
                    {QStringLiteral("SEQUENCIAL_OBJETO_INDUSTRIA"), equipment},
                    {QStringLiteral("DESCRICAO"), descricao.left(300)},
                    {QStringLiteral("PERIODO"), 30},
                    {QStringLiteral("ALERTA"), 7}});
    }

    // Some users see only their own company; DEMO and the rest see every company.
    void companyPermissions()
    {
        for (const Person &person : people_) {
            // About 20% of the users with a login other than the demo are limited to their own
            // company.
            if (person.username.isEmpty() || person.username == QLatin1String(demoUser) ||
                !chance(20))
                continue;
            insert(QStringLiteral("KORVA.PERMISSAO_EMPRESA_USUARIO"),
                   {{QStringLiteral("USERNAME"), person.username},
                    {QStringLiteral("CODIGO_EMPRESA"), person.company}});
        }
    }

    // ---------------------------------------------------------------------------------------
    // Service orders over the last six months, denser in the last 30 days, in every
    // situation, numbered in the order they were opened.

    struct Order
    {
        qint64 key;
        int company;
        QDateTime opened;
        QDateTime end; // closing, or the creation day for orders still running
        // Points into equipment_, which no longer grows after plant(), so the pointer stays valid.
        const Equipment *equipment;
        int costObject;
        int requester;
    };

    // age is in whole days. The bands get more closed orders the older they are: age 10 with draw
    // 65 gives 'P', age 40 with draw 95 gives 'N'.
    static char situationFor(int age, int draw)
    {
        if (age >= 60)
            return draw < 85 ? 'E' : draw < 90 ? 'F' : draw < 95 ? 'P' : 'A';
        if (age >= 30)
            return draw < 60 ? 'E' : draw < 70 ? 'P' : draw < 90 ? 'A' : draw < 95 ? 'F' : 'N';
        return draw < 30 ? 'N' : draw < 60 ? 'A' : draw < 72 ? 'P' : draw < 92 ? 'E' : 'F';
    }

    QDateTime between(const QDateTime &from, const QDateTime &to)
    {
        // Works in minutes, with at least one, so an empty or reversed range returns from. The
        // span is capped at 2^30 to fit bounded's int. From 08:00 to 10:00 the span is 120, so the
        // result is 08:00 plus 0 to 119 minutes.
        const qint64 span = qMax<qint64>(from.secsTo(to) / 60, 1);
        return from.addSecs(60 * qint64(random_.bounded(int(qMin<qint64>(span, 1 << 30)))));
    }

    // Valid because codes are given 1, 2, 3… in the order people_ is filled.
    const Person &personOf(int code) const { return people_[size_t(code - 1)]; }

    std::vector<int> activeEmployees(int company) const
    {
        std::vector<int> codes;
        for (const Person &p : people_)
            if (p.company == company && p.active)
                codes.push_back(p.code);
        return codes;
    }

    // The company's active maintenance crew, or all its active employees when it has none.
    std::vector<int> crew(int company) const
    {
        std::vector<int> codes;
        for (const Person &p : people_)
            if (p.company == company && p.active && p.maintenance)
                codes.push_back(p.code);
        return codes.empty() ? activeEmployees(company) : codes;
    }

    void serviceOrders()
    {
        std::vector<std::pair<QDateTime, int>> plans;
        // 50 + 25 × size orders per company: size 2 gives 100.
        const int perCompany = 50 + 25 * size_;
        for (const int company : companyCodes_) {
            for (int i = 0; i < perCompany; ++i) {
                // 45% of orders are opened in the last 30 days and the rest 31 to 180 days back,
                // between 07:00 and 17:00.
                const int age = chance(45) ? between(1, 30) : between(31, 180);
                plans.emplace_back(daysAgo(age, between(7 * 60, 17 * 60)), company);
            }
        }
        // Sorting by opening time makes the sequence numbers follow the opening order across
        // companies; stable_sort keeps ties in drawing order.
        std::stable_sort(plans.begin(), plans.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
        for (const auto &[opened, company] : plans)
            serviceOrder(
                company, opened,
                situationFor(int(opened.date().daysTo(today_)), int(random_.bounded(100))));
        // The preventive order comes last, so it has the highest key although it was opened five
        // days ago.
        preventiveOrder();
    }

    Order newOrder(int company, const QDateTime &opened)
    {
        std::vector<const Equipment *> candidates;
        for (const Equipment &e : equipment_)
            if (e.company == company && e.machine && e.active)
                candidates.push_back(&e);
        const std::vector<int> staff = activeEmployees(company);
        Order order{nextval("KORVA_MAN.SQ_ORDEM_SERVICO"), company, opened, {}, nullptr, 0, 0};
        // 10% of orders, and all orders when the company has no active machine, have no equipment
        // and take a random cost object of the company.
        order.equipment = chance(90) && !candidates.empty() ? any(candidates) : nullptr;
        order.costObject =
            order.equipment ? order.equipment->costObject : any(costObjects_[company]);
        // The demo user requests about 20% of the first company's orders.
        order.requester = company == companyCodes_.front() && chance(20) ? 1 : any(staff);
        return order;
    }

    void insertOrder(const Order &order, const QVariantMap &more)
    {
        // The maintenance responsibles come from the crew, which falls back to all active
        // employees.
        const std::vector<int> staff = crew(order.company);
        const Equipment *e = order.equipment;
        const Person &requester = personOf(order.requester);
        QVariantMap values{
            {QStringLiteral("SEQUENCIAL_ORDEM_SERVICO"), order.key},
            {QStringLiteral("NUMERO_ORDEM_SERVICO"), order.key},
            {QStringLiteral("DESCRICAO_ORDEM_SERVICO"),
             e ? QStringLiteral("%1 - %2").arg(text(pick(random_, requestTexts)), e->descricao)
               : text(pick(random_, requestTexts))},
            {QStringLiteral("CODIGO_OBJETO_CUSTO"), order.costObject},
            {QStringLiteral("CODIGO_FUNCIONARIO"), order.requester},
            {QStringLiteral("SEQUENCIAL_PROVIDENCIA"), e ? e->providencia : any(measures_)},
            {QStringLiteral("SEQUENCIAL_SEGURANCA"), e ? e->seguranca : any(protection_)},
            {QStringLiteral("SEQUENCIAL_RISCO"), e ? e->risco : any(risks_)},
            {QStringLiteral("SEQUENCIAL_PRIORIDADE"),
             e && chance(70) ? e->prioridade : any(priorities_)},
            {QStringLiteral("SEQUENCIAL_PROCEDIMENTO_PADRAO"),
             chance(70) ? procedures_.front() : any(procedures_)},
            {QStringLiteral("SEQUENCIAL_TIPO_MANUTENCAO"),
             maintenanceTypes_[size_t(random_.bounded(int(maintenanceTypes_.size())))]},
            {QStringLiteral("SEQUENCIAL_OBJETO_INDUSTRIA"), e ? QVariant(e->key) : QVariant()},
            {QStringLiteral("DATA_ABERTURA"), order.opened},
            {QStringLiteral("PROPRIA_TERCEIRO"), QStringLiteral("P")},
            {QStringLiteral("INTERNO_EXTERNO"), QStringLiteral("I")},
            {QStringLiteral("NORMAL_FIXA"), QStringLiteral("N")},
            {QStringLiteral("EMPRESTIMO"), chance(3) ? QStringLiteral("1") : QStringLiteral("0")},
            {QStringLiteral("PRE_ENCERRADO"), QStringLiteral("0")},
            {QStringLiteral("USUARIO"),
             requester.username.isEmpty() ? QString::fromLatin1(demoUser) : requester.username},
            {QStringLiteral("CODIGO_EMPRESA"), order.company},
            {QStringLiteral("CODIGO_RESPONSAVEL_MANUTENCAO"),
             chance(70) ? QVariant(any(staff)) : QVariant()},
            {QStringLiteral("CODIGO_RESPONSAVEL2_MANUTENCAO"),
             chance(30) ? QVariant(any(staff)) : QVariant()},
        };
        if (chance(30))
            values.insert(QStringLiteral("TEMPO_EXECUCAO_PADRAO"),
                          QDateTime(db::dayCountEpoch(), QTime{between(0, 7), 15 * between(0, 3)}));
        if (chance(5))
            values.insert(QStringLiteral("OBRA"),
                          QStringLiteral("OB-%1-%2")
                              .arg(order.opened.date().year())
                              .arg(between(1, 40), 3, 10, QLatin1Char('0')));
        if (chance(3))
            values.insert(QStringLiteral("OBRACIVMEC"), QStringLiteral("CV"));
        if (chance(15))
            values.insert(QStringLiteral("OBSERVACAO"),
                          QStringLiteral("Liberar o equipamento com a produção antes de iniciar."));
        // more is applied last, so its keys replace the defaults above, such as PRE_ENCERRADO,
        // NORMAL_FIXA and PROPRIA_TERCEIRO.
        for (auto it = more.begin(); it != more.end(); ++it)
            values.insert(it.key(), it.value());
        insert(QStringLiteral("KORVA_MAN.ORDEM_SERVICO"), values);
    }

    void serviceOrder(int company, const QDateTime &opened, char situation)
    {
        Order order = newOrder(company, opened);
        // Nothing happens on the creation day itself, so that no date lies in the future
        // whatever the hour the database is made at.
        const QDateTime now(today_, QTime(0, 0));
        order.end = now;
        QVariantMap more;
        auto closer = [&] {
            const Person &p = personOf(any(crew(company)));
            return p.username.isEmpty() ? QString::fromLatin1(demoUser) : p.username;
        };
        if (situation == 'E' || situation == 'P') {
            // latest is 12 days after opening or today's midnight, whichever comes first. Orders
            // are at least a day old and opened between 07:00 and 17:00, so the range from one
            // hour after opening to one hour before latest is never empty.
            const QDateTime latest = qMin(opened.addDays(12), now);
            const QDateTime preClosed = between(opened.addSecs(3600), latest.addSecs(-3600));
            more.insert(QStringLiteral("PRE_ENCERRADO"), QStringLiteral("1"));
            more.insert(QStringLiteral("DATA_PRE_ENCERRAMENTO"), preClosed);
            more.insert(QStringLiteral("USUARIO_PRE_ENCERRA"), closer());
            // end becomes the pre-closing, so the order's bulletins, requisitions and purchases
            // fall before it.
            order.end = preClosed;
            if (situation == 'E') {
                // The closing is at least ten minutes after the pre-closing and no later than
                // latest.
                const QDateTime closed = between(preClosed.addSecs(600), latest);
                more.insert(QStringLiteral("DATA_ENCERRAMENTO"), closed);
                more.insert(QStringLiteral("USUARIO_ENCERRA"), closer());
                if (chance(60))
                    more.insert(QStringLiteral("HORARIO_PARADA_TOTAL"),
                                between(1, 32) * 15 / 1440.0);
                if (chance(30))
                    more.insert(QStringLiteral("HORARIO_PARADA_PARCIAL"),
                                between(1, 16) * 15 / 1440.0);
            }
        } else if (situation == 'F') {
            more.insert(QStringLiteral("NORMAL_FIXA"), QStringLiteral("F"));
        }
        // About 8% of orders are outsourced and then get third-party services.
        const bool outsourced = chance(8);
        if (outsourced) {
            more.insert(QStringLiteral("PROPRIA_TERCEIRO"), QStringLiteral("T"));
            more.insert(QStringLiteral("INTERNO_EXTERNO"), QStringLiteral("E"));
        }
        insertOrder(order, more);

        labourLines(order);
        // Hours booked make an order "Aberta"; a standing order may have them or not.
        if (situation != 'N' && (situation != 'F' || chance(50)))
            bulletins(order, between(1, 3));
        if (outsourced)
            outsourcedServices(order);
        // Requisitions go only to orders in 'A', 'E' or 'P', and are withdrawn only for 'E'.
        if (situation != 'N' && situation != 'F' && chance(25))
            requisition(order, situation == 'E');
        if (situation != 'N' && chance(5))
            directPurchase(order);
    }

    void labourLines(const Order &order)
    {
        // Zero to three draws. A repeated name is skipped, so an order may end with fewer lines
        // than drawn.
        const int count = between(0, 3);
        std::vector<int> used;
        for (int i = 0; i < count; ++i) {
            const int n = int(random_.bounded(int(std::size(labourNames))));
            if (std::find(used.begin(), used.end(), n) != used.end())
                continue;
            used.push_back(n);
            insert(QStringLiteral("KORVA_MAN.ORDEM_SERV_MAO_OBRA"),
                   {{QStringLiteral("ID_ORDEM_SERV_MAO_OBRA"),
                     nextval("KORVA_MAN.SQ_ORDEM_SERV_MAO_OBRA")},
                    {QStringLiteral("SEQUENCIAL_ORDEM_SERVICO"), order.key},
                    {QStringLiteral("MAO_DE_OBRA"), text(labourNames[n])},
                    {QStringLiteral("TEMPO_ESTIMADO"),
                     QDateTime(order.opened.date(), QTime{between(0, 7), 15 * between(1, 3)})}});
        }
    }

    // Returns the key of the last item.
    qint64 bulletins(const Order &order, int count)
    {
        const std::vector<int> staff = crew(order.company);
        qint64 item = 0;
        for (int b = 0; b < count; ++b) {
            ++bulletinKey_;
            // The bulletin day lies between the opening and order.end, stored as a date only.
            const QDateTime day = between(order.opened, order.end);
            insert(QStringLiteral("KORVA_MAN.BOLETIM_SERVICO"),
                   {{QStringLiteral("SEQUENCIAL_BOLETIM_SERVICO"), bulletinKey_},
                    {QStringLiteral("NUMERO_BOLETIM_SERVICO"), 50000 + bulletinKey_},
                    {QStringLiteral("DATA_MOVIMENTO"), QDateTime(day.date(), QTime(0, 0))},
                    {QStringLiteral("CODIGO_FUNCIONARIO"), any(staff)}});
            const int items = between(1, 2);
            for (int i = 0; i < items; ++i) {
                // Item keys keep counting across bulletins and orders; the key returned is the
                // last one made.
                item = ++bulletinItemKey_;
                insert(QStringLiteral("KORVA_MAN.ITEM_BOLETIM_SERVICO"),
                       {{QStringLiteral("SEQUENCIAL_ITEM_BOLETIM_SERVIC"), item},
                        {QStringLiteral("SEQUENCIAL_BOLETIM_SERVICO"), bulletinKey_},
                        {QStringLiteral("SEQUENCIAL_ORDEM_SERVICO"), order.key},
                        {QStringLiteral("SEQUENCIAL_SERVICO"), any(services_)},
                        {QStringLiteral("HS_NORMAIS"), 15 * between(2, 32)},
                        {QStringLiteral("HS_EXTRAS"), chance(20) ? 15 * between(1, 8) : 0},
                        {QStringLiteral("OBSERVACAO"),
                         chance(30) ? QVariant(QStringLiteral("Serviço executado conforme "
                                                              "solicitado."))
                                    : QVariant()}});
            }
        }
        return item;
    }

    void outsourcedServices(const Order &order)
    {
        // One or two third-party services, each worth 150.0 to 25000.0 and with one or two service
        // types.
        const int count = between(1, 2);
        for (int i = 0; i < count; ++i) {
            const qint64 key = nextval("KORVA_MAN.SQ_SERVICO_TERCEIROS");
            insert(
                QStringLiteral("KORVA_MAN.SERVICO_TERCEIROS"),
                {{QStringLiteral("SEQUENCIAL_SERVICO_TERCEIROS"), key},
                 {QStringLiteral("SEQUENCIAL_ORDEM_SERVICO"), order.key},
                 {QStringLiteral("SEQUENCIAL_OBJETO_INDUSTRIA"),
                  order.equipment ? QVariant(order.equipment->key) : QVariant()},
                 {QStringLiteral("SEQUENCIAL_FORNECEDOR"), any(suppliers_)},
                 {QStringLiteral("DATA"),
                  QDateTime(between(order.opened, order.end).date(), QTime(0, 0))},
                 {QStringLiteral("DOCUMENTO"), QStringLiteral("NF %1").arg(between(1000, 99999))},
                 {QStringLiteral("VALOR"), between(1500, 250000) / 10.0}});
            const int types = between(1, 2);
            for (int t = 0; t < types; ++t)
                insert(QStringLiteral("KORVA_MAN.ITEM_SERVICO_TERCEIRO"),
                       {{QStringLiteral("SEQUENCIAL_ITEM_SERVICO"),
                         nextval("KORVA_MAN.SQ_ITEM_SERVICO_TERCEIRO")},
                        {QStringLiteral("SEQUENCIAL_SERVICO_TERCEIROS"), key},
                        {QStringLiteral("SEQUENCIAL_SERVICO"), any(services_)}});
        }
    }

    // A requisition of one to three materials from the company's central stockroom, charged to
    // the order's cost object; a withdrawn one is attended, its issues are in the stock ledger,
    // and it may have a return; the items of one still open are reserved by the database.
    void requisition(const Order &order, bool withdrawn)
    {
        const QDateTime day = between(order.opened, order.end);
        const int year = day.date().year();
        const qint64 number = nextval("KORVA_MAT.SQ_NUMERO_REQUISICAO");
        const Person &requester = personOf(order.requester);
        const QString user = requester.username.isEmpty() ? requester.name : requester.username;
        insert(QStringLiteral("KORVA_MAT.REQUISICAO"),
               {{QStringLiteral("ANO_REQUISICAO"), year},
                {QStringLiteral("NUMERO_REQUISICAO"), number},
                {QStringLiteral("DATA"), QDateTime(day.date(), QTime(0, 0))},
                {QStringLiteral("SOLICITANTE"), user},
                {QStringLiteral("AUTORIZANTE"), QString::fromLatin1(demoUser)},
                {QStringLiteral("ATENDIDA"), withdrawn ? 1 : 0},
                {QStringLiteral("TIPO_REQUISICAO"), QStringLiteral("A")},
                {QStringLiteral("CODIGO_FUNCIONARIO"), requester.code},
                {QStringLiteral("CODIGO_TIPO_MOVIMENTACAO"), industrialOrderMovement},
                {QStringLiteral("DATA_CRIACAO"), day},
                {QStringLiteral("USUARIO_CRIACAO"), user.left(30)},
                {QStringLiteral("CODIGO_EMPRESA"), order.company},
                {QStringLiteral("SEQUENCIAL_ORDEM_SERVICO"), order.key}});
        // Items are taken at a stride of 7 from a random start: with 18 materials and start 15
        // they are 15, 4 and 11. Since 7 and 18 share no factor, three items never repeat a
        // material.
        const size_t first = size_t(random_.bounded(int(requisitionable_.size())));
        const int count = between(1, 3);
        for (int i = 0; i < count; ++i) {
            const auto &[material, unit] =
                requisitionable_[(first + size_t(i) * 7) % requisitionable_.size()];
            const int quantity = between(1, 12);
            insert(
                QStringLiteral("KORVA_MAT.ITEM_REQUISICAO"),
                {{QStringLiteral("ANO_REQUISICAO"), year},
                 {QStringLiteral("NUMERO_REQUISICAO"), number},
                 {QStringLiteral("CODIGO_MATERIAL"), material},
                 {QStringLiteral("CODIGO_ALMOXARIFADO"), centralOf(order.company)},
                 {QStringLiteral("CODIGO_OBJETO_CUSTO"), order.costObject},
                 {QStringLiteral("CODIGO_EMPENHO"), accountOfFamily(materialFamilies_[material])},
                 {QStringLiteral("QUANTIDADE_DIGITADA"), quantity},
                 {QStringLiteral("CODIGO_UNIDADE_DIGITADA"), unit},
                 {QStringLiteral("QUANTIDADE_REQUISITADA"), quantity},
                 {QStringLiteral("QUANTIDADE_APROVADA"), quantity},
                 {QStringLiteral("QUANTIDADE_RETIRADA"),
                  withdrawn ? QVariant(quantity) : QVariant()},
                 {QStringLiteral("QUANTIDADE_DIGITADA_RET"),
                  withdrawn ? QVariant(quantity) : QVariant()},
                 {QStringLiteral("CODIGO_UNIDADE_DIGITADA_RET"),
                  withdrawn ? QVariant(unit) : QVariant()},
                 {QStringLiteral("DATA_ATENDIMENTO"), withdrawn ? QVariant(day) : QVariant()}});
            // A withdrawn item also leaves the central stockroom through an exit in the ledger,
            // carrying the requisition number.
            if (withdrawn)
                ledger(material, centralOf(order.company), day, 'S', quantity, 0,
                       QStringLiteral("REQ"), number, order.costObject, industrialOrderMovement);
            // Only the first item, when more than one unit was taken, and with 30% chance: one
            // unit comes back. Return numbers start at 1 for each year.
            if (withdrawn && i == 0 && quantity > 1 && chance(30)) {
                const int returnNumber = ++returnNumbers_[year];
                insert(QStringLiteral("KORVA_MAT.DEVOLUCAO"),
                       {{QStringLiteral("ANO_DEVOLUCAO"), year},
                        {QStringLiteral("NUMERO_DEVOLUCAO"), returnNumber},
                        {QStringLiteral("DATA"), order.end},
                        {QStringLiteral("USUARIO_CRIACAO"), QString::fromLatin1(demoUser)},
                        {QStringLiteral("SEQUENCIAL_ORDEM_SERVICO"), order.key}});
                insert(QStringLiteral("KORVA_MAT.ITEM_DEVOLUCAO"),
                       {{QStringLiteral("ANO_DEVOLUCAO"), year},
                        {QStringLiteral("NUMERO_DEVOLUCAO"), returnNumber},
                        {QStringLiteral("CODIGO_MATERIAL"), material},
                        {QStringLiteral("QUANTIDADE_DIGITADA"), 1},
                        {QStringLiteral("CODIGO_UNIDADE_DIGITADA"), unit},
                        {QStringLiteral("QUANTIDADE_DEVOLVIDA"), 1},
                        {QStringLiteral("CODIGO_UNIDADE_DEVOLVIDA"), unit}});
            }
        }
    }

    // Material bought for the order and charged to it on entry.
    void directPurchase(const Order &order)
    {
        // Entry note keys come from a counter. The value is quantity times 5.00 to 400.00, charged
        // to the order's cost object and number.
        const qint64 note = ++entryNoteKey_;
        const int material = any(materials_).first;
        const int quantity = between(1, 6);
        insert(QStringLiteral("KORVA_MAT.NOTA_ENTRADA"),
               {{QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), note},
                {QStringLiteral("NUMERO_NOTA"), between(10000, 999999)},
                {QStringLiteral("DATA_ENTRADA"),
                 QDateTime(between(order.opened, order.end).date(), QTime(0, 0))},
                {QStringLiteral("CODIGO_FORNECEDOR"), any(suppliers_)},
                {QStringLiteral("CODIGO_EMPRESA"), order.company}});
        insert(QStringLiteral("KORVA_MAT.ITEM_ENTRADA"),
               {{QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), note},
                {QStringLiteral("CODIGO_ALMOXARIFADO"), 1},
                {QStringLiteral("CODIGO_MATERIAL"), material},
                {QStringLiteral("QUANTIDADE"), quantity},
                {QStringLiteral("VALOR_TOTAL"), quantity * between(500, 40000) / 100.0}});
        insert(QStringLiteral("KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA"),
               {{QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), note},
                {QStringLiteral("CODIGO_ALMOXARIFADO"), 1},
                {QStringLiteral("CODIGO_MATERIAL"), material},
                {QStringLiteral("CODIGO_OBJETO_CUSTO"), order.costObject},
                {QStringLiteral("NUM_OS_MANUTENCAO_INDUSTRIAL"), order.key},
                {QStringLiteral("QUANTIDADE_OS_MANUTENCAO"), quantity}});
    }

    // The one order generated by a preventive plan: opened five days ago on the first company's
    // first planned machine, with hours booked and its checklist answered.
    void preventiveOrder()
    {
        const int company = companyCodes_.front();
        const Equipment *machine = nullptr;
        qint64 plan = 0; // plans are numbered from 1 in the order of preventivePlans_
        // Finds the first plan whose machine is active and belongs to the first company; the plan
        // number is its index + 1, matching the keys in plant(). With none found, machine stays
        // null and plan 0.
        for (size_t i = 0; i < preventivePlans_.size() && !machine; ++i) {
            for (const Equipment &e : equipment_) {
                if (e.key == preventivePlans_[i].first && e.company == company && e.active) {
                    machine = &e;
                    plan = qint64(i) + 1;
                }
            }
        }
        Order order = newOrder(company, daysAgo(5, 8 * 60));
        order.equipment = machine;
        // The cost object follows the machine when one was found.
        order.costObject = machine ? machine->costObject : order.costObject;
        // end is today's midnight, so the bulletin falls between the opening and today.
        order.end = QDateTime(today_, QTime(0, 0));
        // The keys at index 2 of maintenance types and procedures, set through more so they
        // replace the random ones.
        insertOrder(order, {{QStringLiteral("SEQUENCIAL_TIPO_MANUTENCAO"), maintenanceTypes_[2]},
                            {QStringLiteral("SEQUENCIAL_PROCEDIMENTO_PADRAO"), procedures_[2]},
                            {QStringLiteral("DESCRICAO_ORDEM_SERVICO"),
                             QStringLiteral("Preventiva mensal - %1")
                                 .arg(machine ? machine->descricao : QString())}});
        insert(QStringLiteral("KORVA_MAN.PREVENTIVA_OS"),
               {{QStringLiteral("SEQUENCIAL_ORDEM_SERVICO"), order.key},
                {QStringLiteral("SEQUENCIAL_PREVENTIVA_EQUIPAME"), plan}});
        labourLines(order);
        const qint64 item = bulletins(order, 1);
        int n = 0;
        // Checklist rows 1 to 4 hang on the last bulletin item; the fourth is unverified with no
        // value.
        for (const char *value : checklistValues) {
            insert(
                QStringLiteral("KORVA_MAN.VERIFICACAO_BIS"),
                {{QStringLiteral("SEQUENCIAL_VERIFICACAO"), ++n},
                 {QStringLiteral("SEQUENCIAL_ITEM_BOLETIM_SERVIC"), item},
                 {QStringLiteral("VERIFICADO"), n == 4 ? QStringLiteral("N") : QStringLiteral("S")},
                 {QStringLiteral("VALOR"), n == 4 ? QVariant() : QVariant(text(value))}});
        }
    }

    void failureCodes()
    {
        // IDs run from 1 in list order for each table; ATIVO follows the entry's flag.
        const auto fill = [this](const QString &table, const QString &key, const auto &codes) {
            int id = 0;
            for (const FailureCode &code : codes)
                insert(table, {{key, ++id},
                               {QStringLiteral("DESCRICAO"), text(code.descricao)},
                               {QStringLiteral("ATIVO"), code.ativo ? 1 : 0}});
        };
        fill(QStringLiteral("KORVA_MAN.FALHAS"), QStringLiteral("ID_FALHAS"), failures);
        fill(QStringLiteral("KORVA_MAN.LOCAL_FALHAS"), QStringLiteral("ID_LOCAL_FALHAS"),
             failureLocations);
        fill(QStringLiteral("KORVA_MAN.CAUSA_FALHAS"), QStringLiteral("ID_CAUSA_FALHAS"),
             failureCauses);
    }

    // The latest closed order of the first company on a machine gets what its closing
    // recorded: a failure analysis and the machine exchanged for another of the plant.
    void closingRecords()
    {
        const int company = companyCodes_.front();
        db::Query closed(database_.name());
        // The latest closed order of the first company that has equipment; ties are broken by the
        // higher key.
        closed.setSql(QStringLiteral(
            "SELECT SEQUENCIAL_ORDEM_SERVICO, SEQUENCIAL_OBJETO_INDUSTRIA "
            "FROM KORVA_MAN.ORDEM_SERVICO WHERE DATA_ENCERRAMENTO IS NOT NULL "
            "AND SEQUENCIAL_OBJETO_INDUSTRIA IS NOT NULL AND CODIGO_EMPRESA = :EMPRESA "
            "ORDER BY DATA_ENCERRAMENTO DESC, SEQUENCIAL_ORDEM_SERVICO DESC"));
        closed.paramByName(QStringLiteral("EMPRESA")).setValue(company);
        closed.Open();
        // With no such order, nothing is recorded.
        if (closed.isEmpty())
            return;
        const qint64 order =
            closed.fieldByName(QStringLiteral("SEQUENCIAL_ORDEM_SERVICO")).asInteger();
        const qint64 removed =
            closed.fieldByName(QStringLiteral("SEQUENCIAL_OBJETO_INDUSTRIA")).asInteger();
        insert(QStringLiteral("KORVA_MAN.ANALISE_FALHA"),
               {{QStringLiteral("ID_ANALISE_FALHA"), nextval("KORVA_MAN.SQ_ANALISE_FALHA")},
                {QStringLiteral("ID_FALHAS"), 4},
                {QStringLiteral("ID_LOCAL_FALHAS"), 1},
                {QStringLiteral("ID_CAUSA_FALHAS"), 2},
                {QStringLiteral("SEQUENCIAL_ORDEM_SERVICO"), order}});
        // The replacement is the first other active machine of the company in equipment_ order.
        const auto spare =
            std::find_if(equipment_.begin(), equipment_.end(), [&](const Equipment &e) {
                return e.company == company && e.machine && e.active && e.key != removed;
            });
        if (spare == equipment_.end())
            return;
        insert(QStringLiteral("KORVA_MAN.TRANSFERENCIA_ATIVO"),
               {{QStringLiteral("ID_TRANSFERENCIA_ATIVO"),
                 nextval("KORVA_MAN.SQ_TRANSFERENCIA_ATIVO")},
                {QStringLiteral("CODIGO_EQUIPAMENTO_RET"), removed},
                {QStringLiteral("CODIGO_EQUIPAMENTO_INST"), spare->key},
                {QStringLiteral("SEQUENCIAL_ORDEM_SERVICO"), order},
                {QStringLiteral("OBSERVACAO"),
                 QStringLiteral("Equipamento retirado enviado para recuperação na oficina.")}});
    }

    db::Database &database_;
    const int size_;
    const QString demoPassword_;
    QRandomGenerator random_;
    std::vector<int> companyCodes_;
    // Every employee code in creation order.
    std::vector<int> employeeCodes_;
    // Logins in creation order; rights() walks them.
    QStringList userNames_;
    std::vector<Person> people_;
    // Set by creationDay; the steps before it must not read it.
    QDate today_;
    std::map<int, std::vector<int>> costObjects_; // by company
    std::vector<qint64> maintenanceTypes_, risks_, protection_, measures_, priorities_;
    std::vector<qint64> services_;
    std::vector<qint64> procedures_; // the first is code "0"
    std::vector<int> suppliers_;
    std::vector<std::pair<int, QString>> materials_; // code, unit
    std::vector<Equipment> equipment_;
    std::vector<std::pair<qint64, QString>> preventivePlans_; // equipment, description
    // Counters that hand out keys 1, 2, 3… for bulletins, bulletin items and entry notes.
    qint64 bulletinKey_ = 0;
    qint64 bulletinItemKey_ = 0;
    qint64 entryNoteKey_ = 0;
    // Materials, stock and requisitions draw from a generator of their own, so that the plant
    // and the orders stay as they were.
    QRandomGenerator stockRandom_{demoSeed + 1};
    std::map<int, int> materialFamilies_;                  // by material
    std::vector<std::pair<int, QString>> requisitionable_; // neither blocked nor out of stock
    std::map<int, std::vector<qint64>> addresses_;         // by stockroom
    qint64 addressKey_ = 0;
    qint64 assetKey_ = 0;
    // Last return number used, by year.
    std::map<int, int> returnNumbers_;
};

// Runs a query and reads its column N, so callers must alias their single result as N.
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
    // A UUID makes the name unique for each call, so repeated or overlapping calls never clash in
    // Qt's connection registry.
    explicit OwnConnection(const QString &file)
        : name_(QStringLiteral("korva-demo-%1").arg(QUuid::createUuid().toString(QUuid::Id128)))
    {
        QSqlDatabase connection = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
        connection.setDatabaseName(file);
        connection.setUserName(QString::fromLatin1(demoUser));
        // A failed open is stored rather than thrown, so createDemoDatabase can build its message
        // with the file name.
        if (!connection.open())
            error_ = connection.lastError().text();
    }
    ~OwnConnection()
    {
        // database(name_, false) fetches the connection without opening it; it is closed before it
        // is removed.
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
    // Checked before the schema or any row is read.
    if (size < 1)
        throw db::DbError(
            QStringLiteral("Tamanho inválido para a base de demonstração: %1.").arg(size));
    // The schema must be at the latest version, since the generator writes to its current tables.
    if (schemaVersion(database) != latestSchemaVersion())
        throw db::DbError(QStringLiteral("Instale o esquema do banco de dados antes de gerar os "
                                         "dados de demonstração."));
    // The transaction starts before the emptiness check, so check and inserts share it; commit is
    // reached only when run returns without throwing.
    db::TransactionGuard transaction(database);
    // Any existing company makes the database count as not empty.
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
    // Decided before the connection opens the file; an empty file is treated like a missing one.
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
                // A file counts as a suite database when it has the schema-version table or no
                // tables at all. An error while checking is appended to the refusal message.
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
        // Runs on new files and on existing suite files alike.
        installSchema(database);
        // Data is generated only when no company exists, so a filled database is left as it is,
        // with no error.
        if (count(database, QStringLiteral("SELECT COUNT(*) N FROM KORVA_FIS.EMPRESA")) == 0)
            generateDemoData(database, size, demoPassword);
    }
}

} // namespace korva::suite
