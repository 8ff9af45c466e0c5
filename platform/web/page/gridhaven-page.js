// The page around the game: reads the address's options, mounts the data folder from
// IndexedDB before the game starts and writes it back after every change, waits for
// the font, turns the browser's back navigation into the back key, and offers a small
// JavaScript interface (window.Gridhaven) to run scripts and watch the game.
//
// Address options: ?script=URL (a script file of this site, run from the launch on),
// ?language=NAME, ?ads=available|unavailable|flaky.
'use strict';

(function () {
  var params = new URLSearchParams(location.search);
  var status = document.getElementById('status');
  var started = performance.now();
  var syncing = false, again = false;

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
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) console.error('gridhaven: the progress could not be stored in the browser:', err);
      else Gridhaven.saves++;
      if (again) { again = false; persist(); }
    });
  }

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

  window.Module = {
    canvas: document.getElementById('canvas'),
    arguments: args,
    print: function (text) { note(text); console.log(text); },
    printErr: function (text) { note(text); console.warn(text); },
    onFrameDrawn: function () {
      if (Gridhaven.framesDrawn++ === 0) {
        Gridhaven.firstFrameMs = performance.now();
        status.remove();
      }
    },
    preRun: [function () {
      FS.mkdir('/shots');
      FS.mkdir('/data');
      FS.mount(IDBFS, {}, '/data');
      addRunDependency('data');
      FS.syncfs(true, function (err) {
        if (err) console.error('gridhaven: the stored progress could not be read:', err);
        watchDataFolder();
        removeRunDependency('data');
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

  if ('serviceWorker' in navigator && location.protocol !== 'file:' && !params.has('no-offline')) {
    window.addEventListener('load', function () {
      navigator.serviceWorker.register('sw.js').catch(function (e) { console.warn('gridhaven: no offline copy:', e); });
    });
  }
})();
