#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A survey, not a test: packs the npm packages below (older releases that ship SWF files: video and
# sound players, uploaders, clipboard helpers, webcam capture, canvas and socket shims, the SWF
# embedding script's installer)
# into a folder under /tmp, unpacks them and classifies every SWF file they hold with
# classify_turns.mjs beside this script, after the shared corpus.
#   tests/player/experiments/npm_swf_files.sh [FOLDER]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=${1:-/tmp/npm-swf}
packages=(
    zeroclipboard@2.3.0 zeroclipboard@1.3.5 videojs-swf@5.4.2 videojs-swf@4.7.1 video.js@4.12.15
    @brightcove/videojs-flashls-swf@6.4.5 @brightcove/flashls@1.2.4 swfobject@2.2.1 nw-swfobject@2.3.1
    webcamjs@1.0.26 webcamjs@1.0.25 webuploader@0.1.8 locomote-video-player@1.1.12 vpaid-flash-client@1.0.2
    soundmanager2@2.97.20170602 plupload@2.3.9 jplayer@2.9.2 mediaelement@2.23.5 mediaelement@4.2.16
    flowplayer@6.0.5 amcharts@3.14.5 clappr@0.2.98 kindeditor@4.1.10 react-swf@1.0.7 flash-detect@1.1.1
    fine-uploader@5.16.2 jquery.fancybox@2.1.5 ckeditor@4.12.1 @awayfl/awayfl-player@0.2.50
    imageinfo@1.0.4 @awayfl/avm2@0.2.235 @awayfl/playerglobal@0.2.435 bytearray-node@3.3.5
    flash-player-loader@1.2.0 webshim@1.16.0 socket.io-client@0.9.17 easyxdm@2.4.19-pre.2 evercookie@1.0.1
    fusioncharts@3.23.0
)
mkdir -p "$out/packs"
for p in "${packages[@]}"; do
    tarball=$(cd "$out/packs" && npm pack --silent "$p")
    mkdir -p "$out/${tarball%.tgz}"
    tar -xzf "$out/packs/$tarball" -C "$out/${tarball%.tgz}" --warning=no-unknown-keyword
done
rm -rf "$out/packs"
shared=${SHARED_DIR:-$here/../../../../shared}
node "$here/classify_turns.mjs" "$shared/corpus/tags"
node "$here/classify_turns.mjs" "$out"
