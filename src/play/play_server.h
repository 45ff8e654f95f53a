// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Plays files in the user's browser: a small HTTP server of the program's own, on the loopback
// address only, serving the player's web build and the movies offered to it, each address carrying
// a random token. It stops when its owner (the program) ends.
#include <QObject>
#include <QString>
#include <QUrl>
#include <chrono>
#include <memory>
#include <optional>

#include "play/play_routes.h"
#include "play/player_files.h"

namespace vantorel {

class WatchedTcpServer;

class PlayServer : public QObject {
    Q_OBJECT

public:
    // playerFolder: where the player's web build lies (the program folder's "player").
    explicit PlayServer(const QString& playerFolder, QObject* parent = nullptr);
    ~PlayServer() override;

    // Why nothing can be played, for a person; empty when the player's files are there.
    QString unavailableReason() const { return player().missingReason(); }

    // The address of a page that plays the file. The server starts on the first call; empty, with
    // *error saying why, when it cannot.
    QUrl offer(const QString& moviePath, QString* error = nullptr);

    // The server's port; 0 before it has started.
    quint16 port() const { return port_; }

    // A connection that neither sends nor takes a byte for this long is closed; it also bounds
    // how long one is kept, after its last answer, for the other end to close it.
    static constexpr std::chrono::seconds kIdleLimit{30};
    // Applies to the connections already open too.
    void setIdleLimit(std::chrono::milliseconds limit);

signals:
    // The page at this address has the whole movie.
    void movieLoaded(const QUrl& page);

private:
    class Http;
    bool start(QString* error);
    QUrl pageUrl(int movie) const;

    // The player's folder is listed when first needed, not while the window starts.
    const PlayerFiles& player() const;

    QString playerFolder_;
    mutable std::optional<PlayerFiles> player_;
    std::unique_ptr<Http> http_;
    WatchedTcpServer* listener_ = nullptr;  // owned by http_
    std::chrono::milliseconds idleLimit_ = kIdleLimit;
    std::optional<PlayRoutes> routes_;
    quint16 port_ = 0;
};

// A token of 128 random bits from the system's generator, as 32 hexadecimal digits.
QByteArray newPlayToken();

}  // namespace vantorel
