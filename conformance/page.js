// The report page's sorting and filters, embedded in conformance.html when it
// is written.
(function () {
  'use strict';
  var table = document.getElementById('results');
  var body = table.tBodies[0];
  var verdict = document.getElementById('verdict-filter');
  var library = document.getElementById('library-filter');
  var shown = document.getElementById('shown');
  function apply() {
    var count = 0;
    Array.prototype.forEach.call(body.rows, function (row) {
      var keep = (verdict.value === '' || row.dataset.verdict === verdict.value) &&
                 (library.value === '' || row.dataset.library === library.value);
      row.hidden = !keep;
      if (keep) count += 1;
    });
    shown.textContent = count + ' of ' + body.rows.length + ' rows';
  }
  // A link may choose the filters: conformance.html#verdict=library%20fault&library=libc++%2016
  new URLSearchParams(location.hash.slice(1)).forEach(function (value, key) {
    var select = key === 'verdict' ? verdict : key === 'library' ? library : null;
    if (select && Array.prototype.some.call(select.options, function (o) { return o.value === value; }))
      select.value = value;
  });
  verdict.addEventListener('change', apply);
  library.addEventListener('change', apply);
  var headers = table.tHead.rows[0].cells;
  Array.prototype.forEach.call(headers, function (th, index) {
    th.addEventListener('click', function () {
      var ascending = th.getAttribute('aria-sort') !== 'ascending';
      Array.prototype.forEach.call(headers, function (h) { h.removeAttribute('aria-sort'); });
      var numeric = th.dataset.type === 'number' || th.dataset.type === 'verdict';
      var rows = Array.prototype.slice.call(body.rows);
      rows.sort(function (a, b) {
        var x = a.cells[index].dataset.sort, y = b.cells[index].dataset.sort;
        var c = numeric ? parseFloat(x) - parseFloat(y) : x.localeCompare(y);
        return ascending ? c : -c;
      });
      rows.forEach(function (row) { body.appendChild(row); });
      th.setAttribute('aria-sort', ascending ? 'ascending' : 'descending');
    });
  });
  apply();
})();
