#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace korva::host {

struct HostOptions
{
    QString database;  // an SQLite file or a postgresql:// URL
    bool configured = false; // neither --demo nor --db: the configured database
    bool demo = false; // create or refresh the demo database and open it
    int demoSize = 1;
    QString user; // database user; DEMO for the demo database
    int language = 1;
    int company = 1;
    bool modeless = false;
    QString screenshot; // PNG of the first window, then exit
    QString module;     // the module's shared library
    bool help = false;
};

// Parses the command line; on a mistake returns nothing and puts the message in `error`.
std::optional<HostOptions> parseOptions(const QStringList &arguments, QString &error);
QString usage();

} // namespace korva::host
