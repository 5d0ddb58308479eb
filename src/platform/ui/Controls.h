#pragma once

#include "platform/ui/Guard.h"

#include <QAbstractButton>
#include <QAction>
#include <QToolButton>

#include <functional>

namespace korva::ui {

// Connects a button's click to a handler that runs inside the guard.
inline void onClick(QAbstractButton *button, std::function<void()> handler)
{
    QObject::connect(button, &QAbstractButton::clicked, button,
                     [button, handler = std::move(handler)] { guarded(button, handler); });
}

// Connects a menu item to a handler that runs inside the guard.
inline void onTrigger(QAction *action, std::function<void()> handler)
{
    QObject::connect(action, &QAction::triggered, action,
                     [action, handler = std::move(handler)] { guarded(action, handler); });
}

// A tool-bar button: caption (with its & accelerator), hint, enabled, visible; code may
// press it with click().
class SpeedButton : public QToolButton
{
    Q_OBJECT

public:
    explicit SpeedButton(const QString &name, const QString &caption, const QString &hint = {},
                         QWidget *parent = nullptr)
        : QToolButton(parent)
    {
        setObjectName(name);
        setText(caption);
        setToolTip(hint);
        setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        setAutoRaise(true);
        setFocusPolicy(Qt::NoFocus);
    }
};

} // namespace korva::ui
