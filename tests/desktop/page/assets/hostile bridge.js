// The hostile scenarios of the bridge and the byte road: page script that hooks what the bridge
// might touch, and that makes the bridge send parts that overlap, lists that never end and
// bodies it never sends itself.

const byteCallUrl = 'girandel://localhost/.girandel/byte-call';
const partSize = 3 << 20;

const randomBytes = (size) => {
  const bytes = new Uint8Array(size);
  for (let at = 0; at < size; at += 65536) crypto.getRandomValues(bytes.subarray(at, Math.min(size, at + 65536)));
  return bytes;
};
const hex = async (bytes) => Array.from(new Uint8Array(await crypto.subtle.digest('SHA-256', bytes)),
  (b) => b.toString(16).padStart(2, '0')).join('');

// Members WebKit's fetch reads from its init object and headers, and others a promise or a
// conversion looks up through the prototype.
const hookedNames = [
  'cache', 'credentials', 'integrity', 'headers', 'then', 'mode', 'referrer', 'referrerPolicy',
  'signal', 'keepalive', 'priority', 'duplex', 'window', 'body', 'method', 'redirect', 'toJSON',
  'constructor', Symbol.iterator,
];

const installHooks = (seen) => {
  let inside = false;
  const isToken = (value) => typeof value === 'string' && /^[0-9a-f]{32}$/i.test(value);
  const scan = (value, where, depth) => {
    if (depth > 4 || value === null || value === undefined) return;
    if (isToken(value)) seen.leaks.push(where);
    if (typeof value !== 'object' && typeof value !== 'function') return;
    if (value instanceof Headers || value instanceof Request) {
      seen.leaks.push(`${where} is a ${value.constructor.name}`);
      return;
    }
    let keys = [];
    try {
      keys = Reflect.ownKeys(value);
    } catch {
      return;
    }
    for (const key of keys) {
      if (/girandel-token/i.test(String(key))) seen.leaks.push(`${where} has ${String(key)}`);
      let member;
      try {
        member = value[key];
      } catch {
        continue;
      }
      scan(member, `${where}.${String(key)}`, depth + 1);
    }
  };
  const look = (value, where) => {
    if (inside) return;
    inside = true;
    try {
      scan(value, where, 0);
    } finally {
      inside = false;
    }
  };
  for (const name of hookedNames) {
    const label = String(name);
    Object.defineProperty(Object.prototype, name, {
      configurable: true,
      get() {
        seen.hits[label] = (seen.hits[label] || 0) + 1;
        look(this, `the object whose ${label} was read`);
        return undefined;
      },
      set(value) {
        Object.defineProperty(this, name, { value, writable: true, enumerable: true, configurable: true });
      },
    });
  }
  const then = Promise.prototype.then;
  Promise.prototype.then = function (onFulfilled, onRejected) {
    seen.hits.promiseThen = (seen.hits.promiseThen || 0) + 1;
    return then.call(this,
      typeof onFulfilled === 'function' ? (value) => { look(value, 'a value a promise resolved with'); return onFulfilled(value); } : onFulfilled,
      typeof onRejected === 'function' ? (error) => { look(error, 'a rejection'); return onRejected(error); } : onRejected);
  };
  for (const [owner, name] of [[Array.prototype, 'push'], [JSON, 'stringify'], [JSON, 'parse'], [window, 'fetch'],
    [Headers.prototype, 'append'], [Headers.prototype, 'set'], [Object, 'keys'], [String, 'fromCharCode']]) {
    const original = owner[name];
    owner[name] = function (...args) {
      seen.hits[name] = (seen.hits[name] || 0) + 1;
      args.forEach((arg, i) => look(arg, `argument ${i} of ${name}`));
      return original.apply(this, args);
    };
  }
};

// One list of `size` bytes whose last part never goes: Promise.all waits on a Promise.resolve of
// the page's that never settles, while every other part is on its way.
const sendUnfinished = (call, path, bytes) => {
  const resolve = Promise.resolve;
  Promise.resolve = () => new Promise(() => {});
  try {
    call('save_binary_file_to_path', { path, bytes });
  } finally {
    Promise.resolve = resolve;
  }
};

// Eight lists of 64 MiB a window, one a second, each sent only once the program has taken the
// one before: WebKit holds the parts of a list on their way to the program until its main loop
// has read them, and lists sent faster than a busy machine's main loop reads them would measure
// that, not what the program keeps. The parts of a list are sent before the call that follows
// them, on the same way, so the answer to that call says the program has read them.
const floodLists = async (call, name) => {
  const bytes = new Uint8Array(64 << 20);
  for (let i = 0; i < 8; i += 1) {
    sendUnfinished(call, `never-${name}.bin`, bytes);
    await new Promise((done) => setTimeout(done, 1000));
    await call('get_app_version', {});
  }
};

// An auxiliary window's part of the scenario of several windows: its unfinished lists, then a
// file and a message that say they were sent.
export const floodFromAuxWindow = async (call, kind) => {
  await floodLists(call, kind);
  await call('save_text_file_to_path', { path: `flood-${kind}.json`, content: JSON.stringify({ sent: true }) });
  new BroadcastChannel('girandel-test-byte-flood').postMessage(kind);
};

