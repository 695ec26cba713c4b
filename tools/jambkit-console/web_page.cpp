/*
 * web_page.cpp - the web console's page: the node list, a node's screen
 * drawn as HTML cells in the PC's sixteen colours, and the keys typed there
 * turned into the key codes of the PC keyboard.  Everything the page needs
 * is here: nothing is fetched from elsewhere.
 */
#include "web.h"

#include <cstring>

namespace console {
namespace {

// The list page's skeleton; listView in SCRIPT fills it. The body's data-view value "list" is what
// makes the script choose that view, and the script finds the elements by id, so an id changed
// here must change there too. The six headings must keep the order of the cells array in listView:
// node, dir, program, caller, left, doing. The stylesheet and script links carry no token, so
// those requests rely on the cookie that HttpSession::handle sets when it serves this page. The
// "No node is running" line stays visible until a message lists a node.
const char LIST_PAGE[] = R"HTML(<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><title>Nodes - jambkit-console</title>
<link rel="stylesheet" href="/console.css"></head>
<body data-view="list">
<h1>Running nodes</h1>
<div id="page-banner" class="banner" hidden></div>
<table id="nodes"><thead><tr><th>Node</th><th>Board</th><th>Program</th><th>Caller</th><th>Left</th><th>Doing</th></tr></thead>
<tbody></tbody></table>
<p id="none">No node is running.</p>
<p id="state" class="state">Connecting&hellip;</p>
<script src="/console.js"></script>
</body></html>
)HTML";

// One body serves all node numbers: it holds no number, and nodeView takes it from the last part
// of the browser's path, so /node/12 gives "12". A data-view other than "list" leads to nodeView.
// The screen div starts empty because the script builds its 25 rows; tabindex lets the div take
// the focus, without which its keydown listener would hear no typing. The two buttons send the
// same "t" and "r" messages as plain F12 and F11, for browsers or desktops that keep those keys
// for themselves.
const char NODE_PAGE[] = R"HTML(<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><title>Node - jambkit-console</title>
<link rel="stylesheet" href="/console.css"></head>
<body data-view="node">
<p><a href="/">All nodes</a> <span id="title"></span></p>
<div id="page-banner" class="banner" hidden></div>
<div id="screen" tabindex="0" aria-label="the node's screen"></div>
<p id="keyboard" class="state">Connecting&hellip;</p>
<p><button id="take">Take the keyboard (F12)</button> <button id="release">Give it up (F11)</button></p>
<p class="state">Click the screen and type: your keys reach the door as its sysop's, Alt and
function keys included.</p>
<script src="/console.js"></script>
</body></html>
)HTML";

