// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/text_lines.h"

#include <QStringList>
#include <utility>
#include <vector>

namespace vantorel {

namespace {

struct Token {
    QString text;
    bool afterSpace = true;  // false: goes on the word before it, as a piece of one long word
};

// The words of a line; a word longer than the width in pieces that each end with a separator.
std::vector<Token> tokensOf(const QString& line, int width) {
    std::vector<Token> tokens;
    for (const QString& word : line.split(u' ', Qt::SkipEmptyParts)) {
        if (word.size() <= width) {
            tokens.push_back({word});
            continue;
        }
        QString piece;
        bool afterSpace = true;
        for (const QChar c : word) {
            piece += c;
            if (c == u'/') {
                tokens.push_back({piece, std::exchange(afterSpace, false)});
                piece.clear();
            }
        }
        if (!piece.isEmpty()) tokens.push_back({piece, afterSpace});
    }
    return tokens;
}

void wrapLine(const QString& line, int width, QStringList& out) {
    // A note in a list goes on under its own text, not under the dash.
    const QString indent = line.startsWith(QLatin1String("- ")) ? QStringLiteral("  ") : QString();
    QString current;
    bool lineStart = true;
    for (const Token& token : tokensOf(line, width - int(indent.size()))) {
        QString glue = token.afterSpace && !lineStart ? QStringLiteral(" ") : QString();
        if (!lineStart && current.size() + glue.size() + token.text.size() > width) {
            out << current;
            current = indent;
            glue.clear();
        }
        current += glue + token.text;
        lineStart = false;
    }
    out << current;
}

}  // namespace

QString wrapLines(const QString& text, int width) {
    QStringList out;
    for (const QString& line : text.split(u'\n')) wrapLine(line, width, out);
    return out.join(u'\n');
}

}  // namespace vantorel
