// SPDX-License-Identifier: GPL-3.0-or-later
#include "play/play_server.h"

#include <QAbstractHttpServer>
#include <QFile>
#include <QHostAddress>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QMetaEnum>
#include <QRandomGenerator>
#include <QTcpSocket>
#include <utility>
#include <vector>

#include "play/play_connection.h"

namespace vantorel {

// Serves a movie and its player to a browser over loopback HTTP. offer() checks the player's
// files, starts the listener if needed and returns a page address. Each request then reaches
// Http::respond, which asks PlayRoutes what to answer and writes it, handing a file's bytes to a
// FileBody that lives on the socket. PlayConnection holds the terms of each request and ends the
// connection, so takeRequest comes first, then the answer with any streamStarted, then
// endAfterAnswer.
QByteArray newPlayToken() {
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    return QByteArray(reinterpret_cast<const char*>(words), sizeof words).toHex();
}

namespace {

// Sends a file's bytes after the answer's head, a piece at a time as the socket takes them, so a
// large movie goes out at the speed of the connection without being held in memory.
class FileBody : public QObject {
public:
    // connection, when given, hears when the last piece is queued: it may close after the body.
    FileBody(std::unique_ptr<QFile> file, QTcpSocket* socket, PlayConnection* connection)
        : QObject(socket), file_(std::move(file)), socket_(*socket), connection_(connection), left_(file_->size()) {
        // Counted before pump(), which can finish a small file right here: a streamEnded that came
        // first would leave the count at one, and the connection would never end.
        if (connection_) connection_->streamStarted();
        connect(socket, &QTcpSocket::bytesWritten, this, &FileBody::pump);
        pump();
    }

private:
    static constexpr qint64 kPiece = 256 * 1024;
    static constexpr qint64 kAhead = 1024 * 1024;  // bytes queued on the socket at most

    void pump() {
        // The queue is checked before a piece is added, so it can pass kAhead by less than one
        // piece. A 600 KiB file goes out as 256, 256 and 88 KiB.
        while (left_ > 0 && socket_.bytesToWrite() < kAhead) {
            const QByteArray piece = file_->read(std::min(kPiece, left_));
            if (piece.isEmpty()) {
                // The file was cut while it was sent: closing tells the browser the answer is short,
                // where waiting would leave it hanging for bytes that never come.
                socket_.disconnectFromHost();
                break;
            }
            socket_.write(piece);
            left_ -= piece.size();
        }
        if (left_ <= 0 || socket_.state() != QAbstractSocket::ConnectedState) {
            // deleteLater acts only later, so without this another bytesWritten could run pump()
            // again and report the end of the stream twice.
            disconnect(&socket_, nullptr, this, nullptr);
            deleteLater();
            // After a cut file left_ is still above 0, so no end is reported and
            // disconnectFromHost does the closing.
            if (left_ <= 0 && connection_) connection_->streamEnded();
        }
    }

    std::unique_ptr<QFile> file_;
    QTcpSocket& socket_;
    QPointer<PlayConnection> connection_;
    qint64 left_;
};

}  // namespace

class PlayServer::Http : public QAbstractHttpServer {
public:
    explicit Http(PlayServer& owner) : owner_(owner) {}

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override {
        respond(request, socket);
        // True tells the HTTP module that the request is dealt with, so it does not go on to
        // missingHandler and answer twice.
        return true;
    }
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override { respond(request, socket); }

private:
    using Headers = std::vector<std::pair<QByteArray, QByteArray>>;
    using StatusCode = QHttpServerResponder::StatusCode;

