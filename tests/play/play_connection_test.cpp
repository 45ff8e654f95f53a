// SPDX-License-Identifier: GPL-3.0-or-later
// The play server's connections over real sockets, one client driven by the test: heads too large
// for the server, connections that go quiet, and what each request asks of the connection after
// its answer.
#include "play/play_connection.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpSocket>
#include <chrono>
#include <vector>

#include "play/play_server.h"
#include "player_folder.h"

namespace vantorel {
namespace {

using namespace std::chrono_literals;

// Limits far above what a busy machine needs, so only a server that never answers or never closes
// reaches them.
constexpr int kPatienceMs = 60'000;

struct Answer {
    int status = 0;  // 0: the connection closed before a whole answer came
    QByteArray head, body;
    QByteArray header(const QByteArray& name) const {
        for (const QByteArray& line : head.split('\n'))
            if (line.toLower().startsWith(name.toLower() + ':')) return line.mid(name.size() + 1).trimmed();
        return {};
    }
};

// One connection: the test sends bytes, in pieces as the socket takes them, and reads the answers
// that come back one after the other, until the server closes it. The server runs on this thread,
// so every wait turns the event loop.
class RawClient {
public:
    explicit RawClient(quint16 port) {
        QObject::connect(&socket_, &QTcpSocket::readyRead, [this] { received_ += socket_.readAll(); });
        socket_.connectToHost(QHostAddress::LocalHost, port);
        waitUntil([this] {
            return socket_.state() != QAbstractSocket::ConnectingState &&
                   socket_.state() != QAbstractSocket::HostLookupState;
        });
    }

    bool open() const { return socket_.state() == QAbstractSocket::ConnectedState; }

    // Sends prefix and then filler again and again up to total bytes, never more than a piece
    // queued on the socket, so the test itself holds no more than that; stops when the server
    // closes. Returns the bytes sent.
    qint64 send(const QByteArray& prefix, const QByteArray& filler = {}, qint64 total = 0) {
        qint64 sent = 0;
        total = std::max(total, qint64(prefix.size()));
        const QDeadlineTimer deadline(kPatienceMs * 4);
        while (sent < total && open() && !deadline.hasExpired()) {
            if (socket_.bytesToWrite() > 0) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
                continue;
            }
            if (sent < prefix.size()) {
                const QByteArray piece = prefix.mid(sent, 16 * 1024);
                sent += socket_.write(piece);
            } else {
                sent += socket_.write(filler.left(total - sent));
            }
        }
        waitUntil([this] { return socket_.bytesToWrite() == 0 || !open(); });
        return sent;
    }

    // The next whole answer: the head and a body of its Content-Length.
    Answer next() {
        Answer answer;
        waitUntil([&] { return parse(answer) || socket_.state() == QAbstractSocket::UnconnectedState; });
        if (!parse(answer)) return {};
        received_.remove(0, answer.head.size() + 4 + answer.body.size());
        return answer;
    }

    // True once the server has closed the connection, with nothing more sent after the answers read.
    bool closedByServer() {
        waitUntil([this] { return socket_.state() == QAbstractSocket::UnconnectedState; });
        return socket_.state() == QAbstractSocket::UnconnectedState &&
               socket_.error() == QAbstractSocket::RemoteHostClosedError && received_.isEmpty();
    }

    QByteArray unread() const { return received_; }

private:
    bool parse(Answer& answer) const {
        const qsizetype end = received_.indexOf("\r\n\r\n");
        if (end < 0) return false;
        answer.head = received_.left(end);
        answer.status = answer.head.mid(9, 3).toInt();
        const qint64 length = answer.header("Content-Length").toLongLong();
        if (received_.size() - end - 4 < length) return false;
        answer.body = received_.mid(end + 4, length);
        return true;
    }

