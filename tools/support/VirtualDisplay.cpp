#include "VirtualDisplay.h"

#include <X11/Xlib.h>

#include <initializer_list>

namespace virtual_display
{
void prepare()
{
    static Display* keeper = nullptr;
    if (keeper != nullptr)
        return;
    keeper = XOpenDisplay (nullptr);
    if (keeper == nullptr)
        return;
    for (const char* name : { "WM_STATE", "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "WM_CHANGE_STATE",
                              "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN", "_NET_WM_WINDOW_TYPE", "_NET_WM_PING",
                              "_NET_FRAME_EXTENTS", "_NET_WORKAREA" })
        XInternAtom (keeper, name, False);
    XSync (keeper, False);
}
} // namespace virtual_display
