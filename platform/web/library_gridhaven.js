// The browser side of the web backend: drawing the frame on a 2D canvas, measuring
// text with the canvas's fonts, playing voices with Web Audio, and the few page
// services (language, addresses, sharing, storage). The C++ side (platform/web/*.cpp)
// calls these functions; everything they keep lives in GH.

mergeInto(LibraryManager.library, {
  $GH: {
    canvas: null,
    ctx: null,
    textures: [],      // by id: {c: a canvas, tints: Map of colour -> tinted canvas}
    font: 'GridhavenSans, "DejaVu Sans", Verdana, sans-serif',
    audio: null,       // the AudioContext, made at the first touch or key
    buffers: null,     // clip id -> AudioBuffer (Maps made with the context)
    voices: null,      // voice id -> {src, gain}
    tintCanvas: function (t, r, g, b) {
      var key = (r << 16) | (g << 8) | b;
      var hit = t.tints.get(key);
      if (hit) return hit;
      var c = document.createElement('canvas');
      c.width = t.c.width;
      c.height = t.c.height;
      var x = c.getContext('2d');
      x.drawImage(t.c, 0, 0);
      x.globalCompositeOperation = 'multiply';
      x.fillStyle = 'rgb(' + r + ',' + g + ',' + b + ')';
      x.fillRect(0, 0, c.width, c.height);
      x.globalCompositeOperation = 'destination-in';
      x.drawImage(t.c, 0, 0);
      if (t.tints.size >= 8) t.tints.delete(t.tints.keys().next().value);
      t.tints.set(key, c);
      return c;
    },
    fontOf: function (px, bold) { return (bold ? 'bold ' : '') + px + 'px ' + GH.font; },
    // What the context was last set to by the calls below, so that a frame of many
    // sprites sets each property only when it changes (no save and restore for each).
    // Every restore of the context (clips) forgets it.
    now: {},
    forget: function () { GH.now = {}; },
    // Turned `rot` degrees counter-clockwise on screen about (cx, cy), at opacity a.
    place: function (cx, cy, rot, a) {
      var ctx = GH.ctx, now = GH.now;
      if (now.alpha !== a) ctx.globalAlpha = now.alpha = a;
      if (rot === 0) {
        if (!now.upright) {
          ctx.setTransform(1, 0, 0, 1, 0, 0);
          now.upright = true;
        }
        return;
      }
      var t = -rot * Math.PI / 180, c = Math.cos(t), s = Math.sin(t);
      ctx.setTransform(c, s, -s, c, cx - c * cx + s * cy, cy - s * cx - c * cy);
      now.upright = false;
    },
    // Fills the canvas with the fill style set, or in a partial frame only its rectangles
    // (the clip keeps the rest anyway; a fill of the whole canvas costs as much as one).
    area: null,
    fillArea: function () {
      var ctx = GH.ctx;
      if (!GH.area) { ctx.fillRect(0, 0, GH.canvas.width, GH.canvas.height); return; }
      for (var i = 0; i < GH.area.length; ++i) ctx.fillRect(GH.area[i][0], GH.area[i][1], GH.area[i][2], GH.area[i][3]);
    },
    fill: function (r, g, b) {
      var style = 'rgb(' + r + ',' + g + ',' + b + ')';
      if (GH.now.fill !== style) GH.ctx.fillStyle = GH.now.fill = style;
    },
  },

  gh_js_begin__deps: ['$GH'],
  gh_js_begin: function (w, h) {
    if (!GH.canvas) {
      GH.canvas = Module['canvas'];
      // Desynchronized: the canvas hands its picture to the screen itself, without the page's
      // commit of the whole canvas at every change; a second of the clock then costs the page
      // a fraction of what it did.
      GH.ctx = GH.canvas.getContext('2d', {alpha: false, desynchronized: true});
    }
    if (GH.canvas.width !== w) GH.canvas.width = w;
    if (GH.canvas.height !== h) GH.canvas.height = h;
    var ctx = GH.ctx;
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.globalAlpha = 1;
    ctx.imageSmoothingEnabled = true;
    ctx.fillStyle = '#000';
    ctx.fillRect(0, 0, w, h);
    GH.forget();
  },

  // Like gh_js_begin, but the canvas keeps its picture outside `count` rectangles
  // (x, y, w, h ints at `rects`): only they are cleared and drawn until gh_js_end.
  gh_js_begin_area__deps: ['$GH'],
  gh_js_begin_area: function (rects, count) {
    var ctx = GH.ctx;
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.globalAlpha = 1;
    ctx.save();
    ctx.beginPath();
    GH.area = [];
    for (var i = 0; i < count; ++i) {
      var r = (rects >> 2) + 4 * i;
      GH.area.push([HEAP32[r], HEAP32[r + 1], HEAP32[r + 2], HEAP32[r + 3]]);
      ctx.rect(HEAP32[r], HEAP32[r + 1], HEAP32[r + 2], HEAP32[r + 3]);
    }
    ctx.clip();
    ctx.fillStyle = '#000';
    GH.fillArea();
    GH.forget();
  },

  gh_js_end__deps: ['$GH'],
  gh_js_end: function () {
    var ctx = GH.ctx;
    while (GH.clipDepth > 0) { ctx.restore(); GH.clipDepth--; }
    if (GH.area) { ctx.restore(); GH.area = null; }
    GH.forget();
    if (Module['onFrameDrawn']) Module['onFrameDrawn']();
  },

  gh_js_clear__deps: ['$GH'],
  gh_js_clear: function (r, g, b) {
    var ctx = GH.ctx;
    ctx.save();
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.globalAlpha = 1;
    ctx.fillStyle = 'rgb(' + r + ',' + g + ',' + b + ')';
    GH.fillArea();
    ctx.restore();
    GH.forget();
  },

  gh_js_upload__deps: ['$GH'],
  // An opaque picture (no pixel with any transparency) goes on a canvas without alpha,
  // which is drawn as a copy, without blending.
  gh_js_upload: function (id, pixels, w, h, stride, opaque) {
    var c = document.createElement('canvas');
    c.width = w;
    c.height = h;
    var bytes;
    if (stride === w) {
      bytes = new Uint8ClampedArray(HEAPU8.buffer, pixels, w * h * 4).slice();
    } else {
      bytes = new Uint8ClampedArray(w * h * 4);
      for (var y = 0; y < h; ++y) bytes.set(HEAPU8.subarray(pixels + y * stride * 4, pixels + (y * stride + w) * 4), y * w * 4);
    }
    var data = new ImageData(bytes, w, h);
    c.getContext('2d', {alpha: !opaque}).putImageData(data, 0, 0);
    var t = GH.textures[id] = {c: c, tints: new Map()};
    // Drawn from an image bitmap once there is one: a canvas as the source is copied
    // afresh at every draw.
    if (window.createImageBitmap) createImageBitmap(c).then(function (bitmap) {
      if (GH.textures[id] === t) t.c = bitmap; else bitmap.close();
    }, function () {});
  },

  gh_js_free__deps: ['$GH'],
  gh_js_free: function (id) {
    var t = GH.textures[id];
    if (t && t.c.close) t.c.close();  // an image bitmap's pixels go at once
    delete GH.textures[id];
  },

  // Part (sx, sy, sw, sh) of texture `id` into (dx, dy, dw, dh), turned `rot` degrees
  // about (cx, cy), tinted (r, g, b in 0..255) at opacity a (0..1).
  gh_js_image__deps: ['$GH'],
  gh_js_image: function (id, sx, sy, sw, sh, dx, dy, dw, dh, cx, cy, rot, r, g, b, a) {
    var t = GH.textures[id];
    if (!t) return;
    var src = (r === 255 && g === 255 && b === 255) ? t.c : GH.tintCanvas(t, r, g, b);
    GH.place(cx, cy, rot, a);
    GH.ctx.drawImage(src, sx, sy, sw, sh, dx, dy, dw, dh);
  },

  gh_js_rect__deps: ['$GH'],
  gh_js_rect: function (x, y, w, h, cx, cy, rot, r, g, b, a) {
    GH.place(cx, cy, rot, a);
    GH.fill(r, g, b);
    GH.ctx.fillRect(x, y, w, h);
  },

  // One laid-out line of text; (x, y) is the top of its box, `align` -1, 0, 1 says
  // whether x is its left edge, centre or right edge.
  gh_js_text__deps: ['$GH'],
  gh_js_text: function (str, x, y, px, bold, align, cx, cy, rot, r, g, b, a) {
    var ctx = GH.ctx, now = GH.now;
    GH.place(cx, cy, rot, a);
    var font = GH.fontOf(px, bold), side = align < 0 ? 'left' : align > 0 ? 'right' : 'center';
    if (now.font !== font) ctx.font = now.font = font;
    if (now.baseline !== 'top') ctx.textBaseline = now.baseline = 'top';
    if (now.align !== side) ctx.textAlign = now.align = side;
    GH.fill(r, g, b);
    ctx.fillText(UTF8ToString(str), x, y);
  },

  gh_js_clip_push__deps: ['$GH'],
  gh_js_clip_push: function (x, y, w, h) {
    var ctx = GH.ctx;
    ctx.save();
    // The clip's rectangle is in canvas pixels, whatever the last sprite was turned by.
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    GH.now.upright = true;
    ctx.beginPath();
    ctx.rect(x, y, w, h);
    ctx.clip();
    GH.clipDepth = (GH.clipDepth || 0) + 1;
  },

  gh_js_clip_pop__deps: ['$GH'],
  gh_js_clip_pop: function () {
    if (GH.clipDepth > 0) { GH.ctx.restore(); GH.clipDepth--; }
    GH.forget();
  },

  gh_js_measure__deps: ['$GH'],
  gh_js_measure: function (str, px, bold) {
    if (!GH.measureCtx) GH.measureCtx = document.createElement('canvas').getContext('2d');
    GH.measureCtx.font = GH.fontOf(px, bold);
    return GH.measureCtx.measureText(UTF8ToString(str)).width;
  },

  // Copies (x, y, w, h) of the canvas as RGBA into `out` (w * h * 4 bytes).
  gh_js_capture__deps: ['$GH'],
  gh_js_capture: function (x, y, w, h, out) {
    if (!GH.ctx) return 0;
    var data = GH.ctx.getImageData(x, y, w, h).data;
    HEAPU8.set(data, out);
    return 1;
  },

  // The text field's keyboard: a hidden input of the page takes the focus while the
  // game wants text, so a phone shows its keyboard; what is typed goes to the game.
  gh_js_text_input__deps: ['$GH'],
  gh_js_text_input: function (on) {
    if (!GH.input) {
      var input = GH.input = document.createElement('input');
      input.type = 'text';
      input.autocomplete = 'off';
      input.setAttribute('autocapitalize', 'words');
      input.setAttribute('aria-hidden', 'true');
      input.style.cssText = 'position:fixed;left:0;bottom:0;width:1px;height:1px;opacity:0;font-size:16px;border:0;padding:0';
      document.body.appendChild(input);
      input.addEventListener('input', function () {
        if (input.value) Module.ccall('gh_web_type', null, ['string'], [input.value]);
        input.value = '';
      });
      // Phones open the keyboard only for a focus made during a touch.
      Module['canvas'].addEventListener('touchend', function () { if (GH.wantText) input.focus(); });
    }
    GH.wantText = !!on;
    if (on) GH.input.focus(); else GH.input.blur();
  },

  gh_js_text_input_focused__deps: ['$GH'],
  gh_js_text_input_focused: function () { return GH.input && document.activeElement === GH.input ? 1 : 0; },

  // Leaving the game: the page closes where the browser allows it, else goes back past it.
  gh_js_quit: function () {
    window.close();
    setTimeout(function () { if (history.length > 2) history.go(-2); }, 100);
  },

  gh_js_canvas_css_width: function () { return Module['canvas'].clientWidth || 1; },
  gh_js_canvas_css_height: function () { return Module['canvas'].clientHeight || 1; },
  gh_js_pixel_ratio: function () { return window.devicePixelRatio || 1; },

  gh_js_language: function () {
    var s = (navigator.language || 'en').replace('-', '_');
    var n = lengthBytesUTF8(s) + 1;
    var p = _malloc(n);
    stringToUTF8(s, p, n);
    return p;
  },

  gh_js_online: function () { return navigator.onLine ? 1 : 0; },

  gh_js_open_url: function (url) {
    window.open(UTF8ToString(url), '_blank', 'noopener');
  },

  gh_js_share: function (subject, text) {
    if (navigator.share) navigator.share({title: UTF8ToString(subject), text: UTF8ToString(text)}).catch(function () {});
  },

  gh_js_share_text: function (text) {
    var t = UTF8ToString(text);
    var copy = function () {
      if (navigator.clipboard && navigator.clipboard.writeText) navigator.clipboard.writeText(t).catch(function () {});
    };
    if (navigator.share) navigator.share({text: t}).catch(copy);
    else copy();
  },

  // The screen wake lock while the game asks for it. The browser lets it go when the page is
  // hidden; it is asked for again when the page shows while still wanted.
  gh_js_keep_awake: function (on) {
    Module['wantAwake'] = !!on;
    if (!navigator.wakeLock) return;
    var request = function () {
      if (!Module['wantAwake'] || Module['wakeLock'] || document.visibilityState !== 'visible') return;
      Module['wakeLock'] = 'pending';
      navigator.wakeLock.request('screen').then(function (l) {
        Module['wakeLock'] = l;
        l.addEventListener('release', function () { if (Module['wakeLock'] === l) Module['wakeLock'] = null; });
        if (!Module['wantAwake']) { Module['wakeLock'] = null; l.release(); }
      }).catch(function () { Module['wakeLock'] = null; });
    };
    if (!Module['wakeLockListening']) {
      Module['wakeLockListening'] = true;
      document.addEventListener('visibilitychange', request);
    }
    if (on) {
      request();
    } else if (Module['wakeLock'] && Module['wakeLock'] !== 'pending') {
      Module['wakeLock'].release();
      Module['wakeLock'] = null;
    }
  },

  gh_js_vibrate: function (ms) {
    if (typeof navigator.vibrate === 'function') {
      try { navigator.vibrate(ms); } catch (e) {}
    }
  },

  gh_js_theme_color: function (r, g, b) {
    var meta = document.querySelector('meta[name="theme-color"]');
    if (!meta) {
      meta = document.createElement('meta');
      meta.name = 'theme-color';
      document.head.appendChild(meta);
    }
    meta.content = '#' + [r, g, b].map(function (v) { return (v < 16 ? '0' : '') + v.toString(16); }).join('');
  },

  gh_js_reduced_motion: function () {
    if (!window.matchMedia) return 0;
    if (!Module['reducedMotionQuery']) Module['reducedMotionQuery'] = window.matchMedia('(prefers-reduced-motion: reduce)');
    return Module['reducedMotionQuery'].matches ? 1 : 0;
  },

  gh_js_audio_clip__deps: ['$GH'],
  gh_js_audio_clip: function (id, samples, frames, channels, rate) {
    if (!GH.audio) return 0;
    var buf = GH.audio.createBuffer(channels, Math.max(1, frames), rate);
    var pcm = new Int16Array(HEAP16.buffer, samples, frames * channels);
    for (var ch = 0; ch < channels; ++ch) {
      var out = buf.getChannelData(ch);
      for (var i = 0; i < frames; ++i) out[i] = pcm[i * channels + ch] / 32768;
    }
    GH.buffers.set(id, buf);
    return 1;
  },

  gh_js_audio_running__deps: ['$GH'],
  gh_js_audio_running: function () { return GH.audio && GH.audio.state === 'running' ? 1 : 0; },

  // The page's first touch or key makes the audio context (browsers allow sound only then).
  gh_js_audio_unlock__deps: ['$GH'],
  gh_js_audio_unlock: function () {
    var AC = window.AudioContext || window.webkitAudioContext;
    if (!AC) return;
    if (!GH.audio) {
      GH.audio = new AC();
      GH.buffers = new Map();
      GH.voices = new Map();
    }
    if (GH.audio.state === 'suspended' && !GH.audioPaused) GH.audio.resume();
  },

  gh_js_audio_play__deps: ['$GH'],
  gh_js_audio_play: function (voice, clip, offset, loop, volume) {
    var buf = GH.buffers.get(clip);
    if (!GH.audio || !buf) return;
    var src = GH.audio.createBufferSource();
    src.buffer = buf;
    src.loop = !!loop;
    var gain = GH.audio.createGain();
    gain.gain.value = volume;
    src.connect(gain).connect(GH.audio.destination);
    src.onended = function () { GH.voices.delete(voice); };
    src.start(0, loop ? offset % buf.duration : Math.min(offset, buf.duration));
    GH.voices.set(voice, {src: src, gain: gain});
  },

  gh_js_audio_volume__deps: ['$GH'],
  gh_js_audio_volume: function (voice, volume) {
    var v = GH.voices && GH.voices.get(voice);
    if (v) v.gain.gain.value = volume;
  },

  gh_js_audio_stop__deps: ['$GH'],
  gh_js_audio_stop: function (voice) {
    var v = GH.voices && GH.voices.get(voice);
    if (!v) return;
    GH.voices.delete(voice);
    try { v.src.stop(); } catch (e) {}
  },

  gh_js_audio_pause__deps: ['$GH'],
  gh_js_audio_pause: function (paused) {
    GH.audioPaused = !!paused;
    if (!GH.audio) return;
    if (paused) GH.audio.suspend(); else GH.audio.resume();
  },

  // The text resource read with the browser's XML parser, handed back as JSON:
  // {"error": text, "line": n} or {"items": [{"num": text or null, "texts": [[key, text], ...],
  // "missingKey": n, "index": i}, ...]}.
  gh_js_parse_language_xml: function (xml) {
    var doc = new DOMParser().parseFromString(UTF8ToString(xml), 'application/xml');
    var result;
    var fault = doc.getElementsByTagName('parsererror')[0];
    if (fault) {
      var msg = fault.textContent || 'not well-formed';
      var m = /line (\d+)/.exec(msg);
      result = {error: msg.replace(/\s+/g, ' ').trim(), line: m ? parseInt(m[1], 10) : 0};
    } else {
      var items = [];
      var all = doc.getElementsByTagName('item');
      for (var i = 0; i < all.length; ++i) {
        var item = all[i];
        var entry = {num: item.hasAttribute('num') ? item.getAttribute('num') : null, texts: [], missingKey: 0};
        for (var c = item.firstElementChild; c; c = c.nextElementSibling) {
          if (c.tagName === 'name') entry.texts.push(['name', c.textContent]);
          else if (c.tagName === 'proposition') {
            if (c.hasAttribute('key')) entry.texts.push([c.getAttribute('key'), c.textContent]);
            else entry.missingKey++;
          }
        }
        items.push(entry);
      }
      result = {items: items};
    }
    var s = JSON.stringify(result);
    var n = lengthBytesUTF8(s) + 1;
    var p = _malloc(n);
    stringToUTF8(s, p, n);
    return p;
  },
});
