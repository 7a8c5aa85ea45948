// A stand-in page for the desktop tests: it paints, says it is ready, calls every command and
// writes what it saw to report.json in the working folder, where the tests read it (a title
// holds at most 4,096 characters). A launch file {"scenario": name} runs one of the hostile
// scenarios below instead of the command tour.
const shell = window.__GIRANDEL_SHELL__;
// Loaded when needed: the page also runs as a classic script in a foreign frame.
const videoScenarioModule = () => import('/assets/video%20scenarios.js');
const kind = typeof window.__GIRANDEL_AUX_KIND__ === 'string' ? window.__GIRANDEL_AUX_KIND__ : 'main';
const report = {
  kind, hash: location.hash, origin: location.origin, bridge: !!shell, ready: false,
  webgl: false, commands: {}, close: 0, menu: [], clicks: 0, clickAt: [], keys: '', csp: [], width: 0,
  popupBlocked: null, stayed: null, dialog: null,
};

const call = async (name, args) => {
  try {
    return { ok: true, value: await shell.invoke(name, args) };
  } catch (error) {
    return { ok: false, error: typeof error === 'string' ? error : `not a string: ${error}` };
  }
};

const publish = () => {
  if (kind !== 'main') return Promise.resolve();
  return call('save_text_file_to_path', { path: 'report.json', content: JSON.stringify(report) });
};

const paint = () => {
  const canvas = document.getElementById('paint');
  canvas.width = window.innerWidth;
  canvas.height = window.innerHeight;
  const gl = canvas.getContext('webgl');
  if (gl) {
    // WebGL clears to green; a 2D canvas would paint blue, so the screenshot tells them apart.
    gl.clearColor(32 / 255, 160 / 255, 96 / 255, 1);
    gl.clear(gl.COLOR_BUFFER_BIT);
    report.webgl = true;
  } else {
    const context = canvas.getContext('2d');
    context.fillStyle = 'rgb(32, 64, 200)';
    context.fillRect(0, 0, canvas.width, canvas.height);
  }
};

// Every command of the table: with its arguments left out where it takes any, which proves the
// call reached that command's own argument reading; the harmless ones are really run.
const reach = [
  ['open_external_url', 'url'], ['open_user_guide', 'lang'],
  ['show_unsaved_changes_dialog', 'projectName'], ['save_text_file_dialog', 'fileName'],
  ['save_binary_file_dialog', 'fileName'], ['pick_binary_file_save_path_dialog', 'fileName'],
  ['open_aux_window', 'kind'], ['resize_current_window', 'width'],
  ['configure_video_avi_encoder', 'encoder'], ['start_avi_encoding_session', 'outputPath'],
  ['append_avi_encoding_frame', 'sessionId'], ['finish_avi_encoding_session', 'sessionId'],
  ['abort_avi_encoding_session', 'sessionId'], ['set_native_menu_language', 'lang'],
  ['set_native_menu_stage_ids', 'stageIds'], ['save_text_file_to_path', 'path'],
  ['save_binary_file_to_path', 'path'],
  ['start_webm_encoding_session', 'outputPath'], ['append_webm_encoding_frame', 'sessionId'],
  ['finish_webm_encoding_session', 'sessionId'], ['abort_webm_encoding_session', 'sessionId'],
];
const runs = [
  ['get_app_version', {}],
  ['get_installer_selected_language', {}],
  ['take_launch_open_file', {}],
  ['get_installed_video_avi_encoders', {}],
  ['save_text_file_to_path', { path: 'bridge-text.txt', content: 'olá, engrenagens\n' }],
  ['save_binary_file_to_path', { path: 'bridge-bytes.bin', bytes: [0, 1, 127, 128, 255] }],
  // Long enough to travel as a typed array.
  ['save_binary_file_to_path', { path: 'bridge-long.bin', bytes: Array.from({ length: 10000 }, (_, i) => (i * 7) & 255) }],
  ['save_binary_file_to_path', { path: 'bridge-bad.bin', bytes: [...Array.from({ length: 5000 }, () => 1), 256] }],
  ['open_external_url', { url: 'ftp://example.com/x' }],
  ['resize_current_window', { width: -5, height: 10 }],
  ['set_window_title', {}],
  ['Quit_app', {}],
];

