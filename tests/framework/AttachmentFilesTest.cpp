// Stored attachments written to the user's private QUORVIND folder, whatever name was stored.

#include "framework/AttachmentFiles.h"

#include "TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>
#include <stdexcept>

namespace korva::test {
namespace {

// Writes one attachment for each stored name, then checks the returned path, the content, the
// owner-only permissions of each file and of the folder, and that nothing is written outside the
// folder.
TEST(AttachmentFilesTest, AttachmentsAreWrittenInsideTheirPrivateFolderOnly)
{
    const TempPathOverride temp;
    // The expected folder sits directly under the override's temporary path, so earlier runs leave
    // nothing in it.
    const QString folder = QDir(temp.path()).filePath(QStringLiteral("QUORVIND"));

    struct Case
    {
        QString stored;
        QString written; // empty: refused
    };
    // A directory part in either Unix or Windows form is cut down to the last component, so "../x"
    // and "/etc/x" both give x. Names with no usable last part (.., a trailing slash, blanks) must
    // be refused.
    const Case cases[] = {
        {QStringLiteral("manual.pdf"), QStringLiteral("manual.pdf")},
        {QStringLiteral("../x"), QStringLiteral("x")},
        {QStringLiteral("/etc/x"), QStringLiteral("x")},
        {QStringLiteral("a/b"), QStringLiteral("b")},
        {QStringLiteral("C:\\Desenhos\\planta.dwg"), QStringLiteral("planta.dwg")},
        {QStringLiteral(".."), QString()},
        {QStringLiteral("pasta/"), QString()},
        {QStringLiteral("  "), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        // A refused name must throw std::runtime_error whose message starts with the attachment
        // loading error; reaching ADD_FAILURE means a file was written instead.
        if (c.written.isEmpty()) {
            try {
                framework::writeAttachment(c.stored, "conteudo");
                ADD_FAILURE() << "written";
            } catch (const std::runtime_error &e) {
                EXPECT_TRUE(QString::fromUtf8(e.what())
                                .startsWith(QStringLiteral("Erro ao Carregar o Arquivo de Anexo!")))
                    << e.what();
            }
            continue;
        }
        // The content is the stored name itself, so when two cases map to x, the file holds the
        // bytes of the later case.
        const QString path = framework::writeAttachment(c.stored, c.stored.toUtf8());
        EXPECT_EQ(path, QDir(folder).filePath(c.written));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), c.stored.toUtf8()) << "the second of one name replaces the first";
        // No read or write bits for group or others on each written file.
        EXPECT_EQ(file.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup
                                        | QFile::WriteOther),
                  QFile::Permissions());
    }
    // The folder gives group and others no read access and no search access.
    EXPECT_EQ(QFileInfo(folder).permissions() & (QFile::ReadGroup | QFile::ReadOther
                                                 | QFile::ExeGroup | QFile::ExeOther),
              QFile::Permissions());
    // Exactly four files remain: the two cases that map to x share one file, and the refused names
    // created nothing. entryList sorts by name by default.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System),
              QStringList({QStringLiteral("b"), QStringLiteral("manual.pdf"),
                           QStringLiteral("planta.dwg"), QStringLiteral("x")}));
    // Nothing named x appears in the folder's parent, which is where "../x" would point.
    EXPECT_FALSE(QFile::exists(QFileInfo(folder).absolutePath() + QStringLiteral("/x")));
}

} // namespace
} // namespace korva::test
