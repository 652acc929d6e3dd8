/*
 * Renders a view into an off-screen bitmap and stretches that picture onto a rectangle of a device
 * context. The picture size is settled first, the finished DIB is converted to a wxImage, and the
 * result is drawn through the graphics context where there is one, otherwise through a memory DC.
 * An empty size, a failed render or a failed blit returns false.
 */
#include "render/DoPrint.h"

#include "kernel/Messages.h"
#include "render/CDib.h"
#include "render/OffscreenBitmap.h"
#include "render/OpenGLView.h"

#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/dcgraph.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/image.h>

#include <cmath>
#include <cstdint>
#include <algorithm>
#include <cstdlib>

namespace
{
constexpr int64_t kMaxPrintPixels = 20000000;

wxImage ToImage(const CDib& dib)
{
    const int w = dib.GetWidth(), h = dib.GetHeight();
    // The pixels start uncleared because the loops below write each of them.
    wxImage image(w, h, false);
    unsigned char* out = image.GetData();
    for (int y = 0; y < h; ++y)
    {
        // Bottom row first, blue-green-red.
        const uint8_t* row = dib.GetBits() + size_t(h - 1 - y) * dib.GetRowBytes();
        for (int x = 0; x < w; ++x, out += 3)
        {
            out[0] = row[3 * x + 2];
            out[1] = row[3 * x + 1];
            out[2] = row[3 * x];
        }
    }
    return image;
}
}  // namespace

void CalcPrintBitmapSize(int destW, int destH, bool preview, int clientW, int clientH, int& width, int& height)
{
    if (destW <= 0 || destH <= 0)
    {
        width = height = 0;
        return;
    }
    if (preview)
    {
        // Client 800 x 600 with ratio 1.5: 800 * 1.5 = 1200 exceeds 600, so the height stays 600
        // and the width becomes 400.
        const double ratio = double(destH) / destW;
        width = clientW;
        height = clientH;
        if (clientW * ratio > clientH)
            width = int(clientH / ratio);
        else
            height = int(clientW * ratio);
        return;
    }
    width = destW;
    height = destH;
    // The product is taken in 64 bits so large sides cannot overflow; 8000 x 6000 is halved once
    // to 4000 x 3000.
    while (int64_t(width) * height > kMaxPrintPixels)
    {
        width /= 2;
        height /= 2;
    }
}

bool DoPrint(OpenGLView& view, wxDC& dc, bool preview, int clientW, int clientH, int left, int top, int right,
             int bottom)
{
    // The height may run either way, so its sign is dropped here and the smaller y becomes the
    // origin below; right must exceed left, or the size comes out zero.
    const int destW = right - left, destH = std::abs(bottom - top);
    int width = 0, height = 0;
    CalcPrintBitmapSize(destW, destH, preview, clientW, clientH, width, height);
    if (width <= 0 || height <= 0)
        return false;
    OffscreenBitmap bitmap;
    if (!view.RenderOffscreen(bitmap, width, height, 1) || !bitmap.GetFinalDib() || !bitmap.GetFinalDib()->HasBits())
    {
        DebugTrace("DoRender() failed in DoPrint()");
        return false;
    }
    const wxBitmap picture(ToImage(*bitmap.GetFinalDib()));
    const int y = std::min(top, bottom);
    if (auto* gcdc = dynamic_cast<wxGCDC*>(&dc); gcdc && gcdc->GetGraphicsContext())
    {
        gcdc->GetGraphicsContext()->DrawBitmap(picture, left, y, destW, destH);
        return true;
    }
    wxMemoryDC source;
    source.SelectObjectAsSource(picture);
    if (!dc.StretchBlit(left, y, destW, destH, &source, 0, 0, picture.GetWidth(), picture.GetHeight()))
    {
        DebugTrace("Failed in StretchDIBits()");
        return false;
    }
    return true;
}
