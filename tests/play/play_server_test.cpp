// SPDX-License-Identifier: GPL-3.0-or-later
// The play server over real sockets: what a browser, or anything else on this computer, gets.
#include "play/play_server.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QThread>
#include <memory>
#include <vector>

#include "player_folder.h"

namespace vantorel {
namespace {

// Limits far above what a busy machine needs, so only a server that never answers fails.
constexpr int kPatienceMs = 60'000;

// An answer that never completes keeps status 0 and done false, so a status check on it fails.
struct RawReply {
    int status = 0;
    QByteArray head, body;
    bool done = false;
};

// Reads an answer as it arrives: the status line, the headers, and a body of Content-Length.
void parse(RawReply& reply, const QByteArray& received) {
    // Works on all bytes received so far and is run again after each arrival. Until the blank line
    // that ends the headers is there, the reply keeps its defaults.
    const qsizetype end = received.indexOf("\r\n\r\n");
    if (end < 0) return;
    reply.head = received.left(end);
    // In "HTTP/1.1 200 OK" the version and its space take 9 characters, so the 3 from index 9 are
    // "200".
    reply.status = reply.head.mid(9, 3).toInt();
    qsizetype length = 0;
    // Splitting at the line feed leaves a carriage return on each line, which trimmed() removes
    // before the number is read. The name with its colon is 15 characters long.
    for (const QByteArray& line : reply.head.split('\n'))
        if (line.toLower().startsWith("content-length:")) length = line.mid(15).trimmed().toLongLong();
    reply.body = received.mid(end + 4);
    // Without a Content-Length the expected length stays 0, so an answer such as a 204 is done
    // once its headers are in.
    reply.done = reply.body.size() >= length;
}

// Sends raw bytes to a set of connections at once and lets the event loop run (the server lives on
// this thread) until each has its whole answer.
std::vector<RawReply> sendAll(quint16 port, const std::vector<QByteArray>& requests) {
    std::vector<std::unique_ptr<QTcpSocket>> sockets;
    std::vector<QByteArray> received(requests.size());
    std::vector<RawReply> replies(requests.size());
    for (std::size_t i = 0; i < requests.size(); ++i) {
        sockets.push_back(std::make_unique<QTcpSocket>());
        QTcpSocket* socket = sockets.back().get();
        // The request is copied into the handler and written only once the connection stands,
        // which happens later, inside the event loop.
        QObject::connect(socket, &QTcpSocket::connected, socket, [socket, r = requests[i]] { socket->write(r); });
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, &received, &replies, i] {
            // A large body comes in several pieces, so they are gathered per connection and parsed
            // from the start each time.
            received[i] += socket->readAll();
            parse(replies[i], received[i]);
        });
        socket->connectToHost(QHostAddress::LocalHost, port);
    }
    const QDeadlineTimer deadline(kPatienceMs);
    // A connection that closed early counts as finished too, so a server that hangs up does not
    // hold the loop until the deadline. Its reply then keeps done false.
    auto allDone = [&] {
        for (std::size_t i = 0; i < replies.size(); ++i)
            if (!replies[i].done && sockets[i]->state() != QAbstractSocket::UnconnectedState) return false;
        return true;
    };
    while (!allDone() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // After a time-out this returns whatever arrived, and the caller's checks on status and body
    // report the failure.
    return replies;
}

RawReply send(quint16 port, const QByteArray& request) { return sendAll(port, {request}).front(); }

// The Host header names the loopback address and the real port. The case with a foreign host
// builds its request by hand, as this helper cannot express it.
QByteArray get(const QByteArray& target, quint16 port, const QByteArray& method = "GET") {
    return method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) + "\r\n\r\n";
}

// Member order matters: the server is built from the player folder and the movie path from its
// temporary folder, so both folders come first. Destruction runs in reverse, so the server ends
// before the folders are removed.
struct Served {
    PlayerFolder player;
    QTemporaryDir movies;
    QString moviePath = movies.filePath("colours.swf");
    QByteArray movieBytes;
    PlayServer server{player.folder()};
    QUrl page;
    Served() {
        // 4 header bytes and 3 MiB of filler make 3145732 bytes.
        movieBytes = QByteArray("FWS\x0a") + QByteArray(3 * 1024 * 1024, 'x');  // larger than one socket write
        writeTestFile(moviePath, movieBytes);
        page = server.offer(moviePath);
    }
    // The path starts with a slash, so splitting "/token/1/" gives an empty first part and the
    // token at index 1. This needs a valid page address, as an empty path has no second part.
    QByteArray token() const { return page.path().split('/')[1].toLatin1(); }
};