    void respond(const QHttpServerRequest& request, QTcpSocket* socket) {
        PlayConnection* connection = PlayConnection::of(socket);
        // Taken once for each request, even one that is refused, or the next request on the
        // connection would get these terms. Without a watcher the defaults apply and the
        // connection closes.
        const RequestTerms terms = connection ? connection->takeRequest() : RequestTerms();
        // The path stays encoded, so a %2F cannot add a part when PlayRoutes splits it at slashes.
        const PlayAnswer answer = owner_.routes_->answer(
            {methodName(request.method()), request.url().path(QUrl::FullyEncoded).toUtf8(), request.value("Host")});
        QHttpServerResponder responder = makeResponder(request, socket);
        const auto code = static_cast<StatusCode>(answer.status);
        Headers headers;
        if (const QByteArray value = terms.answerHeader(); !value.isEmpty()) headers.emplace_back("Connection", value);
        // Pages and movies change between two plays of the same address; nothing is to be cached,
        // and no content is to be taken for another type than the one given.
        const Headers typed = {
            {"Content-Type", answer.contentType}, {"Cache-Control", "no-store"}, {"X-Content-Type-Options", "nosniff"}};
        if (!answer.file.isEmpty()) {
            auto file = std::make_unique<QFile>(answer.file);
            if (file->open(QIODevice::ReadOnly)) {
                headers.insert(headers.end(), typed.begin(), typed.end());
                writeHead(responder, code, headers, file->size());
                // The empty line that ends the head; the other branches get it from writeBody,
                // which a streamed file does not use.
                socket->write("\r\n");
                new FileBody(std::move(file), socket, connection);
            } else {
                writeHead(responder, StatusCode::NotFound, headers, 0);
                responder.writeBody(QByteArray());
            }
        } else {
            if (answer.status == 405) headers.emplace_back("Allow", "GET");
            if (!answer.contentType.isEmpty()) headers.insert(headers.end(), typed.begin(), typed.end());
            writeHead(responder, code, headers, answer.body.size());
            responder.writeBody(answer.body);
        }
        // A FileBody may still be sending: its stream count holds the end back until the last
        // piece is queued.
        if (!terms.keepOpen) {
            if (connection)
                connection->endAfterAnswer();
            else
                socket->disconnectFromHost();
        }
        if (answer.loadedMovie) emit owner_.movieLoaded(owner_.pageUrl(answer.loadedMovie));
    }

    static void writeHead(QHttpServerResponder& responder, StatusCode code, const Headers& headers,
                          qint64 contentLength) {
        responder.writeStatusLine(code);
        for (const auto& [name, value] : headers) responder.writeHeader(name, value);
        responder.writeHeader("Content-Length", QByteArray::number(contentLength));
    }

    static QByteArray methodName(QHttpServerRequest::Method method) {
        // A value without a key gives null, and "UNKNOWN" is then refused like any method but GET.
        const char* key = QMetaEnum::fromType<QHttpServerRequest::Method>().valueToKey(int(method));
        return key ? QByteArray(key).toUpper() : QByteArray("UNKNOWN");
    }

    PlayServer& owner_;
};

PlayServer::PlayServer(const QString& playerFolder, QObject* parent) : QObject(parent), playerFolder_(playerFolder) {}

// The listing is kept even when no player was found, so files added later go unnoticed by this
// object.
const PlayerFiles& PlayServer::player() const {
    if (!player_) player_ = PlayerFiles::inFolder(playerFolder_);
    return *player_;
}

// Defined here because unique_ptr needs the complete Http to delete it.
PlayServer::~PlayServer() = default;

bool PlayServer::start(QString* error) {
    if (routes_) return true;
    auto http = std::make_unique<Http>(*this);
    auto listener = std::make_unique<WatchedTcpServer>(http.get(), idleLimit_);
    // Port 0 lets the system pick a free one. On failure no member has been set, so the next offer
    // tries again.
    if (!listener->listen(QHostAddress::LocalHost, 0)) {
        if (error) *error = QStringLiteral("The player's server could not be started on this computer's own address.");
        return false;
    }
    const quint16 port = listener->serverPort();
    listener_ = listener.get();
    http->bind(listener.release());  // the HTTP server owns it from here
    http_ = std::move(http);
    port_ = port;
    // Also marks the server as started, and is set before the event loop can deliver a request,
    // which needs it.
    routes_.emplace(newPlayToken(), port, player());
    return true;
}

void PlayServer::setIdleLimit(std::chrono::milliseconds limit) {
    idleLimit_ = limit;
    if (listener_) listener_->setIdleLimit(limit);
}

QUrl PlayServer::offer(const QString& moviePath, QString* error) {
    if (!player().available()) {
        if (error) *error = player().missingReason();
        return {};
    }
    if (!start(error)) return {};
    // A path offered twice gets two numbers and so two pages.
    return pageUrl(routes_->addMovie(moviePath));
}

QUrl PlayServer::pageUrl(int movie) const {
    // The host and port must match what PlayRoutes compares the Host header with, or the page is
    // answered with 421.
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port_).arg(QString::fromLatin1(routes_->pagePath(movie))));
}

}  // namespace vantorel
