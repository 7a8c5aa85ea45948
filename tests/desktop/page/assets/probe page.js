// A stand-in page for the desktop tests: it paints, says it is ready, calls every command and
// shows what it saw in the main window's title, where the tests read it.
const shell = window.__GIRANDEL_SHELL__;
const kind = typeof window.__GIRANDEL_AUX_KIND__ === 'string' ? window.__GIRANDEL_AUX_KIND__ : 'main';
const report = {
  kind, hash: location.hash, origin: location.origin, bridge: !!shell, ready: false,
  webgl: false, commands: {}, close: 0, menu: [], clicks: 0, keys: '', csp: [],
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
  return call('set_window_title', { title: 'girandel-test:' + JSON.stringify(report) });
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
  report.popupBlocked = window.open('girandel://localhost/index.html', '_blank') === null;
  // The navigation is refused by the shell: the page stays, and so does this script.
  const before = location.href;
  location.href = 'https://127.0.0.1:9/elsewhere';
  setTimeout(() => { report.stayed = location.href === before; publish(); }, 500);
};

const onKey = async (event) => {
  report.keys += event.key;
  if (event.key === 'a') report.commands['open_aux_window (run)'] = await call('open_aux_window', { kind: ' about ', lang: 'pt', busScope: 'b1' });
  if (event.key === 'o') report.dialog = await call('open_text_file_dialog', {});
  if (event.key === 'q') await call('quit_app', {});
  publish();
};

const start = async () => {
  if (!shell) return;
  if (kind !== 'main') {
    document.title = `aux ${kind} ${location.hash}`;
    requestAnimationFrame(() => call('frontend_ready', {}));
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
  document.addEventListener('mousedown', () => { report.clicks += 1; publish(); });
  document.addEventListener('keydown', onKey);
  // Long enough for the tests to see the splash window first.
  await new Promise((resolve) => setTimeout(resolve, 1500));
  report.commands.frontend_ready = await call('frontend_ready', {});
  report.ready = true;
  await exercise();
  await probeSecurity();
  await publish();
};

start();
