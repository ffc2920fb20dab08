#!/usr/bin/perl
# Draws the default skin's pictures as PNG files into the folder given and writes the resource
# script "SkinResDefault.rc" beside them, one resource per picture under the skin library's naming
# rule (type: the upper-case extension; name: the upper-case file name with its extension).
#
# The rack frame's pictures: the logo and rack switch (the language prefix "chs_"), the
# control-panel, collapse/expand and library-tab strips and the two toolbar icon strips (22 x 22
# cells). Caption buttons are strips of equal cells (normal, hover, pressed; "maxrestore.png" holds
# the maximise cells and then the restore cells); "btn.png" holds three 80 x 25 push-button cells
# and "bigbtn.png" three 86 x 30 ones; the backgrounds are large enough for the 100-pixel faded
# edges that skinned windows draw.
use strict;
use warnings;
use FindBin;
use lib $FindBin::Bin;
use SkinArt qw(image fill frame vgradient hgradient line disc mix write_png write_bmp);

my $out = shift or die "usage: make-skin-art.pl <folder>\n";
mkdir $out unless -d $out;

my $glyph = [255, 255, 255, 255];
my @cell_bg = ([0, 0, 0, 0], [255, 255, 255, 70], [0, 0, 0, 90]);   # normal, hover, pressed

# A strip of caption-button cells: for each glyph, three cells (normal, hover, pressed).
sub caption_strip {
    my ($cw, $ch, $hover_bg, @glyphs) = @_;
    my $img = image($cw * 3 * @glyphs, $ch, [0, 0, 0, 0]);
    my $x = 0;
    for my $draw (@glyphs) {
        for my $state (0 .. 2) {
            my $bg = $state == 1 && $hover_bg ? $hover_bg : $cell_bg[$state];
            fill($img, $x, 0, $x + $cw, $ch, $bg);
            $draw->($img, $x + int($cw / 2), int($ch / 2), $state == 2 ? 1 : 0);
            $x += $cw;
        }
    }
    return $img;
}

# Glyphs centred on (cx, cy); a pressed glyph sits one pixel lower and to the right.
sub close_glyph {
    my ($img, $cx, $cy, $p) = @_;
    line($img, $cx - 5 + $p, $cy - 5 + $p, $cx + 4 + $p, $cy + 4 + $p, 2, $glyph);
    line($img, $cx + 4 + $p, $cy - 5 + $p, $cx - 5 + $p, $cy + 4 + $p, 2, $glyph);
}

sub max_glyph {
    my ($img, $cx, $cy, $p) = @_;
    frame($img, $cx - 5 + $p, $cy - 5 + $p, $cx + 6 + $p, $cy + 5 + $p, $glyph);
    fill($img, $cx - 5 + $p, $cy - 4 + $p, $cx + 6 + $p, $cy - 3 + $p, $glyph);
}

sub restore_glyph {
    my ($img, $cx, $cy, $p) = @_;
    frame($img, $cx - 2 + $p, $cy - 6 + $p, $cx + 6 + $p, $cy + 1 + $p, $glyph);
    fill($img, $cx - 6 + $p, $cy - 2 + $p, $cx + 2 + $p, $cy + 5 + $p, [0, 0, 0, 0]);
    frame($img, $cx - 6 + $p, $cy - 2 + $p, $cx + 2 + $p, $cy + 5 + $p, $glyph);
}

sub min_glyph {
    my ($img, $cx, $cy, $p) = @_;
    fill($img, $cx - 5 + $p, $cy + 2 + $p, $cx + 5 + $p, $cy + 4 + $p, $glyph);
}

sub skin_glyph {   # three colour swatches in a frame
    my ($img, $cx, $cy, $p) = @_;
    frame($img, $cx - 7 + $p, $cy - 5 + $p, $cx + 7 + $p, $cy + 5 + $p, $glyph);
    my @sw = ([232, 96, 80], [96, 200, 120], [90, 140, 230]);
    fill($img, $cx - 5 + 4 * $_ + $p, $cy - 3 + $p, $cx - 2 + 4 * $_ + $p, $cy + 3 + $p, $sw[$_]) for 0 .. 2;
}

