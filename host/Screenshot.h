#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

class QWidget;

namespace korva::host {

// Waits for the module's first window, saves it as a PNG and closes it, so that the host
// ends without anyone at the screen. Works inside modal loops too.
class Screenshot : public QObject
{
    Q_OBJECT

public:
    explicit Screenshot(const QString &file);

    bool saved() const { return saved_; }
    QString error() const { return error_; }

private:
    void tick();
    static QWidget *firstWindow();

    QString file_;
    QTimer timer_;
    int ticks_ = 0;
    int seenAt_ = -1;
    bool saved_ = false;
    QString error_ = QStringLiteral("Nenhuma janela apareceu.");
};

} // namespace korva::host
