#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <vector>

namespace korva::ui {

enum Language : int { Portuguese = 1, Spanish = 2, English = 3 };

// The active language of the module. The data module owns the one that forms follow; while it
// lives it is LangDispatcher::main().
class LangDispatcher : public QObject
{
    Q_OBJECT

public:
    explicit LangDispatcher(QObject *parent = nullptr);
    ~LangDispatcher() override;

    static LangDispatcher *main();

    int activeLanguage() const { return language_; }
    void setActiveLanguage(int language); // anything outside 1 to 3 counts as Portuguese

    static QStringList languageNames(); // "Portuguese", "Spanish", "English"

Q_SIGNALS:
    void languageChanged(int language);

private:
    int language_ = Portuguese;
};

// Texts in the three languages: Portuguese, Spanish, English.
using Texts = std::array<QString, 3>;

// A form's translation object: the texts of its components and its string table ("IDS_0",
// "IDS_1", ...) in the three languages. It follows the main dispatcher live.
class FormTranslation : public QObject
{
    Q_OBJECT

public:
    explicit FormTranslation(QObject *form);

    // A property of a component ("text", "windowTitle", "toolTip", "title").
    void addProperty(QObject *target, const char *property, const Texts &texts);
    // Anything else that shows a text (a grid column caption).
    void addSetter(std::function<void(const QString &)> setter, const Texts &texts);
    void addString(const QString &id, const Texts &texts);

    int language() const { return language_; }
    QString string(const QString &id) const; // in the active language; empty when unknown
    void apply(int language);

Q_SIGNALS:
    void translated(int language);

private:
    struct Entry
    {
        std::function<void(const QString &)> set;
        Texts texts;
    };
    std::vector<Entry> entries_;
    QHash<QString, Texts> strings_;
    int language_ = Portuguese;
};

// The grid toolkit's own texts, loaded from an INI file with one section per language.
class GridLocalizer : public QObject
{
    Q_OBJECT

public:
    explicit GridLocalizer(QObject *parent = nullptr);

    // False when the file does not exist or holds no language; nothing changes then.
    bool loadFromFile(const QString &path);
    QStringList languages() const;
    // Counting from 0; past the end selects the last language of the file.
    void selectLanguage(int index);
    int languageIndex() const { return index_; }
    bool isActive() const { return active_; }
    void setActive(bool active) { active_ = active; }

    // The active language's text of a resource, or the fallback.
    QString text(const QString &resource, const QString &fallback) const;

    static GridLocalizer *main();

private:
    std::vector<std::pair<QString, QHash<QString, QString>>> sections_;
    int index_ = -1;
    bool active_ = false;
};

} // namespace korva::ui
