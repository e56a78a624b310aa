// Catches a study page that breaks in a real browser: script errors, a
// request for anything beside the page, a plot that lacks a work's line,
// a name that comes out other than it went in, tables that do not sort, a
// page that renders blank.
//
// usage: node study_browser_test.mjs study.html expected.json
// (tests/study_page_fixture writes both). SCREENSHOT=path keeps the
// screenshot it checks.

import { readFileSync, writeFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { ink, openPage } from './chromium.mjs';

const [htmlPath, expectedPath] = process.argv.slice(2);
if (!htmlPath || !expectedPath) {
  console.error('usage: node study_browser_test.mjs study.html expected.json');
  process.exit(2);
}
const expected = JSON.parse(readFileSync(expectedPath, 'utf8'));
const failures = [];
const expect = (ok, what) => {
  if (!ok) failures.push(what);
};
const same = (a, b) => JSON.stringify(a) === JSON.stringify(b);

async function check(page) {
  const url = pathToFileURL(resolve(htmlPath)).href;
  expect(page.requests.every((r) => r === url), `the page asked for more than itself: ${page.requests.join(' ')}`);

  // Names come out as they went in: text, never markup.
  expect(await page.evaluate(`document.querySelector('h1').textContent`) === expected.title,
         'the title is not the study\'s');
  expect(await page.evaluate(`document.querySelectorAll('script').length`) === 1, 'a name became a script');

  // One plot per column that counted anything, each with a line per work
  // and shape, and the column's curves.
  const plots = await page.evaluate(`Array.from(document.querySelectorAll('section.column'), (s) => ({
      column: s.querySelector('h2').textContent,
      lines: Array.from(s.querySelectorAll('svg.plot polyline.work'), (l) => [l.dataset.work, l.dataset.shape]),
      curves: Array.from(s.querySelectorAll('svg.plot polyline.reference'), (l) => l.dataset.reference),
      tables: s.querySelectorAll('table.wide').length }))`);
  expect(same(plots.map((p) => p.column), expected.plotted),
         `plotted ${plots.map((p) => p.column).join(', ')}, expected ${expected.plotted.join(', ')}`);
  const pairs = expected.works.flatMap((w) => expected.shapes.map((s) => [w, s]));
  for (const plot of plots) {
    expect(same(plot.lines, pairs), `${plot.column}: lines ${JSON.stringify(plot.lines)}, expected ${JSON.stringify(pairs)}`);
    expect(same(plot.curves, expected.curves[plot.column] || []), `${plot.column}: curves ${plot.curves.join(', ')}`);
    expect(plot.tables === expected.shapes.length, `${plot.column}: ${plot.tables} tables`);
  }

  // Sorting: the first work's column of the first table, ascending, then
  // descending; then the sizes again.
  const column = (index) => page.evaluate(`Array.from(document.querySelector('table.wide').tBodies[0].rows,
      (r) => Number(r.cells[${index}].dataset.sort))`);
  const click = (index) => page.evaluate(`document.querySelector('table.wide').tHead.rows[0].cells[${index}].click()`);
  const sizes = await column(0);
  const counts = await column(1);
  await click(1);
  const ascending = counts.slice().sort((a, b) => a - b);
  expect(same(await column(1), ascending), `sorted ascending: ${await column(1)}`);
  await click(1);
  expect(same(await column(1), ascending.slice().reverse()), `sorted descending: ${await column(1)}`);
  await click(0);
  expect(same(await column(0), sizes), `sorted by n again: ${await column(0)}`);
  expect(await page.evaluate(`document.querySelector('table.wide thead th').getAttribute('aria-sort')`) === 'ascending',
         'the sorted header does not say so');

  const shot = await page.screenshot();
  if (process.env.SCREENSHOT) writeFileSync(process.env.SCREENSHOT, shot);
  const { fraction, colours } = ink(shot);
  expect(fraction > 0.02 && colours > 16, `screenshot looks blank: ${(fraction * 100).toFixed(2)}% inked, ${colours} colours`);
  expect(page.errors.length === 0, `console errors: ${page.errors.join(' | ')}`);
}

// A hung browser must fail the test rather than stall the run.
const watchdog = setTimeout(() => {
  console.error('FAIL: the browser did not answer within 120 s');
  process.exit(1);
}, 120000);
const page = await openPage(pathToFileURL(resolve(htmlPath)).href);
try {
  await check(page);
} catch (error) {
  failures.push(error.stack || String(error));
} finally {
  await page.close();
  clearTimeout(watchdog);
}
for (const f of failures) console.error(`FAIL: ${f}`);
if (failures.length) process.exit(1);
console.log(`study page test passed: ${htmlPath}`);