TEST(PlayServer, ServesThePageMovieAndPlayerOnLoopbackOnly) {
    Served s;
    // Stops the test here, because token() and every request below depend on this address.
    ASSERT_TRUE(s.page.isValid()) << "no address";
    EXPECT_EQ(s.page.host(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(s.page.port(), s.server.port());
    EXPECT_EQ(s.token().size(), 32);  // 128 bits
    const quint16 port = s.server.port();
    const QByteArray t = "/" + s.token();

    const RawReply page = send(port, get(s.page.path().toLatin1(), port));
    EXPECT_EQ(page.status, 200);
    EXPECT_TRUE(page.head.toLower().contains("content-type: text/html; charset=utf-8")) << page.head.constData();
    EXPECT_TRUE(page.head.toLower().contains("cache-control: no-store"));
    EXPECT_TRUE(page.body.contains("<title>colours.swf</title>"));

    const RawReply movie = send(port, get(t + "/1/movie.swf", port));
    EXPECT_EQ(movie.status, 200);
    EXPECT_TRUE(movie.head.toLower().contains("content-type: application/x-shockwave-flash"));
    EXPECT_EQ(movie.body, s.movieBytes);

    const RawReply module = send(port, get(t + "/player/0123abcd.wasm", port));
    EXPECT_EQ(module.status, 200);
    EXPECT_TRUE(module.head.toLower().contains("content-type: application/wasm"));
    // The length is given because the module starts with a zero byte; without it the array would
    // end there and be empty.
    EXPECT_EQ(module.body, QByteArray("\0asm\1\0\0\0", 8));

    // What the request line can carry that routing by a table must refuse, as the socket sends it.
    const std::vector<std::pair<QByteArray, int>> refused = {
        {get(t + "/player/../1/movie.swf", port), 404},
        {get(t + "/player/%2e%2e/%2e%2e/etc/passwd", port), 404},
        {get(t + "/player%2flinked.js", port), 404},
        {get(t + "/player/linked.js", port), 404},
        {get("/" + QByteArray(32, '0') + "/1/movie.swf", port), 404},
        {get(t + "/1/movie.swf", port, "POST"), 405},
        {"GET " + t + "/1/movie.swf HTTP/1.1\r\nHost: rebound.example:" + QByteArray::number(port) + "\r\n\r\n", 421},
        {get(t + "/player/" + QByteArray(4000, 'a'), port), 414},
    };
    // Each request goes over a new connection. The first one would reach the real movie if the
    // server resolved the dots, and linked.js points to a file outside the player folder, so the
    // body is checked for the contents of both as well as the status.
    for (const auto& [request, status] : refused) {
        // Cut to 120 bytes, as the request with the overlong name carries more than 4000.
        SCOPED_TRACE(request.left(120).constData());
        const RawReply reply = send(port, request);
        EXPECT_EQ(reply.status, status);
        EXPECT_FALSE(reply.body.contains("secret"));
        EXPECT_FALSE(reply.body.startsWith("FWS"));
    }
}

// All 24 transfers share one thread with the server, so they overlap, and bytes mixed up between
// connections or a body cut short would show.
TEST(PlayServer, ManyConnectionsAtOnceEachGetTheWholeMovie) {
    Served s;
    const quint16 port = s.server.port();
    const std::vector<QByteArray> requests(24, get("/" + s.token() + "/1/movie.swf", port));
    const std::vector<RawReply> replies = sendAll(port, requests);
    for (const RawReply& reply : replies) {
        EXPECT_EQ(reply.status, 200);
        EXPECT_EQ(reply.body.size(), s.movieBytes.size());
        // Compared inside EXPECT_TRUE so that a mismatch does not print two bodies of 3 MiB.
        EXPECT_TRUE(reply.body == s.movieBytes);
    }
}

// Offering the same file again must give a new address, and the notice must carry that one, not
// the first. The signal is recorded while send() runs the event loop.
TEST(PlayServer, PageNoticeNamesThePlayedMovie) {
    Served s;
    const QUrl second = s.server.offer(s.moviePath);
    ASSERT_NE(second, s.page);
    QSignalSpy loaded(&s.server, &PlayServer::movieLoaded);
    const RawReply reply = send(s.server.port(), get(second.path().toLatin1() + "loaded", s.server.port()));
    EXPECT_EQ(reply.status, 204);
    ASSERT_EQ(loaded.count(), 1);
    EXPECT_EQ(loaded.front().front().toUrl(), second);
}

TEST(PlayServer, EndsWithItsOwner) {
    auto s = std::make_unique<Served>();
    // Read before the reset, since the server is gone afterwards.
    const quint16 port = s->server.port();
    ASSERT_NE(port, 0);
    s.reset();
    QTcpSocket socket;
    QSignalSpy failed(&socket, &QTcpSocket::errorOccurred);
    socket.connectToHost(QHostAddress::LocalHost, port);
    // wait() sees only a signal that comes while it runs; the count covers an error already raised
    // by connectToHost().
    ASSERT_TRUE(failed.wait(kPatienceMs) || failed.count() > 0);
    EXPECT_EQ(socket.error(), QAbstractSocket::ConnectionRefusedError);
}

// The folder "player" is never created. offer() must hand back the server's own reason, and port 0
// shows that nothing listens.
TEST(PlayServer, WithoutThePlayerNothingStartsAndTheReasonIsGiven) {
    QTemporaryDir empty;
    PlayServer server(empty.filePath("player"));
    EXPECT_FALSE(server.unavailableReason().isEmpty());
    QString error;
    EXPECT_TRUE(server.offer(empty.filePath("a.swf"), &error).isEmpty());
    EXPECT_EQ(error, server.unavailableReason());
    EXPECT_EQ(server.port(), 0);
}

TEST(PlayServer, TokensDifferEachTime) {
    const QByteArray a = newPlayToken(), b = newPlayToken();
    EXPECT_EQ(a.size(), 32);
    EXPECT_NE(a, b);
}

}  // namespace
}  // namespace vantorel
