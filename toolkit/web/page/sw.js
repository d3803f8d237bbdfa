// The page's service worker: it keeps the page's own files, so that after one visit the page opens
// without a network. Every file is answered from the cache of the site's version; `make web` writes the
// version (a digest of all the files) and each file with the digest of its bytes below: a file that
// arrives otherwise is not kept, and the worker waits for the next visit. A new version is fetched
// whole, then takes over from the old one at once.
var VERSION = '@VERSION@';
var FILES = @FILES@;  // [name, digest]
var CACHE = 'zoddle-' + VERSION;

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    // What the page has fetched already comes from the browser's cache; a copy there that is not this
    // version's (its digest differs) is fetched again. Nothing is kept unless every file came whole.
    return Promise.all(FILES.map(function (file) {
      var get = function (mode) {
        return fetch(new Request(file[0], {integrity: file[1], cache: mode})).then(function (response) {
          if (!response.ok) throw new Error(file[0] + ': ' + response.status);
          return response;
        });
      };
      return get('force-cache').catch(function () { return get('no-cache'); });
    })).then(function (responses) {
      return Promise.all(responses.map(function (response, i) { return cache.put(FILES[i][0], response); }));
    });
  }).then(function () {
    return self.skipWaiting();
  }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (name) {
      return name.indexOf('zoddle-') === 0 && name !== CACHE;
    }).map(function (name) {
      return caches.delete(name);
    }));
  }).then(function () {
    return self.clients.claim();
  }));
});

self.addEventListener('fetch', function (event) {
  var request = event.request;
  if (request.method !== 'GET') return;
  var url = new URL(request.url), scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin) return;
  var key = request.url;
  // The page itself, however it is asked for.
  if (request.mode === 'navigate' && (url.pathname === scope.pathname || url.pathname === scope.pathname + 'index.html'))
    key = scope.href;
  event.respondWith(caches.open(CACHE).then(function (cache) {
    return cache.match(key, {ignoreSearch: true});
  }).then(function (kept) {
    return kept || fetch(request);
  }));
});
