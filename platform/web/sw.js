// The page's service worker: every file of the page in one cache named after their contents
// (the build writes the version and the list), served from the cache first, so the game starts
// without a network. A new build is a new worker: it fills its own cache in the background and
// takes over at the next start, when no tab runs the old one; then the old cache goes.
var CACHE = 'klondike-table-@VERSION@';
var FILES = @FILES@;

self.addEventListener('install', function (e) {
  e.waitUntil(caches.open(CACHE).then(function (cache) { return cache.addAll(FILES); }));
});

self.addEventListener('activate', function (e) {
  e.waitUntil(caches.keys().then(function (keys) {
    return Promise.all(keys.filter(function (k) { return k.indexOf('klondike-table-') === 0 && k !== CACHE; })
      .map(function (k) { return caches.delete(k); }));
  }));
});

// Cache first; what is not in the cache (a seed of the test, another site) goes to the network.
// The page itself is found whatever its query (?seed=...).
self.addEventListener('fetch', function (e) {
  if (e.request.method !== 'GET') return;
  var page = e.request.mode === 'navigate';
  e.respondWith(caches.open(CACHE).then(function (cache) {
    return cache.match(e.request, { ignoreSearch: page }).then(function (hit) {
      return hit || fetch(e.request);
    });
  }));
});
