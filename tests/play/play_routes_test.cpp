// SPDX-License-Identifier: GPL-3.0-or-later
// What the play server answers, request by request, without a socket.
#include "play/play_routes.h"

#include <gtest/gtest.h>

#include "play/play_page.h"
#include "player_folder.h"

namespace vantorel {
namespace {

// The table below varies these 32 characters: one row changes the last character from f to e,
// another drops it and leaves 31. Both have to fail like a request without a token.
constexpr char kToken[] = "00112233445566778899aabbccddeeff";
// The port has to match the 4321 given to PlayRoutes, as the host is compared together with its
// port.
constexpr char kHost[] = "127.0.0.1:4321";

// An empty file means that the answer must name no file at all, which holds for the page (sent as
// a body) as well as for the refusals.
struct RouteCase {
    const char* what;
    QByteArray method, target, host;
    int status;
    QByteArray contentType;  // expected, when the answer has a body
    QString file;            // expected file name served, relative to the player folder or "movie"
};

TEST(PlayRoutes, AnswersOnlyTheTableUnderTheToken) {
    PlayerFolder player;
    QTemporaryDir movies;
    const QString movie = movies.filePath("first.swf");
    writeTestFile(movie, "FWS");
    PlayRoutes routes(kToken, 4321, PlayerFiles::inFolder(player.folder()));
    // Numbering starts at 1. The rows below spell that number out in their targets, so the test
    // stops here if it differs.
    ASSERT_EQ(routes.addMovie(movie), 1);
    ASSERT_EQ(routes.pagePath(1), QByteArray("/") + kToken + "/1/");

    const QByteArray t = QByteArray("/") + kToken;
    // The run of letters alone is as long as the limit, so the prefix and ".js" push the target
    // over it. The name is otherwise well formed, which leaves the length as the reason for 414.
    const QByteArray longTarget = t + "/player/" + QByteArray(PlayRoutes::kMaxTarget, 'a') + ".js";
    // Targets are matched as they arrive, neither decoded nor normalised. "/player/../1/movie.swf"
    // would resolve to the movie and "ruffle%2ejs" would decode to the entry script, both of which
    // are served under their plain names, yet each gets 404. The rows for 405 and 421 use targets
    // that GET with the right host does serve, so the status comes from the method or the host
    // alone. The twenty nines exceed what 64 bits can hold and must not wrap round to a valid
    // number.
    const std::vector<RouteCase> cases = {
        {"the page", "GET", t + "/1/", kHost, 200, "text/html; charset=utf-8", {}},
        {"the movie", "GET", t + "/1/movie.swf", kHost, 200, "application/x-shockwave-flash", "movie"},
        {"the entry script", "GET", t + "/player/ruffle.js", kHost, 200, "text/javascript; charset=utf-8", "ruffle.js"},
        {"a core script", "GET", t + "/player/core.ruffle.abc.js", kHost, 200, "text/javascript; charset=utf-8",
         "core.ruffle.abc.js"},
        {"the module", "GET", t + "/player/0123abcd.wasm", kHost, 200, "application/wasm", "0123abcd.wasm"},
        {"the loaded notice", "GET", t + "/1/loaded", kHost, 204, {}, {}},
        {"a licence is not a player file", "GET", t + "/player/LICENSE_MIT", kHost, 404, {}, {}},
        {"a source map is not served", "GET", t + "/player/ruffle.js.map", kHost, 404, {}, {}},
        {"a link in the player folder", "GET", t + "/player/linked.js", kHost, 404, {}, {}},
        {"a wrong token", "GET", "/00112233445566778899aabbccddeefe/1/", kHost, 404, {}, {}},
        {"a token cut short", "GET", "/00112233445566778899aabbccddeef/1/", kHost, 404, {}, {}},
        {"no token", "GET", "/1/", kHost, 404, {}, {}},
        {"the root", "GET", "/", kHost, 404, {}, {}},
        {"a missing movie", "GET", t + "/2/", kHost, 404, {}, {}},
        {"movie zero", "GET", t + "/0/", kHost, 404, {}, {}},
        {"a movie number with a leading zero", "GET", t + "/01/movie.swf", kHost, 404, {}, {}},
        {"a number too large", "GET", t + "/99999999999999999999/", kHost, 404, {}, {}},
        {"another file of a movie", "GET", t + "/1/other.swf", kHost, 404, {}, {}},
        {"dots", "GET", t + "/player/../1/movie.swf", kHost, 404, {}, {}},
        {"dots out of the token", "GET", t + "/../../etc/passwd", kHost, 404, {}, {}},
        {"encoded dots", "GET", t + "/player/%2e%2e/ruffle.js", kHost, 404, {}, {}},
        {"an encoded slash", "GET", t + "/player%2Fruffle.js", kHost, 404, {}, {}},
        {"an encoded name", "GET", t + "/player/ruffle%2ejs", kHost, 404, {}, {}},
        {"a doubled slash", "GET", t + "//player/ruffle.js", kHost, 404, {}, {}},
        {"a path in place of a name", "GET", t + "/player/%2Fetc%2Fpasswd", kHost, 404, {}, {}},
        {"POST", "POST", t + "/1/", kHost, 405, {}, {}},
        {"PUT of a player file", "PUT", t + "/player/ruffle.js", kHost, 405, {}, {}},
        {"HEAD", "HEAD", t + "/1/", kHost, 405, {}, {}},
        {"another host (rebinding)", "GET", t + "/1/", "attacker.example:4321", 421, {}, {}},
        {"localhost by name", "GET", t + "/1/", "localhost:4321", 421, {}, {}},
        {"another port", "GET", t + "/1/", "127.0.0.1:4322", 421, {}, {}},
        {"no host", "GET", t + "/1/", "", 421, {}, {}},
        {"a very long address", "GET", longTarget, kHost, 414, {}, {}},
    };
    for (const RouteCase& c : cases) {
        SCOPED_TRACE(c.what);
        const PlayAnswer answer = routes.answer({c.method, c.target, c.host});
        EXPECT_EQ(answer.status, c.status);
        EXPECT_EQ(answer.contentType, c.contentType);
        // The movie is served from the path given to addMovie(), a player file from its absolute
        // path inside the player folder.
        if (c.file == "movie")
            EXPECT_EQ(answer.file, movie);
        else if (!c.file.isEmpty())
            EXPECT_EQ(answer.file, QDir(player.folder()).absoluteFilePath(c.file));
        else
            EXPECT_TRUE(answer.file.isEmpty()) << answer.file.toStdString();
        // Movie numbers start at 1, so 0 can stand for "no movie reported". Just the loaded
        // notice, the one row with 204, reports its movie.
        EXPECT_EQ(answer.loadedMovie, c.status == 204 ? 1 : 0);
    }
}

TEST(PlayRoutes, PageNamesTheFileAndFindsThePlayerUnderTheToken) {
    PlayerFolder player;
    PlayRoutes routes(kToken, 4321, PlayerFiles::inFolder(player.folder()));
    const int movie = routes.addMovie(QStringLiteral("/music/<b>Tom & \"Jerry\"<i>.swf"));
    const PlayAnswer page = routes.answer({"GET", routes.pagePath(movie), kHost});
    ASSERT_EQ(page.status, 200);
    EXPECT_TRUE(page.body.contains("<title>&lt;b&gt;Tom &amp; &quot;Jerry&quot;&lt;i&gt;.swf</title>"))
        << page.body.constData();
    EXPECT_FALSE(page.body.contains("<b>Tom"));
    EXPECT_TRUE(page.body.contains(QByteArray("<script src=\"/") + kToken + "/player/ruffle.js\">"));
    EXPECT_TRUE(page.body.contains("url: \"movie.swf\""));
    EXPECT_TRUE(page.body.contains("fetch(\"loaded\")"));
    // Each offered file has a number of its own, the same file offered again a new one.
    EXPECT_EQ(routes.addMovie(QStringLiteral("/music/<b>Tom & \"Jerry\"<i>.swf")), movie + 1);
}

// If the title were filled in first and @PLAYER@ then replaced throughout the page, this file name
// would turn into "/t/player/.swf".
TEST(PlayRoutes, TitleThatSpellsAPlaceholderStaysText) {
    const QByteArray page = playPage(QStringLiteral("@PLAYER@.swf"), "/t/player/");
    EXPECT_TRUE(page.contains("<title>@PLAYER@.swf</title>"));
}

// The "player" subfolder is never created, so the first part covers a folder that does not exist.
// The second part uses the temporary folder itself and calls inFolder() anew after each file is
// written: a script alone is not enough, a script with a .wasm file is.
TEST(PlayerFiles, MissingBuildIsExplained) {
    QTemporaryDir empty;
    const PlayerFiles none = PlayerFiles::inFolder(empty.filePath("player"));
    EXPECT_FALSE(none.available());
    EXPECT_TRUE(none.missingReason().contains(QStringLiteral("not installed"))) << none.missingReason().toStdString();

    // The entry script alone cannot play anything: the player needs its module too.
    writeTestFile(empty.filePath("ruffle.js"), "//");
    EXPECT_FALSE(PlayerFiles::inFolder(empty.path()).available());
    writeTestFile(empty.filePath("a.wasm"), "\0asm");
    EXPECT_TRUE(PlayerFiles::inFolder(empty.path()).available());
}

}  // namespace
}  // namespace vantorel