// Random bytes, the way an export hands them over: a Uint8Array, which the bridge sends as
// request bodies apart from the JSON text.
const randomBytes = (size) => {
  const bytes = new Uint8Array(size);
  for (let at = 0; at < size; at += 65536) crypto.getRandomValues(bytes.subarray(at, Math.min(size, at + 65536)));
  return bytes;
};
const hex = (buffer) => Array.from(new Uint8Array(buffer), (b) => b.toString(16).padStart(2, '0')).join('');

const exerciseByteRoad = async () => {
  report.byteRoad = [];
  for (const size of [0, 1, 255, 50 * 1000 * 1000]) {
    const bytes = randomBytes(size);
    const path = `byte-road-${size}.bin`;
    const entry = { path, size, answer: await call('save_binary_file_to_path', { path, bytes }) };
    entry.sha256 = hex(await crypto.subtle.digest('SHA-256', bytes));
    report.byteRoad.push(entry);
  }
  // A list of numbers still takes the old road, with its check of every number.
  const list = [...Array.from(randomBytes(4000)), 256];
  report.byteRoadList = await call('save_binary_file_to_path', { path: 'byte-road-bad.bin', bytes: list });
};

const exercise = async () => {
  for (const [name, firstKey] of reach) {
    report.commands[name] = await call(name, {});
    report.commands[name].firstKey = firstKey;
  }
  for (const [name, args] of runs) {
    let key = name + (report.commands[name] ? ' (run)' : '');
    while (report.commands[key]) key += '+';
    report.commands[key] = await call(name, args);
  }
  await exerciseByteRoad();
};

const PIXEL_PNG = 'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==';
const loads = (src) => new Promise((resolve) => {
  const image = new Image();
  image.onload = () => resolve(true);
  image.onerror = () => resolve(false);
  image.src = src;
});

const probeSecurity = async () => {
  // What the page needs stays allowed: images from data and blob URLs.
  report.dataImage = await loads('data:image/png;base64,' + PIXEL_PNG);
  const png = Uint8Array.from(atob(PIXEL_PNG), (c) => c.charCodeAt(0));
  report.blobImage = await loads(URL.createObjectURL(new Blob([png], { type: 'image/png' })));
  document.addEventListener('securitypolicyviolation', (event) => {
    report.csp.push(event.effectiveDirective);
    publish();
  });
  const inline = document.createElement('script');
  inline.textContent = 'window.__inlineRan = true;';
  document.head.appendChild(inline);
  const image = new Image();
  image.src = 'http://127.0.0.1:9/blocked.png';
  fetch('https://127.0.0.1:9/blocked').catch(() => {});
  report.inlineRan = window.__inlineRan === true;
  // The 3D view builds large solids in a module worker loaded from the app scheme.
  report.worker = await new Promise((resolve) => {
    try {
      const worker = new Worker('/assets/probe%20worker.js', { type: 'module' });
      worker.onmessage = (event) => resolve(event.data === 42);
      worker.onerror = () => resolve(false);
      worker.postMessage(21);
      setTimeout(() => resolve(false), 5000);
    } catch {
      resolve(false);
    }
  });
  report.popupBlocked = window.open('girandel://localhost/index.html', '_blank') === null;
  // The navigation is refused by the shell: the page stays, and so does this script.
  const before = location.href;
  location.href = 'https://127.0.0.1:9/elsewhere';
  setTimeout(() => { report.stayed = location.href === before; publish(); }, 500);
};

const onKey = async (event) => {
  report.keys += event.key;
  // Taken, as the editor takes its shortcuts: a key the page leaves goes back to GTK, and once the
  // dialog it opened holds the grab, GTK gives the key to that dialog (an "o" started a search there).
  if ('aoq'.includes(event.key)) event.preventDefault();
  if (event.key === 'a') report.commands['open_aux_window (run)'] = await call('open_aux_window', { kind: ' about ', lang: 'pt', busScope: 'b1' });
  if (event.key === 'o') report.dialog = await call('open_text_file_dialog', {});
  if (event.key === 'q') await call('quit_app', {});
  publish();
};

