/*
 * Defines a resource number as a macro, which resource scripts can also read.
 */
#pragma once

#define IDI_RELAUNCH 107
