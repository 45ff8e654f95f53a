// SPDX-License-Identifier: GPL-3.0-or-later
#include "play/play_connection.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QTcpSocket>
#include <utility>

namespace vantorel {

namespace {

// What the reader skips before a request line, as the end of an earlier request.
bool isSpaceBeforeHead(char c) { return c == '\v' || c == '\n' || c == '\r' || c == ' ' || c == '\t'; }

}  // namespace

QByteArray RequestTerms::answerHeader() const {
    if (!keepOpen) return "close";
    return oldVersion ? "keep-alive" : QByteArray();
}

PlayConnection::PlayConnection(QTcpSocket* socket, QObject* reader, std::chrono::milliseconds idleLimit)
    : QObject(socket), socket_(*socket), reader_(reader) {
    idle_.setSingleShot(true);
    idle_.setInterval(idleLimit);
    // Quiet for the whole limit: a client that went away without closing, or one holding the
    // connection open a byte at a time. Whatever was queued for it no longer matters.
    connect(&idle_, &QTimer::timeout, this, [this] { socket_.abort(); });
    connect(socket, &QIODevice::readyRead, this, &PlayConnection::beforeReader);
    connect(socket, &QIODevice::bytesWritten, this, [this] {
        restartIdleTimer();
        endWhenSent();
    });
    idle_.start();
}

void PlayConnection::watchAfterReader() {
    connect(&socket_, &QIODevice::readyRead, this, &PlayConnection::afterReader);
}

PlayConnection* PlayConnection::of(QTcpSocket* socket) {
    return socket ? socket->findChild<PlayConnection*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

RequestTerms PlayConnection::takeRequest() {
    if (requests_.empty()) return {};
    const RequestTerms terms = requests_.front();
    requests_.pop_front();
    return terms;
}

void PlayConnection::endAfterAnswer() {
    if (ending_) return;
    stopReading();
    endWhenSent();
}

void PlayConnection::streamEnded() {
    if (streams_ > 0) --streams_;
    endWhenSent();
}

void PlayConnection::setIdleLimit(std::chrono::milliseconds limit) {
    idle_.setInterval(limit);
    if (!lingering_) idle_.start();
}

// The socket's buffer holds, after what the reader has already taken, the bytes it has not read
// yet: those this watcher saw last time, which the reader left there, and the new ones behind them.
void PlayConnection::beforeReader() {
    if (ending_) {
        socket_.skip(socket_.bytesAvailable());
        return;
    }
    const qint64 unread = socket_.bytesAvailable();
    if (unread <= seenUnread_) return;  // the reader asked itself to look again at what it left
    const QByteArray bytes = socket_.peek(unread);
    scan(bytes.constData() + seenUnread_, bytes.size() - seenUnread_);
    if (ending_) return;
    seenUnread_ = unread;
    restartIdleTimer();
}

void PlayConnection::afterReader() {
    if (!ending_) seenUnread_ = socket_.bytesAvailable();
}

void PlayConnection::scan(const char* bytes, qsizetype size) {
    for (qsizetype i = 0; i < size && !ending_; ++i) {
        const char c = bytes[i];
        if (++headBytes_ > kHeadLimit) {
            refuse(431, "Request Header Fields Too Large");
            return;
        }
        if (head_.isEmpty() && isSpaceBeforeHead(c)) continue;
        head_.append(c);
        // The empty line that ends the head, after CRLF or a bare LF, as the reader takes it.
        if (c == '\n' && (head_.endsWith("\n\n") || head_.endsWith("\n\r\n"))) headEnded();
    }
}

void PlayConnection::headEnded() {
    const QList<QByteArray> lines = head_.split('\n');
    head_.clear();
    headBytes_ = 0;

    const QList<QByteArray> words = lines.front().simplified().split(' ');
    const QByteArray version = words.size() >= 3 ? words[2] : QByteArray();
    RequestTerms terms;
    terms.oldVersion = !(version.size() == 8 && version.startsWith("HTTP/") &&
                         (version[5] > '1' || (version[5] == '1' && version[7] >= '1')));
    bool close = false, keepAlive = false, content = false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon < 0) continue;
        const QByteArray name = lines[i].left(colon).trimmed().toLower();
        const QByteArray value = lines[i].mid(colon + 1).trimmed();
        if (name == "connection") {
            for (const QByteArray& option : value.split(',')) {
                const QByteArray word = option.trimmed().toLower();
                close = close || word == "close";
                keepAlive = keepAlive || word == "keep-alive";
            }
        } else if (name == "content-length") {
            content = content || value != "0";
        } else if (name == "transfer-encoding") {
            content = true;
        }
    }
    // Every address is a GET: the reader would keep any content sent, of any size, and only by
    // knowing none follows can the next head be told from it.
    if (content) {
        refuse(413, "Content Too Large");
        return;
    }
    terms.keepOpen = !close && (!terms.oldVersion || keepAlive);
    requests_.push_back(terms);
}

void PlayConnection::refuse(int status, const char* reason) {
    if (ending_) return;
    stopReading();
    refusal_ =
        "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    endWhenSent();
}

void PlayConnection::stopReading() {
    ending_ = true;
    if (reader_) disconnect(&socket_, &QIODevice::readyRead, reader_, nullptr);
    // The reader's unfinished request, kept for it in the socket's buffer, is dropped with the rest.
    if (socket_.isTransactionStarted()) socket_.commitTransaction();
    socket_.skip(socket_.bytesAvailable());
    seenUnread_ = 0;
    requests_.clear();
}

void PlayConnection::endWhenSent() {
    if (!ending_ || lingering_ || streams_ > 0) return;
    if (!refusal_.isEmpty()) socket_.write(std::exchange(refusal_, QByteArray()));
    if (socket_.bytesToWrite() > 0) return;  // bytesWritten comes back here
    if (socket_.state() != QAbstractSocket::ConnectedState) return;
    // Closing the socket while the other end still sends would reset the connection, and the
    // reset can overtake the answer. Shutting this side only ends the answer; what still comes is
    // read and dropped until the other end closes, or for the idle limit at most.
    lingering_ = true;
    ::shutdown(int(socket_.socketDescriptor()), SHUT_WR);
    idle_.start();
}

void PlayConnection::restartIdleTimer() {
    if (!lingering_) idle_.start();
}

WatchedTcpServer::WatchedTcpServer(QObject* reader, std::chrono::milliseconds idleLimit)
    : reader_(reader), idleLimit_(idleLimit) {}

void WatchedTcpServer::setIdleLimit(std::chrono::milliseconds limit) {
    idleLimit_ = limit;
    for (PlayConnection* connection : findChildren<PlayConnection*>()) connection->setIdleLimit(limit);
}

void WatchedTcpServer::incomingConnection(qintptr descriptor) {
    auto* socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        ::close(int(descriptor));
        return;
    }
    auto* connection = new PlayConnection(socket, reader_, idleLimit_);
    // The HTTP server takes the socket from the queue at once and connects its reader.
    addPendingConnection(socket);
    connection->watchAfterReader();
}

}  // namespace vantorel
