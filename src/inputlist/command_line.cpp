// SPDX-License-Identifier: GPL-3.0-or-later
#include "command_line.h"

#include <sys/stat.h>

#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>

#include "vantorel_version.h"

namespace vantorel {
namespace {

// Joins a relative path to the current folder and drops "." parts and doubled slashes, which
// never change what a path names; ".." stays, since after a link it need not lead to the parent
// the text suggests. A trailing slash stays too: it makes a plain file's path name nothing.
QString absoluteInputPath(const QString& given, const QString& currentFolder) {
    const QString joined = given.startsWith(u'/') ? given : currentFolder + u'/' + given;
    // The empty part before the leading slash and the one after a trailing slash are kept, and
    // joining turns them back into those slashes. "/home/u/./a//b/" becomes "/home/u/a/b/".
    const QStringList parts = joined.split(u'/');
    QStringList kept;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const bool last = i == parts.size() - 1;
        if (parts[i] == u"." || (parts[i].isEmpty() && i != 0 && !last)) continue;
        kept.append(parts[i]);
    }
    QString path = kept.join(u'/');
    // "/." leaves a single empty part, which joins to an empty text although it names the root.
    return path.isEmpty() ? QStringLiteral("/") : path;
}

// stat() follows links, so a link whose target is gone counts as missing. Anything it can reach
// counts as existing, folders included.
bool somethingExistsAt(const QString& path) {
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0;
}

// Builds the results that carry a text and an exit code: help, version, usage errors and a file
// that cannot be played.
CommandLineRequest endWith(int code, const QString& text) {
    CommandLineRequest request;
    request.exitCode = code;
    request.text = text;
    return request;
}

}  // namespace

// Written by hand rather than taken from the parser, so it has to change together with the options
// and exit codes in readCommandLine().
QString commandLineUsage() {
    return QStringLiteral(
        "Usage: vantorel [options] [FILE_OR_FOLDER...]\n"
        "Joins SWF (Flash) files into one. The files and folders named here are put in the list\n"
        "of inputs at start-up, in the order given, as if dropped on the list: a folder adds\n"
        "every file below it, level by level and by name (numbers by value). A name that does\n"
        "not exist is reported and left out.\n"
        "\n"
        "Options:\n"
        "  -h, --help     print this help and exit\n"
        "  -V, --version  print the version and exit\n"
        "  --play FILE    play FILE in the default web browser, without the window; the program\n"
        "                 ends once the page has the whole movie (at most after 2 minutes)\n"
        "  --             end of the options: every later argument is a file or folder\n"
        "\n"
        "Exit status: 0 when the window is closed, or after --help and --version, or once the\n"
        "page has the movie; 1 when the file cannot be played; 2 after a usage error.\n");
}

// The checks run in order of precedence: a parse error, help, version, --play, then the list of
// inputs, so "-hV" prints the help. It uses parse(), which reports failure to its caller, where
// process() would print and end the program itself.
CommandLineRequest readCommandLine(const QStringList& arguments, const QString& currentFolder) {
    QCommandLineParser parser;
    // "-hV" means -h and -V. "-play" is likewise taken letter by letter and refused; only "--play"
    // is the option.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("help"));
    const QCommandLineOption version({QStringLiteral("V"), QStringLiteral("version")}, QStringLiteral("version"));
    const QCommandLineOption play(QStringLiteral("play"), QStringLiteral("play"), QStringLiteral("FILE"));
    parser.addOption(help);
    parser.addOption(version);
    parser.addOption(play);

    // The parser's own texts name the problem; the usage after it says what is accepted.
    if (!parser.parse(arguments))
        return endWith(kExitUsageError,
                       QStringLiteral("vantorel: %1\n\n%2").arg(parser.errorText(), commandLineUsage()));
    if (parser.isSet(help)) return endWith(0, commandLineUsage());
    if (parser.isSet(version)) return endWith(0, QStringLiteral("vantorel " VANTOREL_VERSION "\n"));

    CommandLineRequest request;
    if (parser.isSet(play)) {
        // values() holds one entry for each time the option was given, so a repeated --play is
        // refused instead of the last one winning.
        if (!parser.positionalArguments().isEmpty() || parser.values(play).size() > 1)
            return endWith(kExitUsageError,
                           QStringLiteral("vantorel: --play takes one file and nothing else\n\n") + commandLineUsage());
        const QString given = parser.value(play);
        const QString path = absoluteInputPath(given, currentFolder);
        // isFile() is false for a folder as well as for a missing path. The message quotes the
        // name as it was typed, not the joined path.
        if (given.isEmpty() || !QFileInfo(path).isFile())
            return endWith(1, QStringLiteral("vantorel: cannot play %1: there is no such file\n").arg(given));
        request.play = path;
        return request;
    }
    for (const QString& given : parser.positionalArguments()) {
        // An empty argument would otherwise stand for the current folder itself.
        if (given.isEmpty()) {
            // An empty entry stands for the empty argument; missingInputsMessage() puts visible
            // words in its place.
            request.missing.append(QString());
            continue;
        }
        // Both lists get the absolute path in the order given, so a message about a missing name
        // shows where it was looked for. A name given twice is listed twice.
        const QString path = absoluteInputPath(given, currentFolder);
        (somethingExistsAt(path) ? request.inputs : request.missing).append(path);
    }
    return request;
}

// Meant for a list with at least one entry: an empty one would give the plural sentence with no
// names under it.
QString missingInputsMessage(const QStringList& missing) {
    QStringList names;
    for (const QString& path : missing) names.append(path.isEmpty() ? QStringLiteral("\"\" (an empty name)") : path);
    const QString lead = missing.size() == 1 ? QStringLiteral(
                                                   "This file or folder named on the command line does not exist "
                                                   "and was not added to the list:")
                                             : QStringLiteral(
                                                   "These files or folders named on the command line do not exist "
                                                   "and were not added to the list:");
    return lead + QStringLiteral("\n\n") + names.join(u'\n');
}

}  // namespace vantorel
