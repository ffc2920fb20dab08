#!/usr/bin/perl
# Draws the control panel's skin "skin2.ski": the pictures its control kit asks for by name,
# at the sizes the panel's dialogs place them (16-pixel check boxes and radio buttons, 32 x 20
# caption close buttons, 70 x 25 answer buttons, a 300 x 10 progress bar), and "Skin2.rc".
use strict;
use warnings;
use FindBin;
use lib $FindBin::Bin;
use KitArt qw(check_box radio_button close_button push_button menu_pieces track dialog_background);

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
);

KitArt::write_kit_skin($out, 'Skin2.rc', %pictures);