// What the raw message handler of a frame answers to a call that did not come through the
// bridge: a well-formed message, only without the bridge's token.
const rawCall = (target, path) => new Promise((resolve) => {
  const handlers = target.webkit && target.webkit.messageHandlers;
  const handler = handlers && handlers.girandel;
  if (!handler) { resolve('no handler'); return; }
  handler.postMessage('"save_text_file_to_path"\n' + JSON.stringify({ path, content: 'raw' }))
    .then((reply) => resolve('answered: ' + reply), (error) => resolve('rejected: ' + error));
});

const byteCallUrl = 'girandel://localhost/.girandel/byte-call';
// What the byte road answers to a request that did not come through the bridge.
const rawByteCall = async (headers, init = {}) => {
  const call = encodeURIComponent('"save_binary_file_to_path"\n"bytes"\n' + JSON.stringify({ path: 'raw-bytes.bin' }));
  try {
    const response = await fetch(byteCallUrl, {
      method: 'POST',
      headers: { 'X-Girandel-Parcel': '1', 'X-Girandel-Offset': '0', 'X-Girandel-Length': '3', 'X-Girandel-Call': call, ...headers },
      body: new Uint8Array([1, 2, 3]),
      ...init,
    });
    return `answered ${response.status}: ${await response.text()}`;
  } catch (error) {
    return `failed: ${error}`;
  }
};

// In a frame of another origin (our own page in a sandbox has an opaque one): the byte road
// by hand, with a made-up token and with none.
const foreignFrame = async () => {
  const tries = {
    origin: location.origin,
    forged: await rawByteCall({ 'X-Girandel-Token': '0123456789abcdef0123456789abcdef' }),
    simple: await (async () => {
      try {
        const response = await fetch(byteCallUrl, { method: 'POST', body: 'abc' });
        return `answered ${response.status}: ${await response.text()}`;
      } catch (error) {
        return `failed: ${error}`;
      }
    })(),
  };
  parent.postMessage({ foreign: tries }, '*');
};

const quitUnder = async (name, args) => {
  call(name, args);
  // Within the test's wait for the end, which is 120 s.
  const deadline = Date.now() + 90000;
  while (document.hasFocus() && Date.now() < deadline) await new Promise((resolve) => setTimeout(resolve, 100));
  report.focusLost = !document.hasFocus();
  await publish();
  await call('quit_app', {});
};

// Loaded only when run: this script also runs as a classic script in a frame.
const hostile = (name) => async () =>
  (await import('/assets/hostile%20bridge.js')).bridgeScenarios({ call, report, publish })[name]();

const scenarios = {
  tokenHooks: hostile('tokenHooks'),
  byteRoad: hostile('byteRoad'),
  byteWindows: hostile('byteWindows'),
  // A page of ours in an iframe and the main frame both posting past the bridge, then a
  // navigation to an unknown path whose text is markup calling the bridge.
  inject: async () => {
    const frame = document.createElement('iframe');
    const loaded = new Promise((resolve) => { frame.onload = resolve; });
    frame.src = '/splash.html';
    document.body.appendChild(frame);
    await loaded;
    report.rawFrame = await rawCall(frame.contentWindow, 'raw-frame.txt');
    report.rawTop = await rawCall(window, 'raw-top.txt');
    report.rawBytes = {
      none: await rawByteCall({}),
      forged: await rawByteCall({ 'X-Girandel-Token': '0123456789abcdef0123456789abcdef' }),
      get: await rawByteCall({}, { method: 'GET', body: undefined }),
    };
    // The shell lets no document of another address into a frame; should one ever run, it
    // reports what the byte road answered it.
    const foreign = document.createElement('iframe');
    foreign.sandbox = 'allow-scripts';
    foreign.srcdoc = '<script src="/assets/probe%20page.js"></script>';
    report.foreign = await new Promise((resolve) => {
      const timer = setTimeout(() => resolve('no answer from the frame'), 3000);
      window.addEventListener('message', (event) => {
        if (event.data && event.data.foreign) {
          clearTimeout(timer);
          resolve(event.data.foreign);
        }
      });
      document.body.appendChild(foreign);
    });
    await publish();
    location.href = 'girandel://localhost/x<img src=y onerror="__GIRANDEL_SHELL__.invoke(\'save_text_file_to_path\',{path:\'injected.txt\',content:\'x\'})">';
  },
  // An auxiliary window opened while a dialog of the main window is up, whose page closes it
  // at once: its close must not wait for the dialog.
  auxUnderDialog: async () => {
    const dialog = call('open_text_file_dialog', {});
    report.aux = await call('open_aux_window', { kind: ' about ', lang: 'pt', busScope: 'close-at-once' });
    await publish();
    report.dialog = await dialog;
    await publish();
  },
  // quit_app while a native dialog is up (the page has lost the focus to it): the dialog ends
  // as cancelled and the program with it.
  quitUnderOpenDialog: () => quitUnder('open_text_file_dialog', {}),
  quitUnderQuestion: () => quitUnder('show_unsaved_changes_dialog', { projectName: 'p', lang: 'en' }),
  // A 16 MiB title, in two-byte characters.
  title: async () => {
    report.hugeTitle = await call('set_window_title', { title: 'girandel-test:' + '\u00e9'.repeat(8 * 1024 * 1024) });
    await publish();
  },
  // Thousands of questions at once, then many open dialogs at once; the tests answer the one
  // dialog that opens each time.
  questions: async () => {
    // One report written at a time, in order: a progress write may not land after the last one.
    let written = Promise.resolve();
    const publishInTurn = () => (written = written.then(publish));
    const burst = async (field, count, name, args) => {
      const tally = {};
      report[field] = tally;
      let answered = 0;
      await Promise.all(Array.from({ length: count }, () => call(name, args).then((answer) => {
        const key = answer.ok ? String(answer.value) : 'error: ' + answer.error;
        tally[key] = (tally[key] || 0) + 1;
        answered += 1;
        // All but the one whose dialog is open, and then all; now and then on the way, so a test
        // that runs out of time can say how far the answers got.
        if (answered >= count - 1 || answered % 200 === 0) return publishInTurn();
        return null;
      })));
    };
    await burst('unsaved', 2000, 'show_unsaved_changes_dialog', { projectName: 'p', lang: 'en' });
    await burst('opened', 20, 'open_text_file_dialog', {});
  },
};

