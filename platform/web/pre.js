// The page's half of the browser build, run before main (emcc --pre-js):
//   tabs        one tab plays at a time (a Web Lock); another tab shows a notice with a button
//               that moves the game to it: the holder saves, lets go and shows the notice
//   storage     /libsdl (where SDL_GetPrefPath puts the app's folders) is IndexedDB, read in
//               before main once the game is this tab's; Module.solPersist() writes back the
//               files this tab changed, never one older than the stored copy
//   seeds       ?seed=URL,URL... fetches each file into /seed, which the shell copies into the
//               documents folder before the app starts (a fixed game for tests and demos)
//   loop        an animation frame only while something moves or was just drawn; a timeout
//               when a timer is due; input, a resize or a shown tab wakes it
//   services    share (share sheet, else clipboard), open in a new tab, download a PNG, notices
//   back        the browser's back (a phone's back gesture) is the back key; at the table,
//               where that key does nothing, it leaves the page
// Invariant: nothing here blocks; every storage call is asynchronous and logged on failure.
var solLock = 'Klondike Table: the game';
var solTab = { release: null, away: false, started: false, then: null, channel: null };
var solStorage = { busy: false, again: false, known: {}, failed: false, mount: null };
var solLoop = { shell: 0, frame: 0, timer: 0 };

Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir('/libsdl');
  solStorage.mount = FS.mount(IDBFS, {}, '/libsdl').mount;
  addRunDependency('storage');
  var seeds = (new URLSearchParams(location.search).get('seed') || '').split(',').filter(Boolean);
  var takeOver = sessionStorage.getItem('solTakeOver') === '1';
  sessionStorage.removeItem('solTakeOver');
  solClaim(takeOver, function () {
    FS.syncfs(true, function (err) {
      if (err) solStorageFailed('the saved folders could not be read', err);
      solStorage.known = solLocalTimes();
      removeRunDependency('storage');
    });
  });
  if (navigator.storage && navigator.storage.persist) {
    navigator.storage.persist().then(function (kept) {
      console.log('Storage: ' + (kept ? 'kept by the browser' : 'the browser may clear it when space runs short'));
    }, function () {});
  }

  if (seeds.length) FS.mkdir('/seed');
  seeds.forEach(function (url) {
    var name = url.split('/').pop();
    if (!/^[A-Za-z0-9._-]+$/.test(name)) {
      console.log('Seed error: refused file name "' + name + '"');
      return;
    }
    addRunDependency('seed ' + url);
    fetch(url)
      .then(function (r) { return r.ok ? r.arrayBuffer() : Promise.reject(new Error('HTTP ' + r.status)); })
      .then(function (b) { FS.writeFile('/seed/' + name, new Uint8Array(b)); })
      .catch(function (e) { console.log('Seed error: ' + url + ': ' + e.message); })
      .finally(function () { removeRunDependency('seed ' + url); });
  });
  if (seeds.length) Module.arguments.push('--seed', '/seed');
});

// The resources left out of the preload, into /res, each then passed to arrived(); a failed
// fetch is logged and left out (the game deals at random without its catalogue, and draws the
// signs Figtree lacks as boxes).
function solFetchResources(names, arrived) {
  names.forEach(function (name) {
    fetch(name)
      .then(function (r) { return r.ok ? r.arrayBuffer() : Promise.reject(new Error('HTTP ' + r.status)); })
      .then(function (b) {
        FS.mkdirTree('/res/' + name.split('/').slice(0, -1).join('/'));
        FS.writeFile('/res/' + name, new Uint8Array(b));
        arrived(name);
      })
      .catch(function (e) { console.log('Resource error: ' + name + ': ' + e.message); });
  });
}

// --- tabs --------------------------------------------------------------------------------------

// then() runs once the game is this tab's. Without takeOver a tab that finds the game held
// elsewhere shows the notice and waits for its button.
function solClaim(takeOver, then) {
  solTab.then = then;
  if (!navigator.locks || typeof BroadcastChannel === 'undefined') {
    console.log('Tabs: this browser cannot tell tabs apart (no Web Locks): each tab plays on its own');
    then();
    return;
  }
  solTab.channel = solTab.channel || new BroadcastChannel(solLock);
  solTab.channel.onmessage = function (e) {
    if (e.data === 'take' && solTab.release) solGiveAway();
  };
  navigator.locks.request(solLock, takeOver ? {} : { ifAvailable: true }, function (lock) {
    if (!lock) {
      solShowElsewhere(false);
      return;
    }
    solHideElsewhere();
    return new Promise(function (resolve) {
      solTab.release = resolve;
      solTab.started = true;
      then();
    });
  });
  if (takeOver) {
    solShowElsewhere(true);
    solTab.channel.postMessage('take');
  }
}

