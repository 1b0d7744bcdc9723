// The page around the game: loading bar, stored settings in the browser,
// full screen, the end of the game, and the offline cache. No framework.
'use strict';
(function () {
  const SETTINGS_DIR = '/home/web_user/.local/share/recycle-workshop';
  const $ = (id) => document.getElementById(id);
  const canvas = $('canvas');
  const params = new URLSearchParams(location.search);

  // Query parameters for scripted runs and checks, each read strictly: a
  // language code, whole numbers, and an input script from this site only.
  const args = ['--content', '/content'];
  if (params.has('offline')) args.push('--offline');
  if (params.has('online')) args.push('--online');
  const lang = params.get('lang');
  if (lang && /^[a-z]{2,3}$/.test(lang)) args.push('--language', lang);
  const whole = (name) => { const v = params.get(name); return v && /^[0-9]{1,8}$/.test(v) ? v : null; };
  if (whole('frames')) args.push('--frames', whole('frames'));
  if (whole('speed')) args.push('--steps-per-frame', whole('speed'));
  let inputUrl = null;
  if (params.get('input')) {
    const u = new URL(params.get('input'), location.href);
    if (u.origin === location.origin) inputUrl = u.href;
    else console.warn('recycle-workshop: an input script must come from this site; ignored');
  }
  if (inputUrl) args.push('--input', '/input.json');

  // Storage: one warning when the browser keeps nothing (private mode, storage refused).
  let storageOk = true, syncing = false, again = false;
  function storageProblem(what) {
    if (!storageOk) return;
    storageOk = false;
    console.warn('recycle-workshop: settings are kept for this visit only (' + what + ')');
  }
  function saveSettings() {
    if (!storageOk) return;
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, (err) => {
      syncing = false;
      if (err) storageProblem(String(err));
      else if (again) { again = false; saveSettings(); }
    });
  }
  function mountSettings() {
    FS.mkdirTree(SETTINGS_DIR);
    try {
      if (typeof indexedDB === 'undefined' || !indexedDB) throw new Error('no storage in this browser');
      FS.mount(IDBFS, {}, SETTINGS_DIR);
    } catch (e) {
      storageProblem(e.message || String(e));
      return;
    }
    Module.addRunDependency('settings');
    FS.syncfs(true, (err) => {
      if (err) storageProblem(String(err));
      Module.removeRunDependency('settings');
    });
  }
  function loadInput() {
    if (!inputUrl) return;
    Module.addRunDependency('input');
    fetch(inputUrl).then((r) => {
      if (!r.ok) throw new Error(r.status + ' ' + r.statusText);
      return r.text();
    }).then((text) => FS.writeFile('/input.json', text))
      .catch((e) => console.error('recycle-workshop: input script ' + inputUrl + ': ' + e.message))
      .finally(() => Module.removeRunDependency('input'));
  }

  function showProblem(text) {
    $('bar').classList.add('hidden');
    $('problem').textContent = text;
    $('problem').classList.remove('hidden');
    $('loading').classList.remove('hidden');
  }

  // Full screen needs a tap on a button of the page; hidden where the browser has none.
  const fullscreen = $('fullscreen');
  const root = document.documentElement;
  const canFull = !!(root.requestFullscreen || root.webkitRequestFullscreen);
  function placeFullscreen() {
    const full = document.fullscreenElement || document.webkitFullscreenElement;
    fullscreen.classList.toggle('hidden', !canFull || !!full || !gameShown);
    // The game letterboxes its 1280x723 picture: a bar wide enough takes the button.
    const w = innerWidth, h = innerHeight, scale = Math.min(w / 1280, h / 723);
    const side = (w - 1280 * scale) / 2, top = (h - 723 * scale) / 2;
    fullscreen.classList.toggle('in-bar', side >= 72 || top >= 52);
    fullscreen.style.left = side >= 72 ? side / 2 + 'px' : '';
    fullscreen.style.top = side < 72 && top >= 52 ? (top - 44) / 2 + 'px' : '';
  }
  addEventListener('resize', placeFullscreen);
  fullscreen.addEventListener('click', () => {
    const go = root.requestFullscreen || root.webkitRequestFullscreen;
    Promise.resolve(go.call(root, { navigationUI: 'hide' })).then(() => {
      if (screen.orientation && screen.orientation.lock) screen.orientation.lock('landscape').catch(() => {});
    }).catch(() => {});
    canvas.focus();
  });
  document.addEventListener('fullscreenchange', placeFullscreen);
  document.addEventListener('webkitfullscreenchange', placeFullscreen);

  let gameShown = false;
  window.Module = {
    canvas: canvas,
    arguments: args,
    preRun: [mountSettings, loadInput],
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    // The data package reports "Downloading data... (done/total)".
    setStatus: (text) => {
      const m = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text || '');
      if (m && Number(m[2]) > 0) $('fill').style.width = Math.round(100 * Number(m[1]) / Number(m[2])) + '%';
    },
    onFirstFrame: () => {
      gameShown = true;
      window.rwFirstFrameMs = performance.now(); // since the page was asked for
      $('loading').classList.add('hidden');
      placeFullscreen();
      canvas.focus();
    },
    onSettingsSaved: saveSettings,
    // Benchmarks and tests read what the game did.
    onFrameCost: (ms) => { if (window.rwFrameCosts) window.rwFrameCosts.push(ms); },
    // Exit shows a "Play again" page; a scripted run that ran its frames keeps its last picture.
    onGameOver: (code, quit) => {
      window.rwGameOver = code;
      gameShown = false;
      placeFullscreen();
      if (code !== 0) {
        canvas.classList.add('hidden');
        showProblem('The game stopped. Reload the page to play again.');
      } else if (quit) {
        canvas.classList.add('hidden');
        $('again').classList.remove('hidden');
      }
    },
    onAbort: (what) => showProblem('The game could not start here (' + what + ').'),
  };
  $('again').querySelector('button').addEventListener('click', () => location.reload());
  addEventListener('error', (e) => { if (!gameShown) showProblem('The game could not start here (' + e.message + ').'); });

  // Offline after the first visit: the service worker keeps every file of the page.
  if ('serviceWorker' in navigator && params.get('sw') !== '0') {
    navigator.serviceWorker.register('sw.js').catch((e) => console.warn('recycle-workshop: no offline copy: ' + e.message));
  }
  for (const src of ['game-data.js', 'game.js']) {
    const s = document.createElement('script');
    s.src = src;
    s.async = false; // in this order: the data package first
    document.body.appendChild(s);
  }
})();
