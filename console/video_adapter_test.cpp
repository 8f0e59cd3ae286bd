#include "console/video_adapter.h"

#include <gtest/gtest.h>

#include "console/console.h"
#include "console/headless_device.h"

namespace console {
namespace {

TEST(VideoAdapter, AMonochromeScreenShowsEachAttributeByItsLook) {
    struct Case {
        uint8_t attribute;
        MonochromeLook look;  // reverse, bold, underline, blink
    };
    const Case cases[] = {
        {0x07, {false, false, false, false}},  // normal text
        {0x70, {true, false, false, false}},   // reverse video: header, cursor cell
        {0x0F, {false, true, false, false}},   // bright white: menu digits, edited fields
        {0x8F, {false, true, false, true}},    // bright white blinking: "ERROR! - "
        {0x01, {false, false, true, false}},   // the adapter's underline
        {0x09, {false, true, true, false}},    // bright underline
        {0x17, {true, false, false, false}},   // any background is reverse video
        {0xF0, {true, false, false, true}},   {0x00, {false, false, false, false}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MonochromeLookOf(c.attribute), c.look) << int{c.attribute};
    }
}

TEST(VideoAdapter, TheEquipmentByteAndTheTextMemoryFollowTheTerminal) {
    for (bool monochrome : {false, true}) {
        HeadlessDevice device;
        device.SetMonochrome(monochrome);
        Console con(device);
        uint8_t equipment = con.EquipmentByte();
        EXPECT_EQ(equipment & kVideoModeBits, monochrome ? 0x30 : 0x20);
        EXPECT_EQ(IsMonochromeAdapter(equipment), monochrome);

        uint16_t here = monochrome ? kMonochromeSegment : kColourSegment;
        uint16_t elsewhere = monochrome ? kColourSegment : kMonochromeSegment;
        int cell = TextScreen::CellOffset(3, 5);
        con.PokeByte(here, cell, 'A');
        con.PokeByte(here, cell + 1, 0x1F);
        EXPECT_EQ(con.screen().CharAt(3, 5), 'A');
        EXPECT_EQ(con.PeekByte(here, cell + 1), 0x1F);
        // The other adapter's memory is not there: nothing is read, nothing written.
        con.PokeByte(elsewhere, cell, 'Z');
        EXPECT_EQ(con.screen().CharAt(3, 5), 'A');
        EXPECT_EQ(con.PeekByte(elsewhere, cell), 0xFF);
        // Past the 4,000 bytes of the screen neither.
        EXPECT_EQ(con.PeekByte(here, TextScreen::kBytes), 0xFF);
        EXPECT_EQ(con.PeekByte(here, -1), 0xFF);
    }
}

}  // namespace
}  // namespace console
