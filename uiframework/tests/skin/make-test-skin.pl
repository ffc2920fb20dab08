#!/usr/bin/perl
# Writes the files of the test skin library and its resource script "LumarelTestSkin.rc" into the
# folder given. Each picture has a size of its own, so a test tells by the size which resource a
# name reached.
use strict;
use warnings;

my ($out, $art_lib) = @ARGV;
die "usage: make-test-skin.pl <folder> <folder of SkinArt.pm>\n" unless $out && $art_lib;
unshift @INC, $art_lib;
require SkinArt;
SkinArt->import(qw(image fill write_png write_bmp));
mkdir $out unless -d $out;

sub bytes_to {
    my ($file, $bytes) = @_;
    open my $fh, '>:raw', "$out/$file" or die "$out/$file: $!\n";
    print $fh $bytes;
    close $fh or die "$!\n";
}

my $pic = image(30, 10, [200, 40, 40]);
fill($pic, 0, 0, 15, 10, [40, 40, 200]);
write_png($pic, "$out/close.png");
write_png(image(12, 34, [40, 160, 40]), "$out/nodot.png");
# A tool-bar strip of ten 16-pixel icons, each a shade of its own.
my $strip = image(160, 16, [0, 0, 0]);
fill($strip, 16 * $_, 0, 16 * $_ + 16, 16, [20 * $_ + 40, 200 - 15 * $_, 90]) for 0 .. 9;
write_png($strip, "$out/strip.png");
write_bmp(image(8, 6, [250, 200, 0]), "$out/test.bmp");
bytes_to('broken.png', "\x89PNG\r\n\x1a\n" . "this is not a picture");

# Three "Element" children among others; the NUL ends the text, the bytes after it are no XML.
bytes_to('three.xml', '<Plugin><Element name="knob"/><Label name="skip"/><Element name="slider"/>'
    . '<Group><Element name="inner"/></Group><Element name="dial"/></Plugin>' . "\0" . '</Junk>');
# No NUL: the text ends with the resource. Padded to a multiple of 8 bytes so the next resource's
# bytes (a stray end tag) follow it directly in the library.
my $nonul = '<Plugin><Element name="first"/><Element name="second"/></Plugin>';
$nonul .= ' ' x ((8 - length($nonul) % 8) % 8);
bytes_to('nonul.xml', $nonul);
bytes_to('stray.xml', "</Stray>\0");

open my $rc, '>', "$out/LumarelTestSkin.rc" or die "$!\n";
print $rc <<'RC';
// Written by make-test-skin.pl; do not edit.
CLOSE.PNG PNG "close.png"
NODOT NODOT "nodot.png"
STRIP.PNG PNG "strip.png"
BROKEN.PNG PNG "broken.png"
TEST.BMP BITMAP "test.bmp"
THREE XML "three.xml"
NONUL XML "nonul.xml"
NONUM XML "stray.xml"
RC
close $rc or die "$!\n";
