#!/usr/bin/perl
# Draws the noise gate editor's artwork as 24-bit BMP files into the folder given: the background
# (500 x 424; the editor shows its top left 300 x 130), the slider background (118 x 23) and the
# slider handle (10 x 18). Plain rectangles and gradients, the same bytes on every run.
use strict;
use warnings;

my $out = shift or die "usage: make-art.pl <folder>\n";
mkdir $out unless -d $out;

# An image is [width, height, rows], each row an array of [r, g, b].
sub canvas {
    my ($w, $h, $c) = @_;
    return [$w, $h, [map { [map { [@$c] } 1 .. $w] } 1 .. $h]];
}

sub fill {
    my ($img, $x0, $y0, $x1, $y1, $c) = @_;   # right and bottom exclusive
    for my $y ($y0 .. $y1 - 1) {
        next if $y < 0 || $y >= $img->[1];
        for my $x ($x0 .. $x1 - 1) {
            next if $x < 0 || $x >= $img->[0];
            $img->[2][$y][$x] = [@$c];
        }
    }
}

sub frame {
    my ($img, $x0, $y0, $x1, $y1, $c) = @_;
    fill($img, $x0, $y0, $x1, $y0 + 1, $c);
    fill($img, $x0, $y1 - 1, $x1, $y1, $c);
    fill($img, $x0, $y0, $x0 + 1, $y1, $c);
    fill($img, $x1 - 1, $y0, $x1, $y1, $c);
}

sub mix {
    my ($a, $b, $t) = @_;
    return [map { int($a->[$_] + ($b->[$_] - $a->[$_]) * $t + 0.5) } 0 .. 2];
}

sub write_bmp {
    my ($img, $file) = @_;
    my ($w, $h, $rows) = @$img;
    my $stride = ($w * 3 + 3) & ~3;
    my $data = '';
    for my $y (reverse 0 .. $h - 1) {   # bottom-up
        my $line = join '', map { pack 'C3', $_->[2], $_->[1], $_->[0] } @{ $rows->[$y] };
        $data .= $line . ("\0" x ($stride - $w * 3));
    }
    open my $fh, '>:raw', $file or die "$file: $!\n";
    print $fh pack('A2 V v v V', 'BM', 54 + length $data, 0, 0, 54);
    print $fh pack('V l l v v V V l l V V', 40, $w, $h, 1, 24, 0, length $data, 2835, 2835, 0, 0);
    print $fh $data;
    close $fh;
}

my $band = [250, 251, 252];

# Background: a soft vertical gradient, a border round the visible part, one band per row.
my $bg = canvas(500, 424, [214, 222, 230]);
for my $y (0 .. 423) {
    my $c = mix([238, 242, 246], [214, 222, 230], $y < 130 ? $y / 129 : 1);
    fill($bg, 0, $y, 500, $y + 1, $c);
}
frame($bg, 0, 0, 300, 130, [168, 178, 190]);
for my $row (0 .. 2) {
    my $top = 18 + 36 * $row - 5;
    fill($bg, 8, $top, 292, $top + 31, $band);
    frame($bg, 8, $top, 292, $top + 31, [200, 207, 216]);
}
write_bmp($bg, "$out/background.bmp");

# Slider background: a groove on the band colour with eleven ticks beneath it.
my $slider = canvas(118, 23, $band);
fill($slider, 5, 7, 113, 11, [120, 128, 140]);
fill($slider, 5, 7, 113, 8, [80, 86, 96]);
for my $i (0 .. 10) {
    my $x = 5 + int($i * 107 / 10 + 0.5);
    fill($slider, $x, 15, $x + 1, 20, [150, 156, 166]);
}
write_bmp($slider, "$out/slider.bmp");

# Handle: a blue block, lighter at the top, with a grip line.
my $handle = canvas(10, 18, [0, 0, 0]);
for my $y (0 .. 17) {
    fill($handle, 0, $y, 10, $y + 1, mix([96, 146, 206], [40, 80, 140], $y / 17));
}
frame($handle, 0, 0, 10, 18, [30, 50, 90]);
fill($handle, 4, 4, 6, 14, [200, 220, 240]);
write_bmp($handle, "$out/handle.bmp");
