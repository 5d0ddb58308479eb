#include "module/TF_Login_Confirmacao.h"

#include "database/SuiteDatabase.h"
#include "module/TF_Login_ConfirmacaoStatements.h"
#include "module/U_KORVA.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ModalResult.h"
#include "platform/ui/Screen.h"

#include <QFocusEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSqlDatabase>
#include <QUrl>
#include <QUrlQuery>
#include <QValidator>

namespace korva::module {

namespace sql = login_confirmacao_sql;

namespace {

QPointer<TF_Login_Confirmacao> &applicationForm()
{
    static QPointer<TF_Login_Confirmacao> form;
    return form;
}

// Forces what is typed, or pasted, into one letter case.
class LetterCase final : public QValidator
{
public:
    LetterCase(bool upper, QObject *parent)
        : QValidator(parent)
        , upper_(upper)
    {}

    State validate(QString &input, int &) const override
    {
        input = upper_ ? input.toUpper() : input.toLower();
        return Acceptable;
    }

private:
    bool upper_;
};

// Overwrites the characters, then lets the memory go. Only a string that is the last holder
// of its characters is overwritten where they are: callers drop the other holders first.
void wipe(QString &text)
{
    text.fill(QChar(u'\0'));
    text.clear();
}

void wipeParams(db::Database &database)
{
    QStringList lines = database.params();
    database.setParams({});
    for (QString &line : lines)
        wipe(line);
}

// What names the main connection's database for a login of our own, read from the Qt
// connection itself: a connection borrowed from the host need not have it in its parameter
// list. The file of an SQLite connection; the address of a PostgreSQL server, with the
// connection's options (the suite reaches servers by host name or address, never by socket).
QString serverNameOf(const QSqlDatabase &main)
{
    if (main.driverName() == u"QSQLITE")
        return main.databaseName();
    if (main.driverName() != u"QPSQL")
        return {};
    QUrl url;
    url.setScheme(QStringLiteral("postgresql"));
    url.setHost(main.hostName());
    if (main.port() > 0)
        url.setPort(main.port());
    url.setPath(u'/' + main.databaseName());
    QUrlQuery options;
    for (const QString &option : main.connectOptions().split(u';', Qt::SkipEmptyParts)) {
        const QString key = option.section(u'=', 0, 0).trimmed();
        // The login names its program itself.
        if (!key.isEmpty() && key != u"application_name")
            options.addQueryItem(key, option.section(u'=', 1).trimmed());
    }
    url.setQuery(options);
    return url.toString();
}

// The main connection's parameters with the check's login values in place of its own.
QStringList loginParams(const QStringList &main, const QString &server, const QString &user,
                        const QString &password)
{
    const QString serverKey = QStringLiteral("SERVER NAME");
    const QString userKey = QStringLiteral("USER NAME");
    const QString passwordKey = QStringLiteral("PASSWORD");
    QStringList lines;
    for (const QString &line : main) {
        const QString key = line.section(u'=', 0, 0).trimmed();
        if (key.compare(serverKey, Qt::CaseInsensitive) != 0 &&
            key.compare(userKey, Qt::CaseInsensitive) != 0 &&
            key.compare(passwordKey, Qt::CaseInsensitive) != 0)
            lines << line;
    }
    lines << serverKey + u'=' + server << userKey + u'=' + user << passwordKey + u'=' + password;
    return lines;
}

bool isPlainKey(const QKeyEvent *event, std::initializer_list<int> keys)
{
    if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    for (int key : keys) {
        if (event->key() == key)
            return true;
    }
    return false;
}

} // namespace

TF_Login_Confirmacao::TF_Login_Confirmacao(QWidget *parent)
    : framework::TFilter(parent)
    , Query1(db::DataBaseName)
    , Database_Login(QStringLiteral("Database_Senha"))
{
    setObjectName(QStringLiteral("F_Login_Confirmacao"));
    setWindowTitle(QStringLiteral("Login"));
    resize(340, 0); // as high as its content
    applicationForm() = this;

    Query1.setObjectName(QStringLiteral("Query1"));
    Query1.setSql(sql::dual());
    Database_Login.setObjectName(QStringLiteral("Database_Login"));

    Label1 = new QLabel(QStringLiteral("Digite o nome do usuário e a senha"), clientArea());
    Label1->setObjectName(QStringLiteral("Label1"));
    Usuario = new QLineEdit(clientArea());
    Usuario->setObjectName(QStringLiteral("Usuario"));
    Usuario->setValidator(new LetterCase(true, Usuario));
    Senha = new QLineEdit(clientArea());
    Senha->setObjectName(QStringLiteral("Senha"));
    Senha->setEchoMode(QLineEdit::Password);
    Senha->setStyleSheet(QStringLiteral("lineedit-password-character: 42")); // '*'
    Senha->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText |
                               Qt::ImhNoAutoUppercase | Qt::ImhPreferLowercase);
    Senha->setValidator(new LetterCase(false, Senha));
    Label2 = new QLabel(QStringLiteral("Usuário"), clientArea());
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setBuddy(Usuario);
    Label3 = new QLabel(QStringLiteral("Senha"), clientArea());
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setBuddy(Senha);

