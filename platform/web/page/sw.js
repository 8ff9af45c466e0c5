// Keeps the game's files so that it starts and plays without a network. The list and
// the version are written in by the build; a new version replaces the old copy.
'use strict';
var VERSION = '@VERSION@';
var FILES = @FILES@;
var CACHE = 'gridhaven-' + VERSION;

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) { return cache.addAll(FILES); })
    .then(function () { return self.skipWaiting(); }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (keys) {
    return Promise.all(keys.filter(function (k) { return k.indexOf('gridhaven-') === 0 && k !== CACHE; })
      .map(function (k) { return caches.delete(k); }));
  }).then(function () { return self.clients.claim(); }));
});

// The game's own files from the copy, the rest (and addresses with options) from the network.
self.addEventListener('fetch', function (event) {
  if (event.request.method !== 'GET') return;
  var url = new URL(event.request.url);
  if (url.origin !== location.origin) return;
  event.respondWith(caches.open(CACHE).then(function (cache) {
    return cache.match(event.request, {ignoreSearch: url.pathname.endsWith('/') || url.pathname.endsWith('.html')})
      .then(function (hit) { return hit || fetch(event.request); });
  }));
});
