#!/usr/bin/perl
# Draws the compact program's skin "QX47CplSkin.skn": the channel faders (190 x 16 tracks, the
# muted track in grey, 12 x 16 thumbs in three looks), a small vertical track, the caption close
# button, mute switches, check boxes and radio buttons (18 pixels), the side buttons and the
# popup menu's pieces, the recording settings dialog's background, choosers and OK button, the effect
# list's background, tabs and tree glyphs; and "QX47CplSkin.rc".
use strict;
use warnings;
use FindBin;
use lib $FindBin::Bin;
use KitArt qw(check_box radio_button close_button push_button menu_pieces track dialog_background thumb);

my $out = shift or die "usage: make-cplskin-art.pl <folder>\n";

my $gold = [239, 184, 50];
my $box = [34, 36, 44];
my $edge = [100, 104, 116];
my $groove = [70, 74, 84];

sub speaker {   # a mute switch: a box with a speaker, crossed out when checked (muted)
    my (%a) = @_;
    my $img = check_box(size => 18, fill => $box, border => $a{border});
    SkinArt::fill($img, 5, 7, 8, 11, $a{glyph});
    SkinArt::line($img, 8, 7, 11, 4, 1, $a{glyph});
    SkinArt::line($img, 8, 10, 11, 13, 1, $a{glyph});
    SkinArt::fill($img, 11, 4, 12, 14, $a{glyph});
    SkinArt::line($img, 4, 4, 13, 13, 1, [230, 70, 60]) if $a{muted};
    return $img;
}