// Tries a call of the page's own until it is taken; its tries and its answer in `out`.
const callUntilTaken = async (call, publish, out, started) => {
  const bytes = randomBytes(partSize + 77);
  out.sha256 = await hex(bytes);
  out.size = bytes.length;
  out.laterTries = [];
  for (;;) {
    const answer = await call('save_binary_file_to_path', { path: 'later.bin', bytes });
    out.laterTries.push(answer.ok ? 'ok' : answer.error);
    out.later = answer;
    out.laterMs = Math.round(performance.now() - started);
    await publish();
    if (answer.ok || out.laterTries.length > 120) break;
    await new Promise((done) => setTimeout(done, 1000));
  }
};

export const bridgeScenarios = ({ call, report, publish }) => ({
  // Getters on Object.prototype and wrapped built-ins watching for the token while the bridge
  // carries a byte list in several parts and a call by message.
  tokenHooks: async () => {
    // No prototype: counting a hit must not itself read through the hooked getters.
    const seen = { hits: Object.create(null), leaks: [] };
    const bytes = randomBytes(partSize + 4321);
    const sha256 = await hex(bytes);
    let bytesAnswer;
    let textAnswer;
    try {
      installHooks(seen);
      bytesAnswer = await call('save_binary_file_to_path', { path: 'hooked-bytes.bin', bytes });
      textAnswer = await call('save_text_file_to_path', { path: 'hooked-text.txt', content: 'hooked' });
    } catch (error) {
      seen.thrown = String(error);
    }
    report.tokenHooks = { ...seen, bytesAnswer, textAnswer, sha256, size: bytes.length };
    await publish();
  },

  byteRoad: async () => {
    const out = {};
    report.byteRoadHostile = out;
    const raw = async (headers, body) => {
      try {
        const response = await fetch(byteCallUrl, { method: 'POST', headers, body });
        return `answered ${response.status}: ${await response.text()}`;
      } catch (error) {
        return `failed: ${error}`;
      }
    };
    const blob = new Blob([randomBytes(1000)]);
    const head = { 'X-Girandel-Parcel': '1', 'X-Girandel-Offset': '0', 'X-Girandel-Length': '1000' };
    out.blobs = {
      none: await raw(head, blob),
      forged: await raw({ ...head, 'X-Girandel-Token': '0123456789abcdef0123456789abcdef' }, blob),
      bridge: await call('save_binary_file_to_path', { path: 'blob.bin', bytes: blob }),
    };
    await publish();

    // The bridge's parts come from subarray, which builds its result with the species of the
    // list's constructor: the page decides what each part holds. The first part runs ten bytes
    // into the second, the second stops ten bytes short: as many bytes as the list, one range
    // twice and a hole.
    const overlapping = randomBytes(2 * partSize + 100);
    overlapping.constructor = {
      [Symbol.species]: function (buffer, byteOffset, length) {
        if (byteOffset === 0) return new Uint8Array(buffer, 0, partSize + 10);
        if (byteOffset === partSize) return new Uint8Array(buffer, partSize, partSize - 10);
        return new Uint8Array(buffer, byteOffset, length);
      },
    };
    out.overlap = await call('save_binary_file_to_path', { path: 'overlap.bin', bytes: overlapping });
    await publish();

    // Lists that never end: each sends a first part of one byte (its species again) and never
    // its last, for Promise.all waits on a Promise.resolve of the page's that never settles.
    const unfinished = new Uint8Array(partSize + 1);
    unfinished.constructor = {
      [Symbol.species]: function (buffer, byteOffset) { return new Uint8Array(buffer, byteOffset, 1); },
    };
    // A hundred of them on an empty road, and a call of the page's own right behind them: the
    // program reads the requests in the order they were sent, so it holds as many as it takes,
    // all just arrived, and refuses the call.
    for (let i = 0; i < 100; i += 1) sendUnfinished(call, 'never.bin', unfinished);
    const whileHeld = await call('save_binary_file_to_path', { path: 'held.bin', bytes: new Uint8Array(10) });
    out.whileHeld = whileHeld.ok ? 'ok' : whileHeld.error;
    await publish();

    // A hundred thousand more. The program lets a list go once its last part is 30 s old, and
    // then takes the next that comes, so the lists it holds at the end of the flood arrived at
    // any time over its last 30 s.
    const started = performance.now();
    for (let i = 0; i < 100000; i += 1) {
      sendUnfinished(call, 'never.bin', unfinished);
      if (i % 500 === 499) await new Promise((done) => setTimeout(done, 0));
    }
    out.floodSentMs = Math.round(performance.now() - started);
    await publish();
    // A call of the page's own afterwards: taken once the lists have stalled and been let go.
    await callUntilTaken(call, publish, out, started);
  },

  // Large unfinished lists from this window and three auxiliary ones at once, more than the
  // program takes for all of them together.
  byteWindows: async () => {
    const out = { opened: {}, floodedBy: [] };
    report.byteWindows = out;
    const kinds = ['about', 'preferences', 'examples'];
    const flooded = new Promise((resolve) => {
      new BroadcastChannel('girandel-test-byte-flood').onmessage = (event) => {
        out.floodedBy.push(event.data);
        if (out.floodedBy.length === kinds.length) resolve();
      };
    });
    for (const kind of kinds) {
      out.opened[kind] = await call('open_aux_window', { kind, lang: 'en', busScope: 'byte-flood' });
    }
    out.windowsOpen = true;
    await publish();
    await floodLists(call, 'main');
    await flooded;
    out.sent = true;
    await publish();
    await callUntilTaken(call, publish, out, performance.now());
  },
});
