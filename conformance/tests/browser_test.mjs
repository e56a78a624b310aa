// Catches a report page that breaks in a real browser: script errors, rows
// lost or doubled, filters or sorting that do nothing, a page that renders
// blank.
//
// usage: node browser_test.mjs conformance.html conformance.json
// Drives headless Chromium through tests/chromium.mjs (CHROMIUM, default
// /usr/bin/chromium): no network, no extra packages. SCREENSHOT=path
// keeps the screenshot it checks.

import { readFileSync, writeFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { ink, openPage } from '../../tests/chromium.mjs';

const [htmlPath, jsonPath] = process.argv.slice(2);
if (!htmlPath || !jsonPath) {
  console.error('usage: node browser_test.mjs conformance.html conformance.json');
  process.exit(2);
}
const report = JSON.parse(readFileSync(jsonPath, 'utf8'));

const failures = [];
function expect(ok, what) {
  if (!ok) failures.push(what);
}

async function main(page) {
  const evaluate = (expression) => page.evaluate(expression);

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
  const shot = await page.screenshot();
  if (process.env.SCREENSHOT) writeFileSync(process.env.SCREENSHOT, shot);
  const { fraction, colours } = ink(shot);
  expect(fraction > 0.02 && colours > 16,
         `screenshot looks blank: ${(fraction * 100).toFixed(2)}% inked, ${colours} colours`);

  // A link chooses the filters: #verdict=...&library=...
  await page.navigate('about:blank');
  const url = pathToFileURL(resolve(htmlPath)).href;
  await page.navigate(`${url}#verdict=within&library=${encodeURIComponent(library)}`);
  shown = await visible();
  const linked = report.verdicts.filter((v) => v.library === library && v.verdict === 'within').length;
  expect(shown.length === linked, `a link to ${library}'s "within" rows shows ${shown.length}, expected ${linked}`);

  expect(page.errors.length === 0, `console errors: ${page.errors.join(' | ')}`);
}

// A hung browser must fail the test rather than stall the run.
const watchdog = setTimeout(() => {
  console.error('FAIL: the browser did not answer within 120 s');
  process.exit(1);
}, 120000);
const page = await openPage(pathToFileURL(resolve(htmlPath)).href);
try {
  await main(page);
} catch (error) {
  failures.push(error.stack || String(error));
} finally {
  await page.close();
  clearTimeout(watchdog);
}
for (const f of failures) console.error(`FAIL: ${f}`);
if (failures.length) process.exit(1);
console.log(`browser test passed: ${htmlPath}`);
