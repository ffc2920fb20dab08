#!/usr/bin/perl
# Draws the control panel's skin "skin2.ski": the pictures its control kit and its main dialog ask
# for by name, at the sizes the panel's dialogs place them (16-pixel check boxes and radio
# buttons, 32 x 20 caption close buttons, 70 x 25 answer buttons, a 300 x 10 progress bar, a
# 672 x 456 main window whose pages sit at (187, 51) and are 480 x 400, 184 x 80 page buttons,
# 100 x 28 page command buttons, a 170 x 20 logo; the mixer page's 156 x 30 mode buttons and
# 75 x 30 configuration buttons, the 420 x 420 hot-key box and the 300 x 140 name box with its
# 70 x 25 OK button), and "Skin2.rc".
use strict;
use warnings;
use utf8;
use FindBin;
use lib $FindBin::Bin;
use KitArt qw(check_box radio_button close_button push_button menu_pieces track dialog_background);

use SkinArt qw(image fill frame vgradient line disc);
use Letters;

my $out = shift or die "usage: make-skin2-art.pl <folder>\n";

my $blue = [29, 194, 250];
my $box = [30, 32, 38];
my $edge = [110, 115, 125];

my %pictures = (
    BK_Dlg => dialog_background(w => 560, h => 300, band => 34, caption_top => [44, 48, 58], caption_bottom => [30, 33, 40],
                                top => [38, 42, 50], bottom => [22, 24, 30], line => [29, 194, 250]),
    BK_About => dialog_background(w => 476, h => 300, band => 34, caption_top => [44, 48, 58], caption_bottom => [30, 33, 40],
                                  top => [24, 60, 84], bottom => [10, 14, 20], line => [29, 194, 250]),
    Check_N   => check_box(size => 16, fill => $box, border => $edge),
    Check_H   => check_box(size => 16, fill => $box, border => $blue),
    Check_D   => check_box(size => 16, fill => $box, border => $edge, tick => $blue),
    Check_D_H => check_box(size => 16, fill => $box, border => $blue, tick => [255, 255, 255]),
    Radio_N   => radio_button(size => 16, fill => $box, border => $edge),
    Radio_H   => radio_button(size => 16, fill => $box, border => $blue),
    Radio_D   => radio_button(size => 16, fill => $box, border => $edge, dot => $blue),
    close_normal => close_button(w => 32, h => 20, bg => [35, 35, 42], glyph => [170, 175, 185]),
    close_hot    => close_button(w => 32, h => 20, bg => [220, 60, 50], glyph => [255, 255, 255]),
    close_down   => close_button(w => 32, h => 20, bg => [160, 40, 34], glyph => [255, 255, 255], pressed => 1),
    HotKey_Btn_N => push_button(w => 70, h => 25, top => [70, 74, 84], bottom => [48, 52, 60], border => [90, 96, 106]),
    HotKey_Btn_H => push_button(w => 70, h => 25, top => [40, 120, 170], bottom => [24, 84, 128], border => $blue),
    HotKey_Btn_D => push_button(w => 70, h => 25, top => [20, 70, 104], bottom => [30, 96, 140], border => $blue),
    SLIDER_1 => track(w => 300, h => 10, groove => 10, edge => [70, 74, 84], fill => [40, 43, 50]),
    SLIDER_2 => track(w => 300, h => 10, groove => 10, edge => [20, 150, 200], fill => $blue),
    menu_pieces(),
    panel_pictures(),
    mixer_pictures(),
    box_pictures(),
);

