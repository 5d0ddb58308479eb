#pragma once

// Many users on one database at once: each session is a process of its own with its own
// connection (order_session_worker), saving, pre-closing and closing a small set of shared
// orders through the list's dataset and stored-row statements, and creating orders with their
// labour lines. What they report is checked against what the database holds at the end.

#include "ScratchDatabase.h"

#include <QString>
#include <QStringList>

namespace korva::test::order_sessions {

// Each session's login, company (1 or 2), delete right and the mark on the orders it creates.
inline QString sessionUser(int session)
{
    return QStringLiteral("carga%1").arg(session, 2, 10, QLatin1Char('0'));
}
inline int sessionCompany(int session)
{
    return 1 + session % 2;
}
inline int sessionNoDelete(int session)
{
    return session % 2;
}
inline QString sessionMark(int session)
{
    return QStringLiteral("SESSAO %1").arg(session);
}
inline int costObject(int company)
{
    return company * 100;
}
inline constexpr int labourLines = 3;

// The key, the columns the list's stored-row update writes and those it compares as read (the
// row version among them), read from that statement: a dataset of these columns stores an
// order as the list does.
QStringList storedOrderColumns();

struct Load
{
    int sessions = 20;
    int operationsPerSession = 20;
    int sharedOrders = 8; // the orders every session works on
    int killed = 2;       // sessions that only create orders, killed at a random moment
};

struct Figures
{
    int sessions = 0;
    int operations = 0;       // finished by the sessions that ran to the end
    int committed = 0;        // of those, stored
    int refusedStale = 0;     // refused by the stale-row check ("alterado ... por outro usuário")
    int otherErrors = 0;      // refused for any other reason (listed in problems)
    int ordersCreated = 0;    // new orders reported stored, killed sessions' included
    int lostTransitions = 0;  // shared orders whose stored closing state is not the one the
                              // stored pre-closings, closings and cancellations lead to
    int overwrittenSaves = 0; // stored stop-time changes that a later save overwrote
    int halfStored = 0;       // orders without their three labour lines
    int foreignSession = 0;   // a session saw another's company or rights, or stored an order
                              // under another company
    double seconds = 0;       // from the first start to the last session's end
    double operationsPerSecond() const { return seconds > 0 ? operations / seconds : 0; }
    QStringList problems;

    QString summary() const;
};

// The plant the sessions share: the newest schema, two companies, the cost object and
// procedure a new order needs, `load.sharedOrders` orders (situation N, three labour lines
// each) and each session's user with its rights (odd sessions may not delete).
void createPlant(ScratchDatabase &database, const Load &load);

// Starts the sessions at once, kills the create-only ones after a random delay, waits for the
// others (bounded), then checks the database against their reports.
Figures run(ScratchDatabase &database, const Load &load, quint32 seed);

} // namespace korva::test::order_sessions