// Another tab asked for the game: save it here (a suspend), write it back, then let go.
function solGiveAway() {
  var release = solTab.release;
  solTab.release = null;
  if (solLoop.shell) Module._solSuspend(solLoop.shell);  // the game saves: its write-back starts
  solTab.away = true;
  solStop();
  solShowElsewhere(false);
  solWhenStored(function () {
    console.log('Tabs: the game moved to another tab');
    release();
  });
}

function solShowElsewhere(waiting) {
  var box = document.getElementById('elsewhere');
  if (!box) return;
  box.hidden = false;
  var button = document.getElementById('playHere');
  button.disabled = waiting;
  button.textContent = waiting ? 'Waiting for the other tab…' : 'Play here';
  button.onclick = function () {
    if (solTab.started) {
      // This tab's game has run: start afresh from what the other tab saves.
      sessionStorage.setItem('solTakeOver', '1');
      location.reload();
    } else {
      solClaim(true, solTab.then);
    }
  };
}

function solHideElsewhere() {
  var box = document.getElementById('elsewhere');
  if (box) box.hidden = true;
}

// --- storage -----------------------------------------------------------------------------------

function solLocalTimes() {
  var times = {};
  try {
    IDBFS.getLocalSet(solStorage.mount, function (err, set) {
      if (err) return;
      Object.keys(set.entries).forEach(function (p) { times[p] = set.entries[p].timestamp.getTime(); });
    });
  } catch (e) {
    console.log('Storage error: the folders could not be listed: ' + e);
  }
  return times;
}

function solStorageFailed(what, err) {
  console.log('Storage error: ' + what + ': ' + (err && (err.message || err.name) || err));
  // An open database the browser took away (its storage cleared) is opened afresh next time.
  var db = IDBFS.dbs[solStorage.mount.mountpoint];
  delete IDBFS.dbs[solStorage.mount.mountpoint];
  try { if (db) db.close(); } catch (e) {}
  if (solStorage.failed) return;
  solStorage.failed = true;
  Module.solNotice('Progress cannot be saved in this browser: the game goes on');
}

// Writes to IndexedDB the files this tab changed since it read or last wrote them, in one
// transaction that also reads the stored times: a stored copy newer than this tab's is kept.
// Files this tab removed are removed there too, unless the stored copy is newer.
function solWriteBack(done) {
  var local = solLocalTimes();
  var known = solStorage.known;
  var changed = Object.keys(local).filter(function (p) { return known[p] !== local[p]; });
  var removed = Object.keys(known).filter(function (p) { return !(p in local); });
  if (!changed.length && !removed.length) return done(null);
  IDBFS.getDB(solStorage.mount.mountpoint, function (err, db) {
    if (err) return done(err);
    var failed = null, written = {};
    try {
      var tx = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
      var store = tx.objectStore(IDBFS.DB_STORE_NAME);
      tx.onabort = tx.onerror = function (e) {
        failed = failed || (tx.error || e.target.error || new Error('transaction failed'));
        e.preventDefault();
      };
      tx.oncomplete = function () {
        if (failed) return done(failed);
        Object.keys(written).forEach(function (p) {
          if (written[p] === null) delete known[p];
          else known[p] = written[p];
        });
        done(null);
      };
      var stored = {};
      store.index('timestamp').openKeyCursor().onsuccess = function (e) {
        var cursor = e.target.result;
        if (cursor) {
          stored[cursor.primaryKey] = cursor.key.getTime();
          cursor.continue();
          return;
        }
        // Folders before the files in them.
        changed.sort().forEach(function (p) {
          var isDir = FS.isDir(FS.stat(p).mode);
          if (isDir && p in stored) return written[p] = local[p];
          if (stored[p] > local[p]) {
            console.log('Storage: ' + p + ' is newer in storage than here: kept');
            return written[p] = local[p];
          }
          IDBFS.loadLocalEntry(p, function (err, entry) {
            if (err) return failed = failed || err;
            store.put(entry, p);
            written[p] = local[p];
          });
        });
        removed.sort().reverse().forEach(function (p) {
          if (p in stored && stored[p] <= known[p]) store.delete(p);
          written[p] = null;
        });
      };
    } catch (e) {
      done(e);
    }
  });
}

// One write-back at a time; a request during one queues exactly one more.
Module.solPersist = function () {
  if (solTab.away) return;  // the game is another tab's now
  if (solStorage.busy) {
    solStorage.again = true;
    return;
  }
  solStorage.busy = true;
  solWriteBack(function (err) {
    if (err) solStorageFailed('the saved folders could not be written', err);
    solStorage.busy = false;
    Module.solPersisted = (Module.solPersisted || 0) + 1;
    if (solStorage.again) {
      solStorage.again = false;
      Module.solPersist();
    } else {
      (solStorage.waiting || []).splice(0).forEach(function (fn) { fn(); });
    }
  });
};

