/*
 * Writes attachments stored in the database into a per-user folder under the temporary directory
 * and hands them to a replaceable launcher. writeAttachment reduces the stored name to a base
 * name, gets a checked folder from attachmentFolder and writes the file there. launchAttachment
 * calls whichever launcher is installed, the system one by default. Each failure is thrown as
 * std::runtime_error with the shared load-error text in front.
 */
#include "framework/AttachmentFiles.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

#include <stdexcept>
#include <unistd.h>

namespace korva::framework {

namespace {

const QString LoadError = QStringLiteral("Erro ao Carregar o Arquivo de Anexo!");

[[noreturn]] void fail(const QString &reason)
{
    throw std::runtime_error((LoadError + reason).toStdString());
}

bool systemLaunch(AttachmentAction action, const QString &path)
{
    // Printing starts lp detached with the path as a single argument, so spaces or shell
    // characters in the name reach it unchanged. The result tells only whether the process
    // started.
    if (action == AttachmentAction::Print)
        return QProcess::startDetached(QStringLiteral("lp"), {path});
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

AttachmentLauncher &launcher()
{
    // This function-local static is initialised on first use and holds systemLaunch until a
    // replacement is installed.
    static AttachmentLauncher current = systemLaunch;
    return current;
}

} // namespace

QString attachmentBaseName(const QString &storedName)
{
    // Names come from Windows workstations as often as from Linux ones.
    QString name = storedName;
    // Backslashes become slashes first, so "C:\docs\plan.dwg" splits into parts and section(-1)
    // keeps "plan.dwg", the text after the last slash.
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    name = name.section(QLatin1Char('/'), -1).trimmed();
    // A drive prefix without a folder, such as "D:plan.dwg", survives the split, and dropping its
    // two characters leaves "plan.dwg".
    if (name.size() >= 2 && name.at(1) == QLatin1Char(':'))
        name = name.mid(2);
    name.remove(QChar(0));
    // A name that comes down to "." or ".." would name a folder, so it becomes empty and
    // writeAttachment refuses it.
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return {};
    return name;
}

QString attachmentFolder()
{
    const QString path = QDir(QDir::tempPath()).filePath(QStringLiteral("QUORVIND"));
    const QFileInfo info(path);
    // A link at the folder's path is refused before anything is created, so files never land
    // wherever the link points.
    if (info.isSymLink())
        fail(QStringLiteral("A pasta ") + path + QStringLiteral(" é um atalho."));
    if (!info.exists()) {
        const auto privateToUser = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
        // mkdir may fail because the folder appeared in the meantime. That case passes when a
        // directory is now there, and the ownership check below decides.
        if (!QDir().mkdir(path, privateToUser) && !QFileInfo(path).isDir())
            fail(QStringLiteral("Não foi possível criar a pasta ") + path + QLatin1Char('.'));
    }
    const QFileInfo made(path);
    // The path is read again after creation, and the folder must belong to the real user id.
    // Otherwise the files would go into another user's folder.
    if (!made.isDir() || made.isSymLink() || made.ownerId() != ::getuid())
        fail(QStringLiteral("A pasta ") + path + QStringLiteral(" pertence a outro usuário."));
    // A folder left by an older version keeps nobody else's access either.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

QString writeAttachment(const QString &storedName, const QByteArray &contents)
{
    const QString name = attachmentBaseName(storedName);
    if (name.isEmpty())
        fail(QStringLiteral("Nome de arquivo inválido: \"") + storedName + QStringLiteral("\"."));
    const QString path = QDir(attachmentFolder()).filePath(name);
    // An existing link with the target name is removed first, so opening the file for writing does
    // not follow it.
    if (QFileInfo(path).isSymLink() && !QFile::remove(path))
        fail(QStringLiteral("") + path);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        fail(QStringLiteral("") + file.errorString());
    // The permissions are narrowed to owner read and write before any contents are written.
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    // A short write or a failed flush is an error, even though part of the contents may already be
    // in the file.
    if (file.write(contents) != contents.size() || !file.flush())
        fail(QStringLiteral("") + file.errorString());
    file.close();
    return path;
}

AttachmentLauncher installAttachmentLauncher(AttachmentLauncher replacement)
{
    AttachmentLauncher old = std::move(launcher());
    // An empty replacement puts the system launcher back. The previous launcher is returned so
    // that a test can restore it.
    launcher() = replacement ? std::move(replacement) : AttachmentLauncher(systemLaunch);
    return old;
}

bool launchAttachment(AttachmentAction action, const QString &path)
{
    return launcher()(action, path);
}

} // namespace korva::framework