sub option_glyph {   # three menu lines
    my ($img, $cx, $cy, $p) = @_;
    fill($img, $cx - 6 + $p, $cy - 5 + 4 * $_ + $p, $cx + 6 + $p, $cy - 3 + 4 * $_ + $p, $glyph) for 0 .. 2;
}

# Push-button cells: a vertical gradient, a one-pixel border and cut corners.
sub button_strip {
    my ($cw, $ch) = @_;
    my @looks = (
        [[250, 250, 250], [222, 226, 232], [150, 160, 175]],
        [[255, 255, 255], [206, 226, 246], [90, 140, 200]],
        [[196, 214, 236], [226, 236, 248], [70, 110, 170]],
    );
    my $img = image($cw * 3, $ch, [0, 0, 0, 0]);
    for my $i (0 .. 2) {
        my ($top, $bottom, $border) = @{ $looks[$i] };
        my $x = $i * $cw;
        vgradient($img, $x, 0, $x + $cw, $ch, $top, $bottom);
        frame($img, $x, 0, $x + $cw, $ch, $border);
        fill($img, $_->[0], $_->[1], $_->[0] + 1, $_->[1] + 1, [0, 0, 0, 0])
            for [$x, 0], [$x + $cw - 1, 0], [$x, $ch - 1], [$x + $cw - 1, $ch - 1];
    }
    return $img;
}

# The plug-in window's buttons ("\image\common\" strips): for each button state (off, then on)
# three cells (normal, hover, pressed); an "on" cell has an amber face.
sub plugin_strip {
    my ($cw, $ch, $states, $glyph) = @_;
    my @faces = ([[236, 240, 246], [255, 255, 255], [200, 210, 224]],
                 [[240, 170, 60], [252, 196, 96], [214, 140, 40]]);
    my $img = image($cw * 3 * $states, $ch, [0, 0, 0, 0]);
    for my $state (0 .. $states - 1) {
        for my $look (0 .. 2) {
            my $x = ($state * 3 + $look) * $cw;
            fill($img, $x, 0, $x + $cw, $ch, $faces[$state][$look]);
            frame($img, $x, 0, $x + $cw, $ch, [96, 104, 120]);
            $glyph->($img, $x + int($cw / 2), int($ch / 2), $look == 2 ? 1 : 0, [40, 44, 52]);
        }
    }
    return $img;
}

sub pin_glyph {      # keep on top: a pin
    my ($img, $cx, $cy, $p, $c) = @_;
    fill($img, $cx - 4 + $p, $cy - 6 + $p, $cx + 4 + $p, $cy - 1 + $p, $c);
    line($img, $cx + $p, $cy - 1 + $p, $cx + $p, $cy + 6 + $p, 1, $c);
}

sub reset_glyph {    # a circular arrow drawn as a square ring with a notch
    my ($img, $cx, $cy, $p, $c) = @_;
    frame($img, $cx - 5 + $p, $cy - 5 + $p, $cx + 6 + $p, $cy + 6 + $p, $c);
    fill($img, $cx - 5 + $p, $cy - 5 + $p, $cx - 1 + $p, $cy - 1 + $p, $c);
}

sub mute_glyph {     # a loudspeaker
    my ($img, $cx, $cy, $p, $c) = @_;
    fill($img, $cx - 6 + $p, $cy - 2 + $p, $cx - 2 + $p, $cy + 3 + $p, $c);
    line($img, $cx - 2 + $p, $cy - 2 + $p, $cx + 3 + $p, $cy - 6 + $p, 1, $c);
    line($img, $cx - 2 + $p, $cy + 2 + $p, $cx + 3 + $p, $cy + 6 + $p, 1, $c);
    line($img, $cx + 3 + $p, $cy - 6 + $p, $cx + 3 + $p, $cy + 6 + $p, 1, $c);
}

