#include "platform/db/Backend.h"

#include "platform/db/DbError.h"
#include "platform/db/ValueText.h"

#include <QMutex>
#include <QMutexLocker>

#include <map>

namespace korva::db {

namespace {

struct Registry
{
    QMutex mutex;
    std::map<const Dialect *, std::unique_ptr<OracleTranslator>> translators;
    std::map<const Dialect *, std::map<QString, std::function<void(Backend &)>>> initializers;
};

Registry &registry()
{
    static Registry all;
    return all;
}

OracleTranslator &translatorFor(const Dialect &dialect)
{
    Registry &r = registry();
    QMutexLocker lock(&r.mutex);
    std::unique_ptr<OracleTranslator> &translator = r.translators[&dialect];
    if (!translator)
        translator = std::make_unique<OracleTranslator>(dialect);
    return *translator;
}

} // namespace

Backend::Backend(const Dialect &dialect)
    : dialect_(dialect)
    , translator_(translatorFor(dialect))
{}

std::shared_ptr<const Translation> Backend::translate(const QString &oracleSql)
{
    return translator_.translate(oracleSql);
}

qint64 Backend::execute(const Translation &translation, const ParameterSource &parameters,
                        ResultSet *rows)
{
    qint64 changes = 0;
    if (!translation.block || translation.statements.size() <= 1) {
        for (const BackendStatement &statement : translation.statements)
            run(statement, parameters, rows, changes);
        return changes;
    }
    // An anonymous block is all or nothing: a transaction of its own, or a savepoint inside
    // the caller's.
    const bool own = !inTransaction();
    drvExec(own ? "BEGIN" : "SAVEPOINT korva_block");
    try {
        for (const BackendStatement &statement : translation.statements)
            run(statement, parameters, nullptr, changes);
    } catch (...) {
        undo(own ? "ROLLBACK" : "ROLLBACK TO SAVEPOINT korva_block; RELEASE SAVEPOINT korva_block");
        throw;
    }
    drvExec(own ? "COMMIT" : "RELEASE SAVEPOINT korva_block");
    return changes;
}

qint64 Backend::executeReadOnly(const Translation &translation, const ParameterSource &parameters,
                                ResultSet *rows)
{
    drvBeginReadOnly();
    qint64 changes = 0;
    try {
        changes = execute(translation, parameters, rows);
    } catch (...) {
        try {
            drvEndReadOnly();
        } catch (const DbError &) {
            // The error of the statement is the one to report.
        }
        throw;
    }
    drvEndReadOnly();
    return changes;
}

void Backend::addInitializer(const Dialect &dialect, const QString &name, Initializer initializer)
{
    Registry &r = registry();
    QMutexLocker lock(&r.mutex);
    r.initializers[&dialect][name] = std::move(initializer);
}

void Backend::prepareConnection()
{
    std::optional<QStringList> done = drvPreparedParts();
    if (!done) {
        drvPrepareSession();
        done.emplace();
    }
    std::vector<std::pair<QString, Initializer>> pending;
    {
        Registry &r = registry();
        QMutexLocker lock(&r.mutex);
        for (const auto &[name, initializer] : r.initializers[&dialect_]) {
            if (!done->contains(name))
                pending.emplace_back(name, initializer);
        }
    }
    // An initializer added after the connection was first prepared still runs, once.
    for (const auto &[name, initializer] : pending) {
        initializer(*this);
        drvMarkPrepared(name);
    }
}

void Backend::run(const BackendStatement &statement, const ParameterSource &parameters,
                  ResultSet *rows, qint64 &changes)
{
    if (statementsToFault_ > 0 && --statementsToFault_ == 0)
        raiseStatementFault(statement);
    // Whatever path typed text took, it never reaches the database cut short or breaking the
    // statement: the user is told instead.
    QString problem = unusableTextProblem(statement.sql);
    for (qsizetype i = 0; problem.isEmpty() && i < statement.parameters.size(); ++i) {
        const QVariant value = parameters(statement.parameters[i]);
        if (value.typeId() == QMetaType::QString)
            problem = unusableTextProblem(value.toString());
    }
    if (!problem.isEmpty())
        throw DbError(problem, statement.sql);
    drvRun(statement, parameters, rows, changes);
}

void Backend::raiseStatementFault(const BackendStatement &statement)
{
    // A statement the database refuses, so that the session is in the state a real error
    // leaves; that refusal itself is not the error to report.
    try {
        drvExec("SELECT korva_statement_fault FROM korva_statement_fault");
    } catch (const DbError &) {
    }
    throw DbError(QStringLiteral("Falha provocada para teste: o comando não foi executado."),
                  statement.sql);
}

void Backend::undo(const char *sql) noexcept
{
    try {
        drvExec(sql);
    } catch (...) {
        // The error that made us undo the work is the one to report.
    }
}

} // namespace korva::db