function solWhenStored(fn) {
  if (!solStorage.busy) return fn();
  (solStorage.waiting = solStorage.waiting || []).push(fn);
}

// --- the loop ----------------------------------------------------------------------------------

Module.solFrames = 0;  // calls of the frame function
Module.solTicks = 0;   // timers run while idle, without a frame

Module.solStartLoop = function (shell) {
  solLoop.shell = shell;
  ['pointerdown', 'pointermove', 'pointerup', 'pointercancel', 'mousedown', 'mousemove', 'mouseup', 'wheel',
   'touchstart', 'touchmove', 'touchend', 'touchcancel', 'keydown', 'keyup', 'resize', 'focus', 'blur',
   'orientationchange', 'pageshow'].forEach(function (type) {
    window.addEventListener(type, solWake, { capture: true, passive: true });
  });
  document.addEventListener('visibilitychange', solWake);
  document.addEventListener('fullscreenchange', solWake);
  solWake();
};

function solWake() {
  if (!solLoop.shell || solLoop.frame) return;
  solLoop.frame = requestAnimationFrame(solOnFrame);
}

function solStop() {
  solLoop.shell = 0;
  if (solLoop.frame) cancelAnimationFrame(solLoop.frame);
  clearTimeout(solLoop.timer);
  solLoop.frame = solLoop.timer = 0;
}

// next: 0 the next animation frame, > 0 a timeout of that many ms, -1 wait for a wake, -2 stop.
function solNext(next) {
  clearTimeout(solLoop.timer);
  solLoop.timer = 0;
  if (next === 0) solWake();
  else if (next > 0) solLoop.timer = setTimeout(solOnTick, next);
  else if (next === -2) solStop();
}

function solOnFrame() {
  solLoop.frame = 0;
  if (!solLoop.shell) return;
  Module.solFrames++;
  if (Module.solFrames === 1) {
    Module.solFirstFrameAt = performance.now();
    var loading = document.getElementById('loading');
    if (loading) loading.remove();
    if (Module.solFirstFrame) Module.solFirstFrame();
    // A frame as each comes in: a text on screen that waited for a font is drawn again.
    solFetchResources(Module.solLater || [], solWake);
  }
  solNext(Module._solFrame(solLoop.shell));
}

function solOnTick() {
  solLoop.timer = 0;
  if (!solLoop.shell || solLoop.frame) return;  // a frame is coming anyway
  Module.solTicks++;
  solNext(Module._solTick(solLoop.shell));
}

// --- services ----------------------------------------------------------------------------------

// Served from a site, the link is the page the player is on; from a file, the app's store page.
Module.solShare = function (text, url) {
  var link = /^https?:$/.test(location.protocol) ? location.origin + location.pathname : url;
  var what = text + ' ' + link;
  if (navigator.share) {
    navigator.share({ text: text, url: link }).then(function () {
      console.log('Share (the share sheet): ' + what);
    }, function (e) {
      console.log('Share: ' + e.message);
    });
  } else if (navigator.clipboard && navigator.clipboard.writeText) {
    navigator.clipboard.writeText(what).then(function () {
      console.log('Share (on the clipboard): ' + what);
      Module.solNotice('Copied to the clipboard');
    }, function (e) {
      console.log('Share (not copied: ' + e.message + '): ' + what);
      Module.solNotice('The text could not be copied');
    });
  } else {
    console.log('Share (this browser has neither a share sheet nor a clipboard): ' + what);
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

// A line over the bottom of the canvas for a few seconds; a new one replaces it.
Module.solNotice = function (text) {
  console.log('Notice: ' + text);
  var box = document.getElementById('notice');
  if (!box) return;
  box.textContent = text;
  box.classList.add('shown');
  clearTimeout(box.solTimer);
  box.solTimer = setTimeout(function () { box.classList.remove('shown'); }, 3500);
};

// --- back ---------------------------------------------------------------------------------------

// The page keeps one history entry of its own above the page. The browser's back returns to
// the page's entry: at the table (nothing over it) the page goes back once more, leaving the
// game as a phone's back key leaves an app; elsewhere it is the back key, and the entry is
// put back. Escape is the back key alone (SDL's), and never leaves the page.
var solLeaving = false;
if (!(history.state && history.state.solitaire)) history.pushState({ solitaire: true }, '');
window.addEventListener('popstate', function () {
  if (solLeaving) return;
  // Nothing to go back in (still loading, or the game is in another tab): leave as well.
  if (!solLoop.shell || Module._solBrowserBack(solLoop.shell)) {
    solLeaving = true;
    history.back();
    return;
  }
  history.pushState({ solitaire: true }, '');
  solWake();
});
