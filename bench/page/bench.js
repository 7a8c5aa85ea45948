// Shows the window at once, then times command round trips and a 50 MB byte-list write (as a
// list of numbers and as a Uint8Array), and puts the figures in the window title for the bench
// script.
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

  // What an export holds when it saves: the archive's bytes.
  const archive = new Uint8Array(50 * 1000 * 1000);
  for (let i = 0; i < archive.length; i += 1) archive[i] = (i * 7) & 255;
  const save = async (path, bytes) => {
    const at = performance.now();
    let answer;
    try {
      answer = await shell.invoke('save_binary_file_to_path', { path, bytes });
    } catch (error) {
      answer = String(error);
    }
    return [performance.now() - at, answer];
  };
  // The Uint8Array itself, by the byte road.
  [figures.bytesSaveMs, figures.bytesAnswer] = await save('bench-bytes.bin', archive);
  // As a list of numbers, the way every caller sent bytes before the byte road; the copy into
  // the list is part of that road.
  started = performance.now();
  const list = Array.from(archive);
  figures.toListMs = performance.now() - started;
  started = performance.now();
  figures.stringifyMs = JSON.stringify({ path: 'x', bytes: list }).length && performance.now() - started;
  const [listMs, listAnswer] = await save('bench-list.bin', list);
  figures.listSaveMs = listMs + figures.toListMs;
  figures.listAnswer = listAnswer;
  await shell.invoke('set_window_title', { title: 'bench:' + JSON.stringify(figures) });
};

run();
