#!/usr/bin/perl
# Draws the KX plug-in window's button bitmaps as 24-bit BMP files into the folder given, one file
# "<id>.bmp" per bitmap resource: the caption buttons (25 x 11: close, minimise, keep on top off
# and on) and the bottom buttons (20 x 20: reset, mute and bypass in four states, the rack
# button). A hovered button is lighter; an "on" state is filled with the accent colour.
use strict;
use warnings;
use FindBin;
use lib "$FindBin::Bin/../../skins/art";
use SkinArt qw(image fill frame line write_bmp);

my $out = shift or die "usage: make-window-art.pl <folder>\n";
mkdir $out unless -d $out;

my $blue   = [51, 92, 163];     # the caption's blue (10706483 as a COLORREF)
my $light  = [92, 138, 210];
my $grey   = [240, 240, 240];
my $white  = [255, 255, 255];
my $ink    = [40, 40, 40];
my $accent = [232, 150, 40];
my $accent_light = [250, 190, 90];

sub caption_button {
    my ($hover, $glyph) = @_;
    my $img = image(25, 11, $hover ? $light : $blue);
    $glyph->($img, $white);
    return $img;
}

sub bottom_button {
    my ($hover, $on, $glyph) = @_;
    my $bg = $on ? ($hover ? $accent_light : $accent) : ($hover ? $white : $grey);
    my $img = image(20, 20, $bg);
    frame($img, 0, 0, 20, 20, [100, 100, 100]);
    $glyph->($img, $ink);
    return $img;
}

my %glyph = (
    close => sub { my ($i, $c) = @_; line($i, 9, 2, 15, 8, 1, $c); line($i, 15, 2, 9, 8, 1, $c) },
    min   => sub { my ($i, $c) = @_; fill($i, 9, 7, 16, 9, $c) },
    top_off => sub { my ($i, $c) = @_; frame($i, 9, 2, 16, 9, $c) },
    top_on  => sub { my ($i, $c) = @_; fill($i, 9, 2, 16, 9, $c) },
    reset => sub { my ($i, $c) = @_; frame($i, 5, 5, 15, 15, $c); fill($i, 5, 5, 9, 9, $c) },
    mute  => sub { my ($i, $c) = @_; fill($i, 4, 7, 8, 13, $c); line($i, 8, 7, 12, 3, 1, $c);
                   line($i, 8, 12, 12, 16, 1, $c); line($i, 12, 3, 12, 16, 1, $c) },
    bypass => sub { my ($i, $c) = @_; line($i, 3, 10, 16, 10, 1, $c); line($i, 5, 10, 9, 5, 1, $c);
                    line($i, 9, 5, 13, 5, 1, $c); line($i, 13, 5, 16, 10, 1, $c) },
    rack  => sub { my ($i, $c) = @_; frame($i, 4, 4, 16, 16, $c); fill($i, 4, 8, 16, 9, $c); fill($i, 4, 12, 16, 13, $c) },
);

my %bitmaps = (
    14000 => caption_button(0, $glyph{close}),  14001 => caption_button(1, $glyph{close}),
    14002 => caption_button(0, $glyph{min}),    14003 => caption_button(1, $glyph{min}),
    14017 => caption_button(0, $glyph{top_off}), 14018 => caption_button(0, $glyph{top_on}),
    14008 => bottom_button(0, 0, $glyph{reset}), 14009 => bottom_button(1, 0, $glyph{reset}),
    14019 => bottom_button(0, 0, $glyph{rack}),  14020 => bottom_button(1, 0, $glyph{rack}),
);
# Mute and bypass: off, off hovered, on, on hovered.
for my $state (0 .. 3) {
    $bitmaps{14004 + $state} = bottom_button($state % 2, $state >= 2, $glyph{mute});
    $bitmaps{14010 + $state} = bottom_button($state % 2, $state >= 2, $glyph{bypass});
}
write_bmp($bitmaps{$_}, "$out/$_.bmp") for sort keys %bitmaps;
