#pragma once

class OpenGLView;
class wxDC;

// The picture a printed view is rendered at, for a destination of destW x destH device units: in a
// preview the main window's client size cut down to the destination's ratio; on paper the
// destination size, both sides halved until it holds at most 20,000,000 pixels.
void CalcPrintBitmapSize(int destW, int destH, bool preview, int clientW, int clientH, int& width, int& height);

// Renders the view off-screen at that size and stretches the picture onto the destination
// rectangle of the context (its logical units). False when the render failed (traced).
bool DoPrint(OpenGLView& view, wxDC& dc, bool preview, int clientW, int clientH, int left, int top, int right,
             int bottom);