// The f and b classes are the two halves of a cell's attribute byte, and draw in SCRIPT builds
// their names from it: the low four bits pick f0 to f15, the next three b0 to b7, and the top bit
// adds blink. So 0x1F becomes "f15 b1", white on blue, and 0xCF becomes "f15 b4 blink". There are
// only eight backgrounds because the top bit is spent on blinking. Rows keep their spaces through
// white-space: pre, and the fixed 19px keeps row heights equal. A display rule on .banner would
// override the hidden attribute that the script toggles.
const char STYLE[] = R"CSS(body { background: #202020; color: #ddd; font-family: sans-serif; margin: 1em; }
a { color: #8cf; }
table { border-collapse: collapse; }
th, td { padding: 0.2em 0.8em; text-align: left; border-bottom: 1px solid #444; }
.state { color: #aaa; }
.banner { background: #a00; color: #fff; padding: 0.4em; font-weight: bold; }
#screen { display: inline-block; background: #000; padding: 4px; outline: none;
  font-family: "DejaVu Sans Mono", "Liberation Mono", monospace; font-size: 16px; line-height: 19px; }
#screen:focus { box-shadow: 0 0 0 2px #8cf; }
.row { white-space: pre; height: 19px; overflow: hidden; }
.row span { display: inline-block; height: 19px; vertical-align: top; }
.cursor { text-decoration: underline; }
.blink { animation: blink 1s step-end infinite; }
@keyframes blink { 50% { color: transparent; } }
.f0{color:#000}.f1{color:#0000aa}.f2{color:#00aa00}.f3{color:#00aaaa}.f4{color:#aa0000}.f5{color:#aa00aa}
.f6{color:#aa5500}.f7{color:#aaaaaa}.f8{color:#555555}.f9{color:#5555ff}.f10{color:#55ff55}
.f11{color:#55ffff}.f12{color:#ff5555}.f13{color:#ff55ff}.f14{color:#ffff55}.f15{color:#ffffff}
.b0{background:#000}.b1{background:#0000aa}.b2{background:#00aa00}.b3{background:#00aaaa}
.b4{background:#aa0000}.b5{background:#aa00aa}.b6{background:#aa5500}.b7{background:#aaaaaa}
)CSS";

// Both views are fed by a WebSocket. A row arrives as its number, its text and two hex digits of
// attribute per column; draw joins neighbouring cells of equal attribute into one span, with the
// cursor's cell apart. A cursor move redraws the row it left as well as the one it enters, or the
// old mark would stay. keyCode puts scan codes in the high byte, with Alt winning over Ctrl and
// Ctrl over Shift: Shift+F3 is (0x54 + 2) << 8 = 0x5600, sent as "k 22016". Plain characters go as
// "u" and a code point. Unmapped keys return null and keep their browser action.
const char SCRIPT[] = R"JS('use strict';
(function () {
  const query = new URLSearchParams(location.search);
  const token = query.get('token');
  const board = query.get('board') || '';
  // A path with the token and, when two boards run the same node number,
  // the board that tells them apart.
  function withToken(path, boardOf) {
    const parts = [];
    if (token) { parts.push('token=' + encodeURIComponent(token)); }
    if (boardOf) { parts.push('board=' + encodeURIComponent(boardOf)); }
    return parts.length ? path + '?' + parts.join('&') : path;
  }
  function socketUrl(path, boardOf) {
    const scheme = location.protocol === 'https:' ? 'wss://' : 'ws://';
    return scheme + location.host + withToken(path, boardOf);
  }
  let audio = null;
  function ring() {
    try {
      audio = audio || new AudioContext();
      const tone = audio.createOscillator();
      tone.frequency.value = 880;
      tone.connect(audio.destination);
      tone.start();
      tone.stop(audio.currentTime + 0.15);
    } catch (e) { /* no sound here */ }
  }
  function banner(text) {
    const box = document.getElementById('page-banner');
    box.textContent = text;
    box.hidden = false;
  }

  function listView() {
    const body = document.querySelector('#nodes tbody');
    let lastPage = 0;
    const socket = new WebSocket(socketUrl('/live'));
    socket.onopen = () => { document.getElementById('state').textContent = 'Live.'; };
    socket.onclose = () => { document.getElementById('state').textContent = 'Disconnected: reload the page.'; };
    socket.onmessage = (event) => {
      const message = JSON.parse(event.data);
      body.replaceChildren();
      for (const node of message.nodes) {
        const row = document.createElement('tr');
        row.className = 'node';
        const cells = [node.node, node.dir || '', node.program, node.caller, node.left, node.doing];
        cells.forEach((value, column) => {
          const cell = document.createElement('td');
          if (column === 0) {
            const link = document.createElement('a');
            link.href = withToken('/node/' + node.node, node.board);
            link.textContent = String(value);
            cell.appendChild(link);
          } else {
            cell.textContent = String(value);
          }
          row.appendChild(cell);
        });
        body.appendChild(row);
      }
      document.getElementById('none').hidden = message.nodes.length > 0;
      if (message.page && message.pageVersion !== lastPage) {
        if (lastPage !== 0) { ring(); }  // pages from before the list opened stay quiet
        lastPage = message.pageVersion;
        banner(message.page);
      }
    };
  }

  // PC scan codes of the letters and digits, for Alt and the keys the
  // door's status line takes.
  const LETTER_SCAN = { q: 0x10, w: 0x11, e: 0x12, r: 0x13, t: 0x14, y: 0x15, u: 0x16, i: 0x17,
    o: 0x18, p: 0x19, a: 0x1e, s: 0x1f, d: 0x20, f: 0x21, g: 0x22, h: 0x23, j: 0x24, k: 0x25,
    l: 0x26, z: 0x2c, x: 0x2d, c: 0x2e, v: 0x2f, b: 0x30, n: 0x31, m: 0x32 };
  // Plain, Shift, Ctrl and Alt scan codes of the other keys.
  const KEY_SCAN = { Home: [0x47, 0x47, 0x77, 0x97], ArrowUp: [0x48, 0x48, 0x8d, 0x98],
    PageUp: [0x49, 0x49, 0x84, 0x99], ArrowLeft: [0x4b, 0x4b, 0x73, 0x9b],
    ArrowRight: [0x4d, 0x4d, 0x74, 0x9d], End: [0x4f, 0x4f, 0x75, 0x9f],
    ArrowDown: [0x50, 0x50, 0x91, 0xa0], PageDown: [0x51, 0x51, 0x76, 0xa1],
    Insert: [0x52, 0x52, 0x92, 0xa2], Delete: [0x53, 0x53, 0x93, 0xa3],
    F11: [0x85, 0x87, 0x89, 0x8b], F12: [0x86, 0x88, 0x8a, 0x8c] };
  const PLAIN = { Enter: 13, Backspace: 8, Tab: 9, Escape: 27 };

  function keyCode(event) {
    const shift = event.shiftKey ? 1 : 0;
    const which = event.altKey ? 3 : event.ctrlKey ? 2 : shift;
    const f = /^F([1-9]|10)$/.exec(event.key);
    if (f) {
      const n = Number(f[1]) - 1;
      return ([0x3b, 0x54, 0x5e, 0x68][which] + n) << 8;
    }
    if (KEY_SCAN[event.key]) { return KEY_SCAN[event.key][which] << 8; }
    if (PLAIN[event.key] !== undefined) { return PLAIN[event.key]; }
    if (Array.from(event.key).length !== 1) { return null; }
    const lower = event.key.toLowerCase();
    if (event.altKey) {
      if (LETTER_SCAN[lower]) { return LETTER_SCAN[lower] << 8; }
      if (lower >= '1' && lower <= '9') { return (0x78 + Number(lower) - 1) << 8; }
      if (lower === '0') { return 0x81 << 8; }
      return null;
    }
    if (event.ctrlKey) {
      return lower >= 'a' && lower <= 'z' ? lower.charCodeAt(0) - 96 : null;
    }
    return 'u' + event.key.codePointAt(0);  // a character: the server finds its byte
  }

  function nodeView() {
    const node = location.pathname.split('/').pop();
    document.getElementById('title').textContent = 'Node ' + node;
    const screen = document.getElementById('screen');
    const rows = [];
    const shown = [];
    for (let r = 0; r < 25; r++) {
      const row = document.createElement('div');
      row.className = 'row';
      row.textContent = ' '.repeat(80);
      screen.appendChild(row);
      rows.push(row);
      shown.push(null);
    }
    let cursor = [0, 0, 1];
    function draw(r) {
      const data = shown[r];
      if (!data) { return; }
      const glyphs = Array.from(data[1]);
      const row = rows[r];
      row.replaceChildren();
      let run = null, runKey = '';
      for (let c = 0; c < 80; c++) {
        const attribute = parseInt(data[2].substr(c * 2, 2), 16);
        const isCursor = cursor[2] && cursor[1] === r && cursor[0] === c;
        const key = attribute + (isCursor ? 'c' : '');
        if (!run || key !== runKey) {
          run = document.createElement('span');
          run.className = 'f' + (attribute & 15) + ' b' + ((attribute >> 4) & 7) +
            (attribute & 0x80 ? ' blink' : '') + (isCursor ? ' cursor' : '');
          row.appendChild(run);
          runKey = key;
        }
        run.textContent += glyphs[c] || ' ';
      }
    }
    const socket = new WebSocket(socketUrl('/live/node/' + node, board));
    const keyboard = document.getElementById('keyboard');
    let heard = false;
    socket.onclose = () => {
      if (!heard) { keyboard.textContent = 'No session serves node ' + node + '.'; }
      else if (!ended) { keyboard.textContent = 'Disconnected: reload the page.'; }
    };
    let ended = false;
    socket.onmessage = (event) => {
      heard = true;
      const message = JSON.parse(event.data);
      if (message.info) {
        document.getElementById('title').textContent = 'Node ' + message.info.node + ': ' +
          message.info.program + (message.info.caller ? ', ' + message.info.caller : '') +
          (message.info.doing ? ' (' + message.info.doing + ')' : '');
      }
      const redraw = new Set();
      if (message.cursor) {
        redraw.add(cursor[1]);
        cursor = message.cursor;
        redraw.add(cursor[1]);
      }
      for (const row of message.rows || []) {
        shown[row[0]] = row;
        redraw.add(row[0]);
      }
      redraw.forEach(draw);
      if (message.keyboard) { keyboard.textContent = message.keyboard; }
      if (message.page) { banner(message.page); }
      if (message.page || message.beeps) { ring(); }
      if (message.end) { keyboard.textContent = message.end; ended = true; }
    };
    function send(text) {
      if (socket.readyState === WebSocket.OPEN) { socket.send(text); }
    }
    document.getElementById('take').onclick = () => send('t');
    document.getElementById('release').onclick = () => send('r');
    screen.addEventListener('keydown', (event) => {
      if (event.key === 'F12' && !event.shiftKey && !event.ctrlKey && !event.altKey) {
        send('t');
      } else if (event.key === 'F11' && !event.shiftKey && !event.ctrlKey && !event.altKey) {
        send('r');
      } else {
        const code = keyCode(event);
        if (code === null) { return; }
        send(typeof code === 'string' ? 'u ' + code.slice(1) : 'k ' + code);
      }
      event.preventDefault();
      document.getElementById('page-banner').hidden = true;
    });
    screen.focus();
  }

  if (document.body.dataset.view === 'list') { listView(); } else { nodeView(); }
})();
)JS";

// One file the web console can serve. The three pointers refer to string literals and arrays that
// live as long as the program, so nothing here is owned or freed.
struct Asset {
    // Compared whole with the request's path, so it must start with a slash and hold no query.
    const char *path;
    // Sent unchanged as the Content-Type header. The charset is part of it, as the bodies are sent
    // as UTF-8.
    const char *type;
    // Ends at its first zero byte: the server copies it into the response as a C string, so a
    // binary file with zero bytes inside would be cut short.
    const char *body;
};

// The paths differ, so the order of the entries has no effect. "/" matches only itself and is no
// catch-all for unknown paths. The "/node" entry also stands for the numbered pages: a request for
// /node/12 matches nothing here, and the server then asks for "/node" once parse_node has accepted
// the digits.
const Asset ASSETS[] = {
    {"/", "text/html; charset=utf-8", LIST_PAGE},
    {"/node", "text/html; charset=utf-8", NODE_PAGE},
    {"/console.css", "text/css; charset=utf-8", STYLE},
    {"/console.js", "text/javascript; charset=utf-8", SCRIPT},
};

}  // namespace

// Knows nothing of tokens or node numbers: HttpSession::handle checks the token and the method and
// takes out socket upgrades before it asks here. type must point to a variable, and it is written
// only on a match, so after a miss it still holds what the caller put there. The caller may keep
// both pointers without copying.
const char *web_asset(const std::string &path, const char **type)
{
    // A plain scan is enough for so short a table. The comparison is exact and case-sensitive, so
    // "/console.css/" finds nothing.
    for (const Asset &asset : ASSETS)
        if (path == asset.path) {
            *type = asset.type;
            // Points at the static text itself and not into the loop's variable, so it stays valid
            // after the return.
            return asset.body;
        }
    // A miss is an ordinary answer: the server tries the numbered node pages next and replies 404
    // only if that fails too.
    return nullptr;
}

}  // namespace console
