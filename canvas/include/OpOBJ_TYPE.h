#pragma once
// The edit state of a canvas: one integer the graph editor owns and every canvas object reaches
// through a pointer. It says what a mouse gesture on the canvas does.
enum OpOBJ_TYPE
{
    OP_OBJ_IDLE = 0,   // no gesture; a left press starts a selection
    OP_OBJ_INSERT = 1, // a dragged-in plug-in waits to be placed (the insert object is a box)
    OP_OBJ_LINE = 2,   // a link is being drawn (the insert object is a link line)
    OP_OBJ_MOVE = 3,   // moving the selection
    OP_OBJ_SELECT = 4, // rubber-band or click selection
    OP_OBJ_HAND = 5,   // dragging the view
};
static_assert(sizeof(OpOBJ_TYPE) == 4, "the edit state is a 32-bit integer");
