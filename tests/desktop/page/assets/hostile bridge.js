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

    // A hundred thousand lists that never end: each sends a first part of one byte (its
    // species again) and never its last, for Promise.all waits on a Promise.resolve of the
    // page's that never settles.
    const unfinished = new Uint8Array(partSize + 1);
    unfinished.constructor = {
      [Symbol.species]: function (buffer, byteOffset) { return new Uint8Array(buffer, byteOffset, 1); },
    };
    const resolve = Promise.resolve;
    const started = performance.now();
    for (let i = 0; i < 100000; i += 1) {
      Promise.resolve = () => new Promise(() => {});
      call('save_binary_file_to_path', { path: 'never.bin', bytes: unfinished });
      Promise.resolve = resolve;
      if (i % 500 === 499) await new Promise((done) => setTimeout(done, 0));
    }
    out.floodSentMs = Math.round(performance.now() - started);
    await publish();
    // A call of the page's own afterwards: refused while the unfinished lists are held, and
    // taken once they have stalled and been let go.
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
  },
});
