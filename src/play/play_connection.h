// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One connection to the play server, watched beside the HTTP module's request reader, which keeps
// whatever a request head holds, however long, and every connection open for as long as the other
// end likes. The watcher sees each byte before the reader does: a head over kHeadLimit is refused
// with 431 before the reader has kept it, a head that announces content (the server takes none)
// with 413; a connection quiet for the idle limit is closed, and one whose request asked for it
// (Connection: close, or HTTP/1.0 without keep-alive) is closed once the answer has gone out.
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTimer>
#include <chrono>
#include <deque>

class QTcpSocket;

namespace vantorel {

// What a request's head says about the connection after its answer.
struct RequestTerms {
    bool keepOpen = false;   // HTTP/1.1 without "close", or HTTP/1.0 with "keep-alive"
    bool oldVersion = true;  // HTTP/1.0 or older: a kept connection is named in the answer
    // The Connection header's value for the answer; empty when nothing needs saying.
    QByteArray answerHeader() const;
};

class PlayConnection : public QObject {
    Q_OBJECT

public:
    // The most bytes a request head may take: its request line, its header fields and the empty
    // line that ends it, and any empty lines before it.
    static constexpr qsizetype kHeadLimit = 64 * 1024;

    // Watches socket and becomes its child. reader is the context of the slot that reads requests
    // from it; that slot must be connected to readyRead after this object and before
    // watchAfterReader() is called.
    PlayConnection(QTcpSocket* socket, QObject* reader, std::chrono::milliseconds idleLimit);

    // Connects the watcher's second look, which must come after the reader's slot.
    void watchAfterReader();

    // The watcher of a socket the play server accepted; nullptr for any other.
    static PlayConnection* of(QTcpSocket* socket);

    // The terms of the oldest request not answered yet, taken off the queue; the reader answers
    // requests in the order they came. A request the watcher did not see ends the connection.
    RequestTerms takeRequest();

    // The answer to the last request taken is written (or its file is being streamed, between
    // streamStarted and streamEnded); nothing more is read, and the connection closes once all of
    // it has gone out.
    void endAfterAnswer();
    void streamStarted() { ++streams_; }
    void streamEnded();

    // Counted from now on, also by a connection that is already quiet.
    void setIdleLimit(std::chrono::milliseconds limit);

private:
    void beforeReader();
    void afterReader();
    void scan(const char* bytes, qsizetype size);
    void headEnded();
    void refuse(int status, const char* reason);
    void stopReading();
    void endWhenSent();
    void restartIdleTimer();

    QTcpSocket& socket_;
    QPointer<QObject> reader_;
    QTimer idle_;
    // Unread bytes at the front of the socket's buffer this watcher has already looked at.
    qint64 seenUnread_ = 0;
    // The head being received, without the empty lines before it; its bytes counted with them.
    QByteArray head_;
    qsizetype headBytes_ = 0;
    std::deque<RequestTerms> requests_;
    int streams_ = 0;
    bool ending_ = false;     // nothing more is read; the connection ends once the answer is out
    bool lingering_ = false;  // the answer is out and this side is shut: waiting for the other end
    QByteArray refusal_;      // an answer of the watcher's own, written when earlier ones are out
};

// Accepts connections for the HTTP module with a watcher on each.
class WatchedTcpServer : public QTcpServer {
public:
    // reader: the HTTP server that reads the requests (it takes the connections from here).
    WatchedTcpServer(QObject* reader, std::chrono::milliseconds idleLimit);

    // Applies to the connections already open too.
    void setIdleLimit(std::chrono::milliseconds limit);

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    QObject* reader_;
    std::chrono::milliseconds idleLimit_;
};

}  // namespace vantorel
