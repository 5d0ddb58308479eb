#pragma once

#include <QList>
#include <QObject>
#include <QString>

namespace korva::ui {

// Components are found by their name (their objectName) anywhere below a form.
template<typename T = QObject> T *findComponent(const QObject *root, const QString &name)
{
    if (!root)
        return nullptr;
    return root->findChild<T *>(name);
}

// Every component below root whose class is, or derives from, the named class.
inline QList<QObject *> componentsOfClass(const QObject *root, const char *className)
{
    QList<QObject *> found;
    if (!root)
        return found;
    for (QObject *child : root->findChildren<QObject *>()) {
        if (child->inherits(className))
            found.append(child);
    }
    return found;
}

} // namespace korva::ui
