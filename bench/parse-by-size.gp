# Parse speed by document size, ours against RapidJSON and simdjson: steady (repeated parses in one
# process) and cold (one parse per process), over the sweep of 1 to 8 MB and over every size.
# gnuplot -e "data='sweep.dat'; out='parse-by-size.png'" parse-by-size.gp
set terminal pngcairo size 1400,900 font "DejaVu Sans,11"
set output out
set multiplot layout 2,2 title "JSON parse speed by document size (medians; higher is faster)"
set grid
set key below horizontal
set ylabel "MB/s"
set yrange [0:*]
set style data linespoints

set title "Steady: repeated parses in one process, 1 to 8 MB"
set xlabel "document (MB)"
set xrange [0.5:8.5]
plot data using 1:2 title "JsonDoc" lw 2 pt 7, '' using 1:3 title "RapidJSON (default flags)" lw 2 pt 5, \
     '' using 1:4 title "simdjson (a kept parser)" lw 2 pt 9
set title "Cold: one parse per process (the process's CPU time less reading), 1 to 8 MB"
plot data using 1:5 title "JsonDoc" lw 2 pt 7, '' using 1:6 title "RapidJSON (default flags)" lw 2 pt 5, \
     '' using 1:7 title "simdjson" lw 2 pt 9

set logscale x
set xrange [0.005:200]
set title "Steady, every size"
plot data using 1:2 title "JsonDoc" lw 2 pt 7, '' using 1:3 title "RapidJSON (default flags)" lw 2 pt 5, \
     '' using 1:4 title "simdjson (a kept parser)" lw 2 pt 9
set title "Cold, every size"
plot data using 1:5 title "JsonDoc" lw 2 pt 7, '' using 1:6 title "RapidJSON (default flags)" lw 2 pt 5, \
     '' using 1:7 title "simdjson" lw 2 pt 9
unset multiplot
