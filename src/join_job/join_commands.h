// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// The texts and argument lists of one join, kept apart from the window so they can be checked
// on their own.
namespace vantorel::Join {

// Working files inside the private working folder.
inline constexpr char kCombineTool[] = "swfcombine";
inline constexpr char kDumpTool[] = "swfdump";
// The tools' resource IDs (CUSTOM/101, CUSTOM/102) for LoadEmbeddedTool.
inline constexpr int kCombineToolResource = 101, kDumpToolResource = 102;
inline constexpr char kProbeScript[] = "swfi.sh";
inline constexpr char kProbeCopy[] = "swftmp.swf";
inline constexpr char kProbeDump[] = "swftmp.txt";
inline constexpr char kOutputName[] = "joined.swf";
// The joined file of an output folder.
inline QString OutputPath(const QString& folder) { return folder + u'/' + QLatin1String(kOutputName); }
// Beside the joined file: what the combine tool said about it (what an input could not keep, what
// was renamed), for the user to read after the closing message. Written by a join that succeeds
// only: a failed one leaves the earlier file and its notes together.
inline constexpr char kNotesName[] = "joined.txt";
// In the working folder: the combine tool's error output.
inline constexpr char kCombineReport[] = "swfcombine.txt";
// The interpreter of the probe script; a fixed system program, never one found on a path.
inline constexpr char kShell[] = "/bin/sh";

// The text in single quotes for /bin/sh: every single quote inside becomes '\'' so nothing in
// it (spaces, "$", backticks, newlines) is ever interpreted.
QString ShellQuote(const QString& text);

// The one line of the probe script: swfdump's full dump of the probe copy into the dump file,
// with the folder's path written into the line.
QString ProbeScriptLine(const QString& workFolder);

enum class JoinFlag { None, Concatenate, Stack };

// The combine tool's arguments, in the order its notes and tests expect: -o OUTPUT, the mode flag, the inputs in
// list order. With no mode flag there are no inputs either. An input that begins with "-" is
// preceded by "--" so the tool takes every input as a file name.
QStringList CombineArguments(const QString& outputPath, JoinFlag flag, const QStringList& inputs);
// The same join done in memory only (-n): the tool writes nothing and says on stdout what the
// join would note about each input. The arguments are the join's without -o OUTPUT, so the
// preview plans what the join does.
QStringList CombinePreviewArguments(JoinFlag flag, const QStringList& inputs);

// Where the bar stands for input i (1-based) of count inputs: a third, two thirds or all of
// the input's share of the first 80. Throws StepFailure for a count of 0.
double ProbeBarValue(int i, int count, int thirds);

// The notes file's text made of the combine tool's error output: one line per thing it said,
// without the tool's name in front, under a heading naming the joined file; empty when it said
// nothing.
QString JoinNotesText(const QString& combineErrorOutput, const QString& outputPath);

// The closing messages.
QString DoneMessage(const QString& unreadableNote);
QString JoinFailMessage();
QString NoFilesMessage();
QString NoFolderMessage();

}  // namespace vantorel::Join
