# Draws chart.png from chart-data/; run from this folder: gnuplot chart.gp
set terminal pngcairo size 1600,1100 font 'DejaVu Sans,11'
set output 'chart.png'
set datafile missing NaN
set grid
set key top left
set multiplot layout 2,2 title 'Pawnfall balance (solid: now, dashed: before)'
d = 'chart-data/'
set title 'Computer win rate by rank (single rounds)'
set xlabel 'rank'
set ylabel '%'
set logscale x 2
set xrange [0.8:600]
set yrange [0:100]
set xtics (1,2,5,10,20,30,50,100,200,500)
plot d.'after-rank-novice.dat' with linespoints lc 1 dt 1 pt 7 ps 0.6 title 'novice', \
     d.'before-rank-novice.dat' with linespoints lc 1 dt 2 pt 7 ps 0.6 title 'novice (before)', \
     d.'after-rank-average.dat' with linespoints lc 2 dt 1 pt 7 ps 0.6 title 'average', \
     d.'before-rank-average.dat' with linespoints lc 2 dt 2 pt 7 ps 0.6 title 'average (before)', \
     d.'after-rank-expert.dat' with linespoints lc 3 dt 1 pt 7 ps 0.6 title 'expert', \
     d.'before-rank-expert.dat' with linespoints lc 3 dt 2 pt 7 ps 0.6 title 'expert (before)'
set title 'Level win rate'
set xlabel 'level'
unset logscale x
set xrange [0.5:30.5]
set xtics 1,2,30
plot d.'after-level-novice.dat' with linespoints lc 1 dt 1 pt 7 ps 0.6 title 'novice', \
     d.'before-level-novice.dat' with linespoints lc 1 dt 2 pt 7 ps 0.6 title 'novice (before)', \
     d.'after-level-average.dat' with linespoints lc 2 dt 1 pt 7 ps 0.6 title 'average', \
     d.'before-level-average.dat' with linespoints lc 2 dt 2 pt 7 ps 0.6 title 'average (before)', \
     d.'after-level-expert.dat' with linespoints lc 3 dt 1 pt 7 ps 0.6 title 'expert', \
     d.'before-level-expert.dat' with linespoints lc 3 dt 2 pt 7 ps 0.6 title 'expert (before)'
set title "The computer's king against average (%)"
set xlabel 'rank'
set logscale x 2
set xrange [0.8:600]
set xtics (1,2,5,10,20,30,50,100,200,500)
plot d.'after-king-share.dat' with linespoints lc 1 dt 1 pt 7 ps 0.6 title 'king share of shots while pawns stand', \
     d.'before-king-share.dat' with linespoints lc 1 dt 2 pt 7 ps 0.6 title 'king share of shots while pawns stand (before)', \
     d.'after-king-self.dat' with linespoints lc 2 dt 1 pt 7 ps 0.6 title 'king shots that knock it out', \
     d.'before-king-self.dat' with linespoints lc 2 dt 2 pt 7 ps 0.6 title 'king shots that knock it out (before)'
set title 'Rounds against average'
set ylabel 'shots / seconds'
set autoscale y
plot d.'after-shots.dat' with linespoints lc 1 dt 1 pt 7 ps 0.6 title 'shots per round', \
     d.'before-shots.dat' with linespoints lc 1 dt 2 pt 7 ps 0.6 title 'shots per round (before)', \
     d.'after-seconds.dat' with linespoints lc 2 dt 1 pt 7 ps 0.6 title 'median game seconds per round', \
     d.'before-seconds.dat' with linespoints lc 2 dt 2 pt 7 ps 0.6 title 'median game seconds per round (before)'
unset multiplot
