# Plots the CSV of a sweep (counters::write_csv): operations per element
# against n on log-log axes, one panel per row, one line per column, each
# column's law in the legend. counters-plot runs it:
#
#   counters-plot sweep.csv [out]
#   gnuplot -e "csv='sweep.csv'; out='sweep'" plot_sweep.gp
#
# writes out.png and out.svg. Only columns with a count above 0 are drawn
# (a log axis has no place for 0); row and column names must not hold
# commas, spaces or quotes.

if (!exists("csv") || !exists("out")) {
  exit error "set csv and out: gnuplot -e \"csv='sweep.csv'; out='sweep'\" plot_sweep.gp"
}

# The names of the rows, and of a row's columns with a count above 0, in the
# order of the CSV.
rows = system(sprintf("awk -F, '$3 == \"group\" && !seen[$2]++ { printf \"%%s \", $2 }' '%s'", csv))
columns(row) = system(sprintf("awk -F, -v r='%s' '$2 == r && $3 == \"group\" && $5 > 0 && !seen[$4]++ { printf \"%%s \", $4 }' '%s'", row, csv))
# Size and count per element of one column of one row.
per_element(row, column) = sprintf("< awk -F, -v r='%s' -v c='%s' '$2 == r && $3 == \"group\" && $4 == c && $1 > 0 && $5 > 0 { print $1, $5 / $1 }' '%s'", row, column, csv)
# The law of one column of one row, as its formula ("n log2 n - n + 1"), "no
# law fits", or nothing: the text after the seventh comma of its line,
# unquoted, without what follows the formula.
law(row, column) = system(sprintf("awk -F, -v r='%s' -v c='%s' '$2 == r && $3 == \"law\" && $4 == c { t = $0; for (i = 0; i < 7; i++) sub(/^[^,]*,/, \"\", t); gsub(/^\"|\"$/, \"\", t); gsub(/\"\"/, \"\\\"\", t); if (t ~ /^no law fits/) t = \"no law fits\"; else if (t ~ /^too few points/) t = \"\"; sub(/, exact for.*| \\(least squares.*/, \"\", t); printf \"%%s\", t }' '%s'", row, column, csv))
legend(row, column) = (strlen(law(row, column)) > 0) ? column . ": " . law(row, column) : column

# A column keeps its colour and point type in every panel.
all_columns = system(sprintf("awk -F, '$3 == \"group\" && !seen[$4]++ { printf \"%%s \", $4 }' '%s'", csv))
style(name) = sum [i = 1:words(all_columns)] (word(all_columns, i) eq name ? i : 0)

if (words(rows) == 0) { exit error sprintf("%s holds no counts", csv) }

set logscale x 2
set logscale y 10
set format x "2^{%L}"
set xlabel "n"
set ylabel "operations per element"
set key top left Left reverse font ",8"
set grid
# One range for every panel, with room below so that a flat line does not run
# along the border, and above for the key.
stats sprintf("< awk -F, '$3 == \"group\" && $1 > 0 && $5 > 0 { print $5 / $1 }' '%s'", csv) using 1 nooutput
set yrange [STATS_min / 1.5 : STATS_max * 20]
set style data linespoints

do for [terminal in "png svg"] {
  if (terminal eq "png") {
    set terminal pngcairo size 560 * words(rows), 460 enhanced font ",10"
  } else {
    set terminal svg size 560 * words(rows), 460 enhanced font ",10"
  }
  set output out . "." . terminal
  set multiplot layout 1, words(rows)
  do for [row in rows] {
    set title row noenhanced
    plot for [name in columns(row)] per_element(row, name) using 1:2 title legend(row, name) noenhanced linecolor style(name) pointtype style(name)
  }
  unset multiplot
  set output
}
