#pragma once
// What happened to the objects of an edit record handed to the undo history.
enum OP_TYPE
{
    OP_ADD = 0,    // the objects were added
    OP_UPDATE = 1, // the objects were changed (positions, names, parameter values, notes)
    OP_DELETE = 2, // the objects were removed
    OP_STATE = 3,  // bypass, disconnect and mute flags were switched
};
