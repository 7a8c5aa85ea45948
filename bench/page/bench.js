// Shows the window at once, then times command round trips and a 50 MB byte-list write, and
// puts the figures in the window title for the bench script.
const shell = window.__GIRANDEL_SHELL__;
const rounds = 2000;

const run = async () => {
  // A hidden webview draws no frames, so no requestAnimationFrame before the window shows.
  await new Promise((resolve) => setTimeout(resolve, 0));
  await shell.invoke('frontend_ready', {});
  await new Promise((resolve) => setTimeout(resolve, 300));
  const figures = {};
  for (let i = 0; i < 100; i += 1) await shell.invoke('get_app_version', {});
  let started = performance.now();
  for (let i = 0; i < rounds; i += 1) await shell.invoke('get_app_version', {});
  figures.roundTripMs = (performance.now() - started) / rounds;

  const bytes = new Array(50 * 1000 * 1000);
  for (let i = 0; i < bytes.length; i += 1) bytes[i] = (i * 7) & 255;
  started = performance.now();
  figures.stringifyMs = JSON.stringify({ path: 'x', bytes }).length && performance.now() - started;
  started = performance.now();
  try {
    figures.saveAnswer = await shell.invoke('save_binary_file_to_path', { path: 'bench-50mb.bin', bytes });
  } catch (error) {
    figures.saveAnswer = String(error);
  }
  figures.save50MbMs = performance.now() - started;
  await shell.invoke('set_window_title', { title: 'bench:' + JSON.stringify(figures) });
};

run();
