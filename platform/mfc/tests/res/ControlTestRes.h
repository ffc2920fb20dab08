// Resource ids of the menu, control and common-dialog tests (res/ControlTest.rc).
#pragma once

#define IDR_TEST_MENU 500
#define ID_TEST_UNDO 40001
#define ID_TEST_REDO 40002
#define ID_TEST_GRID 40003
#define ID_TEST_DEEP 40004
