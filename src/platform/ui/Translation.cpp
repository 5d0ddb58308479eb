/*
 * Keeps the module's active language and the per-form texts that follow it. The last
 * LangDispatcher constructed becomes the main one, and each FormTranslation made while it lives
 * copies its language and is reapplied on every change. Setters run once when added and again on
 * each apply. GridLocalizer reads the grid toolkit's texts from an INI file, one section per
 * language, and answers lookups only while active.
 */
#include "platform/ui/Translation.h"

#include <QFile>
#include <QTextStream>
#include <QVariant>

#include <algorithm>

namespace korva::ui {

namespace {

QPointer<LangDispatcher> &mainDispatcher()
{
    // A QPointer, so once the dispatcher is destroyed main() gives null, and forms created after
    // that stay in Portuguese.
    static QPointer<LangDispatcher> dispatcher;
    return dispatcher;
}

QPointer<GridLocalizer> &mainLocalizer()
{
    static QPointer<GridLocalizer> localizer;
    return localizer;
}

int validLanguage(int language)
{
    // Anything outside 1 to 3 becomes Portuguese: 0 or 4 both give 1.
    return language >= Portuguese && language <= English ? language : Portuguese;
}

} // namespace

LangDispatcher::LangDispatcher(QObject *parent)
    : QObject(parent)
{
    mainDispatcher() = this;
}

LangDispatcher::~LangDispatcher() = default;

LangDispatcher *LangDispatcher::main()
{
    return mainDispatcher();
}

void LangDispatcher::setActiveLanguage(int language)
{
    language = validLanguage(language);
    // No signal is emitted when the language does not actually change.
    if (language == language_)
        return;
    language_ = language;
    Q_EMIT languageChanged(language_);
}

QStringList LangDispatcher::languageNames()
{
    return {QStringLiteral("Portuguese"), QStringLiteral("Spanish"), QStringLiteral("English")};
}

FormTranslation::FormTranslation(QObject *form)
    : QObject(form)
{
    setObjectName(QStringLiteral("siLang"));
    // Without a main dispatcher the form keeps Portuguese and never follows later changes.
    if (LangDispatcher *dispatcher = LangDispatcher::main()) {
        language_ = dispatcher->activeLanguage();
        connect(dispatcher, &LangDispatcher::languageChanged, this, &FormTranslation::apply);
    }
}

void FormTranslation::addProperty(QObject *target, const char *property, const Texts &texts)
{
    // The guard skips targets deleted since; the property name is copied because the char pointer
    // need not outlive this call.
    QPointer<QObject> guard(target);
    const QByteArray name(property);
    addSetter(
        [guard, name](const QString &text) {
            if (guard)
                guard->setProperty(name.constData(), text);
        },
        texts);
}

void FormTranslation::addSetter(std::function<void(const QString &)> setter, const Texts &texts)
{
    // Languages 1 to 3 map to indexes 0 to 2: English (3) takes texts[2].
    setter(texts.at(language_ - 1));
    entries_.push_back({std::move(setter), texts});
}

void FormTranslation::addString(const QString &id, const Texts &texts)
{
    strings_.insert(id, texts);
}

QString FormTranslation::string(const QString &id) const
{
    const auto it = strings_.constFind(id);
    return it == strings_.constEnd() ? QString() : it->at(language_ - 1);
}

void FormTranslation::apply(int language)
{
    // Each apply rewrites every entry, even when the language is the same as before.
    language_ = validLanguage(language);
    for (const Entry &entry : entries_)
        entry.set(entry.texts.at(language_ - 1));
    Q_EMIT translated(language_);
}

GridLocalizer::GridLocalizer(QObject *parent)
    : QObject(parent)
{
    mainLocalizer() = this;
}

GridLocalizer *GridLocalizer::main()
{
    return mainLocalizer();
}

bool GridLocalizer::loadFromFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    // Parsed into a local list, so a failed load leaves the current sections and index untouched.
    decltype(sections_) sections;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            sections.emplace_back(line.mid(1, line.size() - 2), QHash<QString, QString>());
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        // A key needs at least one character before '=' and a section to go in; lines before the
        // first section are dropped, a repeated key keeps its last value, and the value keeps any
        // spaces right after '='.
        if (equals > 0 && !sections.empty())
            sections.back().second.insert(line.left(equals).trimmed(), line.mid(equals + 1));
    }
    if (sections.empty())
        return false;
    sections_ = std::move(sections);
    // A successful load always selects the first section.
    index_ = 0;
    return true;
}

QStringList GridLocalizer::languages() const
{
    QStringList names;
    for (const auto &section : sections_)
        names.append(section.first);
    return names;
}

void GridLocalizer::selectLanguage(int index)
{
    if (sections_.empty())
        return;
    // With three sections, 5 selects 2 and -1 selects 0.
    index_ = std::clamp(index, 0, int(sections_.size()) - 1);
}

QString GridLocalizer::text(const QString &resource, const QString &fallback) const
{
    // index_ stays -1 until a file loads, so lookups return the fallback until then.
    if (!active_ || index_ < 0)
        return fallback;
    return sections_.at(index_).second.value(resource, fallback);
}

} // namespace korva::ui
