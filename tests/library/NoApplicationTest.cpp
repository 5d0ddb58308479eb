// A host that calls the module before it has made an application object of its own; this
// executable's main makes none.

#include "HostFixture.h"
#include "library/Library.h"
#include "module/DataModule_Library.h"
#include "module/Session.h"
#include "platform/db/Query.h"
#include "service_orders/TF_Ordem_Servico.h"

#include <QApplication>

#include <gtest/gtest.h>

using namespace korva;

namespace {

// Calls DBSync with the fixture's connection name as UTF-8 bytes and null for the other two
// arguments. The temporary byte array lives until the call returns, so the pointer stays valid
// throughout.
void sync(test::HostFixture &host)
{
    DBSync(nullptr, host.connectionName().toUtf8().constData(), nullptr);
}

TEST(HostWithoutApplication, TheModuleMakesTheApplicationObjectAndFreesItAtExit)
{
    // main makes no application object, so the sync below is the first thing that could create
    // one.
    ASSERT_EQ(QCoreApplication::instance(), nullptr);
    test::HostFixture host;
    // Language 3 written into the session row must come back through the data module once the sync
    // has read the session.
    host.writeSessionRow(QStringLiteral("*BDE*LANGUAGE"), QStringLiteral("3"), 1);

    sync(host);
    EXPECT_NE(qobject_cast<QApplication *>(QCoreApplication::instance()), nullptr);
    ASSERT_TRUE(module::sessionCreated());
    EXPECT_EQ(module::globals().DataModule_Library->language(), 3);

    Ex_F_Ordem_Servico(nullptr, false);
    QPointer<service_orders::TF_Ordem_Servico> list = library::F_Ordem_Servico();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isVisible());
    EXPECT_TRUE(list->Q_Ordem_Servico->isOpen());

    // LibExit must destroy the open list (the QPointer turns null), end the session and delete the
    // application object the module made.
    LibExit();
    EXPECT_EQ(list, nullptr);
    EXPECT_FALSE(module::sessionCreated());
    EXPECT_EQ(QCoreApplication::instance(), nullptr);
}

TEST(HostWithoutApplication, ANonGraphicalApplicationObjectLeavesTheModuleUnstarted)
{
    int argc = 1;
    char name[] = "host";
    char *argv[] = {name, nullptr};
    // The host owns a non-graphical application object on the stack. The module has to leave it
    // alone and start nothing.
    QCoreApplication application(argc, argv);
    test::HostFixture host;

    // Windows cannot exist beside a QCoreApplication: the module refuses instead of aborting.
    sync(host);
    Ex_F_Ordem_Servico(nullptr, false);
    EXPECT_FALSE(module::sessionCreated());
    EXPECT_EQ(library::F_Ordem_Servico(), nullptr);
    LibExit();
    // LibExit must not delete an application object the host made.
    EXPECT_EQ(QCoreApplication::instance(), &application);
}

} // namespace

int main(int argc, char **argv)
{
    // Windows can be made without a display: offscreen is used unless the environment already
    // names a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
