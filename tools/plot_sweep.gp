# Draws a sweep for counters-plot: operations per element against n on
# log-log axes, one panel per row, one line per column, each column's law in
# the legend, the work in the title. Run it through counters-plot, which
# reads the sweep's CSV and hands this script what to draw in variables:
#
#   counters-plot sweep.csv [out]
#
# The names (rows, columns, laws, the work) arrive as string values and are
# shown as text only (noenhanced): none of them is ever part of a command.

if (!exists("counters_rows")) {
  exit error "plot_sweep.gp draws what counters-plot hands it: run counters-plot SWEEP.csv [OUT]"
}

set encoding utf8
set logscale x 2
set logscale y 10
set format x "2^{%L}"
set xlabel "n"
set ylabel "operations per element"
set key top left Left reverse font ",8" noenhanced
set grid
# One range for every panel.
set yrange [counters_ymin : counters_ymax]
set style data linespoints

do for [terminal in "png svg"] {
  if (terminal eq "png") {
    set terminal pngcairo size 560 * counters_rows, 500 enhanced font ",10"
    set output counters_png
  } else {
    set terminal svg size 560 * counters_rows, 500 enhanced font ",10"
    set output counters_svg
  }
  set multiplot layout 1, counters_rows title counters_title noenhanced
  do for [r = 1:counters_rows] {
    set title counters_row_names[r] noenhanced
    # A column keeps its colour and point type in every panel.
    plot for [k = counters_first[r]:counters_last[r]] $counters_points index (k - 1) using 1:2 \
      title counters_titles[k] noenhanced linecolor counters_styles[k] pointtype counters_styles[k]
  }
  unset multiplot
  set output
}
