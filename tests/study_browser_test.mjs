// Catches a study page that breaks in a real browser: script errors, a
// request for anything beside the page, a plot that lacks a work's line or
// hides one line under another, a legend that highlights nothing, a page
// that opens with another column than the one asked about, a name that
// comes out other than it went in, tables that do not sort, anything wider
// than a 1400-pixel window, a page that renders blank.
//
// usage: node study_browser_test.mjs study.html expected.json
// (tests/study_page_fixture writes both). SCREENSHOT=path keeps the
// screenshot of the whole page it checks.

import { readFileSync, writeFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { decodePng, ink, openPage } from './chromium.mjs';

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
const width = 1400;

async function check(page) {
  const url = pathToFileURL(resolve(htmlPath)).href;
  expect(page.requests.every((r) => r === url), `the page asked for more than itself: ${page.requests.join(' ')}`);

  // Names come out as they went in: text, never markup.
  expect(await page.evaluate(`document.querySelector('h1').textContent`) === expected.title,
         'the title is not the study\'s');
  expect(await page.evaluate(`document.querySelectorAll('script').length`) === 1, 'a name became a script');

  // One section per column that counted anything, the one asked about first
  // with its ratio plot; each plot with a line per work and shape, and the
  // column's curves.
  const sections = await page.evaluate(`Array.from(document.querySelectorAll('section.column'), (s) => ({
      column: s.querySelector('h2').textContent,
      focus: s.classList.contains('focus'),
      plots: Array.from(s.querySelectorAll('svg.plot'), (p) => ({
        ratio: p.classList.contains('ratio'),
        lines: Array.from(p.querySelectorAll('polyline.work'), (l) => [l.dataset.work, l.dataset.shape]),
        curves: Array.from(p.querySelectorAll('polyline.reference'), (l) => l.dataset.reference) })),
      tables: s.querySelectorAll('table.wide').length }))`);
  expect(same(sections.map((s) => s.column), expected.plotted),
         `plotted ${sections.map((s) => s.column).join(', ')}, expected ${expected.plotted.join(', ')}`);
  const first = await page.evaluate(`document.querySelector('section').querySelector('h2').textContent`);
  expect(first === expected.focus && sections[0].focus, `the page opens with ${first}, not ${expected.focus}`);
  expect(same(sections[0].plots.map((p) => p.ratio), [true, false]),
         `${expected.focus}: plots ${JSON.stringify(sections[0].plots.map((p) => p.ratio))}, expected its ratios, then its counts`);
  const pairs = expected.works.flatMap((w) => expected.shapes.map((s) => [w, s]));
  for (const section of sections) {
    for (const plot of section.plots) {
      expect(same(plot.lines, pairs), `${section.column}: lines ${JSON.stringify(plot.lines)}, expected ${JSON.stringify(pairs)}`);
      // A ratio plot draws the reference it divides by.
      const curves = expected.curves[section.column] || [];
      expect(same(plot.curves, plot.ratio ? curves.slice(0, 1) : curves), `${section.column}: curves ${plot.curves.join(', ')}`);
    }
    expect(section.tables === expected.shapes.length, `${section.column}: ${section.tables} tables`);
  }

  // Every line visible: a line with the same points as an earlier one says
  // whose they are, in its legend entry, and its markers stand apart.
  const twins = await page.evaluate(`Array.from(document.querySelectorAll('svg.plot'), (plot) => {
      const lines = Array.from(plot.querySelectorAll('.lines > .line'));
      const entry = (line) => plot.querySelector('.legend .entry[data-line="' + line.dataset.line + '"]');
      const markers = (line) => Array.from(line.querySelectorAll('circle, rect, path'),
                                           (m) => Math.round(m.getBoundingClientRect().x));
      const found = [];
      lines.forEach((line, i) => {
        const points = line.querySelector('polyline').getAttribute('points');
        const earlier = lines.slice(0, i).find((other) =>
            other.querySelector('polyline.work') && other.querySelector('polyline').getAttribute('points') === points);
        if (!line.querySelector('polyline.work') || !earlier) return;
        found.push({ work: line.querySelector('polyline').dataset.work,
                     of: earlier.querySelector('polyline').dataset.work,
                     marked: line.querySelector('polyline').hasAttribute('data-same-as'),
                     said: /same (counts|ratios) as/.test(entry(line).textContent),
                     apart: markers(line).every((x, k) => x !== markers(earlier)[k]) });
      });
      return found; })`);
  twins.forEach((found, p) => {
    for (const [work, of] of expected.twins)
      expect(found.some((t) => t.work === work && t.of === of), `plot ${p}: ${work} not found on ${of}'s line`);
    for (const t of found)
      expect(t.marked && t.said && t.apart,
             `plot ${p}: ${t.work}'s line lies on ${t.of}'s: marked ${t.marked}, said ${t.said}, apart ${t.apart}`);
  });

  // Hovering a legend entry highlights its line and dims the others.
  const hovered = await page.evaluate(`(() => {
      const plot = document.querySelector('svg.plot');
      const entry = plot.querySelectorAll('.legend .entry')[1];
      const opacity = (line) => Number(getComputedStyle(plot.querySelector('.lines > .line[data-line="' + line + '"]')).opacity);
      entry.dispatchEvent(new MouseEvent('mouseenter'));
      const during = [opacity(1), opacity(0)];
      entry.dispatchEvent(new MouseEvent('mouseleave'));
      return { during, after: [opacity(1), opacity(0)] }; })()`);
  expect(same(hovered.after, [1, 1]) && hovered.during[0] === 1 && hovered.during[1] < 0.5,
         `hovering a legend entry: opacities ${JSON.stringify(hovered)}`);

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

  // Nothing wider than the window: no table that needs its scroll bar, and
  // in the picture of the whole page nothing right of the body's content.
  // The body starts at the left edge: the picture is taken as tall as the
  // page, with no scroll bar, and a centred body would move over by half
  // the bar's width.
  await page.evaluate(`document.body.style.marginLeft = '0'`);
  const layout = JSON.parse(await page.evaluate(`JSON.stringify({
      page: document.documentElement.scrollWidth, window: document.documentElement.clientWidth,
      right: document.body.getBoundingClientRect().right - parseFloat(getComputedStyle(document.body).paddingRight),
      scrolled: Array.from(document.querySelectorAll('.scroll'), (s) => s.scrollWidth - s.clientWidth)
                     .filter((excess) => excess > 0).length })`));
  expect(layout.page <= layout.window, `the page is ${layout.page} pixels wide in a window of ${layout.window}`);
  expect(layout.scrolled === 0, `${layout.scrolled} tables scroll sideways at ${width} pixels`);
  const shot = await page.fullScreenshot();
  if (process.env.SCREENSHOT) writeFileSync(process.env.SCREENSHOT, shot);
  const image = decodePng(shot);
  let beyond = 0;
  for (let y = 0; y < image.height; y++)
    for (let x = Math.ceil(layout.right) + 2; x < Math.min(layout.window, image.width); x++) {
      const i = (y * image.width + x) * image.channels;
      if (image.pixels[i] < 240 || image.pixels[i + 1] < 240 || image.pixels[i + 2] < 240) beyond += 1;
    }
  expect(image.width >= layout.window, `the picture is ${image.width} pixels wide`);
  expect(beyond === 0, `${beyond} pixels drawn right of the content, at ${Math.ceil(layout.right)} of ${width}`);
  const { fraction, colours } = ink(shot);
  expect(fraction > 0.02 && colours > 16, `screenshot looks blank: ${(fraction * 100).toFixed(2)}% inked, ${colours} colours`);
  expect(page.errors.length === 0, `console errors: ${page.errors.join(' | ')}`);
}

// A hung browser must fail the test rather than stall the run.
const watchdog = setTimeout(() => {
  console.error('FAIL: the browser did not answer within 120 s');
  process.exit(1);
}, 120000);
const page = await openPage(pathToFileURL(resolve(htmlPath)).href, { width, height: 900 });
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
