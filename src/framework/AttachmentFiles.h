#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// Files stored in the database (equipment drawings, purchase-request attachments) written to
// the folder QUORVIND under the user's temporary folder (made readable by the user only),
// under the base name of the stored file name, then opened or printed by the desktop's own
// programs.
namespace korva::framework {

// The base name the file is written under: folders, drive letters and ".." dropped; empty
// when nothing usable is left.
QString attachmentBaseName(const QString &storedName);

// The folder, created when missing; throws std::runtime_error when it cannot be made private
// to the user (another user's folder, or a link).
QString attachmentFolder();

// Writes the file (replacing one of the same name) and returns its path. Throws
// std::runtime_error "Erro ao Carregar o Arquivo de Anexo!" followed by the reason.
QString writeAttachment(const QString &storedName, const QByteArray &contents);

enum class AttachmentAction { Open, Print };

// Opens (the desktop's default program) or prints (`lp`, the path as its one argument, no
// shell) a written attachment; false when it could not be started. Tests replace it.
using AttachmentLauncher = std::function<bool(AttachmentAction action, const QString &path)>;
AttachmentLauncher installAttachmentLauncher(AttachmentLauncher launcher); // returns the old one
bool launchAttachment(AttachmentAction action, const QString &path);

} // namespace korva::framework