# The mixer page: its grid drawn on the page background, the two mode buttons (a mark and the
# mode's name: the default routing, and the rack routing whose menu the button opens, with its
# arrow) and the configuration buttons (captioned by the page).
sub mixer_pictures {
    my %p;
    my $faces = {N => [[70, 74, 84], [48, 52, 60], [90, 96, 106]], H => [[40, 120, 170], [24, 84, 128], $blue],
                 D => [[20, 70, 104], [30, 96, 140], $blue]};
    for my $mode (['Reset', sub { my ($img, $c) = @_; disc($img, 22, 15, 6, $c); Letters::text($img, 44, 7, '默认模式', $c) }],
                  ['Rack', sub {
                      my ($img, $c) = @_;
                      fill($img, 16, 8, 28, 22, $c);
                      Letters::text($img, 44, 7, '机架模式', $c);
                      fill($img, 120 + $_, 13 + $_, 129 - $_, 14 + $_, $c) for 0 .. 4;
                  }]) {
        for my $state (sort keys %$faces) {
            my ($t, $b, $edge) = @{$faces->{$state}};
            my $img = push_button(w => 156, h => 30, top => $t, bottom => $b, border => $edge);
            $mode->[1]->($img, $state eq 'N' ? [150, 160, 175] : [255, 255, 255]);
            $p{"$mode->[0]_$state"} = $img;
        }
    }
    for my $state (sort keys %$faces) {
        my ($t, $b, $edge) = @{$faces->{$state}};
        $p{"Btn_$state"} = push_button(w => 75, h => 30, top => $t, bottom => $b, border => $edge);
    }
    return %p;
}

# The hot-key box (a caption band, the shortcut and hot-key sections) and the configuration
# name box with its OK button.
sub box_pictures {
    my %p;
    my $hotkey = dialog_background(w => 420, h => 420, band => 30, caption_top => [44, 48, 58], caption_bottom => [30, 33, 40],
                                   top => [26, 36, 46], bottom => [19, 29, 39], line => $blue);
    line($hotkey, 5, 60, 415, 60, 1, [60, 66, 76]);
    line($hotkey, 5, 208, 415, 208, 1, [60, 66, 76]);
    $p{BK_HotKey} = $hotkey;
    $p{BK_Input} = dialog_background(w => 300, h => 140, band => 32, caption_top => [44, 48, 58], caption_bottom => [30, 33, 40],
                                     top => [36, 40, 48], bottom => [22, 24, 30], line => $blue);
    my %faces = (N => [[40, 120, 170], [24, 84, 128], [90, 96, 106]], H => [[60, 150, 200], [30, 100, 150], $blue],
                 D => [[20, 70, 104], [30, 96, 140], $blue]);
    for my $state (sort keys %faces) {
        my $img = push_button(w => 70, h => 25, top => $faces{$state}[0], bottom => $faces{$state}[1], border => $faces{$state}[2]);
        line($img, 27, 12, 33, 18, 2, [255, 255, 255]);
        line($img, 33, 18, 44, 7, 2, [255, 255, 255]);
        $p{"Sure_$state"} = $img;
    }
    return %p;
}