sub bypass_glyph {   # a line with an arc over it
    my ($img, $cx, $cy, $p, $c) = @_;
    line($img, $cx - 7 + $p, $cy + 3 + $p, $cx + 7 + $p, $cy + 3 + $p, 1, $c);
    line($img, $cx - 5 + $p, $cy + 3 + $p, $cx - 2 + $p, $cy - 3 + $p, 1, $c);
    line($img, $cx - 2 + $p, $cy - 3 + $p, $cx + 2 + $p, $cy - 3 + $p, 1, $c);
    line($img, $cx + 2 + $p, $cy - 3 + $p, $cx + 5 + $p, $cy + 3 + $p, 1, $c);
}

sub rack_glyph {     # a rack of three units
    my ($img, $cx, $cy, $p, $c) = @_;
    frame($img, $cx - 6 + $p, $cy - 6 + $p, $cx + 7 + $p, $cy + 7 + $p, $c);
    fill($img, $cx - 6 + $p, $cy - 2 + $p, $cx + 7 + $p, $cy - 1 + $p, $c);
    fill($img, $cx - 6 + $p, $cy + 2 + $p, $cx + 7 + $p, $cy + 3 + $p, $c);
}

# A skin background: a diagonal two-colour gradient with soft diagonal bands.
sub background {
    my ($w, $h, $from, $to) = @_;
    my $img = image($w, $h, $from);
    my $px = '';
    for my $y (0 .. $h - 1) {
        for my $x (0 .. $w - 1) {
            my $t = ($x + $y) / ($w + $h - 2);
            my $c = mix($from, $to, $t);
            my $band = (($x + 2 * $y) % 48) < 24 ? 6 : 0;
            $px .= pack 'C4', (map { $_ + $band > 255 ? 255 : $_ + $band } @$c), 255;
        }
    }
    $img->{px} = $px;
    return $img;
}

# The nine built-in backgrounds of the background chooser, each with its 100 x 70 thumbnail
# ("snapbg<i>.png") drawn from the same two colours.
my @backgrounds = (
    [[58, 110, 165], [150, 190, 220]],
    [[46, 120, 96], [150, 210, 170]],
    [[140, 70, 60], [226, 170, 140]],
    [[96, 70, 140], [190, 170, 226]],
    [[150, 120, 40], [236, 214, 140]],
    [[40, 110, 130], [140, 210, 220]],
    [[120, 50, 90], [220, 150, 190]],
    [[80, 96, 60], [190, 206, 150]],
    [[40, 44, 52], [96, 110, 128]],
);

# Letters drawn as strokes in a box of w x h at (x, y), for the pictures that carry a word.
my %strokes = (
    K => [[0, 0, 0, 1], [1, 0, 0, 0.5], [0, 0.5, 1, 1]],
    X => [[0, 0, 1, 1], [1, 0, 0, 1]],
    V => [[0, 0, 0.5, 1], [0.5, 1, 1, 0]],
    S => [[1, 0, 0, 0], [0, 0, 0, 0.5], [0, 0.5, 1, 0.5], [1, 0.5, 1, 1], [1, 1, 0, 1]],
    T => [[0, 0, 1, 0], [0.5, 0, 0.5, 1]],
    Q => [[0, 0, 1, 0], [1, 0, 1, 1], [1, 1, 0, 1], [0, 1, 0, 0], [0.6, 0.7, 1.1, 1.15]],
    4 => [[0.7, 0, 0, 0.7], [0, 0.7, 1, 0.7], [0.7, 0, 0.7, 1]],
    7 => [[0, 0, 1, 0], [1, 0, 0.3, 1]],
);

sub word {
    my ($img, $x, $y, $w, $h, $text, $thick, $c) = @_;
    for my $ch (split //, $text) {
        line($img, $x + $_->[0] * $w, $y + $_->[1] * $h, $x + $_->[2] * $w, $y + $_->[3] * $h, $thick, $c)
            for @{ $strokes{$ch} };
        $x += $w + int($w / 2) + 2;
    }
}

# The rack's logo: a level-bar mark and the product's name.
sub logo {
    my $img = image(176, 46, [0, 0, 0, 0]);
    my @bars = ([60, 200, 120], [240, 192, 48], [232, 80, 64]);
    for my $i (0 .. 2) {
        my $top = (18, 6, 24)[$i];
        vgradient($img, 6 + 11 * $i, $top, 14 + 11 * $i, 40, [255, 255, 255], $bars[$i]);
    }
    word($img, 50, 12, 14, 22, 'QX47', 3, [255, 255, 255]);
    return $img;
}

