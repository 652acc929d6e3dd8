#include "model/StellationFaceDrawing.h"

namespace
{
StellationFaceDrawing& InstalledStellationFaceDrawing()
{
    static StellationFaceDrawing drawing;
    return drawing;
}
}  // namespace

void SetStellationFaceDrawing(const StellationFaceDrawing& drawing)
{
    InstalledStellationFaceDrawing() = drawing;
}

const StellationFaceDrawing& GetStellationFaceDrawing()
{
    return InstalledStellationFaceDrawing();
}
