#!/usr/bin/perl
# Writes the kit's test skin library "KitTestSkin.dll": flat pictures whose colours tell a test
# which picture (and which part of it) was drawn, a picture no decoder takes, and only some of
# the slider names, so the loaders' failures can be reached one by one.
use strict;
use warnings;

my ($out, $art_lib) = @ARGV;
die "usage: make-kit-test-skin.pl <folder> <folder of SkinArt.pm>\n" unless $out && $art_lib;
unshift @INC, $art_lib;
require SkinArt;
SkinArt->import(qw(image fill write_png));
mkdir $out unless -d $out;

my %pictures;
$pictures{SOLID} = image(8, 6, [200, 40, 40]);
$pictures{OTHER} = image(5, 7, [40, 40, 200]);

# A 9 x 9 nine-grid: red 3 x 3 corners, green edges, a blue centre.
my $grid = image(9, 9, [0, 160, 0]);
fill($grid, $_->[0], $_->[1], $_->[0] + 3, $_->[1] + 3, [255, 0, 0]) for [0, 0], [6, 0], [0, 6], [6, 6];
fill($grid, 3, 3, 6, 6, [0, 0, 255]);
$pictures{GRID} = $grid;

# Button looks, one colour each: the push set 40 x 20, the check set 16 x 16.
my %push = (PB_N => [128, 128, 128], PB_H => [0, 160, 0], PB_D => [0, 0, 200], PB_X => [120, 0, 0]);
my %check = (CB_N => [200, 200, 0], CB_H => [0, 200, 200], CB_D => [200, 0, 200], CB_X => [90, 90, 90],
             CB_DH => [255, 128, 0]);
$pictures{$_} = image(40, 20, $push{$_}) for keys %push;
$pictures{$_} = image(16, 16, $check{$_}) for keys %check;

# Slider pieces: a channel and a thumb; "SLIDER_2" is the undecodable one, "THUMB_D" is missing.
$pictures{SLIDER_1} = image(100, 10, [60, 60, 60]);
$pictures{CH_BK} = image(100, 10, [60, 60, 60]);
$pictures{THUMB_ACTIVE} = image(10, 10, [255, 255, 255]);

my $rc = "// Written by make-kit-test-skin.pl; do not edit.\n";
for my $name (sort keys %pictures) {
    write_png($pictures{$name}, "$out/" . lc($name) . '.png');
    $rc .= sprintf "%s IMAGE \"%s\"\n", $name, lc($name) . '.png';
}
open my $bad, '>:raw', "$out/broken.png" or die "$!\n";
print $bad "\x89PNG\r\n\x1a\n" . "this is not a picture";
close $bad or die "$!\n";
$rc .= "BROKEN IMAGE \"broken.png\"\nSLIDER_2 IMAGE \"broken.png\"\n";

open my $fh, '>', "$out/KitTestSkin.rc" or die "$!\n";
print $fh $rc;
close $fh or die "$!\n";
