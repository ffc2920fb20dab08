#!/usr/bin/perl
# Draws the compact program's skin "QX47CplSkin.skn": the channel faders (190 x 16 tracks, the
# muted track in grey, 12 x 16 thumbs in three looks), a small vertical track, the caption close
# button, mute switches, check boxes and radio buttons (18 pixels), the side buttons and the
# popup menu's pieces, the recording settings dialog's background, choosers and OK button, the
# main dialog's pictures, the no-device cover, the effect list's background, tabs and tree glyphs;
# and "QX47CplSkin.rc". Buttons whose program draws no caption carry their name.
use strict;
use warnings;
use utf8;
use FindBin;
use lib $FindBin::Bin;
use KitArt qw(check_box radio_button close_button push_button menu_pieces track dialog_background thumb);
use Letters;

my $out = shift or die "usage: make-cplskin-art.pl <folder>\n";

my $gold = [239, 184, 50];
my $box = [34, 36, 44];
my $edge = [100, 104, 116];
my $groove = [70, 74, 84];
my $label = [205, 208, 214];
my $white = [255, 255, 255];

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

sub chooser {   # a drop-down field: white face (or the one given), a frame and a down arrow at the right
    my (%a) = @_;
    my ($w, $h) = ($a{w} // 220, 26);
    my ($top, $bottom) = $a{face} ? @{ $a{face} } : ([255, 255, 255], [240, 243, 246]);
    my $img = push_button(w => $w, h => $h, top => $top, bottom => $bottom, border => $a{border});
    for my $i (0 .. 3) {
        SkinArt::fill($img, $w - 18 + $i, 11 + $i, $w - 9 - $i, 12 + $i, $a{arrow} // [84, 97, 97]);
    }
    return $img;
}

# The main dialog: its background (a caption band, the channel panel at the top left, the
# effect panel below it, the mode panel at the right and the recording strip at the bottom), the
# caption's minimise and menu buttons, the small effect sliders, the mode buttons of the four
# modes, the restore, effect list and record buttons, and the two level bars.
sub main_background {
    my $img = dialog_background(w => 519, h => 597, band => 50, caption_top => [50, 48, 40], caption_bottom => [34, 32, 28],
                                top => [40, 40, 44], bottom => [24, 24, 28], line => $gold);
    for my $panel ([8, 62, 332, 196], [336, 62, 511, 196], [8, 200, 268, 506], [272, 200, 511, 506], [8, 512, 511, 589]) {
        my ($l, $t, $r, $b) = @$panel;
        SkinArt::fill($img, $l, $t, $r, $b, [30, 31, 36]);
        SkinArt::frame($img, $l, $t, $r, $b, [62, 64, 72]);
    }
    SkinArt::fill($img, 14, 22, 30, 38, $gold);
    SkinArt::fill($img, 18, 26, 26, 34, [34, 32, 28]);
    return $img;
}

sub caption_glyph_button {   # a caption button: a dash (minimise) or three bars (menu)
    my (%a) = @_;
    my $img = SkinArt::image(30, 20, $a{bg});
    my @bars = $a{kind} eq 'mini' ? (13) : (6, 10, 14);
    SkinArt::fill($img, 9, $_, 21, $_ + 2, $a{glyph}) for @bars;
    return $img;
}

sub mode_button {   # a mode button: a face with a coloured mark at the left and the mode's name
    my (%a) = @_;
    my $img = push_button(w => 100, h => 40, top => $a{top}, bottom => $a{bottom}, border => $a{border});
    SkinArt::disc($img, 20, 20, 9, $a{mark});
    SkinArt::disc($img, 20, 20, 5, $a{bottom});
    Letters::text($img, 40, 12, $a{name}, $a{ink});
    return $img;
}

# A push button carrying its name, centred.
sub named_button {
    my (%a) = @_;
    my $img = push_button(%a);
    Letters::text($img, int(($a{w} - Letters::text_width($a{name})) / 2), int(($a{h} - 16) / 2), $a{name}, $a{ink});
    return $img;
}

my %main_dialog = (
    BK_Main => main_background(),
    mini_normal => caption_glyph_button(kind => 'mini', bg => [35, 35, 42], glyph => [170, 175, 185]),
    mini_hot    => caption_glyph_button(kind => 'mini', bg => [70, 72, 82], glyph => [255, 255, 255]),
    mini_down   => caption_glyph_button(kind => 'mini', bg => [20, 20, 26], glyph => [255, 255, 255]),
    help_normal => caption_glyph_button(kind => 'menu', bg => [35, 35, 42], glyph => [170, 175, 185]),
    help_hot    => caption_glyph_button(kind => 'menu', bg => [70, 72, 82], glyph => [255, 255, 255]),
    help_down   => caption_glyph_button(kind => 'menu', bg => [20, 20, 26], glyph => [255, 255, 255]),
    SliderSmall_BK     => track(w => 130, h => 16, groove => 6, edge => $groove, fill => [44, 47, 55]),
    SliderSmall_Active => track(w => 130, h => 16, groove => 6, edge => [200, 150, 30], fill => $gold),
    SliderSmall_N      => track(w => 130, h => 16, groove => 6, edge => [90, 90, 90], fill => [110, 110, 110]),
    SliderSmallV_N     => track(w => 16, h => 100, groove => 6, edge => [90, 90, 90], fill => [110, 110, 110], vertical => 1),
    Dropdownlist_N => chooser(border => [120, 128, 140], w => 110),
    # A drop-down button of an effect the mode lacks: greyed, its arrow still there.
    Dropdownlist_Dis => chooser(border => [70, 72, 78], w => 110, face => [[96, 98, 104], [84, 86, 92]], arrow => [60, 62, 68]),
    # The restore button puts the mode's effect values back; the effect list button opens the list.
    BtnEffRestore_N => named_button(name => '恢复默认', w => 76, h => 26, top => [62, 66, 76], bottom => [44, 47, 55], border => [84, 88, 98], ink => $label),
    BtnEffRestore_H => named_button(name => '恢复默认', w => 76, h => 26, top => [92, 80, 50], bottom => [64, 54, 30], border => $gold, ink => $white),
    BtnEffRestore_D => named_button(name => '恢复默认', w => 76, h => 26, top => [140, 104, 24], bottom => [190, 140, 36], border => $gold, ink => $white),
    EffList_N => named_button(name => '音效列表', w => 86, h => 28, top => [62, 66, 76], bottom => [44, 47, 55], border => [84, 88, 98], ink => $label),
    EffList_H => named_button(name => '音效列表', w => 86, h => 28, top => [92, 80, 50], bottom => [64, 54, 30], border => $gold, ink => $white),
    EffList_D => named_button(name => '音效列表', w => 86, h => 28, top => [140, 104, 24], bottom => [190, 140, 36], border => $gold, ink => $white),
    BtnRecord   => push_button(w => 66, h => 26, top => [62, 66, 76], bottom => [44, 47, 55], border => [84, 88, 98]),
    BtnRecord_D => push_button(w => 66, h => 26, top => [48, 48, 52], bottom => [38, 38, 42], border => [60, 60, 66]),
    pulse_bk     => track(w => 190, h => 6, groove => 6, edge => $groove, fill => [44, 47, 55]),
    pulse_active => track(w => 190, h => 6, groove => 6, edge => [60, 170, 80], fill => [90, 210, 110]),
);
my %mode_marks = (Musi_Mode => ['音乐', [80, 160, 230]], Sing_Mode => ['唱歌', [230, 110, 90]],
                  Mic_Mode => ['喊麦', [150, 200, 90]], Chat_Mode => ['聊天', [200, 150, 230]]);
for my $mode (keys %mode_marks) {
    my ($name, $mark) = @{ $mode_marks{$mode} };
    $main_dialog{"${mode}_N"} = mode_button(name => $name, top => [62, 66, 76], bottom => [44, 47, 55], border => [84, 88, 98], mark => $mark, ink => $label);
    $main_dialog{"${mode}_H"} = mode_button(name => $name, top => [92, 80, 50], bottom => [64, 54, 30], border => $gold, mark => $mark, ink => $white);
    $main_dialog{"${mode}_D"} = mode_button(name => $name, top => [140, 104, 24], bottom => [190, 140, 36], border => $gold, mark => $mark, ink => $white);
    $main_dialog{"${mode}_Dis"} = mode_button(name => $name, top => [48, 48, 52], bottom => [38, 38, 42], border => [60, 60, 66], mark => [90, 90, 96], ink => [110, 110, 116]);
}

# The no-device cover: the main dialog's working area (517 x 543) in the box colour with a gold
# frame six pixels wide, and a card's USB plug with its cable in the middle, telling the user to
# connect the card.
sub no_device_cover {
    my ($w, $h) = (517, 543);
    my $img = SkinArt::image($w, $h, $box);
    SkinArt::fill($img, 0, 0, $w, 6, $gold);
    SkinArt::fill($img, 0, $h - 6, $w, $h, $gold);
    SkinArt::fill($img, 0, 0, 6, $h, $gold);
    SkinArt::fill($img, $w - 6, 0, $w, $h, $gold);
    my ($cx, $cy) = (int($w / 2), int($h / 2));
    SkinArt::fill($img, $cx - 40, $cy - 30, $cx + 40, $cy + 20, [180, 184, 192]);
    SkinArt::fill($img, $cx - 28, $cy - 60, $cx + 28, $cy - 30, [140, 144, 152]);
    SkinArt::fill($img, $cx - 16, $cy - 52, $cx - 6, $cy - 42, $box);
    SkinArt::fill($img, $cx + 6, $cy - 52, $cx + 16, $cy - 42, $box);
    SkinArt::fill($img, $cx - 6, $cy + 20, $cx + 6, $cy + 120, $edge);
    return (BK_NoDevice => $img);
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
    OK_N => named_button(name => '确定', w => 80, h => 28, top => [62, 150, 200], bottom => [26, 120, 170], border => [20, 100, 150], ink => $white),
    OK_H => named_button(name => '确定', w => 80, h => 28, top => [92, 176, 222], bottom => [46, 140, 190], border => [20, 100, 150], ink => $white),
    OK_D => named_button(name => '确定', w => 80, h => 28, top => [26, 110, 160], bottom => [40, 130, 180], border => [16, 80, 120], ink => $white),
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
    %main_dialog,
    no_device_cover(),
);

KitArt::write_kit_skin($out, 'QX47CplSkin.rc', %pictures);
