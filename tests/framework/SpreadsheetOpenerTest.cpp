// The print base's spreadsheet opener. The desktop's "file" handler is replaced, so nothing
// real starts.

#include "framework/SpreadsheetOpener.h"

#include "ScriptedDialogs.h"

#include <QDesktopServices>
#include <QObject>
#include <QUrl>

#include <gtest/gtest.h>

using namespace korva;

namespace {

class OpenedFiles : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> urls;

public Q_SLOTS:
    void open(const QUrl &url) { urls.append(url); }
};

class FileHandler
{
public:
    // `method` names the receiver's slot; one it lacks makes the opening fail, as on a
    // desktop without a program for the file.
    explicit FileHandler(const char *method)
    {
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &opened, method);
    }
    ~FileHandler() { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }

    OpenedFiles opened;
};

TEST(SpreadsheetOpenerTest, OpensTheFileWithTheDesktopsProgram)
{
    FileHandler handler("open");
    test::ScriptedDialogs dialogs;
    framework::openSpreadsheet(QStringLiteral("/tmp/relatório.xls"));
    EXPECT_EQ(handler.opened.urls,
              QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/tmp/relatório.xls"))});
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST(SpreadsheetOpenerTest, WarnsWhenNoProgramStarts)
{
    FileHandler handler("noSuchSlot");
    test::ScriptedDialogs dialogs;
    framework::openSpreadsheet(QStringLiteral("/tmp/relatorio.xlsx"));
    ASSERT_EQ(dialogs.messages().size(), 1u);
    const ui::Message &warning = dialogs.messages().front();
    EXPECT_EQ(warning.text, QStringLiteral("Não foi possível iniciar o Microsoft Excel ou o "
                                           "OpenOffice.\nVerifique se algum destes softwares "
                                           "estão instalado!"));
    EXPECT_EQ(warning.caption, QStringLiteral(".:: Advertência ::."));
    EXPECT_EQ(warning.type, ui::MsgDlgType::Warning);
    EXPECT_EQ(warning.buttons, ui::MsgDlgButtons(ui::MsgDlgButton::Ok));
}

} // namespace

#include "SpreadsheetOpenerTest.moc"
