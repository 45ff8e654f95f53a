// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the play server answers. Every address is /TOKEN/..., and what lies under the token is a
// fixed table: the page and the file of each offered movie (by a number handed out here, never a
// path from the address) and the player's listed files. Nothing in an address is ever used to
// open a file, so dots, encoded slashes and links lead nowhere.
//   /TOKEN/N/            the page that plays movie N
//   /TOKEN/N/movie.swf   movie N's file
//   /TOKEN/N/loaded      the page's notice that movie N has arrived
//   /TOKEN/player/NAME   a file of the player
#include <QByteArray>
#include <QString>
#include <QVector>

#include "play/player_files.h"

namespace vantorel {

struct PlayRequest {
    QByteArray method;  // as sent: GET, POST, ...
    QByteArray target;  // the path as sent, still percent-encoded
    QByteArray host;    // the Host header
};

struct PlayAnswer {
    int status = 404;
    QByteArray contentType;
    QByteArray body;
    QString file;         // not empty: the body is this file
    int loadedMovie = 0;  // not 0: the page of this movie says it has arrived
};

class PlayRoutes {
public:
    PlayRoutes(QByteArray token, quint16 port, PlayerFiles player);

    // Offers a file to play; returns its number.
    int addMovie(const QString& path);
    // The path of movie N's page: "/TOKEN/N/".
    QByteArray pagePath(int movie) const;

    PlayAnswer answer(const PlayRequest& request) const;

    static constexpr int kMaxTarget = 1024;

private:
    PlayAnswer movieAnswer(int movie, const QByteArray& part) const;

    QByteArray token_;
    QByteArray host_;
    PlayerFiles player_;
    QVector<QString> movies_;  // movie N is movies_[N - 1]
};

}  // namespace vantorel
