#pragma once
// A link as copies and undo records store it. In a plug-in copy the direction is the one at the
// record's own node; in the line lists of undo records it is the one at the peer's end.
struct SLINE
{
    int nID;        // plug-in ID of the node the record belongs to
    int nPin;       // its pin
    int nDirection;
    int nPeerID;
    int nPeerPin;

    SLINE() : nID(-1), nPin(-1), nDirection(-1), nPeerID(-1), nPeerPin(-1) {}
    SLINE(const SLINE&) = default;
    SLINE& operator=(const SLINE&) = default;
};
