#include "kernel/StatusText.h"

#include "kernel/UserServices.h"

#include <cstdarg>

namespace
{
std::string gLastText;
}  // namespace

void SetStatusText(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const std::string text = FormatMessageText(512, format, args);
    va_end(args);
    gLastText = text;
    Services().SetStatusText(text);
}

void SetStatusTip(const std::string& tip)
{
    Services().SetStatusTip(tip);
}

const std::string& GetLastStatusText()
{
    return gLastText;
}
