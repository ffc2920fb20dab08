#pragma once
// The gestures of the graph editor tests with the real mouse (drag-in from the library strip, a
// link drawn port to port) and the links of a graph as plain values, for both editors' hosts.
#include <Sonafer.h>
#include <string>
#include <vector>
#include "GraphCanvasHost.h"
#include "RealMouse.h"

// Press on the strip, drag onto the canvas, release; the new effect or null.
CSmpEffect* DragInByMouse(CGraphCanvasHost& host, CRealMouse& mouse, CPlugInList& graph, const std::string& path,
                          CPoint to, const wchar_t* pszName);
// Where a test presses to hit a box's output or input port (canvas units).
CPoint OutPortOf(const CSmpEffect& e, int nPin);
CPoint InPortOf(const CSmpEffect& e, int nPin);
// From an output pin to an input pin, with a key held (0 for none); false when the mouse failed.
bool DrawLinkByMouse(CRealMouse& mouse, CSmpEffect* pOut, int nOutPin, CSmpEffect* pIn, int nInPin, UINT vkHeld);
// The graph's links as (out ID, out pin, in ID, in pin), sorted.
std::vector<std::vector<int>> GraphLinks(CPlugInList& graph);
