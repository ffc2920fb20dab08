// Resource ids of the drawing test program.
#pragma once

#define IDB_STRIP 101
