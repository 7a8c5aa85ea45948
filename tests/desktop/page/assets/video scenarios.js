// Hostile scenarios of the video export for the desktop tests' page. The main page runs one of
// them (named in its launch file); an auxiliary window whose bus scope names a part of one runs
// that part. The save dialogs they open are answered by the tests.

const wait = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const clicked = () => new Promise((resolve) => {
  document.addEventListener('mousedown', () => resolve(), { once: true });
});
const keyPressed = (key) => new Promise((resolve) => {
  const listener = (event) => {
    if (event.key === key) {
      document.removeEventListener('keydown', listener);
      resolve();
    }
  };
  document.addEventListener('keydown', listener);
});

// A 64 x 48 JPEG frame, as the page's recording sends them.
const jpegFrame = (shade) => {
  const canvas = document.createElement('canvas');
  canvas.width = 64;
  canvas.height = 48;
  const context = canvas.getContext('2d');
  context.fillStyle = `rgb(${shade}, 80, 160)`;
  context.fillRect(0, 0, 64, 48);
  return canvas.toDataURL('image/jpeg', 0.9).split(',')[1];
};

const pickPath = (call, fileName) =>
  call('pick_binary_file_save_path_dialog', { fileName, filterName: 'AVI', filterExtensions: ['avi'] });
const startAvi = (call, path, width = 64, height = 48) =>
  call('start_avi_encoding_session', { outputPath: path, width, height, fps: 30, encoder: 'msvc' });

const intruderChannel = 'girandel-test-video-intruder';

export const videoScenarios = ({ call, publish, report, launch }) => ({
  // Four targets that are no regular file, each chosen in the save dialog; then quit.
  videoTargets: async () => {
    report.targets = {};
    for (const name of launch.withoutDevice ? ['fifo', 'dangling', 'link'] : ['fifo', 'dangling', 'link', 'device']) {
      const picked = await pickPath(call, `${name}.avi`);
      report.targets[name] = { picked, start: picked.ok && picked.value ? await startAvi(call, picked.value) : null };
      await publish();
    }
  },
  // A recording whose name is replaced by a link to another AVI before it is finished.
  fixUpReplaced: async () => {
    const picked = await pickPath(call, 'clip.avi');
    report.started = await startAvi(call, picked.value);
    report.appended = [];
    for (let i = 0; i < 3; i += 1) {
      report.appended.push(await call('append_avi_encoding_frame', { sessionId: report.started.value, frameJpegBase64: jpegFrame(40 * i) }));
    }
    await publish();
    await keyPressed('f');
    report.finished = await call('finish_avi_encoding_session', { sessionId: report.started.value, playbackDurationMs: 1234 });
    await publish();
  },
  // Another window's page calls on the main page's session.
  otherWindowSession: async () => {
    const picked = await pickPath(call, 'mine.avi');
    report.started = await startAvi(call, picked.value);
    const id = report.started.value;
    report.appended = await call('append_avi_encoding_frame', { sessionId: id, frameJpegBase64: jpegFrame(10) });
    const channel = new BroadcastChannel(intruderChannel);
    const heard = new Promise((resolve) => { channel.onmessage = (event) => resolve(event.data); });
    report.aux = await call('open_aux_window', { kind: 'about', lang: 'en', busScope: `video-intruder-${id}` });
    report.intruder = await heard;
    report.appendedAfter = await call('append_avi_encoding_frame', { sessionId: id, frameJpegBase64: jpegFrame(90) });
    report.finished = await call('finish_avi_encoding_session', { sessionId: id, playbackDurationMs: 1000 });
    await publish();
  },
  // The x264 settings dialog, owned by the save-video window, whose page closes its window.
  x264OwnerCloses: async () => {
    report.aux = await call('open_aux_window', { kind: 'save-video', lang: 'en', busScope: 'x264-then-close' });
    await publish();
    // A click once the main window is enabled again (its web view has no key focus by then).
    await clicked();
    report.after = await call('get_app_version', {});
    await publish();
  },
  // Frames that take long to decode (from the launch file), eight at once, while an auxiliary
  // window is opened; the second time the window is only brought forward.
  slowFrames: async () => {
    for (const [key, width, height] of [['jpeg', 1920, 1080], ['png', 1920, 1080]]) {
      const picked = await pickPath(call, `${key}.avi`);
      const started = await startAvi(call, picked.value, width, height);
      const begun = performance.now();
      const appends = Array.from({ length: 8 }, () => call('append_avi_encoding_frame', { sessionId: started.value, frameJpegBase64: launch[key] }).then((answer) => ({ answer, ms: performance.now() - begun })));
      const aux = call('open_aux_window', { kind: 'about', lang: 'en', busScope: `slow-${key}` }).then((answer) => ({ answer, ms: performance.now() - begun }));
      report[key] = { started, aux: await aux, appends: await Promise.all(appends) };
      report[key].abort = await call('abort_avi_encoding_session', { sessionId: started.value });
      await publish();
    }
  },
});

// The part of a scenario an auxiliary window runs, named by its bus scope.
export const videoAuxPart = async (hash, call) => {
  const intruder = /video-intruder-(\d+)/.exec(hash);
  if (intruder) {
    const sessionId = Number(intruder[1]);
    const answers = {
      append: await call('append_avi_encoding_frame', { sessionId, frameJpegBase64: jpegFrame(200) }),
      finish: await call('finish_avi_encoding_session', { sessionId, playbackDurationMs: 5 }),
      abort: await call('abort_avi_encoding_session', { sessionId }),
    };
    new BroadcastChannel(intruderChannel).postMessage(answers);
    await wait(500);
    await call('close_current_window', {});
    return true;
  }
  if (hash.includes('x264-then-close')) {
    // Long enough for the dialog to be seen; its answer goes to a page that is gone by then.
    call('configure_video_avi_encoder', { encoder: 'x264vfw' });
    await wait(6000);
    await call('close_current_window', {});
    return true;
  }
  return false;
};
