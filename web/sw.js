// Keeps every file of the page on the first visit, so the next one plays
// without a network. The build fills in the list and its version.
'use strict';
const VERSION = '@VERSION@';
const FILES = @FILES@;
const CACHE = 'recycle-workshop-' + VERSION;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((c) => c.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('recycle-workshop-') && k !== CACHE)
      .map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

// The page's own files from the cache (a query such as ?lang=de is the same
// page); anything else, and a file missing from the cache, from the network.
self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  event.respondWith(caches.open(CACHE)
    .then((c) => c.match(event.request, { ignoreSearch: true }))
    .then((hit) => hit || fetch(event.request)));
});