    template <typename Done>
    static void waitUntil(Done done) {
        const QDeadlineTimer deadline(kPatienceMs);
        while (!done() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }

    QTcpSocket socket_;
    QByteArray received_;
};

struct Served {
    PlayerFolder player;
    QTemporaryDir movies;
    QByteArray movieBytes = QByteArray("FWS\x0a") + QByteArray(3 * 1024 * 1024, 'x');  // many socket writes
    PlayServer server{player.folder()};
    QByteArray page, movie, host;
    Served() {
        const QString moviePath = movies.filePath("colours.swf");
        writeTestFile(moviePath, movieBytes);
        page = server.offer(moviePath).path().toLatin1();
        movie = page + "movie.swf";
        host = "Host: 127.0.0.1:" + QByteArray::number(server.port()) + "\r\n";
    }
    quint16 port() const { return server.port(); }
    QByteArray get(const QByteArray& target, const QByteArray& version = "HTTP/1.1",
                   const QByteArray& fields = {}) const {
        return "GET " + target + ' ' + version + "\r\n" + host + fields + "\r\n";
    }
};

qint64 residentBytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').front().toLongLong() * 1024;
    return -1;
}

// Heads the server must not keep: each is refused with its status and the connection closed, and
// a head within the limit is still answered.
TEST(PlayConnection, HeadsOverTheLimitOrWithContentAreRefusedAndTheConnectionClosed) {
    Served s;
    const qsizetype mebibyte = 1024 * 1024;
    QByteArray manyFields = "GET " + s.page + " HTTP/1.1\r\n" + s.host;
    while (manyFields.size() < mebibyte) manyFields += "X-Filler: abcdefghijklmnopqrstuvwxyz\r\n";
    QByteArray withinLimit = "GET " + s.page + " HTTP/1.1\r\n" + s.host;
    withinLimit += "X-Filler: " + QByteArray(PlayConnection::kHeadLimit - withinLimit.size() - 200, 'a') + "\r\n\r\n";
    struct Case {
        const char* name;
        QByteArray bytes;
        int status;
        bool closes;
    };
    const std::vector<Case> cases = {
        {"one field of a mebibyte, never ended",
         "GET " + s.page + " HTTP/1.1\r\n" + s.host + "X-Filler: " + QByteArray(mebibyte, 'a'), 431, true},
        {"a mebibyte of short fields, then the end", manyFields + "\r\n", 431, true},
        {"a request line of a mebibyte", "GET /" + QByteArray(mebibyte, 'a'), 431, true},
        {"a mebibyte of empty lines before a request", QByteArray(mebibyte / 2, '\r').replace("\r", "\r\n"), 431, true},
        {"a head that announces content",
         "POST " + s.page + " HTTP/1.1\r\n" + s.host + "Content-Length: 10\r\n\r\n0123456789", 413, true},
        {"a chunked head", "POST " + s.page + " HTTP/1.1\r\n" + s.host + "Transfer-Encoding: chunked\r\n\r\n0\r\n\r\n",
         413, true},
        {"a head just within the limit", withinLimit, 200, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RawClient client(s.port());
        ASSERT_TRUE(client.open());
        client.send(c.bytes);
        const Answer answer = client.next();
        EXPECT_EQ(answer.status, c.status) << answer.head.constData();
        if (c.closes) {
            EXPECT_EQ(answer.header("Connection"), "close");
            EXPECT_TRUE(client.closedByServer());
        } else {
            EXPECT_TRUE(answer.body.contains("<title>colours.swf</title>"));
            EXPECT_TRUE(client.open());
        }
    }
}

// The server's memory is the test process's own: an endless head costs it no more than the limit,
// however much is sent.
TEST(PlayConnection, AnEndlessHeadIsNotKept) {
    Served s;
    RawClient warmUp(s.port());  // the first connection's own costs, before measuring
    warmUp.send(s.get(s.page));
    ASSERT_EQ(warmUp.next().status, 200);

    const qint64 before = residentBytes();
    ASSERT_GT(before, 0);
    RawClient client(s.port());
    const qint64 total = 64 * 1024 * 1024;
    const qint64 sent =
        client.send("GET " + s.page + " HTTP/1.1\r\n" + s.host + "X-Filler: ", QByteArray(64 * 1024, 'a'), total);
    const qint64 grown = residentBytes() - before;
    const Answer answer = client.next();
    EXPECT_EQ(answer.status, 431);
    EXPECT_TRUE(client.closedByServer());
    // Well above the limit and the socket buffers; far below what was sent.
    EXPECT_LT(grown, total / 4) << "grew by " << grown << " bytes while " << sent << " were sent";
}

// What each request asks of its connection: kept for another request, or closed once the answer
// (a page, or a movie streamed in many writes) has gone out.
TEST(PlayConnection, TheConnectionIsKeptOrClosedAsTheRequestAsks) {
    Served s;
    struct Case {
        const char* name;
        std::vector<QByteArray> requests;  // sent in one write
        int answers;
        QByteArray connectionHeader;  // in each answer; empty: none
        bool closes;
    };
    const std::vector<Case> cases = {
        {"HTTP/1.1", {s.get(s.page)}, 1, "", false},
        {"HTTP/1.1, two requests in one write", {s.get(s.page), s.get(s.movie)}, 2, "", false},
        {"Connection: close", {s.get(s.page, "HTTP/1.1", "Connection: close\r\n")}, 1, "close", true},
        {"Connection: close, a movie", {s.get(s.movie, "HTTP/1.1", "Connection: close\r\n")}, 1, "close", true},
        {"close among other options",
         {s.get(s.page, "HTTP/1.1", "Connection: Keep-Alive, Close\r\n")},
         1,
         "close",
         true},
        {"a request after close is not answered",
         {s.get(s.page, "HTTP/1.1", "Connection: close\r\n"), s.get(s.page)},
         1,
         "close",
         true},
        {"HTTP/1.0", {s.get(s.page, "HTTP/1.0")}, 1, "close", true},
        {"HTTP/1.0, a movie", {s.get(s.movie, "HTTP/1.0")}, 1, "close", true},
        {"HTTP/1.0 with keep-alive", {s.get(s.page, "HTTP/1.0", "Connection: keep-alive\r\n")}, 1, "keep-alive", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RawClient client(s.port());
        QByteArray all;
        for (const QByteArray& request : c.requests) all += request;
        client.send(all);
        for (int i = 0; i < c.answers; ++i) {
            const Answer answer = client.next();
            ASSERT_EQ(answer.status, 200) << "answer " << i + 1;
            EXPECT_EQ(answer.header("Connection"), c.connectionHeader);
            EXPECT_TRUE(answer.body == s.movieBytes || answer.body.contains("<title>colours.swf</title>"));
        }
        if (c.closes) {
            EXPECT_TRUE(client.closedByServer()) << client.unread().left(200).constData();
        } else {
            // Kept: the same connection takes the next request.
            client.send(s.get(s.page, c.requests.front().contains("HTTP/1.0") ? "HTTP/1.0" : "HTTP/1.1",
                              c.connectionHeader.isEmpty() ? QByteArray() : "Connection: keep-alive\r\n"));
            EXPECT_EQ(client.next().status, 200);
            EXPECT_TRUE(client.open());
        }
    }
}

// A connection that goes quiet is closed once the idle limit has passed, whatever it was doing.
TEST(PlayConnection, AQuietConnectionIsClosedAfterTheIdleLimit) {
    Served s;
    struct Case {
        const char* name;
        QByteArray sent;
        bool answered;
    };
    const std::vector<Case> cases = {
        {"nothing sent", {}, false},
        {"half a head", "GET " + s.page + " HTTP/1.1\r\nHost: 127.0", false},
        {"after an answer", s.get(s.page), true},
    };
    const auto limit = 300ms;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s.server.setIdleLimit(PlayServer::kIdleLimit);  // long enough for the exchange on a busy machine
        RawClient client(s.port());
        if (!c.sent.isEmpty()) client.send(c.sent);
        if (c.answered) {
            ASSERT_EQ(client.next().status, 200);
        }
        QElapsedTimer quiet;
        quiet.start();
        s.server.setIdleLimit(limit);
        EXPECT_TRUE(client.closedByServer());
        EXPECT_GE(quiet.elapsed(), limit.count() * 9 / 10);  // a coarse timer may end 5% early
    }
}

}  // namespace
}  // namespace vantorel