    contentLayout()->setContentsMargins(14, 12, 14, 14);
    contentLayout()->setSpacing(10);
    contentLayout()->addWidget(Label1);
    auto *fields = new QGridLayout;
    fields->setHorizontalSpacing(10);
    fields->setVerticalSpacing(8);
    fields->addWidget(Label2, 0, 0);
    fields->addWidget(Usuario, 0, 1);
    fields->addWidget(Label3, 1, 0);
    fields->addWidget(Senha, 1, 1);
    fields->setColumnStretch(1, 1);
    contentLayout()->addLayout(fields);
    setTabOrder(Usuario, Senha);

    Usuario->installEventFilter(this);
    Senha->installEventFilter(this);
}

TF_Login_Confirmacao::~TF_Login_Confirmacao()
{
    Database_Login.close();
    wipeParams(Database_Login);
}

void TF_Login_Confirmacao::formShow()
{
    userFilled_ = false;
    Query1.close();
    Query1.Open();
    Senha->setFocus();
}

void TF_Login_Confirmacao::formActivate()
{
    // The first activation of a showing: coming back from the error message keeps what the
    // user typed.
    if (userFilled_)
        return;
    userFilled_ = true;
    Usuario->setText(UsuarioBanco());
}

void TF_Login_Confirmacao::formClose()
{
    // The second session lasts only for the check; a password typed and not sent goes too.
    Database_Login.close();
    wipeParams(Database_Login);
    QString typed = takePassword();
    wipe(typed);
}

QString TF_Login_Confirmacao::takePassword()
{
    // The edit lets go of its text first, so that the copy returned is the only one left to
    // overwrite; setText also drops the edit's undo history, which holds the typed keys.
    QString password = Senha->text();
    Senha->setText(QString());
    return password;
}

void TF_Login_Confirmacao::UsuarioExit()
{
    const QString upper = Usuario->text().toUpper();
    if (upper != Usuario->text())
        Usuario->setText(upper);
}

bool TF_Login_Confirmacao::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == Usuario || watched == Senha) && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (isPlainKey(key, {Qt::Key_Escape})) {
            ui::guarded(this, [this] { B_CancelaClick(); });
            return true;
        }
        if (watched == Senha && isPlainKey(key, {Qt::Key_Return, Qt::Key_Enter})) {
            ui::guarded(this, [this] { B_OKClick(); });
            return true;
        }
    }
    if (watched == Usuario && event->type() == QEvent::FocusOut)
        ui::guarded(this, [this] { UsuarioExit(); });
    return framework::TFilter::eventFilter(watched, event);
}

void TF_Login_Confirmacao::B_OKClick()
{
    UsuarioExit();
    const QString user = Usuario->text().trimmed();
    QString password = takePassword();
    bool accepted = false;
    {
        ui::HourglassCursor hourglass;
        accepted = connectAs(user, password);
    }
    wipe(password);

    conectou = accepted;
    if (conectou) {
        current_user = user;
        setModalResult(ui::mrOk);
        return;
    }
    ui::MessageDlg(QStringLiteral("Senha e usuário não combinam !"), ui::MsgDlgType::Error,
                   ui::MsgDlgButton::Ok);
    Senha->setFocus();
}

bool TF_Login_Confirmacao::connectAs(const QString &user, const QString &password)
{
    bool connected = false;
    try {
        Query1.close();
        Query1.Open();
        Database_Login.close();
        const db::Database &main = db::Database::byName(Query1.databaseName());
        // A file database's users are checked at every login of the connection, this one too.
        suite::registerSqliteSuite();
        Database_Login.setParams(loginParams(
            main.params(), serverNameOf(QSqlDatabase::database(main.connectionName(), false)), user,
            password));
        Database_Login.open();
        connected = Database_Login.isConnected();
    } catch (const std::exception &) {
        // A wrong pair, an unknown user, an unreachable server: the user is told the same.
        connected = false;
    }
    wipeParams(Database_Login);
    return connected;
}

void TF_Login_Confirmacao::B_CancelaClick()
{
    conectou = false;
    setModalResult(ui::mrCancel);
}

TF_Login_Confirmacao *F_Login_Confirmacao()
{
    return applicationForm();
}

bool permiteClienteDevRomaneio()
{
    const TF_Login_Confirmacao *form = F_Login_Confirmacao();
    if (!form)
        return false;
    db::Query query(db::DataBaseName);
    query.setSql(sql::permiteClienteDevRomaneio());
    query.paramByName(QStringLiteral("USUARIO")).setAsString(form->Usuario->text());
    query.Open();
    return !query.isEmpty() &&
           query.fieldByName(QStringLiteral("PERMITE_CLIENTE_DEV_ROMANEIO")).asInteger() == 1;
}

} // namespace korva::module
