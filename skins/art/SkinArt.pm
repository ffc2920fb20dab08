# Small deterministic raster kit for the suite's artwork: RGBA images held as one byte string,
# rectangles, frames, gradients and lines, written as PNG (RGBA, zlib from Perl's core) or as
# 24-bit BMP. The same input gives the same bytes on every run.
package SkinArt;
use strict;
use warnings;
use Compress::Zlib qw(compress crc32);
use Exporter 'import';
our @EXPORT_OK = qw(image fill frame vgradient hgradient line disc mix write_png write_bmp);

# An image is { w, h, px }: px holds w * h pixels of 4 bytes (r, g, b, a), rows top to bottom.
sub image {
    my ($w, $h, $c) = @_;
    $c = [@$c, 255] if @$c == 3;
    return { w => $w, h => $h, px => pack('C4', @$c) x ($w * $h) };
}

sub _rgba { my $c = shift; return pack 'C4', @$c[0 .. 2], @$c > 3 ? $c->[3] : 255 }

# Fills [x0, x1) x [y0, y1), clipped to the image.
sub fill {
    my ($img, $x0, $y0, $x1, $y1, $c) = @_;
    $x0 = 0 if $x0 < 0;
    $y0 = 0 if $y0 < 0;
    $x1 = $img->{w} if $x1 > $img->{w};
    $y1 = $img->{h} if $y1 > $img->{h};
    return if $x1 <= $x0 || $y1 <= $y0;
    my $run = _rgba($c) x ($x1 - $x0);
    for my $y ($y0 .. $y1 - 1) {
        substr($img->{px}, ($y * $img->{w} + $x0) * 4, length $run) = $run;
    }
}

sub frame {
    my ($img, $x0, $y0, $x1, $y1, $c) = @_;
    fill($img, $x0, $y0, $x1, $y0 + 1, $c);
    fill($img, $x0, $y1 - 1, $x1, $y1, $c);
    fill($img, $x0, $y0, $x0 + 1, $y1, $c);
    fill($img, $x1 - 1, $y0, $x1, $y1, $c);
}

# Linear mix of two colours (3 or 4 channels), t from 0 to 1, rounded.
sub mix {
    my ($a, $b, $t) = @_;
    return [map { int($a->[$_] + ($b->[$_] - $a->[$_]) * $t + 0.5) } 0 .. $#$a];
}

# Top-to-bottom and left-to-right gradients over a rectangle.
sub vgradient {
    my ($img, $x0, $y0, $x1, $y1, $top, $bottom) = @_;
    my $n = $y1 - $y0;
    for my $i (0 .. $n - 1) {
        fill($img, $x0, $y0 + $i, $x1, $y0 + $i + 1, mix($top, $bottom, $n > 1 ? $i / ($n - 1) : 0));
    }
}

sub hgradient {
    my ($img, $x0, $y0, $x1, $y1, $left, $right) = @_;
    my $n = $x1 - $x0;
    for my $i (0 .. $n - 1) {
        fill($img, $x0 + $i, $y0, $x0 + $i + 1, $y1, mix($left, $right, $n > 1 ? $i / ($n - 1) : 0));
    }
}

# A line of square dots of the given thickness from (x0, y0) to (x1, y1), both ends included.
sub line {
    my ($img, $x0, $y0, $x1, $y1, $thick, $c) = @_;
    my $steps = abs($x1 - $x0) > abs($y1 - $y0) ? abs($x1 - $x0) : abs($y1 - $y0);
    for my $i (0 .. $steps) {
        my $t = $steps ? $i / $steps : 0;
        my $x = int($x0 + ($x1 - $x0) * $t + 0.5);
        my $y = int($y0 + ($y1 - $y0) * $t + 0.5);
        fill($img, $x, $y, $x + $thick, $y + $thick, $c);
    }
}

# A filled disc centred on (cx, cy) (pixel centres at half coordinates) of radius r; edge pixels
# are mixed with what lies below by the share of 4 x 4 samples inside the circle.
sub disc {
    my ($img, $cx, $cy, $r, $c) = @_;
    $c = [@$c, 255] if @$c == 3;
    for my $y (int($cy - $r) .. int($cy + $r)) {
        next if $y < 0 || $y >= $img->{h};
        for my $x (int($cx - $r) .. int($cx + $r)) {
            next if $x < 0 || $x >= $img->{w};
            my $in = 0;
            for my $sy (0 .. 3) {
                for my $sx (0 .. 3) {
                    my ($dx, $dy) = ($x + ($sx + 0.5) / 4 - $cx, $y + ($sy + 0.5) / 4 - $cy);
                    $in++ if $dx * $dx + $dy * $dy <= $r * $r;
                }
            }
            next unless $in;
            my $at = ($y * $img->{w} + $x) * 4;
            my @below = unpack 'C4', substr($img->{px}, $at, 4);
            substr($img->{px}, $at, 4) = pack 'C4', @{ mix(\@below, $c, $in / 16) };
        }
    }
}

sub _chunk {
    my ($type, $data) = @_;
    return pack('N', length $data) . $type . $data . pack('N', crc32($type . $data));
}

sub write_png {
    my ($img, $file) = @_;
    my ($w, $h) = @$img{qw(w h)};
    my $raw = '';
    $raw .= "\0" . substr($img->{px}, $_ * $w * 4, $w * 4) for 0 .. $h - 1;   # filter 0 per row
    my $png = "\x89PNG\r\n\x1a\n"
        . _chunk('IHDR', pack('N N C C C C C', $w, $h, 8, 6, 0, 0, 0))     # 8-bit RGBA
        . _chunk('IDAT', compress($raw, 9))
        . _chunk('IEND', '');
    _write($file, $png);
}

# 24-bit bottom-up BMP; alpha is dropped.
sub write_bmp {
    my ($img, $file) = @_;
    my ($w, $h) = @$img{qw(w h)};
    my $stride = ($w * 3 + 3) & ~3;
    my $data = '';
    for my $y (reverse 0 .. $h - 1) {
        my $row = '';
        for my $x (0 .. $w - 1) {
            my ($r, $g, $b) = unpack 'C3', substr($img->{px}, ($y * $w + $x) * 4, 3);
            $row .= pack 'C3', $b, $g, $r;
        }
        $data .= $row . ("\0" x ($stride - $w * 3));
    }
    _write($file, pack('A2 V v v V', 'BM', 54 + length $data, 0, 0, 54)
        . pack('V l l v v V V l l V V', 40, $w, $h, 1, 24, 0, length $data, 2835, 2835, 0, 0) . $data);
}

sub _write {
    my ($file, $bytes) = @_;
    open my $fh, '>:raw', $file or die "$file: $!\n";
    print $fh $bytes;
    close $fh or die "$file: $!\n";
}

1;
