#!/usr/bin/env bash
# The program in a real 80x25 terminal: tmux runs it in a pane, and the pane, read back with its
# colours, must show the shaded screen, the title panel, the framed work window with the run's
# message inside, the configured colours and the cursor left for the shell prompt at row 24.
# Arguments: the nivaro binary and the source folder.
. "$2/tests/nodo.bash"
conterminal
command -v perl >/dev/null || { echo "perl is not installed"; exit 77; }

# Colours and a log that is not there: the log pass reports it inside the work window.
cfg=$'TEXTO 14\r\nFONDO 1\r\nLOG FD.LOG\r\n'
mensaje='ERROR: FD.LOG no encontrado.'

mkdir "$tmp/run"
printf '%s' "$cfg" > "$tmp/run/NIVARO.CFG"
printf -v orden 'cd %q && %q' "$tmp/run" "$bin"
panel run "$orden" || { falla "tmux could not start"; resultado; }
esperapanel run || falla "the run in the pane did not end"
t capture-pane -p -t run > "$tmp/pantalla.txt"
t capture-pane -p -e -t run > "$tmp/pantalla.ansi"
cursor=$(t display -p -t run '#{cursor_x},#{cursor_y},#{cursor_flag}')
tamano=$(t display -p -t run '#{pane_width}x#{pane_height}')

echo "captured pane ($tamano):"
cat "$tmp/pantalla.txt"
[ "$tamano" = "80x25" ] || falla "the pane is $tamano, not 80x25"
[ "$(codigopanel run)" = "2" ] || falla "exit code $(codigopanel run), not 2 (an error)"
[ "$cursor" = "0,23,1" ] || falla "cursor at $cursor (x,y from 0, shown), not 0,23,1"

# The cells of the pane, checked by a small reader of the colour codes tmux writes.
perl -CSD -e '
use strict; use warnings;
my ($texto, $fondo, $mensaje) = (14, 1, $ARGV[0]);  # TEXTO 14, FONDO 1: yellow on blue
open(my $f, "<:encoding(UTF-8)", $ARGV[1]) or die;
my @ansi = (0, 4, 2, 6, 1, 5, 3, 7);  # ANSI colour number -> PC colour number
my ($fg, $bg) = (7, 0);               # the terminal default shows as light grey on black
my @celdas;                           # [row][col] = [char, fg, bg], from 1
my $fila = 0;
while (my $l = <$f>) {
  chomp $l;
  $fila++;
  my $col = 0;
  while (length $l) {
    if ($l =~ s/^\e\[([0-9;]*)m//) {
      my @p = split /;/, ($1 eq "" ? "0" : $1);
      while (@p) {
        my $p = shift @p;
        if ($p == 0) { ($fg, $bg) = (7, 0) }
        elsif ($p >= 30 && $p <= 37) { $fg = $ansi[$p - 30] }
        elsif ($p >= 90 && $p <= 97) { $fg = $ansi[$p - 90] + 8 }
        elsif ($p >= 40 && $p <= 47) { $bg = $ansi[$p - 40] }
        elsif ($p == 39) { $fg = 7 } elsif ($p == 49) { $bg = 0 }
        elsif (($p == 38 || $p == 48) && @p >= 2 && $p[0] == 5) {
          shift @p; my $n = shift @p;
          my $pc = $n < 8 ? $ansi[$n] : $n < 16 ? $ansi[$n - 8] + 8 : -1;
          if ($p == 38) { $fg = $pc } else { $bg = $pc }
        }
      }
    } elsif ($l =~ s/^\e[^a-zA-Z]*[a-zA-Z]//) {
    } else {
      $l =~ s/^(.)//s;
      $celdas[$fila][++$col] = [$1, $fg, $bg];
    }
  }
}
my $fallos = 0;
sub celda { my ($x, $y) = @_; return $celdas[$y][$x] // [" ", 7, 0]; }
sub mira {
  my ($x, $y, $c, $f, $b, $que) = @_;
  my $k = celda($x, $y);
  return if $k->[0] eq $c && (!defined $f || $k->[1] == $f) && (!defined $b || $k->[2] == $b);
  printf "FAIL: %s at column %d, row %d: \"%s\" %d on %d, expected \"%s\" %s on %s\n", $que, $x, $y, $k->[0],
    $k->[1], $k->[2], $c, $f // "any", $b // "any" if $fallos < 12;
  $fallos++;
}
sub dentro { my ($x, $y, $x1, $y1, $x2, $y2) = @_; return $x >= $x1 && $x <= $x2 && $y >= $y1 && $y <= $y2; }
for my $y (1 .. 24) {
  for my $x (1 .. 80) {
    next if dentro($x, $y, 17, 1, 63, 6) || dentro($x, $y, 3, 7, 78, 23);
    mira($x, $y, "\x{2591}", $texto, $fondo, "shade");
  }
}
mira($_, 25, " ", 7, 0, "blank row 25") for 1 .. 80;
# Title panel, style 15, in BORDE 7 on BORDEF 0; its lines in REALZADO 15 on REALZADOF 0.
my %esquinas = ("17,1" => "\x{2554}", "63,1" => "\x{2557}", "17,6" => "\x{255A}", "63,6" => "\x{255D}",
                "3,7" => "\x{250C}", "78,7" => "\x{2510}", "3,23" => "\x{2514}", "78,23" => "\x{2518}");
for my $k (sort keys %esquinas) { my ($x, $y) = split /,/, $k; mira($x, $y, $esquinas{$k}, 7, 0, "corner"); }
for my $x (18 .. 62) { mira($x, $_, "\x{2550}", 7, 0, "title frame") for 1, 6; }
for my $y (2 .. 5) { mira($_, $y, "\x{2551}", 7, 0, "title frame") for 17, 63; }
my @titulo = ("NIVARO (", "", "", "Version 1.2B3");
for my $i (0 .. 3) {
  my $s = join "", map { celda($_, $i + 2)->[0] } 18 .. 62;
  if (index($s, $titulo[$i]) < 0) { print "FAIL: title row ", $i + 2, " lacks \"$titulo[$i]\": \"$s\"\n"; $fallos++; }
  mira($_, $i + 2, celda($_, $i + 2)->[0], 15, 0, "title text") for 18 .. 62;
}
# Work window, style 0, in BORDE 7 on BORDEF 0; its inside blank in BORDEF 0 but for the message.
for my $x (4 .. 77) { mira($x, $_, "\x{2500}", 7, 0, "work window frame") for 7, 23; }
for my $y (8 .. 22) { mira($_, $y, "\x{2502}", 7, 0, "work window frame") for 3, 78; }
my @m = split //, $mensaje;
mira(4 + $_, 8, $m[$_], 15, 0, "message of the run") for 0 .. $#m;
my $desde = 4 + @m;
for my $y (8 .. 22) {
  for my $x (($y == 8 ? $desde : 4) .. 77) { mira($x, $y, " ", undef, 0, "inside of the work window"); }
}
exit($fallos ? 1 : 0);
'  "$mensaje" "$tmp/pantalla.ansi" || falla "the cells of the pane"
resultado
