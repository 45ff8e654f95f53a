// SPDX-License-Identifier: GPL-3.0-or-later
#include "play/play_page.h"

namespace vantorel {

namespace {

// Holds the player page as a template and fills its two placeholders for each call. In the
// browser, the script under the player's path must have defined window.RufflePlayer before the
// inline script runs, or the status line reports the failure. The inline script attaches its
// listeners before it starts the load, and puts the player in the status line's place; a failed
// load swaps the player for a message. The names movie.swf and loaded are relative, so the page's
// own address has to end in a slash.
constexpr char kPage[] = R"(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="referrer" content="no-referrer">
<title>@TITLE@</title>
<style>
html, body { margin: 0; min-height: 100%; background: #1e1e1e; color: #ddd; font: 14px sans-serif; }
body { display: flex; align-items: center; justify-content: center; min-height: 100vh; }
ruffle-player { display: block; width: 550px; height: 400px; }
</style>
<script src="@PLAYER@ruffle.js"></script>
</head>
<body>
<p id="status">Loading @TITLE@...</p>
<script>
"use strict";
(async () => {
    const status = document.getElementById("status");
    if (!window.RufflePlayer) {
        status.textContent = "The player could not be loaded.";
        return;
    }
    const player = window.RufflePlayer.newest().createPlayer();
    player.id = "player";
    // The stage's own size, one pixel a pixel, as the movie was made for.
    player.addEventListener("loadedmetadata", () => {
        const stage = player.ruffle().metadata;
        player.style.width = Math.max(1, Math.round(stage.width)) + "px";
        player.style.height = Math.max(1, Math.round(stage.height)) + "px";
    });
    // Tells the program the whole movie has arrived, so one started from a terminal can end.
    player.addEventListener("loadeddata", () => { fetch("loaded").catch(() => {}); });
    status.replaceWith(player);
    try {
        await player.ruffle().load({
            url: "movie.swf", autoplay: "on", splashScreen: false, letterbox: "off", scale: "showAll",
            allowScriptAccess: false, showSwfDownload: false, warnOnUnsupportedContent: false,
        });
        player.ruffle().traceObserver = (text) => console.log(String(text));
    } catch (error) {
        const message = document.createElement("p");
        message.textContent = "The movie could not be played: " + ((error && error.message) || error);
        player.replaceWith(message);
    }
})();
</script>
</body>
</html>
)";

}  // namespace

QByteArray playPage(const QString& title, const QByteArray& playerPath) {
    QByteArray page(kPage);
    // The player's path first: a title that happens to spell a placeholder stays as it is.
    page.replace("@PLAYER@", playerPath);
    // Fills both places, the title element and the status line. Escaping keeps a file name plain
    // text in the markup: R&D.swf goes in as R&amp;D.swf.
    page.replace("@TITLE@", title.toHtmlEscaped().toUtf8());
    return page;
}

}  // namespace vantorel
