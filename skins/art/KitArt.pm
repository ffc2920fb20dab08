# Pictures of the control kit that the control panel's and the compact program's skins share:
# check boxes, radio buttons, caption and push buttons, the popup menu's pieces and slider
# tracks and thumbs, each a function of its size and colours. write_kit_skin writes a set of
# them as PNG files with the resource script of a skin library (type "IMAGE", named by the
# upper-case picture name, as the library's loader looks names up).
package KitArt;
use strict;
use warnings;
use Exporter 'import';
use SkinArt qw(image fill frame vgradient hgradient line disc write_png);
our @EXPORT_OK = qw(check_box radio_button close_button push_button menu_pieces track thumb dialog_background write_kit_skin);

my $clear = [0, 0, 0, 0];

# A square box with a border; checked boxes carry a tick.
sub check_box {
    my (%a) = @_;
    my $s = $a{size};
    my $img = image($s, $s, $clear);
    fill($img, 1, 1, $s - 1, $s - 1, $a{fill});
    frame($img, 1, 1, $s - 1, $s - 1, $a{border});
    if ($a{tick}) {
        my $u = $s / 16;
        line($img, int(4 * $u), int(8 * $u), int(7 * $u), int(11 * $u), 2, $a{tick});
        line($img, int(7 * $u), int(11 * $u), int(12 * $u), int(4 * $u), 2, $a{tick});
    }
    return $img;
}

# A ring with a dot when selected.
sub radio_button {
    my (%a) = @_;
    my $s = $a{size};
    my $img = image($s, $s, $clear);
    disc($img, $s / 2, $s / 2, $s / 2 - 0.5, $a{border});
    disc($img, $s / 2, $s / 2, $s / 2 - 1.5, $a{fill});
    disc($img, $s / 2, $s / 2, $s / 4, $a{dot}) if $a{dot};
    return $img;
}

# A caption close button: a cross on a background.
sub close_button {
    my (%a) = @_;
    my ($w, $h, $p) = ($a{w}, $a{h}, $a{pressed} ? 1 : 0);
    my $img = image($w, $h, $a{bg});
    my ($cx, $cy) = (int($w / 2) + $p, int($h / 2) + $p);
    line($img, $cx - 5, $cy - 5, $cx + 4, $cy + 4, 2, $a{glyph});
    line($img, $cx + 4, $cy - 5, $cx - 5, $cy + 4, 2, $a{glyph});
    return $img;
}

# A push button face: a vertical gradient in a border with cut corners.
sub push_button {
    my (%a) = @_;
    my ($w, $h) = ($a{w}, $a{h});
    my $img = image($w, $h, $clear);
    vgradient($img, 0, 0, $w, $h, $a{top}, $a{bottom});
    frame($img, 0, 0, $w, $h, $a{border});
    fill($img, $_->[0], $_->[1], $_->[0] + 1, $_->[1] + 1, $clear) for [0, 0], [$w - 1, 0], [0, $h - 1], [$w - 1, $h - 1];
    return $img;
}

# A dialog's background: a caption band over a body that darkens downwards, with a line
# between them.
sub dialog_background {
    my (%a) = @_;
    my ($w, $h, $band) = ($a{w}, $a{h}, $a{band});
    my $img = image($w, $h, $a{bottom});
    vgradient($img, 0, 0, $w, $band, $a{caption_top}, $a{caption_bottom});
    vgradient($img, 0, $band, $w, $h, $a{top}, $a{bottom});
    fill($img, 0, $band, $w, $band + 1, $a{line});
    return $img;
}

# The popup menu: the item background (a dark strip, lighter to the right), the selection (a
# framed orange bar, drawn as a nine-grid with 3-pixel margins), the separator line and the tick.
sub menu_pieces {
    my $bg = image(24, 24, [48, 53, 60]);
    hgradient($bg, 0, 0, 24, 24, [40, 44, 52], [52, 57, 66]);
    my $sel = image(24, 20, [216, 91, 10]);
    vgradient($sel, 1, 1, 23, 19, [236, 120, 40], [200, 80, 8]);
    frame($sel, 0, 0, 24, 20, [150, 60, 6]);
    my $sep = image(24, 3, $clear);
    fill($sep, 0, 1, 24, 2, [90, 96, 106]);
    my $check = image(10, 8, $clear);
    line($check, 0, 3, 3, 6, 2, [255, 255, 255]);
    line($check, 3, 6, 8, 0, 2, [255, 255, 255]);
    return (menu_right_bg => $bg, menu_selected => $sel, menu_separtor => $sep, menu_check => $check);
}

# A slider track: a rounded groove, optionally filled (the active part).
sub track {
    my (%a) = @_;
    my ($w, $h) = ($a{w}, $a{h});
    my $img = image($w, $h, $clear);
    my ($inset) = $a{vertical} ? int(($w - $a{groove}) / 2) : int(($h - $a{groove}) / 2);
    if ($a{vertical}) {
        fill($img, $inset, 0, $inset + $a{groove}, $h, $a{edge});
        fill($img, $inset + 1, 1, $inset + $a{groove} - 1, $h - 1, $a{fill});
    } else {
        fill($img, 0, $inset, $w, $inset + $a{groove}, $a{edge});
        fill($img, 1, $inset + 1, $w - 1, $inset + $a{groove} - 1, $a{fill});
    }
    return $img;
}

# A slider thumb: a framed face with a grip line across the middle.
sub thumb {
    my (%a) = @_;
    my ($w, $h) = ($a{w}, $a{h});
    my $img = image($w, $h, $clear);
    vgradient($img, 1, 1, $w - 1, $h - 1, $a{face}, $a{shade});
    frame($img, 0, 0, $w, $h, $a{edge});
    fill($img, 3, int($h / 2), $w - 3, int($h / 2) + 1, $a{edge});
    return $img;
}

# Writes each picture of the name => image hash as "<lower-case name>.png" and the resource script.
sub write_kit_skin {
    my ($out, $rcname, %pictures) = @_;
    mkdir $out unless -d $out;
    my $rc = "// Drawn by the kit's artwork script; do not edit.\n";
    for my $name (sort keys %pictures) {
        my $file = lc($name) . '.png';
        write_png($pictures{$name}, "$out/$file");
        $rc .= sprintf "%s IMAGE \"%s\"\n", uc $name, $file;
    }
    open my $fh, '>', "$out/$rcname" or die "$out/$rcname: $!\n";
    print $fh $rc;
    close $fh or die "$!\n";
}

1;
