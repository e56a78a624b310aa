// Highlights the line of a plot whose legend entry is hovered or focused,
// and dims the others.
(function () {
  'use strict';
  Array.prototype.forEach.call(document.querySelectorAll('svg.plot'), function (plot) {
    function highlight(line) {
      plot.classList.toggle('highlighting', line !== null);
      Array.prototype.forEach.call(plot.querySelectorAll('[data-line]'), function (element) {
        element.classList.toggle('highlighted', element.getAttribute('data-line') === line);
      });
    }
    Array.prototype.forEach.call(plot.querySelectorAll('.legend .entry'), function (entry) {
      var line = entry.getAttribute('data-line');
      entry.setAttribute('tabindex', '0');
      entry.addEventListener('mouseenter', function () { highlight(line); });
      entry.addEventListener('focus', function () { highlight(line); });
      entry.addEventListener('mouseleave', function () { highlight(null); });
      entry.addEventListener('blur', function () { highlight(null); });
    });
  });
})();

// Sorts a table by the column whose header is clicked (or chosen with the
// keyboard): numbers by value where every cell of the column has one in
// data-sort, text otherwise; a second click reverses. Cells without a value
// ("-") go last either way.
(function () {
  'use strict';
  function valueOf(cell) {
    var sort = cell.getAttribute('data-sort');
    return sort === null ? cell.textContent : sort;
  }
  function sortBy(table, index, header) {
    var ascending = header.getAttribute('aria-sort') !== 'ascending';
    Array.prototype.forEach.call(table.tHead.rows[0].cells, function (other) {
      other.removeAttribute('aria-sort');
    });
    header.setAttribute('aria-sort', ascending ? 'ascending' : 'descending');
    var body = table.tBodies[0];
    var rows = Array.prototype.slice.call(body.rows);
    var numeric = header.getAttribute('data-type') === 'number';
    rows.sort(function (a, b) {
      var x = valueOf(a.cells[index]);
      var y = valueOf(b.cells[index]);
      if (numeric) {
        var p = x === '' ? NaN : Number(x);
        var q = y === '' ? NaN : Number(y);
        if (isNaN(p) || isNaN(q)) return isNaN(p) === isNaN(q) ? 0 : isNaN(p) ? 1 : -1;
        return ascending ? p - q : q - p;
      }
      var order = x.localeCompare(y);
      return ascending ? order : -order;
    });
    rows.forEach(function (row) { body.appendChild(row); });
  }
  Array.prototype.forEach.call(document.querySelectorAll('table.sortable'), function (table) {
    Array.prototype.forEach.call(table.tHead.rows[0].cells, function (header, index) {
      header.tabIndex = 0;
      header.addEventListener('click', function () { sortBy(table, index, header); });
      header.addEventListener('keydown', function (event) {
        if (event.key === 'Enter' || event.key === ' ') {
          event.preventDefault();
          sortBy(table, index, header);
        }
      });
    });
  });
})();
