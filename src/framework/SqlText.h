#pragma once

#include <QString>
#include <QStringList>

namespace korva::framework {

// The comment lines that the sort and filter commands find again in a statement they rewrote.
inline const QString whereMarker = QStringLiteral("/* Clausula WHERE */");
inline const QString orderByMarker = QStringLiteral("/* Clausula ORDER BY */");

// A column name as an identifier: in double quotes, an inner double quote doubled.
QString quotedName(const QString &name);
// A value as a string literal: in single quotes, an inner single quote doubled.
QString quotedLiteral(const QString &value);
// Upper- or lower-cases the letters a to z only, as the search and filter commands do.
QString upperAscii(const QString &text);
QString lowerAscii(const QString &text);

// The index of the last line holding `fragment` in a comment (never inside a literal or a
// quoted name: a marker typed by a user is data), looking no further back than `from`; -1 when
// none does.
int lastLineContaining(const QStringList &lines, const QString &fragment, int from = 0);

// The lines before the last one holding `marker` (looking no further back than `from`); all
// of them when none does.
QStringList cutAtLastLine(const QStringList &lines, const QString &marker, int from = 0);

// The statement sorted by `orderLine` without wrapping it: the last ORDER BY marker after the
// first line goes with everything below it, a WHERE marker is added when the text has none,
// then the ORDER BY marker and the line.
QStringList withOrderLine(QStringList lines, const QString &orderLine);

// The direction of a sort that turns around on a second click: " DESC /* ORDER DESC */" when
// `text` already sorts by `orderBy` (the ORDER BY words and the quoted name) ascending,
// otherwise " ASC /* ORDER ASC */".
QString toggledDirection(const QString &text, const QString &orderBy);

// True when the text has a ';' outside its string literals, quoted names and comments: a
// second statement hidden in a condition.
bool hasStatementSeparator(const QString &sql);

// Stops the running action with an error message when typed text cannot go into a statement
// (db::unusableTextProblem), before anything runs.
void refuseUnusableText(const QString &text);

} // namespace korva::framework
