// Which image a skinned button draws, its caption colours and the skinned menu's sizes, as
// tables (no window needed).
#include <gtest/gtest.h>

#include "SkinButton.h"
#include "SkinMenu.h"

TEST(SkinButton, StateChoosesTheImage)
{
    // The local alias is needed because the rows name nested enumerators of CSkinButton many times
    // over.
    typedef CSkinButton B;
    // One bit per slot: shifting 1 by SLOT_COUNT and subtracting 1 sets every bit below it.
    // Clearing one bit then plays a button that was given no image for that slot.
    const unsigned all = (1u << B::SLOT_COUNT) - 1;
    const unsigned noCheckedHot = all & ~(1u << B::SLOT_CHECKED_HOT);
    const unsigned noDisabled = all & ~(1u << B::SLOT_DISABLED);
    struct Case
    {
        const char* name;
        B::SLook look;   // kind, enabled, checked, hot, pressed
        unsigned loaded;
        int slot;
    };
    // For push buttons disabled beats pressed, and pressed beats hot. Check boxes and radio
    // buttons have no pressed look: the pressed rows expect the plain unchecked or checked image.
    // A missing checked-hot image falls back to the checked one, while a missing disabled image
    // falls back to nothing.
    const Case cases[] = {
        {"push: normal", {B::KIND_PUSH, true, false, false, false}, all, B::SLOT_NORMAL},
        {"push: hot", {B::KIND_PUSH, true, false, true, false}, all, B::SLOT_HOT},
        {"push: pressed wins over hot", {B::KIND_PUSH, true, false, true, true}, all, B::SLOT_DOWN},
        {"push: disabled wins over pressed", {B::KIND_PUSH, false, false, true, true}, all, B::SLOT_DISABLED},
        {"push: a checked push button draws as push", {B::KIND_PUSH, true, true, false, false}, all, B::SLOT_NORMAL},
        {"push: disabled without its image draws nothing", {B::KIND_PUSH, false, false, false, false}, noDisabled,
         B::SLOT_NONE},
        {"check: unchecked", {B::KIND_CHECK, true, false, false, false}, all, B::SLOT_CHECK_NORMAL},
        {"check: unchecked and hot", {B::KIND_CHECK, true, false, true, false}, all, B::SLOT_CHECK_HOT},
        {"check: checked", {B::KIND_CHECK, true, true, false, false}, all, B::SLOT_CHECKED},
        {"check: checked and pressed", {B::KIND_CHECK, true, true, false, true}, all, B::SLOT_CHECKED},
        {"check: checked and hot", {B::KIND_CHECK, true, true, true, false}, all, B::SLOT_CHECKED_HOT},
        {"check: checked and hot, no checked-hot image", {B::KIND_CHECK, true, true, true, false}, noCheckedHot,
         B::SLOT_CHECKED},
        {"check: disabled and checked", {B::KIND_CHECK, false, true, true, false}, all, B::SLOT_CHECK_DISABLED},
        {"radio: checked and hot, no checked-hot image", {B::KIND_RADIO, true, true, true, false}, noCheckedHot,
         B::SLOT_CHECKED},
        {"radio: unchecked", {B::KIND_RADIO, true, false, false, true}, all, B::SLOT_CHECK_NORMAL},
        {"radio: nothing loaded", {B::KIND_RADIO, true, false, false, false}, 0, B::SLOT_NONE},
    };
    for (const Case& c : cases) {
        // All rows share one EXPECT line, so the row's name is what identifies a failing case.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.slot, B::ChooseSlot(c.look, c.loaded));
    }
}

TEST(SkinButton, CaptionColours)
{
    // Three different colours, so a mixed-up choice cannot pass by chance. The first flag is hot
    // and the second enabled; the last check has the mouse over a disabled button and still
    // expects the disabled colour.
    const COLORREF normal = RGB(136, 154, 170), hot = RGB(205, 205, 205), disabled = RGB(129, 129, 129);
    EXPECT_EQ(normal, CSkinButton::CaptionColor(false, true, normal, hot, disabled));
    EXPECT_EQ(hot, CSkinButton::CaptionColor(true, true, normal, hot, disabled));
    EXPECT_EQ(disabled, CSkinButton::CaptionColor(false, false, normal, hot, disabled));
    EXPECT_EQ(disabled, CSkinButton::CaptionColor(true, false, normal, hot, disabled));
}

TEST(SkinMenu, ItemSizesAndMenuHeight)
{
    struct Case
    {
        const char* name;
        // The item count includes the separators: 5 items with 2 separators leave 3 strings.
        int items, separators, extraHeight, height;
    };
    // A string takes 24 pixels plus the extra height, a separator 3 pixels without it. So row two
    // is 3 * 30 + 2 * 3 = 96, and in the separators-only row the extra 10 changes nothing.
    const Case heights[] = {
        {"3 strings and 2 separators", 5, 2, 0, 3 * 24 + 6},
        {"the same with 6 extra pixels an item", 5, 2, 6, 3 * 30 + 6},
        {"separators only", 2, 2, 10, 6},
        {"no items", 0, 0, 4, 0},
    };
    for (const Case& c : heights) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.height, CSkinMenu::MenuHeight(c.items, c.separators, c.extraHeight));
    }
    // The arguments are text width, extra width and extra height. A 57-pixel text gives 89 x 24
    // with no extras, and 99 x 32 with 10 and 8.
    EXPECT_EQ(CSize(32 + 57, 24), CSkinMenu::StringItemSize(57, 0, 0));
    EXPECT_EQ(CSize(10 + 32 + 57, 24 + 8), CSkinMenu::StringItemSize(57, 10, 8));
    EXPECT_EQ(CSize(0, 3), CSkinMenu::SeparatorItemSize());
}
