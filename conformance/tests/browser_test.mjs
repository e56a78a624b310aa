// Catches a report page that breaks in a real browser: script errors, rows
// lost or doubled, filters or sorting that do nothing, a page that renders
// blank.
//
// usage: node browser_test.mjs conformance.html conformance.json
// Drives headless Chromium (CHROMIUM, default /usr/bin/chromium) over the
// DevTools protocol on a pipe: no network, no extra packages. SCREENSHOT=path
// keeps the screenshot it checks.

import { spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { inflateSync } from 'node:zlib';

const [htmlPath, jsonPath] = process.argv.slice(2);
if (!htmlPath || !jsonPath) {
  console.error('usage: node browser_test.mjs conformance.html conformance.json');
  process.exit(2);
}
const report = JSON.parse(readFileSync(jsonPath, 'utf8'));
const profile = mkdtempSync(join(tmpdir(), 'conformance-chromium-'));
const browser = spawn(process.env.CHROMIUM || '/usr/bin/chromium', [
  '--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
  `--user-data-dir=${profile}`, '--window-size=1280,900', '--remote-debugging-pipe',
], { stdio: ['ignore', 'ignore', 'ignore', 'pipe', 'pipe'], detached: true });

const failures = [];
function expect(ok, what) {
  if (!ok) failures.push(what);
}

// The protocol: one JSON message per NUL-terminated chunk on fds 3 and 4.
let nextId = 1;
const pending = new Map();
const listeners = [];
let buffered = Buffer.alloc(0);
browser.stdio[4].on('data', (chunk) => {
  buffered = Buffer.concat([buffered, chunk]);
  for (let end = buffered.indexOf(0); end >= 0; end = buffered.indexOf(0)) {
    const message = JSON.parse(buffered.subarray(0, end).toString('utf8'));
    buffered = buffered.subarray(end + 1);
    if (message.id !== undefined && pending.has(message.id)) {
      const { resolve: done, reject } = pending.get(message.id);
      pending.delete(message.id);
      if (message.error) reject(new Error(`${message.error.message} (${message.error.code})`));
      else done(message.result);
    } else {
      for (const listener of listeners) listener(message);
    }
  }
});

function send(method, params = {}, sessionId = undefined) {
  const id = nextId++;
  const message = { id, method, params };
  if (sessionId) message.sessionId = sessionId;
  browser.stdio[3].write(JSON.stringify(message) + '\0');
  return new Promise((done, reject) => pending.set(id, { resolve: done, reject }));
}

function nextEvent(method) {
  return new Promise((done) => {
    const listener = (message) => {
      if (message.method === method) {
        listeners.splice(listeners.indexOf(listener), 1);
        done(message.params);
      }
    };
    listeners.push(listener);
  });
}

// Decodes an 8-bit, non-interlaced RGB or RGBA PNG into its pixels.
function decodePng(data) {
  let offset = 8;
  let width = 0;
  let height = 0;
  let channels = 0;
  const idat = [];
  while (offset < data.length) {
    const length = data.readUInt32BE(offset);
    const type = data.toString('ascii', offset + 4, offset + 8);
    const body = data.subarray(offset + 8, offset + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[12] !== 0) throw new Error('unexpected PNG depth or interlace');
      channels = { 2: 3, 6: 4 }[body[9]];
      if (!channels) throw new Error(`unexpected PNG colour type ${body[9]}`);
    } else if (type === 'IDAT') {
      idat.push(body);
    }
    offset += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const pixels = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    for (let x = 0; x < stride; x++) {
      const byte = raw[y * (stride + 1) + 1 + x];
      const a = x >= channels ? pixels[y * stride + x - channels] : 0;
      const b = y > 0 ? pixels[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? pixels[(y - 1) * stride + x - channels] : 0;
      let predicted = 0;
      if (filter === 1) predicted = a;
      else if (filter === 2) predicted = b;
      else if (filter === 3) predicted = (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c;
        const pa = Math.abs(p - a);
        const pb = Math.abs(p - b);
        const pc = Math.abs(p - c);
        predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      pixels[y * stride + x] = (byte + predicted) & 0xff;
    }
  }
  return { width, height, channels, pixels };
}

async function main() {
  const { targetId } = await send('Target.createTarget', { url: 'about:blank' });
  const { sessionId } = await send('Target.attachToTarget', { targetId, flatten: true });
  const errors = [];
  listeners.push((message) => {
    if (message.sessionId !== sessionId) return;
    if (message.method === 'Runtime.exceptionThrown')
      errors.push(message.params.exceptionDetails.exception?.description || message.params.exceptionDetails.text);
    if (message.method === 'Runtime.consoleAPICalled' && message.params.type === 'error')
      errors.push(message.params.args.map((arg) => arg.value).join(' '));
    if (message.method === 'Log.entryAdded' && message.params.entry.level === 'error')
      errors.push(message.params.entry.text);
  });
  await send('Runtime.enable', {}, sessionId);
  await send('Log.enable', {}, sessionId);
  await send('Page.enable', {}, sessionId);
  const loaded = nextEvent('Page.loadEventFired');
  await send('Page.navigate', { url: pathToFileURL(resolve(htmlPath)).href }, sessionId);
  await loaded;

  const evaluate = async (expression) => {
    const { result, exceptionDetails } = await send(
      'Runtime.evaluate', { expression, returnByValue: true }, sessionId);
    if (exceptionDetails) throw new Error(`${expression}: ${exceptionDetails.text}`);
    return result.value;
  };

  // One row per algorithm and library, each once.
  // Rows are named by library and major version ("libc++ 16"), as the runs
  // of the version matrix are.
  const libraries = report.runs.map((run) =>
    run.context.library_major ? `${run.context.library} ${run.context.library_major}` : run.context.library);
  const algorithms = [...new Set(report.verdicts.map((v) => v.algorithm))];
  const rows = await evaluate(`Array.from(document.querySelectorAll('#results tbody tr'),
      (r) => [r.cells[0].dataset.sort, r.dataset.library, r.dataset.verdict, !r.hidden])`);
  expect(rows.length === algorithms.length * libraries.length,
         `${rows.length} rows, expected ${algorithms.length} algorithms × ${libraries.length} libraries`);
  expect(new Set(rows.map(([a, l]) => `${a}/${l}`)).size === rows.length, 'a row appears twice');
  for (const v of report.verdicts) {
    const row = rows.find(([a, l]) => a === v.algorithm && l === v.library);
    expect(row && row[2] === v.verdict, `${v.algorithm} on ${v.library}: row verdict ${row && row[2]}, JSON ${v.verdict}`);
  }
  expect(rows.every((r) => r[3]), 'rows hidden before any filter is chosen');

  // Filters: by library, then also by verdict.
  const choose = (id, value) => evaluate(`(() => { const s = document.getElementById('${id}');
      s.value = ${JSON.stringify(value)}; s.dispatchEvent(new Event('change')); })()`);
  const visible = () => evaluate(`Array.from(document.querySelectorAll('#results tbody tr'))
      .filter((r) => !r.hidden).map((r) => [r.dataset.library, r.dataset.verdict])`);
  const library = libraries[libraries.length - 1];
  await choose('library-filter', library);
  let shown = await visible();
  expect(shown.length === algorithms.length && shown.every(([l]) => l === library),
         `library filter ${library}: ${shown.length} rows shown, expected ${algorithms.length}`);
  for (const verdict of ['within', 'exceeds', 'O() only', 'not measured']) {
    await choose('verdict-filter', verdict);
    shown = await visible();
    const expected = report.verdicts.filter((v) => v.library === library && v.verdict === verdict).length;
    expect(shown.length === expected && shown.every(([l, v]) => l === library && v === verdict),
           `filters ${library} and ${verdict}: ${shown.length} rows shown, expected ${expected}`);
  }
  await choose('verdict-filter', '');
  await choose('library-filter', '');
  shown = await visible();
  expect(shown.length === rows.length, 'clearing the filters does not show every row again');

  // Sorting: the algorithm column, ascending then descending.
  const names = algorithms.slice().sort((a, b) => a.localeCompare(b));
  await evaluate(`document.querySelector('#results thead th').click()`);
  const first = await evaluate(`document.querySelector('#results tbody tr').cells[0].dataset.sort`);
  expect(first === names[0], `sorted ascending, first row is ${first}, expected ${names[0]}`);
  await evaluate(`document.querySelector('#results thead th').click()`);
  const last = await evaluate(`document.querySelector('#results tbody tr').cells[0].dataset.sort`);
  expect(last === names[names.length - 1], `sorted descending, first row is ${last}, expected ${names[names.length - 1]}`);

  // Every row has its plot, with a line per library.
  const plots = await evaluate(`Array.from(document.querySelectorAll('#results tbody tr'),
      (r) => r.querySelectorAll('svg polyline').length)`);
  expect(plots.every((p) => p === libraries.length), 'a row lacks its plot or a library line');

  // The screenshot is not blank: many pixels off white, several colours.
  const { data } = await send('Page.captureScreenshot', { format: 'png' }, sessionId);
  if (process.env.SCREENSHOT) writeFileSync(process.env.SCREENSHOT, Buffer.from(data, 'base64'));
  const image = decodePng(Buffer.from(data, 'base64'));
  let inked = 0;
  const colours = new Set();
  for (let i = 0; i < image.pixels.length; i += image.channels) {
    const [r, g, b] = [image.pixels[i], image.pixels[i + 1], image.pixels[i + 2]];
    if (r < 240 || g < 240 || b < 240) inked += 1;
    colours.add((r << 16) | (g << 8) | b);
  }
  const fraction = inked / (image.width * image.height);
  expect(fraction > 0.02 && colours.size > 16,
         `screenshot looks blank: ${(fraction * 100).toFixed(2)}% inked, ${colours.size} colours`);

  // A link chooses the filters: #verdict=...&library=...
  const blank = nextEvent('Page.loadEventFired');
  await send('Page.navigate', { url: 'about:blank' }, sessionId);
  await blank;
  const reloaded = nextEvent('Page.loadEventFired');
  const url = pathToFileURL(resolve(htmlPath)).href;
  await send('Page.navigate', { url: `${url}#verdict=within&library=${encodeURIComponent(library)}` }, sessionId);
  await reloaded;
  shown = await visible();
  const linked = report.verdicts.filter((v) => v.library === library && v.verdict === 'within').length;
  expect(shown.length === linked, `a link to ${library}'s "within" rows shows ${shown.length}, expected ${linked}`);

  expect(errors.length === 0, `console errors: ${errors.join(' | ')}`);
  await send('Browser.close').catch(() => {});
}

// A hung browser must fail the test rather than stall the run.
const watchdog = setTimeout(() => {
  failures.push('the browser did not answer within 120 s');
  finish();
}, 120000);

async function finish() {
  clearTimeout(watchdog);
  // The profile goes only once the browser and its helper processes (its
  // own process group) have stopped writing to it.
  if (browser.exitCode === null && browser.signalCode === null) {
    const exited = new Promise((done) => browser.once('exit', done));
    process.kill(-browser.pid, 'SIGTERM');
    await exited;
  }
  try {
    process.kill(-browser.pid, 'SIGKILL');
  } catch {
    // No helper left.
  }
  rmSync(profile, { recursive: true, force: true, maxRetries: 10 });
  if (failures.length) {
    for (const f of failures) console.error(`FAIL: ${f}`);
    process.exit(1);
  }
  console.log(`browser test passed: ${htmlPath}`);
  process.exit(0);
}

main().then(finish, (error) => {
  failures.push(error.stack || String(error));
  finish();
});
