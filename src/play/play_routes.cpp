// SPDX-License-Identifier: GPL-3.0-or-later
#include "play/play_routes.h"

#include <QFileInfo>

#include "play/play_page.h"

namespace vantorel {

namespace {

// Compares in time that does not depend on where the first difference is, so the token cannot be
// guessed a character at a time from how long refusals take.
bool sameSecret(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size()) return false;
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i) difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

// A movie number as written in an address: decimal digits without a leading zero; 0 otherwise.
int movieNumber(const QByteArray& text) {
    if (text.isEmpty() || text.size() > 9 || text[0] == '0') return 0;
    for (char c : text)
        if (c < '0' || c > '9') return 0;
    return text.toInt();
}

PlayAnswer status(int code) {
    PlayAnswer answer;
    answer.status = code;
    return answer;
}

}  // namespace

PlayRoutes::PlayRoutes(QByteArray token, quint16 port, PlayerFiles player)
    : token_(std::move(token)), host_("127.0.0.1:" + QByteArray::number(port)), player_(std::move(player)) {}

int PlayRoutes::addMovie(const QString& path) {
    movies_.append(path);
    return int(movies_.size());
}

QByteArray PlayRoutes::pagePath(int movie) const { return '/' + token_ + '/' + QByteArray::number(movie) + '/'; }

PlayAnswer PlayRoutes::answer(const PlayRequest& request) const {
    if (request.target.size() > kMaxTarget) return status(414);
    // A page of another site whose name was pointed at this address (DNS rebinding) sends its own
    // name as the host.
    if (request.host != host_) return status(421);
    if (request.method != "GET") return status(405);
    const QList<QByteArray> parts = request.target.split('/');
    // "/T/x/y" splits into "", T, x, y.
    if (parts.size() != 4 || !parts[0].isEmpty() || !sameSecret(parts[1], token_)) return status(404);
    if (parts[2] == "player") {
        const PlayerFile* file = player_.find(parts[3]);
        if (!file) return status(404);
        PlayAnswer answer;
        answer.status = 200;
        answer.contentType = file->contentType;
        answer.file = file->path;
        return answer;
    }
    return movieAnswer(movieNumber(parts[2]), parts[3]);
}

PlayAnswer PlayRoutes::movieAnswer(int movie, const QByteArray& part) const {
    if (movie < 1 || movie > movies_.size()) return status(404);
    const QString& path = movies_[movie - 1];
    PlayAnswer answer;
    answer.status = 200;
    if (part.isEmpty()) {
        answer.contentType = "text/html; charset=utf-8";
        answer.body = playPage(QFileInfo(path).fileName(), '/' + token_ + "/player/");
    } else if (part == "movie.swf") {
        answer.contentType = "application/x-shockwave-flash";
        answer.file = path;
    } else if (part == "loaded") {
        answer.status = 204;
        answer.loadedMovie = movie;
    } else {
        return status(404);
    }
    return answer;
}

}  // namespace vantorel
