/*
 * Readies an X server that has no window manager. prepare opens one connection and interns the
 * window-manager atoms on it. stateRefreshRate reuses that connection to give the first RandR
 * output a mode at a chosen rate and to publish a work area. stateRefreshRate calls prepare
 * itself, so either may come first, and both give up when no display opens.
 */
#include "VirtualDisplay.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <memory>

namespace virtual_display
{
namespace
{
// Null until an open succeeds; a failed open leaves it null, so a later prepare tries again.
Display* keeper = nullptr;
}

void prepare()
{
    if (keeper != nullptr)
        return;
    keeper = XOpenDisplay (nullptr);
    if (keeper == nullptr)
        return;
    for (const char* name : { "WM_STATE", "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "WM_CHANGE_STATE",
                              "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN", "_NET_WM_WINDOW_TYPE", "_NET_WM_PING",
                              "_NET_FRAME_EXTENTS", "_NET_WORKAREA" })
        XInternAtom (keeper, name, False);
    // With False, XInternAtom creates an atom that is missing; the sync makes sure the server has
    // done so before returning.
    XSync (keeper, False);
}

bool stateRefreshRate (double hz)
{
    prepare();
    int eventBase = 0, errorBase = 0;
    if (keeper == nullptr || hz <= 0.0 || ! XRRQueryExtension (keeper, &eventBase, &errorBase))
        return false;
    const auto root = DefaultRootWindow (keeper);
    const std::unique_ptr<XRRScreenResources, decltype (&XRRFreeScreenResources)> screen (XRRGetScreenResources (keeper, root),
                                                                                      XRRFreeScreenResources);
    if (screen == nullptr || screen->noutput < 1)
        return false;
    const auto output = screen->outputs[0];
    const std::unique_ptr<XRROutputInfo, decltype (&XRRFreeOutputInfo)> outputInfo (XRRGetOutputInfo (keeper, screen.get(), output),
                                                                                XRRFreeOutputInfo);
    // An output without a CRTC is not being shown, so it has no present size to keep.
    if (outputInfo == nullptr || outputInfo->crtc == 0)
        return false;
    const std::unique_ptr<XRRCrtcInfo, decltype (&XRRFreeCrtcInfo)> crtc (XRRGetCrtcInfo (keeper, screen.get(), outputInfo->crtc),
                                                                      XRRFreeCrtcInfo);
    if (crtc == nullptr || crtc->width == 0 || crtc->height == 0)
        return false;

    // The rate is the pixel clock over the pixels of a frame, blanking included: no blanking here.
    char name[64];
    // %g keeps the name short, as in 1024x768_60 or 1024x768_59.94.
    std::snprintf (name, sizeof (name), "%ux%u_%g", crtc->width, crtc->height, hz);
    XRRModeInfo mode {};
    mode.width = crtc->width;
    mode.height = crtc->height;
    mode.hTotal = crtc->width;
    mode.vTotal = crtc->height;
    // Example: 1024 x 768 at 60 Hz gives 1024 * 768 * 60 = 47,185,920 Hz; the 0.5 rounds to the
    // nearest whole hertz.
    mode.dotClock = (unsigned long) ((double) mode.hTotal * (double) mode.vTotal * hz + 0.5);
    mode.name = name;
    mode.nameLength = (unsigned int) std::strlen (name);
    const auto id = XRRCreateMode (keeper, root, &mode);
    if (id == 0)
        return false;
    // The mode must belong to the output before the CRTC may use it; position, rotation and
    // outputs stay as they were.
    XRRAddOutputMode (keeper, output, id);
    const auto status = XRRSetCrtcConfig (keeper, screen.get(), outputInfo->crtc, CurrentTime, crtc->x, crtc->y, id, crtc->rotation,
                                          crtc->outputs, crtc->noutput);
    if (status != RRSetConfigSuccess)
        return false;

    // The framework reads the displays' modes only where a window manager has said which part of
    // the screen windows may use, as every desktop's does: all of it here.
    const long workArea[4] { crtc->x, crtc->y, (long) crtc->width, (long) crtc->height };
    XChangeProperty (keeper, root, XInternAtom (keeper, "_NET_WORKAREA", False), XA_CARDINAL, 32, PropModeReplace,
                     reinterpret_cast<const unsigned char*> (workArea), 4);
    // Flushes the property so the framework, on its own connection, finds it when it next reads
    // the displays.
    XSync (keeper, False);
    return true;
}
} // namespace virtual_display