# The rack switch: one side's button, normal, hover and pressed, 151 x 69 each, with its word.
sub rack_switch {
    my ($text, $tint) = @_;
    my $img = image(453, 69, [0, 0, 0, 0]);
    my @looks = ([[255, 255, 255, 30], [255, 255, 255, 10]], [[255, 255, 255, 90], [255, 255, 255, 40]]);
    for my $i (0 .. 2) {
        my $x = 151 * $i;
        my ($top, $bottom) = $i == 2 ? ([@$tint, 230], [(map { int($_ * 0.6) } @$tint), 230]) : @{ $looks[$i] };
        vgradient($img, $x + 4, 6, $x + 147, 63, $top, $bottom);
        frame($img, $x + 4, 6, $x + 147, 63, [255, 255, 255, $i == 0 ? 60 : 160]);
        word($img, $x + 75 - length($text) * 12, 22, 16, 26, $text, 3, [255, 255, 255]);
    }
    return $img;
}

# Strips of equal cells: normal, hover and pressed for each glyph given.
sub cell_strip {
    my ($cw, $ch, @glyphs) = @_;
    my $img = image($cw * 3 * @glyphs, $ch, [0, 0, 0, 0]);
    my $x = 0;
    for my $draw (@glyphs) {
        for my $state (0 .. 2) {
            fill($img, $x, 0, $x + $cw, $ch, $cell_bg[$state]);
            $draw->($img, $x, $state);
            $x += $cw;
        }
    }
    return $img;
}

# The control-panel button: a slider panel.
sub cpl_glyph {
    my ($img, $x, $p) = @_;
    for my $i (0 .. 2) {
        line($img, $x + 8 + 6 * $i + $p, 4 + $p, $x + 8 + 6 * $i + $p, 16 + $p, 1, $glyph);
        fill($img, $x + 6 + 6 * $i + $p, 6 + 3 * $i + $p, $x + 11 + 6 * $i + $p, 9 + 3 * $i + $p, $glyph);
    }
}

# The collapse (left) and expand (right) arrows of the library panes.
sub arrow_glyph {
    my ($dir) = @_;
    return sub {
        my ($img, $x, $p) = @_;
        my ($from, $to) = $dir < 0 ? (5, 2) : (2, 5);
        line($img, $x + $from, 10, $x + $to, 15, 1, $glyph);
        line($img, $x + $to, 15, $x + $from, 20, 1, $glyph);
    };
}

# A library tab's cells: a soft tab shape in three looks (the text is the program's).
sub tab_strip {
    my $img = image(201, 35, [0, 0, 0, 0]);
    my @looks = ([255, 255, 255, 25], [255, 255, 255, 70], [255, 255, 255, 130]);
    for my $i (0 .. 2) {
        my $x = 67 * $i;
        fill($img, $x + 2, 6, $x + 65, 35, $looks[$i]);
        fill($img, $x + 4, 4, $x + 63, 6, $looks[$i]);
    }
    return $img;
}

# The toolbar's 35 icons of 22 x 22, each its own arrangement of shapes; the grey strip is the
# same drawing without colour for disabled items.
sub toolbar_strip {
    my ($grey) = @_;
    my $img = image(22 * 35, 22, [0, 0, 0, 0]);
    for my $n (0 .. 34) {
        my $x = 22 * $n;
        my @c = (80 + ($n * 37) % 170, 90 + ($n * 71) % 160, 100 + ($n * 53) % 150);
        @c = ((($c[0] + $c[1] + $c[2]) / 3) x 3) if $grey;
        my $c = [map { int } @c];
        my $kind = $n % 5;
        if ($kind == 0) {
            frame($img, $x + 4, 4, $x + 18, 18, $c);
            fill($img, $x + 7, 7, $x + 15, 8 + $n % 8, $c);
        } elsif ($kind == 1) {
            disc($img, $x + 11, 11, 3 + $n % 5, $c);
        } elsif ($kind == 2) {
            line($img, $x + 4, 18, $x + 18, 4 + $n % 6, 2, $c);
            line($img, $x + 4, 4 + $n % 6, $x + 18, 18, 2, $c);
        } elsif ($kind == 3) {
            fill($img, $x + 4 + 3 * $_, 18 - 2 * ($_ + $n % 3), $x + 6 + 3 * $_, 18, $c) for 0 .. 4;
        } else {
            hgradient($img, $x + 3, 8, $x + 19, 14, $c, [255, 255, 255]);
            frame($img, $x + 3, 5 + $n % 3, $x + 19, 17, $c);
        }
    }
    return $img;
}

