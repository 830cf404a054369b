// The page's half of the browser build, run before main (emcc --pre-js):
//   storage     /libsdl (where SDL_GetPrefPath puts the app's folders) is IndexedDB, read in
//               before main starts; Module.solPersist() writes it back, one copy at a time
//   seeds       ?seed=URL,URL... fetches each file into /seed, which the shell copies into the
//               documents folder before the app starts (a fixed game for tests and demos)
//   services    share (share sheet, else clipboard), open in a new tab, download a PNG
//   back        the browser's back (a phone's back gesture) is the Escape key
//   frames      Module.solFrames counts animation frames; the first one hides the loading screen
// Invariant: nothing here blocks; every storage call is asynchronous and logged on failure.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir('/libsdl');
  FS.mount(IDBFS, {}, '/libsdl');
  addRunDependency('storage');
  FS.syncfs(true, function (err) {
    if (err) console.warn('Storage error: the saved folders could not be read:', err);
    removeRunDependency('storage');
  });

  var seeds = (new URLSearchParams(location.search).get('seed') || '').split(',').filter(Boolean);
  if (seeds.length) FS.mkdir('/seed');
  seeds.forEach(function (url) {
    var name = url.split('/').pop();
    if (!/^[A-Za-z0-9._-]+$/.test(name)) {
      console.warn('Seed error: refused file name "' + name + '"');
      return;
    }
    addRunDependency('seed ' + url);
    fetch(url)
      .then(function (r) { return r.ok ? r.arrayBuffer() : Promise.reject(new Error('HTTP ' + r.status)); })
      .then(function (b) { FS.writeFile('/seed/' + name, new Uint8Array(b)); })
      .catch(function (e) { console.warn('Seed error: ' + url + ': ' + e.message); })
      .finally(function () { removeRunDependency('seed ' + url); });
  });
  if (seeds.length) Module.arguments.push('--seed', '/seed');
});

// One copy to IndexedDB at a time; a request during a copy queues exactly one more.
var solStorage = { busy: false, again: false };
Module.solPersist = function () {
  if (solStorage.busy) {
    solStorage.again = true;
    return;
  }
  solStorage.busy = true;
  FS.syncfs(false, function (err) {
    if (err) console.warn('Storage error: the saved folders could not be written:', err);
    solStorage.busy = false;
    Module.solPersisted = (Module.solPersisted || 0) + 1;
    if (solStorage.again) {
      solStorage.again = false;
      Module.solPersist();
    }
  });
};

Module.solShare = function (text, url) {
  if (navigator.share) {
    navigator.share({ text: text, url: url }).catch(function (e) { console.warn('Share: ' + e.message); });
  } else if (navigator.clipboard) {
    navigator.clipboard.writeText(text + ' ' + url).catch(function (e) { console.warn('Share: ' + e.message); });
  } else {
    console.warn('Share: this browser has neither a share sheet nor a clipboard');
  }
};

// With "noopener" the browser hands back no window, so a blocked tab cannot be told apart.
Module.solOpen = function (url) {
  window.open(url, '_blank', 'noopener');
};

Module.solDownload = function (path, name) {
  var bytes = FS.readFile(path);
  FS.unlink(path);
  var a = document.createElement('a');
  a.href = URL.createObjectURL(new Blob([bytes], { type: 'image/png' }));
  a.download = name;
  document.body.appendChild(a);
  a.click();
  a.remove();
  setTimeout(function () { URL.revokeObjectURL(a.href); }, 10000);
};

// The page keeps one history entry of its own: going back from it is the app's back key.
history.pushState({ solitaire: true }, '');
window.addEventListener('popstate', function () {
  ['keydown', 'keyup'].forEach(function (type) {
    window.dispatchEvent(new KeyboardEvent(type, { key: 'Escape', code: 'Escape', keyCode: 27, bubbles: true }));
  });
  history.pushState({ solitaire: true }, '');
});

Module.preMainLoop = function () {
  Module.solFrames = (Module.solFrames || 0) + 1;
  if (Module.solFrames === 1) {
    var loading = document.getElementById('loading');
    if (loading) loading.remove();
  }
};