# The main dialog: its background (a caption band and a left strip for the page buttons), the
# caption buttons, the three page buttons and the logo; the pages' backgrounds and buttons.
sub panel_pictures {
    my %p;
    my $main = dialog_background(w => 672, h => 456, band => 44, caption_top => [44, 48, 58], caption_bottom => [30, 33, 40],
                                 top => [36, 40, 48], bottom => [22, 24, 30], line => $blue);
    vgradient($main, 0, 45, 186, 456, [30, 34, 42], [18, 20, 26]);
    fill($main, 186, 45, 187, 456, [60, 66, 76]);
    $p{BK_Main} = $main;
    my %caption = (mini => sub { my ($img, $c) = @_; fill($img, 10, 13, 20, 15, $c) },
                   help => sub { my ($img, $c) = @_; fill($img, 10, 6, 20, 8, $c); fill($img, 10, 10, 20, 12, $c); fill($img, 10, 14, 20, 16, $c) });
    for my $kind (sort keys %caption) {
        for my $state (['normal', [35, 35, 42], [170, 175, 185]], ['hot', [60, 66, 80], [255, 255, 255]], ['down', [24, 84, 128], [255, 255, 255]]) {
            my $img = image(30, 20, $state->[1]);
            $caption{$kind}->($img, $state->[2]);
            $p{"${kind}_$state->[0]"} = $img;
        }
    }
    my %marks = (BufferSet => 0, MixCtrl => 1, DevInfo => 2);
    for my $page (sort keys %marks) {
        for my $state (['N', [34, 38, 46], [110, 115, 125]], ['H', [44, 60, 76], $blue], ['D', [20, 70, 104], [255, 255, 255]]) {
            my $img = image(184, 80, $state->[1]);
            frame($img, 0, 0, 184, 80, [60, 66, 76]);
            # A glyph per page: bars, a grid, a circle.
            my $c = $state->[2];
            if ($marks{$page} == 0) { fill($img, 78 + 8 * $_, 50 - 6 * $_, 84 + 8 * $_, 56, $c) for 0 .. 3 }
            elsif ($marks{$page} == 1) { fill($img, 76 + 10 * ($_ % 4), 24 + 10 * int($_ / 4), 82 + 10 * ($_ % 4), 30 + 10 * int($_ / 4), $c) for 0 .. 15 }
            else { disc($img, 92, 40, 14, $c); disc($img, 92, 40, 10, $state->[1]); fill($img, 91, 34, 94, 47, $c) }
            $p{"${page}_$state->[0]"} = $img;
        }
    }
    my $logo = image(170, 20, [0, 0, 0, 0]);
    fill($logo, 0, 4, 12, 16, $blue);
    fill($logo, 16, 9, 170, 11, [90, 96, 106]);
    $p{LOGO} = $logo;
    for my $bk (['BK_BufferSet', [34, 38, 46]], ['BK_Info', [32, 36, 44]], ['BK_NoDevice', [28, 31, 38]], ['BK_StereoMix', [34, 38, 46]]) {
        my $img = image(480, 400, $bk->[1]);
        vgradient($img, 0, 0, 480, 400, $bk->[1], [22, 24, 30]);
        frame($img, 0, 0, 480, 400, [60, 66, 76]);
        $p{$bk->[0]} = $img;
    }
    line($p{BK_BufferSet}, 20, 42, 460, 42, 1, [60, 66, 76]);
    line($p{BK_BufferSet}, 20, 202, 460, 202, 1, [60, 66, 76]);
    line($p{BK_Info}, 20, 44, 460, 44, 1, [60, 66, 76]);
    line($p{BK_Info}, 20, 290, 460, 290, 1, [60, 66, 76]);
    # The mixer's grid: a rule under the buttons and the headings, and the row and column guides.
    line($p{BK_StereoMix}, 10, 58, 470, 58, 1, [60, 66, 76]);
    line($p{BK_StereoMix}, 20, 102, 470, 102, 1, [60, 66, 76]);
    line($p{BK_StereoMix}, 20, 192, 470, 192, 1, [60, 66, 76]);
    line($p{BK_StereoMix}, 170, 80, 170, 290, 1, [60, 66, 76]);
    line($p{BK_StereoMix}, 262, 80, 262, 290, 1, [60, 66, 76]);
    # Apply carries a tick, Restore a ring with an arrow head (back to the defaults).
    my %glyph = (Apply => sub { my ($img, $c) = @_; line($img, 40, 14, 47, 20, 2, $c); line($img, 47, 20, 60, 8, 2, $c) },
                 Restore => sub {
                     my ($img, $c, $bg) = @_;
                     disc($img, 50, 14, 8, $c);
                     disc($img, 50, 14, 6, $bg);
                     fill($img, 50, 4, 60, 13, $bg);
                     fill($img, 55, 3, 60, 9, $c);
                 });
    for my $button (['Apply', [40, 120, 170]], ['Restore', [70, 74, 84]]) {
        my ($name, $top) = @$button;
        my %faces = (N => [$top, [48, 52, 60], [90, 96, 106]], H => [$top, [24, 84, 128], $blue], D => [[20, 70, 104], $top, $blue]);
        for my $state (sort keys %faces) {
            my ($t, $b, $edge) = @{$faces{$state}};
            my $img = push_button(w => 100, h => 28, top => $t, bottom => $b, border => $edge);
            $glyph{$name}->($img, [255, 255, 255], [int(($t->[0] + $b->[0]) / 2), int(($t->[1] + $b->[1]) / 2), int(($t->[2] + $b->[2]) / 2)]);
            $p{"${name}_$state"} = $img;
        }
    }
    return %p;
}

KitArt::write_kit_skin($out, 'Skin2.rc', %pictures);