sub chooser {   # a drop-down field: white face, a frame and a down arrow at the right
    my (%a) = @_;
    my ($w, $h) = ($a{w} // 220, 26);
    my $img = push_button(w => $w, h => $h, top => [255, 255, 255], bottom => [240, 243, 246], border => $a{border});
    for my $i (0 .. 3) {
        SkinArt::fill($img, $w - 18 + $i, 11 + $i, $w - 9 - $i, 12 + $i, [84, 97, 97]);
    }
    return $img;
}

sub effect_list_background {   # 330 x 520: caption band, tab row, a darker body for the trees
    my $img = dialog_background(w => 330, h => 520, band => 48, caption_top => [44, 46, 54], caption_bottom => [33, 33, 39],
                                top => [30, 31, 37], bottom => [22, 23, 28], line => [50, 184, 239]);
    SkinArt::frame($img, 0, 0, 330, 520, [62, 66, 76]);
    return $img;
}

sub tree_glyph {   # 12 x 12: a triangle pointing right (closed) or down (open)
    my (%a) = @_;
    my $img = SkinArt::image(12, 12, [0, 0, 0, 0]);
    for my $i (0 .. 4) {
        if ($a{open}) { SkinArt::fill($img, 2 + $i, 3 + $i, 11 - $i, 4 + $i, [50, 191, 248]) }
        else          { SkinArt::fill($img, 3 + $i, 2 + $i, 4 + $i, 11 - $i, [50, 191, 248]) }
    }
    return $img;
}

my %pictures = (
    BK_Dlg => dialog_background(w => 560, h => 300, band => 34, caption_top => [50, 48, 40], caption_bottom => [34, 32, 28],
                                top => [40, 40, 44], bottom => [24, 24, 28], line => $gold),
    BK_About => dialog_background(w => 400, h => 260, band => 34, caption_top => [50, 48, 40], caption_bottom => [34, 32, 28],
                                  top => [60, 52, 30], bottom => [20, 18, 14], line => $gold),
    HotKey_Btn_N => push_button(w => 70, h => 25, top => [70, 74, 84], bottom => [48, 52, 60], border => [90, 96, 106]),
    HotKey_Btn_H => push_button(w => 70, h => 25, top => [92, 80, 50], bottom => [64, 54, 30], border => $gold),
    HotKey_Btn_D => push_button(w => 70, h => 25, top => [140, 104, 24], bottom => [190, 140, 36], border => $gold),
    SLIDER_1 => track(w => 300, h => 10, groove => 10, edge => $groove, fill => [40, 43, 50]),
    SLIDER_2 => track(w => 300, h => 10, groove => 10, edge => [200, 150, 30], fill => $gold),
    Channel_BK     => track(w => 190, h => 16, groove => 6, edge => $groove, fill => [44, 47, 55]),
    Channel_Active => track(w => 190, h => 16, groove => 6, edge => [200, 150, 30], fill => $gold),
    Channel_Mute   => track(w => 190, h => 16, groove => 6, edge => [110, 110, 110], fill => [150, 150, 150]),
    SliderSmallV_BK     => track(w => 16, h => 100, groove => 6, edge => $groove, fill => [44, 47, 55], vertical => 1),
    SliderSmallV_Active => track(w => 16, h => 100, groove => 6, edge => [200, 150, 30], fill => $gold, vertical => 1),
    THUMB_ACTIVE => thumb(w => 12, h => 16, face => [230, 232, 236], shade => [180, 184, 192], edge => [90, 94, 104]),
    THUMB_D      => thumb(w => 12, h => 16, face => [255, 236, 170], shade => [239, 184, 50], edge => [150, 110, 20]),
    THUMB_DIS    => thumb(w => 12, h => 16, face => [120, 122, 128], shade => [96, 98, 104], edge => [70, 72, 78]),
    close_normal => close_button(w => 30, h => 20, bg => [35, 35, 42], glyph => [170, 175, 185]),
    close_hot    => close_button(w => 30, h => 20, bg => [220, 60, 50], glyph => [255, 255, 255]),
    close_down   => close_button(w => 30, h => 20, bg => [160, 40, 34], glyph => [255, 255, 255], pressed => 1),
    Mute_N   => speaker(border => $edge, glyph => [180, 184, 192]),
    Mute_H   => speaker(border => $gold, glyph => [255, 255, 255]),
    Mute_D   => speaker(border => $edge, glyph => [180, 184, 192], muted => 1),
    Mute_D_H => speaker(border => $gold, glyph => [255, 255, 255], muted => 1),
    Check_N   => check_box(size => 18, fill => $box, border => $edge),
    Check_H   => check_box(size => 18, fill => $box, border => $gold),
    Check_D   => check_box(size => 18, fill => $box, border => $edge, tick => $gold),
    Check_D_H => check_box(size => 18, fill => $box, border => $gold, tick => [255, 255, 255]),
    Radio_N   => radio_button(size => 18, fill => $box, border => $edge),
    Radio_H   => radio_button(size => 18, fill => $box, border => $gold),
    Radio_D   => radio_button(size => 18, fill => $box, border => $edge, dot => $gold),
    Btn1_N => push_button(w => 96, h => 30, top => [62, 66, 76], bottom => [44, 47, 55], border => [84, 88, 98]),
    Btn1_H => push_button(w => 96, h => 30, top => [92, 80, 50], bottom => [64, 54, 30], border => $gold),
    Btn1_D => push_button(w => 96, h => 30, top => [140, 104, 24], bottom => [190, 140, 36], border => $gold),
    # The recording settings dialog: its background, the device and buffer size choosers (a
    # drop-down look with an arrow) and its OK button.
    BK_RECORD => dialog_background(w => 340, h => 210, band => 35, caption_top => [50, 48, 40], caption_bottom => [34, 32, 28],
                                   top => [232, 236, 240], bottom => [206, 212, 220], line => $gold),
    Record_Device_N => chooser(border => [150, 160, 172]),
    Record_Device_H => chooser(border => [26, 134, 185]),
    Dropdownlist_D  => chooser(border => [150, 160, 172], w => 110),
    Dropdownlist_H  => chooser(border => [26, 134, 185], w => 110),
    OK_N => push_button(w => 80, h => 28, top => [62, 150, 200], bottom => [26, 120, 170], border => [20, 100, 150]),
    OK_H => push_button(w => 80, h => 28, top => [92, 176, 222], bottom => [46, 140, 190], border => [20, 100, 150]),
    OK_D => push_button(w => 80, h => 28, top => [26, 110, 160], bottom => [40, 130, 180], border => [16, 80, 120]),
    # The effect list: the dialog's background (caption band, the tab strip's row at 53 and the
    # panes' area below; the trees copy their background from (0, 60)), its four tab buttons and
    # the trees' group glyphs and hover bar.
    BK_EFFECT_LIST => effect_list_background(),
    Btn2_N => push_button(w => 80, h => 34, top => [44, 47, 55], bottom => [33, 33, 39], border => [62, 66, 76]),
    Btn2_H => push_button(w => 80, h => 34, top => [62, 66, 76], bottom => [44, 47, 55], border => [50, 184, 239]),
    Btn2_D => push_button(w => 80, h => 34, top => [30, 60, 80], bottom => [33, 33, 39], border => [50, 184, 239]),
    tree_opened => tree_glyph(open => 1),
    tree_closed => tree_glyph(open => 0),
    tree_select => push_button(w => 320, h => 24, top => [60, 70, 90], bottom => [40, 46, 60], border => [70, 84, 110]),
    menu_pieces(),
);

KitArt::write_kit_skin($out, 'QX47CplSkin.rc', %pictures);
