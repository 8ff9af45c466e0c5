// The page around the game: reads the address's options, makes sure one tab of the site
// plays at a time, mounts the data folder from IndexedDB before the game starts and writes
// it back after every change (a write the browser refuses is told to the game, tried again,
// and followed by the whole folder once writing works), waits for the font, turns the
// browser's back navigation into the back key, and offers a small JavaScript interface
// (window.Gridhaven) to run scripts and watch the game.
//
// One tab plays: it holds a Web Lock for the data folder as long as it writes it. Another
// tab of the same site starts nothing but a notice that the game is open elsewhere, with a
// button to play here; pressing it asks the playing tab (over a BroadcastChannel) to write
// one last time, hold its game still and let go of the lock, and this tab then reads the
// folder and starts. The tab that let go says so and offers the game back the same way.
//
// Address options: ?script=URL (a script file of this site, run from the launch on),
// ?language=NAME, ?ads=available|unavailable|flaky.
'use strict';

(function () {
  var params = new URLSearchParams(location.search);
  var status = document.getElementById('status');
  var started = performance.now();
  var syncing = false, again = false;
  var afterWrite = [];      // called once the write in progress (and any asked for since) is over
  var endWrite = null;      // ends the write in progress with an error (an aborted transaction)
  var wholeFolder = false;  // the next write stores every file, not only the changed ones
  var retryMs = 1000, retryTimer = null, failing = false;
  var stopped = false;      // the game went on in another tab: this one writes nothing more
  var letGo = null;         // gives up this tab's hold of the data folder
  var loaded = false;       // the folder was read from IndexedDB: from then on it is written

  // The page's own texts, shown outside the game (before it starts, or over it once it
  // stopped), in the language the game last used here, else the address's or the browser's.
  var TEXTS = {
    English: {
      loading: 'Loading…',
      elsewhere: 'The game is open in another tab.',
      moved: 'The game is now open in another tab. This tab no longer saves your progress.',
      playHere: 'Play here',
    },
    Russian: {
      loading: 'Загрузка…',
      elsewhere: 'Игра открыта в другой вкладке.',
      moved: 'Игра теперь открыта в другой вкладке. Здесь прогресс больше не сохраняется.',
      playHere: 'Играть здесь',
    },
    Turkish: {
      loading: 'Yükleniyor…',
      elsewhere: 'Oyun başka bir sekmede açık.',
      moved: 'Oyun artık başka bir sekmede açık. Bu sekme ilerlemeni artık kaydetmiyor.',
      playHere: 'Burada oyna',
    },
    German: {
      loading: 'Wird geladen …',
      elsewhere: 'Das Spiel ist in einem anderen Tab geöffnet.',
      moved: 'Das Spiel ist jetzt in einem anderen Tab geöffnet. Dieser Tab speichert deinen Fortschritt nicht mehr.',
      playHere: 'Hier spielen',
    },
    French: {
      loading: 'Chargement…',
      elsewhere: 'Le jeu est ouvert dans un autre onglet.',
      moved: 'Le jeu est maintenant ouvert dans un autre onglet. Cet onglet n’enregistre plus ta progression.',
      playHere: 'Jouer ici',
    },
    Spanish: {
      loading: 'Cargando…',
      elsewhere: 'El juego está abierto en otra pestaña.',
      moved: 'El juego ahora está abierto en otra pestaña. Esta pestaña ya no guarda tu progreso.',
      playHere: 'Jugar aquí',
    },
    Portuguese: {
      loading: 'Carregando…',
      elsewhere: 'O jogo está aberto em outra aba.',
      moved: 'O jogo agora está aberto em outra aba. Esta aba não salva mais o seu progresso.',
      playHere: 'Jogar aqui',
    },
    Italian: {
      loading: 'Caricamento…',
      elsewhere: 'Il gioco è aperto in un’altra scheda.',
      moved: 'Il gioco ora è aperto in un’altra scheda. Questa scheda non salva più i tuoi progressi.',
      playHere: 'Gioca qui',
    },
  };
  // The browser's language codes of the page's languages (any region: pt-PT reads the
  // Brazilian texts, as in the game).
  var CODES = {en: 'English', ru: 'Russian', uk: 'Russian', be: 'Russian', tr: 'Turkish', de: 'German',
               fr: 'French', es: 'Spanish', pt: 'Portuguese', it: 'Italian'};
  var LANGUAGE_KEY = 'gridhaven-language', PLAY_HERE_KEY = 'gridhaven-play-here';

  function stored(storage, key, value) {
    try {
      if (value === undefined) return window[storage].getItem(key);
      if (value === null) window[storage].removeItem(key); else window[storage].setItem(key, value);
    } catch (e) {}  // storage refused (site data blocked): the defaults serve
    return null;
  }

  function pageLanguage() {
    var asked = params.get('language');
    if (asked && TEXTS[asked]) return asked;
    var kept = stored('localStorage', LANGUAGE_KEY);
    if (kept && TEXTS[kept]) return kept;
    var code = (navigator.language || 'en').toLowerCase().split(/[-_]/)[0];
    return CODES[code] || 'English';
  }
  function text(key) { return TEXTS[pageLanguage()][key]; }
  status.textContent = text('loading');

  // The language the game keeps in its preferences, for the page's next texts.
  function keepLanguage() {
    try {
      var prefs = JSON.parse(new TextDecoder().decode(FS.readFile('/data/preferences.json')));
      (prefs.entries || []).forEach(function (e) {
        if (e.key === 'Language' && TEXTS[e.text]) stored('localStorage', LANGUAGE_KEY, e.text);
      });
    } catch (e) {}  // no preferences yet
  }

  // The notice over the page: `line`, and a button when `press` is given.
  function showNotice(line, press) {
    var box = document.getElementById('tab-notice');
    if (!box) {
      box = document.createElement('div');
      box.id = 'tab-notice';
      box.setAttribute('role', 'alertdialog');
      box.appendChild(document.createElement('p'));
      var button = document.createElement('button');
      button.type = 'button';
      box.appendChild(button);
      document.body.appendChild(box);
    }
    box.querySelector('p').textContent = line;
    var b = box.querySelector('button');
    b.textContent = text('playHere');
    b.hidden = !press;
    b.onclick = press ? function () { b.hidden = true; press(); } : null;
    if (status.parentNode) status.hidden = true;
  }
  function hideNotice() {
    var box = document.getElementById('tab-notice');
    if (box) box.remove();
    if (status.parentNode) status.hidden = false;
  }

  var Gridhaven = window.Gridhaven = {
    firstFrameMs: null,   // from navigation start to the first frame drawn
    framesDrawn: 0,
    saves: 0,             // writes of the data folder to IndexedDB that finished
    log: [],
    runScript: function (text) { return Module.ccall('gh_web_run_script', 'number', ['string'], [text]) === 1; },
    scriptState: function () { return Module.ccall('gh_web_script_state', 'string', [], []); },
    // {x, y} of a pressable button's centre in page pixels, or null.
    buttonPoint: function (name) { return point(Module.ccall('gh_web_button_point', 'string', ['string'], [name])); },
    // The same for the tile at row, column of the level in play.
    tilePoint: function (row, column) {
      return point(Module.ccall('gh_web_tile_point', 'string', ['number', 'number'], [row, column]));
    },
    // Pixels the last frame drawn drew again (fewer than the canvas has when only a part changed).
    lastDrawnPixels: function () { return Module.ccall('gh_web_last_drawn_pixels', 'number', [], []); },
    // Milliseconds per frame over `frames` frames (drawOnly: the frame on screen drawn again).
    bench: function (frames, drawOnly) { return Module.ccall('gh_web_bench', 'number', ['number', 'number'], [frames, drawOnly ? 1 : 0]); },
    readFile: function (path) { return FS.readFile(path); },
    listFiles: function (dir) { return FS.readdir(dir).filter(function (n) { return n !== '.' && n !== '..'; }); },
    persist: persist,
    storeFailing: function () { return failing; },
    stopped: function () { return stopped; },
  };

  function point(at) {
    if (!at) return null;
    var xy = at.split(' ').map(Number);
    return {x: xy[0], y: xy[1]};
  }

  function note(line) {
    Gridhaven.log.push(line);
    if (Gridhaven.log.length > 2000) Gridhaven.log.shift();
  }

  // The data folder goes to IndexedDB as a whole; a change while that runs is written after.
  function persist() {
    if (stopped || !loaded) return;
    if (syncing) { again = true; return; }
    syncing = true;
    again = false;
    write(function (err) {
      syncing = false;
      if (err) writeFailed(err); else written();
      if (again && !stopped) persist();
      var waiting = afterWrite;
      afterWrite = [];
      waiting.forEach(function (f) { f(); });
    });
  }

  // Calls `done` once no write runs and none is asked for.
  function whenWritten(done) {
    if (!syncing && !again) done(); else afterWrite.push(function () { whenWritten(done); });
  }

  // One write of the folder: done(err) exactly once, also when the browser never answers.
  function write(done) {
    var over = false;
    var timer = setTimeout(function () { end(new Error('the browser storage did not answer')); }, 15000);
    function end(err) {
      if (over) return;
      over = true;
      clearTimeout(timer);
      endWrite = null;
      done(err);
    }
    endWrite = end;
    try {
      if (wholeFolder) touchAll('/data');
      FS.syncfs(false, end);
    } catch (e) {
      end(e);
    }
  }

  // Every file and folder under `dir` counts as changed: the next write stores them all.
  function touchAll(dir) {
    var now = Date.now();
    FS.readdir(dir).forEach(function (name) {
      if (name === '.' || name === '..') return;
      var path = dir + '/' + name;
      FS.utime(path, now, now);
      if (FS.isDir(FS.stat(path).mode)) touchAll(path);
    });
  }

  function writeFailed(err) {
    console.error('gridhaven: the progress could not be stored in the browser:', err && (err.name || err), err && err.message || '');
    // The database may be gone or closed under us: the next try opens it afresh and writes all.
    forgetDatabase();
    wholeFolder = true;
    if (!failing) {
      failing = true;
      if (window.Module && Module.calledRun) Module.ccall('gh_web_store_failed', null, [], []);
    }
    if (!retryTimer) {
      retryTimer = setTimeout(function () { retryTimer = null; persist(); }, retryMs);
      retryMs = Math.min(retryMs * 2, 16000);
    }
  }

  function written() {
    Gridhaven.saves++;
    wholeFolder = false;
    retryMs = 1000;
    keepLanguage();
    if (failing) {
      failing = false;
      console.log('gridhaven: the progress is stored in the browser again');
      Module.ccall('gh_web_store_works', null, [], []);
    }
  }

  function forgetDatabase() {
    var db = IDBFS.dbs['/data'];
    delete IDBFS.dbs['/data'];
    try { if (db) db.close(); } catch (e) {}
  }

  // The database connection IDBFS keeps is dropped when the browser closes it (site data
  // cleared) or another wants it gone (the database deleted), and a write the browser gives
  // up at its end (a quota spent) ends the write in progress with its error.
  function watchDatabase() {
    var getDB = IDBFS.getDB;
    IDBFS.getDB = function (name, callback) {
      getDB(name, function (err, db) {
        if (db && !db.gridhavenWatched) {
          db.gridhavenWatched = true;
          var forget = function () { if (IDBFS.dbs[name] === db) delete IDBFS.dbs[name]; };
          db.addEventListener('versionchange', function () { db.close(); forget(); });
          db.addEventListener('close', forget);
          var transaction = db.transaction;
          db.transaction = function () {
            var t;
            try {
              t = transaction.apply(db, arguments);
            } catch (e) {
              forget();
              if (endWrite) endWrite(e);
              throw e;
            }
            t.addEventListener('abort', function () { if (endWrite) endWrite(t.error || new Error('the write was given up')); });
            return t;
          };
        }
        callback(err, db);
      });
    };
  }

  // ---- one tab plays ----

  var LOCK = 'gridhaven-data';
  var channel = window.BroadcastChannel ? new BroadcastChannel('gridhaven-tabs') : null;

  // Resolves true once this tab holds the data folder; false when another tab does and
  // `wait` is not set. Without Web Locks (an old browser) every tab plays, as before.
  function holdFolder(wait) {
    if (!navigator.locks) return Promise.resolve(true);
    return new Promise(function (resolve) {
      navigator.locks.request(LOCK, wait ? {} : {ifAvailable: true}, function (lock) {
        if (!lock) { resolve(false); return null; }
        resolve(true);
        return new Promise(function (release) { letGo = release; });
      }).catch(function (e) {
        console.warn('gridhaven: no lock on the data folder:', e);
        resolve(true);
      });
    });
  }

  // Resolves once this tab may read the folder and play.
  function claimTab() {
    return holdFolder(false).then(function (held) {
      if (held) return null;
      if (stored('sessionStorage', PLAY_HERE_KEY)) return playHere();
      return new Promise(function (resolve) {
        showNotice(text('elsewhere'), function () { playHere().then(resolve); });
      });
    });
  }

  function playHere() {
    stored('sessionStorage', PLAY_HERE_KEY, null);
    showNotice(text('elsewhere'), null);
    if (channel) channel.postMessage({kind: 'play-here'});
    return holdFolder(true).then(hideNotice);
  }

  // Another tab asks to play: the last change is written, the game held still, the lock given up.
  function handOver() {
    if (stopped || !letGo) return;
    if (window.Module && Module.calledRun) Module.ccall('gh_web_hold', null, [], []);
    persist();
    // Not yet read: nothing of this tab is worth writing, and it never will be.
    (loaded ? whenWritten : function (f) { f(); })(function () {
      stopped = true;
      if (retryTimer) { clearTimeout(retryTimer); retryTimer = null; }
      var release = letGo;
      letGo = null;
      release();
      console.log('gridhaven: the game went on in another tab; this one stopped writing');
      showNotice(text('moved'), function () {
        stored('sessionStorage', PLAY_HERE_KEY, '1');
        location.reload();
      });
    });
  }
  if (channel) channel.onmessage = function (e) { if (e.data && e.data.kind === 'play-here') handOver(); };

  function underData(path) { return typeof path === 'string' && (path === '/data' || path.indexOf('/data/') === 0); }

  // Every file written under /data (closed after writing, or renamed into place) is stored.
  function watchDataFolder() {
    var close = FS.close, rename = FS.rename, unlink = FS.unlink;
    FS.close = function (stream) {
      var wrote = stream && (stream.flags & 3) !== 0 && underData(stream.path);
      var result = close.apply(this, arguments);
      if (wrote) Promise.resolve().then(persist);
      return result;
    };
    FS.rename = function (from, to) {
      var result = rename.apply(this, arguments);
      if (underData(to)) Promise.resolve().then(persist);
      return result;
    };
    FS.unlink = function (path) {
      var result = unlink.apply(this, arguments);
      if (underData(path)) Promise.resolve().then(persist);
      return result;
    };
  }

  var args = ['--screenshot-dir', '/shots'];
  if (params.get('language')) args.push('--language', params.get('language'));
  if (params.get('ads')) args.push('--ads', params.get('ads'));
  // ?puzzle=CODE opens free play with that puzzle (a bad code is named, the start screen comes
  // up); ?today=YYYY-MM-DD sets the date the game believes.
  if (params.get('puzzle')) args.push('--puzzle', params.get('puzzle'));
  // Only a real date: the game refuses to start on a bad --today.
  var today = params.get('today') || '';
  var day = new Date(today + 'T00:00:00Z');
  if (/^[0-9]{4}-[0-9]{2}-[0-9]{2}$/.test(today) && today.slice(0, 4) !== '0000' && !isNaN(day.getTime()) &&
      day.toISOString().slice(0, 10) === today) args.push('--today', today);
  // A right click turns a tile the other way in free play, not open the browser's menu.
  document.getElementById('canvas').addEventListener('contextmenu', function (e) { e.preventDefault(); });

  window.Module = {
    canvas: document.getElementById('canvas'),
    arguments: args,
    print: function (text) { note(text); console.log(text); },
    printErr: function (text) { note(text); console.warn(text); },
    onFrameDrawn: function () {
      if (Gridhaven.framesDrawn++ === 0) {
        Gridhaven.firstFrameMs = performance.now();
        status.remove();
        if (stopped) Module.ccall('gh_web_hold', null, [], []);
      }
    },
    preRun: [function () {
      FS.mkdir('/shots');
      FS.mkdir('/data');
      FS.mount(IDBFS, {}, '/data');
      watchDatabase();
      addRunDependency('data');
      claimTab().then(function () {
        FS.syncfs(true, function (err) {
          if (err) console.error('gridhaven: the stored progress could not be read:', err);
          loaded = true;
          watchDataFolder();
          removeRunDependency('data');
        });
      });
      if (document.fonts && document.fonts.load) {
        addRunDependency('fonts');
        Promise.all([document.fonts.load('32px GridhavenSans'), document.fonts.load('bold 32px GridhavenSans')])
          .catch(function () {}).then(function () { removeRunDependency('fonts'); });
      }
      var script = params.get('script');
      if (script) {
        var url = new URL(script, location.href);
        if (url.origin !== location.origin) {
          console.error('gridhaven: a script is read from this site only, not from ' + url.origin);
          return;
        }
        addRunDependency('script');
        fetch(url).then(function (r) {
          if (!r.ok) throw new Error(r.status + ' ' + r.statusText);
          return r.text();
        }).then(function (text) {
          FS.writeFile('/page.script', text);
          args.push('--script', '/page.script');
        }).catch(function (e) {
          console.error('gridhaven: the script ' + url + ' could not be read: ' + e.message);
        }).then(function () { removeRunDependency('script'); });
      }
    }],
  };

  // The browser's back navigation is the game's back key: one history entry is kept
  // in hand and put back every time it is used.
  history.replaceState({gridhaven: 'root'}, '');
  history.pushState({gridhaven: 'game'}, '');
  window.addEventListener('popstate', function () {
    if (window.Module.calledRun) Module.ccall('gh_web_press_back', null, [], []);
    history.pushState({gridhaven: 'game'}, '');
  });
  window.addEventListener('pagehide', function () { if (window.FS && FS.syncfs) persist(); });
  // A right click on the board locks a tile: the browser's own menu stays away from the game.
  var canvas = document.getElementById('canvas');
  if (canvas) canvas.addEventListener('contextmenu', function (e) { e.preventDefault(); });

  if ('serviceWorker' in navigator && location.protocol !== 'file:' && !params.has('no-offline')) {
    window.addEventListener('load', function () {
      navigator.serviceWorker.register('sw.js').catch(function (e) { console.warn('gridhaven: no offline copy:', e); });
    });
  }
})();