const start = async () => {
  if (window.parent !== window) {
    foreignFrame();
    return;
  }
  if (!shell) return;
  if (kind !== 'main') {
    document.title = `aux ${kind} ${location.hash}`;
    requestAnimationFrame(() => call('frontend_ready', {}));
    // Long enough for the tests to see the window first.
    if (location.hash.includes('close-at-once')) setTimeout(() => call('close_current_window', {}), 3000);
    videoScenarioModule().then((video) => video.videoAuxPart(location.hash, call));
    if (location.hash.includes('byte-flood')) (await import('/assets/hostile%20bridge.js')).floodFromAuxWindow(call, kind);
    return;
  }
  paint();
  const link = document.createElement('a');
  link.id = 'weblink';
  link.href = 'https://example.invalid/girandel-link?x=1';
  link.textContent = 'web link';
  document.body.appendChild(link);
  window.addEventListener('girandel-app-close-requested', () => { report.close += 1; publish(); });
  window.addEventListener('girandel-native-menu', (event) => { report.menu.push(event.detail.id); publish(); });
  // Where each press landed, in the page's pixels: a test tells its clicks apart by it.
  document.addEventListener('mousedown', (event) => {
    report.clicks += 1;
    report.clickAt.push([event.clientX, event.clientY]);
    publish();
  });
  // The page's width as it follows the window's, told once the command tour has been reported
  // (a report in the middle of the tour or of a scenario would show a part of it).
  let toured = false;
  report.width = window.innerWidth;
  window.addEventListener('resize', () => {
    if (window.innerWidth === report.width) return;
    report.width = window.innerWidth;
    if (toured) publish();
  });
  document.addEventListener('keydown', onKey);
  await call('set_window_title', { title: 'girandel-test:main' });
  const launch = await call('take_launch_open_file', {});
  const launched = launch.ok && launch.value ? JSON.parse(launch.value.content) : {};
  const scenario = launched.scenario || null;
  Object.assign(scenarios, (await videoScenarioModule()).videoScenarios({ call, publish, report, launch: launched }));
  // Long enough for the tests to see the splash window first.
  await new Promise((resolve) => setTimeout(resolve, 1500));
  report.commands.frontend_ready = await call('frontend_ready', {});
  report.ready = true;
  if (scenarios[scenario]) {
    report.scenario = scenario;
    await publish();
    await scenarios[scenario]();
    return;
  }
  await exercise();
  await probeSecurity();
  await publish();
  toured = true;
};

start();