# The library panes' group glyphs, combined with the row by AND: white leaves the row as it is,
# the dark triangle points right for a closed group and down for an opened one.
sub tree_glyph {
    my ($open) = @_;
    my $img = image(9, 9, [255, 255, 255]);
    for my $i (0 .. 4) {
        if ($open) {
            fill($img, $i, 2 + $i, 9 - $i, 3 + $i, [40, 56, 88]);
        } else {
            fill($img, 2 + $i, $i, 3 + $i, 9 - $i, [40, 56, 88]);
        }
    }
    return $img;
}

my %pictures = (
    'chs_logo_all.png' => logo(),
    'chs_kxrack.png'   => rack_switch('KX', [60, 140, 220]),
    'chs_vstrack.png'  => rack_switch('VST', [220, 120, 60]),
    'cpl.png'          => cell_strip(28, 20, \&cpl_glyph),
    'collexp.png'      => cell_strip(7, 30, arrow_glyph(-1), arrow_glyph(1)),
    'tab.png'          => tab_strip(),
    'toolbar.png'      => toolbar_strip(0),
    'toolbar_grey.png' => toolbar_strip(1),
    'close.png'        => caption_strip(39, 20, [220, 60, 50, 230], \&close_glyph),
    'maxrestore.png'   => caption_strip(28, 20, undef, \&max_glyph, \&restore_glyph),
    'min.png'          => caption_strip(28, 20, undef, \&min_glyph),
    'skin.png'         => caption_strip(28, 20, undef, \&skin_glyph),
    'option.png'       => caption_strip(28, 20, undef, \&option_glyph),
    'btn.png'          => button_strip(80, 25),
    'topmost.png'      => plugin_strip(28, 20, 2, \&pin_glyph),
    'reset.png'        => plugin_strip(21, 21, 1, \&reset_glyph),
    'mute.png'         => plugin_strip(21, 21, 2, \&mute_glyph),
    'sidepass.png'     => plugin_strip(21, 21, 2, \&bypass_glyph),
    'openrack.png'     => plugin_strip(21, 21, 1, \&rack_glyph),
    'bigbtn.png'       => button_strip(86, 30),   # the tool dialogs' push button
);
for my $i (0 .. $#backgrounds) {
    my ($from, $to) = @{ $backgrounds[$i] };
    $pictures{"bg0${i}20151107.png"} = background(600, 400, $from, $to);
    $pictures{"snapbg$i.png"} = background(100, 70, $from, $to);
}

# Bitmaps the framework loads as GDI bitmaps: BITMAP resources under their upper-case names.
my %bitmaps = (
    'tree_opened.bmp' => tree_glyph(1),
    'tree_closed.bmp' => tree_glyph(0),
);

my $rc = "// Drawn by make-skin-art.pl; do not edit.\n";
for my $file (sort keys %pictures) {
    write_png($pictures{$file}, "$out/$file");
    (my $type = uc $file) =~ s/.*\.//;
    $rc .= sprintf "%s %s \"%s\"\n", uc $file, $type, $file;
}
for my $file (sort keys %bitmaps) {
    write_bmp($bitmaps{$file}, "$out/$file");
    $rc .= sprintf "%s BITMAP \"%s\"\n", uc $file, $file;
}
open my $fh, '>', "$out/SkinResDefault.rc" or die "$out/SkinResDefault.rc: $!\n";
print $fh $rc;
close $fh or die "$!\n";
